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

    bool OnInit() override { return true; }
    // Runs the program without a main loop of its own and ends it.
    int OnRun() override;

private:
    WxPrompts m_prompts;
    ConfigEnvironment m_environment;
};

wxDECLARE_APP(CConfigApp);
