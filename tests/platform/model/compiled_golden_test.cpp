// A recorded list of a fan and an indexed strip, drawn as it was recorded and again after it
// was compiled, stored in a static model file and converted by the model loader: both
// pictures are the same golden picture. The executors draw neither operation themselves, so
// the test plays each record as the buffer draw it stands for.
#include "pmatrix.h"
#include "prtclcompile.h"
#include "prtvertex.h"
#include "support/base_tempdir.h"
#include "support/render_golden_image.h"
#include "support/render_headless_frame.h"
#include "system/pdxmodel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using qxtest::Rgb;

// RTVERTEX_STATIC: position, normal, texture coordinate.
struct Vertex
{
    f32 x, y, z, nx, ny, nz, u, v;
};

Vertex Corner(f32 x, f32 y)
{
    return {x, y, 0.5f, 0, 0, -1, 0, 0};
}

class CompiledListGolden : public qxtest::HeadlessFrame
{
protected:
    void SetUp() override
    {
        HeadlessFrame::SetUp();
        if (HasFatalFailure())
            return;
        // A fan about (-0.5, 0), turning anticlockwise on the screen; its last vertex closes
        // the fourth wedge.
        fan.push_back(Corner(-0.5f, 0.0f));
        for (int i = 0; i < 5; ++i)
        {
            const f32 a = static_cast<f32>(i) * 3.1415927f / 3.0f;
            fan.push_back(Corner(-0.5f + 0.4f * std::cos(a), 0.4f * std::sin(a)));
        }
        // A band of four triangles from x 0.1 to 0.7, its vertices stored out of order.
        strip = {Corner(0.4f, 0.3f), Corner(0.1f, -0.3f), Corner(0.7f, 0.3f),
                 Corner(0.1f, 0.3f), Corner(0.7f, -0.3f), Corner(0.4f, -0.3f)};
        stripIndices = {3, 1, 0, 5, 2, 4};
    }

    void Record(PRTCList& list) const
    {
        list.TriFan(fan.data(), RTVERTEX_STATIC, static_cast<u32>(fan.size()), 0);
        list.VertexList(strip.data(), RTVERTEX_STATIC, static_cast<u32>(strip.size()));
        list.TriStripInd(stripIndices.data(), static_cast<u32>(stripIndices.size()));
    }

    // Records into the frame the buffer draws of the list's fans, vertex lists and indexed
    // strips. In a converted list the data words name buffer-pool slots; otherwise they
    // point at the data, which goes into new slots first. A fan's count word is its vertex
    // count less one, an indexed strip's its index count less two.
    void Play(const PRTCList& list, bool converted, PRTCList* frame)
    {
        const PMatrix identity;
        frame->LoadMat(identity.m, 7);
        frame->LoadMat(identity.m, 8);
        frame->LoadMat(identity.m, 1);
        frame->Texture(0, 0, 0); // the default shader draws
        for (const RTCLWord* r = list.GetFirstOp(); r != nullptr; r = RTCLNext(r))
        {
            const u32 op = RTCLArg(r, 0);
            if (op == RTCL_OP_TRIFAN || op == RTCL_OP_VERTEXLIST)
            {
                const u32 n = RTCLArg(r, 4) + (op == RTCL_OP_TRIFAN ? 1 : 0);
                const u32 slot = converted ? RTCLArg(r, 2) : Vertices(n, RTCLPtr<void>(r, 2));
                frame->VertexList(slot, RTVERTEX_STATIC, n);
                if (op == RTCL_OP_TRIFAN)
                    frame->PrimitiveObject(6, 0, n - 2, 0); // D3DPT_TRIANGLEFAN
            }
            else if (op == RTCL_OP_TRISTRIP_IND)
            {
                const u32 n = RTCLArg(r, 3) + 2;
                const u32 slot = converted ? RTCLArg(r, 2) : Indices(n, RTCLPtr<void>(r, 2));
                frame->IndexList(slot, 0);
                frame->PrimitiveObject(5, 0, n - 2, 1); // D3DPT_TRIANGLESTRIP
            }
        }
    }

    void ExpectGolden(const char* what)
    {
        // The fourth wedge of the fan and the last triangle of the strip are drawn.
        const Rgb clear{128, 128, 128};
        EXPECT_NE(At(96, 268), clear) << what;
        EXPECT_NE(At(512, 264), clear) << what;
        EXPECT_EQ(At(320, 240), clear) << what;
        EXPECT_TRUE(qxtest::MatchesGolden(Pixels(), Width(), Height(),
                                          std::string(QX_SOURCE_DIR) +
                                              "/tests/platform/model/golden/compiled_list.png"))
            << what;
    }

    std::vector<Vertex> fan;
    std::vector<Vertex> strip;
    std::vector<u16> stripIndices;

private:
    u32 Vertices(u32 n, const void* data)
    {
        const u32 slot = pool->CreateVertexBuffer(n, RTVERTEX_STATIC, data);
        EXPECT_NE(slot, 0u);
        return slot;
    }
    u32 Indices(u32 n, const void* data)
    {
        const u32 slot = pool->CreateIndexBuffer(n, data);
        EXPECT_NE(slot, 0u);
        return slot;
    }
};

TEST_F(CompiledListGolden, CompiledAndConvertedListDrawsWhatWasRecorded)
{
    PRTCListCompiled recorded;
    Record(recorded);
    Play(recorded, false, Begin());
    Finish();
    ExpectGolden("recorded");

    ASSERT_TRUE(recorded.Compile(RTCL_FIXUP_COPY, 16));
    PRTModel stored;
    stored.m_flags = RTMODEL_NO_COLLECTIONS;
    ASSERT_TRUE(recorded.CopyTo(stored.m_commandList));
    qxtest::TempDir dir;
    ASSERT_TRUE(stored.Save((dir / "shapes.rtm").c_str()));
    PDXModel model;
    ASSERT_TRUE(model.LoadFile((dir / "shapes.rtm").c_str()));
    Play(model.m_commandList, true, Begin());
    Finish();
    ExpectGolden("compiled, stored and converted");
}
} // namespace
