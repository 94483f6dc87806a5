// The one message box of the system: every Italian message, warning, error and yes/no
// question goes through here, so that a test can read the text and give the answer.
#pragma once

#include <wx/string.h>

class wxWindow;

// Styles and answers as the class library numbers them.
enum : long {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_ICONERROR = 0x10,
    MB_ICONSTOP = MB_ICONERROR,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONEXCLAMATION = MB_ICONWARNING,
    MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON2 = 0x100,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// Shows the message modally with the program's name as the caption (or the one given) and
// returns IDOK, IDCANCEL, IDYES or IDNO.
int AfxMessageBox(const wxString& text, long style = MB_OK, wxWindow* parent = nullptr,
                  const wxString& caption = wxString());

// Caption used when none is given; the program sets it at start.
void SetMessageBoxCaption(const wxString& caption);
