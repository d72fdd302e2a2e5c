// Escape and the close box end a dialog with wxID_CANCEL. Left to itself wxWidgets turns both
// into a click of the dialog's OK button when it has no Cancel button.
#pragma once

class wxDialog;

void CloseWithCancel(wxDialog* dialog);
