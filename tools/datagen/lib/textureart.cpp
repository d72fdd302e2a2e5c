// Painting the sample textures.
#include "textureart.h"

#include "fontraster.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace datagen
{

namespace
{

constexpr f32 kPi = 3.14159265f;
constexpr Colour kWhite{255, 255, 255, 255};
constexpr Colour kBlack{0, 0, 0, 255};
constexpr Colour kClear{0, 0, 0, 0};

// One face shared by all lettering except the notebook page, opened on the first call. The result
// of opening is dropped here, so callers go by SetLineHeight and draw only when it succeeds. The
// size stays as the last user left it, so set it before each use.
FontRasteriser& LetterFace()
{
    static FontRasteriser face;
    static const bool opened = face.Open(DejaVuPath("DejaVuSans-Bold.ttf"));
    (void)opened;
    return face;
}

// A line of text centred on centreX, its line of lineHeight pixels starting at top.
void Letter(Picture& picture, i32 centreX, i32 top, const std::string& text, i32 lineHeight,
            Colour c)
{
    FontRasteriser& face = LetterFace();
    // DrawText is given top plus the ascent, so that top can mean the upper edge of the line. Half
    // the text's width is taken off only after the size is set, as the width depends on it.
    if (face.SetLineHeight(lineHeight))
        face.DrawText(picture, centreX - face.TextWidth(text) / 2, top + face.Ascent(), text, c);
}

// A colour from hue (0..1), saturation and value.
Colour Hsv(f32 h, f32 s, f32 v)
{
    // Dropping whole turns lets a caller pass a hue past 1, as the patch rim does with hue + 0.5.
    // The rest is scaled to six sectors: i picks the sector and f is the place within it. Hue 0.5
    // gives sector 3 with f = 0, so q equals v and the colour is a cyan.
    h = (h - std::floor(h)) * 6;
    const i32 i = static_cast<i32>(h);
    const f32 f = h - i;
    const f32 p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    f32 r = v, g = t, b = p;
    switch (i)
    {
    case 1:
        r = q, g = v, b = p;
        break;
    case 2:
        r = p, g = v, b = t;
        break;
    case 3:
        r = p, g = q, b = v;
        break;
    case 4:
        r = t, g = p, b = v;
        break;
    case 5:
        r = v, g = p, b = q;
        break;
    // Sector 0 keeps the values that r, g and b were set up with.
    default:
        break;
    }
    return {static_cast<u8>(r * 255), static_cast<u8>(g * 255), static_cast<u8>(b * 255), 255};
}

// Noise between two colours, repeating across the picture.
Picture NoiseBetween(i32 size, u32 seed, i32 period, i32 octaves, Colour dark, Colour light,
                     f32 contrast = 1)
{
    Picture image(size, size);
    const Noise noise(seed, period, octaves);
    Paint(image,
          [&](i32 x, i32 y)
          {
              // Dividing by size keeps u and v below 1, so the last column runs on into the first
              // when the picture is repeated. Contrast stretches the noise about its middle: at
              // 1.6, a value of 0.7 becomes 0.82, and what leaves 0..1 is cut to the plain dark or
              // light colour.
              const f32 n = noise.At(static_cast<f32>(x) / size, static_cast<f32>(y) / size);
              return Mix(dark, light, std::clamp((n - 0.5f) * contrast + 0.5f, 0.0f, 1.0f));
          });
    return image;
}

// Wood: noise stretched along x into grain.
Picture Grain(i32 size, u32 seed, Colour dark, Colour light)
{
    Picture image(size, size);
    const Noise noise(seed, 4, 4);
    Paint(image,
          [&](i32 x, i32 y)
          {
              const f32 u = static_cast<f32>(x) / size, v = static_cast<f32>(y) / size;
              // A quarter of u makes the pattern four times as long along x as along y. Times 12
              // and through the sine, each rise of 1/12 in the noise runs through one full dark
              // and light band, so the bands follow the noise's contour lines.
              const f32 rings = noise.At(u * 0.25f, v) * 12;
              return Mix(dark, light, 0.5f + 0.5f * std::sin(rings * 2 * kPi));
          });
    return image;
}

Picture Wallpaper()
{
    const Colour paper{226, 210, 172, 255}, band{206, 186, 146, 255}, motif{150, 92, 70, 255};
    Picture image(256, 256);
    const Noise noise(11, 16, 3);
    Paint(image,
          [&](i32 x, i32 y)
          {
              // Stripes 32 wide make eight across the picture, an even number, so paper meets band
              // where the wallpaper repeats.
              const Colour base = (x / 32) % 2 ? band : paper;
              // The noise varies the brightness only from 0.94 to 1.06 of the stripe's colour.
              return Shade(base, 0.94f + 0.12f * noise.At(x / 256.0f, y / 256.0f));
          });
    // Diamonds 16 wide and 24 high, centred on the paper stripes (x = 16, 80, 144, 208). They stay
    // clear of the picture's edges, so none is cut at a repeat.
    for (i32 y = 32; y < 256; y += 64)
        for (i32 x = 16; x < 256; x += 64)
            FillPolygon(
                image,
                {x - 8.0f, y + 0.0f, x + 0.0f, y - 12.0f, x + 8.0f, y + 0.0f, x + 0.0f, y + 12.0f},
                motif);
    return image;
}

Picture Carpet()
{
    Picture image = NoiseBetween(256, 21, 8, 5, {70, 14, 20, 255}, {150, 40, 44, 255}, 1.6f);
    // 128 cells over 256 pixels make each fibre about two pixels wide.
    const Noise fibres(22, 128, 1);
    // The picture is read and written in one pass. That works because each new pixel depends only
    // on the old value at the same place.
    Paint(image, [&](i32 x, i32 y)
          { return Shade(image.At(x, y), 0.85f + 0.3f * fibres.At(x / 256.0f, y / 256.0f)); });
    return image;
}

Picture Cork()
{
    Picture image = NoiseBetween(256, 31, 16, 4, {120, 78, 40, 255}, {196, 146, 92, 255}, 1.4f);
    const Noise specks(32, 64, 2);
    Paint(image,
          [&](i32 x, i32 y)
          {
              const f32 s = specks.At(x / 256.0f, y / 256.0f);
              const Colour c = image.At(x, y);
              // Only the ends of the noise range change the cork: high values make dark specks,
              // low ones pale spots, and the rest keeps its colour.
              return s > 0.72f ? Shade(c, 0.55f) : (s < 0.25f ? Shade(c, 1.2f) : c);
          });
    // The board's wooden frame.
    const Colour frame{92, 56, 28, 255};
    // Ten nested outlines of one pixel, brightening inwards from 0.8 to 1.16 of the frame colour,
    // give the wood a bevelled look.
    for (i32 t = 0; t < 10; ++t)
    {
        const Colour c = Shade(frame, 0.8f + t * 0.04f);
        image.FillRect(t, t, 256 - 2 * t, 1, c);
        image.FillRect(t, 255 - t, 256 - 2 * t, 1, c);
        image.FillRect(t, t, 1, 256 - 2 * t, c);
        image.FillRect(255 - t, t, 1, 256 - 2 * t, c);
    }
    return image;
}

Picture Border()
{
    Picture image(128, 32, {84, 52, 30, 255});
    image.FillRect(0, 3, 128, 3, {150, 104, 64, 255});
    image.FillRect(0, 26, 128, 2, {52, 30, 16, 255});
    // Studs every 16 pixels, starting half a step in, so the spacing holds across the seam when
    // the strip is repeated.
    for (i32 x = 0; x < 128; x += 16)
        FillDisc(image, x + 8.0f, 16.0f, 4.0f, {170, 124, 70, 255});
    return image;
}

// A grey light map: full light at the centre (in picture fractions), falling to `edge`.
Picture LightMap(f32 cx, f32 cy, f32 reach, f32 edge)
{
    Picture image(128, 128);
    Paint(image,
          [&](i32 x, i32 y)
          {
              // Distance is measured in units of reach, so from d = 1 outwards the light stays at
              // edge. For the floor map (centre 0.5, reach 0.8, edge 0.4), pixel (0, 0) has d * d
              // = 0.78, k = 0.53 and a grey of 135.
              const f32 d = std::hypot(x / 128.0f - cx, y / 128.0f - cy) / reach;
              const f32 k = edge + (1 - edge) * std::clamp(1 - d * d, 0.0f, 1.0f);
              const u8 g = static_cast<u8>(255 * k);
              return Colour{g, g, g, 255};
          });
    return image;
}

// The notebook page: the score lines ruled where the panel writes its 25 numbers (from x 30,
// the first 13.1 high from y 174, each next 15.1 lower), each line's game written before the
// margin in a slanted pen hand.
Picture Page(const std::vector<std::string>& titles)
{
    constexpr i32 side = 512;
    Picture image(side, side, {250, 247, 232, 255});
    // The page quad spans x -150..150 and y -200..190 over the whole picture.
    const auto row = [](f32 y) { return static_cast<i32>(std::lround((190 - y) / 390 * side)); };
    const auto column = [](f32 x) { return static_cast<i32>(std::lround((x + 150) / 300 * side)); };
    const i32 margin = column(22);
    for (i32 line = 0; line < 25; ++line)
        image.FillRect(0, row(174 - 15.1f * line - 1.5f), side, 2, {150, 180, 220, 255});
    image.FillRect(margin, 0, 2, side, {220, 120, 120, 255});

    // The pen hand has its own rasteriser, so its slant does not reach the shared letter face. If
    // the font cannot be opened, the page is returned with its rules only.
    FontRasteriser hand;
    if (!hand.Open(DejaVuPath("DejaVuSans.ttf")))
        return image;
    hand.SetShear(0.25f);
    const Colour ink{30, 40, 120, 255};
    // Left is column 10 and the margin column 294, which leaves 278 pixels for a title with a gap
    // of 6 before the margin.
    const i32 left = column(-144), room = margin - 6 - left;
    for (size_t line = 0; line < titles.size() && line < 25; ++line)
    {
        // The writing stands on the line's rule; a long title is written smaller.
        const f32 y = 174 - 15.1f * static_cast<f32>(line);
        // The first line comes to 21 - 4 + 3 = 20 pixels.
        i32 height = row(y) - row(y + 13.1f) + 3;
        // The quarter of the height added to the width allows for the lean of the slanted letters.
        // Shrinking stops at 10, so a title still too long at that size is written anyway and runs
        // past its room.
        while (height > 10 && hand.SetLineHeight(height) &&
               hand.TextWidth(titles[line]) + height / 4 > room)
            --height;
        // Needed even after the loop: when the height reaches 10 the loop ends before setting it,
        // and the face would still be at 11.
        if (!hand.SetLineHeight(height))
            continue;
        hand.DrawText(image, left, row(y - 1.5f) - 1, titles[line], ink);
    }
    return image;
}

} // namespace

bool TextureLettersReady()
{
    // Also opens the face if nothing has yet. When this is false the pictures can still be
    // painted, but without their letters. It leaves the shared face at 16, which the other users
    // replace with their own size.
    return LetterFace().SetLineHeight(16);
}

Picture PatchPicture(i32 id, i32 width, i32 height)
{
    Picture image(width, height, kClear);
    const f32 cx = width / 2.0f, cy = height / 2.0f;
    // One pixel is held back so that the disc's smoothed edge fits inside the picture.
    const f32 r = std::min(width, height) / 2.0f - 1;
    // 11 and 42 share no factor, so the 42 patches get 42 different hues; patches of
    // neighbouring hues are 19 or 23 apart, so odd and even ones are told apart by brightness.
    const f32 hue = static_cast<f32>(id * 11 % 42) / 42;
    const Colour face = Hsv(hue, 0.65f, id % 2 ? 0.95f : 0.7f);
    // Half a turn of hue puts the rim opposite the face on the colour circle.
    const Colour rim = Hsv(hue + 0.5f, 0.8f, 0.55f);
    FillDisc(image, cx, cy, r, rim);
    FillDisc(image, cx, cy, r * 0.82f, face);
    // An emblem of 3 to 8 points over the patch number.
    const i32 points = 3 + id % 6;
    std::vector<f32> star;
    // Corners alternate between tip and notch, starting at a tip that points straight up, as -pi /
    // 2 is upwards where y grows down. Patch 1 has 3 + 1 = 4 points and so 8 corners. The star's
    // centre is lifted by a quarter of r to leave room for the number.
    for (i32 k = 0; k < 2 * points; ++k)
    {
        const f32 a = kPi * k / points - kPi / 2;
        const f32 reach = (k % 2 ? 0.2f : 0.46f) * r;
        star.push_back(cx + std::cos(a) * reach);
        star.push_back(cy - r * 0.25f + std::sin(a) * reach);
    }
    FillPolygon(image, star, Mix(face, kWhite, 0.6f));
    // The weights 30, 59 and 11 add up to 100, so this asks whether the face's brightness is above
    // 140 of 255. A light face gets a darkened rim colour for its number, others get white.
    const bool lightFace = face.r * 30 + face.g * 59 + face.b * 11 > 140 * 100;
    Letter(image, width / 2, static_cast<i32>(cy + r * 0.1f), std::to_string(id),
           static_cast<i32>(r * 0.55f), lightFace ? Shade(rim, 0.5f) : kWhite);
    return image;
}

Picture PatchSheet()
{
    Picture sheet(512, 512, kClear);
    // Patches run eight to a row in cells of 64: patch 9 starts the second row at (0, 64), and
    // patch 41 stands alone at (0, 320). They are painted at the size they are drawn, so
    // DrawScaled copies them pixel for pixel.
    for (i32 id = 1; id <= 41; ++id)
        DrawScaled(sheet, PatchPicture(id, 64, 64), (id - 1) % 8 * 64, (id - 1) / 8 * 64, 64, 64);
    // Patch 42 is larger and takes x 190 to 445 and y 320 to 511, beside patch 41 and below the
    // full rows. Moving it left or up would cover other patches.
    DrawScaled(sheet, PatchPicture(42, 256, 192), 190, 320, 256, 192);
    return sheet;
}

Picture DigitStrip()
{
    // 0.09375 of 512 texels is 48 a digit.
    Picture image(512, 64, kWhite);
    FontRasteriser& face = LetterFace();
    // Each digit is centred in its own 48-pixel cell. Ten cells end at 480, and the last 32
    // columns stay white.
    if (face.SetLineHeight(60))
        for (i32 d = 0; d < 10; ++d)
        {
            const std::string digit(1, static_cast<char>('0' + d));
            face.DrawText(image, 48 * d + (48 - face.TextWidth(digit)) / 2, 2 + face.Ascent(),
                          digit, kBlack);
        }
    return image;
}

Picture TunerFace(i32 station, bool highlighted)
{
    // The seed is fixed, so every tuner picture has the same wood, and changing from one to
    // another alters only the dial.
    Picture image = Grain(256, 41, {70, 40, 22, 255}, {128, 80, 44, 255});
    // Speaker grille on the left.
    image.FillRect(16, 96, 100, 144, {40, 34, 30, 255});
    // Holes 10 apart with radius 3 leave 4 pixels between them, and the loop limits keep the
    // outermost ones inside the grille.
    for (i32 y = 104; y < 236; y += 10)
        for (i32 x = 24; x < 112; x += 10)
            FillDisc(image, x + 2.0f, y + 2.0f, 3.0f, {90, 80, 70, 255});
    // The dial: lit while a station plays, brighter while the tuner is selected.
    const bool lit = station > 0;
    const Colour glass =
        !lit ? Colour{44, 40, 30, 255}
             : (highlighted ? Colour{255, 226, 130, 255} : Colour{214, 170, 80, 255});
    image.FillRect(12, 14, 232, 70, {30, 24, 20, 255});
    image.FillRect(16, 18, 224, 62, glass);
    const Colour marks = lit ? Colour{60, 40, 20, 255} : Colour{70, 66, 56, 255};
    for (i32 s = 1; s <= 7; ++s)
    {
        // The glass is 224 wide, eight steps of 28, so seven marks stand evenly with a full step
        // free at either end.
        const i32 x = 16 + 28 * s;
        image.FillRect(x - 1, 22, 2, 14, marks);
        Letter(image, x, 40, std::to_string(s), 20, marks);
    }
    // The needle is centred on its station's mark: station 3 is at x = 100, and the needle covers
    // 98 to 101.
    if (lit)
        image.FillRect(16 + 28 * station - 2, 18, 4, 62, {200, 20, 16, 255});
    if (highlighted)
        for (i32 t = 0; t < 3; ++t)
        {
            image.FillRect(12 + t, 14 + t, 232 - 2 * t, 1, kWhite);
            image.FillRect(12 + t, 83 - t, 232 - 2 * t, 1, kWhite);
        }
    // The volume knobs' grooves, each with its label above it: game, music, effects. The
    // radio model puts the knobs' lanes on these rows (volume 0 at the left end).
    const char* labels[] = {"GAME", "MUSIC", "FX"};
    const i32 rows[] = {110, 168, 226};
    for (i32 k = 0; k < 3; ++k)
    {
        image.FillRect(132, rows[k] - 3, 116, 6, {30, 24, 20, 255});
        FontRasteriser& face = LetterFace();
        // The label's line starts 24 above the groove's centre and is 14 high, so it ends 7 pixels
        // short of the groove's top edge.
        if (face.SetLineHeight(14))
            face.DrawText(image, 136, rows[k] - 24 + face.Ascent(), labels[k],
                          {230, 220, 200, 255});
    }
    return image;
}

Picture LegalNotice()
{
    Picture image(512, 512, kBlack);
    const Colour text{230, 230, 230, 255};
    Letter(image, 256, 100, "QX", 96, kWhite);
    const char* lines[] = {"SAMPLE DATA", "", "EVERY PICTURE, SOUND AND CLIP",
                           "IN THIS DATA SET WAS MADE BY", "THE PROJECT'S OWN GENERATOR."};
    i32 y = 230;
    // The empty entry draws nothing but still moves y on by 26, which leaves the gap under the
    // first line.
    for (const char* line : lines)
    {
        Letter(image, 256, y, line, 22, text);
        y += 26;
    }
    return image;
}

// Row numbers of the cart table in the order of the page's lines. There are 25 of them to match
// the 25 lines that Page rules, so the list and the page must change together.
const std::vector<u32>& ScoreOrder()
{
    static const std::vector<u32> order = {1,  2,  7,  10, 11, 13, 16, 19, 21, 24, 27, 28, 29,
                                           30, 32, 34, 35, 36, 37, 41, 43, 44, 46, 47, 51};
    return order;
}

std::vector<std::string> ScoreTitles(const CartTable& table)
{
    std::vector<std::string> titles;
    // An index past the table's end gives an empty title instead of being skipped; otherwise every
    // later title would move up onto another game's score line.
    for (u32 index : ScoreOrder())
        titles.push_back(index < table.rows.size() ? table.rows[index].title : std::string());
    return titles;
}

std::vector<NamedPicture> RoomPictures(const std::vector<std::string>& scoreTitles)
{
    std::vector<NamedPicture> pictures;
    pictures.push_back({"wallpa01.rtt", Wallpaper()});
    pictures.push_back({"carpet01.rtt", Carpet()});
    // This must run while the list holds only the wallpaper and the carpet: they alone get all
    // their levels here, 9 for sides of 256. A picture added above this loop would get them too.
    for (NamedPicture& p : pictures)
        p.mipLevels = FullMipLevels(p.image.Width(), p.image.Height());
    pictures.push_back({"cork.rtt", Cork()});
    pictures.push_back({"cpatches.rtt", PatchSheet()});
    pictures.push_back({"border.rtt", Border()});
    // Back wall lit from above the desk, the side wall from its far end, the floor in the middle.
    pictures.push_back({"bWallLm.rtt", LightMap(0.45f, 0.2f, 0.9f, 0.45f)});
    pictures.push_back({"sWallLm.rtt", LightMap(0.15f, 0.3f, 1.1f, 0.5f)});
    pictures.push_back({"floorLm.rtt", LightMap(0.5f, 0.5f, 0.8f, 0.4f)});
    {
        Picture page = Page(scoreTitles);
        // Taken before the page is moved into the list.
        const u32 levels = FullMipLevels(page.Width(), page.Height());
        pictures.push_back({"page.rtt", std::move(page), levels});
    }
    pictures.push_back({"digits.rtt", DigitStrip()});
    // File numbers are one above the station, as tuner1 is the radio switched off: station 7 is
    // tuner8 and tunerhl8. There is no tunerhl1, because the off state is painted only without the
    // highlight.
    pictures.push_back({"tuner1.rtt", TunerFace(0, false)});
    for (i32 station = 1; station <= 7; ++station)
    {
        const std::string n = std::to_string(station + 1);
        pictures.push_back({"tuner" + n + ".rtt", TunerFace(station, false)});
        pictures.push_back({"tunerhl" + n + ".rtt", TunerFace(station, true)});
    }
    return pictures;
}

std::vector<NamedPicture> SurfacePictures()
{
    std::vector<NamedPicture> pictures;
    // The picture is taken by value and moved on, so a caller that passes a temporary or a moved
    // picture copies no pixels.
    const auto add = [&](const char* name, Picture image) {
        pictures.push_back({std::string(name) + ".rtt", std::move(image)});
    };
    add("tvcase", Grain(128, 51, {44, 28, 18, 255}, {92, 60, 36, 255}));
    add("tvscreen", NoiseBetween(128, 52, 4, 3, {18, 30, 26, 255}, {52, 70, 62, 255}));
    add("console", NoiseBetween(128, 53, 8, 2, {16, 16, 18, 255}, {44, 44, 48, 255}));
    add("joystick", NoiseBetween(64, 54, 4, 2, {14, 14, 14, 255}, {40, 40, 40, 255}));
    add("desk", Grain(256, 55, {104, 66, 34, 255}, {170, 118, 70, 255}));
    // Applies to the picture added last, so it must stay directly after the desk.
    pictures.back().mipLevels = FullMipLevels(256, 256);
    add("notebook", NoiseBetween(128, 56, 8, 3, {26, 44, 110, 255}, {48, 70, 150, 255}));
    add("rack", Grain(128, 57, {150, 110, 70, 255}, {206, 162, 112, 255}));
    add("radio", Grain(128, 58, {70, 40, 22, 255}, {128, 80, 44, 255}));
    add("cart", NoiseBetween(64, 59, 4, 2, {60, 60, 64, 255}, {96, 96, 100, 255}));
    add("phone", NoiseBetween(64, 60, 4, 2, {150, 20, 20, 255}, {210, 50, 44, 255}));
    {
        Picture poster(256, 256);
        Paint(poster,
              [](i32, i32 y) {
                  // Dividing by 255 makes the last row exactly the second colour.
                  return Mix({30, 40, 120, 255}, {240, 130, 60, 255}, y / 255.0f);
              });
        FillDisc(poster, 128, 150, 60, {255, 220, 90, 255});
        Letter(poster, 128, 20, "QX", 72, kWhite);
        add("poster", std::move(poster));
    }
    {
        Picture icon(64, 64, {40, 40, 40, 255});
        icon.FillRect(8, 10, 48, 36, {120, 200, 230, 255});
        icon.FillRect(20, 50, 24, 6, {90, 90, 90, 255});
        add("tvicon", std::move(icon));
    }
    add("boxfront", NoiseBetween(128, 61, 8, 3, {180, 160, 120, 255}, {220, 200, 160, 255}));
    add("boxback", NoiseBetween(128, 62, 8, 3, {180, 160, 120, 255}, {220, 200, 160, 255}));
    {
        Picture side(128, 128, {200, 60, 40, 255});
        // Yellow bands 12 high in every 32 rows; 128 holds four whole periods, so the pattern
        // repeats cleanly.
        for (i32 y = 0; y < 128; y += 32)
            side.FillRect(0, y, 128, 12, {240, 220, 80, 255});
        add("boxside", std::move(side));
    }
    add("antenna", NoiseBetween(64, 63, 2, 2, {130, 130, 140, 255}, {220, 220, 230, 255}));
    {
        Picture can(64, 64, {200, 20, 30, 255});
        can.FillRect(0, 24, 64, 16, kWhite);
        add("sodacan", std::move(can));
    }
    {
        Picture credits = Grain(128, 64, {60, 36, 20, 255}, {110, 70, 40, 255});
        credits.FillRect(10, 40, 108, 48, {236, 228, 200, 255});
        Letter(credits, 64, 54, "CREDITS", 20, {40, 30, 20, 255});
        add("credits", std::move(credits));
    }
    add("knob", NoiseBetween(64, 65, 2, 2, {150, 150, 156, 255}, {230, 230, 236, 255}));
    {
        Picture bin(64, 64, {120, 124, 128, 255});
        for (i32 y = 0; y < 64; y += 8)
            for (i32 x = (y / 8) % 2 * 4; x < 64; x += 8)
                bin.FillRect(x, y, 4, 4, {60, 62, 66, 255});
        add("bin", std::move(bin));
    }
    // Particles and clouds are added over the picture: black adds nothing.
    {
        Picture star(64, 64, kBlack);
        Paint(star,
              [](i32 x, i32 y)
              {
                  const f32 d = std::hypot(x - 31.5f, y - 31.5f) / 32;
                  // Beyond d = 1, as in the corners, 1 - d is negative and so is its cube, and the
                  // clamp turns it to black. The four middle pixels reach 238.
                  const u8 g = static_cast<u8>(255 * std::clamp(std::pow(1 - d, 3.0f), 0.0f, 1.0f));
                  return Colour{g, g, g, 255};
              });
        add("star", std::move(star));
    }
    {
        Picture streak(64, 64, kBlack);
        Paint(streak,
              [](i32 x, i32 y)
              {
                  const f32 across = std::abs(x - 31.5f) / 6, along = std::abs(y - 31.5f) / 32;
                  // Only the first factor can go negative, beyond 6 pixels from the centre line;
                  // along stays below 1, so two negative factors can never multiply into stray
                  // light.
                  const f32 k = std::clamp((1 - across) * (1 - along * along), 0.0f, 1.0f);
                  const u8 g = static_cast<u8>(255 * k);
                  return Colour{static_cast<u8>(g * 0.8f), static_cast<u8>(g * 0.9f), g, 255};
              });
        add("streak", std::move(streak));
    }
    // At contrast 2.2, noise below about 0.27 is cut to pure black, which leaves open gaps between
    // the clouds.
    add("clouds", NoiseBetween(256, 66, 4, 6, kBlack, {235, 235, 245, 255}, 2.2f));
    return pictures;
}

} // namespace datagen
