// What the settings program's dialogs share: the start folder that holds "./qxpc.ini", the
// prompts (message boxes and file choosers) they show, the display adapter, the settings-file
// check before writing and the start of the game.
#pragma once

#include "displayadapter.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

inline constexpr char kProductTitle[] = "Zentoro Pellmoor: Ravelle Edition";
inline constexpr char kSettingsFile[] = "./qxpc.ini";
// The game program beside the settings program, started from the start folder.
inline constexpr char kGameProgram[] = "./qxrv";

enum class PromptIcon
{
    Information,
    Warning,
    Error,
};

// The common dialogs. Filters are in the "Description|pattern|" form; a chooser gives nothing
// when the user cancels.
class ConfigPrompts
{
public:
    virtual ~ConfigPrompts() = default;
    virtual void Message(const std::string& text, const std::string& caption, PromptIcon icon) = 0;
    // An existing file; `initial` is the name shown first (it may hold a wildcard).
    virtual std::optional<std::string> OpenFile(const std::string& filter,
                                                const std::string& initial) = 0;
    // A file to write. A name without an extension gets `defaultExtension`; only then is the
    // user asked before an existing file is replaced.
    virtual std::optional<std::string> SaveFile(const std::string& filter,
                                                const std::string& defaultExtension) = 0;
    virtual std::optional<std::string> ChooseFolder(const std::string& title,
                                                    const std::string& initial) = 0;
};

class ConfigEnvironment
{
public:
    using AdapterFactory = std::function<std::unique_ptr<DisplayAdapter>()>;

    // Takes the current directory as the start folder.
    ConfigEnvironment(ConfigPrompts& prompts, AdapterFactory adapters);

    const std::string& StartDirectory() const { return m_startDirectory; }
    ConfigPrompts& Prompts() { return m_prompts; }
    // Null when there is no display adapter.
    std::unique_ptr<DisplayAdapter> CreateAdapter() const;

    // The checks before the launcher opens: false (after a message) when Direct3D is not
    // usable and the program is to end. The settings file is checked in every case.
    bool RunStartupChecks();

    // Back in the start folder, a read-only "./qxpc.ini" is made writable; when that fails a
    // message says so for "reading" or "writing". False only then.
    bool CheckConfigFileWritable(bool reading);

    // Starts "./qxrv" from the start folder, whatever the current folder is.
    void StartGame();

private:
    ConfigPrompts& m_prompts;
    AdapterFactory m_adapters;
    std::string m_startDirectory;
};
