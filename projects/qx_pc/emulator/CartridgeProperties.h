// The named text properties of one cartridge (name, bank-switching type, controllers, display
// window, processor variant), read from the records of the properties text.
#pragma once

#include "ptypes.h"

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

class CartridgeProperties
{
public:
    // Keys that the record lacks are looked up in defaults, when given.
    explicit CartridgeProperties(const CartridgeProperties* defaults = nullptr);
    CartridgeProperties(const CartridgeProperties& other);
    CartridgeProperties& operator=(const CartridgeProperties& other);
    virtual ~CartridgeProperties() = default;

    // The value of key here, else in the defaults, else the empty string.
    std::string Get(std::string_view key) const;
    // Replaces the value of key or appends the pair, doubling the capacity when full.
    void Set(std::string_view key, std::string_view value);

    // Reads one record from the text: forgets the entries, then takes property lines until a
    // record end or the end of the text. cursor and remaining advance past what was read.
    void LoadRecord(const char*& cursor, i32& remaining);
    // Writes the entries as quoted key and value lines, then the record end.
    void SaveRecord(std::ostream& out) const;

    // Releases the entries.
    void Clear();

    u32 Count() const { return mCount; }
    u32 Capacity() const { return mCapacity; }
    const std::string& KeyAt(u32 index) const { return mEntries[index].key; }
    const std::string& ValueAt(u32 index) const { return mEntries[index].value; }
    const CartridgeProperties* Defaults() const { return mDefaults; }
    void SetDefaults(const CartridgeProperties* defaults) { mDefaults = defaults; }

private:
    struct Entry
    {
        std::string key;
        std::string value;
    };

    const CartridgeProperties* mDefaults;
    std::unique_ptr<Entry[]> mEntries;
    u32 mCapacity;
    u32 mCount = 0;
};
