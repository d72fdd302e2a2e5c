// The platform-neutral texture: a picture in one RTTEXT_* format, optionally palettised, held
// in one block; reads and writes the engine's .rtt texture files.
#pragma once

#include "prtresource.h"
#include "prtvertex.h"
#include "ptypes.h"

class PFile;

// Platform's per-texture record, taken from a fixed-size pool.
struct PRTTextureRecord
{
    void* data[4];
};

class PRTTexture : public PRTResource
{
public:
    // Width-word bit set when a palette is present.
    static constexpr u32 PALETTE_BIT = 1u << 13;
    // Largest log2 size a texture file may give (4096 pixels).
    static constexpr u32 MAX_LOG2_SIZE = 12;

    PRTTexture();
    ~PRTTexture() override;

    // Opens the file through the file layer and reads it with Load.
    bool LoadFile(const char* name) override;
    // Sizes that are not powers of two are taken up to the next one (rows of 2^log2 width
    // pixels, as a texture file holds them); sizes above 4096 leave the texture empty.
    virtual void Create(u32 format, u32 paletteFormat, u32 width, u32 height, bool allocate);
    virtual bool SaveFile(const char* name);
    // Reads a texture file from an open stream; false for a short or inconsistent file.
    virtual bool Load(PFile* stream);
    // Rewrites 256 RGB triples in `palette` (room for 1,024 bytes) as four-byte entries and
    // takes both arrays as this texture's pixels and palette. The texture then owns the block
    // that starts at `palette` (a memory-tracker block holding the pixels too, as the GIF
    // reader's single-block form gives).
    virtual void SetPalette(u8* pixels, u8* palette, bool swizzle);
    // Whether a picture of this size must be widened before upload.
    virtual bool NeedsExpansion(u32 /*width*/, u32 /*height*/) { return false; }

    // A new anonymous texture from the texture manager, created with the five arguments.
    static PRTTexture* CreateTexture(u32 format, u32 paletteFormat, u32 width, u32 height,
                                     bool allocate);
    // Whether a texture of this format and size fits the words of a texture (each side at
    // most 4096 after rounding up to a power of two, pixel bytes within 24 bits).
    static bool CanDescribe(u32 format, u32 width, u32 height);
    // A CLUT8 texture holding the picture of a GIF file in memory; null on failure, and for a
    // picture larger than a texture can describe.
    static PRTTexture* FromGif(const u8* gifData, u32 size);

    u32 GetFormat() const { return m_formatWord & 0xF; }
    u32 GetPixelBytes() const { return m_formatWord >> 8; }
    u32 GetPaletteFormat() const { return (m_paletteWord >> 8) & 0xF; }
    u32 GetPaletteBytes() const { return m_paletteWord >> 20; }
    bool HasPalette() const { return (m_widthWord & PALETTE_BIT) != 0; }
    u32 GetLog2Width() const { return m_widthWord & 0xFFF; }
    u32 GetLog2Height() const { return m_heightWord & 0xFFF; }

    u32 m_formatWord = 0;
    u32 m_paletteWord = 1;
    u32 m_widthWord = 0;
    u32 m_heightWord = 0;
    u8* m_pixels = nullptr;
    u8* m_palette = nullptr;
    PRTTextureRecord* m_record = nullptr;

protected:
    // Frees the picture block this texture owns and clears both data pointers; a derived
    // class that puts something else into them calls it first.
    void FreeData();
    void TakeRecord();

private:
    u8* m_block = nullptr; // the owned picture block (memory tracker)
};
