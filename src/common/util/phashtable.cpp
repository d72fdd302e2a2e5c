// String key hash of the hash tables.
#include "phashtable.h"

// Hashes the length and the first, middle and last characters into a bucket index, with 0 for an
// empty key; other keys need a non-zero bucketCount. For "ab" and 10 buckets, 2 + 5*98 + 7*98 +
// 3*97 = 1469, which gives bucket 9.
u32 PHashStringKey(const PString& key, u32 bucketCount)
{
    const i32 n = key.Length();
    if (n <= 0)
        return 0;
    const char* text = key.CStr();
    const u32 first = static_cast<u32>(static_cast<i32>(static_cast<signed char>(text[0])));
    const u32 middle = static_cast<u32>(static_cast<i32>(static_cast<signed char>(text[n / 2])));
    const u32 last = static_cast<u32>(static_cast<i32>(static_cast<signed char>(text[n - 1])));
    return (static_cast<u32>(n) + 5u * last + 7u * middle + 3u * first) % bucketCount;
}
