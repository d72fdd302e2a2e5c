// Test doubles for the runtime layer: an executor whose handler table records every call, and
// a texture manager that hands out plain textures by handle. Header-only, since the support
// library does not link the runtime.
#pragma once

#include "prtclops.h"
#include "prtresource.h"
#include "prttexture.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rttest
{

// One handler call: the record's opcode and its words as the handler saw them.
struct ExecCall
{
    u32 opcode;
    std::vector<RTCLWord> words;
};

// Installs recording handlers for the chosen operations in a private table (the global
// execute table is left alone); the other operations have none.
class FakeExecutor
{
public:
    explicit FakeExecutor(std::initializer_list<u32> handled)
    {
        for (u32 op : handled)
            m_handlers[op] = &FakeExecutor::Record;
    }

    const RTCLHandler* Table() const { return m_handlers; }
    const std::vector<ExecCall>& Calls() const { return m_calls; }

    // Executes the chain from `first`; returns the records visited.
    u32 Run(RTCLWord* first)
    {
        s_active = this;
        RTCLExecContext context;
        const u32 visited = RTCLExecute(first, context, m_handlers);
        s_active = nullptr;
        return visited;
    }

private:
    static void Record(RTCLExecContext& context)
    {
        FakeExecutor* self = s_active;
        const RTCLWord* record = context.current;
        const u32 opcode = RTCLArg(record, 0);
        // Recorded sizes equal the compile-table sizes for every recorded operation but
        // ENDLIST, which is header only.
        u32 words = RTCLCompileTable[opcode].size;
        if (words < 2)
            words = 2;
        self->m_calls.push_back({opcode, std::vector<RTCLWord>(record, record + words)});
    }

    RTCLHandler m_handlers[RTCL_OP_COUNT] = {};
    std::vector<ExecCall> m_calls;
    static inline FakeExecutor* s_active = nullptr;
};

// Creates PRTTexture objects with handles 2, 3, ... (also read from files by Load) and deletes
// them on their last release.
class FakeTextureManager : public PRTResourceManager
{
public:
    FakeTextureManager() : m_previous(g_textureManager) { g_textureManager = this; }
    ~FakeTextureManager() override { g_textureManager = m_previous; }

    PRTResource* Create() override
    {
        if (m_refuseCreate)
            return nullptr;
        auto texture = std::make_unique<PRTTexture>();
        texture->handle = NextHandle();
        texture->refCount = 1;
        PRTResource* raw = texture.get();
        m_objects[raw->handle] = std::move(texture);
        return raw;
    }
    // A texture read from the named file; 0 when it cannot be read.
    u32 Load(const char* name, PRTResource*& outObject) override
    {
        outObject = nullptr;
        auto* texture = static_cast<PRTTexture*>(Create());
        if (!texture)
            return 0;
        const u32 handle = texture->handle;
        const bool loaded = name && texture->LoadFile(name);
        texture->handle = handle; // the file's stored handle is not the manager's
        if (!loaded)
        {
            Release(handle);
            return 0;
        }
        m_loaded.push_back(name);
        outObject = texture;
        return texture->handle;
    }
    u32 LoadByName(const char* name, u32) override
    {
        PRTResource* object = nullptr;
        return Load(name, object);
    }
    PRTResource* Get(u32 handle) override
    {
        auto it = m_objects.find(handle);
        return it == m_objects.end() ? nullptr : it->second.get();
    }
    bool Exists(u32 handle) override { return m_objects.count(handle) != 0; }
    void Release(u32 handle) override
    {
        auto it = m_objects.find(handle);
        if (it != m_objects.end() && --it->second->refCount == 0)
            m_objects.erase(it);
    }
    u32 NextHandle() override { return ++m_counter; }

    size_t Live() const { return m_objects.size(); }
    void RefuseCreate(bool refuse) { m_refuseCreate = refuse; }
    // Names given to Load, in order, of the files that loaded.
    const std::vector<std::string>& Loaded() const { return m_loaded; }

private:
    PRTResourceManager* m_previous;
    std::map<u32, std::unique_ptr<PRTResource>> m_objects;
    u32 m_counter = 1;
    bool m_refuseCreate = false;
    std::vector<std::string> m_loaded;
};

} // namespace rttest
