// Shader scripts (.ash): a file parsed by the shader manager, every shader of it asked for by
// name with its textures resolved, and all of them as one model's shader set.
#include "fuzzentries.h"
#include "fuzzinput.h"

#include "parray.h"
#include "prtshadermanager.h"
#include "pstring.h"
#include "support/runtime_fakes.h"

#include <string>
#include <vector>

namespace qxfuzz
{

void FuzzShaderScript(const std::uint8_t* data, std::size_t size)
{
    MemoryFiles files;
    files.Add("/fuzz/input.ash", std::vector<std::uint8_t>(data, data + size));
    rttest::FakeTextureManager textures;
    PRTShaderManager manager;
    PRTShaderManager::ShaderTable* table = nullptr;
    if (!manager.LoadFile("/fuzz/input", table))
        return;

    std::vector<std::string> names;
    PString name;
    PRTShader* shader = nullptr;
    for (bool more = table->First(name, shader); more; more = table->Next(name, shader))
        names.emplace_back(name.CStr());
    PArray<PString> set;
    for (const std::string& n : names)
    {
        manager.GetShader(("/fuzz/input/" + n).c_str(), true);
        set.Append(PString(n.c_str()));
    }
    set.Append(PString("missing"));
    manager.GetShaderSet("/fuzz/input", set);
}

} // namespace qxfuzz
