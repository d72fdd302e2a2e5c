/*
 * Runs the program from the start-up checks through the launcher to the game. The launcher draws
 * its own picture and icons in memory, lays out four buttons, and opens a modal option dialog for
 * three of them, passing on the environment held by its logic object. The fourth ends the launcher
 * with wxID_OK, the one result that leads to the game being started.
 */
#include "launcherwindow.h"

#include "cancelclose.h"
#include "controlids.h"
#include "optionwindows.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/iconbndl.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>

namespace
{

constexpr int kGap = 8;

// The launcher's picture: the title on a dark screen with the glow of a television.
wxBitmap MakePicture()
{
    wxBitmap bitmap(400, 150);
    wxMemoryDC dc(bitmap);
    dc.GradientFillLinear(wxRect(0, 0, 400, 150), wxColour(12, 16, 48), wxColour(64, 24, 72),
                          wxSOUTH);
    dc.SetPen(wxPen(wxColour(255, 170, 40), 3));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRoundedRectangle(12, 12, 376, 126, 12);
    wxFont title(wxFontInfo(17).Bold().Family(wxFONTFAMILY_SWISS));
    dc.SetFont(title);
    dc.SetTextForeground(wxColour(255, 214, 120));
    const wxString line1 = "Zentoro Pellmoor:";
    const wxString line2 = "Ravelle Edition";
    wxSize size1 = dc.GetTextExtent(line1);
    wxSize size2 = dc.GetTextExtent(line2);
    // The lines sit around the middle, y = 75: the first ends 2 pixels above it, the second starts
    // 2 below. Half the leftover width centres each one.
    dc.DrawText(line1, (400 - size1.x) / 2, 75 - size1.y - 2);
    dc.DrawText(line2, (400 - size2.x) / 2, 77);
    // The bitmap has to be released from the device context before it is used elsewhere.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

// The application icon: a joystick with its red button.
wxIcon MakeIcon(int edge)
{
    wxBitmap bitmap(edge, edge);
    {
        // The inner block destroys the device context, which releases the bitmap before
        // CopyFromBitmap reads it.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxColour(12, 16, 48)));
        dc.Clear();
        // The shapes are laid out on a 32-pixel grid. For an edge of 16 the scale is 0.5, so the
        // 24-wide base becomes 12 pixels wide.
        const double s = edge / 32.0;
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(wxBrush(wxColour(40, 40, 40)));
        dc.DrawRectangle(wxRound(4 * s), wxRound(18 * s), wxRound(24 * s), wxRound(10 * s));
        dc.SetBrush(wxBrush(wxColour(90, 90, 90)));
        dc.DrawRectangle(wxRound(14 * s), wxRound(6 * s), wxRound(4 * s), wxRound(13 * s));
        dc.SetBrush(wxBrush(wxColour(220, 40, 30)));
        dc.DrawCircle(wxRound(16 * s), wxRound(6 * s), wxRound(4 * s));
        dc.DrawCircle(wxRound(8 * s), wxRound(20 * s), wxRound(2 * s));
    }
    wxIcon icon;
    icon.CopyFromBitmap(bitmap);
    return icon;
}

} // namespace

LauncherWindow::LauncherWindow(wxWindow* parent, ConfigEnvironment& environment)
    : wxDialog(parent, wxID_ANY, kProductTitle), m_logic(environment)
{
    m_logic.OnInitDialog();

    wxIconBundle icons;
    icons.AddIcon(MakeIcon(16));
    icons.AddIcon(MakeIcon(32));
    SetIcons(icons);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticBitmap(this, wxID_ANY, MakePicture()), 0, wxALL, kGap);
    struct
    {
        int id;
        const char* label;
    } const buttons[] = {
        {kIdVideoOptions, "VIDEO OPTIONS"},
        {kIdControllerOptions, "CONTROLLER OPTIONS"},
        {kIdRadioOptions, "RADIO OPTIONS"},
        {wxID_OK, "START GAME"},
    };
    for (const auto& b : buttons)
    {
        auto* button = new wxButton(this, b.id, b.label);
        sizer->Add(button, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kGap);
        // Makes Enter press START GAME.
        if (b.id == wxID_OK)
            button->SetDefault();
    }
    SetSizerAndFit(sizer);
    Centre();
    CloseWithCancel(this);

    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&)
        {
            // A new dialog is built on each click, so its logic starts afresh instead of keeping
            // choices from a cancelled visit. ShowModal blocks until it closes, after which the
            // launcher is usable again.
            VideoWindow dialog(this, m_logic.Environment());
            dialog.ShowModal();
        },
        kIdVideoOptions);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&)
        {
            ControllerWindow dialog(this, m_logic.Environment());
            dialog.ShowModal();
        },
        kIdControllerOptions);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&)
        {
            RadioWindow dialog(this, m_logic.Environment());
            dialog.ShowModal();
        },
        kIdRadioOptions);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_OK); }, wxID_OK);
}

bool RunSettingsProgram(ConfigEnvironment& environment)
{
    // Failed checks end the run before any window is made.
    if (!environment.RunStartupChecks())
        return false;
    bool start = false;
    {
        // The block destroys the launcher window before StartGame is called; only the result is
        // carried out of it.
        LauncherWindow launcher(nullptr, environment);
        start = launcher.ShowModal() == wxID_OK;
    }
    if (start)
        environment.StartGame();
    return start;
}
