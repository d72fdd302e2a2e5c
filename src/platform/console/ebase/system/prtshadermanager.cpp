// The shader manager: files parsed once and kept for the run, shaders found by file and name.
#include "prtshadermanager.h"

#include "pfile.h"
#include "prtshaderscript.h"

#include <cstring>
#include <new>
#include <string>
#include <strings.h>

PRTShaderManager* g_shaderManager = nullptr;

namespace
{
// Largest shader file read whole.
constexpr i32 kMaxFileBytes = 16 * 1024 * 1024;

const char* AfterLastSlash(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}
// What model entities ask of the shaders: their sets, sort values, normal maps and sizes.
class ManagerShaderSource final : public PRTEntityShaderSource
{
public:
    explicit ManagerShaderSource(PRTShaderManager& manager) : m_manager(manager) {}

    // The array belongs to the manager's set and the caller must not free it. Entries are null for
    // shaders that were not found.
    PRTShader** GetShaderSet(const char* file, const PArray<PString>& names) override
    {
        PRTShaderSet* set = m_manager.GetShaderSet(file, names);
        return set != nullptr ? set->shaders : nullptr;
    }
    u32 GetSort(const PRTShader* shader) override { return shader->sort; }
    const void* GetNormalMap(const PRTShader* shader) override
    {
        const PRTShaderTextureSlot* slot = shader->Slot(shader->NormalMapSlot());
        return slot != nullptr ? slot->texture : nullptr;
    }
    void GetBaseTextureSize(const PRTShader* shader, f32& width, f32& height) override
    {
        // UpdateStage fills in this size, so it is meaningful only once the shader has been
        // updated with a base texture in place.
        width = shader->baseTextureSize[0];
        height = shader->baseTextureSize[1];
    }

private:
    PRTShaderManager& m_manager;
};
} // namespace

PRTShaderManager::PRTShaderManager()
{
    // Only installs its source when there is none yet, so a second manager does not take over from
    // the first.
    if (g_entityShaderSource == nullptr)
    {
        m_entitySource = std::make_unique<ManagerShaderSource>(*this);
        g_entityShaderSource = m_entitySource.get();
    }
}

PRTShaderManager::~PRTShaderManager()
{
    // Withdraws the global pointer only if it is this manager's own, and does so before the
    // shaders behind it are deleted.
    if (m_entitySource && g_entityShaderSource == m_entitySource.get())
        g_entityShaderSource = nullptr;
    // The parsed list owns the shaders. The file tables and the sets just refer to them, so
    // deleting a table below frees no shader.
    for (PRTShader* shader : m_parsed)
        delete shader;
    PString key;
    ShaderTable* table = nullptr;
    for (bool more = m_files.First(key, table); more; more = m_files.Next(key, table))
        delete table;
    u32* handles = nullptr;
    for (bool more = m_vertexPrograms.First(key, handles); more;
         more = m_vertexPrograms.Next(key, handles))
        delete[] handles;
    for (bool more = m_pixelPrograms.First(key, handles); more;
         more = m_pixelPrograms.Next(key, handles))
        delete[] handles;
}

bool PRTShaderManager::LoadFile(const char* name, ShaderTable*& out)
{
    out = nullptr;
    if (name == nullptr || *name == '\0')
        return false;
    const char* base = AfterLastSlash(name);
    // The key is the name without its directory, so files of the same name in two directories
    // share the one loaded first. The extension is part of it: "metal" and "metal.ash" are two
    // entries, although both read a file called metal.ash.
    const PString key(base);
    if (m_files.Find(key, out))
        return true;
    const char* dot = std::strrchr(base, '.');
    std::string path(name);
    // A name without an extension gets ".ash", and one ending in "bsh" is refused.
    if (dot == nullptr)
        path += ".ash";
    else if (strcasecmp(dot + 1, "bsh") == 0)
        return false;
    out = ParseFile(path.c_str());
    // A failed load is not stored, so the next request tries the file again.
    if (out == nullptr)
        return false;
    m_files.Insert(key, out, false);
    return true;
}

// Returns null when the file cannot be opened, is too large or there is no memory for the table. A
// file that contains no shader still gives an empty table and so counts as loaded.
PRTShaderManager::ShaderTable* PRTShaderManager::ParseFile(const char* path)
{
    PFile file;
    if (path == nullptr || !file.Open(path, PFile::MODE_RB))
        return nullptr;
    const i32 size = file.Seek(0, PFile::SEEK_CODE_SIZE);
    if (size < 0 || size > kMaxFileBytes)
    {
        file.Close();
        return nullptr;
    }
    // The string ends in a zero byte, which gives the parser its end of text without a length.
    std::string text(static_cast<size_t>(size), '\0');
    if (size > 0)
        file.Read(text.data(), static_cast<u32>(size));
    file.Close();

    auto* table = new (std::nothrow) ShaderTable;
    if (table == nullptr)
        return nullptr;
    PRTShaderLog& log = PRTShaderLogger();
    const char* cursor = text.c_str();
    PRTShader* shader = new (std::nothrow) PRTShader;
    while (shader != nullptr && PRTParseShader(&cursor, *shader, log))
    {
        PRTShader* known = nullptr;
        // The first shader of a name wins: later ones with that name, and those without a name,
        // are deleted and never reach the table or the owning list.
        if (shader->name.IsEmpty() || table->Find(shader->name, known))
        {
            // A name already in the file: the object is used again for the next shader.
            delete shader;
        }
        else
        {
            table->Insert(shader->name, shader, false);
            m_parsed.push_back(shader);
        }
        shader = new (std::nothrow) PRTShader;
    }
    // The loop ends with one object that did not receive a shader; deleting null is harmless if
    // the last allocation failed.
    delete shader;
    return table;
}

PRTShader* PRTShaderManager::FindShader(const char* file, const char* name, bool resolve)
{
    ShaderTable* table = nullptr;
    if (!LoadFile(file, table))
        return nullptr;
    PRTShader* shader = nullptr;
    if (!table->Find(PString(name), shader) || shader == nullptr)
        return nullptr;
    // Textures are loaded on first demand. ResolveTextures marks the shader as resolved even when
    // a texture is missing, so each shader enters m_resolved once.
    if (resolve && !shader->TexturesResolved())
    {
        shader->ResolveTextures();
        m_resolved.push_back(shader);
    }
    return shader;
}

PRTShader* PRTShaderManager::GetShader(const char* path, bool resolve)
{
    if (path == nullptr)
        return nullptr;
    // The last slash parts file from shader: "fx/metal/rust" asks for shader "rust" in file
    // "fx/metal". A path without a slash names no file and gives null.
    const char* slash = std::strrchr(path, '/');
    if (slash == nullptr)
        return nullptr;
    const std::string file(path, static_cast<size_t>(slash - path));
    return FindShader(file.c_str(), slash + 1, resolve);
}

// Each call builds a new set, even for the same file and names, and m_sets keeps it. A caller
// should hold on to the result and not ask again for each frame.
PRTShaderSet* PRTShaderManager::GetShaderSet(const char* file, const PArray<PString>& names)
{
    auto owned = std::make_unique<OwnedSet>();
    const u32 count = names.Count();
    if (count > 0)
    {
        owned->shaders.reset(new (std::nothrow) PRTShader*[count]);
        if (owned->shaders == nullptr)
            return nullptr;
        owned->set = {count, owned->shaders.get()};
    }
    // The set's shaders are drawn at once: their textures are resolved here as GetShader
    // does when asked.
    for (u32 i = 0; i < count; ++i)
        owned->shaders[i] = FindShader(file, names[i].CStr(), true);
    m_sets.push_back(std::move(owned));
    // The sets are held through pointers, so the returned address stays valid when m_sets grows.
    return &m_sets.back()->set;
}

// Each name has one array of size handles, created at its first registration and filled in by
// index over later calls.
bool PRTShaderManager::Register(Programs& table, u32 size, const char* name, u32 index, u32 handle)
{
    if (name == nullptr || index >= size)
        return false;
    u32* handles = nullptr;
    const PString key(name);
    if (!table.Find(key, handles))
    {
        handles = new (std::nothrow) u32[size];
        if (handles == nullptr)
            return false;
        // All entries are marked unset, so that a reader can tell which indices have not been
        // registered.
        for (u32 i = 0; i < size; ++i)
            handles[i] = UNSET_HANDLE;
        if (!table.Insert(key, handles, false))
        {
            // The table did not take the array, so nothing else would free it.
            delete[] handles;
            return false;
        }
    }
    // The first handle registered for an index stays. A second one is ignored, yet the call still
    // returns true.
    if (handles[index] == UNSET_HANDLE)
        handles[index] = handle;
    return true;
}

// The array remains the manager's property and may still hold UNSET_HANDLE entries. Its length is
// not returned: it is VERTEX_PROGRAM_HANDLES or PIXEL_PROGRAM_HANDLES, depending on the table.
const u32* PRTShaderManager::Find(const Programs& table, const char* name)
{
    u32* handles = nullptr;
    if (name == nullptr || !table.Find(PString(name), handles))
        return nullptr;
    return handles;
}

bool PRTShaderManager::RegisterVertexShader(const char* name, u32 index, u32 handle)
{
    return Register(m_vertexPrograms, VERTEX_PROGRAM_HANDLES, name, index, handle);
}

bool PRTShaderManager::RegisterPixelShader(const char* name, u32 index, u32 handle)
{
    return Register(m_pixelPrograms, PIXEL_PROGRAM_HANDLES, name, index, handle);
}

const u32* PRTShaderManager::FindVertexShader(const char* name) const
{
    return Find(m_vertexPrograms, name);
}

const u32* PRTShaderManager::FindPixelShader(const char* name) const
{
    return Find(m_pixelPrograms, name);
}
