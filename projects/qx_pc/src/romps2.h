// The cartridge package cache: makes one cartridge's package current (read whole, plain .rpf or
// enciphered .spn), notes its members, turns its box and cover pictures into textures and hands
// out the ROM image, the settings text and the manual's package.
#pragma once

#include "ptypes.h"

class PPackage;

// The members a cartridge package may hold, by member index.
enum PackageMember : u32
{
    MEMBER_ROM = 0,
    MEMBER_VIS = 1,
    MEMBER_COVER = 2,
    MEMBER_BOX1 = 3,
    MEMBER_BOX2 = 4,
    MEMBER_INFO = 5,
    MEMBER_MANUAL = 6,
    MEMBER_ROM_GIF = 7,
    MEMBER_START_GIF = 8,
    MEMBER_COUNT = 9
};

class RomPackageCache
{
public:
    static constexpr u32 NO_TEXTURE = 0xFFFFFFFFu;
    static constexpr i32 ROW_COUNT = 89;
    // Cartridges past this one have no commercials.
    static constexpr i32 LAST_COMMERCIAL_CARTRIDGE = 55;

    RomPackageCache();
    RomPackageCache(const RomPackageCache&) = delete;
    RomPackageCache& operator=(const RomPackageCache&) = delete;
    ~RomPackageCache();

    // Makes the cartridge's package current when its file exists; always true. Without a file
    // the previous package stays (and GetCartridge does not change).
    bool Select(i32 cartridge);
    // rom.bin of the current package; true when it has bytes.
    bool ReadRom(i32 cartridge, i32 ignored);
    const u8* GetRomData() const { return m_romData; }
    u32 GetRomSize() const { return m_romSize; }
    bool HasVis() const;
    // rom.vis of the current package (not terminated), or null; size is set only when above 0.
    const char* ReadVis(i32* size);
    i32 GetCartridge() const { return m_current; }
    PPackage* GetPackage() const { return m_package; }
    void GetCoverTexture(u32* handle) const;
    void GetBoxTextures(u32* box1, u32* box2) const;
    bool HasRom() const;
    bool HasManual() const { return m_members[MEMBER_MANUAL] != 0; }
    bool HasBoxArt() const { return m_boxArtReady != 0; }
    bool HasMember(u32 member) const { return member < MEMBER_START_GIF && m_members[member] != 0; }
    const char* GetCommercialClip1() const;
    const char* GetCommercialClip2() const;
    // Nothing in the game leaves a package waiting to be opened.
    void ReopenPending() {}
    // Also the progress record back to its defaults.
    void Reset();
    // Once: releases the row.
    void Close();

    // The cartridge the row holds, -1 when empty.
    i32 GetRowCartridge() const { return m_rowCartridge; }
    u32 GetOpenedFrame() const { return m_openedFrame; }

private:
    void OpenPackage(u8* image, u32 size);
    void ReleaseRow();
    u32 LoadGifTexture(u32 member);

    const u8* m_romData = nullptr;
    u32 m_romSize = 0;
    i32 m_rowCount = ROW_COUNT;
    u8 m_closed = 0;
    i32 m_current = -1;
    i32 m_rowCartridge = -1;
    PPackage* m_package = nullptr;
    u32 m_box1 = NO_TEXTURE;
    u32 m_box2 = NO_TEXTURE;
    u32 m_cover = NO_TEXTURE;
    u32 m_openedFrame = 0;
    u8 m_boxArtReady = 0;
    u8 m_members[MEMBER_COUNT - 1] = {}; // start.gif has no flag
};

// The one cache, for the whole run.
extern RomPackageCache g_romPackageCache;
