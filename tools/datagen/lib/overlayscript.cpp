// The overlay script writer.
#include "overlayscript.h"

#include "painter.h"

#include <cstdio>
#include <fstream>

namespace datagen
{

// Builds a script as text in memory and writes it to disk in one go. Line formats a keyword with
// its numbers, OverlayScript appends comments and blocks to one string in call order, and Write
// stores that string without changing it.
std::string Line(const char* keyword, std::initializer_list<f32> values)
{
    std::string line = keyword;
    for (f32 v : values)
    {
        char number[32];
        // %g drops trailing zeros and keeps six significant digits: 0.25 gives " 0.25" and 320
        // gives " 320".
        std::snprintf(number, sizeof number, " %g", static_cast<double>(v));
        line += number;
    }
    return line;
}

void OverlayScript::Comment(const std::string& text)
{
    m_text += "// " + text + "\n";
}

void OverlayScript::Add(const OverlaySpec& o)
{
    m_text += "overlay " + o.name + "\n{\n";
    if (!o.texture.empty())
        m_text += "texture " + o.texture + "\n";
    // Texel v runs from the quad's lower edge up: a picture stored top row first is upright.
    m_text += Line("uv", {0, 0, o.width, o.height}) + "\n";
    m_text += Line("size", {o.width, o.height}) + "\n";
    // Half the size makes the middle of the rectangle the point that position places.
    m_text += Line("center", {o.width / 2, o.height / 2}) + "\n";
    m_text += Line("position", {o.x, o.y}) + "\n";
    m_text += Line("scale", {o.scale[0], o.scale[1]}) + "\n";
    m_text += Line("color", {o.colour[0], o.colour[1], o.colour[2], o.colour[3]}) + "\n";
    m_text += "}\n";
}

void OverlayScript::Add(const AnimSpec& a)
{
    m_text += "overlayanim " + a.overlay + " " + a.name + "\n{\n";
    for (const std::string& line : a.lines)
        m_text += line + "\n";
    m_text += "}\n";
}

bool OverlayScript::Write(const std::string& path) const
{
    if (!MakeParentDirs(path))
        return false;
    // Binary mode keeps each line end a single "\n" on any platform.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << m_text;
    // Closing flushes the buffer, so a late write error still shows in the result.
    out.close();
    return out.good();
}

} // namespace datagen
