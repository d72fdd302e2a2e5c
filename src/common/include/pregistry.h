// Named objects in one global list, so that a value can be asked for by name.
#pragma once

#include "ptypes.h"

class PRegistryItem
{
public:
    explicit PRegistryItem(const char* name) : m_name(name) {}
    // A destroyed item leaves the list, so that no lookup meets it afterwards.
    virtual ~PRegistryItem();
    PRegistryItem(const PRegistryItem&) = delete;
    PRegistryItem& operator=(const PRegistryItem&) = delete;

    // The base has no value: *out = 0.
    virtual void GetValue(u32* out) const;

    // Pushes the item at the head of the global list (once).
    void Link();
    const char* Name() const { return m_name; }

    // The linked item with exactly that name, or null.
    static PRegistryItem* Find(const char* name);
    // The named item's value, 0 when there is none.
    static u32 QueryValue(const char* name);

private:
    void Unlink();

    PRegistryItem* m_next = nullptr;
    const char* m_name;
    bool m_linked = false;
};
