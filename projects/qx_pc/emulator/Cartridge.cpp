// Page mapping helpers, type detection and the cartridge factory.
#include "Cartridge.h"

#include "Cartridge2K.h"
#include "Cartridge3F.h"
#include "Cartridge4K.h"
#include "CartridgeAR.h"
#include "CartridgeCV.h"
#include "CartridgeE0.h"
#include "CartridgeE7.h"
#include "CartridgeF4SC.h"
#include "CartridgeF6.h"
#include "CartridgeF6SC.h"
#include "CartridgeF8.h"
#include "CartridgeF8SC.h"
#include "CartridgeFASC.h"
#include "CartridgeFE.h"
#include "CartridgeMB.h"
#include "CartridgeMC.h"
#include "CartridgeProperties.h"
#include "CartridgeTKX.h"
#include "Md5.h"
#include "SystemBus.h"

#include <cstring>

namespace
{
// One known image: its digest and the scheme name handed on to Create, which returns null for a
// name it does not test.
struct Md5Type
{
    const char* md5;
    const char* type;
};

// The bound has to match the number of rows, since a spare row would hold null pointers that
// DetectType's loop could compare with the digest.
const Md5Type CartridgeMd5Types[21] = {
    {"5336f86f6b982cc925532f2e80aa1e17", "E0"},   {"b311ab95e85bc0162308390728a7361d", "E0"},
    {"c29f8db680990cb45ef7fef6ab57a2c2", "E0"},   {"085322bae40d904f53bdcc56df0593fc", "E0"},
    {"c7f13ef38f61ee2367ada94fdcc6d206", "E0"},   {"6339d28c9a7f92054e70029eb0375837", "E0"},
    {"27c6a2ca16ad7d814626ceea62fa8fb4", "E0"},   {"3347a6dd59049b15a38394aa2dafa585", "E0"},
    {"6dda84fb8e442ecf34241ac0d1d91d69", "F6SC"}, {"57fa2d09c9e361de7bd2aa3a9575a760", "F8SC"},
    {"3a771876e4b61d42e3a3892ad885d889", "F8SC"}, {"efefc02bbc5258815457f7a5b8d8750a", "FASC"},
    {"7e51a58de2c0db7d33715f518893b0db", "FASC"}, {"9947f1ebabb56fd075a96c6d37351efa", "FASC"},
    {"0443cfa9872cdb49069186413275fa21", "E7"},   {"76f53abbbf39a0063f24036d6ee0968a", "E7"},
    {"3b76242691730b2dd22ec0ceab351bc6", "E7"},   {"ac7c2260378975614192ca2bc3d20e0b", "FE"},
    {"c032c2bd7017fdfbba9a105ec50f800e", "FE"},   {"4f618c2429138e0280969193ed6c107e", "FE"},
    {"6d842c96d5a01967be9680080dd5be54", "TKX"},
};

// The first block equals the next one; a second block past the image's end is a mismatch.
bool BlocksEqual(const u8* image, u32 size, u32 block)
{
    return size >= 2 * block && std::memcmp(image, image + block, block) == 0;
}
} // namespace

// The first rule that holds wins, so moving one changes the result for images that satisfy
// several. 3F and CV are not among the results; those schemes are built only when the property
// names them.
std::string Cartridge::DetectType(const u8* image, u32 size)
{
    const std::string digest = Md5Hex(image, size);
    for (const Md5Type& row : CartridgeMd5Types)
        if (digest == row.md5)
            return row.type;
    // Whole loads only: 25344 bytes are three loads. The remainder is 0 for size 0 as well, so the
    // rules below see at least one byte.
    if (size % 8448 == 0)
        return "AR";
    // This has to come before the 4K test: a 4096-byte image with two equal halves is one 2 KB
    // block stored twice, and Cartridge2K mirrors the block itself.
    if (size == 2048 || BlocksEqual(image, size, 2048))
        return "2K";
    if (size == 4096 || BlocksEqual(image, size, 4096))
        return "4K";
    if (size == 8192 || BlocksEqual(image, size, 8192))
        return "F8";
    if (size == 12288)
        return "FASC";
    if (size == 32768)
        return "F4SC";
    if (size == 65536)
        return "MB";
    if (size == 131072)
        return "MC";
    // The size check keeps the loop inside the image. In F6SC the two 128-byte RAM ports cover the
    // first 256 bytes of the window, so a uniform fill there suggests ROM space given up to RAM.
    if (size >= 256)
    {
        bool same = true;
        for (u32 i = 1; i < 256 && same; ++i)
            same = image[i] == image[0];
        if (same)
            return "F6SC";
    }
    return "F6";
}

std::unique_ptr<Cartridge> Cartridge::Create(const u8* image, u32 size,
                                             const CartridgeProperties& properties)
{
    std::string type = properties.Get("Cartridge.Type");
    if (type == "Auto-detect")
        type = DetectType(image, size);

    if (type == "2K")
        return std::make_unique<Cartridge2K>(image, size);
    if (type == "3F")
        return std::make_unique<Cartridge3F>(image, size);
    if (type == "4K")
        return std::make_unique<Cartridge4K>(image, size);
    if (type == "AR")
        return std::make_unique<CartridgeAR>(image, size);
    if (type == "TKX")
        return std::make_unique<CartridgeTKX>(image, size);
    if (type == "E0")
        return std::make_unique<CartridgeE0>(image, size);
    if (type == "E7")
        return std::make_unique<CartridgeE7>(image, size);
    if (type == "F4SC")
        return std::make_unique<CartridgeF4SC>(image, size);
    if (type == "F6")
        return std::make_unique<CartridgeF6>(image, size);
    if (type == "F6SC")
        return std::make_unique<CartridgeF6SC>(image, size);
    if (type == "F8")
        return std::make_unique<CartridgeF8>(image, size);
    if (type == "F8SC")
        return std::make_unique<CartridgeF8SC>(image, size);
    if (type == "FASC")
        return std::make_unique<CartridgeFASC>(image, size);
    if (type == "FE")
        return std::make_unique<CartridgeFE>(image, size);
    if (type == "MC")
        return std::make_unique<CartridgeMC>(image, size);
    if (type == "MB")
        return std::make_unique<CartridgeMB>(image, size);
    if (type == "CV")
        return std::make_unique<CartridgeCV>(image, size);
    return nullptr;
}

// A short image is padded and a long one loses its tail: 2048 bytes in a capacity of 8192 are
// followed by 6144 zeros.
void Cartridge::CopyImage(u8* storage, u32 capacity, const u8* image, u32 size)
{
    const u32 n = size < capacity ? size : capacity;
    if (n > 0)
        std::memcpy(storage, image, n);
    if (n < capacity)
        std::memset(storage + n, 0, capacity - n);
}

// A null base sends that kind of access to Peek or Poke. mBus must be set first, and first must
// lie on a page boundary, since the shift would round the page number down but not the data
// pointer. With 64-byte pages, 0x1400 is page 0x50 and page 0x51 starts 64 bytes into the data.
void Cartridge::MapPagesOf(u16 first, u16 end, u8* peekData, u8* pokeData)
{
    const u32 shift = mBus->PageShift();
    const u32 pageSize = 1u << shift;
    for (u32 address = first; address < end; address += pageSize)
    {
        PageAccess access;
        access.device = this;
        if (peekData)
            access.directPeekBase = peekData + (address - first);
        if (pokeData)
            access.directPokeBase = pokeData + (address - first);
        mBus->SetPageAccess(static_cast<u16>(address >> shift), access);
    }
}

void Cartridge::MapDirectRead(u16 first, u16 end, u8* data)
{
    MapPagesOf(first, end, data, nullptr);
}

void Cartridge::MapDirectWrite(u16 first, u16 end, u8* data)
{
    MapPagesOf(first, end, nullptr, data);
}

void Cartridge::MapDevice(u16 first, u16 end)
{
    MapPagesOf(first, end, nullptr, nullptr);
}

void Cartridge::TakeOverPageZero()
{
    // The old entry has to be saved before MapDevice replaces it; otherwise PageZeroPeek and
    // PageZeroPoke would call this cartridge again without end.
    mPageZero = mBus->PageAccess(0);
    MapDevice(0x0000, 0x0040);
}
