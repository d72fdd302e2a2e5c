// Cartridge pictures.
#include "cartpictures.h"

#include <cstdio>
#include <string>

namespace datagen
{
namespace
{
// Composes the square pictures of a cartridge from the canvas's boxes, stripes, text and scaled
// frames. The layouts are fixed pixel positions for a side of 128, so changing kSide means
// reworking them. Label and box front take their colours from the row's index through RowColours,
// while cover, screen and box back show the played frame. The far label is scaled down from a
// finished label.
constexpr u32 kSide = 128;
constexpr u8 kBlack = 0x00;
constexpr u8 kWhite = 0x0E;
constexpr u8 kBody = 0x04;
constexpr u8 kBodyEdge = 0x02;
constexpr u8 kRidge = 0x08;

// The row's colours: a hue of its own, light and dark, and two accents.
struct Colours
{
    u8 light, dark, accent, accent2;
};

Colours RowColours(u32 index)
{
    // The step of 5 is odd, so 16 rows in succession get 16 different hues: indices 0, 1 and 2
    // give 9, 14 and 3. For index 0 light is 0x9C, dark 0x92, accent 0xD8 and accent2 0x1A.
    const u32 hue = (index * 5 + 9) & 15;
    return {static_cast<u8>(hue << 4 | 0x0C), static_cast<u8>(hue << 4 | 0x02),
            static_cast<u8>(((hue + 4) & 15) << 4 | 0x08),
            static_cast<u8>(((hue + 8) & 15) << 4 | 0x0A)};
}

std::string Number(u32 index)
{
    char text[8];
    std::snprintf(text, sizeof(text), "%02u", index);
    return text;
}
} // namespace

CartCanvas PaintLabel(const CartRow& row, u32 index)
{
    const Colours c = RowColours(index);
    CartCanvas canvas(kSide, kSide, kBody);
    canvas.Frame(0, 0, kSide, kSide, 3, kBodyEdge);
    for (i32 y = 8; y < 120; y += 6)
    {
        canvas.Fill(5, y, 5, 2, kRidge);
        canvas.Fill(118, y, 5, 2, kRidge);
    }
    canvas.Fill(14, 12, 100, 104, c.light);
    canvas.Frame(14, 12, 100, 104, 2, kBlack);
    canvas.Stripes(16, 14, 96, 14, 4, c.accent, c.accent2);
    canvas.TextBlock(34, 92, row.title, 1, c.dark);
    const std::string number = Number(index);
    // kSide is unsigned, so the subtraction is too, and the number must not be wider than the
    // picture. Two digits at scale 2 take 22 pixels and start at x 53.
    canvas.Text((kSide - CartCanvas::TextWidth(number, 2)) / 2, 84, number, 2, c.dark);
    canvas.Fill(16, 106, 96, 8, c.accent);
    return canvas;
}

CartCanvas PaintFarLabel(const CartCanvas& label)
{
    CartCanvas canvas(kSide / 2, kSide / 2);
    canvas.Blit(label.Pixels().data(), label.Width(), label.Height(), 0, 0, kSide / 2, kSide / 2);
    return canvas;
}

CartCanvas PaintScreen(const CartFrame& shot)
{
    CartCanvas canvas(kSide, kSide, kBlack);
    canvas.Blit(shot.pixels.data(), shot.width, shot.height, 0, 0, kSide, kSide);
    return canvas;
}

CartCanvas PaintCover(const CartRow& row, const CartFrame& shot)
{
    CartCanvas canvas(kSide, kSide, kBlack);
    canvas.Stripes(0, 0, kSide, 20, 6, kBodyEdge, kBody);
    const i32 used = canvas.TextBlock(24, 120, row.title, 1, kWhite);
    // The picture gets the room the title leaves, at 160 to 210 proportions. A title of two lines
    // uses 18, so top is 44, height 80 and width 60. If a long title leaves no height, Blit draws
    // nothing.
    const i32 top = 26 + used;
    const i32 height = static_cast<i32>(kSide) - 4 - top;
    const i32 width = height * 160 / 210;
    canvas.Blit(shot.pixels.data(), shot.width, shot.height, (kSide - width) / 2, top, width,
                height);
    return canvas;
}

CartCanvas PaintBoxFront(const CartRow& row, u32 index)
{
    const Colours c = RowColours(index);
    CartCanvas canvas(kSide, kSide, c.accent2);
    canvas.Frame(0, 0, kSide, kSide, 4, c.dark);
    const std::string number = Number(index);
    canvas.Text((kSide - CartCanvas::TextWidth(number, 4)) / 2, 12, number, 4, c.dark);
    canvas.Fill(8, 50, 112, 44, c.dark);
    canvas.TextBlock(56, 104, row.title, 1, kWhite);
    canvas.Stripes(8, 100, 112, 20, 5, c.accent, c.light);
    return canvas;
}

CartCanvas PaintBoxBack(const CartRow& row, const CartFrame& shot)
{
    CartCanvas canvas(kSide, kSide, 0x0C);
    canvas.Frame(0, 0, kSide, kSide, 2, kBodyEdge);
    canvas.Blit(shot.pixels.data(), shot.width, shot.height, 8, 8, 56, 74);
    // One pixel outside the picture on each side, so the border covers none of it.
    canvas.Frame(7, 7, 58, 76, 1, kBlack);
    // Lines of "print" beside the picture.
    for (i32 y = 10; y < 80; y += 6)
        canvas.Fill(72, y, 48 - (y * 7) % 17, 2, 0x06);
    canvas.TextBlock(92, 116, row.title, 1, kBlack);
    return canvas;
}
} // namespace datagen
