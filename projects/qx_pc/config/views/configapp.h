// The settings program's application object: the start folder is taken when it is made, and
// the program runs once wxWidgets has started.
#pragma once

#include "configenv.h"
#include "wxprompts.h"

#include <wx/app.h>

class CConfigApp final : public wxApp
{
public:
    CConfigApp();

    // Starts wxWidgets. Where it cannot start (no display), the start-up checks still run and
    // their messages go to standard error, and the program ends.
    bool Initialize(int& count, wxChar** arguments) override;
    bool OnInit() override { return true; }
    // Runs the program without a main loop of its own and ends it.
    int OnRun() override;

private:
    WxPrompts m_prompts;
    ConfigEnvironment m_environment;
};

wxDECLARE_APP(CConfigApp);
