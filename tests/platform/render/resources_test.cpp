// The buffer pool, the resource managers and the Direct3D textures, on a recording device.
#include <support/base_tempdir.h>
#include <support/render_recording_device.h>

#include "pmemorytracker.h"
#include "prtresource.h"
#include "system/pdxbufferpool.h"
#include "system/pdxcheckresult.h"
#include "system/pdxcubemap.h"
#include "system/pdxtexture.h"
#include "system/pdxwresourcemanager.h"
#include "system/pdxwtexture.h"

#include <d3d8/d3dx8.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace
{
using qxtest::RecordingDevice;

class BufferPool : public ::testing::Test
{
protected:
    // The pool is a local of the test body, so it is destroyed before this runs and the device
    // outlives the buffers the pool holds.
    void TearDown() override { dev->Release(); }
    RecordingDevice* dev = new RecordingDevice();
};

TEST_F(BufferPool, SlotsCountDownFromTheTopPerKind)
{
    PDXBufferPool pool(dev);
    EXPECT_EQ(pool.CreateVertexBuffer(4, 0, nullptr), 511u);
    EXPECT_EQ(pool.CreateVertexBuffer(4, 0, nullptr), 510u);
    EXPECT_EQ(pool.CreateIndexBuffer(6, nullptr), 511u);
    // Freeing the top slot while 510 stays taken shows that the search restarts from the top: the
    // next buffer gets 511 again, not 509.
    pool.ReleaseVertexBuffer(511);
    EXPECT_EQ(pool.GetVertexBuffer(511), nullptr);
    EXPECT_EQ(pool.CreateVertexBuffer(4, 0, nullptr), 511u);
}

TEST_F(BufferPool, StaticBufferIsFilledFromData)
{
    PDXBufferPool pool(dev);
    std::vector<u8> data(3200);
    for (size_t i = 0; i < data.size(); ++i)
    {
        data[i] = static_cast<u8>(i * 7);
    }
    // Format 0 falls back to the 32-byte vertex, so 100 vertices take the 3200 bytes prepared
    // above.
    const u32 slot = pool.CreateVertexBuffer(100, 0, data.data());
    EXPECT_TRUE(dev->Has("CREATEVB 3200 274 1")); // FVF 0x112, managed pool
    EXPECT_EQ(pool.GetStride(slot), 32u);
    const u8* p = static_cast<const u8*>(pool.LockVertexBuffer(slot, 10, 2));
    ASSERT_NE(p, nullptr);
    // The lock offset counts vertices, not bytes: vertex 10 starts at byte 10 * 32 = 320, whose
    // pattern value is 320 * 7 = 2240, or 192 once cut to a byte.
    EXPECT_EQ(p[0], static_cast<u8>(320 * 7));
    pool.UnlockVertexBuffer(slot);
    // Vertices 99 and 100 are asked for, but the last one is 99, so the whole request is refused
    // rather than shortened.
    EXPECT_EQ(pool.LockVertexBuffer(slot, 99, 2), nullptr) << "range past the buffer";
    EXPECT_EQ(pool.LockVertexBuffer(0, 0, 0), nullptr);
}

TEST_F(BufferPool, FullPoolRefusesAndNeverHandsOutSlotZero)
{
    PDXBufferPool pool(dev);
    // Slots 511 down to 1 make 511 usable ones. Slot 0 is kept back because 0 is the answer for
    // failure.
    for (u32 i = 0; i < 511; ++i)
    {
        ASSERT_NE(pool.CreateVertexBuffer(1, 19, nullptr), 0u);
    }
    EXPECT_EQ(pool.FindFreeSlot(0), 0u);
    // The log is emptied so that the count below covers the refused call alone, not the 511
    // creations before it.
    dev->Clear();
    EXPECT_EQ(pool.CreateVertexBuffer(1, 19, nullptr), 0u);
    EXPECT_EQ(dev->Count("CREATEVB"), 0u) << "nothing is created when full";
    EXPECT_EQ(pool.GetVertexBuffer(0), nullptr);
    EXPECT_EQ(pool.FindFreeSlot(1), 511u) << "index slots are counted apart";
}

TEST_F(BufferPool, FailedCreationKeepsTheSlotFree)
{
    PDXBufferPool pool(dev);
    dev->refuseBuffers = true;
    // Four 32-byte vertices would need 128 bytes and the literal is far shorter, so the pool must
    // see the refusal before it copies anything.
    EXPECT_EQ(pool.CreateVertexBuffer(4, 0, "data that is never copied"), 0u);
    EXPECT_EQ(pool.CreateIndexBuffer(4, nullptr), 0u);
    // The slot is settled only by a successful creation; if a failed one consumed it, this would
    // answer 510.
    EXPECT_EQ(pool.FindFreeSlot(0), 511u);
    EXPECT_EQ(pool.CreateVertexBuffer(4, 7, nullptr), 0u) << "a format without a stride";
}

// A resource whose file loads when its name says so.
class FakeResource : public PRTResource
{
public:
    // Counts constructions less destructions, which lets a test see the manager delete an object
    // without touching the freed memory.
    static int alive;
    FakeResource() { ++alive; }
    ~FakeResource() override { --alive; }
    // Counts the attempt before judging the name, so failed loads are included in the total. The
    // name must not be null, since strstr reads it.
    bool LoadFile(const char* name) override
    {
        ++loads;
        return std::strstr(name, "good") != nullptr;
    }
    static int loads;
};
int FakeResource::alive = 0;
int FakeResource::loads = 0;

// The factory handed to the manager. The caller owns the result, and the manager deletes it when
// its last reference is released.
PRTResource* MakeFake()
{
    return new FakeResource();
}

class Managers : public ::testing::Test
{
protected:
    // The counters are static and outlive each fixture, so they would otherwise carry over from
    // the test before.
    void SetUp() override
    {
        FakeResource::alive = 0;
        FakeResource::loads = 0;
    }
    PDXWModelManager manager{MakeFake};
};

TEST_F(Managers, HandlesStartAtTwoAndCountReferences)
{
    PRTResource* object = nullptr;
    EXPECT_EQ(manager.Load("good.rtm", object), 2u);
    // The second load finds the name already held: it raises the count to 2 and reads no file,
    // hence the single load counted below.
    EXPECT_EQ(manager.Load("good.rtm", object), 2u);
    EXPECT_EQ(object->refCount, 2u);
    EXPECT_EQ(FakeResource::loads, 1);
    manager.Release(2);
    EXPECT_EQ(FakeResource::alive, 1);
    manager.Release(2);
    EXPECT_EQ(FakeResource::alive, 0);
    // The last release must remove both the handle and the name. An entry left under either would
    // lead to a deleted object.
    EXPECT_FALSE(manager.Exists(2));
    EXPECT_EQ(manager.FindByName("good.rtm"), nullptr);
    EXPECT_EQ(manager.LoadByName("good.rtm"), 3u) << "loaded again with a new handle";
    EXPECT_EQ(FakeResource::loads, 2);
    manager.Release(3);
}

TEST_F(Managers, NoObjectAndMissingFilesLeaveNoTrace)
{
    // This name stands for having no resource: it answers 0 before a file is tried, as the load
    // counter shows.
    EXPECT_EQ(manager.LoadByName("NO_OBJECT"), 0u);
    EXPECT_EQ(FakeResource::loads, 0);
    EXPECT_EQ(manager.LoadByName("missing.rtm"), 0u);
    EXPECT_EQ(FakeResource::alive, 0);
    EXPECT_EQ(manager.FindByName("missing.rtm"), nullptr);
    EXPECT_EQ(manager.FindByName(""), nullptr);
    EXPECT_EQ(manager.Get(2), nullptr);
    // An unknown handle must be ignored, and must not disturb the numbering checked next.
    manager.Release(77);
    // The failed load took no handle.
    EXPECT_EQ(manager.Create()->handle, 2u);
    manager.Release(2);
}

TEST_F(Managers, RegisterKeepsAnExistingHandle)
{
    FakeResource* own = new FakeResource();
    const u32 h = manager.Register(own, "mine");
    EXPECT_EQ(h, 2u);
    // An unusual count is planted so that a second registration which reset or raised it would
    // show up.
    own->refCount = 5;
    EXPECT_EQ(manager.Register(own, "other"), h);
    EXPECT_EQ(own->refCount, 5u);
    // Registering the object again under another name leaves the first name valid.
    EXPECT_EQ(manager.FindByName("mine"), own);
    EXPECT_EQ(manager.Register(nullptr, "x"), 0u);
    // The planted 5 would survive one release, so the count is put back to 1 for the manager to
    // delete the object.
    own->refCount = 1;
    manager.Release(h);
}

// With the flag set, a release to count zero leaves the object alive and reachable by handle. The
// flag is read at release time, so clearing it alone deletes nothing; the object goes with the
// next release that reaches zero.
TEST_F(Managers, KeepFlagHoldsObjectsAtCountZero)
{
    manager.SetFlags(PDXWResourceManager::FLAG_KEEP);
    const u32 h = manager.LoadByName("good.rtm");
    manager.Release(h);
    EXPECT_NE(manager.Get(h), nullptr);
    EXPECT_EQ(FakeResource::alive, 1);
    manager.SetFlags(0);
    // The count is already 0 here, so it is raised to 1 to give the next release something to take
    // down.
    manager.Get(h)->refCount = 1;
    manager.Release(h);
    EXPECT_EQ(FakeResource::alive, 0);
}

// Recomputes the bucket with multiplications, each equal to a shift and add (0x11 is h + (h <<
// 4)), and compares. Arithmetic must stay unsigned and 32 bits wide: handle 2 already wraps in the
// last multiplication, giving 0x5E51127E, which modulo 107 is bucket 28.
TEST(ManagerHash, HandleBucketsFollowTheMixingSteps)
{
    auto reference = [](u32 k)
    {
        u32 h = k * 0x1001u;
        h ^= h >> 22;
        h *= 0x11u;
        h ^= h >> 9;
        h *= 0x401u;
        h ^= h >> 2;
        h *= 0x81u;
        return h % 107;
    };
    for (u32 k : {0u, 2u, 3u, 1000u, 0xFFFFFFFFu})
    {
        EXPECT_EQ(PDXWResourceManager::HandleBucket(k), reference(k));
    }
}

class Textures : public ::testing::Test
{
protected:
    // Textures reach the device and their manager through globals, so both must be set before a
    // test creates one.
    void SetUp() override
    {
        PDXSetDevice(dev);
        g_textureManager = &manager;
    }
    // The globals are cleared before the device is released, so that neither points at something
    // gone. The manager member is destroyed later still, which is why tests release their handles
    // themselves.
    void TearDown() override
    {
        g_textureManager = nullptr;
        PDXSetDevice(nullptr);
        dev->Release();
    }
    RecordingDevice* dev = new RecordingDevice();
    PDXWTextureManager manager;
};

TEST_F(Textures, TgaHeaderOfATrueColourPicture)
{
    PDXWTexture t;
    t.Create(RTTEXT_A1R5G5B5, 0, 256, 256, true);
    u8 header[18];
    t.WriteTgaHeader(header);
    // Type 2 is true colour. Width and height are low byte first, so 0, 1 is 256; 16 is the bits
    // per pixel, and the final 0 means rows run from the bottom up.
    const u8 want[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 16, 0};
    EXPECT_EQ(std::memcmp(header, want, 18), 0);
    PDXWTexture grey;
    grey.Create(RTTEXT_A8, 0, 8, 8, true);
    grey.WriteTgaHeader(header);
    EXPECT_EQ(header[2], 3);
    EXPECT_EQ(header[16], 8);
    PDXWTexture mapped;
    mapped.Create(RTTEXT_CLUT8, RTTEXT_A8R8G8B8, 64, 64, true);
    mapped.WriteTgaHeader(header);
    EXPECT_EQ(header[1], 1);
    EXPECT_EQ(header[2], 1);
    // The palette length is also low byte first: 256 entries, each of the 32 bits checked in the
    // next byte.
    EXPECT_EQ(header[5] | header[6] << 8, 256);
    EXPECT_EQ(header[7], 32);
}

TEST_F(Textures, UploadKeepsTheFormatAndTheBottomUpRowOrder)
{
    PRTTexture* t = PRTTexture::CreateTexture(RTTEXT_A1R5G5B5, 0, 2, 2, true);
    ASSERT_NE(t, nullptr);
    const u16 pixels[4] = {0x8001, 0x0002, 0x8003, 0x0004};
    std::memcpy(t->m_pixels, pixels, 8);
    // With a null name nothing is read: the pixels already in memory are uploaded, and then freed,
    // as the null pointer below shows.
    ASSERT_TRUE(t->LoadFile(nullptr));
    EXPECT_EQ(t->m_pixels, nullptr);
    auto* dx = dynamic_cast<PDXTexture*>(t);
    auto* d3d = dynamic_cast<IDirect3DTexture8*>(dx->GetD3DTexture());
    ASSERT_NE(d3d, nullptr);
    D3DSURFACE_DESC desc{};
    d3d->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Format, D3DFMT_A1R5G5B5);
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(d3d->LockRect(0, &lr, nullptr, 0), D3D_OK);
    const auto* bits = static_cast<const u16*>(lr.pBits);
    // The TGA's first row is its bottom row.
    EXPECT_EQ(bits[0], 0x8003);
    EXPECT_EQ(bits[1], 0x0004);
    // Pitch is in bytes and the pointer steps in 16-bit texels, so half the pitch is one row down.
    // The second device row holds the first picture row.
    EXPECT_EQ(bits[lr.Pitch / 2], 0x8001);
    d3d->UnlockRect(0);
    // The upload binds the texture briefly and sends the stage states.
    EXPECT_TRUE(dev->Has("TSS 0 4 4"));
    EXPECT_EQ(dev->calls.back(), "TEX 0 null");
    manager.Release(t->handle);
}

TEST_F(Textures, FailedUploadKeepsNeitherThePictureNorItsBlock)
{
    PDXWTexture t;
    t.Create(RTTEXT_A8R8G8B8, 0, 256, 256, true);
    // 262144 bytes. Freeing the picture lowers the total by that much, but a leaked upload block
    // of similar size would cancel the drop, so the check asks for a fall of more than half.
    const i32 picture = 256 * 256 * 4;
    const i32 before = PMemoryTracker::Global().BytesInUse();
    PDXSetDevice(nullptr); // the texture cannot be made
    EXPECT_FALSE(t.LoadFile(nullptr));
    PDXSetDevice(dev);
    const i32 after = PMemoryTracker::Global().BytesInUse();
    EXPECT_EQ(t.m_pixels, nullptr);
    EXPECT_EQ(t.GetD3DTexture(), nullptr);
    EXPECT_LT(after, before - picture / 2) << "the block made for the upload is still held";
}

TEST_F(Textures, PalettisedPictureBecomesP8WithReusedPaletteNumbers)
{
    // The device offers no palettised format unless told to, and the number reuse below applies
    // only to textures that keep their palette.
    dev->d3d->offerP8 = true;
    auto make = [this]()
    {
        PRTTexture* t = PRTTexture::CreateTexture(RTTEXT_CLUT8, RTTEXT_A8R8G8B8, 64, 64, true);
        std::memset(t->m_palette, 7, t->GetPaletteBytes());
        EXPECT_TRUE(t->LoadFile(nullptr));
        return dynamic_cast<PDXTexture*>(t);
    };
    PDXTexture* first = make();
    EXPECT_TRUE(dev->Has("CREATETEX 64 64 41"));
    const u32 number = first->GetPaletteNumber();
    EXPECT_NE(number, 0u);
    EXPECT_TRUE(dev->Has("PALENTRIES " + std::to_string(number)));
    manager.Release(first->handle);
    PDXTexture* second = make();
    EXPECT_EQ(second->GetPaletteNumber(), number) << "a number given back is taken again";
    // Uploaded again, the texture keeps one number: none is lost to the free list.
    second->Create(RTTEXT_CLUT8, RTTEXT_A8R8G8B8, 64, 64, true);
    ASSERT_TRUE(second->LoadFile(nullptr));
    EXPECT_EQ(second->GetPaletteNumber(), number);
    manager.Release(second->handle);
    // Had the second upload taken another number without giving back the first, this texture would
    // receive a different one.
    PDXTexture* third = make();
    EXPECT_EQ(third->GetPaletteNumber(), number);
    manager.Release(third->handle);
}

TEST_F(Textures, WithoutP8ThePaletteIsExpanded)
{
    PRTTexture* t = PRTTexture::CreateTexture(RTTEXT_CLUT8, RTTEXT_A8R8G8B8, 4, 4, true);
    EXPECT_TRUE(t->NeedsExpansion(4, 4));
    const u32 entry = 0xFF336699;
    // Entries are four bytes, so entry 5 starts at byte 20. The indices are then all 5, and every
    // expanded texel must equal this colour.
    std::memcpy(t->m_palette + 4 * 5, &entry, 4);
    std::memset(t->m_pixels, 5, 16);
    ASSERT_TRUE(t->LoadFile(nullptr));
    auto* d3d = dynamic_cast<IDirect3DTexture8*>(dynamic_cast<PDXTexture*>(t)->GetD3DTexture());
    ASSERT_NE(d3d, nullptr);
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(d3d->LockRect(0, &lr, nullptr, 0), D3D_OK);
    u32 texel = 0;
    std::memcpy(&texel, lr.pBits, 4);
    EXPECT_EQ(texel, entry);
    d3d->UnlockRect(0);
    manager.Release(t->handle);
}

TEST_F(Textures, TextureFileLoadsByName)
{
    qxtest::TempDir dir;
    const std::string name = dir / "texture.rtt";
    {
        PRTTexture source;
        source.Create(RTTEXT_A8R8G8B8, 0, 4, 2, true);
        const u32 pixel = 0xFF204060;
        // One colour fills all 4 x 2 pixels, so the check on the first texel does not depend on
        // row order.
        for (u32 i = 0; i < 8; ++i)
        {
            std::memcpy(source.m_pixels + 4 * i, &pixel, 4);
        }
        ASSERT_TRUE(source.SaveFile(name.c_str()));
    }
    const u32 h = manager.LoadByName(name.c_str());
    ASSERT_NE(h, 0u);
    auto* d3d = dynamic_cast<IDirect3DTexture8*>(
        dynamic_cast<PDXTexture*>(manager.Get(h))->GetD3DTexture());
    ASSERT_NE(d3d, nullptr);
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(d3d->LockRect(0, &lr, nullptr, 0), D3D_OK);
    EXPECT_EQ(*static_cast<const u32*>(lr.pBits), 0xFF204060u);
    d3d->UnlockRect(0);
    manager.Release(h);
}

// The low four bits of the palette word ask for the device texture's levels (0: the whole
// chain); the levels below the first are the picture box-filtered.
TEST_F(Textures, ATextureFileGetsTheMipLevelsItAsksFor)
{
    qxtest::TempDir dir;
    // An 8 x 8 picture has levels of 8, 4, 2 and 1, so asking for the whole chain with 0 gives 4.
    const struct
    {
        u32 asked, levels;
    } cases[] = {{1, 1}, {3, 3}, {0, 4}};
    for (const auto& c : cases)
    {
        const std::string name = dir / ("levels" + std::to_string(c.asked) + ".rtt");
        {
            PRTTexture source;
            source.Create(RTTEXT_A8R8G8B8, 0, 8, 8, true);
            // Only the low four bits are replaced; the rest of the word keeps what Create put
            // there.
            source.m_paletteWord = (source.m_paletteWord & ~0xFu) | c.asked;
            // Columns alternate black and white.
            for (u32 i = 0; i < 64; ++i)
            {
                const u32 pixel = i % 2 == 0 ? 0xFF000000u : 0xFFFFFFFFu;
                std::memcpy(source.m_pixels + 4 * i, &pixel, 4);
            }
            ASSERT_TRUE(source.SaveFile(name.c_str()));
        }
        const u32 h = manager.LoadByName(name.c_str());
        ASSERT_NE(h, 0u) << c.asked;
        auto* d3d = dynamic_cast<IDirect3DTexture8*>(
            dynamic_cast<PDXTexture*>(manager.Get(h))->GetD3DTexture());
        ASSERT_NE(d3d, nullptr) << c.asked;
        EXPECT_EQ(d3d->GetLevelCount(), c.levels) << c.asked;
        // A single-level texture has no level 1 to lock.
        if (c.levels > 1)
        {
            D3DLOCKED_RECT lr{};
            ASSERT_EQ(d3d->LockRect(1, &lr, nullptr, 0), D3D_OK);
            const u32 grey = *static_cast<const u32*>(lr.pBits);
            // Each 2 x 2 block holds two black and two white texels, averaging 127.5; the
            // tolerance of 1 allows either rounding. Alpha is 255 throughout and must stay so.
            EXPECT_NEAR(static_cast<int>(grey & 0xFF), 128, 1) << c.asked;
            EXPECT_EQ(grey >> 24, 0xFFu) << c.asked;
            d3d->UnlockRect(1);
        }
        manager.Release(h);
    }
}

TEST_F(Textures, DdsPathForAnyNameContainingDds)
{
    qxtest::TempDir dir;
    const std::string name = dir / "texture.dds.backup";
    // A 1 x 1 A8R8G8B8 surface.
    u8 dds[128 + 4] = {'D', 'D', 'S', ' ', 124};
    // A hand-made header: the field flags, height and width come first, then the pixel format from
    // byte 76 with its size, flags, bit count and channel masks. The pixel follows at byte 128,
    // after the 4-byte mark and 124-byte header.
    dds[8] = 0x07;
    dds[12] = 1;
    dds[16] = 1;
    dds[76] = 32;
    dds[80] = 0x41;
    dds[88] = 32;
    const u32 masks[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000u};
    std::memcpy(dds + 92, masks, 16);
    const u32 pixel = 0x80402010;
    std::memcpy(dds + 128, &pixel, 4);
    FILE* f = std::fopen(name.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(dds, 1, sizeof dds, f);
    std::fclose(f);
    const u32 h = manager.LoadByName(name.c_str());
    ASSERT_NE(h, 0u);
    auto* dx = dynamic_cast<PDXTexture*>(manager.Get(h));
    auto* d3d = dynamic_cast<IDirect3DTexture8*>(dx->GetD3DTexture());
    ASSERT_NE(d3d, nullptr);
    D3DLOCKED_RECT lr{};
    d3d->LockRect(0, &lr, nullptr, 0);
    EXPECT_EQ(*static_cast<const u32*>(lr.pBits), pixel);
    d3d->UnlockRect(0);
    manager.Release(h);
    EXPECT_EQ(manager.LoadByName((dir / "absent.dds").c_str()), 0u);
}

TEST_F(Textures, CubeMapHasOneLevelOfTheEdge)
{
    PDXCubeMap* cube = PDXCubeMap::CreateNew(RTTEXT_A8R8G8B8, 128, 128);
    EXPECT_TRUE(dev->Has("CREATECUBE 128 1"));
    ASSERT_NE(cube->GetCube(), nullptr);
    EXPECT_EQ(cube->GetCube()->GetLevelCount(), 1u);
    EXPECT_NE(cube->handle, 0u);
    std::vector<u8> face(128 * 128 * 4, 0xAB);
    cube->LoadFace(face.data(), 3);
    // Faces are numbered 0 to 5, so 6 is the first number out of range and must be ignored.
    cube->LoadFace(face.data(), 6); // no such face
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(cube->GetCube()->LockRect(D3DCUBEMAP_FACE_NEGATIVE_Y, 0, &lr, nullptr, 0), D3D_OK);
    // The last byte of the face, 65535, shows that the copy ran to the end. Face 3 is negative Y
    // in Direct3D's order.
    EXPECT_EQ(static_cast<const u8*>(lr.pBits)[128 * 128 * 4 - 1], 0xAB);
    cube->GetCube()->UnlockRect(D3DCUBEMAP_FACE_NEGATIVE_Y, 0);
    manager.Release(cube->handle);
}

TEST_F(Textures, CubeFaceStaysInsideACubeFromAFile)
{
    // Made 128 wide, then a 1 x 1 cube read from a file: faces are copied at the file's edge.
    PDXCubeMap* cube = PDXCubeMap::CreateNew(RTTEXT_A8R8G8B8, 128, 128);
    qxtest::TempDir dir;
    const std::string path = dir / "cube.dds";
    u8 dds[128 + 6 * 4] = {'D', 'D', 'S', ' ', 124};
    dds[8] = 0x07;
    dds[12] = 1;
    dds[16] = 1;
    dds[76] = 32;
    dds[80] = 0x41;
    dds[88] = 32;
    const u32 masks[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000u};
    std::memcpy(dds + 92, masks, 16);
    // This is the second byte of its field: bit 0x02 marks a cube map and the six bits of 0xFC
    // name the faces.
    dds[113] = 0xFE; // cube map, all six faces
    ASSERT_TRUE(dir.Write("cube.dds", std::string(reinterpret_cast<const char*>(dds), sizeof dds)));
    ASSERT_TRUE(cube->LoadFile(path.c_str()));
    const std::vector<u8> face(128 * 128 * 4, 0xCD);
    // The source is still sized for an edge of 128, 65536 bytes, while the face now holds one
    // 4-byte texel. The copy must go by the loaded cube's edge.
    cube->LoadFace(face.data(), 4);
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(cube->GetCube()->LockRect(D3DCUBEMAP_FACE_POSITIVE_Z, 0, &lr, nullptr, 0), D3D_OK);
    EXPECT_EQ(*static_cast<const u32*>(lr.pBits), 0xCDCDCDCDu);
    cube->GetCube()->UnlockRect(D3DCUBEMAP_FACE_POSITIVE_Z, 0);
    manager.Release(cube->handle);
}

TEST(CheckResultTest, NonZeroIsFailure)
{
    // A value of 1 counts as success by the usual sign test on an HRESULT, yet here it is a
    // failure: true is answered for anything but 0.
    EXPECT_TRUE(CheckResult(1, "pdxtexture", 480));
    EXPECT_TRUE(CheckResult(D3DERR_INVALIDCALL, "pdxwviewport", 133));
    EXPECT_FALSE(CheckResult(0, "pdxcubemap", 90));
}
} // namespace
