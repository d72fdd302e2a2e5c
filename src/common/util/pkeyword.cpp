// Keyword table lookup.
#include "pkeyword.h"

namespace
{
// Folds only A to Z, independent of the locale, so other bytes must match exactly.
char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Table names are read only within their 40 bytes, terminated or not.
bool SameName(const char* name, const char (&entry)[40], bool ignoreCase)
{
    for (u32 i = 0; i < sizeof(entry); ++i)
    {
        const char a = ignoreCase ? Lower(name[i]) : name[i];
        const char b = ignoreCase ? Lower(entry[i]) : entry[i];
        if (a != b)
            return false;
        if (a == '\0')
            return true;
    }
    // All 40 bytes matched without a terminator, so the name is equal only if it ends exactly
    // here.
    return name[sizeof(entry)] == '\0';
}
} // namespace

bool LookupKeyword(u32* value, const char* name, const PKeyword* table, u32 count, bool ignoreCase)
{
    // Cleared first so a miss leaves 0; only the return value tells that from a keyword whose
    // value is 0.
    if (value)
        *value = 0;
    if (!name || !table)
        return false;
    // The first match wins, so an earlier entry hides a later one of the same name.
    for (u32 i = 0; i < count; ++i)
    {
        if (SameName(name, table[i].name, ignoreCase))
        {
            if (value)
                *value = table[i].value;
            return true;
        }
    }
    return false;
}
