/*
 * Edits the serial settings of two devices through one set of combos, with m_nShown telling whose
 * values they hold. Choosing a type saves the combos into the old device's members, then refills
 * them for the new one; choosing a port asks it for its capabilities, fills the five setting
 * combos and preselects the stored values. OnKillActive saves the device still shown.
 * m_bPortFailed links the port handler to SaveData, so that combos left empty by an unreadable
 * port do not overwrite stored settings. The two buttons hand these members to the test dialog and
 * a copy of the key table to the keypad dialog.
 */
#include "devices/PrefDispDlg.h"

#include "devices/PortChoices.h"
#include "devices/TastiDialog.h"
#include "devices/TestDispDialog.h"

#include "framework/BoundQuery.h"
#include "win/msgbox.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <array>

namespace {

const wchar_t kOpenFailed[] = L"Impossibile aprire la porta selezionata!";

// A combo's entry and the value it stores.
void AppendEntry(wxChoice* combo, const SerialValue& value)
{
    // The client data is the flag itself dressed as a pointer; it is not to be dereferenced, and
    // StoredOf turns it back into a number.
    combo->Append(wxString::FromUTF8(value.text), reinterpret_cast<void*>(static_cast<uintptr_t>(value.dwFlag)));
}

// No selection reads as 0, the same value that makes PreselectedEntry start from the port instead
// of a stored flag.
DWORD StoredOf(const wxChoice* combo)
{
    const int n = combo->GetSelection();
    return n == wxNOT_FOUND ? 0 : static_cast<DWORD>(reinterpret_cast<uintptr_t>(combo->GetClientData(n)));
}

} // namespace

CPrefDispDlg::CPrefDispDlg() : CPropertyPage(IDD, L"Dispositivi") {}

CPrefDispDlg::~CPrefDispDlg() = default;

// The order of the items and combos is part of the logic: in the type combo position 0 is the
// reader and 1 the cash register, as in m_nShown.
void CPrefDispDlg::BuildControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, L"&Tipo Dispositivo:"), 0, wxALIGN_CENTER_VERTICAL);
    m_pTipo = new wxChoice(this, IDC_COMBO_TIPO);
    m_pTipo->Append(L"Lettore Codice a Barre");
    m_pTipo->Append(L"Registratore di Cassa");
    grid->Add(m_pTipo, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, L"&Porta:"), 0, wxALIGN_CENTER_VERTICAL);
    m_pPorta = new wxChoice(this, IDC_COMBO_PORTA);
    grid->Add(m_pPorta, 1, wxEXPAND);
    top->Add(grid, 0, wxEXPAND | wxALL, 10);

    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, L" Caratteristiche porta seriale ");
    wxWindow* boxWindow = box->GetStaticBox();
    m_pStato = new wxStaticText(boxWindow, IDC_STATIC_STATO, wxString(), wxDefaultPosition, wxDefaultSize,
                                wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    box->Add(m_pStato, 0, wxEXPAND | wxALL, 6);
    auto* settings = new wxFlexGridSizer(2, 6, 8);
    settings->AddGrowableCol(1);
    const wchar_t* labels[5] = {L"Bit per &secondo:", L"Bit di &dati:", L"Pa&rità:", L"Bit di st&op:",
                                L"&Impianto di flusso:"};
    // The index ties together the label, the PortSetting value and the control id: 2 is parity,
    // with id 3737 + 2 = 3739. Reordering one of them means reordering all three.
    for (int i = 0; i < 5; ++i) {
        settings->Add(new wxStaticText(boxWindow, wxID_ANY, labels[i]), 0, wxALIGN_CENTER_VERTICAL);
        m_pSettings[i] = new wxChoice(boxWindow, IDC_COMBO_BAUD + i, wxDefaultPosition, FromDIP(wxSize(160, -1)));
        settings->Add(m_pSettings[i], 1, wxEXPAND);
    }
    box->Add(settings, 0, wxEXPAND | wxALL, 6);
    top->Add(box, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    m_pConfb = new wxButton(this, IDC_BUTTON_CONFB, L"Configura&zione Tasti");
    buttons->Add(m_pConfb, 0, wxRIGHT, 6);
    m_pConfh = new wxButton(this, IDC_BUTTON_CONFH, L"Pro&va");
    buttons->Add(m_pConfh);
    top->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizer(top);

    m_pTipo->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnCbnSelendokComboTipo(); });
    m_pPorta->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnCbnSelendokComboPorta(); });
    m_pConfh->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBnClickedButtonConfh(); });
    m_pConfb->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBnClickedButtonConfb(); });
}

// Gives nullptr for an id that is not one of the page's combos; 3740 gives m_pSettings[3], the
// stop bits.
wxChoice* CPrefDispDlg::GetCombo(int nID) const
{
    if (nID == IDC_COMBO_TIPO)
        return m_pTipo;
    if (nID == IDC_COMBO_PORTA)
        return m_pPorta;
    return nID >= IDC_COMBO_BAUD && nID <= IDC_COMBO_FLUSSO ? m_pSettings[nID - IDC_COMBO_BAUD] : nullptr;
}

wxChoice* CPrefDispDlg::SettingCombo(int nSetting) const
{
    return m_pSettings[nSetting];
}

// Starts on the reader. SetSelection sends no choice event, so the port handler is called by hand
// to fill the settings.
void CPrefDispDlg::OnInitDialog()
{
    m_pConfb->Hide();
    m_pTipo->SetSelection(0);
    m_nShown = 0;
    FillPorte();
    // Added after FillPorte, which empties the combo, and before SelectPort, which could not find
    // a stored "Tastiera" otherwise.
    m_pPorta->Append(kTastiera);
    SelectPort(m_strPortaLettore);
    OnCbnSelendokComboPorta();
    Layout();
}

// "Nessuna" must stay at position 0: the port handler and SaveData take any position above 0 as a
// real choice.
BOOL CPrefDispDlg::FillPorte()
{
    m_pPorta->Clear();
    m_pPorta->Append(L"Nessuna");
    for (const wxString& port : CSerialPort::ListPorts())
        m_pPorta->Append(port);
    return TRUE;
}

// Takes the first entry that begins with the stored name, whatever its case. An empty name selects
// "Nessuna"; a name not in the list leaves no selection, which the port handler treats as no port.
void CPrefDispDlg::SelectPort(const wxString& strPort)
{
    if (strPort.empty()) {
        m_pPorta->SetSelection(0);
        return;
    }
    const wxString wanted = strPort.Lower();
    for (unsigned i = 0; i < m_pPorta->GetCount(); ++i)
        if (m_pPorta->GetString(i).Lower().StartsWith(wanted)) {
            m_pPorta->SetSelection(static_cast<int>(i));
            return;
        }
    m_pPorta->SetSelection(wxNOT_FOUND);
}

// Emptied combos have no selection, so StoredOf reads 0 from each of them until they are filled
// again.
void CPrefDispDlg::ClearSettings(const wxString& strState)
{
    for (wxChoice* combo : m_pSettings) {
        combo->Clear();
        combo->Disable();
    }
    m_pStato->SetLabel(strState);
}

void CPrefDispDlg::OnCbnSelendokComboPorta()
{
    shvw::CWaitCursor wait;
    // The flag speaks of the port now selected, so a failure of the previous one must not keep
    // SaveData from storing the new settings.
    m_bPortFailed = false;
    const int n = m_pPorta->GetSelection();
    if (n <= 0) {
        ClearSettings(L"Nessuna porta selezionata");
        m_pConfh->Disable();
        m_pConfb->Disable();
        return;
    }
    const wxString port = m_pPorta->GetString(n);
    // The keyboard is offered for the reader alone and has no serial settings, so it must be
    // caught before GetPortInfo tries to open it as a port.
    if (m_nShown == 0 && port == kTastiera) {
        ClearSettings(L"La porta è l'ingresso della tastiera");
        m_pConfh->Enable();
        m_pConfb->Disable();
        return;
    }
    SerialPortInfo info;
    if (!CSerialPort::GetPortInfo(port, info)) {
        m_bPortFailed = true;
        AfxMessageBox(kOpenFailed, MB_OK, this);
        ClearSettings(L"Errore nell'apertura della porta");
        m_pConfh->Disable();
        m_pConfb->Disable();
        return;
    }
    m_pConfh->Enable();
    m_pConfb->Enable();
    m_pStato->SetLabel(devices::PortStateText(info.dwSubType));

    const devices::PortChoices choices = devices::OfferedChoices(info);
    for (int s = 0; s < devices::kSettingCount; ++s) {
        wxChoice* combo = SettingCombo(s);
        combo->Clear();
        for (const SerialValue* value : choices[s].entries)
            AppendEntry(combo, *value);
        combo->Enable(choices[s].bSettable);
    }
    // The capabilities were read but not the current configuration, which PreselectedEntry needs
    // for stored zeros. The combos stay filled but disabled, with nothing selected, and the flag
    // keeps SaveData from storing that as zeros.
    if (!info.bConfigRead) {
        m_bPortFailed = true;
        AfxMessageBox(kOpenFailed, MB_OK, this);
        for (wxChoice* combo : m_pSettings)
            combo->Disable();
        return;
    }
    const bool lettore = m_nShown == 0;
    // In PortSetting order. The 16-bit members pass through WORD so that the sign is not extended:
    // a flag 0x8000 held as -32768 becomes 0x00008000 again, not 0xFFFF8000, and can equal the
    // table's flag.
    const DWORD stored[devices::kSettingCount] = {
        static_cast<DWORD>(lettore ? m_nBaudLettore : m_nBaudCassa),
        static_cast<DWORD>(static_cast<WORD>(lettore ? m_nDatiLettore : m_nDatiCassa)),
        static_cast<DWORD>(static_cast<WORD>(lettore ? m_nParitaLettore : m_nParitaCassa)),
        static_cast<DWORD>(static_cast<WORD>(lettore ? m_nStopLettore : m_nStopCassa)),
        static_cast<DWORD>(static_cast<WORD>(lettore ? m_nFlussoLettore : m_nFlussoCassa)),
    };
    for (int s = 0; s < devices::kSettingCount; ++s) {
        // A result of -1 is wxNOT_FOUND, which leaves the combo without a selection.
        const int entry = devices::PreselectedEntry(static_cast<devices::PortSetting>(s), choices[s], stored[s], info);
        SettingCombo(s)->SetSelection(entry);
    }
}

void CPrefDispDlg::OnCbnSelendokComboTipo()
{
    // Must come first: the combos still hold the old device's choices, m_nShown still names it,
    // and FillPorte below empties the port combo.
    SaveData(m_nShown == 0);
    m_nShown = m_pTipo->GetSelection() == 1 ? 1 : 0;
    FillPorte();
    if (m_nShown == 1) {
        SelectPort(m_strPortaCassa);
        OnCbnSelendokComboPorta();
        m_pConfb->Show();
    } else {
        m_pPorta->Append(kTastiera);
        SelectPort(m_strPortaLettore);
        OnCbnSelendokComboPorta();
        m_pConfb->Hide();
    }
    Layout();
}

// Copies the combos into the members of one device. The port name is stored even when the port
// failed; "Nessuna" or no selection becomes an empty name. The casts to short keep a flag's low 16
// bits, which the port handler restores.
void CPrefDispDlg::SaveData(bool bLettore)
{
    const int n = m_pPorta->GetSelection();
    (bLettore ? m_strPortaLettore : m_strPortaCassa) = n > 0 ? m_pPorta->GetString(n) : wxString();
    // A port that could not be read shows no settings: its device keeps the ones it had.
    if (m_bPortFailed)
        return;
    (bLettore ? m_nBaudLettore : m_nBaudCassa) = static_cast<LONG>(StoredOf(m_pSettings[devices::kSpeed]));
    (bLettore ? m_nDatiLettore : m_nDatiCassa) = static_cast<short>(StoredOf(m_pSettings[devices::kData]));
    (bLettore ? m_nParitaLettore : m_nParitaCassa) = static_cast<short>(StoredOf(m_pSettings[devices::kParity]));
    (bLettore ? m_nStopLettore : m_nStopCassa) = static_cast<short>(StoredOf(m_pSettings[devices::kStop]));
    (bLettore ? m_nFlussoLettore : m_nFlussoCassa) = static_cast<short>(StoredOf(m_pSettings[devices::kFlow]));
}

// Only the device on show needs saving here, since the other was saved when the type was switched.
BOOL CPrefDispDlg::OnKillActive()
{
    if (m_pTipo->GetSelection() != wxNOT_FOUND)
        SaveData(m_nShown == 0);
    return CPropertyPage::OnKillActive();
}

void CPrefDispDlg::OnBnClickedButtonConfh()
{
    // The stored reader values, not the choices not yet saved.
    CTestDispDialog dlg(nullptr);
    dlg.m_session = m_session;
    dlg.m_nIDDitta = m_nIDDitta;
    dlg.m_strPorta = m_strPortaLettore;
    dlg.m_nBaud = m_nBaudLettore;
    dlg.m_nDati = m_nDatiLettore;
    dlg.m_nParita = m_nParitaLettore;
    dlg.m_nStop = m_nStopLettore;
    // SaveData stores the combo's own text, so the reader on the keyboard is recognised by
    // comparing with kTastiera.
    dlg.m_bTastiera = m_strPortaLettore == kTastiera;
    dlg.ShowModal();
}

void CPrefDispDlg::OnBnClickedButtonConfb()
{
    if (!m_pTasti)
        return;
    // The dialog edits the table in place: the host's keys change only on OK.
    std::array<CProgTasti, kTasti> tasti;
    // The host's table must hold kTasti entries. The copy is declared before the dialog and so
    // outlives it, as its key buttons point into the copy.
    std::copy(m_pTasti, m_pTasti + kTasti, tasti.begin());
    CTastiDialog dlg(this);
    dlg.m_pTasti = tasti.data();
    if (dlg.ShowModal() == wxID_OK)
        std::copy(tasti.begin(), tasti.end(), m_pTasti);
}
