// Cartridge with a TKX co-processor: two 4 KB program banks, 2 KB of display data behind eight
// fetchers, a random-number register and three music voices published in TkxMusicState.
#pragma once

#include "Cartridge.h"

// Music voices 0-2 (fetchers 5-7) as published by the cartridge and as last applied.
struct TkxMusicStateBlock
{
    u8 tops[4];
    u8 bottoms[4];
    u8 counterLows[4];
    u8 modes[4];
    u8 appliedTops[4];
    u8 appliedBottoms[4];
    u8 appliedCounterLows[4];
    u8 appliedModes[4];
    u8 period[3];
    u8 duty[3];
    u8 phase[3];
    u8 phaseBase[3];
};

extern TkxMusicStateBlock TkxMusicState;
// Set by the host: ramped pulse edges.
extern u8 TkxMusicSoftEdges;

// Fills count unsigned samples (0..120) from TkxMusicState.
void RenderTkxMusic(u8* buffer, u32 count);

class CartridgeTKX : public Cartridge
{
public:
    CartridgeTKX(const u8* image, u32 size);

    const char* Name() const override { return "CartridgeTKX"; }
    void Reset() override { SelectBank(1); }
    void MapPages(SystemBus* bus) override;
    u8 Peek(u16 address) override;
    void Poke(u16 address, u8 value) override;

    u16 Bank() const { return mBank; }
    u8 RandomNumber() const { return mRandom; }
    u16 Counter(u32 fetcher) const { return mFetcher[fetcher].counter; }
    u8 Flag(u32 fetcher) const { return mFetcher[fetcher].flag; }

private:
    struct Fetcher
    {
        u8 top;
        u8 bottom;
        u16 counter;
        u8 flag;
        u8 musicControl;
        u8 secondControl;
    };

    void SelectBank(u16 bank);
    void StepRandom();
    void UpdateFlag(u32 fetcher);
    u8 MusicRead();

    u8 mProgram[8192];
    u8 mDisplay[2048];
    Fetcher mFetcher[8] = {};
    u8 mRandom = 1;
    u16 mBank = 1;
};
