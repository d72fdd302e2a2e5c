#include "wxprompts.h"

#include "savechoice.h"

#include <wx/dialog.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/window.h>

#include <algorithm>

namespace
{

// The innermost open modal dialog, so that a prompt stays above the dialog that asked for it.
wxWindow* PromptParent()
{
    for (auto it = wxTopLevelWindows.rbegin(); it != wxTopLevelWindows.rend(); ++it)
        if (auto* dialog = wxDynamicCast(*it, wxDialog); dialog && dialog->IsModal())
            return dialog;
    return nullptr;
}

// "Description|pattern|" becomes wxWidgets' "Description|pattern".
wxString Wildcard(const std::string& filter)
{
    std::string w = filter;
    while (!w.empty() && w.back() == '|')
        w.pop_back();
    return wxString::FromUTF8(w);
}

std::optional<std::string> Chosen(int result, const wxString& path)
{
    if (result != wxID_OK)
        return std::nullopt;
    return std::string(path.utf8_str());
}

} // namespace

void WxPrompts::Message(const std::string& text, const std::string& caption, PromptIcon icon)
{
    long style = wxOK | wxCENTRE;
    switch (icon)
    {
    case PromptIcon::Information:
        style |= wxICON_INFORMATION;
        break;
    case PromptIcon::Warning:
        style |= wxICON_WARNING;
        break;
    case PromptIcon::Error:
        style |= wxICON_ERROR;
        break;
    }
    wxMessageBox(wxString::FromUTF8(text), wxString::FromUTF8(caption), style, PromptParent());
}

std::optional<std::string> WxPrompts::OpenFile(const std::string& filter,
                                               const std::string& initial)
{
    // The initial name may be a Windows-style pattern such as ".\radio\*.pls": its folder is
    // where the chooser opens, and a name with a wildcard is left to the filter.
    std::string spelled = initial;
    std::replace(spelled.begin(), spelled.end(), '\\', '/');
    const std::size_t slash = spelled.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : spelled.substr(0, slash);
    std::string name = slash == std::string::npos ? spelled : spelled.substr(slash + 1);
    if (name.find_first_of("*?") != std::string::npos)
        name.clear();
    wxFileDialog dialog(PromptParent(), "Open", wxString::FromUTF8(folder),
                        wxString::FromUTF8(name), Wildcard(filter),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    const int result = dialog.ShowModal();
    return Chosen(result, dialog.GetPath());
}

std::optional<std::string> WxPrompts::SaveFile(const std::string& filter,
                                               const std::string& defaultExtension)
{
    // The toolkit's own overwrite question would test the name as typed, before the extension
    // is added: the question is asked here, of the whole name.
    wxString folder;
    wxString name;
    const auto pick = [&]() -> std::optional<std::string>
    {
        wxFileDialog dialog(PromptParent(), "Save As", folder, name, Wildcard(filter), wxFD_SAVE);
        const int result = dialog.ShowModal();
        folder = dialog.GetDirectory();
        name = dialog.GetFilename();
        return Chosen(result, dialog.GetPath());
    };
    const auto replace = [](const std::string& path)
    {
        const wxString text =
            wxString::FromUTF8(path) + " already exists.\nDo you want to replace it?";
        return wxMessageBox(text, "Confirm Save As", wxYES_NO | wxNO_DEFAULT | wxICON_WARNING,
                            PromptParent()) == wxYES;
    };
    return ChooseFileToWrite(pick, defaultExtension, replace);
}

std::optional<std::string> WxPrompts::ChooseFolder(const std::string& title,
                                                   const std::string& initial)
{
    // The chooser's title is one line.
    std::string oneLine = title;
    std::replace(oneLine.begin(), oneLine.end(), '\n', ' ');
    wxDirDialog dialog(PromptParent(), wxString::FromUTF8(oneLine), wxString::FromUTF8(initial),
                       wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    const int result = dialog.ShowModal();
    return Chosen(result, dialog.GetPath());
}
