// Parameter-table lookup and value readers shared by the entity classes.
#include "prtentityparam.h"

#include <cstdlib>

namespace
{
// Matches a parameter's name against a class's table and reads the values after it. The first
// token is the name, so each reader needs one token more than it has values, and a reader that
// finds too few leaves its output untouched.
char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

f32 Decimal(const char* token)
{
    return static_cast<f32>(std::atof(token));
}
} // namespace

bool PRTSameNameNoCase(const char* a, const char* b, u32 limit)
{
    for (u32 i = 0; i < limit; ++i)
    {
        if (Lower(a[i]) != Lower(b[i]))
            return false;
        if (a[i] == '\0')
            return true;
    }
    // Names that agree over the whole limit count as equal even if one goes on: with a limit of 4,
    // "rate" matches "rateVar", but with 8 they differ at the fifth character.
    return true;
}

bool PRTApplyEntityParam(const PRTEntityParam* table, u32 rowCount, u32 flags, void* context,
                         Entity* entity, u32 tokenCount, const char* const* tokens)
{
    if (tokenCount == 0 || tokens == nullptr || tokens[0] == nullptr)
        return false;
    for (u32 i = 0; i < rowCount; ++i)
    {
        const PRTEntityParam& row = table[i];
        if (PRTSameNameNoCase(tokens[0], row.name, sizeof(row.name)))
        {
            // The handler's result is dropped: true means only that the name was found.
            row.handler(flags, context, entity, tokenCount, tokens);
            return true;
        }
    }
    return false;
}

bool PRTReadParamVec3(u32 tokenCount, const char* const* tokens, PVec3& out)
{
    if (tokenCount < 4)
        return false;
    out = {Decimal(tokens[1]), Decimal(tokens[2]), Decimal(tokens[3])};
    return true;
}

bool PRTReadParamFloat(u32 tokenCount, const char* const* tokens, f32& out)
{
    if (tokenCount < 2)
        return false;
    out = Decimal(tokens[1]);
    return true;
}

const char* PRTReadParamName(u32 tokenCount, const char* const* tokens)
{
    // The pointer is the caller's own token, valid only as long as that is.
    return tokenCount < 2 ? nullptr : tokens[1];
}
