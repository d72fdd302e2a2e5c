// Harmless defaults of the application, engine-core and device-side interfaces, and the
// viewport's frame lists and matrices.
#include "pmatrix.h"
#include "prtapplication.h"
#include "prtcursor.h"
#include "prtenginecore.h"
#include "prtinputmanager.h"
#include "prtmovieplayer.h"
#include "prtrenderdevice.h"
#include "prtresource.h"
#include "prtsoundsystem.h"
#include "prttexture.h"
#include "prtviewport.h"

#include <gtest/gtest.h>

namespace
{

// Each step called here returns false from the base class itself, so a derived application has to
// override a step before that step can report success. RequestQuit is different: it changes state
// that IsQuitRequested reads back, and the flag is checked on both sides of the call to show that
// the call is what sets it.
TEST(ApplicationInterface, DefaultsFailStartUpAndRecordQuit)
{
    PRTApplication app;
    EXPECT_FALSE(app.CreateDisplay());
    EXPECT_FALSE(app.Reserved2(nullptr, nullptr));
    EXPECT_FALSE(app.Init());
    EXPECT_FALSE(app.Update());
    EXPECT_FALSE(app.IsReady());
    EXPECT_FALSE(app.Shutdown());
    EXPECT_TRUE(app.GetName().IsEmpty());
    EXPECT_FALSE(app.IsQuitRequested());
    app.RequestQuit();
    EXPECT_TRUE(app.IsQuitRequested());
}

// The start-up steps of the core succeed by default, the opposite of PRTApplication, so a step
// that is not overridden does not stop the sequence. The getters and factories for objects return
// null, which callers have to expect.
TEST(EngineCoreInterface, DefaultsAreHarmless)
{
    PRTEngineCore core;
    EXPECT_EQ(core.GetInput(), nullptr);
    EXPECT_EQ(core.CreateFont(), nullptr);
    EXPECT_EQ(core.CreateParticleManager(), nullptr);
    EXPECT_EQ(core.GetFrameCount(), 0u);
    EXPECT_EQ(core.GetFrameTime(), 0.0f);
    EXPECT_EQ(core.GetElapsedMs(), 0u);
    EXPECT_TRUE(core.Init());
    EXPECT_TRUE(core.PreInit());
    EXPECT_TRUE(core.InitFileSystem());
    EXPECT_TRUE(core.InitManagers());
    EXPECT_TRUE(core.CreateApplication());
    EXPECT_TRUE(core.OnDeviceInit(nullptr));
    EXPECT_FALSE(core.Reserved29(nullptr, nullptr));
    EXPECT_EQ(core.Reserved30(), 0u);
    core.Run(); // returns at once
}

TEST(DeviceInterfaces, RenderDeviceSoundMovieCursorDefaults)
{
    PRTRenderDevice device;
    u32 count = 7;
    EXPECT_FALSE(device.Init(nullptr));
    EXPECT_EQ(device.CreateViewport(count, 640, 480, 32, 24, 8, 60, false), nullptr);
    EXPECT_EQ(device.GetViewport(0), nullptr);
    EXPECT_EQ(device.GetWidth(), 0u);
    EXPECT_EQ(device.GetViewMatrix(), nullptr);

    PRTSoundSystem sound;
    EXPECT_FALSE(sound.Init(31000));
    EXPECT_FALSE(sound.LoadSong("x.fsb", 0));
    EXPECT_FALSE(sound.CreateStream(527, nullptr));
    EXPECT_EQ(sound.GetStreamLength(), 0u);
    // The net stream calls and the movie's Play answer with a number instead of a bool, so testing
    // the default 5 or 4 for truth would read it as success.
    EXPECT_EQ(sound.OpenNetStream("http://x", true), 5);
    EXPECT_EQ(sound.UpdateNetStream(nullptr, nullptr), 5);
    EXPECT_EQ(sound.GetNetStreamName(), nullptr);
    // The count starts at 9 so that the 0 below proves GetNetTags writes its out parameter even
    // when it returns null. A caller looping up to the count then does nothing.
    i32 tags = 9;
    EXPECT_EQ(sound.GetNetTags(tags), nullptr);
    EXPECT_EQ(tags, 0);
    EXPECT_FALSE(sound.PlayFile("a.mp3", 0, true));

    PRTMoviePlayer movie;
    EXPECT_FALSE(movie.Init(nullptr, nullptr));
    EXPECT_EQ(movie.Play("clip.cm", 0, 0, 0, true), 4);

    PRTCursor cursor;
    EXPECT_EQ(cursor.x, 0);
    EXPECT_FALSE(cursor.SetImage(0, nullptr, 0, 0));
}

TEST(Viewport, ConstructionAndCurrentList)
{
    PRTViewport viewport(640, 480, 32, 24, 8, 60, false);
    EXPECT_EQ(viewport.GetWidth(), 640u);
    EXPECT_EQ(viewport.GetHeight(), 480u);
    EXPECT_EQ(viewport.GetPresentParity(), 0u);
    EXPECT_EQ(viewport.GetClearFlags(), 0u);
    EXPECT_EQ(viewport.GetClearColor()[0], 128);
    EXPECT_EQ(viewport.GetClearColor()[3], 255);
    // Pointers are compared, not contents: GetCurrentList hands out the list itself, so whatever
    // is recorded through it lands in the viewport. SetBufferIndex decides which of the two lists
    // that is.
    EXPECT_EQ(viewport.GetCurrentList(), viewport.GetList(0));
    EXPECT_EQ(viewport.GetCurrentList()->GetMemoryKind(), 2u);
    viewport.SetBufferIndex(1);
    EXPECT_EQ(viewport.GetCurrentList(), viewport.GetList(1));
}

TEST(Viewport, Aspect)
{
    struct Case
    {
        u32 width, height;
        bool fullscreen;
        f32 aspect;
    };
    // Windowed viewports use width / height, as in 1280 / 720 = 1.7777778. Fullscreen gives 4:3
    // whatever the size, which only the last row can show, because 800 x 600 is 4:3 either way.
    const Case cases[] = {{640, 480, false, 1.3333334f},
                          {800, 600, true, 1.3333334f},
                          {1280, 720, false, 1.7777778f},
                          {1280, 720, true, 1.3333334f}};
    for (const Case& c : cases)
    {
        PRTViewport viewport(c.width, c.height, 32, 24, 8, 60, c.fullscreen);
        EXPECT_FLOAT_EQ(viewport.GetAspect(), c.aspect) << c.width << "x" << c.height;
    }
}

TEST(Viewport, ViewMatrixBothListsOrCurrentWithRecord)
{
    PRTViewport viewport(640, 480, 32, 24, 8, 60, false);
    PMatrix m;
    m.m[12] = 5.0f;

    // The second argument selects both lists instead of the current one, and the third asks for a
    // load record as well. With no record requested, the matrix is stored in both lists while
    // their op counts stay 0.
    viewport.SetViewMatrix(&m, true, false);
    EXPECT_EQ(viewport.GetList(0)->GetMatrix(0).m[12], 5.0f);
    EXPECT_EQ(viewport.GetList(1)->GetMatrix(0).m[12], 5.0f);
    EXPECT_EQ(viewport.GetList(0)->GetOpCount(), 0u);
    EXPECT_EQ(viewport.GetList(1)->GetOpCount(), 0u);

    // A new value tells a fresh write from a stale one: list 0 is current and takes 9, while list
    // 1 must keep the 5 from the first call.
    m.m[12] = 9.0f;
    viewport.SetViewMatrix(&m, false, true);
    EXPECT_EQ(viewport.GetList(0)->GetMatrix(0).m[12], 9.0f);
    EXPECT_EQ(viewport.GetList(1)->GetMatrix(0).m[12], 5.0f);
    PRTViewCList* list = viewport.GetList(0);
    // This has to stop the test on failure, because the record is read through a pointer straight
    // afterwards.
    ASSERT_EQ(list->GetOpCount(), 1u);
    const RTCLWord* record = list->GetFirstOp();
    EXPECT_EQ(RTCLArg(record, 0), RTCL_OP_LOADMAT);
    EXPECT_EQ(RTCLArg(record, 3), 8u);
    EXPECT_EQ(RTCLPtr<const f32>(record, 2)[12], 9.0f);
    EXPECT_EQ(viewport.GetList(1)->GetOpCount(), 0u);
}

TEST(Viewport, EmitKindsAndViewProjectionProduct)
{
    PRTViewport viewport(640, 480, 32, 24, 8, 60, false);
    PMatrix view, projection;
    view.m[12] = 2.0f;      // translate x by 2
    projection.m[0] = 3.0f; // scale x by 3
    // Neither setter records anything, so the list is still empty when the Emit calls start and
    // its records come from them alone.
    viewport.SetViewMatrix(&view, false, false);
    viewport.SetProjectionMatrix(&projection, false, false);
    viewport.EmitViewProjection();
    viewport.EmitViewMatrices();
    viewport.EmitProjection();
    viewport.EmitView();

    // The kinds stand in call order. Four calls leave five records, so one of them emits two; the
    // closing 8 is the kind SetViewMatrix recorded in the test above.
    const u32 kinds[] = {0, 6, 10, 7, 8};
    const RTCLWord* record = viewport.GetCurrentList()->GetFirstOp();
    for (u32 kind : kinds)
    {
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(RTCLArg(record, 0), RTCL_OP_LOADMAT);
        EXPECT_EQ(RTCLArg(record, 3), kind);
        record = RTCLNext(record);
    }
    EXPECT_EQ(record, nullptr);
    // (view x projection): a point at the origin lands at x = 2 x 3.
    const f32* product = RTCLPtr<const f32>(viewport.GetCurrentList()->GetFirstOp(), 2);
    // With the translation in element 12, view x projection gives 2 x 3 = 6, while the reverse
    // order would give 2. Element 0 is 3 in both orders, so this line is the one that pins the
    // order.
    EXPECT_FLOAT_EQ(product[12], 6.0f);
    EXPECT_FLOAT_EQ(product[0], 3.0f);
    // Each record is four words (16 bytes) followed by a matrix of 16 floats (64 bytes), so five
    // records take 400 bytes.
    EXPECT_EQ(viewport.GetCurrentList()->GetByteSize(), 5u * (16 + 64));
}

} // namespace
