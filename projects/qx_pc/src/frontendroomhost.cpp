// The menu room over the rest of the front end.
#include "frontendroomhost.h"

#include "cartridgetable.h"
#include "frontendapp.h"
#include "pmemorytracker.h"
#include "progressrecord.h"
#include "romps2.h"
#include "scene.h"
#include "textureload.h"
#include "vismodes.h"
#include "visualizations.h"

#include <memory>
#include <new>

namespace
{
// Answers the menu room's requests by forwarding them to the front end's global objects, with null
// and range checks where there may be nothing to forward to. Picture handles from the package
// cache are converted to the room's form, in which 0 means none. The manual is handled
// differently: the host holds the browser itself, and InitManualBrowser gives it the texture
// lookup, fonts and page that OpenManual and UpdateManual then work with. CreateMenuRoomScreen
// builds a host and hands it to the new room.
u32 FindNamedTexture(const char* name)
{
    return g_namedTextures.Find(name);
}

// The package cache's "no picture" is all bits set; the room's is 0.
u32 Picture(u32 handle)
{
    return handle == RomPackageCache::NO_TEXTURE ? 0 : handle;
}

// The manual's page on the screen, inside a margin.
constexpr i32 BROWSER_MARGIN = 30;
constexpr PRTFontRect BROWSER_PAGE = {30, 30, 580, 420};
} // namespace

FrontEndRoomHost::FrontEndRoomHost() : m_browser(0, false) {}

FrontEndRoomHost::~FrontEndRoomHost() = default;

bool FrontEndRoomHost::IsInputBlocked()
{
    return g_frontEndApp != nullptr && g_frontEndApp->IsInputBlocked();
}

void FrontEndRoomHost::SelectCartridge(i32 cartridge)
{
    // With no application the selection is dropped; StartCartridge and GetPlaylists answer false
    // and null in the same case.
    if (g_frontEndApp != nullptr)
        g_frontEndApp->SelectCartridge(cartridge);
}

bool FrontEndRoomHost::StartCartridge(i32 cartridge, Visualization* mode)
{
    return g_frontEndApp != nullptr && g_frontEndApp->StartCartridge(cartridge, mode);
}

StationPlaylists* FrontEndRoomHost::GetPlaylists()
{
    return g_frontEndApp != nullptr ? &g_frontEndApp->GetStations() : nullptr;
}

void FrontEndRoomHost::SelectPackage(i32 cartridge)
{
    g_romPackageCache.Select(cartridge);
}

i32 FrontEndRoomHost::GetPackageCartridge()
{
    return g_romPackageCache.GetCartridge();
}

void FrontEndRoomHost::ReopenPending()
{
    g_romPackageCache.ReopenPending();
}

u32 FrontEndRoomHost::GetCoverTexture()
{
    // Preset to the cache's "no picture" value, so the result is 0 even if the call leaves the
    // handle unwritten.
    u32 handle = RomPackageCache::NO_TEXTURE;
    g_romPackageCache.GetCoverTexture(&handle);
    return Picture(handle);
}

void FrontEndRoomHost::GetBoxTextures(u32* front, u32* back)
{
    // Both pointers must be valid: the cache's answers are read back through them and converted in
    // place.
    g_romPackageCache.GetBoxTextures(front, back);
    *front = Picture(*front);
    *back = Picture(*back);
}

bool FrontEndRoomHost::HasRom()
{
    return g_romPackageCache.HasRom();
}

bool FrontEndRoomHost::HasManual()
{
    return g_romPackageCache.HasManual();
}

bool FrontEndRoomHost::HasBoxArt()
{
    return g_romPackageCache.HasBoxArt();
}

const char* FrontEndRoomHost::GetCommercialClip1()
{
    return g_romPackageCache.GetCommercialClip1();
}

const char* FrontEndRoomHost::GetCommercialClip2()
{
    return g_romPackageCache.GetCommercialClip2();
}

PPackage* FrontEndRoomHost::GetPackage()
{
    return g_romPackageCache.GetPackage();
}

u32 FrontEndRoomHost::FindTexture(const char* name)
{
    return g_namedTextures.Find(name);
}

bool FrontEndRoomHost::LoadFile(const char* path, std::vector<u8>& bytes)
{
    u32 size = 0;
    u8* block = NamedTextureTable::LoadFile(path, &size, NamedTextureTable::LOAD_PLAIN);
    if (block == nullptr)
        return false;
    // The bytes are copied out so that the block can go straight back to the tracker; the caller
    // keeps only the vector. A file of size 0 gives false, just like one that cannot be loaded.
    bytes.assign(block, block + size);
    PMemoryTracker::Global().Free(block);
    return !bytes.empty();
}

u32 FrontEndRoomHost::GetCartridgeArt(i32 cartridge, RoomArt art)
{
    // Tested before the table is indexed, so -1 or CARTRIDGE_COUNT gives 0, the room's value for
    // no picture.
    if (cartridge < 0 || cartridge >= CARTRIDGE_COUNT)
        return 0;
    const CartridgeRecord& row = CartridgeTable[cartridge];
    switch (art)
    {
    case ROOM_ART_FULL:
        return row.fullArt;
    case ROOM_ART_SHOT:
        return row.shotArt;
    case ROOM_ART_RED:
        return row.redArt;
    }
    return 0;
}

ProgressRecord* FrontEndRoomHost::GetProgress()
{
    return &g_progressRecord;
}

Visualization* FrontEndRoomHost::CreateMode(u32 unlockIndex, const PConfigFile& settings)
{
    // The caller gets the mode with its settings already read, or null, and hands it back through
    // DestroyMode, which deletes it.
    Visualization* mode = CreateVisualization(unlockIndex);
    if (mode != nullptr)
        mode->LoadIniSection(settings);
    return mode;
}

void FrontEndRoomHost::DestroyMode(Visualization* mode)
{
    delete mode;
}

const char* FrontEndRoomHost::GetModeName(const Visualization* mode)
{
    return mode != nullptr ? mode->GetDisplayName() : "";
}

void FrontEndRoomHost::InitManualBrowser()
{
    m_browser.SetTextureLookup(FindNamedTexture);
    m_browser.LoadFontNamed(PString("/qx/fonts/twcent.rtf"), "twcent.rtt");
    m_browser.LoadFontNamed(PString("/qx/fonts/twcent_i.rtf"), "twcent_i.rtt");
    m_browser.LoadFontNamed(PString("/qx/fonts/twcent_b.rtf"), "twcent_b.rtt");
    m_browser.LoadSettings();
    // Assigned after LoadSettings, so the margin and page stand whatever the settings hold.
    m_browser.m_margin = BROWSER_MARGIN;
    m_browser.m_rect = BROWSER_PAGE;
}

void FrontEndRoomHost::OpenManual(PPackage* package)
{
    m_browser.OpenFromPackage(package, PString("manual.htm"));
}

bool FrontEndRoomHost::UpdateManual(PRTViewport* viewport, PRTInputManager* input)
{
    return m_browser.Update(viewport, input);
}

ScreenBase* CreateMenuRoomScreen()
{
    auto host = std::unique_ptr<FrontEndRoomHost>(new (std::nothrow) FrontEndRoomHost);
    if (!host)
        return nullptr;
    // If this allocation fails, the constructor does not run and the local pointer still owns the
    // host, which is freed on return.
    return new (std::nothrow) MenuRoomScreen(std::move(host));
}
