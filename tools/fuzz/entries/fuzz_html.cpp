// Manual pages through the browser with the sample fonts and settings: the page read from a
// file, its pictures loaded, then laid out and drawn in the browse state, scrolled a page down
// and drawn again; then the links under a grid of points followed (the page itself is also
// served as "next.htm") and the page they open drawn.
#include "fuzzentries.h"
#include "fuzzinput.h"

#include "fontsheet.h"
#include "frontend/fixtures/frontend_fakes.h"
#include "gifwriter.h"
#include "packagewriter.h"
#include "prtbrowser.h"
#include "prtviewport.h"
#include "settingsfile.h"
#include "support/frest_gif_palette.h"
#include "support/runtime_fakes.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace qxfuzz
{

namespace
{

using Files = std::map<std::string, std::vector<std::uint8_t>>;

// The sample data's fonts, made once and kept in memory by their game paths.
const Files& SampleFonts()
{
    static const Files fonts = []
    {
        Files out;
        datagen::StagingDir staging;
        if (staging.Path().empty() || !datagen::MakeGameFonts(staging.Path()))
            Fail("the sample fonts can be made");
        const std::filesystem::path folder = std::filesystem::path(staging.Path()) / "qx/fonts";
        for (const auto& file : std::filesystem::directory_iterator(folder))
        {
            std::vector<u8> bytes;
            if (datagen::ReadFileBytes(file.path().string(), bytes))
                out["/qx/fonts/" + file.path().filename().string()] = std::move(bytes);
        }
        return out;
    }();
    return fonts;
}

// Textures that stay for the whole run: a file loaded again takes another reference to the
// texture read first, so that an input does not read megabytes of font sheets again. It stands
// in for the texture manager only while a page is shown.
class LastingTextures : public rttest::FakeTextureManager
{
public:
    LastingTextures() { g_textureManager = nullptr; }
    u32 Load(const char* name, PRTResource*& outObject) override
    {
        if (name != nullptr)
        {
            if (auto it = m_files.find(name); it != m_files.end() && Exists(it->second))
            {
                outObject = Get(it->second);
                ++outObject->refCount;
                return it->second;
            }
        }
        const u32 handle = FakeTextureManager::Load(name, outObject);
        if (handle != 0)
        {
            ++outObject->refCount; // the run's own
            m_files[name] = handle;
        }
        return handle;
    }

    bool Holds(const std::string& name) const { return m_files.count(name) != 0; }

private:
    std::map<std::string, u32> m_files;
};

class ShownWith
{
public:
    explicit ShownWith(PRTResourceManager* textures) : m_previous(g_textureManager)
    {
        g_textureManager = textures;
    }
    ~ShownWith() { g_textureManager = m_previous; }
    ShownWith(const ShownWith&) = delete;
    ShownWith& operator=(const ShownWith&) = delete;

private:
    PRTResourceManager* m_previous;
};

std::vector<std::uint8_t> FromText(const std::string& text)
{
    return {text.begin(), text.end()};
}

} // namespace

void FuzzHtml(const std::uint8_t* data, std::size_t size)
{
    // Made before the memory files stand in for the disk.
    const Files& fonts = SampleFonts();
    static LastingTextures textures;
    MemoryFiles files;
    for (const auto& [name, bytes] : fonts)
        if (!textures.Holds(name))
            files.Add(name, bytes);
    files.Add(PRTBrowser::SETTINGS_PATH, FromText(datagen::BrowserIniText()));
    // A file url names its file from the url's sixth character on.
    files.Add("//fuzz/manual.htm", std::vector<std::uint8_t>(data, data + size));
    files.Add("//fuzz/next.htm", std::vector<std::uint8_t>(data, data + size));
    files.Add("//fuzz/m1.gif",
              datagen::EncodeGif(24, 12, std::vector<u8>(24 * 12, 7), frest::TestPalette()));

    ShownWith shown(&textures);
    fetest::FakeEngineCore core;
    core.makeFonts = true;
    fetest::FakeInput input;
    PRTViewport viewport{640, 480, 32, 24, 0, 60, false};
    const PRTTextLayout layout = g_textLayout;
    g_textLayout.batchSize = 500;
    {
        PRTBrowser browser(0, false);
        Check(browser.LoadSettings(), "the sample browser settings load");
        Check(browser.FontCount() > 0, "the sample fonts load");
        browser.m_margin = 30;
        browser.m_rect = {30, 30, 580, 420};
        if (browser.OpenPage(PString("file:///fuzz/manual.htm")))
        {
            browser.RequestState(PRTBrowser::STATE_BROWSE);
            for (int pass = 0; pass < 2; ++pass)
                browser.Update(&viewport, &input);
            browser.PageDown();
            browser.Update(&viewport, &input);
            for (i16 y = 25; y < 450; y += 40)
                for (i16 x = 35; x < 610; x += 96)
                    browser.FollowLink(x, y);
            browser.RequestState(PRTBrowser::STATE_BROWSE);
            browser.Update(&viewport, &input);
        }
    }
    g_textLayout = layout;
}

} // namespace qxfuzz
