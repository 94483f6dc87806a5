/*
 * Edits the table of keypad keys that the caller puts in m_pTasti before ShowModal. Each key
 * button is given a pointer to its entry, and m_nTasto is the key being edited: clicking a button
 * changes it and ShowTasto loads the entry into the fields. The field and colour handlers write
 * straight into the entry and repaint the button, so there is no separate saving step on OK; a
 * caller that wants Cancel to undo must pass a copy. Codes picked in the character grid are
 * appended to the command field and reach the entry through its change handler.
 */
#include "devices/TastiDialog.h"

#include "devices/TastoButton.h"

#include "AsciiWnd.h"
#include "ColourPickerXP.h"
#include "utl/Beep.h"
#include "utl/Color.h"
#include "win/archive.h"
#include "win/msgbox.h"

#include <wx/button.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

wxIMPLEMENT_DYNAMIC_CLASS(CTastiDialog, wxDialog);

namespace {

// The keys as they stand: the numeric keypad in four rows, the other keys in two columns.
const int kNumericRows[4][5] = {
    {0, 1, 2, 3, 4},
    {5, 6, 7, 8, 9},
    {18, 12, 10, 11, -1},
    {13, 14, 15, 16, 17},
};
// With the rows above, these list each index from 0 to 26 once. A key left out would have no
// button for OnInitDialog to attach to its entry.
const int kAltriColumns[2][4] = {{19, 20, 21, 22}, {23, 24, 25, 26}};

// The code grid's window: its whole rows of cells less the room of its scroll bars.
wxSize AsciiSize()
{
    return wxSize(CAsciiWnd::WIDTH + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X),
                  CAsciiWnd::CELL * 6 + wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y));
}

COLORREF SystemColour(wxSystemColour colour)
{
    return ToColorRef(wxSystemSettings::GetColour(colour));
}

} // namespace

// Builds the controls only. The table is not known yet, so everything that reads it waits for
// OnInitDialog.
CTastiDialog::CTastiDialog(wxWindow* pParent)
    : wxDialog(pParent, IDD, L"Programmazione Tasti", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* columns = new wxBoxSizer(wxHORIZONTAL);

    auto* keys = new wxBoxSizer(wxVERTICAL);
    auto* numeric = new wxStaticBoxSizer(wxVERTICAL, this, L" Tastierino Numerico ");
    auto* altri = new wxStaticBoxSizer(wxVERTICAL, this, L" Altri ");
    BuildKeys(numeric, altri, numeric->GetStaticBox(), altri->GetStaticBox());
    keys->Add(numeric, 0, wxEXPAND | wxBOTTOM, 8);
    keys->Add(altri, 0, wxEXPAND);
    columns->Add(keys, 0, wxRIGHT, 12);

    auto* edit = new wxBoxSizer(wxVERTICAL);
    auto* fields = new wxFlexGridSizer(2, 6, 8);
    fields->AddGrowableCol(1);
    fields->Add(new wxStaticText(this, wxID_ANY, L"&Etichetta:"), 0, wxALIGN_CENTER_VERTICAL);
    m_pNome = new wxTextCtrl(this, IDC_EDIT_NOME);
    fields->Add(m_pNome, 1, wxEXPAND);
    fields->Add(new wxStaticText(this, wxID_ANY, L"&Comando:"), 0, wxALIGN_CENTER_VERTICAL);
    m_pCmd = new wxTextCtrl(this, IDC_EDIT_CMD);
    fields->Add(m_pCmd, 1, wxEXPAND);
    fields->Add(new wxStaticText(this, wxID_ANY, L"&Testo:"), 0, wxALIGN_CENTER_VERTICAL);
    m_pTesto = new CColourPickerXP(this, IDC_COLOR_TESTO, wxDefaultPosition, FromDIP(wxSize(180, -1)));
    fields->Add(m_pTesto, 1, wxEXPAND);
    fields->Add(new wxStaticText(this, wxID_ANY, L"&Riempimento:"), 0, wxALIGN_CENTER_VERTICAL);
    m_pRiempimento = new CColourPickerXP(this, IDC_COLOR_RIEMPIMENTO, wxDefaultPosition, FromDIP(wxSize(180, -1)));
    fields->Add(m_pRiempimento, 1, wxEXPAND);
    edit->Add(fields, 0, wxEXPAND | wxBOTTOM, 10);

    m_pTab = new wxNotebook(this, IDC_TAB_ASCII);
    for (wxPanel*& page : m_pPages) {
        // One grid serves both pages, so each gets the same minimum size and the same handler.
        page = new wxPanel(m_pTab);
        // Wide enough for both tabs' titles side by side.
        page->SetMinSize(wxSize(std::max(AsciiSize().x, FromDIP(380)), AsciiSize().y));
        // The grid tells its parent the code picked: whichever page holds it.
        page->Bind(
            wxEVT_VMR_MESSAGE, [this](VmrMessageEvent& e) { e.SetResult(OnSetAscii(e.GetWParam(), e.GetLParam())); },
            static_cast<int>(WM_SETASCII));
    }
    m_pTab->AddPage(m_pPages[0], L"Codici ascii 1 - 128");
    m_pTab->AddPage(m_pPages[1], L"Codici ascii 129 - 256");
    edit->Add(m_pTab, 1, wxEXPAND);
    columns->Add(edit, 1, wxEXPAND);
    top->Add(columns, 1, wxEXPAND | wxALL, 10);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    auto* ok = new wxButton(this, wxID_OK, L"OK");
    ok->SetDefault();
    buttons->Add(ok, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Annulla"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, IDC_AIUTO, L"&Aiuto")); // no action
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);

    m_pTab->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &CTastiDialog::OnTcnSelchangeTabAscii, this);
    // One handler serves all the keys; it finds the key from the control id.
    Bind(wxEVT_BUTTON, &CTastiDialog::OnBnClickedRadio, this, IDC_TASTO_FIRST, IDC_TASTO_LAST);
    m_pCmd->Bind(wxEVT_TEXT, &CTastiDialog::OnEnChangeEditCmd, this);
    m_pNome->Bind(wxEVT_TEXT, &CTastiDialog::OnEnChangeEditNome, this);
    BindMessage(this, WM_COLOURSELENDOK, &CTastiDialog::OnSelChangeCol);
    BindMessage(this, WM_SETASCII, &CTastiDialog::OnSetAscii);
}

CTastiDialog::~CTastiDialog() = default;

// Creates a button for each index in the layout tables, with id IDC_TASTO_FIRST plus the index,
// which OnBnClickedRadio subtracts again. The index, not the place on screen, ties a button to its
// table entry.
void CTastiDialog::BuildKeys(wxSizer* pNumeric, wxSizer* pAltri, wxWindow* pNumericBox, wxWindow* pAltriBox)
{
    const wxSize key = FromDIP(wxSize(48, 34));
    for (const auto& row : kNumericRows) {
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        for (int index : row) {
            if (index < 0)
                continue;
            m_pKeys[index] = new CTastoButton(pNumericBox, IDC_TASTO_FIRST + index, key);
            line->Add(m_pKeys[index], 0, wxALL, 2);
        }
        pNumeric->Add(line, 0, wxLEFT | wxRIGHT, 4);
    }
    auto* twoColumns = new wxBoxSizer(wxHORIZONTAL);
    // 124 units before scaling: two narrow keys of 48, the 4 of borders between them, and 24 more.
    const wxSize wide = FromDIP(wxSize(2 * 48 + 4 + 24, 34));
    for (const auto& column : kAltriColumns) {
        auto* keysColumn = new wxBoxSizer(wxVERTICAL);
        for (int index : column) {
            m_pKeys[index] = new CTastoButton(pAltriBox, IDC_TASTO_FIRST + index, wide);
            keysColumn->Add(m_pKeys[index], 0, wxALL, 2);
        }
        twoColumns->Add(keysColumn, 0, wxLEFT | wxRIGHT, 4);
    }
    pAltri->Add(twoColumns);
}

// Prepares the dialog at each showing. When that fails nothing appears and the caller gets
// wxID_CANCEL, so it keeps its own keys.
int CTastiDialog::ShowModal()
{
    if (!OnInitDialog())
        return wxID_CANCEL;
    return wxDialog::ShowModal();
}

// Fails without a table or when the grid cannot be created. The grid is made at the first showing
// and kept for later ones.
bool CTastiDialog::OnInitDialog()
{
    if (!m_pTasti)
        return false;
    if (!m_pAscii) {
        m_pAscii = new CAsciiWnd;
        const wxRect rect(wxPoint(0, 0), AsciiSize());
        if (!m_pAscii->Create(m_pPages[0], IDC_STATIC_ASCII, rect)) {
            // The pointer is cleared so that another showing tries again and the tab handler does
            // not use a deleted window.
            delete m_pAscii;
            m_pAscii = nullptr;
            return false;
        }
        m_pAscii->SetupRect(wxRect(0, 0, rect.width - wxSystemSettings::GetMetric(wxSYS_VSCROLL_X),
                                   rect.height - wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y)));
    }
    m_pAscii->SetView(true);
    for (int i = 0; i < kTasti; ++i) {
        // The button keeps to the entry in the caller's table, which must therefore stay in place
        // while the dialog is in use.
        m_pKeys[i]->SetTasto(&m_pTasti[i]);
        m_pKeys[i]->SetChecked(i == 0);
    }
    m_nTasto = 0;
    m_pNome->Disable();

    for (CColourPickerXP* picker : {m_pTesto, m_pRiempimento})
        picker->SetStyle(TRUE);
    m_pTesto->SetDefaultColor(SystemColour(wxSYS_COLOUR_3DDKSHADOW));
    m_pRiempimento->SetDefaultColor(SystemColour(wxSYS_COLOUR_BTNFACE));
    // Typing stops at the same limits at which SetNome and SetComando would cut the text.
    m_pNome->SetMaxLength(CProgTasti::kMaxNome);
    m_pCmd->SetMaxLength(CProgTasti::kMaxComando);
    ShowTasto();
    return true;
}

// Loads the selected key into the fields. ChangeValue, unlike SetValue, sends no text event, and
// m_bLoading also makes both text handlers return at once, so loading does not write the text
// back.
void CTastiDialog::ShowTasto()
{
    const CProgTasti& tasto = m_pTasti[m_nTasto];
    m_bLoading = true;
    m_pRiempimento->SetColor(tasto.crRiempimento);
    m_pTesto->SetColor(tasto.crTesto);
    m_pNome->ChangeValue(tasto.GetNome());
    m_pCmd->ChangeValue(tasto.GetComando());
    m_bLoading = false;
}

// Refresh only marks the button as needing paint; Update paints it at once, so it follows each
// character typed.
void CTastiDialog::RepaintTasto()
{
    CTastoButton* key = m_pKeys[m_nTasto];
    key->Refresh();
    key->Update();
}

void CTastiDialog::OnBnClickedRadio(wxCommandEvent& event)
{
    const int index = event.GetId() - IDC_TASTO_FIRST;
    if (!m_pTasti || index < 0 || index >= kTasti)
        return;
    // The buttons do not exclude one another by themselves here: each is set, so that exactly the
    // clicked one ends up checked.
    for (int i = 0; i < kTasti; ++i)
        m_pKeys[i]->SetChecked(i == index);
    // Must change before ShowTasto, which loads the entry it names.
    m_nTasto = index;
    // Where the label cannot be edited its field is disabled, and the focus goes to the command
    // instead.
    const bool editable = IsNomeEditable(index);
    m_pNome->Enable(editable);
    if (editable)
        m_pNome->SetFocus();
    else
        m_pCmd->SetFocus();
    ShowTasto();
}

void CTastiDialog::OnEnChangeEditNome(wxCommandEvent&)
{
    // The event may come while ShowTasto fills the fields or when there is no table; neither is an
    // edit to store.
    if (m_bLoading || !m_pTasti)
        return;
    m_pTasti[m_nTasto].SetNome(m_pNome->GetValue());
    RepaintTasto();
}

void CTastiDialog::OnEnChangeEditCmd(wxCommandEvent&)
{
    if (m_bLoading || !m_pTasti)
        return;
    m_pTasti[m_nTasto].SetComando(m_pCmd->GetValue());
    RepaintTasto();
}

// lParam is the id of the picker that changed and decides which colour of the key is stored.
// Another id changes nothing, and the answer is 1 in every case.
LRESULT CTastiDialog::OnSelChangeCol(WPARAM, LPARAM lParam)
{
    if (!m_pTasti)
        return 1;
    if (lParam == IDC_COLOR_RIEMPIMENTO)
        m_pTasti[m_nTasto].crRiempimento = m_pRiempimento->GetColor(TRUE);
    else if (lParam == IDC_COLOR_TESTO)
        m_pTasti[m_nTasto].crTesto = m_pTesto->GetColor(TRUE);
    else
        return 1;
    RepaintTasto();
    return 1;
}

// Works out the command with one more character, without touching the dialog. strResult starts as
// the unchanged command, so it is usable even when the answer is false, which means a code of 0 or
// less or a full command.
bool CTastiDialog::AppendCode(const wxString& strComando, int nCode, wxString& strResult)
{
    strResult = strComando;
    if (nCode <= 0)
        return false;
    if (nCode >= 256) // past the code page: nothing to append
        return true;
    // Codes below 128 are the same in Unicode, so 65 gives "A" directly. From 128 to 255 the code
    // is a Windows-1252 byte to decode: 128 gives the euro sign, which is not character 128 in
    // Unicode.
    const wxString ch = nCode < 128 ? wxString(static_cast<wxChar>(nCode), 1)
                                    : DecodeCp1252(std::string(1, static_cast<char>(nCode)));
    // The limit itself is allowed: 254 characters take one more and make 255, while 255 take none.
    if (strComando.length() + ch.length() > CProgTasti::kMaxComando)
        return false;
    strResult += ch;
    return true;
}

// Appends the code picked in the grid to the command, at its end wherever the caret stands.
// Answers 1 when the code is taken, 0 when it is refused.
LRESULT CTastiDialog::OnSetAscii(WPARAM, LPARAM lParam)
{
    const int code = static_cast<int>(lParam);
    if (code <= 0)
        return 0;
    wxString command;
    if (!AppendCode(m_pCmd->GetValue(), code, command)) {
        MessageBeep(MB_ICONWARNING); // the command is full
        return 0;
    }
    // The change handler copies the command into the key.
    m_pCmd->SetValue(command);
    // SetValue does not leave the caret at the end, so it is put there for typing to go on after
    // the new character.
    m_pCmd->SetInsertionPointEnd();
    return 1;
}

// Moves the single grid to the page now open and has it show that page's half of the codes: the
// first tab is view true, the second false. A position of -1, for no page, is ignored.
void CTastiDialog::OnTcnSelchangeTabAscii(wxBookCtrlEvent& event)
{
    const int page = event.GetSelection();
    if (m_pAscii && page >= 0 && page < 2) {
        if (m_pAscii->GetParent() != m_pPages[page]) {
            m_pAscii->Reparent(m_pPages[page]);
            m_pAscii->Move(0, 0);
        }
        m_pAscii->SetView(page == 0);
    }
    // Lets the notebook's own handling of the change go on.
    event.Skip();
}
