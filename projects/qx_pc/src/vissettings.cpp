// Reading and limiting the numbers of vis.ini.
#include "vissettings.h"

#include "pconfigfile.h"
#include "pstring.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstdlib>

namespace vissettings
{
// Turns configuration text into numbers that fit their types and offers limits for the callers to
// apply. A key whose text is no number reads as 0 and still returns true.
bool ReadInt(const PConfigFile& config, u32 section, const char* key, i32& out)
{
    PString value;
    if (!config.GetValue(section, key, value))
        return false;
    const long long n = std::strtoll(value.CStr(), nullptr, 10);
    // 3000000000 becomes 2147483647 instead of wrapping to a negative number.
    out = static_cast<i32>(std::clamp<long long>(n, INT_MIN, INT_MAX));
    return true;
}

bool ReadFloat(const PConfigFile& config, u32 section, const char* key, f32& out)
{
    PString value;
    if (!config.GetValue(section, key, value))
        return false;
    const double d = std::strtod(value.CStr(), nullptr);
    // Converting a double beyond the f32 range is undefined; NaN passes through.
    out = d > FLT_MAX ? FLT_MAX : (d < -FLT_MAX ? -FLT_MAX : static_cast<f32>(d));
    return true;
}

f32 Limit(f32 value, f32 low, f32 high)
{
    // Negated because every comparison with NaN is false, so NaN takes this branch.
    if (!(value >= low))
        return low;
    return value > high ? high : value;
}

i32 Limit(i32 value, i32 low, i32 high)
{
    // low must not exceed high.
    return std::clamp(value, low, high);
}
} // namespace vissettings
