/*
 * Starts the toolkit and hands control to the settings program, or runs just the start-up checks
 * with console messages when the toolkit fails to start.
 */
#include "configapp.h"

#include "launcherwindow.h"

#include <cstdio>

namespace
{

// The prompts where no dialog can show: messages on standard error, no choosers.
class StandardErrorPrompts final : public ConfigPrompts
{
public:
    void Message(const std::string& text, const std::string& caption, PromptIcon) override
    {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        std::fflush(stderr);
    }
    std::optional<std::string> OpenFile(const std::string&, const std::string&) override
    {
        // An empty result reads as a cancelled chooser.
        return std::nullopt;
    }
    std::optional<std::string> SaveFile(const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
    std::optional<std::string> ChooseFolder(const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
};

} // namespace

// m_prompts is declared before m_environment, so it is constructed first and destroyed last.
CConfigApp::CConfigApp() : m_environment(m_prompts, &CreateDirect3DAdapter) {}

bool CConfigApp::Initialize(int& count, wxChar** arguments)
{
    if (wxApp::Initialize(count, arguments))
        return true;
    StandardErrorPrompts prompts;
    ConfigEnvironment environment(prompts, &CreateDirect3DAdapter);
    environment.RunStartupChecks();
    return false;
}

int CConfigApp::OnRun()
{
    RunSettingsProgram(m_environment);
    // The exit code is 0 whether or not the game was started.
    return 0;
}
