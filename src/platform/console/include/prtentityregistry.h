// The table of entity class names and their factories, filled by static initialisers before
// the program starts and never emptied.
#pragma once

#include "ptypes.h"

class Entity;

class PRTEntityRegistry
{
public:
    static constexpr u32 MAX_ENTRIES = 128;
    static constexpr u32 MAX_NAME = 31;

    using Factory = Entity* (*)();

    constexpr PRTEntityRegistry() = default;

    // Appends the class unless the name or factory is null, the table is full or the name
    // (cut to MAX_NAME characters) is present ignoring case. The answer is always false.
    bool Register(const char* name, Factory factory);
    // A new entity of the class registered under exactly this name; null when none.
    Entity* Create(const char* name) const;
    u32 Count() const { return m_count; }

    // The program's registry.
    static PRTEntityRegistry& Global();

private:
    struct Entry
    {
        char name[MAX_NAME + 1];
        Factory factory;
    };

    Entry m_entries[MAX_ENTRIES] = {};
    u32 m_count = 0;
};

// A class's factory: a new entity with the next id of the class's own counter, flags 0.
template <class T> Entity* PRTNewEntity()
{
    static u32 nextId = 0;
    return new T(nextId++, 0);
}
