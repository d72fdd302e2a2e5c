// D3DX texture creation from images in memory: TGA and DDS read here, PNG through libpng,
// JPEG through libjpeg. Every reader checks sizes against the data it was given.
#include <d3d8/d3dx8.h>
#include <d3d8/d3dx8image.h>

#include <d3d8/d3d8memory.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace compat::d3d8
{
namespace
{
// Turns an image held in memory, or a cube map read from disk, into a filled Direct3D 8 texture. A
// create call decodes the bytes into an Image, settles a target format with ChooseFormat, creates
// the texture, then has FillFace lock and write one level after another. FillFace copies rows when
// size and format already agree, and otherwise asks LevelPixels for A8R8G8B8 pixels and encodes
// them. Levels must be filled from the largest down, because each smaller one may be averaged from
// the pixels kept from the level before. The output pointer receives the texture only once every
// level is written, so a failed fill releases it instead.
bool FormatUsable(IDirect3DDevice8* device, D3DFORMAT format, D3DRESOURCETYPE type)
{
    // Palettized pixels are refused before the device is asked. A size of 0 is refused as well,
    // because FillFace computes its row lengths from BytesPerPixel of the format accepted here.
    if (format == D3DFMT_P8 || BytesPerPixel(format) == 0)
    {
        return false;
    }
    IDirect3D8* d3d = nullptr;
    if (device->GetDirect3D(&d3d) != D3D_OK || !d3d)
    {
        // With no IDirect3D8 to ask, the format counts as usable and the later create call gets to
        // decide.
        return true;
    }
    const bool ok = d3d->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0,
                                           type, format) == D3D_OK;
    // GetDirect3D hands out a counted reference, so it has to be given back on the way out.
    d3d->Release();
    return ok;
}

// The format that a requested one becomes: the image's own for D3DX_DEFAULT, and the nearest
// that the device accepts when it does not accept the request.
D3DFORMAT ChooseFormat(IDirect3DDevice8* device, D3DFORMAT requested, const Image& image,
                       D3DRESOURCETYPE type)
{
    D3DFORMAT format = requested;
    if (format == D3DFMT_UNKNOWN || static_cast<UINT>(format) == D3DX_DEFAULT)
    {
        format = image.format;
    }
    if (FormatUsable(device, format, type))
    {
        return format;
    }
    // The fallback keeps the distinction between formats with and without alpha. A refused R5G6B5
    // becomes X8R8G8B8, while a refused A4R4G4B4 becomes A8R8G8B8.
    const bool opaque = format == D3DFMT_X8R8G8B8 || format == D3DFMT_R8G8B8 ||
                        format == D3DFMT_R5G6B5 || format == D3DFMT_X1R5G5B5 || format == D3DFMT_L8;
    const D3DFORMAT fallback = opaque ? D3DFMT_X8R8G8B8 : D3DFMT_A8R8G8B8;
    // D3DFMT_UNKNOWN is the failure answer here, and callers must test for it before creating
    // anything.
    return FormatUsable(device, fallback, type) ? fallback : D3DFMT_UNKNOWN;
}

// Level `level` of `face` in A8R8G8B8 at the given size: the image's own level when it has
// one of that size, else the previous level box-filtered or the top level resampled.
std::vector<std::uint32_t> LevelPixels(const Image& image, UINT face, UINT width, UINT height,
                                       const std::vector<std::uint32_t>* previous, UINT prevW,
                                       UINT prevH, UINT level)
{
    std::vector<std::uint32_t> out(static_cast<size_t>(width) * height);
    if (level < image.levels.size() && face < image.levels[level].size())
    {
        const ImageLevel& own = image.levels[level][face];
        // Matching goes by level index as well as size. If a 256x256 file fills a 128x128 texture,
        // level 0 finds 256 and level 1 finds 128 where 64 is wanted, so neither is taken from the
        // file directly.
        if (own.width == width && own.height == height)
        {
            DecodePixels(image.format, own.bytes.data(), width * height, out.data());
            return out;
        }
    }
    // Requiring the previous level to be at least as large keeps sx and sy at 1 or more, so the
    // division by n below cannot be by zero.
    if (previous && level > 0 && prevW >= width && prevH >= height)
    {
        // Each axis has its own step. Going from 8x1 to 4x1 gives sx = 2 and sy = 1, so two pixels
        // are averaged rather than four.
        const UINT sx = prevW / width, sy = prevH / height;
        for (UINT y = 0; y < height; ++y)
        {
            for (UINT x = 0; x < width; ++x)
            {
                std::uint32_t sum[4] = {};
                for (UINT dy = 0; dy < sy; ++dy)
                {
                    for (UINT dx = 0; dx < sx; ++dx)
                    {
                        const std::uint32_t p =
                            (*previous)[static_cast<size_t>(y * sy + dy) * prevW + x * sx + dx];
                        for (int c = 0; c < 4; ++c)
                        {
                            // The four 8-bit channels are summed apart, since adding whole packed
                            // pixels would carry from one channel into the next.
                            sum[c] += (p >> (8 * c)) & 255;
                        }
                    }
                }
                std::uint32_t p = 0;
                const UINT n = sx * sy;
                for (int c = 0; c < 4; ++c)
                {
                    // Adding n / 2 rounds to nearest instead of down. Channel values 10, 11, 11
                    // and 11 sum to 43, and (43 + 2) / 4 gives 11 where plain division gives 10.
                    // Four times 255 still gives 255, so the result fits its byte.
                    p |= ((sum[c] + n / 2) / n) << (8 * c);
                }
                out[static_cast<size_t>(y) * width + x] = p;
            }
        }
        return out;
    }
    // Reached mainly for level 0 when the caller asked for a size other than the file's. The top
    // level must exist for this face, as nothing here checks it.
    const ImageLevel& top = image.levels[0][face];
    std::vector<std::uint32_t> source(static_cast<size_t>(top.width) * top.height);
    DecodePixels(image.format, top.bytes.data(), top.width * top.height, source.data());
    for (UINT y = 0; y < height; ++y)
    {
        // Nearest-sample lookup, multiplied in 64 bits so the product cannot overflow. Shrinking 4
        // rows to 2 reads rows 0 and 2; growing 2 rows to 4 reads 0, 0, 1, 1. Since y is below
        // height, the result stays below top.height.
        const UINT syy = static_cast<UINT>(static_cast<std::uint64_t>(y) * top.height / height);
        for (UINT x = 0; x < width; ++x)
        {
            const UINT sxx = static_cast<UINT>(static_cast<std::uint64_t>(x) * top.width / width);
            out[static_cast<size_t>(y) * width + x] =
                source[static_cast<size_t>(syy) * top.width + sxx];
        }
    }
    return out;
}

// Fills every level of one face through Lock: a straight copy when the image already holds
// the level in the target format, else a conversion through A8R8G8B8.
template <class Lock, class Unlock>
bool FillFace(const Image& image, UINT face, D3DFORMAT format, UINT width, UINT height, UINT levels,
              Lock lock, Unlock unlock)
{
    // Holds the last level in A8R8G8B8 whatever the target format is, so LevelPixels can average
    // it without decoding the locked texture.
    std::vector<std::uint32_t> previous;
    UINT prevW = 0, prevH = 0;
    const UINT bpp = BytesPerPixel(format);
    for (UINT level = 0; level < levels; ++level)
    {
        // The shorter side stays at 1 once it gets there: 8x2 is followed by 4x1, 2x1 and 1x1.
        const UINT w = std::max(width >> level, 1u), h = std::max(height >> level, 1u);
        D3DLOCKED_RECT locked{};
        if (lock(level, &locked) != D3D_OK)
        {
            // Levels are locked one at a time and unlocked before the next, so no earlier level is
            // still locked here. The caller has to release the partly filled texture.
            return false;
        }
        BYTE* dst = static_cast<BYTE*>(locked.pBits);
        const ImageLevel* own = (level < image.levels.size() && face < image.levels[level].size())
                                    ? &image.levels[level][face]
                                    : nullptr;
        if (own && own->width == w && own->height == h && image.format == format)
        {
            for (UINT y = 0; y < h; ++y)
            {
                // Rows are copied singly because the source is tightly packed while the texture's
                // Pitch may be longer than w * bpp.
                std::memcpy(dst + static_cast<size_t>(y) * locked.Pitch,
                            own->bytes.data() + static_cast<size_t>(y) * w * bpp,
                            static_cast<size_t>(w) * bpp);
            }
            previous.clear();
            prevW = prevH = 0;
            // A copied level is decoded only when another level follows, as that one may have to
            // be averaged from it. This happens when a file carries fewer levels than the texture.
            if (level + 1 < levels)
            {
                previous.resize(static_cast<size_t>(w) * h);
                DecodePixels(format, own->bytes.data(), w * h, previous.data());
                prevW = w;
                prevH = h;
            }
        }
        else
        {
            std::vector<std::uint32_t> argb = LevelPixels(
                image, face, w, h, previous.empty() ? nullptr : &previous, prevW, prevH, level);
            for (UINT y = 0; y < h; ++y)
            {
                EncodePixels(format, argb.data() + static_cast<size_t>(y) * w, w,
                             dst + static_cast<size_t>(y) * locked.Pitch);
            }
            // The pixels are kept as they were before encoding, so rounding to a small format such
            // as R5G6B5 does not build up from level to level.
            previous = std::move(argb);
            prevW = w;
            prevH = h;
        }
        unlock(level);
    }
    return true;
}

// Counts the levels down to 1x1, the starting size included. 256x64 halves to 128x32 and so on to
// 4x1, 2x1 and 1x1, giving 9. The longer side decides the count, and the halving agrees with the
// shifts in FillFace.
UINT FullChain(UINT width, UINT height)
{
    UINT n = 1;
    while (width > 1 || height > 1)
    {
        width = std::max(width / 2, 1u);
        height = std::max(height / 2, 1u);
        ++n;
    }
    return n;
}

// Zero, D3DX_DEFAULT and anything beyond the full chain all become the full chain. For 16x16 a
// request of 9 gives 5, while a request of 3 stays 3.
UINT LevelsFor(UINT requested, UINT width, UINT height)
{
    const UINT most = FullChain(width, height);
    if (requested == 0 || requested == D3DX_DEFAULT || requested > most)
    {
        return most;
    }
    return requested;
}

// Describes the decoded image rather than the texture, so size and level count may differ from
// what was created. The format is the one held after any reinterpretation. A null info is allowed
// and skipped.
void FillInfo(D3DXIMAGE_INFO* info, const Image& image, D3DRESOURCETYPE type)
{
    if (info)
    {
        info->Width = image.levels[0][0].width;
        info->Height = image.levels[0][0].height;
        info->Depth = 1;
        info->MipLevels = static_cast<UINT>(image.levels.size());
        info->Format = image.format;
        info->ResourceType = type;
        info->ImageFileFormat = image.fileFormat;
    }
}
} // namespace
} // namespace compat::d3d8

using namespace compat::d3d8;

// The unnamed parameters, two filters and a colour key, have no effect, and neither does the
// palette. The output is cleared right after the argument check, so later failures leave it null,
// and info is written only on success.
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice8* device, const void* data, UINT size,
                                            UINT width, UINT height, UINT levels, DWORD usage,
                                            D3DFORMAT format, D3DPOOL pool, DWORD, DWORD, D3DCOLOR,
                                            D3DXIMAGE_INFO* info, PALETTEENTRY*,
                                            IDirect3DTexture8** texture)
{
    if (!device || !data || !texture)
    {
        return D3DERR_INVALIDCALL;
    }
    *texture = nullptr;
    Image image;
    if (!DecodeImage(static_cast<const BYTE*>(data), size, image) || image.cube)
    {
        return D3DXERR_INVALIDDATA;
    }
    // Uncompressed pixels whose size matches the requested format are taken as that format:
    // the engine puts its own pixel layouts behind a plain TGA header.
    if (image.reinterpretable && BytesPerPixel(format) != 0 &&
        BytesPerPixel(format) == BytesPerPixel(image.format) &&
        FormatUsable(device, format, D3DRTYPE_TEXTURE))
    {
        // Only the label changes, not the bytes. It has to happen before ChooseFormat and
        // FillFace, which then see matching formats and can copy level 0 unconverted if the size
        // matches too.
        image.format = format;
    }
    const D3DFORMAT target = ChooseFormat(device, format, image, D3DRTYPE_TEXTURE);
    if (target == D3DFMT_UNKNOWN)
    {
        return D3DERR_INVALIDCALL;
    }
    const UINT w = (width == 0 || width == D3DX_DEFAULT) ? image.levels[0][0].width : width;
    const UINT h = (height == 0 || height == D3DX_DEFAULT) ? image.levels[0][0].height : height;
    const UINT n = LevelsFor(levels, w, h);
    IDirect3DTexture8* created = nullptr;
    HRESULT hr = device->CreateTexture(w, h, n, usage, target, pool, &created);
    if (hr != D3D_OK || !created)
    {
        // A success code without a texture is still turned into an error, so callers never get
        // D3D_OK with a null pointer.
        return hr != D3D_OK ? hr : D3DERR_INVALIDCALL;
    }
    // The level count is read back from the texture, so the loop covers the levels that really
    // exist.
    const bool filled = FillFace(
        image, 0, target, w, h, created->GetLevelCount(),
        [&](UINT level, D3DLOCKED_RECT* locked)
        { return created->LockRect(level, locked, nullptr, 0); },
        [&](UINT level) { created->UnlockRect(level); });
    if (!filled)
    {
        created->Release();
        return D3DERR_INVALIDCALL;
    }
    FillInfo(info, image, D3DRTYPE_TEXTURE);
    *texture = created;
    return D3D_OK;
}

// Takes size and format from the file, asks for a full mip chain and places the texture in the
// managed pool.
HRESULT D3DXCreateTextureFromFileInMemory(IDirect3DDevice8* device, const void* data, UINT size,
                                          IDirect3DTexture8** texture)
{
    return D3DXCreateTextureFromFileInMemoryEx(
        device, data, size, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
        D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, texture);
}

// Accepts only cube images, where the 2D path rejects them. The level count comes straight from
// the file and is not extended to a full chain, and the width of the first face serves as the edge
// for all six.
HRESULT D3DXCreateCubeTextureFromFileInMemory(IDirect3DDevice8* device, const void* data, UINT size,
                                              IDirect3DCubeTexture8** texture)
{
    if (!device || !data || !texture)
    {
        return D3DERR_INVALIDCALL;
    }
    *texture = nullptr;
    Image image;
    if (!DecodeImage(static_cast<const BYTE*>(data), size, image) || !image.cube)
    {
        return D3DXERR_INVALIDDATA;
    }
    const D3DFORMAT target = ChooseFormat(device, D3DFMT_UNKNOWN, image, D3DRTYPE_CUBETEXTURE);
    if (target == D3DFMT_UNKNOWN)
    {
        return D3DERR_INVALIDCALL;
    }
    const UINT edge = image.levels[0][0].width;
    IDirect3DCubeTexture8* created = nullptr;
    HRESULT hr = device->CreateCubeTexture(edge, static_cast<UINT>(image.levels.size()), 0, target,
                                           D3DPOOL_MANAGED, &created);
    if (hr != D3D_OK || !created)
    {
        return hr != D3D_OK ? hr : D3DERR_INVALIDCALL;
    }
    for (UINT face = 0; face < 6; ++face)
    {
        const auto f = static_cast<D3DCUBEMAP_FACES>(face);
        // The face number indexes the image and, cast, names the Direct3D face, so both must use
        // the same order. Each call starts without a previous level, so no face is averaged from
        // another.
        const bool filled = FillFace(
            image, face, target, edge, edge, created->GetLevelCount(),
            [&](UINT level, D3DLOCKED_RECT* locked)
            { return created->LockRect(f, level, locked, nullptr, 0); },
            [&](UINT level) { created->UnlockRect(f, level); });
        if (!filled)
        {
            created->Release();
            return D3DERR_INVALIDCALL;
        }
    }
    *texture = created;
    return D3D_OK;
}

// Only the file name is checked here; device and texture are checked by the in-memory version. A
// file that cannot be read gives D3DERR_NOTFOUND, and one that is not a cube image gives
// D3DXERR_INVALIDDATA.
HRESULT D3DXCreateCubeTextureFromFileA(IDirect3DDevice8* device, const char* file,
                                       IDirect3DCubeTexture8** texture)
{
    if (!file)
    {
        return D3DERR_INVALIDCALL;
    }
    std::vector<BYTE> bytes;
    if (!ReadImageFile(file, bytes))
    {
        return D3DERR_NOTFOUND;
    }
    return D3DXCreateCubeTextureFromFileInMemory(device, bytes.data(),
                                                 static_cast<UINT>(bytes.size()), texture);
}
