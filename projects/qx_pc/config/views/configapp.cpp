#include "configapp.h"

#include "launcherwindow.h"

CConfigApp::CConfigApp() : m_environment(m_prompts, &CreateDirect3DAdapter) {}

int CConfigApp::OnRun()
{
    RunSettingsProgram(m_environment);
    return 0;
}
