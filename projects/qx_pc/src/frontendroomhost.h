// The menu room over the rest of the front end: the application, the package cache, the named
// texture table, the cartridge table, the progress record, the gameplay modes, the manual
// browser and the radio stations. The application's screen factory makes the room with it.
#pragma once

#include "prtbrowser.h"
#include "roomhost.h"

class ScreenBase;

class FrontEndRoomHost : public RoomHost
{
public:
    FrontEndRoomHost();
    ~FrontEndRoomHost() override;

    bool IsInputBlocked() override;
    void SelectCartridge(i32 cartridge) override;
    bool StartCartridge(i32 cartridge, Visualization* mode) override;
    StationPlaylists* GetPlaylists() override;

    void SelectPackage(i32 cartridge) override;
    i32 GetPackageCartridge() override;
    void ReopenPending() override;
    u32 GetCoverTexture() override;
    void GetBoxTextures(u32* front, u32* back) override;
    bool HasRom() override;
    bool HasManual() override;
    bool HasBoxArt() override;
    const char* GetCommercialClip1() override;
    const char* GetCommercialClip2() override;
    PPackage* GetPackage() override;

    u32 FindTexture(const char* name) override;
    bool LoadFile(const char* path, std::vector<u8>& bytes) override;
    u32 GetCartridgeArt(i32 cartridge, RoomArt art) override;
    ProgressRecord* GetProgress() override;

    Visualization* CreateMode(u32 unlockIndex, const PConfigFile& settings) override;
    void DestroyMode(Visualization* mode) override;
    const char* GetModeName(const Visualization* mode) override;

    void InitManualBrowser() override;
    void OpenManual(PPackage* package) override;
    bool UpdateManual(PRTViewport* viewport, PRTInputManager* input) override;

private:
    PRTBrowser m_browser;
};

// A new menu room over the front end (it owns its host), or null when it cannot be made.
ScreenBase* CreateMenuRoomScreen();
