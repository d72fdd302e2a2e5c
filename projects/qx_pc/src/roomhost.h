// What the menu room and its members ask of the rest of the front end: the application's
// cartridge calls and radio stations, the package cache, the texture table, the cartridge art,
// the progress record, the gameplay modes and the manual browser. Every operation has a
// harmless default.
#pragma once

#include "ptypes.h"

#include <vector>

class PConfigFile;
class PPackage;
class PRTInputManager;
class PRTViewport;
class StationPlaylists;
class Visualization;
struct ProgressRecord;

// The art of a cartridge row.
enum RoomArt : u32
{
    ROOM_ART_FULL = 0, // near view of the label
    ROOM_ART_SHOT = 1, // far view
    ROOM_ART_RED = 2   // the television's picture
};

class RoomHost
{
public:
    RoomHost() = default;
    RoomHost(const RoomHost&) = delete;
    RoomHost& operator=(const RoomHost&) = delete;
    virtual ~RoomHost() = default;

    // The application.
    virtual bool IsInputBlocked() { return false; }
    // Reads the cartridge's image and settings text and hands them to the emulator host.
    virtual void SelectCartridge(i32 /*cartridge*/) {}
    // Builds the console and starts the mode (null: the application's choice); false, with
    // nothing started, when there is no image to run.
    virtual bool StartCartridge(i32 /*cartridge*/, Visualization* /*mode*/) { return false; }
    // The radio's seven stations; null when there are none.
    virtual StationPlaylists* GetPlaylists() { return nullptr; }

    // The cartridge package cache: one package current at a time. Texture handles are 0 when
    // there is no picture.
    virtual void SelectPackage(i32 /*cartridge*/) {}
    virtual i32 GetPackageCartridge() { return -1; }
    virtual bool IsPackagePending() { return false; }
    virtual void ReopenPending() {}
    virtual u32 GetCoverTexture() { return 0; }
    virtual void GetBoxTextures(u32* front, u32* back)
    {
        *front = 0;
        *back = 0;
    }
    virtual bool HasRom() { return false; }
    virtual bool HasManual() { return false; }
    virtual bool HasBoxArt() { return false; }
    // Clip paths of the current cartridge, null when it has none.
    virtual const char* GetCommercialClip1() { return nullptr; }
    virtual const char* GetCommercialClip2() { return nullptr; }

    // The named texture table: a handle with one more reference, 0 when the name is unknown.
    virtual u32 FindTexture(const char* /*name*/) { return 0; }
    // A whole file; false when it cannot be read or is empty.
    virtual bool LoadFile(const char* /*path*/, std::vector<u8>& /*bytes*/) { return false; }
    // A cartridge's art, 0 when it has none (or the index is not a cartridge).
    virtual u32 GetCartridgeArt(i32 /*cartridge*/, RoomArt /*art*/) { return 0; }

    // The progress record; null when there is none.
    virtual ProgressRecord* GetProgress() { return nullptr; }

    // Gameplay mode `unlockIndex` (0 CLASSIC to 15), with its section of vis.ini read; null
    // when the mode cannot be made.
    virtual Visualization* CreateMode(u32 /*unlockIndex*/, const PConfigFile& /*settings*/)
    {
        return nullptr;
    }
    virtual void DestroyMode(Visualization* /*mode*/) {}
    virtual const char* GetModeName(const Visualization* /*mode*/) { return ""; }

    // The manual browser: fonts and settings once, a cartridge package's manual page, and one
    // frame of it, false once the browser closed.
    virtual void InitManualBrowser() {}
    virtual void OpenManual(PPackage* /*package*/) {}
    virtual bool UpdateManual(PRTViewport* /*viewport*/, PRTInputManager* /*input*/)
    {
        return false;
    }
    virtual PPackage* GetPackage() { return nullptr; }
};
