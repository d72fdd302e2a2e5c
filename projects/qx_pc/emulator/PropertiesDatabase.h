// The cartridge properties records of the properties text, in a search tree keyed by the
// images' MD5 digests.
#pragma once

#include "CartridgeProperties.h"

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

class PropertiesDatabase
{
public:
    // Gives the shared default properties; called at construction and at every Load.
    using DefaultsSource = std::function<const CartridgeProperties*()>;

    // Over the console's shared defaults, Machine::DefaultProperties.
    PropertiesDatabase();
    explicit PropertiesDatabase(DefaultsSource defaults);
    PropertiesDatabase(const PropertiesDatabase&) = delete;
    PropertiesDatabase& operator=(const PropertiesDatabase&) = delete;
    virtual ~PropertiesDatabase();

    // Reads every record of the text; text and remaining advance to its end. A later record with
    // the same digest replaces an earlier one.
    void Load(const char* text, i32* remaining);
    // Files a copy of the record under its Cartridge.MD5 value.
    void Insert(const CartridgeProperties& record);
    // out becomes a copy of the record with that digest, or an empty set over the defaults.
    void Lookup(std::string_view md5, CartridgeProperties& out) const;
    // Writes every record, each subtree's records before its node's.
    void Save(std::ostream& out) const;

    const CartridgeProperties* Defaults() const { return mDefaults; }

private:
    struct Node
    {
        std::string key; // the record's Cartridge.MD5
        CartridgeProperties* record;
        Node* left;
        Node* right;
    };

    DefaultsSource mDefaultsSource;
    const CartridgeProperties* mDefaults;
    Node* mRoot = nullptr;
};
