// The room's light record.
#include "roomlight.h"

#include <cmath>

// Fills the light record; a direction of (0, 3, 4) has length 5 and is stored as 0, 0.6, 0.8 in
// block[0], block[4] and block[8], while the colours are copied without clamping.
void RoomLight::SetDirection(f32 x, f32 y, f32 z)
{
    const f32 length = std::sqrt(x * x + y * y + z * z);
    if (length > 0.0f)
    {
        x /= length;
        y /= length;
        z /= length;
    }
    for (f32& f : zero)
        f = 0.0f;
    for (f32& f : block)
        f = 0.0f;
    block[0] = x;
    block[4] = y;
    block[8] = z;
}

void RoomLight::SetAmbient(f32 r, f32 g, f32 b, f32 a)
{
    ambient[0] = r;
    ambient[1] = g;
    ambient[2] = b;
    ambient[3] = a;
}

void RoomLight::SetDiffuse(f32 r, f32 g, f32 b, f32 a)
{
    diffuse[0] = r;
    diffuse[1] = g;
    diffuse[2] = b;
    diffuse[3] = a;
}
