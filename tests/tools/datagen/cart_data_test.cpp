// make-carts' files read back the way the game reads them: the table file through the front
// end's reader, the packages (and the enciphered one) through the package reader, their GIFs
// through the GIF reader, the asset lists through the LZSS decoder, the properties database
// through its own loader and the rack art through the texture reader.
#include "EventTable.h"
#include "Machine.h"
#include "Md5.h"
#include "PropertiesDatabase.h"
#include "cartmaker.h"
#include "cartridgetable.h"
#include "pcipher.h"
#include "pcodec.h"
#include "pconfigfile.h"
#include "pfile.h"
#include "pmemorytracker.h"
#include "ppackage.h"
#include "prttexture.h"
#include "prtvertex.h"
#include "ptexturegif.h"
#include "support/base_tempdir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<u8>;

const std::string kTable = std::string(QX_SOURCE_DIR) + "/tools/datagen/carts/carttable.txt";
const std::string kRoms = std::string(QX_BINARY_DIR) + "/carts";

// A file that cannot be opened gives an empty vector, not an error, so callers use empty() both
// for files that must exist and for one that must not.
Bytes ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One make-carts run shared by the tests, and the source it was made from.
class CartData : public ::testing::Test
{
protected:
    // Failures here are recorded without stopping, and s_made carries the outcome to SetUp. The
    // images are loaded against the table just read, so s_images[i] belongs to s_table->rows[i];
    // the tests below index both with the same number.
    static void SetUpTestSuite()
    {
        s_run = std::make_unique<qxtest::TempDir>();
        std::string error;
        s_made = datagen::MakeCarts(kTable, kRoms, s_run->path(), error);
        EXPECT_TRUE(s_made) << error;
        s_table = std::make_unique<datagen::CartTable>();
        EXPECT_TRUE(datagen::ReadCartTable(kTable, *s_table, error)) << error;
        EXPECT_TRUE(datagen::LoadCartImages(*s_table, kRoms, s_images, error)) << error;
    }
    static void TearDownTestSuite()
    {
        s_run.reset();
        s_table.reset();
        s_images.clear();
    }
    // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test goes
    // looking for files that were not made.
    void SetUp() override { ASSERT_TRUE(s_made); }

    static std::string Run(const std::string& relative) { return *s_run / relative; }

    static std::unique_ptr<qxtest::TempDir> s_run;
    static std::unique_ptr<datagen::CartTable> s_table;
    static std::vector<Bytes> s_images;
    static bool s_made;
};

std::unique_ptr<qxtest::TempDir> CartData::s_run;
std::unique_ptr<datagen::CartTable> CartData::s_table;
std::vector<Bytes> CartData::s_images;
bool CartData::s_made = false;

// A package over bytes the caller keeps.
struct Package
{
    // Declared before package, so it is built first and destroyed last: the package is opened over
    // this buffer.
    Bytes bytes;
    PPackage package;

    explicit Package(Bytes b) : bytes(std::move(b))
    {
        // The constructor body runs after the default initialisers, so this result is not
        // overwritten by the false that opened starts with.
        opened = package.OpenImage(bytes.data(), static_cast<u32>(bytes.size()), false);
    }
    // Returns a copy of the member's bytes. If Load leaves the pointer null the result is empty,
    // which the tests treat as a missing member.
    Bytes Member(const char* name)
    {
        u8* data = nullptr;
        const u32 size = package.Load(name, &data);
        return data ? Bytes(data, data + size) : Bytes();
    }
    bool opened = false;
};

// An asset list: its first word is the unpacked size, the rest LZSS.
Bytes UnpackAssetList(const Bytes& file)
{
    if (file.size() < 4)
        return {};
    // The size is stored low byte first: 00 02 01 00 gives 512 + 65536 = 66048. The cast on the
    // last byte keeps a value of 128 or more from being shifted into the sign bit of an int.
    const u32 size = file[0] | file[1] << 8 | file[2] << 16 | static_cast<u32>(file[3]) << 24;
    Bytes out(size);
    Bytes ring(kLzssRingSize);
    // Decoding starts after the size word and is told how much output to expect. A short result
    // fails the expectation below, but the buffer is still returned, with zeros where nothing was
    // written.
    const u32 made = LzssDecode(out.data(), file.data() + 4, ring.data(),
                                static_cast<u32>(file.size() - 4), size);
    EXPECT_EQ(made, size);
    return out;
}

// A GIF the reader takes, with its padded size.
bool GifLoads(const Bytes& gif, u32* width, u32* height)
{
    u8* pixels = nullptr;
    u8* palette = nullptr;
    const bool ok = PGifReader::Load(gif.data(), static_cast<u32>(gif.size()), &pixels, &palette,
                                     width, height, false, PGifReader::GIF_ALLOC_SEPARATE);
    // Pixels and palette are asked for as separate blocks, so each is freed by itself. This does
    // not depend on ok: a block handed out before a failure is released too.
    if (pixels)
        PMemoryTracker::Global().Free(pixels);
    if (palette)
        PMemoryTracker::Global().Free(palette);
    return ok;
}

TEST_F(CartData, TheTableFileGivesTheGameItsRows)
{
    // The checks below read global tables, so the load must come first and its failure ends the
    // test.
    ASSERT_TRUE(LoadCartridgeTable(Run("qx/data/cartridges.txt").c_str()));
    // Row numbers are spelled out here instead of being taken from the source table, so a change
    // to a row's flags or clips there has to be repeated here. Row 27 must carry the paddle flag
    // alone, row 34 the armed flag alone, and row 1 neither.
    const std::set<int> paddles = {27, 79}, armed = {0, 34, 44, 46, 53};
    const std::set<int> clip1 = {1, 4, 7, 19, 23, 25, 26, 27, 29, 30, 34, 35, 41, 46, 51, 52, 53};
    const std::set<int> clip2 = {7, 52};
    std::set<std::string> labels;
    int first = 0;
    for (int i = 0; i < CARTRIDGE_COUNT; ++i)
    {
        const CartridgeRecord& r = CartridgeTable[i];
        const datagen::CartRow& s = s_table->rows[i];
        EXPECT_EQ(std::string(r.romName), s.stem + ".bin") << i;
        EXPECT_EQ(std::string(r.title), s.title) << i;
        EXPECT_EQ(std::string(r.packagePath), "/qx/" + s.folder + "/" + s.stem + ".rpf") << i;
        // The comparison yields 0 or 1, so this counts the rows whose path starts with the nine
        // characters of the first folder.
        first += std::strncmp(r.packagePath, "/qx/rpf1/", 9) == 0;
        const u32 flags = (paddles.count(i) ? CARTRIDGE_FLAG_PADDLES : 0u) |
                          (armed.count(i) ? CARTRIDGE_FLAG_ARMED : 0u);
        EXPECT_EQ(r.flags, flags) << i;
        EXPECT_EQ(r.commercialClip1 != nullptr, clip1.count(i) == 1) << i;
        EXPECT_EQ(r.commercialClip2 != nullptr, clip2.count(i) == 1) << i;
        // A title must be present exactly where its clip is. Rows 7 and 52 have both clips and so
        // need both titles.
        EXPECT_EQ(CommercialTitleTable[i][0] != nullptr, clip1.count(i) == 1) << i;
        EXPECT_EQ(CommercialTitleTable[i][1] != nullptr, clip2.count(i) == 1) << i;
        // insert reports false for a label already seen, so two rows sharing a label fail here.
        EXPECT_TRUE(labels.insert(r.labelName).second) << i;
    }
    EXPECT_EQ(first, 54);
    // The game's patch titles are checked from index 1 and the source's from 0, hence 1 against 0
    // and 42 against 41. The game's form also has quotation marks around the title.
    EXPECT_EQ(std::string(PatchTitleTable[1]), "\"" + s_table->patches[0] + "\"");
    EXPECT_EQ(std::string(PatchTitleTable[42]), "\"" + s_table->patches[41] + "\"");
    for (int i = 0; i < INTRO_CLIP_COUNT; ++i)
        EXPECT_EQ(std::string(IntroClipTable[i]), s_table->intro[i]);
}

TEST_F(CartData, EveryPackageHoldsItsCartridge)
{
    int enciphered = 0;
    for (u32 i = 0; i < s_table->rows.size(); ++i)
    {
        const datagen::CartRow& row = s_table->rows[i];
        const std::string base = Run("qx/" + row.folder + "/" + row.stem);
        Bytes file = ReadAll(base + ".rpf");
        if (row.enciphered)
        {
            ++enciphered;
            ASSERT_TRUE(file.empty()) << row.stem << ": the plain package would be read instead";
            file = ReadAll(base + ".spn");
            ASSERT_FALSE(file.empty()) << row.stem;
            // Package takes its own copy, so file still holds the enciphered bytes for the next
            // step. A package that opens at this point was written plain under the enciphered
            // name.
            EXPECT_FALSE(Package(file).opened) << row.stem << " is not enciphered";
            // Works in place: from here on file holds the plain package and both kinds of row
            // share the checks below.
            TeaDecipherBuffer(file.data(), static_cast<i32>(file.size()), nullptr);
        }
        Package p(file);
        ASSERT_TRUE(p.opened) << row.stem;
        std::set<std::string> names;
        PPackageRecord record;
        for (bool more = p.package.First(record); more; more = p.package.Next(record))
            names.insert(record.name);
        // Comparing whole sets catches an extra member as well as a missing one.
        EXPECT_EQ(names, (std::set<std::string>{"rom.bin", "rom.vis", "cover.gif", "box1.gif",
                                                "box2.gif", "manual.htm", "m1.gif"}))
            << row.stem;
        EXPECT_EQ(p.Member("rom.bin"), s_images[i]) << row.stem;
        for (const char* name : {"cover.gif", "box1.gif", "box2.gif"})
        {
            u32 w = 0, h = 0;
            EXPECT_TRUE(GifLoads(p.Member(name), &w, &h)) << row.stem << " " << name;
            EXPECT_EQ(w, 128u);
            EXPECT_EQ(h, 128u);
        }
        const Bytes manual = p.Member("manual.htm");
        const std::string html(manual.begin(), manual.end());
        const size_t src = html.find("<IMG SRC=\"");
        ASSERT_NE(src, std::string::npos) << row.stem;
        // The searched text is 10 characters long, so the name starts at src + 10 and runs to the
        // next quote. With the tag at 0 and m1.gif inside, the quote is at 16 and the length is 16
        // - 10 - 0 = 6.
        const std::string picture = html.substr(src + 10, html.find('"', src + 10) - src - 10);
        u32 w = 0, h = 0;
        EXPECT_TRUE(GifLoads(p.Member(picture.c_str()), &w, &h)) << row.stem << " " << picture;

        const Bytes vis = p.Member("rom.vis");
        // Copied into a string because Parse is given a bare character pointer, and c_str()
        // supplies the terminating zero that the member's bytes need not have.
        const std::string visText(vis.begin(), vis.end());
        PConfigFile config;
        ASSERT_TRUE(config.Parse(visText.c_str(), "//", " \t,"));
        u32 crop = 0, mask = 0;
        ASSERT_TRUE(config.FindSection(PString("GAME CROP"), &crop)) << row.stem;
        i32 window[4];
        EXPECT_EQ(config.GetInts(crop, 0, window, 4), 4u);
        EXPECT_EQ(window[2], 160);
        EXPECT_EQ(window[3], 210);
        ASSERT_TRUE(config.FindSection(PString("MASK LIST"), &mask)) << row.stem;
        i32 rgb[3];
        EXPECT_EQ(config.GetInts(mask, 0, rgb, 3), 3u) << row.stem;
    }
    EXPECT_EQ(enciphered, 1);
}

TEST_F(CartData, ThePropertiesDatabaseKnowsEveryImage)
{
    // The unpacked list is itself a package, so unpacking and opening are two separate steps.
    Package misc(UnpackAssetList(ReadAll(Run("qx/assets/misc.ls1"))));
    ASSERT_TRUE(misc.opened);
    const Bytes text = misc.Member("cobalt.pro");
    ASSERT_FALSE(text.empty());
    PropertiesDatabase database;
    i32 remaining = static_cast<i32>(text.size());
    database.Load(reinterpret_cast<const char*>(text.data()), &remaining);
    for (u32 i = 0; i < s_images.size(); ++i)
    {
        const Bytes& image = s_images[i];
        CartridgeProperties record(nullptr);
        // Records are looked up by the digest of the image, so a single changed byte in an image
        // would miss its entry and fail the name check.
        database.Lookup(Md5Hex(image.data(), static_cast<u32>(image.size())), record);
        EXPECT_EQ(record.Get("Cartridge.Name"), s_table->rows[i].title) << i;
        EXPECT_EQ(record.Get("Cartridge.Type"), i == 35 ? "TKX" : "4K") << i;
        EXPECT_EQ(record.Get("Controller.Left"), (i == 27 || i == 79) ? "Paddles" : "Joystick")
            << i;
        EventTable events;
        Machine console(image.data(), static_cast<u32>(image.size()), 0, &events, &database,
                        nullptr);
        EXPECT_TRUE(console.HasCartridge()) << i;
    }
}

TEST_F(CartData, TheRackArtHoldsThreePicturesPerLabel)
{
    Package art(UnpackAssetList(ReadAll(Run("qx/assets/artp.ls1"))));
    ASSERT_TRUE(art.opened);
    const struct
    {
        // Sides are given as powers of two: 7 stands for 128 pixels and 6 for 64.
        const char* name;
        u32 log2Side;
    } inner[] = {{"rtp.pkg", 7}, {"rtpr.pkg", 6}, {"sctp.pkg", 7}};
    for (const auto& pack : inner)
    {
        Package p(art.Member(pack.name));
        ASSERT_TRUE(p.opened) << pack.name;
        // The count catches stray entries, while the lookup of each row's label below catches
        // missing ones.
        EXPECT_EQ(p.package.EntryCount(), s_table->rows.size()) << pack.name;
        for (const datagen::CartRow& row : s_table->rows)
        {
            Bytes rtt = p.Member(row.label.c_str());
            ASSERT_FALSE(rtt.empty()) << pack.name << " " << row.label;
            PFile file;
            ASSERT_TRUE(file.OpenMemory(PFile::KIND_MEMORY, PFile::DIRECTION_READ, rtt.data(),
                                        static_cast<u32>(rtt.size())));
            PRTTexture texture;
            ASSERT_TRUE(texture.Load(&file)) << pack.name << " " << row.label;
            EXPECT_EQ(texture.GetFormat(), static_cast<u32>(RTTEXT_A8R8G8B8));
            EXPECT_EQ(texture.GetLog2Width(), pack.log2Side);
            EXPECT_EQ(texture.GetLog2Height(), pack.log2Side);
            file.Close();
        }
    }
}

TEST_F(CartData, ARunOverAnEarlierOneLeavesOneFormOfEachPackage)
{
    // A plain package left where the enciphered one now goes would be read first.
    const datagen::CartRow* spn = nullptr;
    // The pointer refers into the shared table, which lives until the suite is torn down.
    for (const datagen::CartRow& row : s_table->rows)
        if (row.enciphered)
            spn = &row;
    ASSERT_NE(spn, nullptr);
    const std::string base = Run("qx/" + spn->folder + "/" + spn->stem);
    // The temporary stream is destroyed at the end of this statement, so the stale file is written
    // and closed before the second run starts.
    std::ofstream(base + ".rpf") << "stale";
    std::string error;
    // Writes into the directory the other tests share, with the same inputs, so they can run after
    // this one as well as before it.
    ASSERT_TRUE(datagen::MakeCarts(kTable, kRoms, s_run->path(), error)) << error;
    EXPECT_FALSE(std::filesystem::exists(base + ".rpf"));
    EXPECT_TRUE(std::filesystem::exists(base + ".spn"));
}
} // namespace
