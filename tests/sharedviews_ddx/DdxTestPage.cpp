/*
 * Builds a frame that stacks the controls in a vertical sizer in creation order and wires the two
 * name edits for completion. Key events keep m_bDeleteKeyDown current, and the text event then
 * checks it, along with m_bCompleting and the session, before it calls UpdateCogNomi. The session
 * is only borrowed: null turns completion off, and otherwise it must outlive the page.
 */
#include "DdxTestPage.h"

#include "ComboBoxExExt.h"
#include "FotoWnd.h"
#include "HyperEdit.h"
#include "UpdateCogNomi.h"

#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

CDdxTestPage::CDdxTestPage(const db::CSession* session)
    : wxFrame(nullptr, wxID_ANY, "Pagina di prova"), m_pSession(session)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto add = [sizer](wxWindow* w) {
        sizer->Add(w, 0, wxALL, 1);
        return w;
    };
    foto = new CFotoWnd(this, IDC_FOTO, wxDefaultPosition, wxSize(80, 60));
    add(foto);
    // wxRB_GROUP opens the group and the two radios created next join it, so these three must stay
    // consecutive.
    opt[0] = new wxRadioButton(this, IDC_OPT_SI, "Si", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    opt[1] = new wxRadioButton(this, IDC_OPT_NO, "No");
    opt[2] = new wxRadioButton(this, IDC_OPT_NC, "Nc");
    for (auto* r : opt)
        add(r);
    add(mail = new CHyperEdit(this, IDC_MAIL));
    add(web = new CHyperEdit(this, IDC_WEB));
    add(codFisc = new wxTextCtrl(this, IDC_CODFISC));
    add(pIva = new wxTextCtrl(this, IDC_PIVA));
    add(wwwPre = new wxTextCtrl(this, IDC_WWW_PRE));
    add(wwwName = new wxTextCtrl(this, IDC_WWW_NAME));
    const wxString suffixes[] = {"it", "com", "org"};
    add(wwwSuf = new wxComboBox(this, IDC_WWW_SUF, wxString(), wxDefaultPosition, wxDefaultSize, 3, suffixes));
    add(mailUser = new wxTextCtrl(this, IDC_MAIL_USER));
    add(mailDomain = new wxTextCtrl(this, IDC_MAIL_DOMAIN));
    add(mailSuf = new wxComboBox(this, IDC_MAIL_SUF, wxString(), wxDefaultPosition, wxDefaultSize, 3, suffixes));
    add(comboExt = new CComboBoxExExt(this, IDC_COMBO_EXT));
    add(nome = new wxTextCtrl(this, IDC_NOME));
    add(cognome = new wxTextCtrl(this, IDC_COGNOME));
    SetSizerAndFit(sizer);

    for (auto [edit, bNome] : {std::pair{nome, true}, std::pair{cognome, false}}) {
        edit->Bind(wxEVT_TEXT, [this, edit, bNome](wxCommandEvent&) { OnNameChanged(edit, bNome); });
        edit->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) { OnNameKey(e, true); });
        edit->Bind(wxEVT_KEY_UP, [this](wxKeyEvent& e) { OnNameKey(e, false); });
    }
}

void CDdxTestPage::OnNameKey(wxKeyEvent& event, bool down)
{
    if (event.GetKeyCode() == WXK_BACK || event.GetKeyCode() == WXK_DELETE)
        m_bDeleteKeyDown = down;
    // Passes the key on to the edit; without this Backspace would set the flag but delete nothing.
    event.Skip();
}

void CDdxTestPage::OnNameChanged(wxTextCtrl* edit, bool bNome)
{
    if (m_bDeleteKeyDown || m_bCompleting || !m_pSession)
        return;
    // If the completion changes the text in a way that sends wxEVT_TEXT, this handler is entered
    // again before the call returns, and the flag ends that inner call at once.
    m_bCompleting = true;
    UpdateCogNomi(edit, *m_pSession, bNome);
    m_bCompleting = false;
}
