// Textures in memory and the .rtt texture file.
#include "prttexture.h"

#include "pfile.h"
#include "pmemorytracker.h"
#include "prtstream.h"
#include "ptexturegif.h"

#include <cstring>
#include <new>
#include <vector>

namespace
{

// Builds, loads, saves and converts textures whose size and format are packed into four words that
// the file stores unchanged. The data normally sits in one tracked block, palette first and pixels
// after it, with both data pointers aimed into that block. Create computes the words from a
// requested size, while Load checks the words of a stream before it adopts them. FromGif sets the
// words through Create and then hands the decoded block to SetPalette. Platform records come from
// a shared pool and return to it when the texture is destroyed.
constexpr u32 HEADER_BYTES = 20;
constexpr u32 MAX_PIXEL_BYTES = 0xFFFFFF; // 24 bits of the format word

// Fixed-size pool of platform records, 64 a page; pages live for the whole run.
class TextureRecordPool
{
public:
    PRTTextureRecord* Take()
    {
        if (m_free == nullptr)
            Grow();
        if (m_free == nullptr)
            return nullptr;
        Slot* slot = m_free;
        // The link shares its memory with the record, so it has to be read before the record is
        // reset.
        m_free = slot->next;
        slot->record = PRTTextureRecord{};
        return &slot->record;
    }
    // Writes the free-list link over the record itself, so the caller must drop its pointer. Null
    // is accepted, which covers textures that never took a record.
    void Give(PRTTextureRecord* record)
    {
        if (record == nullptr)
            return;
        auto* slot = reinterpret_cast<Slot*>(record);
        slot->next = m_free;
        m_free = slot;
    }

private:
    union Slot
    {
        PRTTextureRecord record;
        Slot* next;
    };
    static constexpr u32 PER_PAGE = 64;

    void Grow()
    {
        auto* page = new (std::nothrow) Slot[PER_PAGE];
        if (page == nullptr)
            return;
        m_pages.push_back(page);
        for (u32 i = 0; i < PER_PAGE; ++i)
        {
            // Each slot goes in front of the one before, so a fresh page is handed out from slot
            // 63 down to slot 0.
            page[i].next = m_free;
            m_free = &page[i];
        }
    }

    Slot* m_free = nullptr;
    std::vector<Slot*> m_pages;
};

TextureRecordPool& RecordPool()
{
    // Never destroyed: textures with static storage may outlive any pool destructor.
    static TextureRecordPool* pool = new TextureRecordPool;
    return *pool;
}

// log2 of the power of two at or above v (0 for 0 and 1).
u32 Log2Above(u32 v)
{
    u32 bit = 0;
    // The shift is 64 bits wide so that a v above 0x80000000 ends at 32 without shifting out of
    // range. For 100 the result is 7, since 128 is the first power that is not below it.
    while ((u64{1} << bit) < v)
        ++bit;
    return bit;
}

u32 PaletteEntries(u32 format)
{
    if (format == RTTEXT_CLUT8)
        return 256;
    if (format == RTTEXT_CLUT4)
        return 16;
    return 0;
}

u8* AllocBlock(u32 size)
{
    // A size of 0 can occur: a single CLUT4 pixel is 4 bits, which rounds down to 0 bytes.
    return static_cast<u8*>(
        PMemoryTracker::Global().Alloc(size == 0 ? 16 : size, 16, __LINE__, "prttexture"));
}

} // namespace

PRTTexture::PRTTexture() = default;

PRTTexture::~PRTTexture()
{
    FreeData();
    RecordPool().Give(m_record);
    m_record = nullptr;
}

void PRTTexture::FreeData()
{
    // Pixels and palette are not freed on their own because the block is the one allocation the
    // texture owns.
    if (m_block != nullptr)
        PMemoryTracker::Global().Free(m_block);
    m_block = nullptr;
    m_pixels = nullptr;
    m_palette = nullptr;
}

void PRTTexture::TakeRecord()
{
    if (m_record == nullptr)
        m_record = RecordPool().Take();
}

void PRTTexture::Create(u32 format, u32 paletteFormat, u32 width, u32 height, bool allocate)
{
    FreeData();
    // The words hold log2 sizes and the rows are whole powers of two, so a size between two
    // powers takes the one above: the picture fits, and the byte counts match the words.
    const u32 log2w = Log2Above(width);
    const u32 log2h = Log2Above(height);
    const bool describable = CanDescribe(format, width, height);
    // The describable test guards the shift against huge sizes. CLUT8 at 100 by 60 becomes 128 by
    // 64, and 8 << 13 >> 3 gives 8192 bytes.
    const u64 pixelBytes =
        describable ? static_cast<u64>(RTTextBitsPerPixel(format & 0xF)) << (log2w + log2h) >> 3
                    : 0;
    const u32 paletteBytes =
        RTTextBitsPerPixel(paletteFormat & 0xF) * PaletteEntries(format & 0xF) / 8;
    if (!describable)
    {
        // More than a texture file can describe: the texture stays empty.
        m_formatWord = format & 0xF;
        m_paletteWord &= 0xF;
        m_widthWord = 0;
        m_heightWord = 0;
        return;
    }
    m_widthWord = log2w;
    m_heightWord = log2h;
    // Byte counts sit above the format bits: 8192 pixel bytes appear as 0x200000 here, and 1024
    // palette bytes as 0x40000000 in the palette word, whose low four bits are carried over.
    m_formatWord = static_cast<u32>(pixelBytes) << 8 | (format & 0xF);
    m_paletteWord = paletteBytes << 20 | (paletteFormat & 0xF) << 8 | (m_paletteWord & 0xF);
    if (paletteBytes != 0)
        m_widthWord |= PALETTE_BIT;
    if (allocate)
    {
        m_block = AllocBlock(static_cast<u32>(pixelBytes) + paletteBytes);
        // When the allocation fails, the words still describe the picture but both pointers stay
        // null.
        if (m_block != nullptr)
        {
            m_palette = m_block;
            m_pixels = m_block + paletteBytes;
        }
    }
    TakeRecord();
}

bool PRTTexture::LoadFile(const char* name)
{
    if (name == nullptr)
        return false;
    PFile file;
    if (!file.Open(name, PFile::MODE_RB))
        return false;
    const bool ok = Load(&file);
    file.Close();
    return ok;
}

// Takes over the words and pointers only after the whole picture has been read. The old data is
// freed first, so a failed load leaves the texture without pixels.
bool PRTTexture::Load(PFile* stream)
{
    word = 0;
    FreeData();
    PRTStreamReader in(stream);
    u32 header[5];
    for (u32& w : header)
        if (!in.U32(w))
            return false;
    const u32 formatWord = header[1];
    const u32 paletteWord = header[2];
    const u32 widthWord = header[3];
    const u32 heightWord = header[4];

    // The header must describe a power-of-two picture whose byte counts it states exactly.
    const u32 format = formatWord & 0xF;
    const u32 log2w = widthWord & 0xFFF;
    const u32 log2h = heightWord & 0xFFF;
    if (format >= RTTEXT_COUNT || (formatWord & 0xF0) != 0 || log2w > MAX_LOG2_SIZE ||
        log2h > MAX_LOG2_SIZE || (widthWord & ~(0xFFFu | PALETTE_BIT)) != 0 ||
        (heightWord & ~0xFFFu) != 0)
        return false;
    // The size limits above keep this shift in range. A 32-bit picture of 256 by 256 must state
    // exactly 262144 bytes.
    const u64 pixelBytes = static_cast<u64>(RTTextBitsPerPixel(format)) << (log2w + log2h) >> 3;
    if ((formatWord >> 8) != pixelBytes)
        return false;
    const bool hasPalette = (widthWord & PALETTE_BIT) != 0;
    const u32 paletteBytes = paletteWord >> 20;
    const u32 paletteFormat = (paletteWord >> 8) & 0xF;
    if (hasPalette)
    {
        // With 32-bit entries a CLUT8 palette must state 1024 bytes and a CLUT4 palette 64.
        if (!RTTextIsPalettised(format) || paletteFormat >= RTTEXT_COUNT ||
            paletteBytes != RTTextBitsPerPixel(paletteFormat) * PaletteEntries(format) / 8)
            return false;
    }
    else if (paletteBytes != 0)
    {
        return false;
    }
    const u32 total = static_cast<u32>(pixelBytes) + paletteBytes;
    // Tested before allocating, so a header that promises more than a stream of known length holds
    // costs no block.
    if (!in.CanRead(total))
        return false;

    u8* block = AllocBlock(total);
    if (block == nullptr || !in.Read(block, total))
    {
        if (block != nullptr)
            PMemoryTracker::Global().Free(block);
        return false;
    }
    handle = header[0];
    m_formatWord = formatWord;
    m_paletteWord = paletteWord;
    m_widthWord = widthWord;
    m_heightWord = heightWord;
    m_block = block;
    m_palette = block;
    // Without a palette both pointers are the start of the block, so a non-null m_palette does not
    // prove that there is one.
    m_pixels = hasPalette ? block + paletteBytes : block;
    TakeRecord();
    return true;
}

bool PRTTexture::SaveFile(const char* name)
{
    const u32 pixelBytes = GetPixelBytes();
    const u32 paletteBytes = HasPalette() ? GetPaletteBytes() : 0;
    if (name == nullptr || (pixelBytes != 0 && m_pixels == nullptr) ||
        (paletteBytes != 0 && m_palette == nullptr))
        return false;
    PFile file;
    if (!file.Open(name, PFile::MODE_WB))
        return false;
    PRTStreamWriter out(&file);
    out.U32(handle);
    out.U32(m_formatWord);
    out.U32(m_paletteWord);
    out.U32(m_widthWord);
    out.U32(m_heightWord);
    // Palette before pixels, because Load reads both back as one block in this order.
    out.Write(m_palette, paletteBytes);
    out.Write(m_pixels, pixelBytes);
    // Buffered writes that the file did not take show in its position.
    const i32 position = file.Seek(0, PFile::SEEK_CODE_POSITION);
    // The file is closed before the position is judged, so a short write still releases it.
    const bool closed = file.Close();
    return closed && position == static_cast<i32>(HEADER_BYTES + paletteBytes + pixelBytes);
}

// Takes ownership of the block that starts at palette and widens its 256 RGB triples to four-byte
// entries in place. The buffer therefore needs room for 1024 bytes, and a palette must pass
// through here only once.
void PRTTexture::SetPalette(u8* pixels, u8* palette, bool swizzle)
{
    if (palette != nullptr)
    {
        u8 triples[256 * 3];
        // The wider entries overwrite triples not yet converted, so the source is copied out
        // first.
        std::memcpy(triples, palette, sizeof(triples));
        for (u32 i = 0; i < 256; ++i)
        {
            // Swizzled order exchanges bits 3 and 4 of the entry index.
            const u32 at = swizzle ? (i & ~0x18u) | ((i & 0x08u) << 1) | ((i & 0x10u) >> 1) : i;
            // Swizzled, entry 8 lands at 16 and entry 16 at 8, while 0 to 7 and 24 to 31 keep
            // their places.
            u8* entry = palette + 4 * at;
            entry[0] = triples[3 * i];
            entry[1] = triples[3 * i + 1];
            entry[2] = triples[3 * i + 2];
            entry[3] = swizzle ? 128 : 255;
        }
    }
    // The current block may be passed in again and must then survive. A null palette drops the old
    // block and leaves the pixels owned by the caller.
    if (palette != m_block)
        FreeData();
    m_block = palette;
    m_pixels = pixels;
    m_palette = palette;
}

bool PRTTexture::CanDescribe(u32 format, u32 width, u32 height)
{
    const u32 log2w = Log2Above(width);
    const u32 log2h = Log2Above(height);
    if (log2w > MAX_LOG2_SIZE || log2h > MAX_LOG2_SIZE)
        return false;
    const u64 pixelBytes =
        static_cast<u64>(RTTextBitsPerPixel(format & 0xF)) << (log2w + log2h) >> 3;
    // A 32-bit picture of 2048 by 2048 needs 16777216 bytes, one more than 24 bits can state, and
    // is refused.
    return pixelBytes <= MAX_PIXEL_BYTES;
}

// A non-null result does not promise pixels: an oversized request yields an empty texture, and a
// failed allocation leaves the pointers null.
PRTTexture* PRTTexture::CreateTexture(u32 format, u32 paletteFormat, u32 width, u32 height,
                                      bool allocate)
{
    if (g_textureManager == nullptr)
        return nullptr;
    auto* texture = dynamic_cast<PRTTexture*>(g_textureManager->Create());
    if (texture != nullptr)
        texture->Create(format, paletteFormat, width, height, allocate);
    return texture;
}

PRTTexture* PRTTexture::FromGif(const u8* gifData, u32 size)
{
    u32 width = 0, height = 0, bits = 0;
    if (gifData == nullptr || g_textureManager == nullptr ||
        !PGifReader::Probe(gifData, size, &width, &height, &bits))
        return nullptr;
    // A picture whose padded size the texture's words cannot hold is refused before decoding.
    if (!CanDescribe(RTTEXT_CLUT8, PGifReader::PaddedSize(width), PGifReader::PaddedSize(height)))
        return nullptr;
    auto* texture = dynamic_cast<PRTTexture*>(g_textureManager->Create());
    if (texture == nullptr)
        return nullptr;
    const bool expand =
        texture->NeedsExpansion(PGifReader::PaddedSize(width), PGifReader::PaddedSize(height));
    u8* pixels = nullptr;
    u8* palette = nullptr;
    u32 paddedWidth = 0, paddedHeight = 0;
    if (!PGifReader::Load(gifData, size, &pixels, &palette, &paddedWidth, &paddedHeight, false,
                          PGifReader::GIF_ALLOC_SINGLE))
    {
        // The manager already holds the new texture, so it is given back by handle when decoding
        // fails.
        g_textureManager->Release(texture->handle);
        return nullptr;
    }
    // Create has to come before SetPalette: it frees the current block, which would otherwise be
    // the decoded picture.
    texture->Create(RTTEXT_CLUT8, RTTEXT_A8R8G8B8, paddedWidth, paddedHeight, false);
    texture->SetPalette(pixels, palette, !expand);
    return texture;
}
