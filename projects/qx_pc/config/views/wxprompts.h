// The prompts of the settings program as wxWidgets message boxes and file and folder choosers.
#pragma once

#include "configenv.h"

class WxPrompts final : public ConfigPrompts
{
public:
    void Message(const std::string& text, const std::string& caption, PromptIcon icon) override;
    std::optional<std::string> OpenFile(const std::string& filter,
                                        const std::string& initial) override;
    std::optional<std::string> SaveFile(const std::string& filter,
                                        const std::string& defaultExtension) override;
    std::optional<std::string> ChooseFolder(const std::string& title,
                                            const std::string& initial) override;
};
