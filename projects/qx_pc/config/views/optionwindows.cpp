/*
 * Builds the three option dialogs and connects their controls to the logic objects they hold. The
 * constructors follow one order: create the controls, fix the layout, bind the events, initialise
 * the logic, then show its state. Most user actions go to the logic first, and ShowState then
 * copies the logic's state back into the controls, so the logic has the last word on what is
 * displayed. The controls are children of their dialog, which destroys them; the member pointers
 * only refer to them.
 */
#include "optionwindows.h"

#include "cancelclose.h"
#include "controlids.h"
#include "listview.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{

constexpr int kGap = 8;

// A label above its control, as the dialog templates place them.
void AddLabelled(wxWindow* parent, wxSizer* sizer, const char* label, wxWindow* control)
{
    sizer->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxLEFT | wxRIGHT | wxTOP, kGap);
    sizer->Add(control, 0, wxEXPAND | wxALL, kGap);
}

// OK at the bottom right; `save` runs before the dialog ends.
template <typename Save> void AddOkButton(wxDialog* dialog, wxSizer* sizer, Save save)
{
    auto* ok = new wxButton(dialog, wxID_OK, "OK");
    ok->SetDefault();
    // The handler does not call Skip, so the dialog's built-in OK handling does not run as well.
    // `save` is copied into the handler because the button is pressed long after this function has
    // returned.
    ok->Bind(wxEVT_BUTTON,
             [dialog, save](wxCommandEvent&)
             {
                 save();
                 dialog->EndModal(wxID_OK);
             });
    sizer->Add(ok, 0, wxALIGN_RIGHT | wxALL, kGap);
}

// Call this once all controls are in the sizer, since the first fit measures them. The second Fit
// applies the minimum width of 360; -1 leaves the height without a minimum. The dialog takes
// ownership of the sizer.
void FinishLayout(wxDialog* dialog, wxSizer* sizer)
{
    dialog->SetSizerAndFit(sizer);
    dialog->SetMinSize(wxSize(360, -1));
    dialog->Fit();
    dialog->CentreOnParent();
    CloseWithCancel(dialog);
}

} // namespace

VideoWindow::VideoWindow(wxWindow* parent, ConfigEnvironment& environment)
    : wxDialog(parent, wxID_ANY, "VIDEO OPTIONS"), m_logic(environment)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_fullScreen = new wxCheckBox(this, kIdFullScreen, "Full Screen");
    sizer->Add(m_fullScreen, 0, wxALL, kGap);
    m_modes = new wxChoice(this, kIdModeList);
    AddLabelled(this, sizer, "Select Video Mode", m_modes);
    AddOkButton(this, sizer, [this] { m_logic.OnOK(); });
    FinishLayout(this, sizer);

    m_fullScreen->Bind(wxEVT_CHECKBOX,
                       [this](wxCommandEvent& e)
                       {
                           // The logic may not keep the requested state: when no mode can be
                           // listed it falls back and clears the full-screen flag. ShowState then
                           // unchecks the box the user has just checked.
                           m_logic.OnFullScreen(e.IsChecked());
                           ShowState();
                       });
    m_modes->Bind(wxEVT_CHOICE,
                  [this](wxCommandEvent& e)
                  {
                      m_logic.OnSelchangeMode(e.GetSelection());
                      ShowState();
                  });
    // Runs after the controls exist, because ShowState writes to them. The list is filled here for
    // the stored full-screen choice.
    m_logic.OnInitDialog();
    ShowState();
}

// Setting the selection or the check box from code raises no choice or check box event, so this
// cannot call the handlers again.
void VideoWindow::ShowState()
{
    ShowList(m_modes, m_logic.ModeList());
    m_fullScreen->SetValue(m_logic.FullScreenChecked());
}

ControllerWindow::ControllerWindow(wxWindow* parent, ConfigEnvironment& environment)
    : wxDialog(parent, wxID_ANY, "CONTROLLER OPTIONS"), m_logic(environment)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_playerOne = new wxChoice(this, kIdPlayerOne);
    AddLabelled(this, sizer, "Player One Input Device", m_playerOne);
    m_playerTwo = new wxChoice(this, kIdPlayerTwo);
    AddLabelled(this, sizer, "Player Two Input Device", m_playerTwo);
    m_paddle = new wxChoice(this, kIdPaddle);
    AddLabelled(this, sizer, "Paddle Input Device", m_paddle);
    m_autoCenter = new wxCheckBox(this, kIdAutoCenter, "Auto-center");
    sizer->Add(m_autoCenter, 0, wxALL, kGap);
    auto* configure = new wxButton(this, kIdConfigureDevices, "Configure Devices");
    // A hidden control takes no space in the sizer, so the layout closes up as if the button were
    // absent.
    configure->Hide();
    sizer->Add(configure, 0, wxALL, kGap);
    AddOkButton(this, sizer, [this] { m_logic.OnOK(); });
    FinishLayout(this, sizer);

    m_playerOne->Bind(wxEVT_CHOICE,
                      [this](wxCommandEvent& e)
                      {
                          m_logic.OnSelchangePlayerOne(e.GetSelection());
                          ShowState();
                      });
    m_playerTwo->Bind(wxEVT_CHOICE,
                      [this](wxCommandEvent& e)
                      {
                          m_logic.OnSelchangePlayerTwo(e.GetSelection());
                          ShowState();
                      });
    m_paddle->Bind(wxEVT_CHOICE,
                   [this](wxCommandEvent& e)
                   {
                       m_logic.OnSelchangePaddle(e.GetSelection());
                       ShowState();
                   });
    // No ShowState is needed here, as the box already shows what the user set. The other handlers
    // refresh because one choice may alter several controls.
    m_autoCenter->Bind(wxEVT_CHECKBOX,
                       [this](wxCommandEvent& e) { m_logic.OnAutoCenter(e.IsChecked()); });
    configure->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_logic.OnConfigureDevices(); });
    m_logic.OnInitDialog();
    ShowState();
}

void ControllerWindow::ShowState()
{
    ShowList(m_playerOne, m_logic.PlayerOneList());
    ShowList(m_playerTwo, m_logic.PlayerTwoList());
    ShowList(m_paddle, m_logic.PaddleList());
    m_autoCenter->SetValue(m_logic.AutoCenterChecked());
}

RadioWindow::RadioWindow(wxWindow* parent, ConfigEnvironment& environment)
    : wxDialog(parent, wxID_ANY, "RADIO OPTIONS"), m_logic(environment)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_stations = new wxChoice(this, kIdStationList);
    AddLabelled(this, sizer, "Select Radio Station", m_stations);
    // Read-only for the user: the text changes only when ShowState copies the path from the logic.
    m_path =
        new wxTextCtrl(this, kIdStationPath, "", wxDefaultPosition, wxSize(420, -1), wxTE_READONLY);
    sizer->Add(m_path, 0, wxEXPAND | wxLEFT | wxRIGHT, kGap);
    auto* browse = new wxButton(this, kIdBrowse, "Browse...");
    AddLabelled(this, sizer, "Select A Playlist File (*.pls) For This Station", browse);
    auto* create = new wxButton(this, kIdCreatePlaylist, "Create Play List ...");
    // The line break in the label is kept by the static text, which makes it two lines high.
    AddLabelled(this, sizer,
                "Allows You To Select A Directory Containg Music Files.\nAll Supported Music "
                "Formats In This Directory Will Be Included In The New PlayList File.",
                create);
    AddOkButton(this, sizer, [this] { m_logic.OnOK(); });
    FinishLayout(this, sizer);

    m_stations->Bind(wxEVT_CHOICE,
                     [this](wxCommandEvent& e)
                     {
                         // The path field belongs to the selected station, so a new selection
                         // refreshes both the list and the path.
                         m_logic.OnSelchangeStation(e.GetSelection());
                         ShowState();
                     });
    browse->Bind(wxEVT_BUTTON,
                 [this](wxCommandEvent&)
                 {
                     m_logic.BrowsePlaylistFile();
                     ShowState();
                 });
    create->Bind(wxEVT_BUTTON,
                 [this](wxCommandEvent&)
                 {
                     m_logic.OnCreatePlaylist();
                     ShowState();
                 });
    m_logic.OnInitDialog();
    ShowState();
}

void RadioWindow::ShowState()
{
    ShowList(m_stations, m_logic.StationList());
    // ChangeValue, unlike SetValue, sends no text event. The logic holds the path as UTF-8, so it
    // is converted explicitly and does not depend on the current locale.
    m_path->ChangeValue(wxString::FromUTF8(m_logic.PathText()));
}
