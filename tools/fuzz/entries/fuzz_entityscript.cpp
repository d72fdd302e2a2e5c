// Entity scripts: parsed from text or read through the file layer, each declared entity made
// by its class name (a plain entity where the class is unknown) and given the parameter lines
// that follow it, as a scene loader does, and put in the script's slots.
#include "fuzzentries.h"
#include "fuzzinput.h"

#include "prtentity.h"
#include "prtentityregistry.h"
#include "prtentityscript.h"

#include <cstring>
#include <memory>
#include <vector>

namespace qxfuzz
{

void FuzzEntityScript(const std::uint8_t* data, std::size_t size)
{
    InputCursor in(data, size);
    const bool fromFile = (in.Byte() & 1) != 0;
    PRTEntityScript script;
    if (fromFile)
    {
        MemoryFiles files;
        files.Add("/fuzz/input.ent", in.RestCopy());
        if (!script.Load("/fuzz/input.ent"))
            return;
    }
    else
    {
        const std::vector<std::uint8_t> text = in.RestCopy();
        if (!script.Parse(reinterpret_cast<const char*>(text.data()),
                          static_cast<u32>(text.size())))
            return;
    }

    u32 tokens = 0;
    std::vector<std::unique_ptr<Entity>> entities;
    Entity* current = nullptr;
    for (u32 line = 0; line < script.LineCount(); ++line)
    {
        const u32 count = script.LineTokenCount(line);
        const char* const* words = script.LineTokens(line);
        Check(count > 0 && words != nullptr, "a kept line has tokens");
        tokens += count;
        for (u32 t = 0; t < count; ++t)
            Check(words[t] != nullptr && words[t][0] != '\0', "every token has text");
        if (std::strcmp(words[0], PRTEntityScript::DECLARATION) == 0 && entities.size() < 64)
        {
            Entity* made = count > 1 ? PRTEntityRegistry::Global().Create(words[1]) : nullptr;
            entities.emplace_back(made != nullptr ? made : new Entity(0, 0));
            current = entities.back().get();
            script.AddEntity(current);
        }
        else if (current != nullptr)
        {
            current->SetParam(0, nullptr, count, words);
        }
    }
    Check(tokens == script.TokenCount(), "the lines hold every token");
    Check(script.SlotsUsed() <= script.SlotCount(), "slots are not overfilled");
    script.ClearEntities();
}

} // namespace qxfuzz
