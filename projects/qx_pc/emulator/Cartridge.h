// Base of the cartridge bank-switching schemes: the page-mapping helpers every scheme uses,
// type detection from the image and the factory that builds a scheme from the properties.
#pragma once

#include "BusDevice.h"
#include "PageAccess.h"

#include <memory>
#include <string>

class CartridgeProperties;

class Cartridge : public BusDevice
{
public:
    // The scheme name for an image: an MD5 table first, then size and block rules.
    static std::string DetectType(const u8* image, u32 size);
    // The scheme named by Cartridge.Type ("Auto-detect" detects it); none for an unknown type.
    static std::unique_ptr<Cartridge> Create(const u8* image, u32 size,
                                             const CartridgeProperties& properties);

protected:
    // Copies min(size, capacity) bytes of the image; the rest of the storage is zero.
    static void CopyImage(u8* storage, u32 capacity, const u8* image, u32 size);

    // Pages [first, end) of addresses; data is the byte the first address shows, and each
    // later page continues from it. Accesses without a direct base reach this cartridge.
    void MapDirectRead(u16 first, u16 end, u8* data);
    void MapDirectWrite(u16 first, u16 end, u8* data);
    void MapDevice(u16 first, u16 end);

    // Schemes that claim the TIA's page 0x0000-0x003F keep its previous owner, so that register
    // accesses there still reach the TIA.
    void TakeOverPageZero();
    u8 PageZeroPeek(u16 address) { return mPageZero.device->Peek(address); }
    void PageZeroPoke(u16 address, u8 value) { mPageZero.device->Poke(address, value); }

private:
    void MapPagesOf(u16 first, u16 end, u8* peekData, u8* pokeData);

    PageAccess mPageZero;
};
