// The entity class registry and the registration of the engine's own classes.
#include "prtentityregistry.h"

#include "prtemitterstandard.h"
#include "prtentitycamera.h"
#include "prtentityparam.h"
#include "prtentitystatic.h"

#include <cstring>

// Maps class names to factory functions in a fixed-size table, so that entities can be created
// from a name. Global() hands out the one shared table, the file-scope object at the end enters
// the engine's own classes during static initialisation, and Create scans the entries in order and
// calls the first matching factory.
PRTEntityRegistry& PRTEntityRegistry::Global()
{
    // Constant-initialised, so registrations from other files' static initialisers find it
    // ready whatever the order.
    static constinit PRTEntityRegistry registry;
    return registry;
}

bool PRTEntityRegistry::Register(const char* name, Factory factory)
{
    if (name == nullptr || factory == nullptr || m_count >= MAX_ENTRIES)
        return false;
    // Zero-filled and one byte longer than strncpy may write, so a name of MAX_NAME characters or
    // more is cut but still terminated. The duplicate check sees the cut name, so names that
    // differ only beyond that length clash.
    char cut[MAX_NAME + 1] = {};
    std::strncpy(cut, name, MAX_NAME);
    for (u32 i = 0; i < m_count; ++i)
        if (PRTSameNameNoCase(cut, m_entries[i].name, sizeof(cut)))
            return false;
    Entry& entry = m_entries[m_count++];
    std::memcpy(entry.name, cut, sizeof(cut));
    entry.factory = factory;
    return false;
}

Entity* PRTEntityRegistry::Create(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    for (u32 i = 0; i < m_count; ++i)
        if (std::strcmp(m_entries[i].name, name) == 0)
            return m_entries[i].factory();
    return nullptr;
}

namespace
{
struct EngineClasses
{
    EngineClasses()
    {
        PRTEntityRegistry& registry = PRTEntityRegistry::Global();
        registry.Register("entityCamera", PRTNewEntity<entityCamera>);
        registry.Register("entityStatic", PRTNewEntity<entityStatic>);
        registry.Register("entityEmitterStandard", PRTNewEntity<entityEmitterStandard>);
    }
};
const EngineClasses s_engineClasses;
} // namespace
