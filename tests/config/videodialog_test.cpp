// The video options: which adapter modes are listed and how, the depth and stencil choice, the
// correction of a stored mode and what [videomode] holds afterwards.
#include "videodialog.h"

#include "config_fakes.h"

#include "pconfigfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Found by the test framework's printer for the nested record.
void PrintTo(const CVideoDialog::ModeRecord& m, std::ostream* os)
{
    *os << m.width << "x" << m.height << "@" << m.refresh << "/" << m.format;
}

namespace
{

using configtest::Mode;

// Runs the video options against a fake adapter whose modes, desktop, depth formats and window
// support each test sets. The constructor reads the adapter and the stored [videomode], builds the
// mode list and settles on a current mode, so the adapter and the file must be ready before the
// dialog is made. OnInitDialog then shows the list, OnSelchangeMode and OnFullScreen change the
// choice, and OnOK writes it back. When no mode can be used, the dialog falls back to a single
// "Default Settings" item.
class VideoDialogTest : public ::testing::Test, public configtest::ConfigFixture
{
protected:
    // Replaces the earlier modes. A dialog that already exists has built its list, so call this
    // before making one.
    void Offer(std::vector<D3DDISPLAYMODE> modes) { adapter->modes = std::move(modes); }
};

std::vector<CVideoDialog::ModeRecord> Listed(const CVideoDialog& dialog)
{
    return dialog.Modes();
}

// The two formats the list accepts, shown to the user as "32 bit" and "16 bit".
constexpr std::uint32_t k32 = D3DFMT_X8R8G8B8;
constexpr std::uint32_t k16 = D3DFMT_R5G6B5;

// Each size and format gets one line with one rate. With 60, 75, 85, 100 the rate climbs to 85 and
// the 100 is passed over. With 120, 100 nothing is at or below 85, and the lower 100 wins. A 100
// that comes first is not given up for a later 60.
TEST_F(VideoDialogTest, FullScreenListMergesRefreshRatesPerSizeAndFormat)
{
    struct Case
    {
        const char* name;
        std::vector<UINT> rates; // in the order the adapter gives them
        std::uint32_t want;
    } cases[] = {
        {"ascending, 100 after 85", {60, 75, 85, 100}, 85},
        {"only above 85", {120, 100}, 100},
        {"above 85 seen first", {100, 60}, 100},
        {"at or below 85", {75, 60}, 75},
    };
    for (const Case& c : cases)
    {
        std::vector<D3DDISPLAYMODE> modes;
        for (UINT r : c.rates)
        {
            // The 16 bit mode is offered first at each rate, yet the 32 bit one is expected first,
            // so the order of the list comes from sorting and not from the adapter.
            modes.push_back(Mode(640, 480, r, D3DFMT_R5G6B5));
            modes.push_back(Mode(640, 480, r));
        }
        Offer(modes);
        ConfigEnvironment env = MakeEnvironment();
        CVideoDialog dialog(env);
        EXPECT_EQ(Listed(dialog), (std::vector<CVideoDialog::ModeRecord>{{640, 480, c.want, k32},
                                                                         {640, 480, c.want, k16}}))
            << c.name;
    }
}

TEST_F(VideoDialogTest, OnlyUsableSizesAndFormatsAreListedInOrder)
{
    // Sizes from 640 x 480 to 1600 x 1200 are accepted, both ends included. 640 x 479 and 1601 x
    // 1200 miss by a single pixel, and 1920 x 1080 fails on its width alone. The X1R5G5B5 mode is
    // dropped for its format, although 800 x 600 is a valid size.
    Offer({Mode(1920, 1080, 60), Mode(512, 384, 60), Mode(800, 600, 60, D3DFMT_X1R5G5B5),
           Mode(1024, 768, 60, D3DFMT_R5G6B5), Mode(1600, 1200, 60), Mode(800, 600, 72),
           Mode(1024, 768, 70), Mode(640, 480, 60), Mode(1601, 1200, 60), Mode(640, 479, 60)});
    ConfigEnvironment env = MakeEnvironment();
    CVideoDialog dialog(env);
    // All 32 bit modes come first, by rising size, then the 16 bit ones. That is why 1024 x 768 at
    // 16 bit stands after 1600 x 1200.
    EXPECT_EQ(Listed(dialog), (std::vector<CVideoDialog::ModeRecord>{{640, 480, 60, k32},
                                                                     {800, 600, 72, k32},
                                                                     {1024, 768, 70, k32},
                                                                     {1600, 1200, 60, k32},
                                                                     {1024, 768, 60, k16}}));

    // The items follow the order of Modes(), so an item's index is also the index of its mode.
    dialog.OnInitDialog();
    EXPECT_EQ(
        dialog.ModeList().Texts(),
        (std::vector<std::string>{"640 x 480 - 32 bit", "800 x 600 - 32 bit", "1024 x 768 - 32 bit",
                                  "1600 x 1200 - 32 bit", "1024 x 768 - 16 bit"}));
}

TEST_F(VideoDialogTest, InAWindowModesLargerThanTheDesktopAreLeftOut)
{
    adapter->desktop = Mode(1024, 768, 60);
    // 1280 x 1024 is too large both ways and 1024 x 800 only in height; either is enough to leave
    // a mode out. A mode of exactly the desktop's size stays. In a window the two 800 x 600 modes
    // share one line despite their formats, whereas full screen keeps formats apart.
    Offer({Mode(800, 600, 60, D3DFMT_R5G6B5), Mode(800, 600, 75), Mode(1024, 768, 60),
           Mode(1280, 1024, 60), Mode(1024, 800, 60)});
    ASSERT_TRUE(dir.Write("qxpc.ini", "[videomode]\nfullscreen=0\nwidth=800\nheight=600\n"
                                      "bitdepth=32\n"));
    ConfigEnvironment env = MakeEnvironment();
    CVideoDialog dialog(env);
    dialog.OnInitDialog();
    EXPECT_FALSE(dialog.FullScreenChecked());
    // The second 800 x 600 gives the first the desktop's format; its own rate stays.
    EXPECT_EQ(Listed(dialog),
              (std::vector<CVideoDialog::ModeRecord>{{800, 600, 60, k32}, {1024, 768, 60, k32}}));
    EXPECT_EQ(dialog.ModeList().Selection(), 0);
    EXPECT_EQ(dialog.Width(), 800);
    EXPECT_EQ(dialog.Refresh(), 60);
}

TEST_F(VideoDialogTest, StoredModeIsKeptOnlyWhenTheAdapterOffersIt)
{
    // The 16 bit mode is offered first but sorts last, so the fallback is 800 x 600 at 32 bit.
    Offer({Mode(1024, 768, 75, D3DFMT_R5G6B5), Mode(800, 600, 60), Mode(1024, 768, 60)});
    struct Case
    {
        const char* stored;
        int width, height, bitDepth, refresh;
    } cases[] = {
        {"width=1024\nheight=768\nbitdepth=16\nrefresh=75\n", 1024, 768, 16, 75},
        // Not offered: the first listed mode (32 bit sorts first), the stored rate stays.
        {"width=1280\nheight=720\nbitdepth=32\nrefresh=50\n", 800, 600, 32, 50},
        {"width=800\nheight=600\nbitdepth=16\nrefresh=50\n", 800, 600, 32, 50},
        // Nothing stored: the first listed mode with its rate.
        {"", 800, 600, 32, 60},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(dir.Write("qxpc.ini", std::string("[videomode]\n") + c.stored));
        ConfigEnvironment env = MakeEnvironment();
        CVideoDialog dialog(env);
        // The values are read without OnInitDialog, so the correction has to happen in the
        // constructor.
        EXPECT_EQ(dialog.Width(), c.width) << c.stored;
        EXPECT_EQ(dialog.Height(), c.height) << c.stored;
        EXPECT_EQ(dialog.BitDepth(), c.bitDepth) << c.stored;
        EXPECT_EQ(dialog.Refresh(), c.refresh) << c.stored;
        // No case stores a fullscreen key, so full screen is the default as long as a mode is
        // listed.
        EXPECT_TRUE(dialog.FullScreen()) << c.stored;
    }
}

TEST_F(VideoDialogTest, DepthAndStencilComeFromTheFirstMatchingFormat)
{
    Offer({Mode(640, 480, 60)});
    struct Case
    {
        // A std::set sorts its members, so the order written in the cases has no effect. The
        // dialog's own order of preference decides, and it is not simply the deepest first: D24S8
        // wins over D32, D32 over D16, and D16 over D15S1.
        std::set<D3DFORMAT> formats;
        int depth, stencil;
        bool listed;
    } cases[] = {
        {{D3DFMT_D16, D3DFMT_D24S8, D3DFMT_D24X8}, 24, 0, true},
        {{D3DFMT_D24S8, D3DFMT_D24X4S4}, 24, 4, true},
        {{D3DFMT_D32, D3DFMT_D24S8}, 24, 8, true},
        {{D3DFMT_D16, D3DFMT_D32}, 32, 0, true},
        {{D3DFMT_D15S1, D3DFMT_D16}, 16, 0, true},
        {{D3DFMT_D15S1}, 15, 1, true},
        {{}, 0, 0, false}, // no depth buffer: the mode is not listed
    };
    for (const Case& c : cases)
    {
        adapter->depthFormats = c.formats;
        ConfigEnvironment env = MakeEnvironment();
        CVideoDialog dialog(env);
        EXPECT_EQ(dialog.DepthBits(), c.depth);
        EXPECT_EQ(dialog.StencilBits(), c.stencil);
        EXPECT_EQ(dialog.Modes().size(), c.listed ? 1u : 0u);
    }
}

TEST_F(VideoDialogTest, ChoosingAModeTakesItsRateAndDepth)
{
    adapter->depthFormats = {D3DFMT_D16};
    Offer({Mode(640, 480, 60), Mode(800, 600, 85, D3DFMT_R5G6B5)});
    // No refresh key is stored, so the rate of 85 checked below must come from the matching mode.
    ASSERT_TRUE(dir.Write("qxpc.ini", "[videomode]\nwidth=800\nheight=600\nbitdepth=16\n"));
    ConfigEnvironment env = MakeEnvironment();
    CVideoDialog dialog(env);
    dialog.OnInitDialog();
    ASSERT_EQ(dialog.ModeList().Count(), 2);
    EXPECT_EQ(dialog.ModeList().Selection(), 1); // the stored mode's item
    EXPECT_EQ(dialog.Refresh(), 85);

    // Moves from the 16 bit mode to the 32 bit one, so size, bit depth and rate all have to change
    // together.
    dialog.OnSelchangeMode(0);
    EXPECT_EQ(dialog.Width(), 640);
    EXPECT_EQ(dialog.BitDepth(), 32);
    EXPECT_EQ(dialog.Refresh(), 60);
    EXPECT_EQ(dialog.DepthBits(), 16);
    // Only items 0 and 1 exist.
    dialog.OnSelchangeMode(7); // names no mode: nothing changes
    EXPECT_EQ(dialog.Width(), 640);
}

TEST_F(VideoDialogTest, WithoutWindowRenderingSwitchingFullScreenOffGivesDefaultSettings)
{
    // The adapter can draw full screen but not in a window, so clearing the box leaves no mode to
    // list.
    adapter->canRenderWindowed = false;
    Offer({Mode(1024, 768, 75)});
    ConfigEnvironment env = MakeEnvironment();
    CVideoDialog dialog(env);
    dialog.OnInitDialog();
    EXPECT_TRUE(dialog.ModeList().Enabled());
    EXPECT_TRUE(dialog.FullScreenChecked());

    // The list is reduced to one disabled item, and the mode becomes 640 x 480 at 60, although the
    // adapter offers only 1024 x 768 at 75.
    dialog.OnFullScreen(false);
    EXPECT_EQ(dialog.ModeList().Texts(), std::vector<std::string>{"Default Settings"});
    EXPECT_EQ(dialog.ModeList().Selection(), 0);
    EXPECT_FALSE(dialog.ModeList().Enabled());
    EXPECT_FALSE(dialog.FullScreenChecked());
    EXPECT_EQ(dialog.Width(), 640);
    EXPECT_EQ(dialog.Height(), 480);
    EXPECT_EQ(dialog.Refresh(), 60);
    EXPECT_EQ(dialog.DepthBits(), 24); // kept from the last choice

    // Switching back builds the list again from the adapter; both the item and its rate of 75
    // return without a new dialog.
    dialog.OnFullScreen(true);
    EXPECT_TRUE(dialog.ModeList().Enabled());
    EXPECT_EQ(dialog.ModeList().Texts(), std::vector<std::string>{"1024 x 768 - 32 bit"});
    EXPECT_EQ(dialog.Refresh(), 75);
}

TEST_F(VideoDialogTest, AdapterWithOnlyUnusableModesGivesDefaultSettings)
{
    // Each mode fails for a different reason: no size at all, a size below the minimum, and a
    // format that is not accepted.
    Offer({Mode(0, 0, 0), Mode(320, 200, 70), Mode(1024, 768, 60, D3DFMT_X1R5G5B5)});
    ASSERT_TRUE(dir.Write("qxpc.ini", "[videomode]\nwidth=1024\nheight=768\n"));
    ConfigEnvironment env = MakeEnvironment();
    CVideoDialog dialog(env);
    EXPECT_EQ(dialog.Width(), 640); // nothing listed: the stored mode is not even read
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.ModeList().Texts(), std::vector<std::string>{"Default Settings"});
    EXPECT_FALSE(dialog.ModeList().Enabled());
    // Full screen is the default when modes are listed, but the fallback settings are for a
    // window.
    EXPECT_FALSE(dialog.FullScreen());
}

TEST_F(VideoDialogTest, SavedModeIsWhatTheGameReads)
{
    Offer({Mode(800, 600, 72), Mode(1024, 768, 60, D3DFMT_R5G6B5)});
    adapter->depthFormats = {D3DFMT_D24S8};
    ConfigEnvironment env = MakeEnvironment();
    CVideoDialog dialog(env);
    dialog.OnInitDialog();
    dialog.OnSelchangeMode(1);
    ASSERT_TRUE(dialog.OnOK());
    // There was no settings file, so the new one has CRLF line ends and the keys in the order they
    // are written.
    EXPECT_EQ(Settings(), "[videomode]\r\nwidth=1024\r\nheight=768\r\nbitdepth=16\r\n"
                          "fullscreen=1\r\nrefresh=60\r\ndepth=24\r\nstencil=8\r\n");

    // The saved file is read again with a second reader, separate from the profile functions. The
    // character set passed to Load includes \r, so the CRLF line ends do not become part of the
    // values compared below.
    PConfigFile file;
    u32 section = 0;
    ASSERT_TRUE(file.Load((dir / "qxpc.ini").c_str(), "#", "= \t\r\n"));
    ASSERT_TRUE(file.FindSection("videomode", &section));
    for (auto [key, want] : {std::pair{"width", "1024"},
                             {"height", "768"},
                             {"bitdepth", "16"},
                             {"fullscreen", "1"},
                             {"refresh", "60"},
                             {"depth", "24"},
                             {"stencil", "8"}})
    {
        PString value;
        ASSERT_TRUE(file.GetValue(section, key, value)) << key;
        EXPECT_STREQ(value.CStr(), want) << key;
    }
}

TEST_F(VideoDialogTest, WithoutDirect3DTheDefaultsAreSaved)
{
    // Must come before MakeEnvironment, so that the dialog is built without an adapter.
    adapter.reset();
    ASSERT_TRUE(dir.Write("qxpc.ini", "[videomode]\nwidth=1024\nheight=768\nfullscreen=0\n"));
    ConfigEnvironment env = MakeEnvironment();
    CVideoDialog dialog(env);
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.ModeList().Texts(), std::vector<std::string>{"Default Settings"});
    // Without an adapter there is no mode to switch to, so the request is refused and the box
    // stays clear.
    dialog.OnFullScreen(true);
    EXPECT_FALSE(dialog.FullScreenChecked());
    ASSERT_TRUE(dialog.OnOK());
    // The stored 1024 x 768 is overwritten by the defaults. Existing keys are changed in place,
    // missing ones are added at the end, and the file keeps its plain \n line ends, unlike the new
    // file in the test above.
    EXPECT_EQ(Settings(), "[videomode]\nwidth=640\nheight=480\nfullscreen=0\nbitdepth=32\n"
                          "refresh=60\ndepth=32\nstencil=0\n");
    EXPECT_TRUE(prompts.messages.empty());
}

} // namespace
