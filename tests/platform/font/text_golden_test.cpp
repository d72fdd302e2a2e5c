// A line of text in the generated menu font, drawn by the engine core's font: every pixel of
// the line and a margin around it is compared with the picture the layout rules and Direct3D's
// sampling rules give, with glyph cells and coverage read from the font files here.
#include "golden_model.h"
#include "prtfont.h"
#include "system/pdxwenginecore.h"
#include "system/pdxwfont.h"

namespace
{
using namespace fontgolden;

class TextGolden : public Frame
{
protected:
    void SetUp() override
    {
        Frame::SetUp();
        g_textLayout = PRTTextLayout{};
        g_textLayout.batchSize = 500;
    }
    void TearDown() override
    {
        g_textLayout = PRTTextLayout{};
        Frame::TearDown();
    }
};

TEST_F(TextGolden, ALineInTheMenuFontLandsWhereTheLayoutRulesPutIt)
{
    const SampleData& data = SampleData::Get();
    const FontFile file =
        FontFile::Read(data.Read("qx/fonts/ocr.rtf"), data.Read("qx/fonts/ocr.rtt"));
    ASSERT_EQ(file.lineHeight, 20);

    std::unique_ptr<PRTFont> font(g_engineFactory.createFont());
    ASSERT_NE(dynamic_cast<PDXWFont*>(font.get()), nullptr) << "the engine core makes the font";
    ASSERT_TRUE(font->LoadDefault(PString(data.Path("qx/fonts/ocr.rtf").c_str()), 2048));
    const u8 text[3] = {253, 190, 0};
    font->m_style.red = text[0];
    font->m_style.green = text[1];
    font->m_style.blue = text[2];
    font->m_colourShift = 1; // the Direct3D font takes the colour as it is

    const Rgb clear{0, 0, 64};
    viewport->SetClearColor(clear.r, clear.g, clear.b, 255);
    const std::string line = "Hello, World! qx 0123 {Wy}";
    const int penX = 40, penY = 100;
    Begin();
    i32 x = penX, y = penY;
    font->Printf(x, y, "%s\n", line.c_str());
    font->Flush(viewport, 0, true);
    Finish();
    EXPECT_EQ(x, penX) << "the line feed returns the pen";
    EXPECT_EQ(y, penY + 20);

    Model model(clear);
    const int end = model.Text(file, line, penX, penY, text);
    const int top = penY - (file.lineHeight - file.baseline), bottom = penY + file.baseline;
    EXPECT_EQ(model.Compare([&](int px, int py) { return At(px, py); }, penX - 2, top - 2, end + 2,
                            bottom + 2),
              0);
    int inked = 0;
    for (int py = top; py < bottom; ++py)
        for (int px = penX; px < end; ++px)
            inked += Near(At(px, py), {text[0], text[1], text[2]}, 8);
    EXPECT_GT(inked, 150) << "the line is drawn";
}

} // namespace
