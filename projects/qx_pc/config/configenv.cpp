/*
 * Remembers the folder the program starts in and returns to it before the settings file is checked
 * or the game is started, because both are named relative to the current folder. Adapters come
 * from the supplied factory, a new one per call.
 */
#include "configenv.h"

#include <win32/shellapi.h>
#include <win32/windows.h>

#include <utility>

namespace
{

std::string CurrentDirectory()
{
    const DWORD needed = GetCurrentDirectoryA(0, nullptr);
    if (needed == 0)
        return {};
    // The first call counts the terminator, the second does not: for "C:\cfg" they give 7 and 6,
    // and the string is cut to 6. A folder name that has grown in between gives at least `needed`,
    // and the result is empty.
    std::string dir(needed, '\0');
    const DWORD length = GetCurrentDirectoryA(needed, dir.data());
    dir.resize(length < needed ? length : 0);
    return dir;
}

} // namespace

ConfigEnvironment::ConfigEnvironment(ConfigPrompts& prompts, AdapterFactory adapters)
    : m_prompts(prompts), m_adapters(std::move(adapters)), m_startDirectory(CurrentDirectory())
{
}

std::unique_ptr<DisplayAdapter> ConfigEnvironment::CreateAdapter() const
{
    return m_adapters ? m_adapters() : nullptr;
}

bool ConfigEnvironment::RunStartupChecks()
{
    const bool usable = CreateAdapter() != nullptr;
    if (!usable)
        m_prompts.Message("DirectX version 8.1 or higher is Required.\nIf you have just installed "
                          "DirectX, please reboot your computer.",
                          kProductTitle, PromptIcon::Warning);
    CheckConfigFileWritable(true);
    return usable;
}

bool ConfigEnvironment::CheckConfigFileWritable(bool reading)
{
    // Four nulls flush cached profile data, so the attributes are read from an up-to-date file.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, nullptr);
    SetCurrentDirectoryA(m_startDirectory.c_str());
    const DWORD attributes = GetFileAttributesA(kSettingsFile);
    // A missing file passes, since a profile write creates it.
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY))
        return true;
    if (SetFileAttributesA(kSettingsFile, attributes & ~FILE_ATTRIBUTE_READONLY))
        return true;
    m_prompts.Message(std::string("An error occurred while ") + (reading ? "reading" : "writing") +
                          " the configuration file: " + kSettingsFile +
                          "\nYou will be unable to save your changes.",
                      kProductTitle, PromptIcon::Error);
    return false;
}

void ConfigEnvironment::StartGame()
{
    SetCurrentDirectoryA(m_startDirectory.c_str());
    ShellExecuteA(nullptr, "open", kGameProgram, nullptr, nullptr, SW_SHOWDEFAULT);
}
