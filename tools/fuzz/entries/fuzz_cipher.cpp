// The data-file cipher: an enciphered package (.spn) deciphered whole and opened as an image,
// and a round trip under a key of the input's choosing.
#include "fuzzentries.h"
#include "fuzzinput.h"

#include "pcipher.h"
#include "pmemorytracker.h"
#include "ppackage.h"

#include <cstring>
#include <vector>

namespace qxfuzz
{

// Uses the same input bytes twice: as plain text for a round trip through the cipher, then as an
// enciphered package. The first byte decides whether the key words are used or null is passed. The
// words are read in both cases, so the text starts at the same offset. An input with nothing after
// them ends the run early.
void FuzzCipher(const std::uint8_t* data, std::size_t size)
{
    InputCursor in(data, size);
    const bool ownKey = (in.Byte() & 1) != 0;
    u32 key[4];
    for (u32& word : key)
        word = in.Word();
    const auto length = static_cast<u32>(in.RestSize());
    if (length == 0)
        return;

    std::vector<u8> text = in.RestCopy();
    TeaEncipherBuffer(text.data(), static_cast<i32>(length), ownKey ? key : nullptr);
    // The cipher works on blocks of 8 bytes. With a length of 21, two blocks change and the last 5
    // bytes must still equal the input.
    const u32 tail = length % 8;
    Check(std::memcmp(text.data() + length - tail, in.Rest() + length - tail, tail) == 0,
          "the bytes after the last whole block stay plain");
    TeaDecipherBuffer(text.data(), static_cast<i32>(length), ownKey ? key : nullptr);
    Check(std::memcmp(text.data(), in.Rest(), length) == 0, "deciphering restores the text");

    auto* image = static_cast<u8*>(PMemoryTracker::Global().Alloc(length, 64, __LINE__, "fuzz"));
    std::memcpy(image, in.Rest(), length);
    TeaDecipherBuffer(image, static_cast<i32>(length), nullptr);
    PPackage package;
    if (package.OpenImage(image, length, true))
    {
        PPackageRecord record;
        // Being volatile, the sink keeps the compiler from dropping the reads, so the loaded bytes
        // are really touched.
        volatile u8 sink = 0;
        for (bool more = package.First(record); more; more = package.Next(record))
        {
            u8* bytes = nullptr;
            const u32 n = package.Load(record.name, &bytes);
            // The pointer starts as null and is tested here, so a record that yields no buffer is
            // passed over.
            for (u32 i = 0; bytes != nullptr && i < n; ++i)
                sink = sink + bytes[i];
        }
    }
}

} // namespace qxfuzz
