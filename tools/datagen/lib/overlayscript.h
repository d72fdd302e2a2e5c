// Writing overlay scripts (.ovl) in the form the game's reader takes: one keyword line per
// value, "{" and "}" on lines of their own, spaces between tokens, every line ended.
#pragma once

#include "ptypes.h"

#include <string>
#include <vector>

namespace datagen
{

struct OverlaySpec
{
    std::string name;
    std::string texture; // a game path ("/qx/overlays/...")
    f32 width = 0, height = 0;
    f32 x = 0, y = 0; // where the centre of the rectangle lands
    f32 scale[2] = {1, 1};
    f32 colour[4] = {255, 255, 255, 255};
};

struct AnimSpec
{
    std::string overlay;
    std::string name;
    std::vector<std::string> lines; // keyword lines of the block
};

class OverlayScript
{
public:
    void Comment(const std::string& text);
    // The whole picture of width x height on the rectangle, upright, centred on (x, y).
    void Add(const OverlaySpec& overlay);
    void Add(const AnimSpec& anim);
    const std::string& Text() const { return m_text; }
    bool Write(const std::string& path) const;

private:
    std::string m_text;
};

// "keyword a b c" with numbers as the C library prints them.
std::string Line(const char* keyword, std::initializer_list<f32> values);

} // namespace datagen
