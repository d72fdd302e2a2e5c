// A manual page from a cartridge's package drawn by the browser through the render device,
// headless, and the same page scrolled: the background, the picture and the rule are checked
// at their edges and every text pixel against the glyph quads that the layout rules give for
// the generated fonts (read from their files here), drawn by Direct3D's sampling rules; and a
// sample cartridge's manual against its golden picture.
#include "cartmaker.h"
#include "carttable.h"
#include "gifwriter.h"
#include "platform/font/golden_model.h"
#include "ppackage.h"
#include "prtbrowser.h"
#include "prtenginecore.h"
#include "support/frest_gif_palette.h"
#include "support/frest_package_builder.h"
#include "support/render_gl_device.h"
#include "support/render_golden_image.h"
#include "system/pdxwenginecore.h"

namespace
{
using namespace fontgolden;

// The room's fonts come from the engine core's factory: the Direct3D font.
class D3DFontCore : public PRTEngineCore
{
public:
    D3DFontCore() : m_previous(g_engineCore) { g_engineCore = this; }
    ~D3DFontCore() override { g_engineCore = m_previous; }
    PRTFont* CreateFont() override { return g_engineFactory.createFont(); }

private:
    PRTEngineCore* m_previous;
};

// All text at style size 5, which is the generated fonts' line height (18): scale 1. The
// blank lines at its end make it tall enough to scroll.
constexpr int kTailLines = 7, kBlankLines = 14;
std::string Page()
{
    std::string page = "<html><body><basefont size=5><img src=\"m1.gif\">Space Duel<p>Read "
                       "<a href=\"b.htm\">more</a><hr><p>End";
    for (int k = 1; k <= kTailLines; ++k)
        page += "<br>Line " + std::to_string(k);
    for (int k = 0; k < kBlankLines; ++k)
        page += "<br>";
    return page + "</body></html>";
}
constexpr int kPictureWidth = 64, kPictureHeight = 48;
constexpr u8 kLeftIndex = 0, kRightIndex = 200; // colours of the test palette
constexpr PRTFontRect kRect = {40, 40, 560, 400};
constexpr int kMargin = 10;
const Rgb kClear{0, 0, 64};
const Rgb kWhite{255, 255, 255};
const Rgb kRule{64, 64, 64};

Rgb PaletteColour(u8 index)
{
    const std::vector<u8> palette = frest::TestPalette();
    return {palette[3 * index], palette[3 * index + 1], palette[3 * index + 2]};
}

// A picture whose left half is one colour and right half another, the same in every row.
std::vector<u8> Picture()
{
    std::vector<u8> pixels(kPictureWidth * kPictureHeight);
    for (int y = 0; y < kPictureHeight; ++y)
        for (int x = 0; x < kPictureWidth; ++x)
            pixels[y * kPictureWidth + x] = x < kPictureWidth / 2 ? kLeftIndex : kRightIndex;
    return datagen::EncodeGif(kPictureWidth, kPictureHeight, pixels, frest::TestPalette());
}

// The browser with the sample data's fonts over a package of a page and its picture.
class BrowserFrame : public Frame
{
protected:
    void SetUp() override
    {
        Frame::SetUp();
        if (HasFatalFailure())
            return;
        g_textLayout = PRTTextLayout{};
        g_textLayout.batchSize = 500;
    }
    void TearDown() override
    {
        browser.reset();
        g_textLayout = PRTTextLayout{};
        Frame::TearDown();
    }

    void Open(const std::string& html, const std::vector<u8>& gif, PRTFontRect rect, int margin)
    {
        const SampleData& data = SampleData::Get();
        settings.Write("browser.ini", "[CONTROLLER]\nup=1\ndown=2\nexit=5\n[FONT]\nbase=" +
                                          data.Path("qx/fonts/twcent.rtf") +
                                          "\nbold=" + data.Path("qx/fonts/twcent_b.rtf") +
                                          "\nitalic=" + data.Path("qx/fonts/twcent_i.rtf") + "\n");
        image = frest::BuildPackage(
            {{"manual.htm", std::vector<u8>(html.begin(), html.end())}, {"m1.gif", gif}}, 0);
        ASSERT_TRUE(package.OpenImage(image.data(), static_cast<u32>(image.size()), false));
        browser = std::make_unique<PRTBrowser>(0, false);
        ASSERT_TRUE(browser->LoadSettings((settings / "browser.ini").c_str()));
        ASSERT_EQ(browser->FontCount(), 3);
        browser->m_margin = margin;
        browser->m_rect = rect;
        ASSERT_TRUE(browser->OpenFromPackage(&package, PString("manual.htm")));
    }

    void DrawFrame()
    {
        Begin();
        ASSERT_TRUE(browser->Update(viewport, nullptr));
        ASSERT_EQ(browser->State(), PRTBrowser::STATE_BROWSE);
        Finish();
    }

    qxtest::TempDir settings;
    D3DFontCore core;
    std::vector<u8> image;
    PPackage package;
    std::unique_ptr<PRTBrowser> browser;
};

class ManualGolden : public BrowserFrame
{
protected:
    void SetUp() override
    {
        BrowserFrame::SetUp();
        if (HasFatalFailure())
            return;
        const SampleData& data = SampleData::Get();
        regular =
            FontFile::Read(data.Read("qx/fonts/twcent.rtf"), data.Read("qx/fonts/twcent.rtt"));
        ASSERT_EQ(regular.lineHeight, 18);
        Open(Page(), Picture(), kRect, kMargin);
        if (HasFatalFailure())
            return;
        viewport->SetClearColor(kClear.r, kClear.g, kClear.b, 255);
        Begin();
        browser->Update(viewport, nullptr); // enters the browse state
        Finish();
    }

    // The glyphs of text in the regular font, pen at page (x, y): quads by the layout rules
    // (advance = glyph width + the style's spacing of 2 at scale 1) in the Direct3D font's
    // texel corners. Answers the pen.
    int Text(Model& model, const std::string& text, int x, int y, Rgb colour)
    {
        const FontFile& f = regular;
        const u8 rgb[3] = {static_cast<u8>(colour.r), static_cast<u8>(colour.g),
                           static_cast<u8>(colour.b)};
        for (unsigned char c : text)
        {
            const FontFile::Glyph& g = f.glyphs[f.map[c]];
            QuadSpec q;
            q.x0 = kRect.x + x;
            q.y0 = kRect.y + y - (f.lineHeight - f.baseline);
            q.x1 = q.x0 + g.width;
            q.y1 = kRect.y + y + f.baseline;
            q.u0 = float(g.x);
            q.v0 = float(f.side - g.y);
            q.u1 = float(g.x + g.width);
            q.v1 = float(f.side - g.y - f.lineHeight);
            q.texture = f.Texture();
            std::copy(rgb, rgb + 3, q.colour);
            model.Quad(q, f.side, f.side);
            x += g.width + 2;
        }
        return x;
    }
    static QuadSpec Fill(int x0, int y0, int x1, int y1, Rgb c)
    {
        QuadSpec q;
        q.x0 = x0;
        q.y0 = y0;
        q.x1 = x1;
        q.y1 = y1;
        q.colour[0] = static_cast<u8>(c.r);
        q.colour[1] = static_cast<u8>(c.g);
        q.colour[2] = static_cast<u8>(c.b);
        return q;
    }

    // The page by the layout rules with the pen starting at page y = -scroll:
    // the picture (bottom-aligned, the page's first run) at (0, -scroll), the first line beside
    // it with its pen at the picture's bottom and x at the wrap box (picture width + 2), the
    // line break below the box (its height + 2) plus a line step, then "Read more", the
    // link's two breaks, the rule of 3, its own break, "End" and the lines after it.
    void CheckPage(int scroll)
    {
        const int step = regular.lineHeight;
        const int top = -scroll;
        const int line1 = top + kPictureHeight;
        const int line2 = top + kPictureHeight + 2 + step;
        const int ruleY = line2 + 2 * step;
        const int line3 = ruleY + 3 + step;
        EXPECT_EQ(browser->Page().m_height,
                  kPictureHeight + 2 + (4 + kTailLines + kBlankLines) * step + 3);

        Model model(kClear);
        model.Quad(Fill(kRect.x - kMargin, kRect.y - kMargin, kRect.x + kRect.width + kMargin,
                        kRect.y + kRect.height + kMargin, kWhite));
        model.Quad(
            Fill(kRect.x, kRect.y + ruleY, kRect.x + kRect.width, kRect.y + ruleY + 3, kRule));
        const Rgb black{0, 0, 0};
        const Rgb blue{0, 0, 255};
        // The picture's run and the space after it each lay out a space.
        Text(model, "  Space Duel", kPictureWidth + 2, line1, black);
        const int more = Text(model, "Read ", 0, line2, black);
        const int end = Text(model, "more", more, line2, blue);
        Text(model, "End", 0, line3, black);
        for (int k = 1; k <= kTailLines; ++k)
            Text(model, "Line " + std::to_string(k), 0, line3 + k * step, black);

        // Every pixel but the picture's, from the top of the first line's glyph cells to the
        // bottom of the background.
        const int pictureTop = kRect.y + std::max(top, 0);
        const int pictureBottom = kRect.y + top + kPictureHeight;
        const int x0 = kRect.x, x1 = kRect.x + kPictureWidth;
        int wrong = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
            {
                if (x >= x0 && x < x1 && y >= pictureTop && y < pictureBottom)
                    continue;
                if (!Near(At(x, y), model.Want(x, y), 8) && ++wrong <= 8)
                    ADD_FAILURE() << "pixel " << x << ", " << y << ": " << At(x, y)
                                  << " where the rules give " << model.Want(x, y);
            }
        EXPECT_EQ(wrong, 0);

        // The picture: its edges, and each half in its colour (away from where they meet).
        const Rgb left = PaletteColour(kLeftIndex), right = PaletteColour(kRightIndex);
        const auto picture = [&](int x, int y)
        { return Near(At(x, y), left, 8) || Near(At(x, y), right, 8); };
        EXPECT_EQ(qxtest::EdgeFaults({x0, pictureTop, x1, pictureBottom}, 640, 480, picture), "");
        for (int y = pictureTop; y < pictureBottom; y += 5)
        {
            EXPECT_TRUE(Near(At(x0 + 4, y), left, 8)) << At(x0 + 4, y) << " at row " << y;
            EXPECT_TRUE(Near(At(x1 - 4, y), right, 8)) << At(x1 - 4, y) << " at row " << y;
        }
        // The link's rectangle covers its word.
        PString target;
        EXPECT_TRUE(browser->Page().LinkAt(static_cast<i16>(kRect.x + (more + end) / 2),
                                           static_cast<i16>(kRect.y + line2 - 4), target));
        EXPECT_STREQ(target.CStr(), "b.htm");
        int inked = 0;
        for (int y = kRect.y + line2 - 20; y < kRect.y + line2; ++y)
            for (int x = kRect.x + more; x < kRect.x + end; ++x)
                inked += At(x, y).b > 200 && At(x, y).r < 100;
        EXPECT_GT(inked, 30) << "the link is drawn in its colour";
    }

    FontFile regular;
};

TEST_F(ManualGolden, APageWithAPictureAndALink)
{
    DrawFrame();
    CheckPage(0);
    // A second frame without relayout draws the same.
    DrawFrame();
    CheckPage(0);
}

TEST_F(ManualGolden, ThePageScrolledDown)
{
    DrawFrame();
    browser->PageDown();
    DrawFrame();
    ASSERT_EQ(browser->Page().m_scroll, 30);
    CheckPage(30);
}

// A cartridge's manual page as the sample data makes it (its text 18 pixels high), in the
// room's page rectangle, against its golden picture: every stroke of every glyph where it
// belongs.
using ManualPageGolden = BrowserFrame;

TEST_F(ManualPageGolden, TheSampleManualOfCartridge4ReadsInEveryStroke)
{
    datagen::CartTable table;
    std::string error;
    ASSERT_TRUE(datagen::ReadCartTable(
        std::string(QX_SOURCE_DIR) + "/tools/datagen/carts/carttable.txt", table, error))
        << error;
    // A plain picture: the page's text is what is looked at. The room's layout.
    Open(datagen::CartManualHtml(table.rows[4], 4),
         datagen::EncodeGif(128, 64, std::vector<u8>(128 * 64, 200), frest::TestPalette()),
         {30, 30, 580, 420}, 30);
    ASSERT_FALSE(HasFatalFailure());
    Begin();
    browser->Update(viewport, nullptr); // enters the browse state
    Finish();
    DrawFrame();
    EXPECT_TRUE(qxtest::MatchesGolden(Pixels(), Width(), Height(),
                                      std::string(QX_SOURCE_DIR) +
                                          "/tests/platform/browser/golden/manual_page.png"));
}

} // namespace
