// The front end's whole-file loader (plain, deciphered or LZSS-unpacked lists), the passes that
// turn the asset packages into textures, and the table of the room's textures by entry name.
#pragma once

#include "parray.h"
#include "pstring.h"
#include "ptypes.h"

class NamedTextureTable
{
public:
    enum LoadMode : u32
    {
        LOAD_PLAIN = 0,
        LOAD_LIST = 1, // u32 unpacked size, then LZSS data
        LOAD_DECIPHER = 3,
    };

    // Largest unpacked size a list may claim.
    static constexpr u32 MAX_LIST_SIZE = 256u << 20;

    struct Row
    {
        PString name;
        u32 handle = 0;
    };

    NamedTextureTable() = default;
    NamedTextureTable(const NamedTextureTable&) = delete;
    NamedTextureTable& operator=(const NamedTextureTable&) = delete;

    // The whole file (a memory-tracker block the caller frees), or null when it cannot be
    // read, is empty, or is a list whose stated size the file cannot hold or the decoder does
    // not give; size is left alone then.
    static u8* LoadFile(const char* path, u32* size, u32 mode);

    // Every ".rtt" entry of the list not yet known to the texture manager becomes a texture
    // registered under its entry name; the count made.
    u32 LoadPackageTextures(const char* path);
    // The full_, ss_ and red_ art of every cartridge row from the list's three inner packages.
    void LoadCartridgeArt(const char* path);
    // "cobalt.pro" of the list: a memory-tracker copy the caller frees; size 0 and null text
    // when there is none.
    static void ExtractPropertiesFile(const char* path, char** text, u32* size);

    // The handle of the first row with this name with one more reference taken, or 0.
    u32 Find(const char* name);
    void ReleaseCartridgeArt();
    void ReleaseAll();

    u32 Count() const { return m_rows.Count(); }
    const Row& RowAt(u32 index) const { return m_rows[index]; }

private:
    PArray<Row> m_rows;
};

// The one table, for the whole run.
extern NamedTextureTable g_namedTextures;
