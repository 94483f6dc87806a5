// A record page with one control (or group) of each kind the record exchanges bind, and the
// names edits that complete while typed, as the program's pages wire them.
#pragma once

#include <wx/frame.h>

class CComboBoxExExt;
class CFotoWnd;
class CHyperEdit;
class wxComboBox;
class wxRadioButton;
class wxTextCtrl;

namespace db {
class CSession;
}

class CDdxTestPage : public wxFrame {
public:
    enum {
        IDC_FOTO = 2001,
        IDC_OPT_SI, IDC_OPT_NO, IDC_OPT_NC,       // one group
        IDC_MAIL, IDC_WEB, IDC_CODFISC, IDC_PIVA,
        IDC_WWW_PRE, IDC_WWW_NAME, IDC_WWW_SUF,
        IDC_MAIL_USER, IDC_MAIL_DOMAIN, IDC_MAIL_SUF,
        IDC_COMBO_EXT,
        IDC_NOME, IDC_COGNOME,
    };

    explicit CDdxTestPage(const db::CSession* session = nullptr);

    CFotoWnd* foto;
    wxRadioButton* opt[3];
    CHyperEdit* mail;
    CHyperEdit* web;
    wxTextCtrl* codFisc;
    wxTextCtrl* pIva;
    wxTextCtrl* wwwPre;
    wxTextCtrl* wwwName;
    wxComboBox* wwwSuf;
    wxTextCtrl* mailUser;
    wxTextCtrl* mailDomain;
    wxComboBox* mailSuf;
    CComboBoxExExt* comboExt;
    wxTextCtrl* nome;
    wxTextCtrl* cognome;

private:
    // Completion as callers do it: not while Backspace or Delete is down, never re-entered.
    void OnNameChanged(wxTextCtrl* edit, bool bNome);
    void OnNameKey(wxKeyEvent& event, bool down);

    const db::CSession* m_pSession;
    bool m_bDeleteKeyDown = false;
    bool m_bCompleting = false;
};
