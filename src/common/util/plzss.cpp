// LZSS over a 4,096-byte ring with matches of 3 to 18 bytes; the encoder finds matches with
// one binary search tree per first byte.
#include "pcodec.h"

#include <cstring>

namespace
{
// Positions must fit the 12 bits a match token gives them, and the wrap by & (kRing - 1) needs a
// power of two.
constexpr i32 kRing = 4096;
// The token's four length bits hold 0 to 15 for lengths 3 to 18.
constexpr i32 kMaxMatch = 18;
// A match token takes two bytes, so matches of this length or less are sent as literals.
constexpr i32 kThreshold = 2;
// One past the last ring position; lson, rson and dad have a slot for it, so links written through
// an absent child stay inside the arrays.
constexpr i32 kNil = kRing;
// Encoder and decoder must both start writing here, because tokens carry absolute ring positions.
constexpr i32 kStart = kRing - kMaxMatch;

// Each node is a ring position standing for the string that starts there. The slots rson[kRing + 1
// + c] are the roots for first byte c, and dad[p] == kNil means that p is in no tree.
struct LzssTrees
{
    u8* ring;
    i32 lson[kRing + 1];
    i32 rson[kRing + 257];
    i32 dad[kRing + 1];
    i32 matchPosition = 0;
    i32 matchLength = 0;

    void Init()
    {
        for (i32 i = kRing + 1; i <= kRing + 256; ++i)
            rson[i] = kNil;
        for (i32 i = 0; i <= kRing; ++i)
            dad[i] = lson[i] = rson[i] = kNil;
    }

    void Insert(i32 r)
    {
        // A root has only a right child, so the first step must go right.
        i32 cmp = 1;
        const u8* key = ring + r;
        i32 p = kRing + 1 + key[0];
        rson[r] = lson[r] = kNil;
        // The search for the insertion place also finds the longest match, which the encoder reads
        // from matchPosition and matchLength afterwards.
        matchLength = 0;
        for (;;)
        {
            if (cmp >= 0)
            {
                if (rson[p] != kNil)
                    p = rson[p];
                else
                {
                    rson[p] = r;
                    dad[r] = p;
                    return;
                }
            }
            else
            {
                if (lson[p] != kNil)
                    p = lson[p];
                else
                {
                    lson[p] = r;
                    dad[r] = p;
                    return;
                }
            }
            // The first byte is equal by the choice of tree, so comparison starts at the second.
            i32 i = 1;
            for (; i < kMaxMatch; ++i)
            {
                cmp = key[i] - ring[p + i];
                if (cmp != 0)
                    break;
            }
            if (i > matchLength)
            {
                matchPosition = p;
                matchLength = i;
                if (matchLength >= kMaxMatch)
                    break;
            }
        }
        // A full match: the new string takes the older node's place.
        dad[r] = dad[p];
        lson[r] = lson[p];
        rson[r] = rson[p];
        dad[lson[p]] = r;
        dad[rson[p]] = r;
        if (rson[dad[p]] == p)
            rson[dad[p]] = r;
        else
            lson[dad[p]] = r;
        // Marks the replaced node as absent, so a later Delete of it returns at once.
        dad[p] = kNil;
    }

    void Delete(i32 p)
    {
        if (dad[p] == kNil)
            return;
        i32 q;
        if (rson[p] == kNil)
            q = lson[p];
        else if (lson[p] == kNil)
            q = rson[p];
        else
        {
            // With two children, the largest node of the left subtree takes p's place, which keeps
            // the order. If the left child has no right child, it moves up itself with its own
            // subtree.
            q = lson[p];
            if (rson[q] != kNil)
            {
                do
                    q = rson[q];
                while (rson[q] != kNil);
                // The replacement's left subtree fills the gap it leaves, and this must happen
                // before its own links are overwritten.
                rson[dad[q]] = lson[q];
                dad[lson[q]] = dad[q];
                lson[q] = lson[p];
                dad[lson[p]] = q;
            }
            rson[q] = rson[p];
            dad[rson[p]] = q;
        }
        dad[q] = dad[p];
        if (rson[dad[p]] == p)
            rson[dad[p]] = q;
        else
            lson[dad[p]] = q;
        dad[p] = kNil;
    }
};
} // namespace

i32 LzssEncode(u8* out, const u8* in, u8* ringWork, i32 size)
{
    if (size < 1 || !out || !in || !ringWork)
        return -1;
    LzssTrees t;
    t.ring = ringWork;
    t.Init();
    std::memset(ringWork, 0, kLzssRingSize);
    // The decoder starts with the same spaces, so matches may point into text that was never sent.
    std::memset(ringWork, ' ', kStart);

    i32 inPos = 0;
    i32 len = 0;
    for (; len < kMaxMatch && inPos < size; ++len)
        ringWork[kStart + len] = in[inPos++];

    i32 o = 0;
    // A flag byte and up to eight items of two bytes. Flag bits run from the lowest up, 1 for a
    // literal and 0 for a match.
    u8 group[17];
    i32 groupLen = 1;
    u8 mask = 1;
    group[0] = 0;
    i32 s = 0;
    i32 r = kStart;
    // Strings starting in the spaces go in first, so leading blanks can match at once. Position r
    // comes last because its match is the one used next.
    for (i32 i = 1; i <= kMaxMatch; ++i)
        t.Insert(r - i);
    t.Insert(r);
    do
    {
        // Near the end of the input, the comparison can run past the valid lookahead, so the
        // length is cut to what remains.
        if (t.matchLength > len)
            t.matchLength = len;
        if (t.matchLength <= kThreshold)
        {
            t.matchLength = 1;
            group[0] |= mask;
            group[groupLen++] = ringWork[r];
        }
        else
        {
            // Low eight position bits first, then the top four beside length - 3: position 0xABC
            // with length 5 becomes 0xBC, 0xA2.
            group[groupLen++] = static_cast<u8>(t.matchPosition);
            group[groupLen++] = static_cast<u8>(((t.matchPosition >> 4) & 0xF0) |
                                                (t.matchLength - (kThreshold + 1)));
        }
        mask = static_cast<u8>(mask << 1);
        if (mask == 0)
        {
            std::memcpy(out + o, group, static_cast<size_t>(groupLen));
            o += groupLen;
            group[0] = 0;
            groupLen = 1;
            mask = 1;
        }
        // Saved because each Insert below overwrites matchLength.
        const i32 lastMatch = t.matchLength;
        i32 i = 0;
        for (; i < lastMatch && inPos < size; ++i)
        {
            const u8 c = in[inPos++];
            // The old string must leave the tree before its byte changes, since the tree's order
            // depends on the ring's content.
            t.Delete(s);
            ringWork[s] = c;
            // The first 17 bytes are mirrored past the end, so Insert can compare 18 bytes without
            // wrapping.
            if (s < kMaxMatch - 1)
                ringWork[s + kRing] = c;
            s = (s + 1) & (kRing - 1);
            r = (r + 1) & (kRing - 1);
            t.Insert(r);
        }
        // With the input used up, the window still slides, but the lookahead shrinks and nothing
        // is inserted once it is empty.
        for (; i < lastMatch; ++i)
        {
            t.Delete(s);
            s = (s + 1) & (kRing - 1);
            r = (r + 1) & (kRing - 1);
            if (--len)
                t.Insert(r);
        }
    } while (len > 0);
    if (groupLen > 1)
    {
        std::memcpy(out + o, group, static_cast<size_t>(groupLen));
        o += groupLen;
    }
    if (o & 1)
        out[o++] = 0;
    return o;
}

u32 LzssDecode(u8* out, const u8* in, u8* ringWork, u32 packedSize, u32 outSize)
{
    if (!out || !in || !ringWork)
        return 0;
    std::memset(ringWork, ' ', kStart);
    std::memset(ringWork + kStart, 0, kRing - kStart);
    u32 r = kStart;
    u32 flags = 0;
    u32 pos = 0;
    u32 produced = 0;
    while (produced < outSize)
    {
        flags >>= 1;
        if ((flags & 0x100) == 0)
        {
            if (pos >= packedSize)
                break;
            // The ones in bits 8 to 15 count the items: after eight shifts bit 8 is clear and the
            // next flag byte is loaded.
            flags = in[pos++] | 0xFF00u;
        }
        if (flags & 1)
        {
            if (pos >= packedSize)
                break;
            const u8 c = in[pos++];
            out[produced++] = c;
            ringWork[r] = c;
            r = (r + 1) & (kRing - 1);
        }
        else
        {
            if (pos + 2 > packedSize)
                break;
            const u32 b0 = in[pos++];
            const u32 b1 = in[pos++];
            const u32 at = b0 | ((b1 & 0xF0) << 4);
            const u32 length = (b1 & 0x0F) + 3;
            // Copying byte by byte lets a match overlap its own output: one that starts just
            // behind r repeats the last byte.
            for (u32 k = 0; k < length && produced < outSize; ++k)
            {
                const u8 c = ringWork[(at + k) & (kRing - 1)];
                out[produced++] = c;
                ringWork[r] = c;
                r = (r + 1) & (kRing - 1);
            }
        }
    }
    // Less than outSize when the input ran out first, so the caller has to compare the two.
    return produced;
}
