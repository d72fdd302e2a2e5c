// The pictures the golden tests expect, worked out from Direct3D's rules instead of the code
// under test: a screen quad covers columns x0 .. x1 - 1 and rows y0 .. y1 - 1, a pixel centre
// samples the texture bilinearly at its place between the quad's texel corners, the texture
// colour is multiplied by the quad's, and blending takes the source alpha or replaces.
#pragma once

#include "golden_fixture.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace fontgolden
{

struct Texel
{
    float r, g, b, a;
};

// A texel of the device texture: u across, v down from the device texture's first row.
using Sampler = std::function<Texel(int u, int v)>;

struct QuadSpec
{
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0; // (u0, v0) at the lower left, (u1, v1) upper right
    Sampler texture;                      // null: untextured
    u8 colour[4] = {255, 255, 255, 255};
    bool alphaBlend = true; // source alpha over what is there; else the source replaces it
};

// The glyph table and coverage sheet of a generated font, read from its files.
struct FontFile
{
    int lineHeight = 0, baseline = 0;
    u8 map[256] = {};
    struct Glyph
    {
        int x, y, width;
    };
    std::vector<Glyph> glyphs;
    int side = 0;
    std::vector<u8> sheet; // A8R8G8B8 as stored: bottom row first

    static FontFile Read(const std::string& rtf, const std::string& rtt)
    {
        FontFile f;
        const auto* b = reinterpret_cast<const u8*>(rtf.data());
        f.lineHeight = b[0];
        f.baseline = b[2];
        std::copy(b + 67, b + 67 + 256, f.map);
        for (int i = 0; i < b[1]; ++i)
        {
            const u8* g = b + 67 + 256 + 6 * i;
            f.glyphs.push_back({g[0] | g[1] << 8, g[2] | g[3] << 8, g[4]});
        }
        const auto* t = reinterpret_cast<const u8*>(rtt.data());
        f.side = 1 << (t[12] | (t[13] & 0xF) << 8);
        f.sheet.assign(t + 20, t + rtt.size());
        return f;
    }
    // The upload turns the stored rows over: device row 0 is the sheet's top.
    Sampler Texture() const
    {
        return [this](int u, int v)
        {
            const size_t at = (static_cast<size_t>(side - 1 - v) * side + u) * 4;
            return Texel{float(sheet[at + 2]), float(sheet[at + 1]), float(sheet[at]),
                         float(sheet[at + 3])};
        };
    }
};

class Model
{
public:
    explicit Model(Rgb clear)
        : m_direct(640 * 480, {float(clear.r), float(clear.g), float(clear.b), 255})
    {
    }

    void Quad(const QuadSpec& q, int textureWidth = 1, int textureHeight = 1)
    {
        Draw(q, textureWidth, textureHeight, m_direct, q.y0, q.y1);
    }

    // A line by the layout rules (scale 1, spacing 4) in the Direct3D font's texel corners;
    // answers the pen after it.
    int Text(const FontFile& f, const std::string& line, int penX, int penY, const u8* rgb)
    {
        for (unsigned char c : line)
        {
            const FontFile::Glyph& g = f.glyphs[f.map[c]];
            QuadSpec q;
            q.x0 = penX;
            q.y0 = penY - (f.lineHeight - f.baseline);
            q.x1 = penX + g.width;
            q.y1 = penY + f.baseline;
            q.u0 = float(g.x);
            q.v0 = float(f.side - g.y);
            q.u1 = float(g.x + g.width);
            q.v1 = float(f.side - g.y - f.lineHeight);
            q.texture = f.Texture();
            std::copy(rgb, rgb + 3, q.colour);
            Quad(q, f.side, f.side);
            penX += g.width + 4;
        }
        return penX;
    }

    Rgb Want(int x, int y) const { return Round(m_direct[y * 640 + x]); }

    // Pixels of the rectangle that differ from the model by more than the tolerance; the first
    // few are reported. The tolerance covers llvmpipe's filtering and the device's 1/64-pixel
    // nudge of geometry, which moves filtered texel samples by a few levels.
    int Compare(const std::function<Rgb(int, int)>& got, int x0, int y0, int x1, int y1,
                int tolerance = 8) const
    {
        int wrong = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, 480); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, 640); ++x)
            {
                const Rgb g = got(x, y);
                const Rgb want = Want(x, y);
                if (!Near(g, want, tolerance) && ++wrong <= 8)
                    ADD_FAILURE() << "pixel " << x << ", " << y << ": " << g
                                  << " where the rules give " << want;
            }
        return wrong;
    }

private:
    static Rgb Round(const Texel& t)
    {
        return {int(std::lround(t.r)), int(std::lround(t.g)), int(std::lround(t.b))};
    }

    static void Draw(const QuadSpec& q, int tw, int th, std::vector<Texel>& image, int firstRow,
                     int endRow)
    {
        auto fetch = [&](int u, int v)
        { return q.texture(((u % tw) + tw) % tw, ((v % th) + th) % th); };
        for (int y = std::max(firstRow, 0); y < std::min(endRow, 480); ++y)
            for (int x = std::max(q.x0, 0); x < std::min(q.x1, 640); ++x)
            {
                Texel t{255, 255, 255, 255};
                if (q.texture)
                {
                    const float s = float(x - q.x0) / float(q.x1 - q.x0);
                    const float r = float(y - q.y0) / float(q.y1 - q.y0);
                    const float u = q.u0 + s * (q.u1 - q.u0) - 0.5f;
                    const float v = q.v1 + r * (q.v0 - q.v1) - 0.5f;
                    const int i = int(std::floor(u)), j = int(std::floor(v));
                    const float fu = u - float(i), fv = v - float(j);
                    const Texel a = fetch(i, j), b = fetch(i + 1, j), c = fetch(i, j + 1),
                                d = fetch(i + 1, j + 1);
                    auto mix = [&](float ta, float tb, float tc, float td) {
                        return (ta * (1 - fu) + tb * fu) * (1 - fv) +
                               (tc * (1 - fu) + td * fu) * fv;
                    };
                    t = {mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b),
                         mix(a.a, b.a, c.a, d.a)};
                }
                const Texel src{t.r * q.colour[0] / 255, t.g * q.colour[1] / 255,
                                t.b * q.colour[2] / 255, t.a * q.colour[3] / 255};
                Texel& dst = image[y * 640 + x];
                const float k = q.alphaBlend ? src.a / 255 : 1.0f;
                dst = {dst.r + (src.r - dst.r) * k, dst.g + (src.g - dst.g) * k,
                       dst.b + (src.b - dst.b) * k, 255};
            }
    }

    std::vector<Texel> m_direct;
};

} // namespace fontgolden
