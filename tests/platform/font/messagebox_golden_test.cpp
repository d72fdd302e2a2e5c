// The message box in the generated window style (read from wincfg.ini with the engine's ini
// reader), once its reveal is over: box, frame and text against Direct3D's rules.
#include "golden_model.h"
#include "pconfigfile.h"
#include "prtmessagebox.h"
#include "system/pdxwfont.h"

namespace
{
using namespace fontgolden;

// The style values of a section, each key's number or its default when missing.
void ReadColour(const PConfigFile& file, const char* section, const char* keys, u8* out, int count,
                u8 fallback)
{
    u32 index = 0;
    // With the section missing, out keeps what it held before the call; fallback is used only for
    // a key missing from a section that exists.
    if (!file.FindSection(PString(section), &index))
        return;
    for (int i = 0; i < count; ++i)
    {
        // Each character of keys is a whole key name, so "rgba" fills out[0] to out[3] from keys
        // r, g, b and a; count must not exceed the length of keys.
        const char key[2] = {keys[i], '\0'};
        PString value;
        out[i] =
            file.GetValue(index, PString(key), value) ? static_cast<u8>(value.ToInt()) : fallback;
    }
}

class MessageBoxGolden : public Frame
{
protected:
    void SetUp() override
    {
        Frame::SetUp();
        g_textLayout = PRTTextLayout{};
        g_textLayout.batchSize = 500;
        g_widgetStyle = PRTWidgetStyle{};
    }
    void TearDown() override
    {
        // The style's defaultFont points at a font local to the test body, already destroyed here,
        // so the global must not keep it.
        g_textLayout = PRTTextLayout{};
        g_widgetStyle = PRTWidgetStyle{};
        Frame::TearDown();
    }
};

// The style read from the ini feeds both the widget and the model, so the comparison tests the
// drawing rather than the values, except for the frame width, which must be 4.
TEST_F(MessageBoxGolden, TheUnlockMessageInTheWindowStyle)
{
    const SampleData& data = SampleData::Get();
    PConfigFile style;
    ASSERT_TRUE(style.Load(data.Path("qx/data/wincfg.ini").c_str(), "#", "= \t\r\n"));
    PRTWidgetStyle& s = g_widgetStyle;
    ReadColour(style, "WINDOW_COLOR", "rgba", s.windowColour, 4, 128);
    ReadColour(style, "BORDER", "rgb", s.frameColour, 3, 64);
    // Alpha is read apart from the colour because its fallback is 128, not 64.
    ReadColour(style, "BORDER", "a", s.frameColour + 3, 1, 128);
    ReadColour(style, "TEXT_COLOR", "rgb", s.textColour, 3, 0);
    u32 border = 0;
    PString value;
    ASSERT_TRUE(style.FindSection(PString("BORDER"), &border));
    if (style.GetValue(border, PString("width"), value))
        s.frameWidth = value.ToInt();
    u32 fonts = 0;
    ASSERT_TRUE(style.FindSection(PString("FONTS"), &fonts));
    ASSERT_TRUE(style.GetValue(fonts, PString("defaultFont"), value));
    const std::string fontPath = std::string(value.CStr()).substr(1); // a game path
    PDXWFont font;
    ASSERT_TRUE(font.LoadDefault(PString(data.Path(fontPath).c_str()), 2048));
    font.m_style.size = 20;
    font.m_colourShift = 1;
    s.defaultFont = &font;

    const char* text = "Award unlocked!";
    PRTMessageBox box;
    box.SetText(text, 1);
    box.Create(text, 400, 0, nullptr);
    viewport->SetClearColor(0, 0, 0, 255);
    // The cap of 60 frames turns a reveal that never ends into a failed assertion instead of a
    // hang.
    for (int frame = 0; frame < 60 && box.GetRevealState() != PRTWidget::REVEAL_SHOWN; ++frame)
    {
        Begin();
        box.DrawOnScreen(viewport);
        font.Flush(viewport, 0, true);
        Finish();
    }
    ASSERT_EQ(box.GetRevealState(), PRTWidget::REVEAL_SHOWN);
    // A fresh frame, begun with the reveal already over, is the one compared.
    Begin();
    box.DrawOnScreen(viewport);
    font.Flush(viewport, 0, true);
    Finish();

    // One line of a 20-pixel font: 36 high, 400 wide, in the middle of the screen.
    const int x = 120, y = (480 - 36) / 2, w = 400, h = 36, t = s.frameWidth;
    ASSERT_EQ(t, 4);
    Model model({0, 0, 0});
    QuadSpec bg;
    bg.x0 = x, bg.y0 = y, bg.x1 = x + w, bg.y1 = y + h;
    std::copy(s.windowColour, s.windowColour + 4, bg.colour);
    model.Quad(bg);
    // The side strips own the corners: top covers columns 120..519, right 520..523 over rows
    // 218..261. No strips overlap, as blending a translucent colour twice would change the
    // corners.
    const int frame[4][4] = {{x, y - t, x + w, y},
                             {x + w, y - t, x + w + t, y + h + t},
                             {x, y + h, x + w, y + h + t},
                             {x - t, y - t, x, y + h + t}};
    for (const auto& f : frame)
    {
        QuadSpec q;
        q.x0 = f[0], q.y0 = f[1], q.x1 = f[2], q.y1 = f[3];
        std::copy(s.frameColour, s.frameColour + 4, q.colour);
        model.Quad(q);
    }
    // The comparison needs defaultFont in the ini to name this same font.
    const FontFile file =
        FontFile::Read(data.Read("qx/fonts/ocr.rtf"), data.Read("qx/fonts/ocr.rtt"));
    // The text starts at the inner rectangle's corner, one ascent down.
    model.Text(file, text, x + 8, y + 8 + (file.lineHeight - file.baseline), s.textColour);
    // Six pixels beyond the frame are included, columns 110..529 and rows 212..267, so stray
    // drawing just outside it fails too.
    EXPECT_EQ(model.Compare([&](int px, int py) { return At(px, py); }, x - t - 6, y - t - 6,
                            x + w + t + 6, y + h + t + 6),
              0);
    EXPECT_TRUE(Near(At(x + w - 20, y + h / 2), model.Want(x + w - 20, y + h / 2), 0));
    // If the window colour blended to black, the checks above could pass with no box visible.
    EXPECT_FALSE(Near(At(x + w - 20, y + h / 2), {0, 0, 0}, 4)) << "the box is drawn";
}

} // namespace
