/*
 * Copies a list's texts, selection and enabled state into a drop-down. The items are rebuilt only
 * when the count or a text differs; selection and enabled state are set on every call.
 */
#include "listview.h"

#include <wx/choice.h>

void ShowList(wxChoice* choice, const ListControl& list)
{
    bool same = static_cast<int>(choice->GetCount()) == list.Count();
    for (int i = 0; same && i < list.Count(); ++i)
        same = choice->GetString(static_cast<unsigned>(i)).utf8_string() == list.Text(i);
    if (!same)
    {
        choice->Clear();
        for (const std::string& text : list.Texts())
            choice->Append(wxString::FromUTF8(text));
    }
    choice->SetSelection(list.Selection() == ListControl::kNone ? wxNOT_FOUND : list.Selection());
    choice->Enable(list.Enabled());
}
