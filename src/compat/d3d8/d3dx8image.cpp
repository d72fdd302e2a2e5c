// Image readers behind the D3DX loaders. Files are outside input: every size and offset is
// checked against the bytes given before it is used.
#include <d3d8/d3dx8image.h>

#include <d3d8/d3d8memory.h>

#include <png.h>
#include <win32/path.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <string>

namespace compat::d3d8
{
namespace
{
// Turns the bytes of a DDS, PNG, JPEG or TGA file into an Image, whose levels are indexed by mip
// level and then by face, with rows packed top to bottom. DecodeImage picks the reader from the
// leading bytes, and ReadImageFile separately loads a file for it. Each reader checks the
// picture's size through EdgeOk before it makes room for pixels. When a reader returns false, the
// Image may be partly filled, so its contents count only after true.
UINT Le16(const BYTE* p)
{
    return p[0] | (p[1] << 8);
}

// The top byte is cast before the shift because a value of 128 or more would not fit a signed int
// at bit 24.
UINT Le32(const BYTE* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<UINT>(p[3]) << 24);
}

// Refuses zero edges as well as large ones. The limit also bounds the memory a small file can ask
// for through its header.
bool EdgeOk(UINT w, UINT h)
{
    return w > 0 && h > 0 && w <= kImageMaxEdge && h <= kImageMaxEdge;
}

// Replaces whatever levels the image had with one zero-filled level of one face. The reference
// points into image.levels and holds only until that vector is assigned again.
ImageLevel& SingleLevel(Image& image, UINT w, UINT h, UINT bpp)
{
    image.levels.assign(1, std::vector<ImageLevel>(1));
    ImageLevel& level = image.levels[0][0];
    level.width = w;
    level.height = h;
    level.bytes.assign(static_cast<size_t>(w) * h * bpp, 0);
    return level;
}

// Gives an A8R8G8B8 word from a colour map entry. At 16 bits the top bit is alpha, at 15 it is
// ignored: 0x7C00 is red with alpha 0 in the first case and 255 in the second.
std::uint32_t TgaColour(const BYTE* p, UINT bits)
{
    switch (bits)
    {
    case 15:
    case 16:
    {
        const UINT v = Le16(p);
        auto x = [](UINT c) { return (c << 3) | (c >> 2); };
        const UINT a = bits == 16 ? ((v & 0x8000) ? 255u : 0u) : 255u;
        return (a << 24) | (x((v >> 10) & 31) << 16) | (x((v >> 5) & 31) << 8) | x(v & 31);
    }
    case 24:
        return 0xFF000000u | (p[2] << 16) | (p[1] << 8) | p[0];
    case 32:
        return Le32(p);
    default:
        return 0;
    }
}
} // namespace

// Works in four steps: check the header, read the colour map, unpack the pixels in file order,
// then place them top row first. Colour-mapped pictures become A8R8G8B8, while the others keep
// their stored pixel layout.
bool DecodeTga(const BYTE* data, UINT size, Image& image)
{
    if (!data || size < 18)
    {
        return false;
    }
    const UINT idLength = data[0];
    const UINT mapType = data[1];
    const UINT type = data[2];
    const UINT mapFirst = Le16(data + 3);
    const UINT mapLength = Le16(data + 5);
    const UINT mapBits = data[7];
    const UINT width = Le16(data + 12);
    const UINT height = Le16(data + 14);
    const UINT bits = data[16];
    const UINT descriptor = data[17];
    // Types 9 to 11 are the run-length forms of 1 to 3, so taking off 8 leaves one set of kinds: 1
    // colour-mapped, 2 true colour, 3 grey.
    const bool rle = type >= 9 && type <= 11;
    const UINT kind = rle ? type - 8 : type;
    if (kind < 1 || kind > 3 || !EdgeOk(width, height) || mapType > 1)
    {
        return false;
    }
    // The optional ID field follows the 18-byte header. This position may already be past the end;
    // the checks before each read deal with that.
    size_t pos = 18 + idLength;
    std::vector<std::uint32_t> palette;
    if (mapType == 1)
    {
        if (mapBits != 15 && mapBits != 16 && mapBits != 24 && mapBits != 32)
        {
            return false;
        }
        const UINT entryBytes = (mapBits + 7) / 8;
        if (pos + static_cast<size_t>(mapLength) * entryBytes > size)
        {
            return false;
        }
        // The slots below mapFirst are filled with 0, so pixel values can index the palette
        // directly without subtracting the base.
        palette.assign(mapFirst + mapLength, 0);
        for (UINT i = 0; i < mapLength; ++i)
        {
            palette[mapFirst + i] = TgaColour(data + pos + i * entryBytes, mapBits);
        }
        // Skips the map for every kind, since a true-colour or grey file may carry one it does not
        // use.
        pos += static_cast<size_t>(mapLength) * entryBytes;
    }
    if (kind == 1 && (mapType != 1 || (bits != 8 && bits != 16)))
    {
        return false;
    }
    if (kind == 2 && bits != 15 && bits != 16 && bits != 24 && bits != 32)
    {
        return false;
    }
    if (kind == 3 && bits != 8 && bits != 16)
    {
        return false;
    }
    // Rounds up to whole bytes, so 15-bit pixels take 2.
    const UINT srcBpp = (bits + 7) / 8;
    const size_t count = static_cast<size_t>(width) * height;
    // Too few bytes for the picture (a run packet gives at most 128 pixels) fail before any
    // room is made for it.
    const size_t least = rle ? (count + 127) / 128 * (1 + srcBpp) : count * srcBpp;
    // The test of pos comes first so that size - pos cannot wrap.
    if (pos > size || least > size - pos)
    {
        return false;
    }

    // Unpack (or copy) the file's pixel values in file order.
    std::vector<BYTE> raw(count * srcBpp);
    if (rle)
    {
        size_t out = 0;
        while (out < count)
        {
            if (pos >= size)
            {
                return false;
            }
            const UINT header = data[pos++];
            // The low seven bits hold the count less one. It is cut to the pixels still missing,
            // so a packet that runs past the picture's end cannot write beyond raw.
            const size_t n = std::min<size_t>((header & 127) + 1, count - out);
            // The high bit marks a run: 0x83 repeats one value 4 times, while 0x03 is followed by
            // 4 separate values.
            if (header & 128)
            {
                if (pos + srcBpp > size)
                {
                    return false;
                }
                for (size_t i = 0; i < n; ++i)
                {
                    std::memcpy(raw.data() + (out + i) * srcBpp, data + pos, srcBpp);
                }
                pos += srcBpp;
            }
            else
            {
                if (pos + n * srcBpp > size)
                {
                    return false;
                }
                std::memcpy(raw.data() + out * srcBpp, data + pos, n * srcBpp);
                pos += n * srcBpp;
            }
            out += n;
        }
    }
    else
    {
        if (pos + raw.size() > size)
        {
            return false;
        }
        std::memcpy(raw.data(), data + pos, raw.size());
    }

    const UINT alphaBits = descriptor & 15;
    UINT dstBpp = srcBpp;
    if (kind == 1)
    {
        image.format = D3DFMT_A8R8G8B8;
        dstBpp = 4;
    }
    else if (kind == 2)
    {
        // If the descriptor declares no alpha bits, the format without alpha is chosen, so that
        // filler bits are not taken for transparency.
        image.format = bits == 24   ? D3DFMT_R8G8B8
                       : bits == 32 ? (alphaBits ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8)
                                    : (alphaBits ? D3DFMT_A1R5G5B5 : D3DFMT_X1R5G5B5);
        image.reinterpretable = true;
    }
    else
    {
        // Two-byte grey pixels are taken as luminance in the low byte and alpha in the high byte.
        image.format = bits == 8 ? D3DFMT_L8 : D3DFMT_A8L8;
        image.reinterpretable = true;
    }
    image.fileFormat = D3DXIFF_TGA;
    image.cube = false;
    ImageLevel& level = SingleLevel(image, width, height, dstBpp);
    // Without this bit the file starts at the bottom row, so in a picture 4 rows high the first
    // row goes to row 3.
    const bool topFirst = (descriptor & 0x20) != 0;
    const bool rightFirst = (descriptor & 0x10) != 0;
    for (UINT y = 0; y < height; ++y)
    {
        const UINT dy = topFirst ? y : height - 1 - y;
        for (UINT x = 0; x < width; ++x)
        {
            const UINT dx = rightFirst ? width - 1 - x : x;
            const BYTE* src = raw.data() + (static_cast<size_t>(y) * width + x) * srcBpp;
            BYTE* dst = level.bytes.data() + (static_cast<size_t>(dy) * width + dx) * dstBpp;
            if (kind == 1)
            {
                const UINT index = bits == 8 ? src[0] : Le16(src);
                // A pixel value beyond the map becomes transparent black instead of reading
                // outside the palette.
                const std::uint32_t c = index < palette.size() ? palette[index] : 0u;
                std::memcpy(dst, &c, 4);
            }
            else
            {
                std::memcpy(dst, src, srcBpp);
            }
        }
    }
    return true;
}

namespace
{
constexpr UINT kDdsFourCc = 0x4;
constexpr UINT kDdsRgb = 0x40;
constexpr UINT kDdsLuminance = 0x20000;
constexpr UINT kDdsAlpha = 0x2;
constexpr UINT kDdsAlphaPixels = 0x1;

// Widens each channel by repeating its top bits, so 0xF800 gives 0xFF0000. Alpha is left at 0 for
// the caller to set.
std::uint32_t Rgb565(UINT v)
{
    const UINT r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
    return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

// Decodes one 4 x 4 colour block into out[16] (alpha 255, or 0 for the transparent entry).
void DecodeColourBlock(const BYTE* p, bool fourColour, std::uint32_t out[16])
{
    const UINT c0 = Le16(p), c1 = Le16(p + 2);
    std::uint32_t colours[4];
    colours[0] = Rgb565(c0) | 0xFF000000u;
    colours[1] = Rgb565(c1) | 0xFF000000u;
    // Blends two entries channel by channel with weights da and db over d, rounding down. Channels
    // of 255 and 0 with weights 2 and 1 over 3 give 170. The result is opaque.
    auto mix = [&](int a, int b, int da, int db, int d)
    {
        std::uint32_t r = 0;
        for (int s = 0; s < 24; s += 8)
        {
            const UINT x = (colours[a] >> s) & 255, y = (colours[b] >> s) & 255;
            r |= ((x * da + y * db) / d) << s;
        }
        return r | 0xFF000000u;
    };
    // The order of the two endpoints selects the mode in DXT1: the first one larger means four
    // colours, otherwise three and a transparent entry. The other formats carry their own alpha
    // and pass fourColour to rule out the second mode.
    if (fourColour || c0 > c1)
    {
        colours[2] = mix(0, 1, 2, 1, 3);
        colours[3] = mix(0, 1, 1, 2, 3);
    }
    else
    {
        colours[2] = mix(0, 1, 1, 1, 2);
        colours[3] = 0;
    }
    const UINT bits = Le32(p + 4);
    for (int i = 0; i < 16; ++i)
    {
        // Two bits select each pixel's colour, starting from the lowest bits and running left to
        // right from the top row.
        out[i] = colours[(bits >> (2 * i)) & 3];
    }
}

// Expands blocks into w * h tightly packed A8R8G8B8 pixels. It checks no lengths: the caller makes
// sure src holds every block and dst every pixel. Codes other than DXT1, DXT2 and DXT3 are read
// with interpolated alpha.
bool DecodeDxt(UINT fourCc, const BYTE* src, UINT w, UINT h, BYTE* dst)
{
    const UINT blockBytes = fourCc == D3DFMT_DXT1 ? 8 : 16;
    // Partial blocks are stored whole, so a width of 5 takes 2 blocks.
    const UINT bw = (w + 3) / 4, bh = (h + 3) / 4;
    for (UINT by = 0; by < bh; ++by)
    {
        for (UINT bx = 0; bx < bw; ++bx)
        {
            const BYTE* block = src + (static_cast<size_t>(by) * bw + bx) * blockBytes;
            std::uint32_t px[16];
            if (fourCc == D3DFMT_DXT1)
            {
                DecodeColourBlock(block, false, px);
            }
            else
            {
                // The first 8 bytes of a 16-byte block hold alpha and the last 8 hold colour.
                DecodeColourBlock(block + 8, true, px);
                UINT alpha[16];
                // DXT2 and DXT4 differ from DXT3 and DXT5 only in having colours premultiplied by
                // alpha; they are passed on that way.
                if (fourCc == D3DFMT_DXT2 || fourCc == D3DFMT_DXT3)
                {
                    for (int i = 0; i < 16; ++i)
                    {
                        // Each byte holds two pixels, low half first: pixel 5 is the high half of
                        // byte 2. Multiplying by 17 takes 15 to 255.
                        const UINT a = (block[i / 2] >> (4 * (i & 1))) & 15;
                        alpha[i] = a * 17;
                    }
                }
                else
                {
                    const UINT a0 = block[0], a1 = block[1];
                    UINT table[8] = {a0, a1};
                    // As with colour, the order of the endpoints selects the table. Here six steps
                    // lie between them: 210 and 0 give 180, 150, 120, 90, 60 and 30.
                    if (a0 > a1)
                    {
                        for (UINT i = 1; i < 7; ++i)
                        {
                            table[i + 1] = ((7 - i) * a0 + i * a1) / 7;
                        }
                    }
                    else
                    {
                        // Four steps only, which leaves two entries for exact 0 and 255. Endpoints
                        // 0 and 100 give 20, 40, 60 and 80.
                        for (UINT i = 1; i < 5; ++i)
                        {
                            table[i + 1] = ((5 - i) * a0 + i * a1) / 5;
                        }
                        table[6] = 0;
                        table[7] = 255;
                    }
                    // The 3-bit codes cross byte borders, as pixel 2 uses bits 6 to 8, so all 48
                    // bits are gathered into one word first.
                    std::uint64_t bits = 0;
                    for (int i = 0; i < 6; ++i)
                    {
                        bits |= static_cast<std::uint64_t>(block[2 + i]) << (8 * i);
                    }
                    for (int i = 0; i < 16; ++i)
                    {
                        alpha[i] = table[(bits >> (3 * i)) & 7];
                    }
                }
                for (int i = 0; i < 16; ++i)
                {
                    px[i] = (px[i] & 0x00FFFFFFu) | (alpha[i] << 24);
                }
            }
            for (UINT y = 0; y < 4; ++y)
            {
                for (UINT x = 0; x < 4; ++x)
                {
                    const UINT ox = bx * 4 + x, oy = by * 4 + y;
                    // Blocks at the right and bottom edges may reach outside the picture; those
                    // pixels are dropped. A 1 x 1 level keeps one of its 16.
                    if (ox < w && oy < h)
                    {
                        std::memcpy(dst + (static_cast<size_t>(oy) * w + ox) * 4, &px[y * 4 + x],
                                    4);
                    }
                }
            }
        }
    }
    return true;
}

// Finds the format whose channel masks match exactly. Any other arrangement gives D3DFMT_UNKNOWN,
// which makes DecodeDds refuse the file, so no channels get swapped unnoticed.
D3DFORMAT DdsMaskFormat(UINT flags, UINT bits, UINT r, UINT g, UINT b, UINT a)
{
    if (!(flags & kDdsAlphaPixels))
    {
        // The alpha mask counts only when its flag is set, so a 32-bit colour file without the
        // flag becomes X8R8G8B8 whatever the mask says.
        a = 0;
    }
    if (flags & kDdsRgb)
    {
        if (bits == 32 && r == 0xFF0000 && g == 0xFF00 && b == 0xFF)
        {
            return a == 0xFF000000u ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
        }
        if (bits == 24 && r == 0xFF0000 && g == 0xFF00 && b == 0xFF)
        {
            return D3DFMT_R8G8B8;
        }
        if (bits == 16 && r == 0xF800 && g == 0x7E0 && b == 0x1F)
        {
            return D3DFMT_R5G6B5;
        }
        if (bits == 16 && r == 0x7C00 && g == 0x3E0 && b == 0x1F)
        {
            return a == 0x8000 ? D3DFMT_A1R5G5B5 : D3DFMT_X1R5G5B5;
        }
        if (bits == 16 && r == 0xF00 && g == 0xF0 && b == 0xF)
        {
            return a == 0xF000 ? D3DFMT_A4R4G4B4 : D3DFMT_X4R4G4B4;
        }
        return D3DFMT_UNKNOWN;
    }
    if (flags & kDdsLuminance)
    {
        if (bits == 8 && r == 0xFF)
        {
            return D3DFMT_L8;
        }
        if (bits == 16 && r == 0xFF && a == 0xFF00)
        {
            return D3DFMT_A8L8;
        }
        return D3DFMT_UNKNOWN;
    }
    if ((flags & kDdsAlpha) && bits == 8 && a == 0xFF)
    {
        return D3DFMT_A8;
    }
    return D3DFMT_UNKNOWN;
}
} // namespace

// Reads the fixed header and then the levels one after another. Block-compressed pixels are
// expanded to A8R8G8B8, and the others are copied in their own format.
bool DecodeDds(const BYTE* data, UINT size, Image& image)
{
    // The 4-byte mark and the 124-byte header make up the 128 bytes needed here.
    if (!data || size < 128 || std::memcmp(data, "DDS ", 4) != 0 || Le32(data + 4) != 124)
    {
        return false;
    }
    const UINT flags = Le32(data + 8);
    const UINT height = Le32(data + 12);
    const UINT width = Le32(data + 16);
    // The level count is used only when its flag is set, and a stored 0 is read as 1.
    const UINT mipCount = (flags & 0x20000) ? std::max<UINT>(Le32(data + 28), 1) : 1;
    const BYTE* pf = data + 76;
    const UINT pfFlags = Le32(pf + 4);
    const UINT fourCc = Le32(pf + 8);
    const UINT bits = Le32(pf + 12);
    const UINT caps2 = Le32(data + 112);
    // The limit on levels also keeps the shifts in the loop below 32 and the number of level
    // entries small.
    if (!EdgeOk(width, height) || mipCount > 16)
    {
        return false;
    }
    const bool cube = (caps2 & 0x200) != 0;
    // A cube must have all six faces present and square; partial cubes are refused.
    if (cube && ((caps2 & 0xFC00) != 0xFC00 || width != height))
    {
        return false;
    }
    bool compressed = false;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    if (pfFlags & kDdsFourCc)
    {
        if (fourCc != D3DFMT_DXT1 && fourCc != D3DFMT_DXT2 && fourCc != D3DFMT_DXT3 &&
            fourCc != D3DFMT_DXT4 && fourCc != D3DFMT_DXT5)
        {
            return false;
        }
        compressed = true;
        format = D3DFMT_A8R8G8B8;
    }
    else
    {
        format = DdsMaskFormat(pfFlags, bits, Le32(pf + 16), Le32(pf + 20), Le32(pf + 24),
                               Le32(pf + 28));
        if (format == D3DFMT_UNKNOWN)
        {
            return false;
        }
    }
    const UINT bpp = BytesPerPixel(format);
    const UINT faces = cube ? 6 : 1;
    image.levels.assign(mipCount, std::vector<ImageLevel>(faces));
    size_t pos = 128;
    // The file stores the full chain of one face before the next face, while the image is indexed
    // by level first, so the loops run in file order.
    for (UINT face = 0; face < faces; ++face)
    {
        for (UINT level = 0; level < mipCount; ++level)
        {
            const UINT w = std::max(width >> level, 1u), h = std::max(height >> level, 1u);
            // Compressed sizes count whole blocks: a 5 x 5 DXT1 level takes 2 * 2 * 8 = 32 bytes,
            // and a 1 x 1 level still takes 8.
            const size_t bytes = compressed ? static_cast<size_t>((w + 3) / 4) * ((h + 3) / 4) *
                                                  (fourCc == D3DFMT_DXT1 ? 8 : 16)
                                            : static_cast<size_t>(w) * h * bpp;
            // Tested for each level before its memory is assigned, so a cut-off file fails at the
            // first level it does not hold.
            if (pos + bytes > size)
            {
                return false;
            }
            ImageLevel& out = image.levels[level][face];
            out.width = w;
            out.height = h;
            out.bytes.assign(static_cast<size_t>(w) * h * bpp, 0);
            if (compressed)
            {
                DecodeDxt(fourCc, data + pos, w, h, out.bytes.data());
            }
            else
            {
                std::memcpy(out.bytes.data(), data + pos, bytes);
            }
            pos += bytes;
        }
    }
    image.format = format;
    image.fileFormat = D3DXIFF_DDS;
    image.cube = cube;
    image.reinterpretable = false;
    return true;
}

// Uses libpng's simplified reader in two stages: the first reads the header, so the size can be
// checked before any room is made, and the second converts the pixels.
bool DecodePng(const BYTE* data, UINT size, Image& image)
{
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data, size))
    {
        return false;
    }
    if (!EdgeOk(png.width, png.height))
    {
        // Once the first stage has succeeded, libpng holds memory of its own that leaving early
        // has to release.
        png_image_free(&png);
        return false;
    }
    // Must be set before the second stage, which converts any colour type to this layout. The
    // bytes blue, green, red, alpha are A8R8G8B8 in little-endian memory.
    png.format = PNG_FORMAT_BGRA;
    ImageLevel& level = SingleLevel(image, png.width, png.height, 4);
    // A row stride of 0 means tightly packed rows, as SingleLevel lays them out. No background
    // colour is needed because alpha is kept.
    if (!png_image_finish_read(&png, nullptr, level.bytes.data(), 0, nullptr))
    {
        png_image_free(&png);
        return false;
    }
    image.format = D3DFMT_A8R8G8B8;
    image.fileFormat = D3DXIFF_PNG;
    image.cube = false;
    image.reinterpretable = false;
    return true;
}

namespace
{
// The libjpeg part must stay the first member: JpegFail gets a pointer to it and casts that to the
// whole struct.
struct JpegError
{
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// libjpeg does not expect its fatal error handler to return, so this jumps back to the setjmp in
// DecodeJpeg.
void JpegFail(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// Replaces the handler that would print libjpeg's messages to stderr.
void JpegQuiet(j_common_ptr) {}
} // namespace

bool DecodeJpeg(const BYTE* data, UINT size, Image& image)
{
    jpeg_decompress_struct info;
    // Cleared before the jump point is set, so the cleanup there finds null pointers if creating
    // the decoder is what failed.
    std::memset(&info, 0, sizeof info);
    JpegError error;
    info.err = jpeg_std_error(&error.base);
    error.base.error_exit = JpegFail;
    error.base.output_message = JpegQuiet;
    // Has to come before the first libjpeg call that can fail. A fatal error in any later call
    // lands here with a nonzero value, and the decoder is released.
    if (setjmp(error.jump))
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, size);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK ||
        !EdgeOk(info.image_width, info.image_height))
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Goes between reading the header, which sets a default colour space, and starting the
    // decoder, which fixes the output layout.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const UINT w = info.output_width, h = info.output_height;
    // Checked again because the output size, not the header's size, determines the buffer and the
    // row length.
    if (info.output_components != 3 || !EdgeOk(w, h))
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    ImageLevel& level = SingleLevel(image, w, h, 4);
    // The scanline comes from the decoder's own pool: no object of this frame changes between
    // setjmp and a longjmp back to it.
    JSAMPARRAY rows =
        (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, w * 3, 1);
    while (info.output_scanline < h)
    {
        // Taken before the read, because jpeg_read_scanlines advances output_scanline.
        const UINT y = info.output_scanline;
        if (jpeg_read_scanlines(&info, rows, 1) != 1)
        {
            break;
        }
        const JSAMPLE* row = rows[0];
        BYTE* dst = level.bytes.data() + static_cast<size_t>(y) * w * 4;
        for (UINT x = 0; x < w; ++x)
        {
            // Swaps red and blue to get the byte order of X8R8G8B8 and fills the fourth byte, as
            // JPEG has no alpha.
            dst[4 * x] = row[3 * x + 2];
            dst[4 * x + 1] = row[3 * x + 1];
            dst[4 * x + 2] = row[3 * x];
            dst[4 * x + 3] = 255;
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    image.format = D3DFMT_X8R8G8B8;
    image.fileFormat = D3DXIFF_JPG;
    image.cube = false;
    image.reinterpretable = false;
    return true;
}

// TGA comes last because it has no mark at its start: anything not recognised goes to DecodeTga,
// whose header checks decide. Each length is tested before the bytes are compared.
bool DecodeImage(const BYTE* data, UINT size, Image& image)
{
    if (!data || size == 0)
    {
        return false;
    }
    if (size >= 4 && std::memcmp(data, "DDS ", 4) == 0)
    {
        return DecodeDds(data, size, image);
    }
    static const BYTE pngMagic[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size >= 8 && std::memcmp(data, pngMagic, 8) == 0)
    {
        return DecodePng(data, size, image);
    }
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
    {
        return DecodeJpeg(data, size, image);
    }
    return DecodeTga(data, size, image);
}

// Loads a whole file into bytes, using the name that ResolvePath finds for the path. Empty files
// are refused, and after a short read bytes may already be resized although the result is false.
bool ReadImageFile(const char* path, std::vector<BYTE>& bytes)
{
    if (!path || !*path)
    {
        return false;
    }
    std::string name;
    if (compat::ResolvePath(path, name) != compat::PathLookup::Found)
    {
        return false;
    }
    FILE* f = std::fopen(name.c_str(), "rb");
    if (!f)
    {
        return false;
    }
    // This is 268435456 bytes, which bounds the allocation and lets the length fit a UINT.
    constexpr long kMaxFile = 256L << 20;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    const long length = ok ? std::ftell(f) : -1;
    // The jump to the end was only to measure the length; the position must return to the start
    // before reading.
    ok = ok && length > 0 && length <= kMaxFile && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok)
    {
        bytes.resize(static_cast<size_t>(length));
        ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
    }
    // Failures after opening are collected in ok instead of returning at once, so this one call
    // closes the file in each case.
    std::fclose(f);
    return ok;
}
} // namespace compat::d3d8
