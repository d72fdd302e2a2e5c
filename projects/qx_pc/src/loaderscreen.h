// The loader: spreads the loading of the room's textures and of the properties text over the
// first passes of the main loop, showing only the clear colour.
#pragma once

#include "screenbase.h"

class LoaderScreen : public ScreenBase
{
public:
    LoaderScreen() = default;
    // Frees a properties text nobody took.
    ~LoaderScreen() override;

    bool Init(u32) override { return true; }
    // Intro on the fifth pass, Loader before.
    i32 Update() override;
    void Render(PRTViewport*) override {}
    void Refresh() override {}
    bool IsReady() override { return true; }
    u32 GetFlags() override { return static_cast<u32>(m_step); }
    void SetFlags(u32) override {}
    void SetDevice(PRTViewport*) override {}
    void SetInput(PRTInputManager*) override {}
    void SetFont(PRTFont* font) override { m_font = font; }

    // Hands the properties text over (the taker frees it); null and 0 when there is none.
    void GetPropertiesText(char** text, u32* size);

private:
    i32 m_step = 0;
    PRTFont* m_font = nullptr;
    char* m_propertiesText = nullptr;
    u32 m_propertiesSize = 0;
};
