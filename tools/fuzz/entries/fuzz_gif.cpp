// The GIF reader in both allocation forms, with and without the row flip, and a texture made
// from the picture, its padded rows read to the end and its words covering the picture.
#include "fuzzentries.h"
#include "fuzzinput.h"

#include "pmemorytracker.h"
#include "prttexture.h"
#include "ptexturegif.h"
#include "support/runtime_fakes.h"

namespace qxfuzz
{

// Probes the picture's size, loads its pixels and palette, and then makes a texture from the same
// bytes. The first byte's two low bits choose the row flip and the allocation form. The probed
// size is kept to the end, where the texture is measured against it.
void FuzzGif(const std::uint8_t* data, std::size_t size)
{
    InputCursor in(data, size);
    const u8 options = in.Byte();
    const std::vector<std::uint8_t> gif = in.RestCopy();
    const auto length = static_cast<u32>(gif.size());
    // An empty vector may return any pointer from data(), so null is passed explicitly with a
    // length of zero.
    const u8* bytes = gif.empty() ? nullptr : gif.data();

    u32 width = 0, height = 0, bits = 0;
    PGifReader::Probe(bytes, length, &width, &height, &bits);

    const bool flip = (options & 1) != 0;
    const u32 mode =
        (options & 2) != 0 ? PGifReader::GIF_ALLOC_SEPARATE : PGifReader::GIF_ALLOC_SINGLE;
    u8* pixels = nullptr;
    u8* palette = nullptr;
    u32 paddedWidth = 0, paddedHeight = 0;
    if (PGifReader::Load(bytes, length, &pixels, &palette, &paddedWidth, &paddedHeight, flip, mode))
    {
        volatile u8 sink = 0;
        // The product is taken in 64 bits; 65536 by 65536 would wrap to 0 in 32 bits and no pixel
        // would be read.
        for (u64 i = 0; i < static_cast<u64>(paddedWidth) * paddedHeight; ++i)
            sink = sink + pixels[i];
        for (u32 i = 0; i < PGifReader::kPaletteBytes; ++i)
            sink = sink + palette[i];
        // In the single form the pixels share the palette's block, so this frees both. Freeing the
        // pixels as well is right only for the separate form.
        PMemoryTracker::Global().Free(palette);
        if (mode == PGifReader::GIF_ALLOC_SEPARATE)
            PMemoryTracker::Global().Free(pixels);
    }
    else
    {
        Check(pixels == nullptr && palette == nullptr, "a refused GIF hands out no buffers");
    }

    // Stands in before the texture is made and must outlive it, as the texture's handle is
    // released through it.
    rttest::FakeTextureManager textures;
    if (PRTTexture* texture = PRTTexture::FromGif(bytes, length))
    {
        // Texture sides are stored as powers of two: a width of 100 needs a log of 7, since 1 << 7
        // is 128. The shift is done in 64 bits, so a log of 32 is still defined.
        Check(texture->HasPalette() && (u64{1} << texture->GetLog2Width()) >= width &&
                  (u64{1} << texture->GetLog2Height()) >= height,
              "a GIF texture's words cover its picture");
        textures.Release(texture->handle);
    }
}

} // namespace qxfuzz
