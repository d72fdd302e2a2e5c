// Message boxes over SDL, or one line on standard error when no display can show them.
#include "internal.h"

#include <win32/sdlwindow.h>

#include <cstdio>

namespace
{

// A display exists unless SDL runs (or is asked to run) on a driver without one.
bool DisplayAvailable()
{
    // Once video runs, the driver in use decides; before that only the requested driver in the
    // hint can be asked.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        return !compat::IsHeadlessVideoDriver(SDL_GetCurrentVideoDriver());
    return !compat::IsHeadlessVideoDriver(SDL_GetHint(SDL_HINT_VIDEODRIVER));
}

// The button ids are the Windows ID values, so what SDL reports can be returned as it is.
struct Buttons
{
    int count;
    SDL_MessageBoxButtonData data[3];
};

Buttons ButtonsFor(UINT type)
{
    constexpr Uint32 kReturn = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    constexpr Uint32 kEscape = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    // The low four bits of the type choose the button set and the next four the icon; an unknown
    // set gets a single OK that answers both Return and Escape.
    switch (type & 0x0F)
    {
    case MB_OKCANCEL:
        return {2, {{kReturn, IDOK, "OK"}, {kEscape, IDCANCEL, "Cancel"}}};
    case MB_YESNOCANCEL:
        return {3, {{kReturn, IDYES, "Yes"}, {0, IDNO, "No"}, {kEscape, IDCANCEL, "Cancel"}}};
    case MB_YESNO:
        return {2, {{kReturn, IDYES, "Yes"}, {kEscape, IDNO, "No"}}};
    default:
        return {1, {{kReturn | kEscape, IDOK, "OK"}}};
    }
}

Uint32 IconFlags(UINT type)
{
    switch (type & 0xF0)
    {
    case MB_ICONHAND:
        return SDL_MESSAGEBOX_ERROR;
    case MB_ICONEXCLAMATION:
        return SDL_MESSAGEBOX_WARNING;
    default:
        return SDL_MESSAGEBOX_INFORMATION;
    }
}

} // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    const char* title = caption ? caption : "Error";
    const char* body = text ? text : "";
    Buttons buttons = ButtonsFor(type);
    if (DisplayAvailable())
    {
        SDL_MessageBoxData box{};
        box.flags = IconFlags(type);
        box.window = compat::SdlWindowOf(owner);
        box.title = title;
        box.message = body;
        box.numbuttons = buttons.count;
        box.buttons = buttons.data;
        int pressed = 0;
        // A box closed without a button reports no positive id and counts as the last button:
        // Cancel, No, or a lone OK. If SDL cannot show the box, control falls through to standard
        // error.
        if (SDL_ShowMessageBox(&box, &pressed) == 0)
            return pressed > 0 ? pressed : buttons.data[buttons.count - 1].buttonid;
    }
    std::fprintf(stderr, "%s: %s\n", title, body);
    std::fflush(stderr);
    // With nobody to ask, the first button is the answer: OK or Yes.
    return buttons.data[0].buttonid;
}
