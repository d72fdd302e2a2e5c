// Named entity parameters: the table lookup every entity class shares and the readers of the
// decimal values that follow a parameter's name.
#pragma once

#include "prtentity.h"
#include "ptypes.h"
#include "pvector.h"

// True when a and b are equal ignoring ASCII case, comparing at most `limit` characters.
bool PRTSameNameNoCase(const char* a, const char* b, u32 limit);

// Runs the row of `table` named tokens[0] (ignoring case); true when a row matched.
bool PRTApplyEntityParam(const PRTEntityParam* table, u32 rowCount, u32 flags, void* context,
                         Entity* entity, u32 tokenCount, const char* const* tokens);

template <u32 N>
bool PRTApplyEntityParam(const PRTEntityParam (&table)[N], u32 flags, void* context, Entity* entity,
                         u32 tokenCount, const char* const* tokens)
{
    return PRTApplyEntityParam(table, N, flags, context, entity, tokenCount, tokens);
}

// The values after the name: a vector needs 4 tokens, one value 2, a name 2; with fewer the
// output is left as it is and the answer is false.
bool PRTReadParamVec3(u32 tokenCount, const char* const* tokens, PVec3& out);
bool PRTReadParamFloat(u32 tokenCount, const char* const* tokens, f32& out);
const char* PRTReadParamName(u32 tokenCount, const char* const* tokens);
