// The generated textures read back by the game's readers: the room's list the way the loader
// unpacks it (u32 size, LZSS, package), every picture through the .rtt reader, and the cell
// layouts the corkboard, the score panel and the radio draw from.
#include "pcodec.h"
#include "pconfigfile.h"
#include "pendian.h"
#include "pfile.h"
#include "ppackage.h"
#include "prttexture.h"
#include "prtvertex.h"
#include "scorepanel.h"
#include "textureart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{

std::string Sample(const std::string& relative)
{
    return std::string(QX_BINARY_DIR) + "/sample" + relative;
}

std::vector<u8> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool FontsAreMade()
{
    return std::filesystem::exists(std::string(QX_BINARY_DIR) + "/tools/datagen/make-fonts");
}

// A picture read with the engine's .rtt reader, top row first as stored.
struct Picture
{
    bool loaded = false;
    u32 width = 0;
    u32 height = 0;
    std::vector<u8> bgra;

    // Channel c (0 blue, 1 green, 2 red, 3 alpha) of the texel at column x, row y from the top.
    int At(u32 x, u32 y, int c) const { return bgra[(static_cast<size_t>(y) * width + x) * 4 + c]; }
};

Picture Decode(std::vector<u8> bytes)
{
    Picture picture;
    PFile file;
    PRTTexture texture;
    if (bytes.empty() ||
        !file.OpenMemory(PFile::KIND_MEMORY, PFile::DIRECTION_READ, bytes.data(),
                         static_cast<u32>(bytes.size())) ||
        !texture.Load(&file) || texture.GetFormat() != RTTEXT_A8R8G8B8)
        return picture;
    picture.loaded = true;
    picture.width = 1u << texture.GetLog2Width();
    picture.height = 1u << texture.GetLog2Height();
    picture.bgra.assign(texture.m_pixels, texture.m_pixels + texture.GetPixelBytes());
    return picture;
}

// The list as the loader reads it: the u32 unpacked size, then LZSS of a package.
class RoomTextureList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::vector<u8> file = ReadBytes(Sample("/qx/assets/textures.ls1"));
        ASSERT_GT(file.size(), 4u);
        const u32 size = LoadLe32(file.data());
        m_image.resize(size);
        std::vector<u8> ring(kCodecWorkSize);
        ASSERT_EQ(LzssDecode(m_image.data(), file.data() + 4, ring.data(),
                             static_cast<u32>(file.size() - 4), size),
                  size);
        ASSERT_TRUE(m_package.OpenImage(m_image.data(), size, false));
        PPackageRecord record;
        for (bool more = m_package.First(record); more; more = m_package.Next(record))
            m_names.insert(record.name);
    }

    Picture Entry(const char* name)
    {
        u8* data = nullptr;
        const u32 size = m_package.Load(name, &data);
        return data ? Decode(std::vector<u8>(data, data + size)) : Picture{};
    }

    std::vector<u8> m_image;
    PPackage m_package;
    std::set<std::string> m_names;
};

TEST_F(RoomTextureList, HoldsTheNamesTheRoomAndTheRadioLookUp)
{
    std::set<std::string> expected = {"wallpa01.rtt", "carpet01.rtt", "cork.rtt",    "cpatches.rtt",
                                      "border.rtt",   "bWallLm.rtt",  "sWallLm.rtt", "floorLm.rtt",
                                      "page.rtt",     "digits.rtt",   "tuner1.rtt"};
    for (int n = 2; n <= 8; ++n)
    {
        expected.insert("tuner" + std::to_string(n) + ".rtt");
        expected.insert("tunerhl" + std::to_string(n) + ".rtt");
    }
    if (FontsAreMade())
        expected.insert({"twcent.rtt", "twcent_b.rtt", "twcent_i.rtt"});
    EXPECT_EQ(m_names, expected);
    for (const std::string& name : m_names)
        EXPECT_TRUE(Entry(name.c_str()).loaded) << name;
}

TEST_F(RoomTextureList, DigitGlyphsStayInsideTheirStrips)
{
    // Digit d is drawn from u = 0.09375 d to 0.09375 (d + 1), dark on white: the panel
    // multiplies it onto the page.
    const Picture digits = Entry("digits.rtt");
    ASSERT_TRUE(digits.loaded);
    const double strip = 0.09375 * digits.width;
    std::vector<std::vector<u8>> strips(11);
    for (u32 y = 0; y < digits.height; ++y)
    {
        for (u32 x = 0; x < digits.width; ++x)
        {
            const int s = std::min(static_cast<int>(x / strip), 10);
            const bool dark = digits.At(x, y, 1) < 128;
            strips[s].push_back(dark);
            // A strip's first and last columns stay white, so neighbours never bleed in.
            const double inStrip = std::fmod(x, strip);
            if (inStrip < 1 || inStrip >= strip - 1 || s == 10)
            {
                EXPECT_GT(digits.At(x, y, 1), 240) << x << "," << y;
            }
        }
    }
    for (int d = 0; d < 10; ++d)
    {
        EXPECT_NE(std::count(strips[d].begin(), strips[d].end(), 1), 0) << d;
        for (int e = 0; e < d; ++e)
            EXPECT_NE(strips[d], strips[e]) << d << " looks like " << e;
    }
}

TEST(SampleTextures, TheNotebookListsTheScorePanelsGamesInItsOrder)
{
    ASSERT_EQ(datagen::ScoreOrder().size(), static_cast<size_t>(SCORE_LINES));
    for (u32 line = 0; line < SCORE_LINES; ++line)
        EXPECT_EQ(datagen::ScoreOrder()[line], static_cast<u32>(ScoreOrderTable[line])) << line;
}

// Line n's number is written from x 30 over y 174 - 15.1 n to 13.1 higher (page x -150..150,
// y -200..190 over the whole picture): its title stands before the margin at x 22 on the
// same line, and no writing reaches where the digits go.
TEST_F(RoomTextureList, EveryNotebookLineNamesItsGameBeforeTheNumber)
{
    const Picture page = Entry("page.rtt");
    ASSERT_TRUE(page.loaded);
    const auto row = [&](double y) { return static_cast<int>((190 - y) / 390 * page.height); };
    const auto column = [&](double x) { return static_cast<int>((x + 150) / 300 * page.width); };
    // The pen's ink: dark, and blue above red.
    const auto ink = [&](int x, int y)
    { return page.At(x, y, 2) < 120 && page.At(x, y, 0) > page.At(x, y, 2) + 30; };
    std::vector<int> inkRows(page.height, 0);
    for (u32 y = 0; y < page.height; ++y)
        for (int x = 0; x < static_cast<int>(page.width); ++x)
            if (ink(x, static_cast<int>(y)))
            {
                EXPECT_LT(x, column(22)) << "ink beyond the margin at " << x << ", " << y;
                ++inkRows[y];
            }
    for (int line = 0; line < static_cast<int>(SCORE_LINES); ++line)
    {
        const double y = 174 - 15.1 * line;
        int inked = 0;
        for (int r = row(y + 13.1); r <= row(y); ++r)
            inked += inkRows[r];
        EXPECT_GT(inked, 60) << "line " << line << " names its game";
    }
}

// Mean colour difference between a rectangle of the sheet and a whole single picture, sampled
// on a grid of points at the same fractions of each.
double Difference(const Picture& sheet, double x0, double y0, double w, double h,
                  const Picture& single)
{
    double sum = 0;
    int n = 0;
    for (int j = 1; j < 16; ++j)
    {
        for (int i = 1; i < 16; ++i)
        {
            const u32 sx = static_cast<u32>(x0 + w * i / 16);
            const u32 sy = static_cast<u32>(y0 + h * j / 16);
            const u32 px = single.width * i / 16, py = single.height * j / 16;
            for (int c = 0; c < 4; ++c)
                sum += std::abs(sheet.At(sx, sy, c) - single.At(px, py, c));
            ++n;
        }
    }
    return sum / n;
}

TEST_F(RoomTextureList, PatchCellsLieWhereTheCorkboardMapsEachPatch)
{
    const Picture sheet = Entry("cpatches.rtt");
    ASSERT_TRUE(sheet.loaded);
    ASSERT_EQ(sheet.width, 512u);
    ASSERT_EQ(sheet.height, 512u);
    std::vector<Picture> patches(43);
    for (int id = 1; id <= 42; ++id)
    {
        patches[id] = Decode(ReadBytes(Sample("/qx/patches/" + std::to_string(id) + ".rtt")));
        ASSERT_TRUE(patches[id].loaded) << id;
    }
    // The board's texture corners: from (0, 0.875) a step of 0.125 per patch, a row of eight,
    // and patch 42 at (0.371, 0) sized (0.5, 0.375). v counts from the picture's bottom, which
    // the upload puts at the sheet's last stored row.
    double u = 0, v = 0.875;
    for (int id = 1; id <= 42; ++id)
    {
        double du = 0.125, dv = 0.125;
        double cu = u, cv = v;
        if (id == 42)
            cu = 0.371, cv = 0, du = 0.5, dv = 0.375;
        const double x0 = cu * 512, y0 = (1 - cv - dv) * 512, w = du * 512, h = dv * 512;
        int best = 0;
        double bestDifference = 1e9;
        for (int other = 1; other <= 42; ++other)
        {
            const double d = Difference(sheet, x0, y0, w, h, patches[other]);
            if (d < bestDifference)
                best = other, bestDifference = d;
        }
        EXPECT_EQ(best, id) << "cell of patch " << id;
        if (id % 8 != 0)
            u += 0.125;
        else
            u = 0, v -= 0.125;
    }
}

TEST_F(RoomTextureList, EveryTunerFaceIsItsOwn)
{
    std::vector<std::string> names = {"tuner1.rtt"};
    for (int n = 2; n <= 8; ++n)
    {
        names.push_back("tuner" + std::to_string(n) + ".rtt");
        names.push_back("tunerhl" + std::to_string(n) + ".rtt");
    }
    std::map<std::vector<u8>, std::string> seen;
    for (const std::string& name : names)
    {
        const Picture face = Entry(name.c_str());
        ASSERT_TRUE(face.loaded) << name;
        const auto [at, fresh] = seen.emplace(face.bgra, name);
        EXPECT_TRUE(fresh) << name << " is the same picture as " << at->second;
    }
}

TEST(SampleTextures, PicturesOutsideTheListLoad)
{
    // The intro draws texels (0, 0) to (511, 511) of the notice.
    const Picture legal = Decode(ReadBytes(Sample("/qx/texture/legal.rtt")));
    EXPECT_TRUE(legal.loaded);
    EXPECT_EQ(legal.width, 512u);
    EXPECT_EQ(legal.height, 512u);
    for (int id = 1; id <= 42; ++id)
    {
        const std::string path = "/qx/patches/" + std::to_string(id) + ".rtt";
        EXPECT_TRUE(Decode(ReadBytes(Sample(path))).loaded) << path;
    }
    int surfaces = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Sample("/qx/textures")))
    {
        ++surfaces;
        EXPECT_TRUE(Decode(ReadBytes(entry.path().string())).loaded) << entry.path();
    }
    EXPECT_GT(surfaces, 0);
}

TEST(SampleTextures, TexturesTheGameplayModesNameExist)
{
    PConfigFile vis;
    ASSERT_TRUE(vis.Load(Sample("/qx/data/vis.ini").c_str(), "//", "=\r\n"));
    const struct
    {
        const char* mode;
        const char* key;
    } names[] = {{"STARFIELD", "sysTex0"}, {"HYPERSPACE", "sysTex0"}, {"CLOUDS", "texture"}};
    for (const auto& n : names)
    {
        u32 section = 0;
        PString value;
        ASSERT_TRUE(vis.FindSection(PString(n.mode), &section)) << n.mode;
        ASSERT_TRUE(vis.GetValue(section, PString(n.key), value)) << n.mode;
        // The game opens "/qx/..." as "./qx/..." in its run folder.
        EXPECT_TRUE(Decode(ReadBytes(Sample(value.CStr()))).loaded) << value.CStr();
    }
}

TEST(SampleTextures, EveryTextureTheRoomShadersNameExists)
{
    std::ifstream script(Sample("/qx/shaders/scene.ash"));
    if (!script)
        GTEST_SKIP() << "no room shaders in this build";
    std::string word;
    int named = 0;
    while (script >> word)
    {
        if (word.rfind("/qx/textures/", 0) != 0)
            continue;
        ++named;
        std::string file = Sample(word);
        if (file.size() < 4 || file.compare(file.size() - 4, 4, ".rtt") != 0)
            file += ".rtt";
        EXPECT_TRUE(std::filesystem::exists(file)) << word;
    }
    EXPECT_GT(named, 0);
}

} // namespace
