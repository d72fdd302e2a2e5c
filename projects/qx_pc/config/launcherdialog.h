// The launcher: its buttons open the three option dialogs and START GAME starts the game; when
// it opens, [videomode] is corrected to a usable mode and saved.
#pragma once

#include "configenv.h"

class CLauncherDialog
{
public:
    explicit CLauncherDialog(ConfigEnvironment& environment) : m_environment(environment) {}

    // Builds the video options without showing them and saves them at once.
    void OnInitDialog();

    ConfigEnvironment& Environment() { return m_environment; }

private:
    ConfigEnvironment& m_environment;
};
