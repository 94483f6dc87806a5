/*
 * Loads and saves the code, description and numbering series of a causal, and reacts while the
 * user types a code or picks a series. A derived dialog creates the controls, hands them to
 * AttachCausaleControls, has FillNumbering load the combo and the list, and lets ExchangeCausale
 * move the values between the controls and the record in m_pCausale. The combo must be filled
 * before the record is loaded, because loading looks up the series among its entries. The handlers
 * share m_bNotify, which is closed while the dialog changes its own controls, so that one change
 * does not set off another.
 */
#include "tables/CausaleEditor.h"

#include "HelpVideo.h"
#include "Lookups.h"
#include "SaveRetry.h"
#include "db/DraftTables.h"
#include "tables/CausaleModel.h"
#include "ui/EditStyle.h"
#include "utl/DdxOleDB.h"
#include "win/msgbox.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/textctrl.h>

CCausaleEditor::CCausaleEditor(wxWindow* parent, int id, const wxString& title, short kind, int descriptionMax)
    : CDataExchangeWindow<wxDialog>(parent, id, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      m_nKind(kind), m_nDescriptionMax(descriptionMax)
{
}

LONG CCausaleEditor::IDCausale() const
{
    return m_pCausale ? m_pCausale->m_IDCausale : 0;
}

void CCausaleEditor::InitDialog()
{
    // Has to be constructed before the base call and live until the return, so that the reads made
    // while the controls are filled happen within its scope.
    const db::CDraftTables::CShowing showing(m_session);
    CDataExchangeWindow<wxDialog>::InitDialog();
}

void CCausaleEditor::AddEditorButtons(wxSizer* top, int helpId, const wchar_t* helpLabel, int helpMovie)
{
    top->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, L"OK");
    ok->SetDefault();
    buttons->Add(ok, 0, wxRIGHT, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Annulla"), 0, wxRIGHT, 5);
    // Without the maker's site there is no page to open.
    buttons->Add(new wxButton(this, helpId, helpLabel))->GetWindow()->Enable(HasHelpVideos());
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
    // The standard help id is bound beside the button's own, so a help command sent with wxID_HELP
    // opens the same video. The lambda copies helpMovie because it outlives this call.
    for (int id : {helpId, int(wxID_HELP)})
        Bind(wxEVT_BUTTON, [helpMovie](wxCommandEvent&) { OpenHelpVideo(helpMovie); }, id);
}

// Must run once the four controls exist and before any filling or data exchange, since the other
// methods use these pointers without testing them.
void CCausaleEditor::AttachCausaleControls(wxTextCtrl* codice, wxTextCtrl* descrizione, wxChoice* numerazione,
                                           wxListBox* causali)
{
    m_pCodice = codice;
    m_pDescrizione = descrizione;
    m_pNumerazione = numerazione;
    m_pCausali = causali;
    SetEditStyle(m_pCodice, ES_UPPERCASE);
    m_pCausali->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    m_pCodice->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnCodiceChanged(); });
    // m_bErasing is kept up to date from the keys pressed in the code box; OnCodiceChanged reads
    // it to hold back its proposal.
    TrackErasingKeys(m_pCodice, m_bErasing);
    m_pNumerazione->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnNumerazioneChosen(); });
    m_pCausali->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& e) { OnCausaliChanged(e.GetInt()); });
}

bool CCausaleEditor::FillNumbering()
{
    // Clearing and refilling also drops the current selection, so a call after the record was
    // loaded would lose the series shown.
    m_bNotify = false;
    const HRESULT hr = FillCausaleNumbering(m_session, m_nIDDitta, m_nKind, IDCausale(), *m_pNumerazione, *m_pCausali);
    m_bNotify = true;
    if (hr != S_OK)
        GetOleError(hr);
    return hr == S_OK;
}

// Runs in both directions: m_bSaveAndValidate set takes the controls into the record and checks
// them, clear shows the record. On saving, the text fields reach the record before the checks, so
// a refused OK leaves the typed values in its buffer.
void CCausaleEditor::ExchangeCausale(CDataExchange* pDX)
{
    if (!m_pCausale)
        return;
    TABELLE::CCausaliSet& c = *m_pCausale;
    // Closed for the whole load, otherwise filling the code box could start a proposal; it is
    // opened again once the series is selected.
    if (!pDX->m_bSaveAndValidate)
        m_bNotify = false;
    DDX_OleDBText(pDX, m_pCodice->GetId(), c.m_Codice, c.m_CodiceLength, c.m_CodiceStatus, 10);
    DDX_OleDBText(pDX, m_pDescrizione->GetId(), c.m_Descrizione, c.m_DescrizioneLength, c.m_DescrizioneStatus,
                  m_nDescriptionMax);
    if (pDX->m_bSaveAndValidate) {
        // The buffer counts only when its status says a value is there.
        const wxString code = c.m_CodiceStatus == DBSTATUS_S_OK ? wxString(c.m_Codice) : wxString();
        bool repeated = false;
        // The causal's own key is passed so that its stored row is not taken for a duplicate of
        // itself.
        const HRESULT hr = IsCausaleCodeRepeated(m_session, code, c.m_IDCausale, m_nIDDitta, repeated);
        if (hr != S_OK || repeated) {
            pDX->PrepareEditCtrl(m_pCodice->GetId());
            if (hr != S_OK)
                saveretry::TellFailure(m_session, this, hr);
            else
                AfxMessageBox(L"Codice della causale ripetuto!", MB_OK | MB_ICONINFORMATION, this);
            // The code below counts on Fail not returning.
            pDX->Fail();
        }
        pDX->PrepareCtrl(m_pNumerazione->GetId());
        const int chosen = m_pNumerazione->GetSelection();
        // The last entry is recognised by position because its item data is 0, like that of
        // "Standard". With the entries Standard, 1, 3 and Nuova Numerazione, position 3 asks for a
        // new series and gets 4, while position 2 stores series 3.
        if (chosen != wxNOT_FOUND && chosen == static_cast<int>(m_pNumerazione->GetCount()) - 1) {
            short next = 0;
            // The number is worked out at OK and not when the combo was filled, so series added in
            // the meantime are counted.
            const HRESULT found = NextCausaleNumbering(m_session, m_nIDDitta, m_nKind, next);
            if (found != S_OK) {
                saveretry::TellFailure(m_session, this, found);
                c.m_NumerazioneStatus = DBSTATUS_S_ISNULL;
                pDX->Fail();
            }
            c.m_Numerazione = next;
            c.m_NumerazioneStatus = DBSTATUS_S_OK;
        } else if (chosen == wxNOT_FOUND) {
            c.m_NumerazioneStatus = DBSTATUS_S_ISNULL;
        } else {
            // The series of the entry, not its position: with a gap in the series in use the two
            // differ, and the position would move the causal to another series.
            c.m_Numerazione = static_cast<short>(GetComboItemData(m_pNumerazione, static_cast<unsigned>(chosen)));
            c.m_NumerazioneStatus = DBSTATUS_S_OK;
        }
    } else {
        // A null series leaves the combo without a selection, and saving that turns it back into
        // null; a stored 0 selects "Standard".
        m_pNumerazione->SetSelection(c.m_NumerazioneStatus == DBSTATUS_S_OK
                                         ? FindNumberingEntry(*m_pNumerazione, c.m_Numerazione)
                                         : wxNOT_FOUND);
        m_bNotify = true;
    }
}

void CCausaleEditor::OnCodiceChanged()
{
    // Proposes only while the record has no code yet, so an existing code is never overwritten.
    // Erasing is left out because the proposal would put back the characters just deleted.
    if (!m_bNotify || !m_pCausale || m_pCausale->m_CodiceStatus == DBSTATUS_S_OK || m_bErasing)
        return;
    const wxString typed = m_pCodice->GetValue();
    const wxString proposal = ProposeCausaleCode(m_session, m_nIDDitta, m_nKind, typed);
    if (proposal.empty())
        return;
    m_bNotify = false;
    m_pCodice->ChangeValue(proposal);
    // Selects the proposed part, so that the next key replaces it. Typing "C" with the proposal
    // "C002" selects from position 1, that is "002".
    m_pCodice->SetSelection(static_cast<long>(typed.length()), -1);
    m_bNotify = true;
}

void CCausaleEditor::OnNumerazioneChosen()
{
    if (!m_bNotify)
        return;
    m_bNotify = false;
    m_pCausali->DeselectAll();
    const int chosen = m_pNumerazione->GetSelection();
    const int last = static_cast<int>(m_pNumerazione->GetCount()) - 1;
    // The first and last entries stand for no series in use, so for them the list stays without a
    // selection.
    if (chosen > 0 && chosen < last) {
        const long series = GetComboItemData(m_pNumerazione, static_cast<unsigned>(chosen));
        for (unsigned line = 0; line < m_pCausali->GetCount(); ++line)
            if (GetComboItemData(m_pCausali, line) == series)
                m_pCausali->SetSelection(static_cast<int>(line));
    }
    m_bNotify = true;
}

void CCausaleEditor::OnCausaliChanged(int line)
{
    // The line comes from the event and may be negative when nothing is selected, so it is checked
    // before its item data is read.
    if (!m_bNotify || line < 0 || line >= static_cast<int>(m_pCausali->GetCount()))
        return;
    const short series = static_cast<short>(GetComboItemData(m_pCausali, static_cast<unsigned>(line)));
    const int entry = FindNumberingEntry(*m_pNumerazione, series);
    if (entry == wxNOT_FOUND)
        return;
    m_bNotify = false;
    m_pNumerazione->SetSelection(entry);
    m_bNotify = true;
}
