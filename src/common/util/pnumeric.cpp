// Numeric helpers and the polynomial approximations of the trigonometric functions.
#include "pnumeric.h"

#include <bit>
#include <cmath>

// Collects scalar helpers: blends, bit and digit conversions, a table-driven CRC and cheap float
// approximations. FastSin, FastCos and FastCosLow share one path: Reduce folds the angle into a
// quarter turn, a polynomial is evaluated there and a per-quadrant sign is applied. The tangent
// and arctangent functions skip that reduction and work on x directly, so they suit small
// arguments.
float Lerp(float t, float a, float b)
{
    // The weight t belongs to a: t = 0 returns b and t = 1 returns a.
    return (a - b) * t + b;
}

// Cubic Hermite curve whose end values are fixed at 0 and 1, which is why the middle term has no
// factor; m0 and m1 are the end slopes. With zero slopes, t = 0.5 gives 0.5.
float HermiteBlend(float t, float m0, float m1)
{
    const float t2 = t * t, t3 = t2 * t;
    return (t3 - 2.0f * t2 + t) * m0 + (3.0f * t2 - 2.0f * t3) + (t3 - t2) * m1;
}

int BcdToInt(u8 b)
{
    return (b & 15) + (b >> 4) * 10;
}

int HighestBit(u32 v)
{
    return v ? 31 - std::countl_zero(v) : -1;
}

u32 PowerOfTwo(u32 n)
{
    // The mask keeps the shift below 32, as a wider one is undefined; n = 32 gives 1.
    return 1u << (n & 31);
}

bool IsPowerOfTwo(u32 v)
{
    return std::has_single_bit(v);
}

namespace
{
struct CrcTable
{
    u32 entries[256];
    CrcTable()
    {
        for (u32 i = 0; i < 256; ++i)
        {
            u32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[i] = c;
        }
    }
};

const CrcTable& Table()
{
    static const CrcTable table;
    return table;
}

constexpr float kHalfPi = 1.5707963f;
// Per quadrant: the remainder is used as it is or mirrored about pi/2, and the sign.
constexpr float kQuadrantOffset[4] = {0.0f, kHalfPi, 0.0f, kHalfPi};
constexpr float kSinSign[4] = {1.0f, 1.0f, -1.0f, -1.0f};
constexpr float kCosSign[4] = {1.0f, -1.0f, -1.0f, 1.0f};

// Reduces x to a remainder in [0, pi/2], mirrored in the odd quadrants, and the quadrant 0..3.
float Reduce(float x, int& quadrant)
{
    // floor and the mask also place negative angles: x = -0.5 gives q = -1, quadrant 3 and
    // remainder 0.5, so FastSin returns about -0.479.
    const float q = std::floor(x * 0.6366197f);
    quadrant = static_cast<int>(static_cast<long long>(q) & 3);
    return std::fabs(kQuadrantOffset[quadrant] - (x - q * kHalfPi));
}

float SinPoly(float r)
{
    const float r2 = r * r;
    return r * (1.0f + r2 * (-0.16666667f +
                             r2 * (0.008333332f +
                                   r2 * (-0.000198409f + r2 * (2.7526e-6f - r2 * 2.39e-8f)))));
}

float CosPolyLow(float r)
{
    const float r2 = r * r;
    return 1.0f - 0.4967f * r2 + 0.03705f * r2 * r2;
}

float CosPoly(float r)
{
    const float r2 = r * r;
    return 1.0f + r2 * (-0.5f + r2 * (0.04166664f +
                                      r2 * (-0.0013888397f + r2 * (2.47609e-5f - r2 * 2.605e-7f))));
}
} // namespace

// Returns the register without the customary final inversion; null or zero-size input yields
// 0xFFFFFFFF. The count is formed in 64 bits so that the product cannot wrap.
u32 Crc32(u32 width, u32 height, const u8* bytes)
{
    u32 crc = 0xFFFFFFFFu;
    if (!bytes)
        return crc;
    const u64 count = static_cast<u64>(width) * height;
    const u32* table = Table().entries;
    for (u64 i = 0; i < count; ++i)
        crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

float FastInvSqrtGuess(float x, u32 c)
{
    return std::bit_cast<float>(c - (std::bit_cast<u32>(x) >> 1));
}

float FastInvSqrt(float x)
{
    float y = FastInvSqrtGuess(x, 0x5F3997BBu);
    // Each pass is a Newton step towards 1/sqrt(x), for positive x.
    for (int i = 0; i < 3; ++i)
        y = y * (1.5f - 0.5f * x * y * y);
    return y;
}

float FastSin(float x)
{
    int q;
    const float r = Reduce(x, q);
    return kSinSign[q] * SinPoly(r);
}

float FastCosLow(float x)
{
    int q;
    const float r = Reduce(x, q);
    return kCosSign[q] * CosPolyLow(r);
}

float FastCos(float x)
{
    int q;
    const float r = Reduce(x, q);
    return kCosSign[q] * CosPoly(r);
}

float FastTanLow(float x)
{
    const float x2 = x * x;
    return x * (1.0f + 0.31755f * x2 + 0.2033f * x2 * x2);
}

float FastAtanLow(float x)
{
    return x / (1.0f + 0.28f * x * x);
}

// Fitted for |x| up to 1, where x = 1 gives about 0.7854.
float FastAtan(float x)
{
    const float x2 = x * x;
    return x * (0.999866f +
                x2 * (-0.3302995f + x2 * (0.180141f + x2 * (-0.085133f + x2 * 0.0208351f))));
}
