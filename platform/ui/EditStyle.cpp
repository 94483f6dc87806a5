#include "ui/EditStyle.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/event.h>
#include <wx/string.h>
#include <wx/textentry.h>
#include <wx/window.h>

namespace {

bool IsDigit(wxUniChar c)
{
    return c >= '0' && c <= '9';
}

// The character a key types, or 0 for editing and moving keys and for shortcuts.
wxUniChar TypedCharacter(const wxKeyEvent& event)
{
    const int key = event.GetUnicodeKey();
    if (event.ControlDown() || event.AltDown() || event.MetaDown() || key == WXK_NONE || key < WXK_SPACE ||
        key == WXK_DELETE)
        return 0;
    return static_cast<wxUniChar>(key);
}

// What a paste brings: the clipboard's text.
bool ClipboardText(wxString& text)
{
    if (!wxTheClipboard->Open())
        return false;
    wxTextDataObject data;
    const bool got = wxTheClipboard->IsSupported(wxDF_UNICODETEXT) && wxTheClipboard->GetData(data);
    wxTheClipboard->Close();
    text = data.GetText();
    return got;
}

// Each edit's styles, kept by its handlers.
class CEditStyleHandler : public wxEvtHandler {
public:
    CEditStyleHandler(wxTextEntry* entry, long style) : m_pEntry(entry), m_nStyle(style) {}

    // A typed character the edit does not take is swallowed; a lower-case letter is written in
    // upper case where the caret is (over the selection), and the caret moves on after it.
    void OnChar(wxKeyEvent& event)
    {
        const wxUniChar c = TypedCharacter(event);
        if (!c) {
            event.Skip();
            return;
        }
        if ((m_nStyle & ES_NUMBER) && !IsDigit(c))
            return;
        const wxString typed(c);
        if ((m_nStyle & ES_UPPERCASE) && typed.Upper() != typed) {
            m_pEntry->WriteText(typed.Upper());
            return;
        }
        event.Skip();
    }

    // A paste inserts what the edit takes of the clipboard's text.
    void OnPaste(wxClipboardTextEvent& event)
    {
        wxString text;
        if (!ClipboardText(text)) {
            event.Skip();
            return;
        }
        m_pEntry->WriteText(Filter(text));
    }

    wxString Filter(const wxString& text) const
    {
        wxString out = (m_nStyle & ES_NUMBER) && !(m_nStyle & ES_PASTEASIS) ? DigitsOnly(text) : text;
        return (m_nStyle & ES_UPPERCASE) ? out.Upper() : out;
    }

private:
    wxTextEntry* m_pEntry;
    long m_nStyle;
};

} // namespace

wxString DigitsOnly(const wxString& text)
{
    wxString digits;
    for (const wxUniChar c : text)
        if (IsDigit(c))
            digits += c;
    return digits;
}

void SetEditStyle(wxWindow* edit, long style)
{
    auto* entry = dynamic_cast<wxTextEntry*>(edit);
    if (!entry || !(style & (ES_UPPERCASE | ES_NUMBER)))
        return;
    // Not wxTextEntry::ForceUpper: on GTK it leaves the caret where it was, so that typed
    // letters come out in reverse order.
    auto* handler = new CEditStyleHandler(entry, style);
    edit->Bind(wxEVT_CHAR, &CEditStyleHandler::OnChar, handler);
    edit->Bind(wxEVT_TEXT_PASTE, &CEditStyleHandler::OnPaste, handler);
    // The handler lives as long as the edit.
    edit->Bind(wxEVT_DESTROY, [edit, handler](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == edit)
            delete handler;
        event.Skip();
    });
}
