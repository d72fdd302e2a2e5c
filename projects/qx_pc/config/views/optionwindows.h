// The three option dialogs as wxWidgets dialogs: each shows its dialog logic's controls, hands
// every user action to it and shows the result; OK saves and closes, closing otherwise saves
// nothing.
#pragma once

#include "controllerdialog.h"
#include "radiodialog.h"
#include "videodialog.h"

#include <wx/dialog.h>

class wxCheckBox;
class wxChoice;
class wxTextCtrl;

class VideoWindow final : public wxDialog
{
public:
    VideoWindow(wxWindow* parent, ConfigEnvironment& environment);

private:
    void ShowState();

    CVideoDialog m_logic;
    wxCheckBox* m_fullScreen;
    wxChoice* m_modes;
};

class ControllerWindow final : public wxDialog
{
public:
    ControllerWindow(wxWindow* parent, ConfigEnvironment& environment);

private:
    void ShowState();

    CControllerDialog m_logic;
    wxChoice* m_playerOne;
    wxChoice* m_playerTwo;
    wxChoice* m_paddle;
    wxCheckBox* m_autoCenter;
};

class RadioWindow final : public wxDialog
{
public:
    RadioWindow(wxWindow* parent, ConfigEnvironment& environment);

private:
    void ShowState();

    CRadioDialog m_logic;
    wxChoice* m_stations;
    wxTextCtrl* m_path;
};
