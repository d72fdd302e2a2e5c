// The launcher: its buttons open the three option dialogs and START GAME starts the game; when
// it opens, [videomode] is corrected to a usable mode and saved.
#pragma once

#include "configenv.h"

// Control identifiers of the launcher.
inline constexpr int kIdVideoOptions = 1000;
inline constexpr int kIdControllerOptions = 1001;
inline constexpr int kIdRadioOptions = 1002;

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
