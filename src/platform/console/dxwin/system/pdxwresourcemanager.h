// Handle managers of models and textures: a handle per loaded or created resource, lookup of
// loaded files by name, and reference counts that delete a resource at its last release.
#pragma once

#include "phashtable.h"
#include "prtresource.h"
#include "pstring.h"
#include "ptypes.h"

class PDXWResourceManager : public PRTResourceManager
{
public:
    // Makes a new empty object of the manager's type (null when allocation fails).
    using Factory = PRTResource* (*)();
    // Flag bit 0: keep objects whose count drops to 0.
    static constexpr u32 FLAG_KEEP = 1;

    explicit PDXWResourceManager(Factory factory);
    ~PDXWResourceManager() override;

    void SetFlags(u32 flags) override { m_flags = flags; }
    u32 Register(PRTResource* object, const char* name) override;
    u32 Load(const char* name, PRTResource*& outObject) override;
    u32 LoadByName(const char* name, u32 unused = 0) override;
    PRTResource* Create() override;
    bool Exists(u32 handle) override;
    PRTResource* FindByName(const char* name) override;
    PRTResource* Get(u32 handle) override;
    void Release(u32 handle) override;
    u32 NextHandle() override { return ++m_counter; }

    // The bucket of a handle in the handle table.
    static u32 HandleBucket(u32 handle);

private:
    class HandleTable : public PHashTable<u32, PRTResource*>
    {
    public:
        u32 Hash(const u32& key) const override { return HandleBucket(key); }
    };

    void Enter(PRTResource* object, u32 handle, const char* name);

    u32 m_flags = 0;
    u32 m_counter = 1;
    HandleTable m_handles;
    PHashTable<PString, PRTResource*> m_names;
    Factory m_factory;
};

// The texture manager: its objects are PDXWTexture.
class PDXWTextureManager : public PDXWResourceManager
{
public:
    PDXWTextureManager();
};

// The model manager: its object type comes from the model layer.
class PDXWModelManager : public PDXWResourceManager
{
public:
    explicit PDXWModelManager(Factory makeModel) : PDXWResourceManager(makeModel) {}
};
