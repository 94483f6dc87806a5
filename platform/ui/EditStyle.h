// The edit styles that GTK edits lack: upper case and digits only. Set on an edit (or the edit
// part of a combo box) once it is made; both keep the caret where the user types.
#pragma once

#include <wx/string.h>

class wxWindow;

// The class library's style bits, so that callers name them as they would on a dialog's edit.
enum : long {
    ES_UPPERCASE = 0x0008, // every letter typed or pasted turns upper case
    ES_NUMBER = 0x2000,    // only the digits 0 to 9 can be typed or pasted
    // Ours, with ES_NUMBER: only the typed keys are held to digits and a paste arrives as it
    // is, as the class library's number edits take it (a pasted "*" can still be a wild card).
    ES_PASTEASIS = 0x10000,
};

// Gives the edit the styles, once; a window that is no edit is left alone. A text the program
// writes into the edit is shown as it is.
void SetEditStyle(wxWindow* edit, long style);

// The text with everything but the digits 0 to 9 left out (what a digits-only edit takes from
// a paste).
wxString DigitsOnly(const wxString& text);
