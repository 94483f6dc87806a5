/*
 * Edits one double-entry movement: the header fields of m_pRecord and its debit and credit lines.
 * m_lines holds the lines and the list control mirrors them row by row, so both change together,
 * with m_bNotify off to keep the control handlers quiet. Lines come from the database at opening,
 * from a causal applied to the typed value, or from the lines toolbar, and the balance is checked
 * after each such change. OK moves the fields into the record and calls m_save, whose answer
 * decides whether the dialog closes.
 */
#include "accounting/PNDlg.h"

#include "AccountTotals.h"
#include "ComboBoxExExt.h"
#include "EditSel.h"
#include "HelpVideo.h"
#include "Lookups.h"
#include "accounting/PNPosting.h"
#include "accounting/SceltaAnaDlg.h"
#include "data/ContoTexts.h"
#include "data/PNSet.h"
#include "framework/BoundQuery.h"
#include "tables/AccountCard.h"
#include "tables/AccountChooser.h"
#include "tables/CauFattDlg.h"
#include "tables/CausaleModel.h"
#include "tables/CausaleProtocol.h"
#include "tables/IvaDialog.h"
#include "tables/TableDialog.h"
#include "ui/EditStyle.h"
#include "ui/ListCtrl.h"
#include "utl/ControlHelpers.h"
#include "utl/DdxOleDB.h"
#include "utl/Format.h"
#include "win/msgbox.h"
#include "win/profile.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/imaglist.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <algorithm>

namespace {

const wchar_t* const kColumnTitles[] = {L"Dare", L"Valore", L"Avere", L"Valore", L"Anagrafiche Collegate"};
// The titles and the profile keys share the column index. A changed key would lose the width
// stored under the old one.
const char* const kColumnKeys[] = {"ColSPNRow0", "ColSPNRow1", "ColSPNRow2", "ColSPNRow3", "ColSPNRow4"};
constexpr int kColumnWidth = 150;

const wchar_t* const kNotesPlaceholder =
    L"Inserire le note sul movimento qui...\nPer andare a nuova riga basta premere INVIO.";
const wxColour kWarningColour(255, 50, 50);

wxString ValuePlaceholder()
{
    // Goes through FormatCurrency so that the example looks just like a real value in the same
    // field.
    return L"Es: " + FormatCurrency(COleCurrency(200, 0), wxString());
}

wxString PeriodText(const SYSTEMTIME& st)
{
    return wxString::Format(L"%02d/%02d/%04d", st.wDay, st.wMonth, st.wYear);
}

wxDateTime ToWx(const SYSTEMTIME& st)
{
    // SYSTEMTIME counts months from 1 and wxDateTime from 0, so March goes from 3 to 2.
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(st.wDay), static_cast<wxDateTime::Month>(st.wMonth - 1),
                      static_cast<int>(st.wYear));
}

} // namespace

// Shown by ShowNumberHints in a number field that is left empty until the entry is saved.
const wchar_t* const CPNDlg::kAtSaveHint = L"al salvataggio";

// The dialog as the accounting causal needs it: the choices of a record, the lines shown as they
// are written, the protocol edit and the messages.
class CPNDlg::CausalWindow : public pn::CausalHost {
public:
    explicit CausalWindow(CPNDlg& dialog) : m_dialog(dialog) {}

    LONG ChooseAna(LONG idConto) override { return m_dialog.ChooseAna(idConto); }
    // pn::ApplyCausal works directly on m_lines and reports positions in it. ShowLine adds a row
    // when the index is past the end of the list and rewrites the row otherwise, so it serves both
    // for a new and for a changed line.
    void LineAppended(std::size_t index) override { m_dialog.ShowLine(static_cast<int>(index)); }
    void LineChanged(std::size_t index) override { m_dialog.ShowLine(static_cast<int>(index)); }
    void ProtocolPending() override { m_dialog.ProtocolPending(); }
    void ReportError(HRESULT hr) override { GetOleError(hr); }
    void ReportLinkedFailure() override
    {
        AfxMessageBox(L"Errore nell'elaborazione di una causale collegata!", MB_OK | MB_ICONEXCLAMATION, &m_dialog);
    }

private:
    CPNDlg& m_dialog;
};

// Only builds the controls and binds the handlers. The data is read in OnInitDialog, which leaves
// the caller time to set the session, the period and the record before the dialog is shown.
CPNDlg::CPNDlg(wxWindow* parent)
    : CDataExchangeWindow<wxDialog>(parent, IDD, L"Movimento di Prima Nota", wxDefaultPosition, wxDefaultSize,
                                    wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    m_curDare = COleCurrency(0, 0);
    m_curAvere = COleCurrency(0, 0);
    CreateControls();
    Bind(wxEVT_INIT_DIALOG, &CPNDlg::OnInitDialog, this);
    Bind(wxEVT_BUTTON, &CPNDlg::OnOK, this, wxID_OK);
    m_pConti->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnContoSelected(); });
    m_pCodConto->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnCodContoChanged(); });
    // The flag tells OnCodContoChanged that the text is being erased; without it the completion
    // would put back the characters just deleted. The causal code field works the same way.
    TrackErasingKeys(m_pCodConto, m_bErasingConto);
    m_pCausali->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnCausaleSelected(); });
    m_pCodCausale->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnCodCausaleChanged(); });
    TrackErasingKeys(m_pCodCausale, m_bErasingCausale);
    Bind(
        wxEVT_LVN_ITEMCHANGED,
        [this](CListItemChangeEvent& e) {
            // Only a change of the selected bit matters: the exclusive or is zero for it when, for
            // example, just the focus moves to another row.
            if (e.GetIndex() >= 0 && ((e.uNewState ^ e.uOldState) & LVIS_SELECTED) != 0)
                OnLinesChanged();
        },
        IDC_RIGHE);
    // Relies on the tool ids being consecutive from ID_NEWCAUSALE to ID_RIMUOVI; an id in between
    // that has no case in OnCommand does nothing.
    for (int id = ID_NEWCAUSALE; id <= ID_RIMUOVI; ++id)
        Bind(
            wxEVT_TOOL, [this, id](wxCommandEvent&) { OnCommand(id); }, id);
    for (int id : {int(IDC_AIUTO), int(wxID_HELP)})
        Bind(
            wxEVT_BUTTON, [](wxCommandEvent&) { OpenHelpVideo(kHelpMovie); }, id);

    m_pNotes->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
        e.Skip();
        // m_bNotesTyped tells real text from the placeholder, which is ordinary text in the
        // control. Entering the field removes the placeholder and switches to the normal colour.
        if (!m_bNotesTyped) {
            m_pNotes->ChangeValue(wxString());
            m_bNotesTyped = true;
            PaintTyped(m_pNotes, true);
        }
    });
    m_pNotes->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        e.Skip();
        // A field left empty counts as not typed and gets its placeholder back.
        m_bNotesTyped = !m_pNotes->GetValue().empty();
        if (!m_bNotesTyped)
            ShowNotesPlaceholder();
    });
    m_pValore->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
        e.Skip();
        // Same scheme as for the notes. ReadValue also relies on this flag, so the example amount
        // is never taken for a value.
        if (!m_bValueTyped) {
            m_pValore->ChangeValue(wxString());
            m_bValueTyped = true;
            PaintTyped(m_pValore, true);
        }
    });
    m_pValore->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        e.Skip();
        m_bValueTyped = !m_pValore->GetValue().empty();
        if (!m_bValueTyped)
            ShowValuePlaceholder();
    });
}

// The base class destroys the child controls after this class's members are gone, and the image
// lists are held by those members. The controls are therefore detached here, and the column widths
// are read while the list still exists.
CPNDlg::~CPNDlg()
{
    OnDestroyColumns();
    // The lists go before the images they draw with.
    m_pConti->SetImageList(nullptr);
    m_pRighe->SetImageList(nullptr, LVSIL_SMALL);
}

// The order in which the controls are created is the tab order, while the sizers alone decide
// where they appear. Moving a creation line therefore changes the keyboard path even if the layout
// looks the same.
void CPNDlg::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* head = new wxFlexGridSizer(6, wxSize(6, 6));
    m_pNumero = new wxTextCtrl(this, IDC_NUMERO, wxString(), wxDefaultPosition, wxSize(110, -1));
    m_pNumero->SetMaxLength(10);
    m_pNumProt = new wxTextCtrl(this, IDC_NUMPROT, wxString(), wxDefaultPosition, wxSize(90, -1));
    // Wide enough for the hint of a number given at saving.
    for (wxTextCtrl* field : {m_pNumero, m_pNumProt}) {
        const int hint = field->GetTextExtent(kAtSaveHint).GetWidth() + 24;
        if (field->GetMinSize().GetWidth() < hint)
            field->SetMinSize(wxSize(hint, -1));
    }
    m_pData = new wxDatePickerCtrl(this, IDC_DATA, wxDefaultDateTime, wxDefaultPosition, wxDefaultSize,
                                   wxDP_DROPDOWN | wxDP_SHOWCENTURY);
    head->Add(new wxStaticText(this, wxID_ANY, L"&Numero P.N.:"), 0, wxALIGN_CENTER_VERTICAL);
    head->Add(m_pNumero, 0, wxALIGN_CENTER_VERTICAL);
    head->Add(new wxStaticText(this, wxID_ANY, L"Numero &Protocollo:"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 12);
    head->Add(m_pNumProt, 0, wxALIGN_CENTER_VERTICAL);
    head->Add(new wxStaticText(this, wxID_ANY, L"Da&ta:"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 12);
    head->Add(m_pData, 0, wxALIGN_CENTER_VERTICAL);
    top->Add(head, 0, wxLEFT | wxRIGHT | wxTOP, 8);

    auto* fields = new wxFlexGridSizer(2, wxSize(6, 6));
    fields->AddGrowableCol(1);
    auto* descrizione = new wxTextCtrl(this, IDC_DESCRIZIONE);
    descrizione->SetMaxLength(200);
    fields->Add(new wxStaticText(this, wxID_ANY, L"De&scrizione:"), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(descrizione, 0, wxEXPAND);

    auto* causal = new wxBoxSizer(wxHORIZONTAL);
    // The value comes first in the tab order: a causal is applied to it as soon as it is chosen.
    m_pValore = new wxTextCtrl(this, IDC_VALORE, wxString(), wxDefaultPosition, wxSize(120, -1), wxTE_RIGHT);
    m_pCodCausale = new wxTextCtrl(this, IDC_CODCAUSALE, wxString(), wxDefaultPosition, wxSize(90, -1));
    // Codes are typed in capitals, so the text that OnCodCausaleChanged searches for is too.
    SetEditStyle(m_pCodCausale, ES_UPPERCASE);
    m_pCausali = new wxChoice(this, IDC_CAUSALI, wxDefaultPosition, wxSize(280, -1));
    m_pToolCausali = CreateFieldToolBar(this, IDC_TOOLBAR_CAUSALI,
                                        {{ID_NEWCAUSALE, L"", TTI_INSERT, L"Nuova Causale (Ctrl+N)"},
                                         {ID_OPENCAUSALE, L"", TTI_FIND, L"Visualizza Causale (Ctrl+O)"}});
    causal->Add(m_pCodCausale, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    causal->Add(PlaceBesideField(m_pCausali, m_pToolCausali), 1, wxALIGN_CENTER_VERTICAL);
    causal->Add(new wxStaticText(this, wxID_ANY, L"Va&lore:"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 8);
    causal->Add(m_pValore, 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(new wxStaticText(this, wxID_ANY, L"Ca&usale:"), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(causal, 0, wxEXPAND);
    top->Add(fields, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);

    auto* side = new wxBoxSizer(wxHORIZONTAL);
    // wxRB_GROUP starts a new group that the next radio button joins, so debit and credit exclude
    // each other.
    m_pDare = new wxRadioButton(this, IDC_DARE, L"&Dare", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_pAvere = new wxRadioButton(this, IDC_AVERE, L"A&vere");
    m_pArrotondamento = new wxCheckBox(this, IDC_ARROTONDAMENTO, L"P&rendere solo l'arrotondamento");
    side->Add(m_pDare, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    side->Add(m_pAvere, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 24);
    side->Add(m_pArrotondamento, 0, wxALIGN_CENTER_VERTICAL);
    top->Add(side, 0, wxLEFT | wxRIGHT | wxTOP, 8);

    m_imlConti.reset(CreateAccountImages());
    const AccountRow account = CreateAccountRow(this, IDC_CODCONTO, IDC_CONTI, 420, m_imlConti.get(), IDC_TOOLBAR_CONTI,
                                                {{ID_NEWCONTO, L"", TTI_INSERT, L"Nuovo Conto (Ctrl+W)"},
                                                 {ID_OPENCONTO, L"", TTI_FIND, L"Visualizza Conto (Ctrl+K)"}});
    m_pCodConto = account.code;
    m_pConti = account.chooser;
    m_pToolConti = account.tools;
    top->Add(account.sizer, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    m_pSituazione = new wxStaticText(this, IDC_SITUAZIONE, wxString(), wxDefaultPosition, wxDefaultSize,
                                     wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    top->Add(m_pSituazione, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);

    m_pToolRighe = CreateLinesToolBar(this, IDC_TOOLBAR_RIGHE,
                                      {{ID_INSERISCI, L"&Inserisci", TTI_INSERT, L"Inserisci Riga (Ins)"},
                                       {ID_RIMUOVI, L"&Rimuovi", TTI_DELETE, L"Elimina Riga (Ctrl+Canc)"},
                                       {ID_SALVA, L"&Salva", TTI_SAVE, L"Salva Riga (Ctrl+S)"}});
    top->Add(m_pToolRighe, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP, 6);
    m_pRighe = new CListCtrl(this, IDC_RIGHE, wxDefaultPosition, wxSize(-1, 170), LVS_REPORT | LVS_SHOWSELALWAYS);
    m_pRighe->SetExtendedStyle(LVS_EX_LABELTIP | LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES | LVS_EX_GRIDLINES);
    CProfile& profile = GetAppProfile();
    // The widths come from the profile, with kColumnWidth for a column that has none stored;
    // OnDestroyColumns writes them back under the same keys.
    for (int i = 0; i < kLineColumns; ++i)
        m_pRighe->InsertColumn(i, kColumnTitles[i], LVCFMT_LEFT,
                               profile.GetProfileInt("Lists", kColumnKeys[i], kColumnWidth));
    // The lines get an image list of their own, separate from the one of the account chooser.
    m_imlRighe.reset(CreateAccountImages());
    m_pRighe->SetImageList(m_imlRighe.get(), LVSIL_SMALL);
    top->Add(m_pRighe, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);

    m_pNotes = new wxTextCtrl(this, IDC_NOTES, wxString(), wxDefaultPosition, wxSize(-1, 54), wxTE_MULTILINE);
    top->Add(m_pNotes, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);

    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    m_pLblRifFatt = new wxStaticText(this, IDC_LBL_RIFFATT, L"Rif.Fattura:");
    m_pRifFatt = new wxTextCtrl(this, IDC_RIFFATT, wxString(), wxDefaultPosition, wxSize(320, -1), wxTE_READONLY);
    m_pQuadratura = new wxStaticText(this, IDC_QUADRATURA, wxString(), wxDefaultPosition, wxSize(140, -1));
    m_pQuadratura->SetForegroundColour(kWarningColour);
    wxFont bold = m_pQuadratura->GetFont();
    bold.MakeBold();
    m_pQuadratura->SetFont(bold);
    bottom->Add(m_pLblRifFatt, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    bottom->Add(m_pRifFatt, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    bottom->Add(m_pQuadratura, 0, wxALIGN_CENTER_VERTICAL);
    top->Add(bottom, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);

    top->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, L"OK");
    ok->SetDefault();
    buttons->Add(ok, 0, wxRIGHT, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Annulla"), 0, wxRIGHT, 5);
    // Without the maker's site there is no page to open.
    buttons->Add(new wxButton(this, IDC_AIUTO, L"&Aiuto"))->GetWindow()->Enable(HasHelpVideos());
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(top);
}

wxTextCtrl* CPNDlg::GetField(int id) const
{
    // Gives null both when no window has the id and when the window is not a text control.
    return dynamic_cast<wxTextCtrl*>(FindWindow(id));
}

void CPNDlg::OnDestroyColumns()
{
    if (!m_pRighe)
        return;
    CProfile& profile = GetAppProfile();
    for (int i = 0; i < kLineColumns; ++i)
        profile.WriteProfileInt("Lists", kColumnKeys[i], m_pRighe->GetColumnWidth(i));
}

LONG CPNDlg::EntryKey() const
{
    // Zero stands for an entry that has no key yet: OnInitDialog then reads no stored lines.
    return m_pRecord && m_pRecord->m_IDPrimaNotaStatus == DBSTATUS_S_OK ? m_pRecord->m_IDPrimaNota : 0;
}

COleDateTime CPNDlg::PickerDate() const
{
    const wxDateTime d = m_pData->GetValue();
    // Without a valid date in the picker the last day of the period is used. Either way the time
    // is midnight, and the month goes back from wxDateTime's count from 0 to a count from 1.
    if (!d.IsValid())
        return COleDateTime(m_stTo.wYear, m_stTo.wMonth, m_stTo.wDay, 0, 0, 0);
    return COleDateTime(d.GetYear(), d.GetMonth() + 1, d.GetDay(), 0, 0, 0);
}

void CPNDlg::OnInitDialog(wxInitDialogEvent&)
{
    shvw::CWaitCursor wait;
    m_pToolRighe->EnableTool(ID_INSERISCI, true);
    EnableLineTools(false, false);
    m_pToolCausali->EnableTool(ID_NEWCAUSALE, true);
    m_pToolCausali->EnableTool(ID_OPENCAUSALE, false);
    m_pToolConti->EnableTool(ID_NEWCONTO, true);
    m_pToolConti->EnableTool(ID_OPENCONTO, false);
    // The picker accepts only days within the period, the same limits that DoDataExchange passes
    // on for the date.
    m_pData->SetRange(ToWx(m_stFrom), ToWx(m_stTo));

    FillCausali(0);
    // The entry's date first: the chosen account's situation is read up to it.
    UpdateData(false);
    FillAccounts();
    if (m_pConti->GetCount() > 0) {
        m_pConti->SetSelection(0);
        // Called by hand because a selection set from code sends no event; it fills in the
        // account's code and situation.
        OnContoSelected();
    }

    // The stored lines once: what the entry is compared with when it is saved.
    m_stored.clear();
    if (EntryKey() != 0)
        pn::ReadEntryLines(m_session, EntryKey(), m_stored);
    // m_lines is the working copy that the dialog edits, while m_stored keeps the lines as they
    // were read.
    m_lines = m_stored;
    COleCurrency debit(0, 0);
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        ShowLine(static_cast<int>(i));
        // The value field starts with the debit total: debits of 100 and 22 against a credit of
        // 122 show 122.
        if (m_lines[i].dare)
            debit += m_lines[i].Counted();
    }
    if (m_pRighe->GetItemCount() > 0) {
        // Set before SetValueText, which picks the text colour from this flag.
        m_bValueTyped = true;
        SetValueText(debit);
    } else {
        ShowValuePlaceholder();
    }
    // FillCausali selects only among the causals it reads, so when none matched, the <Manuale>
    // entry is chosen here.
    if (m_pCausali->GetSelection() == wxNOT_FOUND) {
        CHandlersOff off(m_bNotify);
        m_pCausali->SetSelection(0);
    }
    m_pDare->SetValue(true);
    ShowNumberHints();
    CheckBalance();
    Layout();
}

void CPNDlg::ShowNumberHints()
{
    // A hint is visible only while its field is empty, which is why ProposeNumero and
    // ProtocolPending clear the text before coming here.
    m_pNumero->SetHint(m_bNumeroAtSave ? wxString(kAtSaveHint) : wxString());
    m_pNumProt->SetHint(m_bNumProtAtSave ? wxString(kAtSaveHint) : wxString());
}

void CPNDlg::OnOK(wxCommandEvent&)
{
    // Invalid fields stop here, before m_save is called, and the dialog stays open.
    if (!Validate() || !TransferDataFromWindow())
        return;
    // Without an m_save callback the dialog simply closes with the record filled in; with one, a
    // false answer keeps it open.
    if (m_save && !m_save(*this)) {
        // Still open with everything typed: OK again, or Annulla.
        if (!m_bNotesTyped)
            ShowNotesPlaceholder();
        return;
    }
    EndModal(wxID_OK);
}

void CPNDlg::DoDataExchange(CDataExchange* pDX)
{
    // Without a record there is nothing to exchange and the fields stay as they are.
    if (!m_pRecord)
        return;
    MOVIMENTI::CPNSet& r = *m_pRecord;
    const wxString from = PeriodText(m_stFrom);
    const wxString to = PeriodText(m_stTo);
    if (pDX->m_bSaveAndValidate && !m_bNotesTyped)
        m_pNotes->ChangeValue(wxString()); // the placeholder is not a note
    // Runs in both directions, and the changes made to the controls must not set off their
    // handlers.
    CHandlersOff off(m_bNotify);
    DDX_OleDBText(pDX, IDC_NUMERO, r.m_Numero, r.m_NumeroLength, r.m_NumeroStatus, 10);
    DDX_OleDBLong(pDX, IDC_NUMPROT, r.m_NumProt, r.m_NumProtStatus);
    DDX_OleDBDate(pDX, IDC_DATA, r.m_Data, r.m_DataStatus, FALSE, from, to);
    DDX_OleDBText(pDX, IDC_DESCRIZIONE, r.m_Descrizione, r.m_DescrizioneLength, r.m_DescrizioneStatus, 200);
    DDX_OleDBMemo(pDX, IDC_NOTES, r.m_Notes, r.m_NotesLength, r.m_NotesStatus, 150000);
    // What follows concerns loading only: the state of the notes and the invoice reference, which
    // is shown but not written back.
    if (pDX->m_bSaveAndValidate)
        return;
    // A null memo counts as no note and brings up the placeholder.
    m_bNotesTyped = r.m_NotesStatus == DBSTATUS_S_OK;
    if (m_bNotesTyped)
        PaintTyped(m_pNotes, true);
    else
        ShowNotesPlaceholder();
    m_strRifFatt = r.m_IDFatturaStatus == DBSTATUS_S_OK ? pn::InvoiceReference(m_session, r.m_IDFattura) : wxString();
    m_pLblRifFatt->Enable(!m_strRifFatt.empty());
    m_pRifFatt->ChangeValue(m_strRifFatt);
}

// ---- Placeholders ----

void CPNDlg::PaintTyped(wxTextCtrl* edit, bool typed)
{
    edit->SetForegroundColour(wxSystemSettings::GetColour(typed ? wxSYS_COLOUR_WINDOWTEXT : wxSYS_COLOUR_GRAYTEXT));
    edit->Refresh();
}

void CPNDlg::ShowNotesPlaceholder()
{
    m_pNotes->ChangeValue(kNotesPlaceholder);
    PaintTyped(m_pNotes, false);
}

void CPNDlg::ShowValuePlaceholder()
{
    m_pValore->ChangeValue(ValuePlaceholder());
    PaintTyped(m_pValore, false);
}

void CPNDlg::SetValueText(const COleCurrency& value)
{
    // ChangeValue sends no text event. The colour follows m_bValueTyped, so a caller that sets a
    // real amount must raise the flag first.
    m_pValore->ChangeValue(FormatCurrency(value, wxString()));
    PaintTyped(m_pValore, m_bValueTyped);
}

// ---- Causals ----

void CPNDlg::FillCausali(LONG select)
{
    CHandlersOff off(m_bNotify);
    m_pCausali->Clear();
    // The <Manuale> entry is always at index 0 with a data value of 0, so a selection of 0 or less
    // means that no causal is chosen.
    SetComboItemData(m_pCausali, static_cast<unsigned>(m_pCausali->Append(L"<Manuale>")), 0);
    shvw::CBoundQuery query;
    // Offers only causals of this company with Tipo 2 that have a CauFatt row with TipoFatt 2, in
    // the order of their ids.
    if (shvw::OpenBound(query, m_session,
                        L"SELECT Causali.IDCausale, Causali.Descrizione FROM Causali INNER JOIN CauFatt ON "
                        L"Causali.IDCausale = CauFatt.IDCausale WHERE Causali.IDDitta = ? AND Causali.Tipo = 2 AND "
                        L"CauFatt.TipoFatt = 2 ORDER BY Causali.IDCausale",
                        {m_lIDDitta}) == S_OK)
        for (HRESULT row = query.MoveFirst(); row == S_OK; row = query.MoveNext()) {
            LONG id = 0;
            std::wstring text;
            query.GetValue(1, id);
            query.GetValue(2, text);
            const int item = m_pCausali->Append(wxString(text).Left(150));
            SetComboItemData(m_pCausali, static_cast<unsigned>(item), id);
            // When the wanted id is not among the rows read, nothing is selected; NewCausale tests
            // for that.
            if (id == select)
                m_pCausali->SetSelection(item);
        }
    SetComboDropWidth(m_pCausali);
}

// Choosing a causal is a single action, not a lasting state: it replaces the lines with those it
// produces for the typed value, and the chooser then goes back to <Manuale>. The causal leaves its
// mark in m_lines and, where numbers are due, in the number fields.
void CPNDlg::OnCausaleSelected()
{
    if (!m_bNotify)
        return;
    {
        CHandlersOff off(m_bNotify);
        m_pCodCausale->ChangeValue(wxString());
    }
    const int entry = m_pCausali->GetSelection();
    // For <Manuale> only the code field is cleared; the lines of the entry stay.
    if (entry <= 0) {
        m_pToolCausali->EnableTool(ID_OPENCAUSALE, false);
        return;
    }
    m_pToolCausali->EnableTool(ID_OPENCAUSALE, true);
    const LONG idCausale = static_cast<LONG>(GetComboItemData(m_pCausali, static_cast<unsigned>(entry)));
    shvw::CBoundQuery code;
    if (shvw::OpenBound(code, m_session, L"SELECT Codice FROM Causali WHERE IDCausale = ?", {idCausale}) == S_OK &&
        code.MoveFirst() == S_OK) {
        std::wstring text;
        code.GetValue(1, text);
        CHandlersOff off(m_bNotify);
        m_pCodCausale->ChangeValue(wxString(text).Left(10));
    }
    code.Close();
    // The causal builds the entry from nothing, so the present lines go before the value is read,
    // and stay gone if that value is refused.
    ClearLines();

    bool applied = false;
    COleCurrency value;
    if (!m_bValueTyped) {
        AfxMessageBox(L"Inserire un valore valido!", MB_OK, this);
        m_pValore->SetFocus();
    } else if (ReadValue(value)) {
        applied = ApplyCausal(idCausale, value);
    }
    {
        CHandlersOff off(m_bNotify);
        // A causal that stopped halfway may already have added lines through CausalWindow; none of
        // them is kept.
        if (!applied)
            ClearLines();
        m_pCausali->SetSelection(0);
        m_pCodCausale->ChangeValue(wxString());
        m_pToolCausali->EnableTool(ID_OPENCAUSALE, false);
    }
    // A new number is proposed only for an entry that the causal has really produced.
    if (applied)
        ProposeNumero();
    CheckBalance();
}

void CPNDlg::ClearLines()
{
    m_lines.clear();
    // Deleting the rows changes the selection. With the handlers off OnLinesChanged does not run,
    // so the line tools are disabled by hand.
    CHandlersOff off(m_bNotify);
    m_pRighe->DeleteAllItems();
    EnableLineTools(false, false);
}

void CPNDlg::ProposeNumero()
{
    // A number typed by the user is kept. ChangeValue leaves the field marked as unmodified, so
    // text put there by the program does not count as typed.
    if (m_pNumero->IsModified() || !m_pRecord)
        return;
    // The next number of the causal's series is read under its lock when the entry is saved.
    m_bNumeroAtSave = true;
    {
        CHandlersOff off(m_bNotify);
        m_pNumero->ChangeValue(wxString());
    }
    ShowNumberHints();
}

// Called by a causal through CausalWindow and by PrepareLine when GiveRegister returns true. As
// with the entry number, a protocol typed by the user is left alone; otherwise the field is
// emptied and filled at saving.
void CPNDlg::ProtocolPending()
{
    if (m_pNumProt->IsModified())
        return;
    m_bNumProtAtSave = true;
    {
        CHandlersOff off(m_bNotify);
        m_pNumProt->ChangeValue(wxString());
    }
    ShowNumberHints();
}

bool CPNDlg::ApplyCausal(LONG idCausale, const COleCurrency& value)
{
    if (!m_pRecord)
        return false;
    // During the call this object shows each line as it is written and asks the user for the
    // linked record of an account, so dialogs may open before ApplyCausal returns.
    CausalWindow window(*this);
    shvw::CWaitCursor wait;
    const bool done = pn::ApplyCausal(m_session, *m_pRecord, idCausale, value, m_lines, window);
    // Done on failure too, since m_lines may have changed before the causal stopped.
    CheckBalance();
    return done;
}

// Completes the typed code with the first one that starts with it and shows its causal in the
// chooser. It does not apply the causal: selecting from code sends no event, so the lines stay as
// they are until the user picks an entry.
void CPNDlg::OnCodCausaleChanged()
{
    if (!m_bNotify || m_bErasingCausale)
        return;
    const wxString typed = m_pCodCausale->GetValue();
    if (typed.empty())
        return;
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, m_session,
                        L"SELECT IDCausale, Codice FROM Causali WHERE Codice LIKE ? AND Tipo = 2 AND "
                        L"IDDitta = ? ORDER BY Codice, IDCausale",
                        {CEditSel::MakePrefixPattern(typed), m_lIDDitta}) != S_OK ||
        query.MoveFirst() != S_OK)
        return;
    LONG id = 0;
    std::wstring code;
    query.GetValue(1, id);
    query.GetValue(2, code);
    CHandlersOff off(m_bNotify);
    for (unsigned i = 0; i < m_pCausali->GetCount(); ++i)
        if (GetComboItemData(m_pCausali, i) == id)
            m_pCausali->SetSelection(static_cast<int>(i));
    m_pCodCausale->ChangeValue(wxString(code).Left(10));
    // The added part is selected so that the next key replaces it: typing VE with VENDITA found
    // shows VENDITA with NDITA selected.
    m_pCodCausale->SetSelection(static_cast<long>(typed.length()), -1);
    // The causal shown can be opened: no other path leaves one in the chooser.
    m_pToolCausali->EnableTool(ID_OPENCAUSALE, m_pCausali->GetSelection() > 0);
}

void CPNDlg::NewCausale()
{
    CausaleEdit edit;
    edit.kind = CAUSALE_FATTURA;
    edit.contoLav = m_lHostValue;
    if (EditCausale(this, m_session, m_lIDDitta, edit) != wxID_OK)
        return;
    FillCausali(edit.idCausale);
    // A causal just made may not meet the conditions of the chooser's query; <Manuale> is then
    // selected instead.
    const bool offered = m_pCausali->GetSelection() > 0;
    if (!offered) {
        CHandlersOff off(m_bNotify);
        m_pCausali->SetSelection(0);
    }
    m_pToolCausali->EnableTool(ID_OPENCAUSALE, offered);
    // Called by hand because FillCausali's selection sends no event. A new causal that is offered
    // is thus applied at once, which replaces the lines.
    OnCausaleSelected();
}

void CPNDlg::OpenCausale()
{
    const int entry = m_pCausali->GetSelection();
    if (entry <= 0)
        return;
    CausaleEdit edit;
    edit.kind = CAUSALE_FATTURA;
    edit.contoLav = m_lHostValue;
    edit.idCausale = static_cast<LONG>(GetComboItemData(m_pCausali, static_cast<unsigned>(entry)));
    std::vector<LONG> invoices;
    // A causal already used by at least one invoice can be viewed but not changed.
    shvw::ReadIds(m_session, L"SELECT IDCausale FROM Fatture WHERE IDCausale = ?", {edit.idCausale}, invoices);
    edit.readOnly = !invoices.empty();
    if (EditCausale(this, m_session, m_lIDDitta, edit) == wxID_OK)
        FillCausali(edit.idCausale);
}

// ---- Accounts ----

void CPNDlg::FillAccounts()
{
    CHandlersOff off(m_bNotify);
    FillAccountChooser(*m_pConti, m_session, m_lIDDitta, AccountChooserForm::Chart());
    SetComboExDropWidth(m_pConti);
    m_pToolConti->EnableTool(ID_OPENCONTO, m_pConti->GetCount() > 0);
}

LONG CPNDlg::ChosenConto() const
{
    // Zero means that no account is chosen, and the callers give up on it.
    const int entry = m_pConti->GetSelection();
    return entry == wxNOT_FOUND ? 0 : static_cast<LONG>(m_pConti->GetItemData(entry));
}

void CPNDlg::SelectConto(LONG idConto)
{
    // An account missing from the chooser leaves both the selection and the code as they were.
    const int entry = FindAccountEntry(*m_pConti, idConto);
    if (entry == wxNOT_FOUND)
        return;
    // With the handlers off the account's situation is not refreshed; a caller that needs it calls
    // ShowSituazione itself.
    CHandlersOff off(m_bNotify);
    m_pConti->SetSelection(entry);
    m_pCodConto->ChangeValue(GetContoCodice(idConto, &m_session, 1));
}

void CPNDlg::ShowSituazione(LONG idConto)
{
    COleCurrency dare(0, 0), avere(0, 0);
    // Takes the totals from 1 January 1930 up to the date in the picker, so the entry's date must
    // be in the picker before the first call.
    GetTotalConto(idConto, &m_session, COleDateTime(1930, 1, 1, 0, 0, 0), PickerDate(), EntryKey(), dare, avere);
    m_pSituazione->SetLabel(pn::SituazioneText(dare, avere));
}

void CPNDlg::OnContoSelected()
{
    if (!m_bNotify)
        return;
    const LONG id = ChosenConto();
    if (id == 0)
        return;
    {
        // Writing the code must not start OnCodContoChanged, which would search for an account
        // again.
        CHandlersOff off(m_bNotify);
        m_pCodConto->ChangeValue(GetContoCodice(id, &m_session, 1));
    }
    ShowSituazione(id);
}

void CPNDlg::OnCodContoChanged()
{
    if (!m_bNotify || m_bErasingConto)
        return;
    CHandlersOff off(m_bNotify);
    CompleteAccountCode({m_pCodConto, m_pConti, m_pToolConti, nullptr}, m_session);
}

void CPNDlg::AccountCard(bool open)
{
    const LONG conto = ChosenConto();
    if (conto == 0)
        return;
    const LONG result = AskAccountCard(this, open, conto);
    // A result of zero or less leaves the chooser untouched. Otherwise it is the id of the account
    // to show, and the chooser is refilled first so that a new account can be found in it.
    if (result <= 0)
        return;
    FillAccounts();
    SelectConto(result);
    NotifyDataChanged(7);
}

// ---- Lines ----

std::vector<int> CPNDlg::SelectedRows() const
{
    std::vector<int> rows;
    // The search starts before the first row and moves down, so the rows come in ascending order;
    // InsertLine relies on this when it takes the last one.
    for (int row = m_pRighe->GetNextItem(-1, LVNI_SELECTED); row != -1; row = m_pRighe->GetNextItem(row, LVNI_SELECTED))
        rows.push_back(row);
    return rows;
}

void CPNDlg::EnableLineTools(bool salva, bool rimuovi)
{
    m_pToolRighe->EnableTool(ID_SALVA, salva);
    m_pToolRighe->EnableTool(ID_RIMUOVI, rimuovi);
}

void CPNDlg::AppendLine(const pn::Line& line)
{
    // The line goes into m_lines first, because ShowLine reads it from there.
    m_lines.push_back(line);
    ShowLine(static_cast<int>(m_lines.size()) - 1);
}

void CPNDlg::ShowLine(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_lines.size())
        return;
    const pn::Line& line = m_lines[static_cast<std::size_t>(index)];
    CHandlersOff off(m_bNotify);
    // A row past the end of the list is added at the bottom, and the index then follows the row
    // really created. To show a line in the middle, its row must already have been inserted, as
    // InsertLine does.
    if (index >= m_pRighe->GetItemCount())
        index = m_pRighe->InsertItem(m_pRighe->GetItemCount(), wxString());
    m_pRighe->SetItemData(index, line.id);
    const wxString account = pn::AccountText(m_session, line.conto);
    const wxString amount = FormatCurrency(line.Counted(), wxString());
    const int image = AccountLeafImage(CCauFattDlg::GetTipoConto(m_session, line.conto));
    auto cell = [this, index](int column, const wxString& text, int icon) {
        LVITEM item;
        item.mask = LVIF_TEXT | LVIF_IMAGE;
        item.iItem = index;
        item.iSubItem = column;
        item.pszText = text;
        item.iImage = icon;
        m_pRighe->SetItem(item);
    };
    // Each line fills one side and blanks the other: a debit of 50 shows the account and 50 in the
    // first two columns and clears the next two. The blanks matter when a line changes side, as
    // the old cells would otherwise remain.
    cell(COL_DARE, line.dare ? account : wxString(), line.dare ? image : kEmptyImage);
    cell(COL_VALORE_DARE, line.dare ? amount : wxString(), -1);
    cell(COL_AVERE, line.dare ? wxString() : account, line.dare ? -1 : image);
    cell(COL_VALORE_AVERE, line.dare ? wxString() : amount, -1);
    cell(COL_ANAGRAFICHE, pn::AnaText(m_session, line.conto, line.ana), -1);
}

LONG CPNDlg::ChooseAna(LONG idConto)
{
    return ChooseAnaOfConto(this, m_session, m_lIDDitta, idConto);
}

bool CPNDlg::CheckBalance()
{
    const pn::Totals totals = pn::LinesTotals(m_lines);
    // The totals are kept in the members together with the warning. Every method that changes
    // m_lines has to end up here, or the warning would describe the earlier lines.
    m_curDare = totals.dare;
    m_curAvere = totals.avere;
    const bool balanced = totals.Balanced();
    m_pQuadratura->SetLabel(balanced ? wxString() : wxString(L"NON QUADRATO!"));
    return balanced;
}

bool CPNDlg::ReadValue(COleCurrency& value)
{
    if (m_bValueTyped) {
        value = ParseCurrency(m_pValore->GetValue(), 1);
        // Text that does not parse and an amount of zero are both refused. CURRENCY counts in
        // ten-thousandths, so one cent is 100 and is not mistaken for zero.
        if (value.GetStatus() == COleCurrency::valid && CURRENCY(value).int64 != 0)
            return true;
    }
    AfxMessageBox(L"Immettere un valore valido!", MB_OK | MB_ICONINFORMATION, this);
    m_pValore->SetFocus();
    return false;
}

// Fills a line from the fields, and may do more than that: for a VAT account it can append a
// second line, and it changes the value field for the line to come. False means that the caller
// must not store the line.
bool CPNDlg::PrepareLine(LONG conto, const COleCurrency& value, pn::Line& line)
{
    const LONG choice = ChooseAna(conto);
    // A negative choice gives the line up, while zero goes on without a linked record.
    if (choice < 0)
        return false;
    line.conto = conto;
    line.dare = m_pDare->GetValue();
    line.arrotondamento = m_pArrotondamento->GetValue();
    line.ana = choice > 0 ? choice : 0;
    line.importo = value;
    if (pn::AnaKindOf(CCauFattDlg::GetTipoConto(m_session, conto)) == pn::ANA_IVA && m_pRecord) {
        if (pn::GiveRegister(m_session, *m_pRecord, conto))
            ProtocolPending();
        pn::VatCode code;
        if (!pn::ReadVatCode(m_session, choice, code))
            return false;
        // The line takes only the tax and the rest stays in the value field. If 122 is typed and
        // the product is 22, the field then shows 100, ready for the next line.
        const COleCurrency vat = MulCurrency(value, code.valore);
        const pn::VatSplit split = pn::SplitVat(vat, code);
        if (code.indetraibile && code.contoInd != 0)
            AppendLine(pn::Line{0, code.contoInd, line.dare, line.arrotondamento, 0, split.indetraibile});
        line.importo = split.iva;
        SetValueText(value - vat);
    }
    if (line.arrotondamento) {
        SetValueText(value - RoundCurrency(value));
        // The option holds for one line only and is cleared for the next.
        m_pArrotondamento->SetValue(false);
    }
    return true;
}

void CPNDlg::InsertLine()
{
    const LONG conto = ChosenConto();
    COleCurrency value;
    if (conto == 0 || !ReadValue(value))
        return;
    pn::Line line;
    if (!PrepareLine(conto, value, line))
        return;
    // The new line takes the place of the last selected one, which moves down with the rest.
    const std::vector<int> selected = SelectedRows();
    // Counted after PrepareLine, which may just have appended a line; an earlier count would put
    // the new line before that one.
    int index = m_pRighe->GetItemCount();
    {
        CHandlersOff off(m_bNotify);
        if (!selected.empty()) {
            index = selected.back();
            m_pRighe->SelectItem(-1);
            // The empty row is inserted first so that ShowLine fills it instead of overwriting its
            // neighbour. With rows 1 and 3 selected, the new line becomes row 3 and the old row 3
            // becomes row 4.
            m_pRighe->InsertItem(index, wxString());
        }
        m_lines.insert(m_lines.begin() + index, line);
        ShowLine(index);
        m_pRighe->SelectItem(index);
        m_pRighe->EnsureVisible(index, false);
    }
    // The handlers were off while the new row was selected, so the tools are enabled here.
    EnableLineTools(true, true);
    CheckBalance();
}

void CPNDlg::SaveLine()
{
    const std::vector<int> selected = SelectedRows();
    if (selected.size() > 1) {
        AfxMessageBox(L"Selezionare una riga soltanto da modificare!", MB_OK | MB_ICONINFORMATION, this);
        return;
    }
    const LONG conto = ChosenConto();
    COleCurrency value;
    if (selected.empty() || conto == 0 || !ReadValue(value))
        return;
    // The row number stays good across PrepareLine, which adds lines only at the end. A reference
    // into m_lines would not, since appending can move its elements.
    const int row = selected.front();
    pn::Line line;
    if (!PrepareLine(conto, value, line))
        return;
    line.id = m_lines[static_cast<std::size_t>(row)].id; // a stored line is rewritten in place
    m_lines[static_cast<std::size_t>(row)] = line;
    // The row exists already, so ShowLine rewrites it, including the side that is now empty.
    ShowLine(row);
    CheckBalance();
}

void CPNDlg::RemoveLines()
{
    std::vector<int> selected = SelectedRows();
    // Rows are removed from the bottom up so that the numbers still to come stay right. With rows
    // 1 and 3 selected, removing 1 first would move row 3 to 2, and the next removal would hit the
    // wrong line.
    std::sort(selected.rbegin(), selected.rend());
    {
        CHandlersOff off(m_bNotify);
        for (int row : selected) {
            m_lines.erase(m_lines.begin() + row);
            m_pRighe->DeleteItem(row);
        }
    }
    // Called once after all the removals, because the handlers were off; it sets the tools for
    // whatever selection is left.
    OnLinesChanged();
    CheckBalance();
}

void CPNDlg::OnLinesChanged()
{
    if (!m_bNotify)
        return;
    const std::vector<int> selected = SelectedRows();
    if (selected.empty()) {
        EnableLineTools(false, false);
        return;
    }
    COleCurrency net(0, 0);
    pn::Line one;
    for (int row : selected) {
        // A row for which m_lines has no line is passed over.
        if (row < 0 || static_cast<std::size_t>(row) >= m_lines.size())
            continue;
        const pn::Line& line = m_lines[static_cast<std::size_t>(row)];
        // Debits add and credits subtract: a debit of 100 selected with a credit of 30 gives 70.
        net += line.dare ? line.Counted() : -line.Counted();
        one = line;
    }
    m_bValueTyped = true;
    SetValueText(net);
    // A single line is loaded into the fields, from which SaveLine can write it back. With several
    // lines only the net amount is shown, and side and account stay as they were.
    if (selected.size() == 1) {
        m_pDare->SetValue(one.dare);
        m_pAvere->SetValue(!one.dare);
        SelectConto(one.conto);
        ShowSituazione(one.conto);
        m_pArrotondamento->SetValue(one.arrotondamento);
        m_pToolConti->EnableTool(ID_OPENCONTO, m_pConti->GetCount() > 0);
    }
    // Saving needs exactly one line, removing takes one or more.
    EnableLineTools(selected.size() == 1, true);
}

void CPNDlg::OnCommand(int id)
{
    switch (id) {
    case ID_NEWCAUSALE:
        NewCausale();
        break;
    case ID_OPENCAUSALE:
        OpenCausale();
        break;
    case ID_NEWCONTO:
    case ID_OPENCONTO:
        AccountCard(id == ID_OPENCONTO);
        break;
    case ID_INSERISCI:
        InsertLine();
        break;
    case ID_SALVA:
        // With several rows selected the tool is disabled, yet the command can still arrive; it is
        // let through so that SaveLine can tell the user to select one row. With no row selected
        // nothing happens.
        if (m_pToolRighe->GetToolEnabled(ID_SALVA) || SelectedRows().size() > 1)
            SaveLine();
        break;
    case ID_RIMUOVI:
        RemoveLines();
        break;
    default:
        break;
    }
}
