// Keyword tables: name and value records searched by name.
#pragma once

#include "ptypes.h"

struct PKeyword
{
    char name[40];
    u32 value;
};

// *value = 0; the first record whose name equals name (ignoring ASCII case when asked) gives its
// value and true.
bool LookupKeyword(u32* value, const char* name, const PKeyword* table, u32 count, bool ignoreCase);
