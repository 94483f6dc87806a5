/*
 * Translates class-library style bits into wx dialog flags, shows the dialog modally and
 * translates the wx answer back. The shared caption is used whenever a call passes an empty one.
 * Retry/Cancel is built from the OK/Cancel dialog, with other labels and another return value.
 */
#include "win/msgbox.h"
#include "win/msgbox_retry.h"

#include "win/hostapp.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

namespace {
wxString g_caption = "Brivolta";
}

void SetMessageBoxCaption(const wxString& caption)
{
    g_caption = caption;
}

int AfxMessageBox(const wxString& text, long style, wxWindow* parent, const wxString& caption)
{
    long wxStyle = 0;
    // The low four bits choose the buttons and the next four the icon: 0x124 gives 4 (Yes/No),
    // then 0x20 (question), and 0x100 moves the default to No.
    switch (style & 0xF) {
    case MB_OKCANCEL: wxStyle = wxOK | wxCANCEL; break;
    case MB_YESNOCANCEL: wxStyle = wxYES_NO | wxCANCEL; break;
    case MB_YESNO: wxStyle = wxYES_NO; break;
    case MB_RETRYCANCEL: wxStyle = wxOK | wxCANCEL; break;
    default: wxStyle = wxOK; break;
    }
    const bool retry = (style & 0xF) == MB_RETRYCANCEL;
    switch (style & 0xF0) {
    case MB_ICONERROR: wxStyle |= wxICON_ERROR; break;
    case MB_ICONQUESTION: wxStyle |= wxICON_QUESTION; break;
    case MB_ICONWARNING: wxStyle |= wxICON_WARNING; break;
    case MB_ICONINFORMATION: wxStyle |= wxICON_INFORMATION; break;
    default: break;
    }
    if (style & MB_DEFBUTTON2)
        wxStyle |= (wxStyle & wxYES_NO) ? wxNO_DEFAULT : wxCANCEL_DEFAULT;

    if (!parent)
        parent = HostMainWindow();
    wxMessageDialog dlg(parent, text, caption.empty() ? g_caption : caption, wxStyle);
    if (retry)
        dlg.SetOKCancelLabels(wxString::FromUTF8("&Riprova"), wxString::FromUTF8("&Annulla"));
    switch (dlg.ShowModal()) {
    case wxID_YES: return IDYES;
    case wxID_NO: return IDNO;
    case wxID_CANCEL: return IDCANCEL;
    default: return retry ? static_cast<int>(IDRETRY) : static_cast<int>(IDOK);
    }
}
