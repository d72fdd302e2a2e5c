// The cartridge package cache.
#include "romps2.h"

#include "cartridgetable.h"
#include "pfile.h"
#include "pmemorytracker.h"
#include "ppackage.h"
#include "progressrecord.h"
#include "prtenginecore.h"
#include "prtresource.h"
#include "prttexture.h"
#include "pstring.h"
#include "textureload.h"

#include <cstring>
#include <new>

// Keeps one cartridge package open at a time, together with the textures and flags derived from
// it. Select finds the file and reads it whole, and OpenPackage swaps it in for the old row, notes
// which members exist and decodes the cover and box pictures. ReadRom and ReadVis then load from
// that open package on request. The row and all that belongs to it go together in ReleaseRow,
// which runs before a new package opens, on Reset and on Close. m_current is the cartridge last
// made current, and m_rowCartridge is the one the row holds.
RomPackageCache g_romPackageCache;

namespace
{
// Indexed by PackageMember, so the order must match that enum. start.gif has a name here but no
// presence flag.
const char* const kMemberNames[MEMBER_COUNT] = {"rom.bin",    "rom.vis",  "cover.gif",
                                                "box1.gif",   "box2.gif", "info.txt",
                                                "manual.htm", "rom.gif",  "start.gif"};

// Guards CartridgeTable lookups; m_current is -1 until a package has been opened.
bool ValidCartridge(i32 cartridge)
{
    return cartridge >= 0 && cartridge < CARTRIDGE_COUNT;
}
} // namespace

RomPackageCache::RomPackageCache() = default;

RomPackageCache::~RomPackageCache()
{
    Close();
}

// m_current keeps its value, but the emptied row makes the next Select of that same cartridge read
// its file again.
void RomPackageCache::Reset()
{
    m_rowCount = ROW_COUNT;
    ReleaseRow();
    // All zero, the volumes too: the room sets the default record when it is entered.
    std::memset(&g_progressRecord, 0, sizeof g_progressRecord);
    g_progressRecord.saved = 1;
    g_progressRecord.radioOn = 1;
}

void RomPackageCache::Close()
{
    // The destructor calls this too, so after an explicit Close it finds m_closed set and does
    // nothing.
    if (m_closed)
        return;
    if (m_package && m_rowCartridge >= 0)
        ReleaseRow();
    m_closed = 1;
}

bool RomPackageCache::Select(i32 cartridge)
{
    // The row already holds this cartridge, so neither the file nor the pictures are loaded again.
    if (m_package && m_rowCartridge == cartridge)
    {
        m_current = cartridge;
        return true;
    }
    // An index outside the table, or a row without a path, leaves the current package as it is.
    if (!ValidCartridge(cartridge) || !CartridgeTable[cartridge].packagePath)
        return true;
    PString stem;
    // The extension in the table does not matter: it is stripped, and .rpf is tried before .spn.
    // Without the file-exists hook neither is looked for.
    PString(CartridgeTable[cartridge].packagePath).StripExtension(stem);
    const PString rpf(stem, PString(".rpf"));
    const PString spn(stem, PString(".spn"));
    if (g_fileExistsHook && g_fileExistsHook(rpf.CStr()))
    {
        PFile file;
        // A file that exists but cannot be opened returns before m_current changes, so the
        // previous package stays. An empty file or a failed allocation, by contrast, goes on to
        // OpenPackage with no image and replaces the row with an empty one.
        if (!file.Open(rpf.CStr(), PFile::MODE_RB))
            return true;
        const i32 size = file.Seek(0, PFile::SEEK_CODE_SIZE);
        u8* image = nullptr;
        if (size > 0)
        {
            image = static_cast<u8*>(
                PMemoryTracker::Global().Alloc(static_cast<u32>(size), 64, __LINE__, "romps2"));
            if (image)
                file.Read(image, static_cast<u32>(size));
        }
        // Must be set before OpenPackage, which copies m_current into m_rowCartridge.
        m_current = cartridge;
        OpenPackage(image, image ? static_cast<u32>(size) : 0);
        file.Close();
    }
    else if (g_fileExistsHook && g_fileExistsHook(spn.CStr()))
    {
        u32 size = 0;
        u8* image =
            NamedTextureTable::LoadFile(spn.CStr(), &size, NamedTextureTable::LOAD_DECIPHER);
        m_current = cartridge;
        OpenPackage(image, image ? size : 0);
    }
    return true;
}

void RomPackageCache::OpenPackage(u8* image, u32 size)
{
    // The old row goes first. This also zeroes the member flags and sets the handles to
    // NO_TEXTURE, which the steps below rely on when the new package does not open.
    ReleaseRow();
    m_package = new (std::nothrow) PPackage;
    if (m_package && image)
        m_package->OpenImage(image, size, true);
    else
        PMemoryTracker::Global().Free(image);
    if (m_package && m_package->IsOpen())
    {
        // Counts from 7 (rom.gif) down to 0, exactly the eight entries of m_members. start.gif,
        // index 8, would lie past its end.
        for (u32 member = MEMBER_ROM_GIF + 1; member-- > 0;)
            m_members[member] = m_package->Exists(kMemberNames[member]) ? 1 : 0;
    }
    if (m_members[MEMBER_COVER])
    {
        // The flag is withdrawn when the picture does not decode, so a set cover flag means that
        // m_cover is a real handle.
        m_cover = LoadGifTexture(MEMBER_COVER);
        if (m_cover == NO_TEXTURE)
            m_members[MEMBER_COVER] = 0;
    }
    // A package without a cover shows no manual.
    if (!m_members[MEMBER_COVER])
        m_members[MEMBER_MANUAL] = 0;
    // Box art counts only as a pair. If one side fails, both flags are cleared, while the side
    // that did load keeps its handle until ReleaseRow gives it back.
    if (m_members[MEMBER_BOX1] && m_members[MEMBER_BOX2])
    {
        m_box1 = LoadGifTexture(MEMBER_BOX1);
        m_box2 = LoadGifTexture(MEMBER_BOX2);
        if (m_box1 != NO_TEXTURE && m_box2 != NO_TEXTURE)
            m_boxArtReady = 1;
        else
            m_members[MEMBER_BOX1] = m_members[MEMBER_BOX2] = 0;
    }
    // Set even when the package did not open, so selecting the same cartridge again does not retry
    // the file.
    m_rowCartridge = m_current;
    m_openedFrame = g_engineCore ? g_engineCore->GetFrameCount() : 0;
}

u32 RomPackageCache::LoadGifTexture(u32 member)
{
    u8* data = nullptr;
    const u32 size = m_package ? m_package->Load(kMemberNames[member], &data) : 0;
    if (size == 0 || !data)
        return NO_TEXTURE;
    // The decoder gets a copy of its own, freed as soon as the texture is made, and not the bytes
    // that the package handed out.
    auto* copy = static_cast<u8*>(PMemoryTracker::Global().Alloc(size, 64, __LINE__, "romps2"));
    if (!copy)
        return NO_TEXTURE;
    std::memcpy(copy, data, size);
    PRTTexture* texture = PRTTexture::FromGif(copy, size);
    PMemoryTracker::Global().Free(copy);
    return texture ? texture->handle : NO_TEXTURE;
}

void RomPackageCache::ReleaseRow()
{
    if (m_package)
    {
        delete m_package;
        m_package = nullptr;
        // Textures are released only along with a package. That is enough, because LoadGifTexture
        // returns NO_TEXTURE when there is none.
        for (u32* texture : {&m_cover, &m_box1, &m_box2})
        {
            if (*texture != NO_TEXTURE && g_textureManager)
                g_textureManager->Release(*texture);
        }
    }
    m_rowCartridge = -1;
    m_cover = m_box1 = m_box2 = NO_TEXTURE;
    m_openedFrame = 0;
    m_boxArtReady = 0;
    std::memset(m_members, 0, sizeof m_members);
    // The ROM pointer is dropped without being freed, so a pointer obtained from GetRomData must
    // not be used after the row changes.
    m_romData = nullptr;
    m_romSize = 0;
}

// Both arguments are ignored: the ROM always comes from the open package. A failed read clears the
// pointer and the size of an earlier one.
bool RomPackageCache::ReadRom(i32, i32)
{
    u8* data = nullptr;
    m_romSize = m_package ? m_package->Load(kMemberNames[MEMBER_ROM], &data) : 0;
    m_romData = m_romSize ? data : nullptr;
    return m_romSize != 0;
}

bool RomPackageCache::HasVis() const
{
    return m_members[MEMBER_VIS] != 0;
}

const char* RomPackageCache::ReadVis(i32* size)
{
    u8* data = nullptr;
    const u32 bytes = m_package ? m_package->Load(kMemberNames[MEMBER_VIS], &data) : 0;
    if (bytes == 0 || !data)
        return nullptr;
    if (size)
        *size = static_cast<i32>(bytes);
    return reinterpret_cast<const char*>(data);
}

void RomPackageCache::GetCoverTexture(u32* handle) const
{
    *handle = m_cover;
}

void RomPackageCache::GetBoxTextures(u32* box1, u32* box2) const
{
    *box1 = m_box1;
    *box2 = m_box2;
}

bool RomPackageCache::HasRom() const
{
    return m_members[MEMBER_ROM] != 0 || m_rowCartridge < m_rowCount;
}

// Looks at m_current and not at the row. Index 55 is the last that can return a clip; 56 gives
// null whatever the table holds.
const char* RomPackageCache::GetCommercialClip1() const
{
    return ValidCartridge(m_current) && m_current <= LAST_COMMERCIAL_CARTRIDGE
               ? CartridgeTable[m_current].commercialClip1
               : nullptr;
}

const char* RomPackageCache::GetCommercialClip2() const
{
    return ValidCartridge(m_current) && m_current <= LAST_COMMERCIAL_CARTRIDGE
               ? CartridgeTable[m_current].commercialClip2
               : nullptr;
}
