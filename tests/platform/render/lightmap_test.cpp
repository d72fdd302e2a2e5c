// A lit quad followed by the same quad multiplying a light map onto it, as the room draws its
// walls and floor: drawn in one pass, the picture and the states after it are those of the
// two passes; a second quad that differs in any way that matters stays a pass of its own.
#include "prtclist.h"
#include "system/pdxtexture.h"

#include <support/render_headless_frame.h>
#include <support/render_samples.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
struct QuadVertex
{
    f32 x, y, z, nx, ny, nz;
    u32 colour;
    f32 u, v;
};
static_assert(sizeof(QuadVertex) == 36);

struct Quad
{
    QuadVertex v[4];
};

Quad MakeQuad(f32 x0, f32 y0, f32 x1, f32 y1, u32 colour, f32 repeat)
{
    return {{{x0, y0, 0.5f, 0, 0, -1, colour, 0, repeat},
             {x1, y0, 0.5f, 0, 0, -1, colour, repeat, repeat},
             {x0, y1, 0.5f, 0, 0, -1, colour, 0, 0},
             {x1, y1, 0.5f, 0, 0, -1, colour, repeat, 0}}};
}

class LightMappedQuad : public qxtest::HeadlessFrame
{
protected:
    // 64 x 64, a grey ramp across and a tint down the rows; released with the frame.
    PRTTexture* LightMap()
    {
        PRTTexture* t = PRTTexture::CreateTexture(RTTEXT_A8R8G8B8, 0, 64, 64, true);
        for (u32 r = 0; r < 64; ++r)
            for (u32 c = 0; c < 64; ++c)
            {
                const u32 grey = 64 + 3 * c;
                const u32 colour = 0xFF000000u | grey << 16 | (grey - r / 2) << 8 | (255 - 2 * r);
                std::memcpy(t->m_pixels + 4 * (r * 64 + c), &colour, 4);
            }
        EXPECT_TRUE(t->LoadFile(nullptr));
        Keep(t->handle);
        return t;
    }

    // Records the two passes (with a record between them that keeps them apart when asked),
    // then a third quad drawn with whatever the second pass left; answers the picture and the
    // samples the frame drew.
    std::vector<u8> Draw(const Quad& base, const Quad& light, u32 source, u32 destination,
                         bool apart, double& samples)
    {
        PRTTexture* surface = Quadrants();
        PRTTexture* map = LightMap();
        viewport->SetClearColor(0, 0, 64, 255);
        PRTCList* list = BeginLitFromFront(0.25f, {0.7f, 0.6f, 0.5f});
        list->AlphaBlend(2, 1, 0, 0, 0, 0);
        list->Texture(1, surface->handle, 0);
        list->Quad(&base);
        list->AlphaBlend(source, destination, 0, 0, 0, 0);
        if (apart)
            list->ShaderParameter(12, 0, 0, 0, 0); // changes nothing
        list->Texture(1, map->handle, 0);
        list->Quad(&light);
        static const Quad after = MakeQuad(0.6f, -0.9f, 0.9f, -0.6f, 0xFFFFFFFF, 1);
        list->Quad(&after);
        samples = qxtest::SamplesPassed([this] { Finish(); });
        return Pixels();
    }

    // Pixels whose channels differ by more than the tolerance; the first few named.
    static std::string Differences(const std::vector<u8>& a, const std::vector<u8>& b, u32 width)
    {
        std::string out;
        u32 count = 0;
        for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
        {
            bool near = true;
            for (int c = 0; c < 3; ++c)
                near = near && std::abs(a[i + c] - b[i + c]) <= 2;
            if (!near && ++count <= 4)
                out += "(" + std::to_string(i / 4 % width) + ", " + std::to_string(i / 4 / width) +
                       ") ";
        }
        return count ? out + std::to_string(count) + " pixels" : "";
    }
};

TEST_F(LightMappedQuad, OnePassGivesThePictureOfTwo)
{
    const Quad base = MakeQuad(-0.8f, -0.5f, 0.5f, 0.8f, 0xFFFFFFFF, 2);
    const Quad same = MakeQuad(-0.8f, -0.5f, 0.5f, 0.8f, 0xFFFFFFFF, 1);
    const Quad shifted = MakeQuad(-0.7f, -0.5f, 0.6f, 0.8f, 0xFFFFFFFF, 1);
    const Quad tinted = MakeQuad(-0.8f, -0.5f, 0.5f, 0.8f, 0xFF80FF80, 1);
    const struct
    {
        const char* name;
        const Quad& light;
        u32 source, destination;
        bool merged;
    } cases[] = {
        {"the destination times the light map", same, 1, 3, true},
        {"the light map times the destination", same, 9, 1, true},
        {"a light map quad elsewhere", shifted, 1, 3, false},
        {"a light map quad of another colour", tinted, 1, 3, false},
        {"a light map added", same, 2, 2, false},
    };
    for (const auto& c : cases)
    {
        double together = 0, separate = 0;
        const std::vector<u8> one = Draw(base, c.light, c.source, c.destination, false, together);
        const std::vector<u8> two = Draw(base, c.light, c.source, c.destination, true, separate);
        ASSERT_EQ(one.size(), 640u * 480u * 4u) << c.name;
        EXPECT_EQ(Differences(one, two, 640), "") << c.name;
        // One pass draws the covered pixels once.
        EXPECT_EQ(together < separate, c.merged) << c.name << ": " << together << " samples";
    }
}
} // namespace
