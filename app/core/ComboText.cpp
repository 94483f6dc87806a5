/*
 * Turns each text change into a search of the list and, on a match, writes the whole entry with
 * the untyped rest selected. OnKeyDown runs before the text changes and decides whether
 * OnEditUpdate's call of Complete may act.
 */
#include "core/ComboText.h"

CComboText::CComboText(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                       const wxSize& size, int n, const wxString choices[], long style)
    : wxComboBox(parent, id, value, pos, size, n, choices, style)
{
    Bind(wxEVT_KEY_DOWN, &CComboText::OnKeyDown, this);
    Bind(wxEVT_TEXT, &CComboText::OnEditUpdate, this);
}

void CComboText::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    m_bAutoComplete = key != WXK_BACK && key != WXK_DELETE && key != WXK_NUMPAD_DELETE;
    event.Skip();
}

void CComboText::OnEditUpdate(wxCommandEvent& event)
{
    event.Skip();
    Complete();
}

void CComboText::Complete()
{
    // m_bWriting stops a text event raised by the writes below from starting a second completion.
    if (!m_bAutoComplete || m_bWriting)
        return;
    const wxString typed = GetValue();
    if (typed.empty() || IsListEmpty())
        return;
    const wxString upper = typed.Upper();
    const unsigned count = GetCount();
    for (unsigned i = 0; i < count; ++i) {
        const wxString item = GetString(i);
        // Case is ignored and the first match in list order wins: with "Via" before "Vicolo", "v"
        // gives "Via" and "vic" gives "Vicolo".
        if (item.length() < typed.length() || item.Left(typed.length()).Upper() != upper)
            continue;
        m_bWriting = true;
        SetSelection(static_cast<int>(i));
        if (GetValue() != item) // the entry's own text, in its own letter case
            ChangeValue(item);
        // This overload selects text, not an entry: after "pi" became "Piazza", characters 2 to 6
        // are selected and the next key replaces them.
        SetSelection(static_cast<long>(typed.length()), static_cast<long>(item.length()));
        m_bWriting = false;
        return;
    }
}
