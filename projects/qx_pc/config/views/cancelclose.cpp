/*
 * Binds two handlers that end a dialog as cancelled while it is modal, and otherwise pass the
 * event on.
 */
#include "cancelclose.h"

#include <wx/dialog.h>
#include <wx/event.h>

void CloseWithCancel(wxDialog* dialog)
{
    // No button stands for Escape, so the toolkit emulates no OK click.
    dialog->SetEscapeId(wxID_NONE);
    dialog->Bind(wxEVT_CHAR_HOOK,
                 [dialog](wxKeyEvent& e)
                 {
                     // EndModal is valid only for a modal dialog. Without Skip, other keys would
                     // never reach the focused control.
                     if (e.GetKeyCode() == WXK_ESCAPE && dialog->IsModal())
                         dialog->EndModal(wxID_CANCEL);
                     else
                         e.Skip();
                 });
    dialog->Bind(wxEVT_CLOSE_WINDOW,
                 [dialog](wxCloseEvent& e)
                 {
                     if (dialog->IsModal())
                         dialog->EndModal(wxID_CANCEL);
                     else
                         e.Skip();
                 });
}
