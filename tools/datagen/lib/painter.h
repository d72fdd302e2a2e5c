// A picture painter for the sample data: 32-bit pixels held top row first, filled, framed,
// covered with glyph coverage, and saved as an A8R8G8B8 .rtt texture.
#pragma once

#include "ptypes.h"

#include <string>
#include <vector>

namespace datagen
{

struct Colour
{
    u8 r = 0, g = 0, b = 0, a = 255;
};

// 8-bit coverage, row after row.
struct Coverage
{
    i32 width = 0;
    i32 height = 0;
    std::vector<u8> values;

    u8 At(i32 x, i32 y) const { return values[static_cast<size_t>(y) * width + x]; }
};

class Picture
{
public:
    Picture(i32 width, i32 height, Colour fill = {0, 0, 0, 0});

    i32 Width() const { return m_width; }
    i32 Height() const { return m_height; }
    Colour At(i32 x, i32 y) const;
    void Set(i32 x, i32 y, Colour c);
    // Rectangles and coverage are clipped to the picture.
    void FillRect(i32 x, i32 y, i32 width, i32 height, Colour c);
    // A frame of the given thickness just inside the rectangle.
    void FrameRect(i32 x, i32 y, i32 width, i32 height, i32 thickness, Colour c);
    // The colour blended over the picture in proportion to the coverage (source over).
    void Cover(const Coverage& coverage, i32 x, i32 y, Colour c);
    // Alpha := the coverage where it is drawn; the colour is set there too.
    void Stamp(const Coverage& coverage, i32 x, i32 y, Colour c);

    // An A8R8G8B8 texture file through the engine's writer; the picture must have
    // power-of-two sides. Rows go top first unless bottomRowFirst. The file asks the loader
    // for mipLevels levels (1 to 15), the first being the picture.
    bool SaveRtt(const std::string& path, bool bottomRowFirst = false, u32 mipLevels = 1) const;

private:
    i32 m_width;
    i32 m_height;
    std::vector<Colour> m_pixels;
};

// The mip levels from a picture of these sides down to one texel: the count a texture file
// asks for when the picture is drawn smaller than it is stored.
u32 FullMipLevels(u32 width, u32 height);

// Makes the folders of a file path; false when they cannot be made.
bool MakeParentDirs(const std::string& path);

} // namespace datagen
