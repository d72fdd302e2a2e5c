// The shader manager: shader files parsed on demand and shared by name, shader sets for
// models, and the vertex and pixel programs the platform registers by name.
#pragma once

#include "parray.h"
#include "phashtable.h"
#include "prtentityshaders.h"
#include "prtshader.h"
#include "pstring.h"
#include "ptypes.h"

#include <memory>
#include <vector>

class PRTShaderManager
{
public:
    // Handles a vertex program and a pixel program name (one is a vertex format or layout).
    static constexpr u32 VERTEX_PROGRAM_HANDLES = 21;
    static constexpr u32 PIXEL_PROGRAM_HANDLES = 15;
    static constexpr u32 UNSET_HANDLE = 0xFFFFFFFFu;

    using ShaderTable = PHashTable<PString, PRTShader*>;

    // Installs the manager as the entities' shader source while none is installed.
    PRTShaderManager();
    PRTShaderManager(const PRTShaderManager&) = delete;
    PRTShaderManager& operator=(const PRTShaderManager&) = delete;
    virtual ~PRTShaderManager();

    // The file's shader table, parsed once (a name without "." is read as name.ash; the
    // extension "bsh" is refused). False when the file cannot be read.
    bool LoadFile(const char* name, ShaderTable*& out);
    // Reads and parses a whole file into a new table; null when it cannot be read.
    ShaderTable* ParseFile(const char* path);
    // "file/shader": the shader, its textures resolved when asked; null when the file or the
    // name is missing.
    PRTShader* GetShader(const char* path, bool resolve);
    // One shader per name from one file, textures resolved, null entries where missing. The
    // set belongs to the manager.
    PRTShaderSet* GetShaderSet(const char* file, const PArray<PString>& names);

    const u32* FindVertexShader(const char* name) const;
    const u32* FindPixelShader(const char* name) const;
    // Stores the handle at the index of the name's array when that entry is still unset.
    bool RegisterVertexShader(const char* name, u32 index, u32 handle);
    bool RegisterPixelShader(const char* name, u32 index, u32 handle);

    u32 ParsedCount() const { return static_cast<u32>(m_parsed.size()); }
    u32 ResolvedCount() const { return static_cast<u32>(m_resolved.size()); }

private:
    using Programs = PHashTable<PString, u32*>;

    PRTShader* FindShader(const char* file, const char* shader, bool resolve);
    static bool Register(Programs& table, u32 size, const char* name, u32 index, u32 handle);
    static const u32* Find(const Programs& table, const char* name);

    std::unique_ptr<PRTEntityShaderSource> m_entitySource;
    std::vector<PRTShader*> m_resolved;
    std::vector<PRTShader*> m_parsed;
    Programs m_vertexPrograms;
    Programs m_pixelPrograms;
    PHashTable<PString, ShaderTable*> m_files;
    struct OwnedSet
    {
        PRTShaderSet set;
        std::unique_ptr<PRTShader*[]> shaders;
    };
    std::vector<std::unique_ptr<OwnedSet>> m_sets;
};

// The program's shader manager; made and deleted by the platform's engine core.
extern PRTShaderManager* g_shaderManager;
