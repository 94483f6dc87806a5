#include "core/EditStyle.h"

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

// A key that types a character other than a digit is swallowed; editing and moving keys,
// and shortcuts, go on to the edit.
void OnDigitChar(wxKeyEvent& event)
{
    const int key = event.GetUnicodeKey();
    const bool shortcut = event.ControlDown() || event.AltDown() || event.MetaDown();
    const bool typesCharacter = key != WXK_NONE && key >= WXK_SPACE && key != WXK_DELETE;
    if (shortcut || !typesCharacter || IsDigit(static_cast<wxUniChar>(key)))
        event.Skip();
}

// A paste inserts the digits of the clipboard's text where the caret (or the selection) is.
void OnDigitPaste(wxClipboardTextEvent& event)
{
    auto* entry = dynamic_cast<wxTextEntry*>(event.GetEventObject());
    if (!entry || !wxTheClipboard->Open()) {
        event.Skip();
        return;
    }
    wxTextDataObject data;
    const bool got = wxTheClipboard->IsSupported(wxDF_UNICODETEXT) && wxTheClipboard->GetData(data);
    wxTheClipboard->Close();
    if (got)
        entry->WriteText(DigitsOnly(data.GetText()));
}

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
    if (!entry)
        return;
    if (style & ES_UPPERCASE)
        entry->ForceUpper();
    if (style & ES_NUMBER) {
        edit->Bind(wxEVT_CHAR, &OnDigitChar);
        edit->Bind(wxEVT_TEXT_PASTE, &OnDigitPaste);
    }
}
