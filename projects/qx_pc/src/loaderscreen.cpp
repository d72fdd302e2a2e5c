// The loader screen.
#include "loaderscreen.h"

#include "frontendapp.h"
#include "pmemorytracker.h"
#include "textureload.h"

// Runs the start-up loading as numbered steps, one per Update call: the texture package, two calls
// that only move on, the properties text, then the change to the intro. The text belongs to this
// screen until GetPropertiesText passes it on.
LoaderScreen::~LoaderScreen()
{
    PMemoryTracker::Global().Free(m_propertiesText);
}

i32 LoaderScreen::Update()
{
    switch (m_step)
    {
    case 0:
        g_namedTextures.LoadPackageTextures("/qx/assets/textures.ls1");
        m_step = 2;
        return FRONTEND_LOADER;
    case 2:
        m_step = 3;
        return FRONTEND_LOADER;
    case 3:
        m_step = 5;
        return FRONTEND_LOADER;
    case 5:
        // Extraction is given the pointer to fill, so a text still held is freed first.
        PMemoryTracker::Global().Free(m_propertiesText);
        NamedTextureTable::ExtractPropertiesFile("/qx/assets/misc.ls1", &m_propertiesText,
                                                 &m_propertiesSize);
        m_step = 6;
        return FRONTEND_LOADER;
    case 6:
        return FRONTEND_INTRO;
    default:
        return FRONTEND_LOADER;
    }
}

void LoaderScreen::GetPropertiesText(char** text, u32* size)
{
    *text = m_propertiesText;
    *size = m_propertiesSize;
    // The caller owns the block now. Clearing the pointer keeps the destructor from freeing it
    // too, and a second call gives null and 0.
    m_propertiesText = nullptr;
    m_propertiesSize = 0;
}
