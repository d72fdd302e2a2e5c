// D3DX texture creation from TGA, DDS, PNG and JPEG images in memory, pixel conversions,
// vertex layouts and result names.
#include <support/base_tempdir.h>
#include <support/io_pictures.h>
#include <support/render_recording_device.h>

#include <d3d8/d3d8memory.h>
#include <d3d8/d3dx8.h>
#include <d3d8/d3dx8image.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
using compat::d3d8::BytesPerPixel;
using compat::d3d8::DecodeFvf;
using compat::d3d8::DecodeFvfForStride;
using compat::d3d8::DecodeImage;
using compat::d3d8::DecodePixels;
using compat::d3d8::EncodePixels;
using compat::d3d8::FvfLayout;
using compat::d3d8::Image;
using compat::d3d8::ImageLevel;
using qxtest::JpegFile;
using qxtest::PngFile;
using qxtest::RecordingDevice;
using qxtest::TgaFile;

// Owns a device and at most one texture at a time. Load replaces the texture; a test that creates
// one directly must release and null the member before reusing it, or a reference is lost.
// TearDown lets go of the texture before the device it was made from.
class D3DX : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (texture)
        {
            texture->Release();
        }
        dev->Release();
    }

    // Clears the old texture first, so a test can load repeatedly and can tell from a null pointer
    // that a failed load stored nothing. The defaults take the size from the picture and ask for a
    // single level; passing 0 for levels asks for the full chain.
    HRESULT Load(const std::vector<BYTE>& file, D3DFORMAT format, UINT w = D3DX_DEFAULT,
                 UINT h = D3DX_DEFAULT, UINT levels = 1)
    {
        if (texture)
        {
            texture->Release();
            texture = nullptr;
        }
        return D3DXCreateTextureFromFileInMemoryEx(
            dev, file.data(), static_cast<UINT>(file.size()), w, h, levels, 0, format,
            D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &texture);
    }

    D3DFORMAT Format()
    {
        D3DSURFACE_DESC d{};
        texture->GetLevelDesc(0, &d);
        return d.Format;
    }

    // T must be as wide as one pixel of the texture's format, since x is scaled by its size. Rows
    // are stepped by the pitch, which may exceed the width in bytes. The lock is checked with
    // EXPECT because a fatal assertion cannot be used in a function that returns a value.
    template <typename T> T Texel(UINT x, UINT y, UINT level = 0)
    {
        D3DLOCKED_RECT lr{};
        EXPECT_EQ(texture->LockRect(level, &lr, nullptr, 0), D3D_OK);
        T v;
        std::memcpy(&v, static_cast<const BYTE*>(lr.pBits) + y * lr.Pitch + x * sizeof(T),
                    sizeof(T));
        texture->UnlockRect(level);
        return v;
    }

    RecordingDevice* dev = new RecordingDevice();
    IDirect3DTexture8* texture = nullptr;
};

TEST_F(D3DX, TgaRowOrderFollowsTheDescriptor)
{
    // Pixels are stored blue, green, red, alpha, so the first byte of each numbers it 1 to 4 in
    // the low byte of the texel. In the descriptors below, 0x20 puts the first row on top, 0x10
    // runs rows from right to left, and the low four bits state 8 alpha bits.
    const std::vector<BYTE> rows = {1, 0, 0, 0xFF, 2, 0, 0, 0xFF,  // file row 0
                                    3, 0, 0, 0xFF, 4, 0, 0, 0xFF}; // file row 1
    ASSERT_EQ(Load(TgaFile(2, 2, 2, 32, 8, rows), D3DFMT_A8R8G8B8), D3D_OK);
    EXPECT_EQ(Texel<std::uint32_t>(0, 0), 0xFF000003u) << "bottom-left origin: last row on top";
    EXPECT_EQ(Texel<std::uint32_t>(1, 1), 0xFF000002u);
    ASSERT_EQ(Load(TgaFile(2, 2, 2, 32, 0x28, rows), D3DFMT_A8R8G8B8), D3D_OK);
    EXPECT_EQ(Texel<std::uint32_t>(0, 0), 0xFF000001u) << "top-left origin";
    ASSERT_EQ(Load(TgaFile(2, 2, 2, 32, 0x38, rows), D3DFMT_A8R8G8B8), D3D_OK);
    EXPECT_EQ(Texel<std::uint32_t>(0, 0), 0xFF000002u) << "right-to-left";
}

TEST_F(D3DX, UncompressedPixelsOfTheRequestedSizeAreTakenAsTheyAre)
{
    // Two little-endian 16-bit pixels, 0x8001 and 0x0002. The descriptor 0x20 states no alpha
    // bits, yet the top bit of each pixel must come through unchanged.
    const std::vector<BYTE> body = {0x01, 0x80, 0x02, 0x00};
    ASSERT_EQ(Load(TgaFile(2, 2, 1, 16, 0x20, body), D3DFMT_A1R5G5B5), D3D_OK);
    EXPECT_EQ(Format(), D3DFMT_A1R5G5B5);
    EXPECT_EQ(Texel<std::uint16_t>(0, 0), 0x8001);
    EXPECT_EQ(Texel<std::uint16_t>(1, 0), 0x0002) << "alpha bit 0 kept although none is stated";
    // Going through 1555 colours would turn 0x8001 into 0x0001 here, as its top bit would be taken
    // for alpha and dropped.
    ASSERT_EQ(Load(TgaFile(2, 2, 1, 16, 0x20, body), D3DFMT_R5G6B5), D3D_OK);
    EXPECT_EQ(Texel<std::uint16_t>(0, 0), 0x8001) << "565 bits are not read as 1555";
    ASSERT_EQ(Load(TgaFile(3, 1, 1, 8, 0x20, {0x7F}), D3DFMT_A8), D3D_OK);
    EXPECT_EQ(Texel<BYTE>(0, 0), 0x7F) << "a grey value becomes the alpha of an A8 texture";
}

TEST_F(D3DX, ColourMappedPicturesExpandThroughTheirPalette)
{
    // The palette comes first, 256 entries of 4 bytes, so entry 7 starts at byte 28. The four
    // pixel indices follow it.
    std::vector<BYTE> body(256 * 4, 0);
    const std::uint32_t entry = 0x80336699;
    std::memcpy(body.data() + 4 * 7, &entry, 4);
    body.insert(body.end(), {7, 0, 0, 7});
    ASSERT_EQ(Load(TgaFile(1, 2, 2, 8, 0, body, 256, 32), D3DFMT_P8), D3D_OK);
    EXPECT_EQ(Format(), D3DFMT_A8R8G8B8) << "P8 is not offered: the nearest format";
    // File rows {7, 0} then {0, 7}, bottom row first.
    EXPECT_EQ(Texel<std::uint32_t>(0, 1), entry);
    EXPECT_EQ(Texel<std::uint32_t>(1, 1), 0u);
    EXPECT_EQ(Texel<std::uint32_t>(1, 0), entry);
}

TEST_F(D3DX, RunLengthPicture)
{
    // A run of three blue pixels and one raw red pixel, 24 bits.
    const std::vector<BYTE> body = {0x82, 0xFF, 0, 0, 0x00, 0, 0, 0xFF};
    // In a packet's first byte the high bit marks a run and the low seven bits hold the count less
    // one: 0x82 repeats a pixel three times, 0x00 brings one raw pixel. The run fills the top row
    // and goes on into the second, so packets must not be cut at row ends.
    ASSERT_EQ(Load(TgaFile(10, 2, 2, 24, 0x20, body), D3DFMT_X8R8G8B8), D3D_OK);
    EXPECT_EQ(Texel<std::uint32_t>(0, 0), 0xFF0000FFu);
    EXPECT_EQ(Texel<std::uint32_t>(0, 1), 0xFF0000FFu);
    EXPECT_EQ(Texel<std::uint32_t>(1, 1), 0xFFFF0000u);
}

TEST_F(D3DX, BadImagesFailWithoutATexture)
{
    // Each file breaks one expectation. The short pixels are 60 bytes where 4 x 4 x 4 = 64 are
    // needed; the short run promises 128 pixels but has 2 bytes of its first; the large run
    // picture covers 128 of 67,108,864 pixels. The last two end inside their headers.
    const struct
    {
        const char* what;
        std::vector<BYTE> file;
    } cases[] = {
        {"short pixels", TgaFile(2, 4, 4, 32, 0, std::vector<BYTE>(60))},
        {"short run", TgaFile(10, 4, 4, 32, 0, {0xFF, 1, 2})},
        {"zero size", TgaFile(2, 0, 4, 32, 0, {})},
        {"huge", TgaFile(2, 60000, 60000, 8, 0, std::vector<BYTE>(16))},
        {"large run picture, few bytes", TgaFile(10, 8192, 8192, 32, 0, {0xFF, 1, 2, 3, 4})},
        {"large picture, few bytes", TgaFile(2, 8192, 8192, 32, 0, std::vector<BYTE>(64))},
        {"odd depth", TgaFile(2, 1, 1, 12, 0, std::vector<BYTE>(4))},
        {"map without palette", TgaFile(1, 1, 1, 8, 0, {0})},
        {"header only", std::vector<BYTE>(10)},
        {"dds truncated", {'D', 'D', 'S', ' ', 124, 0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Load(c.file, D3DFMT_A8R8G8B8), D3DXERR_INVALIDDATA) << c.what;
        EXPECT_EQ(texture, nullptr) << c.what;
    }
}

TEST_F(D3DX, SizeAndMipChainFollowTheRequest)
{
    const std::vector<BYTE> rows = {0,    0,    0,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                    0xFF, 0xFF, 0xFF, 0xFF, 0,    0,    0,    0xFF};
    // A black and white checker of 2 x 2 is enlarged to 4 x 4 with a full chain of sizes 4, 2 and
    // 1. Each source texel covers a 2 x 2 square, so (1, 1) still shows the black corner and (2,
    // 1) already the white one beside it.
    ASSERT_EQ(Load(TgaFile(2, 2, 2, 32, 0x28, rows), D3DFMT_A8R8G8B8, 4, 4, 0), D3D_OK);
    EXPECT_EQ(texture->GetLevelCount(), 3u);
    EXPECT_EQ(Texel<std::uint32_t>(1, 1), 0xFF000000u) << "nearest texel when enlarged";
    EXPECT_EQ(Texel<std::uint32_t>(2, 1), 0xFFFFFFFFu);
    // Two black and two white quarters average 127.5, so the tolerance of 1 accepts rounding
    // either way.
    const std::uint32_t mean = Texel<std::uint32_t>(0, 0, 2);
    EXPECT_NEAR(static_cast<int>(mean & 0xFF), 128, 1) << "the last level averages";
}

std::vector<BYTE> DdsHeader(UINT width, UINT height, UINT pfFlags, UINT fourCc, UINT bits,
                            const UINT masks[4], UINT caps2 = 0)
{
    // 4 bytes of magic and a 124-byte header. Offsets count from the start of the file, and height
    // comes before width. Fields not put here stay zero, among them the mip count at 28, which a
    // caller wanting a chain must set itself.
    std::vector<BYTE> h(128, 0);
    auto put = [&h](size_t at, UINT v) { std::memcpy(h.data() + at, &v, 4); };
    std::memcpy(h.data(), "DDS ", 4);
    put(4, 124);
    put(8, 0x1007);
    put(12, height);
    put(16, width);
    put(76, 32);
    put(80, pfFlags);
    put(84, fourCc);
    put(88, bits);
    for (int i = 0; i < 4; ++i)
    {
        put(92 + 4 * i, masks ? masks[i] : 0);
    }
    put(112, caps2);
    return h;
}

TEST_F(D3DX, DdsSurfacesPlainAndCompressed)
{
    const UINT argb[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000u};
    // The pixel format flags 0x41 mean plain RGB with alpha, read through the masks. The bytes 10
    // 20 30 40 then form the little-endian value 0x40302010.
    std::vector<BYTE> plain = DdsHeader(1, 1, 0x41, 0, 32, argb);
    plain.insert(plain.end(), {0x10, 0x20, 0x30, 0x40});
    ASSERT_EQ(D3DXCreateTextureFromFileInMemory(dev, plain.data(), static_cast<UINT>(plain.size()),
                                                &texture),
              D3D_OK);
    EXPECT_EQ(Format(), D3DFMT_A8R8G8B8);
    EXPECT_EQ(Texel<std::uint32_t>(0, 0), 0x40302010u);
    // The next creation writes straight into the member without going through Load, so the old
    // reference has to be dropped here.
    texture->Release();
    texture = nullptr;

    // One DXT1 block: colour 0 red, colour 1 blue, texel indices 0, 1, 2 (two thirds red) ...
    std::vector<BYTE> dxt = DdsHeader(4, 4, 0x4, D3DFMT_DXT1, 0, nullptr);
    // The colours are the 565 values 0xF800 and 0x001F. The first is the larger, which selects the
    // mode with two blended colours. Index byte 0x24 is read from its low bits up as 0, 1, 2, 0;
    // index 2 gives red 255 * 2 / 3 = 170 (0xAA) and blue 85 (0x55).
    dxt.insert(dxt.end(), {0x00, 0xF8, 0x1F, 0x00, 0x24, 0x00, 0x00, 0x00});
    ASSERT_EQ(
        D3DXCreateTextureFromFileInMemory(dev, dxt.data(), static_cast<UINT>(dxt.size()), &texture),
        D3D_OK);
    EXPECT_EQ(Texel<std::uint32_t>(0, 0), 0xFFFF0000u);
    EXPECT_EQ(Texel<std::uint32_t>(1, 0), 0xFF0000FFu);
    EXPECT_EQ(Texel<std::uint32_t>(2, 0), 0xFFAA0055u);
    EXPECT_EQ(Texel<std::uint32_t>(3, 3), 0xFFFF0000u);
}

TEST_F(D3DX, CubeFromDdsOnly)
{
    const UINT argb[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000u};
    // 0x200 marks a cube map and 0xFC00 states that its six faces are present.
    std::vector<BYTE> cube = DdsHeader(1, 1, 0x41, 0, 32, argb, 0x200 | 0xFC00);
    for (BYTE face = 0; face < 6; ++face)
    {
        // The blue byte carries the face number. Faces are stored as +X, -X, +Y, -Y, +Z, -Z, so
        // the -Z face read below must start with 5.
        cube.insert(cube.end(), {face, 0, 0, 0xFF});
    }
    IDirect3DCubeTexture8* out = nullptr;
    ASSERT_EQ(D3DXCreateCubeTextureFromFileInMemory(dev, cube.data(),
                                                    static_cast<UINT>(cube.size()), &out),
              D3D_OK);
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(out->LockRect(D3DCUBEMAP_FACE_NEGATIVE_Z, 0, &lr, nullptr, 0), D3D_OK);
    EXPECT_EQ(*static_cast<const BYTE*>(lr.pBits), 5);
    out->UnlockRect(D3DCUBEMAP_FACE_NEGATIVE_Z, 0);
    out->Release();

    // From a file named with other letter case and "\\" separators.
    qxtest::TempDir folder;
    ASSERT_TRUE(folder.Write("Sky.DDS", std::string(cube.begin(), cube.end())));
    std::string asked = folder.path() + "\\sky.dds";
    out = nullptr;
    EXPECT_EQ(D3DXCreateCubeTextureFromFile(dev, asked.c_str(), &out), D3D_OK);
    if (out)
    {
        out->Release();
    }
    // Cuts the last face's only pixel in half; five whole faces are not enough for a cube.
    cube.resize(cube.size() - 2);
    EXPECT_NE(D3DXCreateCubeTextureFromFileInMemory(dev, cube.data(),
                                                    static_cast<UINT>(cube.size()), &out),
              D3D_OK);
    const std::vector<BYTE> flat = TgaFile(2, 1, 1, 32, 0, {1, 2, 3, 4});
    EXPECT_NE(D3DXCreateCubeTextureFromFileInMemory(dev, flat.data(),
                                                    static_cast<UINT>(flat.size()), &out),
              D3D_OK);
    EXPECT_EQ(D3DXCreateCubeTextureFromFile(dev, "/no/such/cube.dds", &out), D3DERR_NOTFOUND);
}

TEST_F(D3DX, PngAndJpeg)
{
    // The source is in red, green, blue, alpha order, so the second pixel, 0 0 255 128, has to be
    // reordered to 0x800000FF.
    const BYTE rgba[8] = {255, 0, 0, 255, 0, 0, 255, 128};
    std::vector<BYTE> png = PngFile(2, 1, rgba);
    ASSERT_FALSE(png.empty());
    ASSERT_EQ(Load(png, static_cast<D3DFORMAT>(D3DX_DEFAULT)), D3D_OK);
    EXPECT_EQ(Format(), D3DFMT_A8R8G8B8);
    EXPECT_EQ(Texel<std::uint32_t>(0, 0), 0xFFFF0000u);
    EXPECT_EQ(Texel<std::uint32_t>(1, 0), 0x800000FFu);
    png.resize(png.size() / 2);
    EXPECT_EQ(Load(png, D3DFMT_A8R8G8B8), D3DXERR_INVALIDDATA);

    // One flat colour, 200, 100, 50, keeps the compression error small; the tolerance of 4 is for
    // what the lossy format still changes.
    std::vector<BYTE> jpg = JpegFile(16, 16, 95, [](UINT, UINT) { return 0xC86432u; });
    ASSERT_EQ(Load(jpg, D3DFMT_X8R8G8B8), D3D_OK);
    const std::uint32_t p = Texel<std::uint32_t>(8, 8);
    EXPECT_NEAR(static_cast<int>((p >> 16) & 255), 200, 4);
    EXPECT_NEAR(static_cast<int>((p >> 8) & 255), 100, 4);
    EXPECT_NEAR(static_cast<int>(p & 255), 50, 4);
    jpg.resize(100);
    EXPECT_EQ(Load(jpg, D3DFMT_X8R8G8B8), D3DXERR_INVALIDDATA);
}

TEST(D3DXNames, ResultCodes)
{
    char text[64];
    D3DXGetErrorString(D3DERR_INVALIDCALL, text, sizeof text);
    EXPECT_STREQ(text, "D3DERR_INVALIDCALL");
    D3DXGetErrorString(D3D_OK, text, sizeof text);
    EXPECT_STREQ(text, "D3D_OK");
    D3DXGetErrorString(0x12345678, text, sizeof text);
    EXPECT_STREQ(text, "Unknown error 0x12345678");
    // A buffer of 8 leaves room for seven characters and the terminator, so the name is cut but
    // still ends properly.
    D3DXGetErrorString(D3DERR_DEVICELOST, text, 8);
    EXPECT_STREQ(text, "D3DERR_");
}

TEST(PixelFormats, ConversionsThroughArgb)
{
    // Each value is encoded and decoded again, so the second column shows what the format loses.
    // An X format comes back opaque, one alpha bit turns 0x80 into 0xFF and 0x7F into 0, four bits
    // keep 0x88 because both its digits are equal, and A8 returns black with the alpha kept.
    const struct
    {
        D3DFORMAT format;
        std::uint32_t in, out;
    } rows[] = {
        {D3DFMT_A8R8G8B8, 0x80FF4020, 0x80FF4020}, {D3DFMT_X8R8G8B8, 0x00FF4020, 0xFFFF4020},
        {D3DFMT_R5G6B5, 0xFFFF0000, 0xFFFF0000},   {D3DFMT_R5G6B5, 0xFF00FF00, 0xFF00FF00},
        {D3DFMT_A1R5G5B5, 0x80FFFFFF, 0xFFFFFFFF}, {D3DFMT_A1R5G5B5, 0x7F0000FF, 0x000000FF},
        {D3DFMT_X1R5G5B5, 0x00FF0000, 0xFFFF0000}, {D3DFMT_A4R4G4B4, 0x88FF0000, 0x88FF0000},
        {D3DFMT_A8, 0x5A123456, 0x5A000000},       {D3DFMT_L8, 0xFF808080, 0xFF808080},
        {D3DFMT_A8L8, 0x40FFFFFF, 0x40FFFFFF},
    };
    for (const auto& row : rows)
    {
        BYTE bytes[4] = {};
        std::uint32_t back = 0;
        ASSERT_TRUE(EncodePixels(row.format, &row.in, 1, bytes)) << row.format;
        ASSERT_TRUE(DecodePixels(row.format, bytes, 1, &back));
        EXPECT_EQ(back, row.out) << row.format;
    }
    std::uint32_t unused = 0;
    // A palette index alone says nothing about colour, so the conversion must refuse instead of
    // filling in a value.
    EXPECT_FALSE(DecodePixels(D3DFMT_P8, reinterpret_cast<const BYTE*>("x"), 1, &unused));
}

TEST(VertexLayouts, FlexibleFormatCodes)
{
    // 0x112 is position, normal and one texture coordinate pair: 12 + 12 + 8 = 32 bytes. Below,
    // 0x142 has a diffuse colour in place of the normal, 12 + 4 + 8 = 24, and 0x152 has both, 36.
    const FvfLayout statics = DecodeFvf(0x112);
    EXPECT_EQ(statics.stride, 32u);
    EXPECT_EQ(statics.normal, 12);
    EXPECT_EQ(statics.texOffset[0], 24);
    const FvfLayout sprite = DecodeFvf(0x142);
    EXPECT_EQ(sprite.stride, 24u);
    EXPECT_EQ(sprite.diffuse, 12);
    EXPECT_EQ(sprite.texOffset[0], 16);
    const FvfLayout quad = DecodeFvf(0x152);
    EXPECT_EQ(quad.stride, 36u);
    EXPECT_EQ(quad.diffuse, 24);
    EXPECT_EQ(quad.texOffset[0], 28);
    // Five weights by its code, four in its 48-byte vertices.
    const FvfLayout weighted = DecodeFvfForStride(0x11E, 48);
    EXPECT_EQ(weighted.normal, 28);
    EXPECT_EQ(weighted.texOffset[0], 40);
    EXPECT_EQ(DecodeFvf(0x12).stride, 24u);
}
// Damaged copies of valid pictures of every kind (sizes not divisible by 4, run-length packets,
// mip chains, cube faces): each read fails or gives exactly the bytes its sizes state, and a
// texture made from it is whole.
TEST(ImageReaders, DamagedPicturesFailCleanly)
{
    std::vector<std::vector<BYTE>> seeds;
    std::vector<BYTE> pixels(5 * 3 * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
    {
        pixels[i] = static_cast<BYTE>(i * 37);
    }
    seeds.push_back(TgaFile(2, 5, 3, 32, 0x28, pixels));
    // The packets hold 4, 3, 5 and 3 pixels, together the 15 of a 5 x 3 picture, and two of them
    // cross a row end.
    seeds.push_back(TgaFile(10, 5, 3, 24, 0, {0x83, 1,  2,  3,    0x02, 4,  5,  6,    7,  8,  9,
                                              10,   11, 12, 0x84, 13,   14, 15, 0x82, 16, 17, 18}));
    // A palette of 16 entries of 3 bytes, then one run packet: 0x8F repeats index 3 sixteen times
    // for the 4 x 4 pixels.
    std::vector<BYTE> mapped(16 * 3, 0x40);
    mapped.insert(mapped.end(), {0x8F, 3});
    seeds.push_back(TgaFile(9, 4, 4, 8, 0, mapped, 16, 24));
    std::vector<BYTE> dxt = DdsHeader(5, 6, 0x4, D3DFMT_DXT5, 0, nullptr);
    dxt[10] |= 0x02; // the mip count is valid
    dxt[28] = 3;
    // DXT5 takes 16 bytes for each 4 x 4 block, and partial blocks count whole: 5 x 6 needs 2 x 2
    // blocks, 2 x 3 and 1 x 1 need one each, 96 bytes in total.
    dxt.resize(dxt.size() + 16 * (2 * 2 + 1 + 1), 0x5A);
    seeds.push_back(dxt);
    const UINT rgb565[4] = {0xF800, 0x7E0, 0x1F, 0};
    std::vector<BYTE> cube = DdsHeader(2, 2, 0x40, 0, 16, rgb565, 0x200 | 0xFC00);
    // Six faces of 2 x 2 pixels at 2 bytes each, 48 bytes.
    cube.resize(cube.size() + 6 * 2 * 2 * 2, 0x33);
    seeds.push_back(cube);
    seeds.push_back(PngFile(5, 3, pixels.data()));
    seeds.push_back(JpegFile(13, 7, 95, [](UINT x, UINT y) { return x * 0x131313u + y * 0x20; }));
    // The undamaged seeds must decode first; otherwise the rounds below could pass merely because
    // each copy was refused.
    for (size_t s = 0; s < seeds.size(); ++s)
    {
        Image image;
        ASSERT_TRUE(DecodeImage(seeds[s].data(), static_cast<UINT>(seeds[s].size()), image))
            << "seed " << s;
    }

    // The fixed seed gives the same sequence of edits on each run, so the seed and round in a
    // failure message are enough to find the damaged file again.
    std::mt19937 random(20261219);
    RecordingDevice* dev = new RecordingDevice();
    for (size_t s = 0; s < seeds.size(); ++s)
    {
        for (int round = 0; round < 300; ++round)
        {
            std::vector<BYTE> file = seeds[s];
            const int edits = 1 + static_cast<int>(random() % 4);
            // A cut can leave the file empty, and the edits take remainders by its size, so the
            // loop has to stop there to avoid dividing by zero.
            for (int e = 0; e < edits && !file.empty(); ++e)
            {
                switch (random() % 3)
                {
                case 0: // a header byte
                    // Most bytes of a picture are pixels, where damage seldom matters to a reader.
                    // Aiming at the first 128 bytes, the length of a whole DDS header, hits sizes,
                    // flags and counts far more often.
                    file[random() % std::min<size_t>(file.size(), 128)] =
                        static_cast<BYTE>(random());
                    break;
                case 1: // any byte
                    file[random() % file.size()] = static_cast<BYTE>(random());
                    break;
                default: // cut short
                    file.resize(random() % file.size());
                    break;
                }
            }
            Image image;
            const UINT size = static_cast<UINT>(file.size());
            // Either outcome is fine, as some edits leave a valid picture. A success has to be
            // consistent, though: a known pixel size, at least one level, six faces or one in each
            // level, and exactly width * height * pixel size bytes per face.
            if (DecodeImage(file.data(), size, image))
            {
                const UINT bpp = BytesPerPixel(image.format);
                ASSERT_NE(bpp, 0u) << "seed " << s << " round " << round;
                ASSERT_FALSE(image.levels.empty());
                for (const auto& faces : image.levels)
                {
                    ASSERT_EQ(faces.size(), image.cube ? 6u : 1u);
                    for (const ImageLevel& level : faces)
                    {
                        ASSERT_EQ(level.bytes.size(),
                                  static_cast<size_t>(level.width) * level.height * bpp)
                            << "seed " << s << " round " << round;
                    }
                }
            }
            // Starts as null in each round, so the check after a failed creation proves that no
            // pointer was stored.
            IDirect3DTexture8* texture = nullptr;
            if (D3DXCreateTextureFromFileInMemoryEx(dev, file.data(), size, D3DX_DEFAULT,
                                                    D3DX_DEFAULT, 0, 0, D3DFMT_UNKNOWN,
                                                    D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                                    nullptr, nullptr, &texture) == D3D_OK)
            {
                ASSERT_NE(texture, nullptr);
                texture->Release();
            }
            else
            {
                EXPECT_EQ(texture, nullptr);
            }
        }
    }
    dev->Release();
}
} // namespace
