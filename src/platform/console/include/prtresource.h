// The common base of models and textures shared by handle, and the interface of the managers
// that hand out those handles and count references.
#pragma once

#include "ptypes.h"

class PRTResource
{
public:
    PRTResource() = default;
    PRTResource(const PRTResource&) = delete;
    PRTResource& operator=(const PRTResource&) = delete;
    virtual ~PRTResource() = default;

    // Loads the resource from a file; what the managers call for a name.
    virtual bool LoadFile(const char* name) = 0;

    // Bookkeeping of the managers: 0 at construction.
    u32 handle = 0;
    u32 word = 0;
    u32 refCount = 0;
    void* nameEntry = nullptr;
};

// Handle 0 names no resource.
class PRTResourceManager
{
public:
    PRTResourceManager() = default;
    PRTResourceManager(const PRTResourceManager&) = delete;
    PRTResourceManager& operator=(const PRTResourceManager&) = delete;
    virtual ~PRTResourceManager() = default;

    virtual void SetFlags(u32 /*flags*/) {}
    virtual u32 Register(PRTResource* /*object*/, const char* /*name*/) { return 0; }
    virtual u32 Load(const char* /*name*/, PRTResource*& outObject)
    {
        outObject = nullptr;
        return 0;
    }
    virtual u32 LoadByName(const char* /*name*/, u32 /*unused*/ = 0) { return 0; }
    // A new anonymous object with a handle and one reference.
    virtual PRTResource* Create() { return nullptr; }
    virtual bool Exists(u32 /*handle*/) { return false; }
    virtual PRTResource* FindByName(const char* /*name*/) { return nullptr; }
    virtual PRTResource* Get(u32 /*handle*/) { return nullptr; }
    virtual void Release(u32 /*handle*/) {}
    virtual void Reserved10() {}
    virtual u32 NextHandle() { return 0; }
};

// The model and texture managers; set and cleared by the platform's engine core.
extern PRTResourceManager* g_modelManager;
extern PRTResourceManager* g_textureManager;
