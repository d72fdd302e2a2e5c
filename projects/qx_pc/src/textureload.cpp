// Texture loading and the named texture table.
#include "textureload.h"

#include "cartridgetable.h"
#include "pcipher.h"
#include "pcodec.h"
#include "pendian.h"
#include "pfile.h"
#include "pmemorytracker.h"
#include "ppackage.h"
#include "prtresource.h"
#include "system/pdxwtexture.h"

#include <cstring>
#include <new>

// Loads asset files whole into tracked memory, opens unpacked lists as packages and registers
// their texture entries with the texture manager. LoadPackageTextures keeps its handles in the
// table's rows, from which Find hands out further references, while LoadCartridgeArt writes its
// handles into CartridgeTable. Both skip names the manager already knows, and neither makes a
// texture while g_textureManager is null. ReleaseAll and ReleaseCartridgeArt give back the two
// sets of handles separately.
NamedTextureTable g_namedTextures;

namespace
{
u8* Allocate(u32 size, u32 alignment, u32 line)
{
    // A size of 0 asks for one alignment unit instead, so a list that states 0 unpacked bytes
    // still gets a block and null keeps meaning failure.
    return static_cast<u8*>(PMemoryTracker::Global().Alloc(size == 0 ? alignment : size, alignment,
                                                           line, "textureload"));
}

void Free(void* block)
{
    PMemoryTracker::Global().Free(block);
}

bool IsTextureFile(const char* name)
{
    // Only the text after the last dot counts, and its case must match: "a.b.rtt" passes, "a.RTT"
    // does not.
    const char* dot = std::strrchr(name, '.');
    return dot && std::strcmp(dot + 1, "rtt") == 0;
}

// A texture of the window layer read from the entry's bytes; null when they are no texture.
PRTTexture* TextureFromBytes(u8* data, u32 size)
{
    auto* texture = new (std::nothrow) PDXWTexture;
    if (!texture)
        return nullptr;
    PFile file;
    file.OpenMemory(PFile::KIND_MEMORY, PFile::DIRECTION_READ, data, size);
    if (!texture->Load(&file))
    {
        delete texture;
        return nullptr;
    }
    return texture;
}

// The entry as a texture registered under `name`: its handle, or 0.
u32 RegisterEntry(PPackage& package, const char* entry, const char* name)
{
    u8* data = nullptr;
    const u32 size = package.Load(entry, &data);
    if (size == 0 || !data || !g_textureManager)
        return 0;
    PRTTexture* texture = TextureFromBytes(data, size);
    if (!texture)
        return 0;
    const u32 handle = g_textureManager->Register(texture, name);
    // Handle 0 means the manager did not take the texture, so it still has to be deleted here.
    if (handle == 0)
        delete texture;
    return handle;
}

bool Known(const char* name)
{
    return g_textureManager && g_textureManager->FindByName(name);
}

// The list opened as a package that owns its unpacked image; false when there is none.
bool OpenList(const char* path, PPackage& package)
{
    u32 size = 0;
    u8* image = NamedTextureTable::LoadFile(path, &size, NamedTextureTable::LOAD_LIST);
    if (!image)
        return false;
    return package.OpenImage(image, size, true);
}
} // namespace

u8* NamedTextureTable::LoadFile(const char* path, u32* size, u32 mode)
{
    PFile file;
    if (!path || !file.Open(path, PFile::MODE_RB))
        return nullptr;
    const i32 fileSize = file.Seek(0, PFile::SEEK_CODE_SIZE);
    if (fileSize <= 0)
        return nullptr;
    const u32 bytes = static_cast<u32>(fileSize);
    u8* buffer = Allocate(bytes, 64, __LINE__);
    if (!buffer)
        return nullptr;
    file.Read(buffer, bytes);
    file.Close();

    if (mode == LOAD_PLAIN || mode == LOAD_DECIPHER)
    {
        if (mode == LOAD_DECIPHER)
            TeaDecipherBuffer(buffer, fileSize, nullptr);
        *size = bytes;
        return buffer;
    }

    // A list states its unpacked size; it must be what the packed bytes can give and what the
    // decoder then gives.
    const u32 packed = bytes >= 4 ? bytes - 4 : 0;
    const u32 unpacked = bytes >= 4 ? LoadLe32(buffer) : 0;
    u8* out = nullptr;
    // A file under 4 bytes has no size field and leaves out null. For a 1004-byte file packed is
    // 1000, and the stated size must pass both limits before any memory is asked for.
    if (bytes >= 4 && unpacked <= MAX_LIST_SIZE &&
        unpacked <= CodecMaxDecodedSize(PCODEC_LZSS, packed))
        out = Allocate(unpacked, 16, __LINE__);
    if (out && unpacked > 0)
    {
        u8 ring[kLzssRingSize];
        // A decode of the wrong length drops the block, so the caller gets null and not a partly
        // filled image.
        if (LzssDecode(out, buffer + 4, ring, packed, unpacked) != unpacked)
        {
            Free(out);
            out = nullptr;
        }
    }
    Free(buffer);
    if (out)
        *size = unpacked;
    return out;
}

u32 NamedTextureTable::LoadPackageTextures(const char* path)
{
    PPackage package;
    if (!OpenList(path, package))
        return 0;
    u32 made = 0;
    PPackageRecord record;
    for (bool more = package.First(record); more; more = package.Next(record))
    {
        // The manager is asked, not m_rows: a texture registered elsewhere under this name gets no
        // row here, and Find will not give it.
        if (record.unpackedSize == 0 || !IsTextureFile(record.name) || Known(record.name))
            continue;
        const u32 handle = RegisterEntry(package, record.name, record.name);
        if (handle == 0)
            continue;
        Row row;
        row.name = record.name;
        row.handle = handle;
        m_rows.Append(row);
        ++made;
    }
    return made;
}

void NamedTextureTable::LoadCartridgeArt(const char* path)
{
    PPackage outer;
    if (!OpenList(path, outer))
        return;
    struct Pass
    {
        const char* entry;
        const char* prefix;
        u32 CartridgeRecord::*field;
    };
    // Each pass ties an inner package to a name prefix and to the handle field it fills. For the
    // label "abc" the first pass loads entry "abc" of rtp.pkg, registers it as "full_abc" and
    // stores the handle in fullArt.
    const Pass passes[] = {{"rtp.pkg", "full_", &CartridgeRecord::fullArt},
                           {"rtpr.pkg", "ss_", &CartridgeRecord::shotArt},
                           {"sctp.pkg", "red_", &CartridgeRecord::redArt}};
    for (const Pass& pass : passes)
    {
        u8* data = nullptr;
        const u32 size = outer.Load(pass.entry, &data);
        PPackage inner;
        // The false leaves ownership of the bytes out of the inner package. The outer one is
        // declared before the loop and so outlives every inner one.
        if (size == 0 || !inner.OpenImage(data, size, false))
            continue;
        for (i32 i = 0; i < CARTRIDGE_COUNT; ++i)
        {
            CartridgeRecord& row = CartridgeTable[i];
            if (!row.labelName)
                continue;
            const PString name(PString(pass.prefix), PString(row.labelName));
            // The prefix keeps the three pictures of one label apart in the manager's names. A row
            // that is skipped here keeps the field value it had.
            if (Known(name.CStr()) || !inner.Exists(row.labelName))
                continue;
            if (const u32 handle = RegisterEntry(inner, row.labelName, name.CStr()))
                row.*pass.field = handle;
        }
    }
}

void NamedTextureTable::ExtractPropertiesFile(const char* path, char** text, u32* size)
{
    *text = nullptr;
    *size = 0;
    PPackage package;
    if (!OpenList(path, package))
        return;
    u8* data = nullptr;
    const u32 bytes = package.Load("cobalt.pro", &data);
    if (bytes == 0 || !data)
        return;
    auto* copy = reinterpret_cast<char*>(Allocate(bytes, 16, __LINE__));
    if (!copy)
        return;
    // The package ends with this function, so the caller gets bytes that do not depend on it. No
    // terminating zero is added: the text must be read by its size.
    std::memcpy(copy, data, bytes);
    *text = copy;
    *size = bytes;
}

u32 NamedTextureTable::Find(const char* name)
{
    if (!name)
        return 0;
    for (u32 i = 0; i < m_rows.Count(); ++i)
    {
        if (m_rows[i].name.Compare(name) != 0)
            continue;
        // The row holds only a handle, so the manager is asked whether the texture still exists
        // before a reference is added to it.
        PRTResource* texture = g_textureManager ? g_textureManager->Get(m_rows[i].handle) : nullptr;
        if (!texture)
            return 0;
        ++texture->refCount;
        return m_rows[i].handle;
    }
    return 0;
}

void NamedTextureTable::ReleaseCartridgeArt()
{
    for (i32 i = 0; i < CARTRIDGE_COUNT; ++i)
    {
        for (u32* art :
             {&CartridgeTable[i].fullArt, &CartridgeTable[i].shotArt, &CartridgeTable[i].redArt})
        {
            // The field is cleared in any case, so a second call finds 0 and does not release the
            // same handle twice.
            if (*art && g_textureManager)
                g_textureManager->Release(*art);
            *art = 0;
        }
    }
}

void NamedTextureTable::ReleaseAll()
{
    for (u32 i = 0; i < m_rows.Count(); ++i)
    {
        if (g_textureManager)
            g_textureManager->Release(m_rows[i].handle);
    }
    // Without the rows a second call has nothing to release. Each row gave back one reference;
    // those taken through Find are still their callers' to release.
    m_rows.Resize(0, false);
}
