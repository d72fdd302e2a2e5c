// The magnification bound. Across a triangle, 1/w and u/w are affine in screen position, so
// u = A/Q with A and Q affine and du/dx = (A_x Q - A Q_x) / Q^2: an affine numerator over the
// square of an affine denominator. Both take their extremes at the corners of the triangle
// (widened by the reach of neighbouring pixels), which bounds the derivative everywhere.
#include <d3d8/d3d8glmagnify.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace compat::d3d8
{
namespace
{
// Neighbouring pixels of a covered one lie at most a pixel outside the triangle; two for
// margin.
constexpr double kReach = 2.0;

struct Corner
{
    double x, y; // screen pixels
    double q;    // 1 / w
    double a, b; // texels / w
};

bool Project(const TexturedTriangles& draw, UINT vertex, const D3DMATRIX& m, double halfWidth,
             double halfHeight, double texWidth, double texHeight, Corner& out)
{
    const BYTE* v = draw.vertices + static_cast<std::size_t>(vertex) * draw.stride;
    float p[3], uv[2];
    std::memcpy(p, v, sizeof p);
    std::memcpy(uv, v + draw.texOffset, sizeof uv);
    const double x = p[0] * m._11 + p[1] * m._21 + p[2] * m._31 + m._41;
    const double y = p[0] * m._12 + p[1] * m._22 + p[2] * m._32 + m._42;
    const double w = p[0] * m._14 + p[1] * m._24 + p[2] * m._34 + m._44;
    if (!(w > 1e-6) || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(uv[0]) ||
        !std::isfinite(uv[1]))
    {
        return false;
    }
    out.q = 1.0 / w;
    out.x = x * out.q * halfWidth;
    out.y = y * out.q * halfHeight;
    out.a = uv[0] * texWidth * out.q;
    out.b = uv[1] * texHeight * out.q;
    return true;
}

// The largest texel step of one pixel step in x or in y inside the triangle; infinity when
// the bound fails.
double TriangleStep(const Corner (&c)[3])
{
    const double e1x = c[1].x - c[0].x, e1y = c[1].y - c[0].y;
    const double e2x = c[2].x - c[0].x, e2y = c[2].y - c[0].y;
    const double det = e1x * e2y - e1y * e2x;
    if (det == 0.0)
    {
        return 0.0; // no area, no pixels
    }
    struct Gradient
    {
        double x, y;
    };
    auto gradient = [&](double f0, double f1, double f2)
    {
        const double d1 = f1 - f0, d2 = f2 - f0;
        return Gradient{(d1 * e2y - d2 * e1y) / det, (d2 * e1x - d1 * e2x) / det};
    };
    const Gradient q = gradient(c[0].q, c[1].q, c[2].q);
    const Gradient a = gradient(c[0].a, c[1].a, c[2].a);
    const Gradient b = gradient(c[0].b, c[1].b, c[2].b);
    const double qMin =
        std::min({c[0].q, c[1].q, c[2].q}) - kReach * (std::abs(q.x) + std::abs(q.y));
    if (!(qMin > 0.0))
    {
        return INFINITY;
    }
    // |d(f/q)| <= max |f_d q - f q_d| / min q^2; the numerator's slope is f_x q_y - f_y q_x.
    auto bound = [&](const Gradient& f, double Corner::*value, bool alongX)
    {
        const double fd = alongX ? f.x : f.y;
        const double qd = alongX ? q.x : q.y;
        double top = 0.0;
        for (const Corner& k : c)
        {
            top = std::max(top, std::abs(fd * k.q - k.*value * qd));
        }
        top += kReach * std::abs(f.x * q.y - f.y * q.x);
        return top / (qMin * qMin);
    };
    const double stepX = bound(a, &Corner::a, true) + bound(b, &Corner::b, true);
    const double stepY = bound(a, &Corner::a, false) + bound(b, &Corner::b, false);
    return std::max(stepX, stepY);
}
} // namespace

bool MagnifiesEverywhere(const TexturedTriangles& draw, const D3DMATRIX& clip, float width,
                         float height, float texWidth, float texHeight, float limit)
{
    if (!draw.vertices || draw.count < 3 ||
        (draw.type != D3DPT_TRIANGLELIST && draw.type != D3DPT_TRIANGLESTRIP &&
         draw.type != D3DPT_TRIANGLEFAN))
    {
        return false;
    }
    auto vertexAt = [&](UINT i) -> UINT
    {
        if (!draw.indices)
        {
            return i;
        }
        if (draw.indexSize == 4)
        {
            std::uint32_t index;
            std::memcpy(&index, draw.indices + 4 * static_cast<std::size_t>(i), 4);
            return index;
        }
        std::uint16_t index;
        std::memcpy(&index, draw.indices + 2 * static_cast<std::size_t>(i), 2);
        return index;
    };
    const UINT triangles = draw.type == D3DPT_TRIANGLELIST ? draw.count / 3 : draw.count - 2;
    for (UINT t = 0; t < triangles; ++t)
    {
        UINT at[3];
        if (draw.type == D3DPT_TRIANGLELIST)
        {
            at[0] = 3 * t, at[1] = 3 * t + 1, at[2] = 3 * t + 2;
        }
        else if (draw.type == D3DPT_TRIANGLESTRIP)
        {
            at[0] = t, at[1] = t + 1, at[2] = t + 2;
        }
        else
        {
            at[0] = 0, at[1] = t + 1, at[2] = t + 2;
        }
        Corner c[3];
        for (int k = 0; k < 3; ++k)
        {
            if (!Project(draw, vertexAt(at[k]), clip, 0.5 * width, 0.5 * height, texWidth,
                         texHeight, c[k]))
            {
                return false;
            }
        }
        if (!(TriangleStep(c) < limit))
        {
            return false;
        }
    }
    return true;
}
} // namespace compat::d3d8
