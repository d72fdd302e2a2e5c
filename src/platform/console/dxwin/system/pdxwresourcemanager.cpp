// Handle managers of models and textures.
#include "pdxwresourcemanager.h"

#include "system/pdxwtexture.h"

#include <cstring>
#include <new>

namespace
{
constexpr const char* kNoObject = "NO_OBJECT";

bool IsNoObject(const char* name)
{
    return name && std::strcmp(name, kNoObject) == 0;
}

PRTResource* MakeTexture()
{
    return new (std::nothrow) PDXWTexture();
}

// The name entry of an object is its key in the name table, owned by the manager.
PString* NameOf(PRTResource* object)
{
    // The cast holds only because Enter stores nothing but a PString in this field.
    return static_cast<PString*>(object->nameEntry);
}
} // namespace

u32 PDXWResourceManager::HandleBucket(u32 k)
{
    // Each multiplier is a power of two plus one, so each step adds a shifted copy: 2 x 1001 hex
    // is 2 + (2 << 12), or 2002 hex. Overflow simply wraps, and the result depends on nothing but
    // the handle, so lookups find the bucket used at insertion.
    u32 h = k * 0x1001u;
    h ^= h >> 22;
    h *= 0x11u;
    h ^= h >> 9;
    h *= 0x401u;
    h ^= h >> 2;
    h *= 0x81u;
    return h % PHashTable<u32, PRTResource*>::BUCKET_COUNT;
}

PDXWResourceManager::PDXWResourceManager(Factory factory) : m_factory(factory) {}

PDXWResourceManager::~PDXWResourceManager()
{
    // The objects stay; only the manager's own name keys go.
    PRTResource* object = nullptr;
    u32 handle = 0;
    for (bool more = m_handles.First(handle, object); more; more = m_handles.Next(handle, object))
    {
        if (object && object->nameEntry)
        {
            delete NameOf(object);
            object->nameEntry = nullptr;
        }
    }
}

void PDXWResourceManager::Enter(PRTResource* object, u32 handle, const char* name)
{
    object->handle = handle;
    object->word = 0;
    // This first reference belongs to the caller. If the name key cannot be made or inserted
    // below, nameEntry stays null and the object is reachable by handle alone.
    object->refCount = 1;
    object->nameEntry = nullptr;
    m_handles.Insert(handle, object, true);
    if (name && *name)
    {
        auto* key = new (std::nothrow) PString(name);
        if (key && m_names.Insert(*key, object, true))
        {
            object->nameEntry = key;
        }
        else
        {
            delete key;
        }
    }
}

u32 PDXWResourceManager::Register(PRTResource* object, const char* name)
{
    if (!object)
    {
        return 0;
    }
    // An object that already has a handle keeps it: the name is ignored and the count is not
    // raised.
    if (object->handle != 0)
    {
        return object->handle;
    }
    const u32 handle = NextHandle();
    Enter(object, handle, name);
    return handle;
}

u32 PDXWResourceManager::Load(const char* name, PRTResource*& outObject)
{
    outObject = nullptr;
    if (!name || IsNoObject(name))
    {
        return 0;
    }
    PRTResource* found = nullptr;
    // A hit adds a reference, so each successful Load, first or repeated, needs its own Release.
    if (m_names.Find(PString(name), found) && found)
    {
        outObject = found;
        found->refCount += 1;
        return found->handle;
    }
    PRTResource* object = m_factory ? m_factory() : nullptr;
    if (!object)
    {
        return 0;
    }
    // The file is read before a handle is drawn, so a failure leaves no table entry to undo.
    if (!object->LoadFile(name))
    {
        delete object;
        return 0;
    }
    const u32 handle = NextHandle();
    Enter(object, handle, name);
    outObject = object;
    return handle;
}

u32 PDXWResourceManager::LoadByName(const char* name, u32)
{
    PRTResource* object = nullptr;
    return Load(name, object);
}

PRTResource* PDXWResourceManager::Create()
{
    PRTResource* object = m_factory ? m_factory() : nullptr;
    if (!object)
    {
        return nullptr;
    }
    Enter(object, NextHandle(), nullptr);
    return object;
}

bool PDXWResourceManager::Exists(u32 handle)
{
    PRTResource* object = nullptr;
    return m_handles.Find(handle, object);
}

PRTResource* PDXWResourceManager::FindByName(const char* name)
{
    PRTResource* object = nullptr;
    if (!name || !*name || !m_names.Find(PString(name), object))
    {
        return nullptr;
    }
    return object;
}

// The lookup adds no reference, so the pointer lasts only as long as other holders keep the
// object.
PRTResource* PDXWResourceManager::Get(u32 handle)
{
    PRTResource* object = nullptr;
    return m_handles.Find(handle, object) ? object : nullptr;
}

void PDXWResourceManager::Release(u32 handle)
{
    PRTResource* object = Get(handle);
    if (!object)
    {
        return;
    }
    // With FLAG_KEEP an object can rest at 0, and this test stops a further Release from taking it
    // lower; a later Load by name brings it back to 1.
    if (object->refCount > 0)
    {
        object->refCount -= 1;
    }
    if (object->refCount != 0 || (m_flags & FLAG_KEEP))
    {
        return;
    }
    // Both table entries go before the object, so no lookup can return it afterwards, and the name
    // entry goes before its key, which the removal still reads.
    m_handles.Remove(handle);
    if (PString* key = NameOf(object))
    {
        m_names.Remove(*key);
        delete key;
        object->nameEntry = nullptr;
    }
    delete object;
}

PDXWTextureManager::PDXWTextureManager() : PDXWResourceManager(MakeTexture) {}
