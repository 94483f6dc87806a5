/*
 * Moves twenty texts between profile, members and controls, with the table kFields driving each of
 * these passes. LoadFromProfile fills the members, the init event has them shown, and OnOK takes
 * them back through TransferDataFromWindow before WriteToProfile stores them. Beside this path,
 * typing in the two name edits runs a completion against the session's database, held back by two
 * flags: one for a held delete key, one for the completion's own writing. The town and postcode
 * edits complete each other and need the session handed to them first.
 */
#include "core/DittaDlg.h"

#include "core/ComboText.h"
#include "core/EditComune.h"
#include "UpdateCogNomi.h"
#include "plants/MainMessages.h"
#include "win/msgbox.h"
#include "win/profile.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/gbsizer.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {
// The display check keeps its flags disavv and pixavv in this section too, so a new key here must
// not take either name.
const wxString kSection = "Settings";
}

// kDefaultVia is an index into this list: 6 is "Borgo". Inserting or moving entries before it
// changes the default.
const wxString CDittaDlg::kVie[9] = {"Via", "Piazza", "Corso", "Largo", wxString::FromUTF8("Località"),
                                     "Vicolo", "Borgo", "Zona", "Galleria"};

// Each row joins a profile key, a control id, a length limit and a member. A new value needs a row
// here, the array size raised in both places and a control with that id. Changing a key loses
// sight of the value already stored under the old one.
const CDittaDlg::Field CDittaDlg::kFields[20] = {
    {"Nome", IDC_NOME, 50, &CDittaDlg::m_strNome},
    {"Cognome", IDC_COGNOME, 50, &CDittaDlg::m_strCognome},
    {"RagSoc", IDC_RAGSOC, 100, &CDittaDlg::m_strRagSoc},
    {"Via", IDC_VIA, 20, &CDittaDlg::m_strVia},
    {"Indirizzo", IDC_INDIRIZZO, 100, &CDittaDlg::m_strIndirizzo},
    {"NumCiv", IDC_NUMCIV, 10, &CDittaDlg::m_strNumCiv},
    {"Telefono", IDC_TELEFONO, 50, &CDittaDlg::m_strTelefono},
    {"CAP", IDC_CAP, 5, &CDittaDlg::m_strCAP},
    {"Comune", IDC_COMUNE, 50, &CDittaDlg::m_strComune},
    {"Provincia", IDC_PROVINCIA, 10, &CDittaDlg::m_strProvincia},
    {"Manutentore", IDC_MANUTENTORE, 50, &CDittaDlg::m_strManutentore},
    {"Cellulare", IDC_CELLULARE, 50, &CDittaDlg::m_strCellulare},
    {"Qualifica", IDC_QUALIFICA, 100, &CDittaDlg::m_strQualifica},
    {"Settore", IDC_SETTORE, 100, &CDittaDlg::m_strSettore},
    {"Fax", IDC_FAX, 50, &CDittaDlg::m_strFax},
    {"EMail", IDC_EMAIL, 100, &CDittaDlg::m_strEMail},
    {"PartIva", IDC_PARTIVA, 16, &CDittaDlg::m_strPartIva},
    {"CIAA", IDC_CIAA, 100, &CDittaDlg::m_strCIAA},
    {"Albo", IDC_ALBO, 100, &CDittaDlg::m_strAlbo},
    {"NumAlbo", IDC_NUMALBO, 100, &CDittaDlg::m_strNumAlbo},
};

// clang-format off
wxBEGIN_EVENT_TABLE(CDittaDlg, wxDialog)
    EVT_INIT_DIALOG(CDittaDlg::OnInitDialog)
    EVT_BUTTON(IDC_CHIUDI, CDittaDlg::OnOK)
    EVT_BUTTON(IDC_AIUTO, CDittaDlg::OnAiuto)
    EVT_CHAR_HOOK(CDittaDlg::OnCharHook)
    EVT_TEXT(IDC_NOME, CDittaDlg::OnChangeNome)
    EVT_TEXT(IDC_COGNOME, CDittaDlg::OnChangeCognome)
wxEND_EVENT_TABLE()
// clang-format on

CDittaDlg::CDittaDlg(wxWindow* parent)
    : wxDialog(parent, IDD, "Dati Aziendali", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE)
{
    // Only "Chiudi" stores; Escape and the close box discard (see OnCharHook).
    SetEscapeId(wxID_NONE);

    auto* grid = new wxGridBagSizer(4, 6);
    auto label = [&](const char* text, int row, int col) {
        grid->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8(text)), wxGBPosition(row, col),
                  wxDefaultSpan, wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT);
    };
    // Returns the control for the few callers that keep it; the others are found later by their
    // id.
    auto edit = [&](int id, int row, int col, int width = 200, int span = 1, int flags = wxEXPAND) {
        auto* ctrl = new wxTextCtrl(this, id, wxString(), wxDefaultPosition, wxSize(width, -1));
        grid->Add(ctrl, wxGBPosition(row, col), wxGBSpan(1, span), flags);
        return ctrl;
    };

    // Created in the order of the stored values, which is also the order of the Tab key.
    label("Nome", 0, 0);
    m_editNome = edit(IDC_NOME, 0, 1);
    label("Cognome", 0, 2);
    m_editCognome = edit(IDC_COGNOME, 0, 3);
    label("Rag.Soc.", 1, 0);
    edit(IDC_RAGSOC, 1, 1, 200, 3);

    label("Indirizzo", 2, 0);
    auto* street = new wxBoxSizer(wxHORIZONTAL);
    // Starts with no text; TransferDataToWindow chooses the entry. Being a CComboText, it
    // completes typed kinds from kVie but also accepts others.
    m_comboVia = new CComboText(this, IDC_VIA, wxString(), wxDefaultPosition, wxSize(110, -1),
                                static_cast<int>(std::size(kVie)), kVie, wxCB_DROPDOWN);
    street->Add(m_comboVia, 0, wxRIGHT, 4);
    street->Add(new wxTextCtrl(this, IDC_INDIRIZZO, wxString(), wxDefaultPosition, wxSize(200, -1)), 1,
                wxALIGN_CENTER_VERTICAL);
    grid->Add(street, wxGBPosition(2, 1), wxDefaultSpan, wxEXPAND);
    label("Numero", 2, 2);
    edit(IDC_NUMCIV, 2, 3, 80, 1, wxALIGN_CENTER_VERTICAL);

    label("Telefono", 3, 0);
    edit(IDC_TELEFONO, 3, 1);
    label("C.A.P.", 3, 2);
    m_editCAP = new CEditComune(this, IDC_CAP, wxString(), wxDefaultPosition, wxSize(80, -1));
    grid->Add(m_editCAP, wxGBPosition(3, 3), wxDefaultSpan, wxEXPAND);
    label("Comune", 4, 0);
    m_editComune = new CEditComune(this, IDC_COMUNE, wxString(), wxDefaultPosition, wxSize(200, -1));
    grid->Add(m_editComune, wxGBPosition(4, 1), wxDefaultSpan, wxEXPAND);
    label("Provincia", 4, 2);
    // Kept in a local only, to be handed to both completing edits below.
    wxTextCtrl* province = edit(IDC_PROVINCIA, 4, 3, 80);

    label("Documento qualif.", 5, 0);
    edit(IDC_MANUTENTORE, 5, 1);
    label("Cellulare", 5, 2);
    edit(IDC_CELLULARE, 5, 3);
    label("Qualifica", 6, 0);
    edit(IDC_QUALIFICA, 6, 1);
    label("Settore", 7, 0);
    edit(IDC_SETTORE, 7, 1);
    // Spans rows 6 and 7, so that the remark stands beside both Qualifica and Settore.
    grid->Add(new wxStaticText(this, wxID_ANY, "( Solo imprese non installatrici )"), wxGBPosition(6, 2),
              wxGBSpan(2, 2), wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    label("Fax", 8, 0);
    edit(IDC_FAX, 8, 1);
    label("E-Mail", 8, 2);
    edit(IDC_EMAIL, 8, 3);
    label("Partita Iva", 9, 0);
    edit(IDC_PARTIVA, 9, 1);
    label("C.I.A.A. di", 9, 2);
    edit(IDC_CIAA, 9, 3);
    label("Albo provincia di", 10, 0);
    edit(IDC_ALBO, 10, 1);
    label("Numero albo", 10, 2);
    edit(IDC_NUMALBO, 10, 3);
    grid->AddGrowableCol(1);
    grid->AddGrowableCol(3);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, IDC_AIUTO, "&Aiuto"));
    buttons->AddStretchSpacer();
    auto* close = new wxButton(this, IDC_CHIUDI, "&Chiudi");
    // Enter therefore acts as "Chiudi". Its id is 1, not wxID_OK, so the dialog's standard OK
    // handling does not apply and the event table leads it to OnOK.
    close->SetDefault();
    buttons->Add(close);

    auto* main = new wxBoxSizer(wxVERTICAL);
    main->Add(grid, 1, wxEXPAND | wxALL, 10);
    main->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(main);

    // The town fills the postcode and the postcode the town; both fill the province.
    m_editComune->m_pPartner = m_editCAP;
    m_editCAP->m_pPartner = m_editComune;
    m_editComune->m_pProvince = province;
    m_editCAP->m_pProvince = province;

    // A held Backspace or Delete must not complete a name again.
    for (wxTextCtrl* name : {m_editNome, m_editCognome}) {
        name->Bind(wxEVT_KEY_DOWN, &CDittaDlg::OnNameKey, this);
        name->Bind(wxEVT_KEY_UP, &CDittaDlg::OnNameKey, this);
        name->Bind(wxEVT_KILL_FOCUS, &CDittaDlg::OnNameKillFocus, this);
    }
    CentreOnParent();
}

void CDittaDlg::LoadFromProfile()
{
    CProfile& profile = GetAppProfile();
    // The member pointer lets one loop fill twenty different members, overwriting whatever the
    // caller had put in them. Proposed names must therefore be set after this call.
    for (const Field& field : kFields)
        this->*field.member = profile.GetProfileString(kSection, field.key, wxString());
}

void CDittaDlg::OnInitDialog(wxInitDialogEvent& event)
{
    // Done here and not in the constructor, because the caller can set m_pSession only once the
    // dialog object exists.
    if (m_pSession) {
        m_editComune->m_session = *m_pSession;
        m_editCAP->m_session = *m_pSession;
    }
    // Makes this edit look up what is typed as a postcode and write the town into its partner, the
    // reverse of m_editComune.
    m_editCAP->m_nMode = CEditComune::MODE_CAP;
    event.Skip(); // the base fills the controls
}

bool CDittaDlg::TransferDataToWindow()
{
    for (const Field& field : kFields) {
        const wxString& value = this->*field.member;
        if (field.id == IDC_VIA) {
            // Exact letter case is asked for: a stored "Piazza" selects its entry, while "piazza"
            // or a kind outside the list is shown as plain text. An empty value shows "Borgo", and
            // closing with "Chiudi" then stores "Borgo".
            const int item = m_comboVia->FindString(value, true);
            if (value.empty())
                m_comboVia->SetSelection(kDefaultVia);
            else if (item != wxNOT_FOUND)
                m_comboVia->SetSelection(item);
            else
                m_comboVia->ChangeValue(value);
        } else if (auto* entry = dynamic_cast<wxTextEntry*>(FindWindow(field.id))) {
            // Written without a change notification: loading completes nothing.
            entry->ChangeValue(value);
        }
    }
    // The base still runs any validators attached to the controls.
    return wxDialog::TransferDataToWindow();
}

bool CDittaDlg::TransferDataFromWindow()
{
    // All checked before any member changes, so that a refused entry leaves the members whole.
    wxString values[std::size(kFields)];
    for (std::size_t i = 0; i < std::size(kFields); ++i) {
        const Field& field = kFields[i];
        // Starts from the member, so a row whose control is missing or holds no text keeps its
        // value in the second loop.
        values[i] = this->*field.member;
        wxWindow* window = FindWindow(field.id);
        auto* entry = dynamic_cast<wxTextEntry*>(window);
        if (!entry)
            continue;
        values[i] = entry->GetValue();
        // The limit itself is allowed: for PartIva 16 characters pass and 17 are refused. The
        // first row over its limit ends the check, so one message appears at a time.
        if (static_cast<int>(values[i].length()) > field.maxChars) {
            AfxMessageBox(wxString::Format(wxString::FromUTF8("Immettere non più di %d caratteri."), field.maxChars),
                          MB_ICONEXCLAMATION, this);
            window->SetFocus();
            entry->SelectAll();
            return false;
        }
    }
    // Reached only when every length has passed.
    for (std::size_t i = 0; i < std::size(kFields); ++i)
        this->*kFields[i].member = values[i];
    return wxDialog::TransferDataFromWindow();
}

void CDittaDlg::OnOK(wxCommandEvent&)
{
    // On a failure the dialog stays open with nothing stored. The transfer must come before
    // WriteToProfile, which writes the members and not the controls.
    if (!Validate() || !TransferDataFromWindow())
        return;
    WriteToProfile();
    EndDialog(wxID_OK);
}

void CDittaDlg::WriteToProfile()
{
    CProfile& profile = GetAppProfile();
    // Empty texts are written as well, so clearing a field replaces its old stored value.
    for (const Field& field : kFields)
        profile.WriteProfileString(kSection, field.key, this->*field.member);
}

void CDittaDlg::OnCharHook(wxKeyEvent& event)
{
    // The hook sees the key before the focused control does. Escape with a modifier is passed on
    // like any other key.
    if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers()) {
        EndDialog(wxID_CANCEL);
        return;
    }
    event.Skip();
}

void CDittaDlg::OnNameKey(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // Key down sets the flag before the edit's text changes, so the text event that follows finds
    // it set; key up clears it. Other keys leave it alone.
    if (key == WXK_BACK || key == WXK_DELETE || key == WXK_NUMPAD_DELETE)
        m_bDeleteKeyDown = event.GetEventType() == wxEVT_KEY_DOWN;
    event.Skip();
}

void CDittaDlg::OnNameKillFocus(wxFocusEvent& event)
{
    // A key released elsewhere is never reported here.
    m_bDeleteKeyDown = false;
    // Passed on because the native edit needs the focus event for its own work.
    event.Skip();
}

void CDittaDlg::OnChangeNome(wxCommandEvent&)
{
    CompleteName(m_editNome, true);
}

void CDittaDlg::OnChangeCognome(wxCommandEvent&)
{
    CompleteName(m_editCognome, false);
}

void CDittaDlg::CompleteName(wxTextCtrl* edit, bool bNome)
{
    // Without a session there is nothing to search; this also covers any text event sent while the
    // constructor runs, when m_pSession is still null.
    if (m_bDeleteKeyDown || !m_bCompleteNames || !m_pSession)
        return;
    // Writing the completed name may raise another text event and lead back here; the flag makes
    // that inner call return at once. Both name edits share it, and it must be set again
    // afterwards or completion stays off for the rest of the dialog.
    m_bCompleteNames = false;
    UpdateCogNomi(edit, *m_pSession, bNome);
    m_bCompleteNames = true;
}

void CDittaDlg::OnAiuto(wxCommandEvent&)
{
    // Without a parent the application's top window is asked instead. That may be this dialog
    // itself, which the next test leaves out.
    wxWindow* frame = GetParent() ? wxGetTopLevelParent(GetParent()) : wxTheApp->GetTopWindow();
    if (frame && frame != this)
        SendMessage(frame, WM_ONLINEHELP, kHelpTopic, 0);
}
