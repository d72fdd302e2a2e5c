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

// A point of a triangle in clip space with its texture position in texels.
struct ClipPoint
{
    double x, y, z, w, u, v;
};

ClipPoint Lerp(const ClipPoint& a, const ClipPoint& b, double t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
            a.w + (b.w - a.w) * t, a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t};
}

// Up to three corners and one more per clipping plane.
struct Polygon
{
    ClipPoint p[8];
    int count = 0;
};

// Keeps the part where distance(point) >= 0.
template <class Distance> Polygon Clip(const Polygon& in, Distance distance)
{
    Polygon out;
    for (int i = 0; i < in.count; ++i)
    {
        const ClipPoint& a = in.p[i];
        const ClipPoint& b = in.p[(i + 1) % in.count];
        const double da = distance(a), db = distance(b);
        if (da >= 0)
        {
            out.p[out.count++] = a;
        }
        if ((da >= 0) != (db >= 0))
        {
            out.p[out.count++] = Lerp(a, b, da / (da - db));
        }
    }
    return out;
}

struct Corner
{
    double x, y; // screen pixels
    double q;    // 1 / w
    double a, b; // texels / w
};

// The largest texel step of one pixel step in x or in y inside the convex polygon; infinity
// when the bound fails.
double PolygonStep(const Corner* c, int count)
{
    // The affine functions are read from the corners spanning the largest area.
    int best = 0;
    double det = 0.0;
    for (int i = 1; i + 1 < count; ++i)
    {
        const double d =
            (c[i].x - c[0].x) * (c[i + 1].y - c[0].y) - (c[i].y - c[0].y) * (c[i + 1].x - c[0].x);
        if (std::abs(d) > std::abs(det))
        {
            det = d, best = i;
        }
    }
    if (det == 0.0)
    {
        return 0.0; // no area, no pixels
    }
    const Corner& k0 = c[0];
    const Corner& k1 = c[best];
    const Corner& k2 = c[best + 1];
    const double e1x = k1.x - k0.x, e1y = k1.y - k0.y;
    const double e2x = k2.x - k0.x, e2y = k2.y - k0.y;
    struct Gradient
    {
        double x, y;
    };
    auto gradient = [&](double Corner::*value)
    {
        const double d1 = k1.*value - k0.*value, d2 = k2.*value - k0.*value;
        return Gradient{(d1 * e2y - d2 * e1y) / det, (d2 * e1x - d1 * e2x) / det};
    };
    const Gradient q = gradient(&Corner::q);
    double qMin = INFINITY;
    for (int i = 0; i < count; ++i)
    {
        qMin = std::min(qMin, c[i].q);
    }
    qMin -= kReach * (std::abs(q.x) + std::abs(q.y));
    if (!(qMin > 0.0))
    {
        return INFINITY;
    }
    // |d(f/q)| <= max |f_d q - f q_d| / min q^2; the numerator's slope is f_x q_y - f_y q_x.
    auto bound = [&](double Corner::*value, bool alongX)
    {
        const Gradient f = gradient(value);
        const double fd = alongX ? f.x : f.y;
        const double qd = alongX ? q.x : q.y;
        double top = 0.0;
        for (int i = 0; i < count; ++i)
        {
            top = std::max(top, std::abs(fd * c[i].q - c[i].*value * qd));
        }
        top += kReach * std::abs(f.x * q.y - f.y * q.x);
        return top / (qMin * qMin);
    };
    const double stepX = bound(&Corner::a, true) + bound(&Corner::b, true);
    const double stepY = bound(&Corner::a, false) + bound(&Corner::b, false);
    return std::max(stepX, stepY);
}

bool Load(const TexturedTriangles& draw, UINT vertex, const D3DMATRIX& m, double texWidth,
          double texHeight, ClipPoint& out)
{
    const BYTE* v = draw.vertices + static_cast<std::size_t>(vertex) * draw.stride;
    float p[3], uv[2];
    std::memcpy(p, v, sizeof p);
    std::memcpy(uv, v + draw.texOffset, sizeof uv);
    out.x = p[0] * m._11 + p[1] * m._21 + p[2] * m._31 + m._41;
    out.y = p[0] * m._12 + p[1] * m._22 + p[2] * m._32 + m._42;
    out.z = p[0] * m._13 + p[1] * m._23 + p[2] * m._33 + m._43;
    out.w = p[0] * m._14 + p[1] * m._24 + p[2] * m._34 + m._44;
    out.u = uv[0] * texWidth;
    out.v = uv[1] * texHeight;
    return std::isfinite(out.x) && std::isfinite(out.y) && std::isfinite(out.z) &&
           std::isfinite(out.w) && std::isfinite(out.u) && std::isfinite(out.v);
}

// The step bound of the part of a triangle that GL draws: in front of the near plane and
// on the screen, widened by the reach of neighbouring pixels.
double TriangleStep(const Polygon& triangle, double width, double height)
{
    const double kx = 1.0 + 2.0 * kReach / width, ky = 1.0 + 2.0 * kReach / height;
    Polygon p = Clip(triangle, [](const ClipPoint& a) { return a.z; });
    p = Clip(p, [kx](const ClipPoint& a) { return kx * a.w - a.x; });
    p = Clip(p, [kx](const ClipPoint& a) { return kx * a.w + a.x; });
    p = Clip(p, [ky](const ClipPoint& a) { return ky * a.w - a.y; });
    p = Clip(p, [ky](const ClipPoint& a) { return ky * a.w + a.y; });
    if (p.count < 3)
    {
        return 0.0; // nothing drawn
    }
    Corner c[8];
    for (int i = 0; i < p.count; ++i)
    {
        if (!(p.p[i].w > 1e-9))
        {
            return INFINITY;
        }
        const double q = 1.0 / p.p[i].w;
        c[i] = {p.p[i].x * q * 0.5 * width, p.p[i].y * q * 0.5 * height, q, p.p[i].u * q,
                p.p[i].v * q};
    }
    return PolygonStep(c, p.count);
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
        Polygon triangle;
        triangle.count = 3;
        for (int k = 0; k < 3; ++k)
        {
            if (!Load(draw, vertexAt(at[k]), clip, texWidth, texHeight, triangle.p[k]))
            {
                return false;
            }
        }
        if (!(TriangleStep(triangle, width, height) < limit))
        {
            return false;
        }
    }
    return true;
}
} // namespace compat::d3d8
