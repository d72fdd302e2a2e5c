// The launcher as a wxWidgets dialog: the picture, the three option buttons and START GAME.
#pragma once

#include "launcherdialog.h"

#include <wx/dialog.h>

class LauncherWindow final : public wxDialog
{
public:
    LauncherWindow(wxWindow* parent, ConfigEnvironment& environment);

private:
    CLauncherDialog m_logic;
};

// The whole program once wxWidgets runs: the start-up checks, the launcher, and the game
// started when the launcher ends with START GAME (true then). Escape or the close box end the
// launcher and start nothing.
bool RunSettingsProgram(ConfigEnvironment& environment);
