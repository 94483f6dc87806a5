/*
 * Turns each change of the code field into an article lookup, whether the text was typed or came
 * from the serial port. Port codes go through OnCode, which writes them into the field, and the
 * field's change event leads both ways into UpdateBarCode. That stores the ids, shows the answer
 * and, when m_bChiudi is set, starts the timer that ends the dialog. The caller has to fill the
 * public members before showing the dialog, as OnInitDialog reads them to set the mode and open
 * the port.
 */
#include "devices/TestDispDialog.h"

#include "devices/BarCodeLookup.h"

#include "BarCodeWnd.h"
#include "utl/BarCodeReader.h"
#include "utl/Beep.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/valtext.h>

wxIMPLEMENT_DYNAMIC_CLASS(CTestDispDialog, wxDialog);

namespace {
constexpr int kCloseDelayMs = 300;
}

CTestDispDialog::CTestDispDialog(wxWindow* pParent)
    : wxDialog(pParent, IDD, L"Prova del Lettore", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      m_closeTimer(this)
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* codeRow = new wxBoxSizer(wxHORIZONTAL);
    codeRow->Add(new wxStaticText(this, wxID_ANY, L"&Codice a Barre:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_pEdit = new wxTextCtrl(this, IDC_EDIT_CODBARRE, wxString(), wxDefaultPosition, FromDIP(wxSize(170, -1)), 0,
                             wxTextValidator(wxFILTER_DIGITS, &m_strCodice));
    codeRow->Add(m_pEdit, 1, wxALIGN_CENTER_VERTICAL);
    top->Add(codeRow, 0, wxEXPAND | wxALL, 10);

    m_pBarCode = new CBarCodeWnd;
    m_pBarCode->Create(this, IDC_STATIC_BARCODE, wxRect(wxPoint(0, 0), FromDIP(wxSize(280, 90))));
    m_pBarCode->SetMinSize(FromDIP(wxSize(280, 90)));
    m_pBarCode->SetStep(2);
    top->Add(m_pBarCode, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);

    // The label keeps its size as messages change, so one too long for the width ends in an
    // ellipsis.
    m_pMessage = new wxStaticText(this, IDC_STATIC_MSG, wxString(), wxDefaultPosition, wxDefaultSize,
                                  wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    top->Add(m_pMessage, 0, wxEXPAND | wxALL, 10);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_pManual = new wxToggleButton(this, IDC_CHECK_MANUAL, L"&Modalità Manuale");
    buttons->Add(m_pManual, 0, wxRIGHT, 6);
    buttons->AddStretchSpacer();
    auto* close = new wxButton(this, wxID_CANCEL, L"Chiudi");
    close->SetDefault();
    buttons->Add(close);
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);

    Bind(wxEVT_INIT_DIALOG, &CTestDispDialog::OnInitDialog, this);
    m_pEdit->Bind(wxEVT_TEXT, &CTestDispDialog::OnEnChangeEditCodbarre, this);
    m_pManual->Bind(wxEVT_TOGGLEBUTTON, &CTestDispDialog::OnBnClickedCheckManual, this);
    Bind(wxEVT_TIMER, &CTestDispDialog::OnCloseTimer, this, m_closeTimer.GetId());
}

CTestDispDialog::~CTestDispDialog()
{
    // Timer and reader both call back into this dialog, so they stop before its members go.
    m_closeTimer.Stop();
    ClosePort();
}

bool CTestDispDialog::IsPortOpen() const
{
    return m_pReader && m_pReader->IsOpen();
}

void CTestDispDialog::OnInitDialog(wxInitDialogEvent&)
{
    // This handler does not skip the event, so the default one, which would fill the field through
    // its validator, does not run; this call does it instead.
    TransferDataToWindow();
    if (m_bTitolo)
        SetTitle(L"Codice a Barre");
    m_pEdit->SetMaxLength(13);
    m_pManual->SetValue(m_bManuale != 0);
    if (!m_bTastiera) {
        m_pReader = std::make_unique<CBarCodeReader>([this](const wxString& code) { OnCode(code); });
        // The whole stored values: the parity flags do not fit in a byte.
        m_pReader->Open(m_strPorta, static_cast<DWORD>(m_nBaud), static_cast<WORD>(m_nDati),
                        static_cast<WORD>(m_nParita), static_cast<WORD>(m_nStop));
    }
    m_pEdit->SetFocus();
}

void CTestDispDialog::OnCode(const wxString& strCode)
{
    // Setting the text runs the change handler, as typing does.
    wxString digits;
    // Only digits pass: "80 12" with a line end becomes "8012".
    for (wxUniChar c : strCode)
        if (c >= '0' && c <= '9')
            digits += c;
    // The flag is up only during SetValue, whose change event runs before it returns, so
    // OnEnChangeEditCodbarre can tell a port code from typing.
    m_bFromPort = true;
    m_pEdit->SetValue(digits);
    m_bFromPort = false;
}

void CTestDispDialog::OnEnChangeEditCodbarre(wxCommandEvent&)
{
    // In automatic mode the next code from the port replaces this one. Typed text is not
    // selected: each key would replace the one before.
    if (!m_bManuale && m_bFromPort)
        m_pEdit->SelectAll();
    UpdateBarCode();
}

void CTestDispDialog::OnBnClickedCheckManual(wxCommandEvent&)
{
    // The button was set from m_bManuale when the dialog opened, so flipping the member at each
    // click keeps the two in step.
    m_bManuale = !m_bManuale;
    m_pEdit->SetFocus();
}

void CTestDispDialog::UpdateBarCode()
{
    wxString code;
    if (devices::BarCodeToSearch(m_pEdit->GetValue(), m_bManuale != 0, code)) {
        // The ids are those of this code alone, never left from an earlier one.
        long idArticolo = 0, idVarArt = 0;
        const bool found = devices::FindArticleByBarCode(m_session, m_nIDDitta, code, idArticolo, idVarArt);
        m_nIDArticolo = found ? idArticolo : 0;
        m_nIDVarArt = found ? idVarArt : 0;
        const devices::BarCodeAnswer answer = devices::AnswerFor(found, code.length());
        if (answer.nBeep)
            MessageBeep(answer.nBeep);
        m_pMessage->SetLabel(answer.strMessage);
        if (found)
            m_pBarCode->SetCodix(code);
        // A second article found within the delay starts the wait anew.
        if (found && m_bChiudi)
            m_closeTimer.StartOnce(kCloseDelayMs);
    }
    m_pBarCode->Refresh();
}

void CTestDispDialog::OnCloseTimer(wxTimerEvent&)
{
    // The user may have closed the dialog during the delay, and EndModal is only valid while it
    // runs modally.
    if (IsModal())
        EndModal(wxID_OK);
}

void CTestDispDialog::ClosePort()
{
    if (m_pReader)
        m_pReader->Close();
    m_pReader.reset();
}
