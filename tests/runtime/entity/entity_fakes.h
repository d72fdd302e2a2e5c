// Test doubles for entities: models whose draws record a marker, a model manager that counts
// references by name, a shader source, and a reader of the records in a list.
#pragma once

#include "prtclist.h"
#include "prtentityshaders.h"
#include "prtmodel.h"
#include "prtresource.h"

#include <map>
#include <string>
#include <vector>

namespace enttest
{

// Markers the fake model's draws record as RTCL_OP_SHADER.
constexpr u32 DRAW_MARK = 0xD1;
// The three marks differ so that a test reading the list back through Records can tell which draw
// ran, and in what order.
constexpr u32 GEOMETRY_MARK = 0xD2;
constexpr u32 SHADOW_MARK = 0xD3;

// Draws nothing: each draw appends one shader record carrying its mark to the list it is given.
class FakeModel : public PRTModel
{
public:
    void Draw(PRTCList* list) override { list->Shader(DRAW_MARK); }
    void DrawGeometry(PRTCList* list) override { list->Shader(GEOMETRY_MARK); }
    void DrawShadow(PRTCList* list, const void* light) override
    {
        list->Shader(SHADOW_MARK);
        // Only the address from the latest shadow draw is kept, for comparison; the model does not
        // own the light.
        shadowLight = light;
    }
    void Hook6(void* a) override { hooked = a; }

    const void* shadowLight = nullptr;
    void* hooked = nullptr;
};

// Models by name, handles from 2, deleted on the last release.
class FakeModelManager : public PRTResourceManager
{
public:
    // Installs itself as the global manager and remembers the one it replaces, which the
    // destructor puts back. Nested fakes must therefore be destroyed in reverse order of
    // construction.
    FakeModelManager() : m_previous(g_modelManager) { g_modelManager = this; }
    ~FakeModelManager() override
    {
        // Models still loaded are deleted whatever their reference count, so anything holding a
        // model has to be gone before the manager is.
        for (auto& [handle, model] : m_live)
            delete model;
        g_modelManager = m_previous;
    }

    // The model the next load of `name` makes.
    FakeModel& Offer(const std::string& name, u32 flags = 0)
    {
        // The offer is a template that is never handed out as a loaded model. Map elements do not
        // move, so the returned reference stays usable while further names are offered; offering a
        // name again returns the same template with its flags overwritten.
        FakeModel& m = m_offers[name];
        m.m_flags = flags;
        return m;
    }

    u32 LoadByName(const char* name, u32 = 0) override
    {
        // Only live handles are searched. Names of released handles stay in m_names, but they
        // can't match here because their handles have left m_live.
        for (auto& [handle, model] : m_live)
            if (m_names[handle] == name)
            {
                ++model->refCount;
                return handle;
            }
        // Uses find rather than the index operator, so that asking for an unknown name doesn't
        // create an offer for it. Such a load fails with handle 0.
        auto offer = m_offers.find(name);
        if (offer == m_offers.end())
            return 0;
        // Flags, bounds, shader names and the set name are copied now, so changes made to the
        // offer later don't reach a model that is already loaded.
        auto* model = new FakeModel();
        model->m_flags = offer->second.m_flags;
        model->SetBounds(offer->second.m_min, offer->second.m_max);
        for (u32 i = 0; i < offer->second.m_shaderNames.Count(); ++i)
            model->m_shaderNames.Append(offer->second.m_shaderNames[i]);
        model->m_shaderSetName = offer->second.m_shaderSetName;
        // The counter is raised before use and never goes back, so the first handle is 2 and a
        // released handle is not given out again.
        model->handle = ++m_counter;
        model->refCount = 1;
        m_live[model->handle] = model;
        m_names[model->handle] = name;
        return model->handle;
    }
    PRTResource* Get(u32 handle) override
    {
        auto it = m_live.find(handle);
        return it == m_live.end() ? nullptr : it->second;
    }
    void Release(u32 handle) override
    {
        // Counts calls, not deletions: a release of an unknown handle is counted too, though it
        // changes nothing else.
        ++releases;
        auto it = m_live.find(handle);
        if (it != m_live.end() && --it->second->refCount == 0)
        {
            delete it->second;
            m_live.erase(it);
        }
    }

    u32 RefCount(u32 handle) const
    {
        auto it = m_live.find(handle);
        return it == m_live.end() ? 0 : it->second->refCount;
    }
    size_t Live() const { return m_live.size(); }

    u32 releases = 0;

private:
    PRTResourceManager* m_previous;
    std::map<std::string, FakeModel> m_offers;
    std::map<u32, FakeModel*> m_live;
    std::map<u32, std::string> m_names;
    u32 m_counter = 1;
};

// Shaders are stand-in addresses; each knows its sort value, normal map and base size.
struct FakeShader
{
    u32 sort;
    const void* normalMap;
    f32 width;
    f32 height;
};

class FakeShaderSource : public PRTEntityShaderSource
{
public:
    // Takes the global slot and gives it back in the destructor, in the same way as the model
    // manager above.
    FakeShaderSource() : m_previous(g_entityShaderSource) { g_entityShaderSource = this; }
    ~FakeShaderSource() override { g_entityShaderSource = m_previous; }

    void Add(const std::string& file, const std::string& name, FakeShader shader)
    {
        // Adding the same file and name again overwrites the entry in place, so pointers handed
        // out earlier then show the new values.
        m_shaders[file + "/" + name] = shader;
    }

    // Returns one slot per name, in the order of names, with null where no such shader was added.
    // A null file counts as an empty one, so its keys begin with the slash.
    PRTShader** GetShaderSet(const char* file, const PArray<PString>& names) override
    {
        lastFile = file ? file : "";
        // Each call keeps its own set until the source is destroyed. When m_sets grows, the inner
        // vectors are moved along with their buffers, so arrays returned earlier stay valid.
        auto& set = m_sets.emplace_back();
        for (u32 i = 0; i < names.Count(); ++i)
        {
            auto it = m_shaders.find(lastFile + "/" + names[i].CStr());
            set.push_back(it == m_shaders.end() ? nullptr
                                                : reinterpret_cast<PRTShader*>(&it->second));
        }
        return set.data();
    }
    u32 GetSort(const PRTShader* s) override { return Of(s).sort; }
    const void* GetNormalMap(const PRTShader* s) override { return Of(s).normalMap; }
    void GetBaseTextureSize(const PRTShader* s, f32& w, f32& h) override
    {
        w = Of(s).width;
        h = Of(s).height;
    }

    std::string lastFile;

private:
    // Undoes the cast made in GetShaderSet, so it accepts only non-null pointers that came from
    // there.
    static const FakeShader& Of(const PRTShader* s)
    {
        return *reinterpret_cast<const FakeShader*>(s);
    }

    PRTEntityShaderSource* m_previous;
    std::map<std::string, FakeShader> m_shaders;
    std::vector<std::vector<PRTShader*>> m_sets;
};

// A list's records as {opcode, argument words from w2}.
struct Op
{
    u32 opcode;
    std::vector<RTCLWord> args;
};

inline std::vector<Op> Records(const PRTCList& list)
{
    std::vector<Op> ops;
    for (const RTCLWord* r = list.GetFirstOp(); r != nullptr; r = RTCLNext(r))
    {
        const u32 opcode = RTCLArg(r, 0);
        // The table's size counts the whole record including its first two words, so a size of 3
        // yields one argument. The lower limit of 2 below gives an empty range for shorter records
        // instead of an end before its start.
        u32 words = RTCLCompileTable[opcode].size;
        ops.push_back({opcode, std::vector<RTCLWord>(r + 2, r + (words > 2 ? words : 2))});
    }
    return ops;
}

} // namespace enttest
