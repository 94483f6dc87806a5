/*
 * Runs the dialog that edits one record of a cost centre or reclassification tree, together with
 * the accounts associated with it and their shares. Two parallel arrays, m_arrIDConto and
 * m_arrValore, hold the associations; their index is the list row, so whatever adds, removes or
 * sorts rows must change all three alike. The percentage field, the spin button and the slider
 * show one share, as a position from 0 to kFull, and m_nSelMax is the part still free. While
 * m_bHandlers is false the change handlers ignore what the code itself sets. OnOK passes the
 * finished dialog to m_save and closes if that succeeds.
 */
#include "accounting/CentriDlg.h"

#include "ComboBoxExExt.h"
#include "Lookups.h"
#include "ViewProtocol.h"
#include "data/ContiSet.h"
#include "data/ContoTexts.h"
#include "framework/BoundQuery.h"
#include "tables/AccountChooser.h"
#include "tables/CausaleEditor.h"
#include "tables/CausaleModel.h"
#include "tables/RecordText.h"
#include "ui/EditStyle.h"
#include "ui/ListCtrl.h"
#include "utl/Color.h"
#include "utl/ControlHelpers.h"
#include "utl/DdxOleDB.h"
#include "utl/Format.h"
#include "win/hostapp.h"
#include "win/msgbox.h"

#include <wx/imaglist.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <algorithm>

namespace {

// Selects from `from` to the end, also once the change being typed has ended: the toolkit puts
// the caret after the typed characters when the change handlers return.
void SelectRestAfterTyping(wxTextCtrl* edit, long from)
{
    edit->SetSelection(from, edit->GetLastPosition());
    // The queued call belongs to the edit control itself, so it is dropped if the control is
    // destroyed first.
    edit->CallAfter([edit, from] { edit->SetSelection(from, edit->GetLastPosition()); });
}

// Returns null for a type without a title of its own; OnInitDialog then keeps the one given to the
// constructor.
const wchar_t* Title(int type)
{
    switch (type) {
    case 1: return L"Gestione Centri di Costo";
    case 2: return L"Gestione Riclassificazione 1";
    case 3: return L"Gestione Riclassificazione 2";
    case 4: return L"Gestione Riclassificazione 3";
    default: return nullptr;
    }
}

// The next free code among the accounts of the tree under the same parent whose code begins
// with what was typed; empty when there is none to build on.
wxString ProposeContoCode(db::CSession& session, int type, LONG company, LONG parent, const wxString& typed)
{
    // Both statements take the same four parameters, so their conditions must keep the same
    // markers in the same order.
    return ProposeNextCode(session,
                           L"SELECT COUNT(Codice) AS Totale FROM Conti WHERE Type = ? AND Codice LIKE ? ESCAPE '\\' "
                           L"AND IDDitta = ? AND IDMastro = ?",
                           L"SELECT Codice FROM Conti WHERE Type = ? AND Codice LIKE ? ESCAPE '\\' "
                           L"AND IDDitta = ? AND IDMastro = ? ORDER BY Codice DESC",
                           {LONG(type), shvw::LikePattern(typed.ToStdWstring()), company, parent});
}

} // namespace

CCentriDlg::CCentriDlg(wxWindow* parent)
    : CDataExchangeWindow<CTableDialog>(parent, IDD, L"Gestione Centri di Costo", IDC_AIUTO, kHelpMovie)
{
    m_windowText = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    m_bArmed = false; // a selection shows its row at once
    // The controls must exist before the bindings below, which go through their pointers.
    CreateControls();
    CreateAccelerators({{wxACCEL_CTRL, 'N', ID_NEWCONTO}, {wxACCEL_CTRL, 'O', ID_VIEWCONTO}});
    Bind(wxEVT_INIT_DIALOG, &CCentriDlg::OnInitDialog, this);
    Bind(wxEVT_BUTTON, &CCentriDlg::OnOK, this, wxID_OK);
    Bind(wxEVT_LVN_ITEMCHANGED, [this](CListItemChangeEvent& e) { OnLvnItemchangedListCentri(e); }, IDC_LIST_CENTRI);
    // Bound without an id, so header clicks of other controls can arrive too; the handler compares
    // the id.
    Bind(wxEVT_HDN_ITEMCLICK, [this](CHeaderEvent& e) { OnHdnItemclickListCentri(e); });
    m_pCodConto->Bind(wxEVT_TEXT, &CCentriDlg::OnEnChangeEditConto, this);
    m_pConti->Bind(wxEVT_COMBOBOX, &CCentriDlg::OnCbnSelendokComboboxexConto, this);
    m_pSpin->Bind(wxEVT_SPIN_UP, &CCentriDlg::OnDeltaposSpinPerc, this);
    m_pSpin->Bind(wxEVT_SPIN_DOWN, &CCentriDlg::OnDeltaposSpinPerc, this);
    // The plain slider event is wrapped in a scroll event to share one handler. The flag false
    // means that the drag may still be going on, so the position is not clamped yet.
    m_pSlider->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) {
        wxScrollEvent moved(wxEVT_SCROLL_THUMBTRACK, IDC_SLIDER_PERC, m_pSlider->GetValue());
        OnSliderChange(moved, false);
    });
    m_pSlider->Bind(wxEVT_SCROLL_CHANGED, [this](wxScrollEvent& e) { OnSliderChange(e, true); });
    m_pPerc->Bind(wxEVT_TEXT, &CCentriDlg::OnEnChangeEditPerc, this);
    m_pCodice->Bind(wxEVT_TEXT, &CCentriDlg::OnEnChangeEditCodice, this);
    // The change handlers read these flags to skip their completion while the user is deleting;
    // otherwise the deleted characters would come straight back.
    TrackErasingKeys(m_pCodConto, m_bErasingConto);
    TrackErasingKeys(m_pCodice, m_bErasingCodice);
}

CCentriDlg::~CCentriDlg()
{
    // The controls go before the images they draw with.
    m_pConti->SetImageList(nullptr);
    m_pList->SetImageList(nullptr, LVSIL_SMALL);
}

// Saving the widths here covers each way of closing that goes through EndModal, with whatever
// return code.
void CCentriDlg::EndModal(int retCode)
{
    SaveWidths();
    CDataExchangeWindow<CTableDialog>::EndModal(retCode);
}

// The order matters: the fields are checked, then copied into the record, and only then is m_save
// called, so it sees what was typed. Without a callback the dialog simply closes.
void CCentriDlg::OnOK(wxCommandEvent&)
{
    if (!Validate() || !TransferDataFromWindow())
        return;
    if (m_save && !m_save(*this))
        return; // still open with everything typed: OK again, or Annulla
    EndModal(wxID_OK);
}

void CCentriDlg::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    // UpdateRow and SortList address these columns by number: 0 name, 1 code, 2 share. Reordering
    // them here means changing both.
    CreateList(IDC_LIST_CENTRI, wxSize(490, 170), false,
               {{L"Conto", "ColCentriAss0", 150}, {L"Codice", "ColCentriAss1", 200},
                {L"Perc.Associazione", "ColCentriAss2", 100}});
    m_pList->SetExtendedStyle(LVS_EX_LABELTIP | LVS_EX_FULLROWSELECT);
    m_listImages.reset(CreateAccountImages());
    m_pList->SetImageList(m_listImages.get(), LVSIL_SMALL);
    m_pList->SetCellColourHook(
        [this](int nItem, int nSubItem, wxColour& text, wxColour& back) { return CellColours(nItem, nSubItem, text, back); });
    top->Add(m_pList, 1, wxEXPAND | wxALL, 7);
    top->Add(CreateToolBar({{ID_INSERISCI, L"&Inserisci", TTI_INSERT, L"Inserisci Conto (Ctrl+Ins)"},
                            {ID_SALVA, L"&Salva", TTI_SAVE, L"Salva Conto (Ctrl+S)"},
                            {ID_ELIMINA, L"&Elimina", TTI_DELETE, L"Elimina Conto (Ctrl+Canc)"}}),
             0, wxALIGN_CENTER_HORIZONTAL | wxTOP, 5);
    // No row is selected yet; the tools are enabled once one is shown or added.
    EnableTools(false);
    ToolBarCustomDraw(m_pToolBar, 0);

    auto* share = new wxFlexGridSizer(2, 5, 8);
    share->AddGrowableCol(1);
    share->Add(new wxStaticText(this, wxID_ANY, L"C&onto:"), 0, wxALIGN_CENTER_VERTICAL);
    auto* account = new wxBoxSizer(wxHORIZONTAL);
    m_pCodConto = new wxTextCtrl(this, IDC_EDIT_CONTO, wxString(), wxDefaultPosition, wxSize(110, -1));
    account->Add(m_pCodConto, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    m_pConti = new CComboBoxExExt(this, IDC_COMBOBOXEX_CONTO, wxDefaultPosition, wxSize(250, -1));
    // The combo box gets its own image list, apart from the one the list control draws with.
    m_comboImages.reset(CreateAccountImages());
    m_pConti->SetImageList(m_comboImages.get());
    m_pToolConto = CreateFieldToolBar(this, IDC_TOOLBAR_CONTO,
                                      {{ID_NEWCONTO, L"", TTI_INSERT, L"Nuovo conto (Ctrl+N)"},
                                       {ID_VIEWCONTO, L"", TTI_TABLE, L"Visualizza conto (Ctrl+O)"}});
    ToolBarCustomDraw(m_pToolConto, 0);
    for (int id : {ID_NEWCONTO, ID_VIEWCONTO})
        Bind(wxEVT_TOOL, [this](wxCommandEvent& event) { OnTool(event.GetId()); }, id);
    account->Add(PlaceBesideField(m_pConti, m_pToolConto), 1, wxALIGN_CENTER_VERTICAL);
    share->Add(account, 1, wxEXPAND);

    share->Add(new wxStaticText(this, wxID_ANY, L"&Perc.Associazione:"), 0, wxALIGN_CENTER_VERTICAL);
    auto* percent = new wxBoxSizer(wxHORIZONTAL);
    m_pPerc = new wxTextCtrl(this, IDC_EDIT_PERC, wxString(), wxDefaultPosition, wxSize(90, -1));
    percent->Add(m_pPerc, 0, wxALIGN_CENTER_VERTICAL);
    m_pSpin = new wxSpinButton(this, IDC_SPIN_PERC, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS);
    // This is the starting range. SetFree later narrows it to the free share, while the slider
    // keeps the whole scale from 0 to kFull.
    m_pSpin->SetRange(0, centri::kFull);
    percent->Add(m_pSpin, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    m_pSlider = new wxSlider(this, IDC_SLIDER_PERC, 0, 0, centri::kFull, wxDefaultPosition, wxDefaultSize,
                             wxSL_HORIZONTAL | wxSL_AUTOTICKS | wxSL_BOTH);
    m_pSlider->SetPageSize(1000);
    m_pSlider->SetTickFreq(100);
    percent->Add(m_pSlider, 1, wxALIGN_CENTER_VERTICAL);
    share->Add(percent, 1, wxEXPAND);
    top->Add(share, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 7);
    top->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 7);

    auto* record = new wxFlexGridSizer(2, 5, 8);
    record->AddGrowableCol(1);
    record->Add(new wxStaticText(this, wxID_ANY, L"&Nome:"), 0, wxALIGN_CENTER_VERTICAL);
    m_pNome = new wxTextCtrl(this, IDC_EDIT_NOME);
    SetEditStyle(m_pNome, ES_UPPERCASE);
    record->Add(m_pNome, 1, wxEXPAND);
    record->Add(new wxStaticText(this, wxID_ANY, L"&Codice:"), 0, wxALIGN_CENTER_VERTICAL);
    auto* codes = new wxBoxSizer(wxHORIZONTAL);
    m_pCodice = new wxTextCtrl(this, IDC_EDIT_CODICE, wxString(), wxDefaultPosition, wxSize(80, -1));
    SetEditStyle(m_pCodice, ES_NUMBER);
    codes->Add(m_pCodice, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 15);
    codes->Add(new wxStaticText(this, wxID_ANY, L"Co&dice\nCompleto:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    // Users cannot type here: the text is set from the record when the dialog opens and rebuilt by
    // OnEnChangeEditCodice as the code changes.
    m_pCodiceCompleto = new wxTextCtrl(this, IDC_EDIT_CODICECOMPLETO, wxString(), wxDefaultPosition, wxDefaultSize,
                                       wxTE_READONLY);
    SetEditStyle(m_pCodiceCompleto, ES_UPPERCASE);
    m_pCodiceCompleto->Disable();
    codes->Add(m_pCodiceCompleto, 1, wxALIGN_CENTER_VERTICAL);
    record->Add(codes, 1, wxEXPAND);
    record->Add(new wxStaticText(this, wxID_ANY, L"D&escrizione:"), 0, wxALIGN_CENTER_VERTICAL);
    m_pDescrizione = new wxTextCtrl(this, IDC_EDIT_DESCRIZIONE);
    record->Add(m_pDescrizione, 1, wxEXPAND);
    top->Add(record, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 7);
    top->Add(CreateButtons(), 0, wxEXPAND | wxALL, 7);
    SetSizerAndFit(top);
}

void CCentriDlg::DoDataExchange(CDataExchange* pDX)
{
    // Without a record nothing is exchanged in either direction.
    if (!m_pConto)
        return;
    ANAGRAFICHE::CContiSet& conto = *m_pConto;
    DDX_OleDBText(pDX, IDC_EDIT_NOME, conto.m_Nome, conto.m_NomeLength, conto.m_NomeStatus, 100, FALSE, FALSE);
    {
        // Loading the code is no typing: no proposal.
        CHandlersOff off(m_bHandlers);
        DDX_OleDBText(pDX, IDC_EDIT_CODICE, conto.m_Codice, conto.m_CodiceLength, conto.m_CodiceStatus, 4, FALSE,
                      FALSE);
    }
    DDX_OleDBText(pDX, IDC_EDIT_DESCRIZIONE, conto.m_Descrizione, conto.m_DescrizioneLength, conto.m_DescrizioneStatus,
                  250, TRUE, FALSE);
}

// Fills the dialog with the handlers off from the first field to the last, then turns them on. The
// chooser must be filled before a row is shown, since ShowRow looks its account up there.
void CCentriDlg::OnInitDialog(wxInitDialogEvent&)
{
    shvw::CWaitCursor wait;
    m_bHandlers = false;
    TransferDataToWindow();
    if (const wchar_t* title = Title(m_nType))
        SetTitle(title);
    FillConti(0);
    m_pCodiceCompleto->ChangeValue(m_strCodiceCompleto);
    // A record that has no id yet cannot have associations to read.
    if (m_pConto && m_pConto->m_IDContoStatus == DBSTATUS_S_OK)
        ReadAssociations();
    if (m_pList->GetItemCount() > 0) {
        m_pList->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        // With the handlers off the selection above raises no ShowRow, so it is called by hand.
        ShowRow(0);
        EnableTools(true);
    } else {
        // With no associations the first account is proposed with the whole share, ready to be
        // inserted.
        if (m_pConti->GetCount() > 0) {
            m_pConti->SetSelection(0);
            m_pCodConto->ChangeValue(GetContoCodice(ChosenConto(), &m_session, 1));
        }
        SetFree(centri::kFull);
        ShowShare(centri::kFull);
    }
    AttachHeader(0);
    // Sorting after the selection is harmless to it: SortList moves the selected state with its
    // row, so the share shown still belongs to the selected account.
    SortList(0, true);
    m_bHandlers = true;
}

// Loads the stored shares above zero into both arrays, then adds the list rows from them. The
// condition on Valore also drops accounts that the left join found no association for.
void CCentriDlg::ReadAssociations()
{
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, m_session,
                        L"SELECT Conti.IDConto, Associazioni.Valore FROM Conti LEFT JOIN Associazioni "
                        L"ON Conti.IDConto = Associazioni.IDConto "
                        L"WHERE Associazioni.Valore > 0 AND Associazioni.IDCentro = ?",
                        {m_pConto->m_IDConto}) != S_OK)
        return;
    for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
        LONG id = 0;
        float value = 0;
        // An unreadable value becomes 0 instead of skipping the row, so that both arrays keep the
        // same length.
        if (query.GetValue(1, id) != DBSTATUS_S_OK)
            id = 0;
        if (query.GetValue(2, value) != DBSTATUS_S_OK)
            value = 0;
        m_arrIDConto.push_back(id);
        m_arrValore.push_back(value);
    }
    // The query is closed before UpdateRow runs its own lookups on the same session.
    query.Close();
    // The rows must go in ascending order, because UpdateRow appends only when its index equals
    // the current row count.
    for (std::size_t i = 0; i < m_arrIDConto.size(); ++i)
        UpdateRow(static_cast<int>(i));
}

int CCentriDlg::GetSliderPos() const
{
    return m_pSlider->GetValue();
}

int CCentriDlg::GetSpinMax() const
{
    return m_pSpin->GetMax();
}

// Puts one position into all three controls; a position of half kFull is formatted as 0.5. Call
// SetFree first when the range changes too, since the spin button holds its value within its
// range.
void CCentriDlg::ShowShare(int position)
{
    CHandlersOff off(m_bHandlers);
    m_pPerc->ChangeValue(FormatNumber(position / static_cast<double>(centri::kFull), 1));
    m_pSpin->SetValue(position);
    m_pSlider->SetValue(position);
    m_pSlider->Refresh();
}

// Sets the limit that the spin button, the end of a slider drag and the typed percentage obey. A
// negative remainder counts as 0.
void CCentriDlg::SetFree(int free)
{
    m_nSelMax = std::max(free, 0);
    m_pSpin->SetRange(0, m_nSelMax);
}

void CCentriDlg::ShowRow(int nRow)
{
    if (nRow < 0 || nRow >= static_cast<int>(m_arrValore.size()))
        return;
    CHandlersOff off(m_bHandlers);
    const float value = m_arrValore[nRow];
    const int own = centri::ToHundredths(value);
    // The range is set before the value: a row with a larger share than the previous range allowed
    // would otherwise be cut to it.
    SetFree(centri::FreeShare(m_arrValore, static_cast<std::size_t>(nRow)));
    m_pSpin->SetValue(own);
    m_pSlider->SetValue(own);
    m_pSlider->Refresh();
    m_pPerc->ChangeValue(FormatNumber(value, 1));
    const LONG id = m_arrIDConto[nRow];
    const int entry = FindAccountEntry(*m_pConti, id);
    // An account that is not in the chooser leaves the chooser and the code field as they were.
    if (entry >= 0) {
        m_pConti->SetSelection(entry);
        m_pCodConto->ChangeValue(GetContoCodice(id, &m_session, 1));
    }
}

// Writes one row from the arrays, which must already hold it. An index equal to the row count
// appends: with three rows, 3 inserts a new one and 4 is ignored.
void CCentriDlg::UpdateRow(int nRow)
{
    const int count = m_pList->GetItemCount();
    if (nRow < 0 || nRow > count || nRow >= static_cast<int>(m_arrIDConto.size()))
        return;
    const LONG id = m_arrIDConto[nRow];
    LONG tipo = 0;
    {
        // The query ends with this block, before the lookups below use the session. If the type
        // cannot be read, 0 chooses the image.
        shvw::CBoundQuery query;
        if (shvw::OpenBound(query, m_session, L"SELECT Tipo FROM Conti WHERE IDConto = ?", {id}) != S_OK ||
            query.MoveFirst() != S_OK || query.GetValue(1, tipo) != DBSTATUS_S_OK)
            tipo = 0;
    }
    const int image = AccountLeafImage(tipo);
    const wxString name = GetContoDescrizione(id, &m_session, 1);
    if (nRow == count) {
        m_pList->InsertItem(nRow, name, image);
    } else {
        LVITEM item;
        item.mask = LVIF_TEXT | LVIF_IMAGE;
        item.iItem = nRow;
        item.pszText = name;
        item.iImage = image;
        m_pList->SetItem(item);
    }
    m_pList->SetItemText(nRow, 1, GetContoCodice(id, &m_session, 1));
    m_pList->SetItemText(nRow, 2, FormatNumber(m_arrValore[nRow], 1));
}

// Refills the chooser and selects idSelect if it is there; 0 asks for no selection.
void CCentriDlg::FillConti(LONG idSelect)
{
    CHandlersOff off(m_bHandlers);
    FillAccountChooser(*m_pConti, m_session, m_nIDDitta, AccountChooserForm::Chart());
    const int entry = idSelect > 0 ? FindAccountEntry(*m_pConti, idSelect) : -1;
    if (entry >= 0)
        m_pConti->SetSelection(entry);
}

// The item data of each entry is the account's id. The result is 0 when nothing is chosen, so
// callers that need an account test the selection itself.
LONG CCentriDlg::ChosenConto() const
{
    const int entry = m_pConti->GetSelection();
    return entry == wxNOT_FOUND ? 0 : static_cast<LONG>(m_pConti->GetItemData(entry));
}

void CCentriDlg::OnTool(int id)
{
    switch (id) {
    case ID_INSERISCI: OnAddConto(); break;
    case ID_SALVA: OnSaveConto(); break;
    case ID_ELIMINA: OnDelConto(); break;
    case ID_NEWCONTO: OnNewConto(); break;
    case ID_VIEWCONTO: OnViewConto(); break;
    }
}

// Reads the share from the slider, not from the text, and returns it in x as a fraction: half of
// kFull is 0.5. The argument others is the sum of the remaining rows, and total comes back as a
// percentage. A share that is too small is refused without a message, one that is too large with
// one.
bool CCentriDlg::AcceptShare(float others, float& x, int& total)
{
    x = static_cast<float>(m_pSlider->GetValue()) / static_cast<float>(centri::kFull);
    switch (centri::CheckShare(x, others, total)) {
    case centri::ShareCheck::TooSmall: return false;
    case centri::ShareCheck::TooMuch:
        AfxMessageBox(L"La somma delle percentuali supera il 100%.", MB_OK | MB_ICONINFORMATION, this);
        return false;
    case centri::ShareCheck::Ok: break;
    }
    return true;
}

void CCentriDlg::OfferRemaining()
{
    // The spin button still holds the share just accepted and its old limit, so this must run
    // before either changes. A limit of 4000 with 2500 taken leaves 1500, which becomes both the
    // new limit and the next proposal.
    const int remaining = std::max(m_pSpin->GetMax() - m_pSpin->GetValue(), 0);
    SetFree(remaining);
    ShowShare(remaining);
}

void CCentriDlg::OnAddConto()
{
    if (m_pConti->GetSelection() == wxNOT_FOUND)
        return;
    float x = 0;
    int total = 0;
    if (!AcceptShare(centri::SumShares(m_arrValore), x, total))
        return;
    // The row number is taken before the arrays grow, and the arrays grow before UpdateRow reads
    // them.
    const int row = m_pList->GetItemCount();
    m_arrIDConto.push_back(ChosenConto());
    m_arrValore.push_back(x);
    OfferRemaining();
    if (total >= 100)
        m_pToolBar->EnableTool(ID_INSERISCI, false);
    UpdateRow(row);
    // Selecting the new row with the handlers on would call ShowRow, which would replace the
    // remaining share just offered with the row's own.
    CHandlersOff off(m_bHandlers);
    m_pList->SelectItem(row);
    m_pList->SetItemState(row, LVIS_FOCUSED, LVIS_FOCUSED);
    m_pList->EnsureVisible(row, false);
    EnableTools(true);
}

void CCentriDlg::OnSaveConto()
{
    const int row = GetSelected();
    if (m_pConti->GetSelection() == wxNOT_FOUND || row < 0 || row >= static_cast<int>(m_arrValore.size()))
        return;
    float x = 0;
    int total = 0;
    // The row's own old share is left out of the sum, since the new one replaces it. With rows of
    // 0.6 and 0.4, changing the second checks against 0.6, not 1.0.
    if (!AcceptShare(centri::SumShares(m_arrValore, row), x, total))
        return;
    m_arrIDConto[row] = ChosenConto();
    m_arrValore[row] = x;
    OfferRemaining();
    // Lowering a share can make room again, so inserting is switched on as well as off here.
    m_pToolBar->EnableTool(ID_INSERISCI, total < 100);
    UpdateRow(row);
}

void CCentriDlg::OnDelConto()
{
    const int row = GetSelected();
    if (row < 0 || row >= static_cast<int>(m_arrValore.size()))
        return;
    // Both arrays and the list lose the same index; if one were missed, the later rows would show
    // another account's share.
    m_arrIDConto.erase(m_arrIDConto.begin() + row);
    m_arrValore.erase(m_arrValore.begin() + row);
    CHandlersOff off(m_bHandlers);
    m_pList->DeleteItem(row);
}

// Finds the window that receives the record messages. It can be null, so the callers test it
// before sending.
wxWindow* CCentriDlg::Frame() const
{
    return GetParent() ? wxGetTopLevelParent(GetParent()) : HostMainWindow();
}

void CCentriDlg::OnNewConto()
{
    const LONG id = ChosenConto();
    if (m_pConti->GetSelection() == wxNOT_FOUND)
        return;
    wxWindow* frame = Frame();
    // The frame gets the chosen account's id with the request. A positive answer is taken as the
    // id of the account to select after the refill; 0 or less leaves the chooser alone.
    const LRESULT r = frame ? SendMessage(frame, WM_RECORDNEW, kViewKindConto, id) : 0;
    if (r > 0)
        FillConti(static_cast<LONG>(r));
}

void CCentriDlg::OnViewConto()
{
    const int entry = m_pConti->GetSelection();
    if (entry == wxNOT_FOUND)
        return;
    wxWindow* frame = Frame();
    const LRESULT r = frame ? SendMessage(frame, WM_RECORDOPEN, kViewKindConto, ChosenConto()) : 0;
    if (r < 1)
        return;
    // After the record has been viewed it is read again, because its name or code may have
    // changed, and just the chosen entry is rewritten instead of refilling the chooser.
    ANAGRAFICHE::CContiSet set;
    set.m_IDDittaParam = m_nIDDitta;
    set.m_IDContoParam = static_cast<LONG>(r);
    set.m_TypeParam = 0;
    if (set.Open(m_session) != S_OK || set.MoveFirst() != S_OK)
        return;
    const wxString nome = GetTextColumn(set.m_Nome, set.m_NomeStatus);
    COMBOBOXEXITEM item;
    item.mask = CBEIF_TEXT;
    item.iItem = entry;
    // The text is built with the same Chart form as in FillConti, so the rewritten entry looks
    // like its neighbours.
    item.pszText = AccountEntryText(AccountChooserForm::Chart(), GetTextColumn(set.m_Codice, set.m_CodiceStatus), &nome);
    CHandlersOff off(m_bHandlers);
    m_pConti->SetItem(item);
    m_pConti->SetSelection(entry);
}

// Completes a typed code with the first chooser entry that begins with it. Typing 12 with the
// codes 1100 and 1201 puts 1201 in the field with 01 selected, so the next key replaces the added
// part. Without a match nothing changes.
void CCentriDlg::OnEnChangeEditConto(wxCommandEvent&)
{
    if (!m_bHandlers || m_bErasingConto)
        return;
    const wxString typed = m_pCodConto->GetValue();
    // Every code begins with an empty text, so without this test clearing the field would select
    // the first account.
    if (typed.empty())
        return;
    for (unsigned i = 0; i < m_pConti->GetCount(); ++i) {
        const wxString code = GetContoCodice(static_cast<long>(m_pConti->GetItemData(static_cast<int>(i))), &m_session, 1);
        if (code.length() < typed.length() || code.Left(typed.length()) != typed)
            continue;
        CHandlersOff off(m_bHandlers);
        m_pCodConto->ChangeValue(code);
        SelectRestAfterTyping(m_pCodConto, static_cast<long>(typed.length()));
        m_pConti->SetSelection(static_cast<int>(i));
        return;
    }
}

void CCentriDlg::OnCbnSelendokComboboxexConto(wxCommandEvent&)
{
    if (m_pConti->GetSelection() == wxNOT_FOUND)
        return;
    CHandlersOff off(m_bHandlers);
    m_pCodConto->ChangeValue(GetContoCodice(ChosenConto(), &m_session, 1));
}

// The up and down events arrive before the spin button takes the new position, so a veto keeps the
// old value. The button itself needs no setting here, only the text and the slider.
void CCentriDlg::OnDeltaposSpinPerc(wxSpinEvent& event)
{
    const int position = event.GetPosition();
    if (position > m_nSelMax) {
        event.Veto();
        return;
    }
    CHandlersOff off(m_bHandlers);
    m_pPerc->ChangeValue(FormatNumber(position / static_cast<double>(centri::kFull), 1));
    m_pSlider->SetValue(position);
}

// During a drag the text follows the slider even beyond the free share, while the spin button
// stops at its limit. With 3000 free, dragging to 5000 shows 5000 in the text and 3000 in the
// button; on release all three show 3000.
void CCentriDlg::OnSliderChange(wxScrollEvent&, bool endOfDrag)
{
    int position = m_pSlider->GetValue();
    CHandlersOff off(m_bHandlers);
    if (endOfDrag) {
        // The slider has no drawn selection range here; the clamp keeps the share within it.
        position = std::clamp(position, 0, m_nSelMax);
        m_pSlider->SetValue(position);
    }
    m_pPerc->ChangeValue(FormatNumber(position / static_cast<double>(centri::kFull), 1));
    m_pSpin->SetValue(std::min(position, m_pSpin->GetMax()));
}

void CCentriDlg::OnEnChangeEditPerc(wxCommandEvent&)
{
    if (!m_bHandlers)
        return;
    // The rest of the formatted share is kept selected, so the text holds what has been typed.
    const long typed = static_cast<long>(m_pPerc->GetValue().length());
    // A typed share above the free part is cut to it at once, so the text may change to a lower
    // number than was typed.
    const int position = std::min(centri::ToHundredths(ParseNumber(m_pPerc->GetValue(), 1, 1)), m_pSpin->GetMax());
    CHandlersOff off(m_bHandlers);
    m_pPerc->ChangeValue(FormatNumber(position / static_cast<double>(centri::kFull), 1));
    m_pSlider->SetValue(position);
    m_pSpin->SetValue(position);
    SelectRestAfterTyping(m_pPerc, typed);
}

void CCentriDlg::OnLvnItemchangedListCentri(wxListEvent& event)
{
    event.Skip();
    if (!m_bHandlers)
        return;
    // The cast relies on the binding in the constructor, which delivers this event type.
    const auto& change = static_cast<CListItemChangeEvent&>(event);
    const int item = static_cast<int>(change.GetIndex());
    if (item < 0)
        return;
    // Gaining the focus or the selection shows the row. Losing the selection with no state left
    // disables the tools, without clearing the share fields.
    if (change.uNewState & (LVIS_SELECTED | LVIS_FOCUSED)) {
        ShowRow(item);
        EnableTools(true);
    } else if ((change.uOldState & LVIS_SELECTED) && change.uNewState == 0) {
        EnableTools(false);
    }
}

void CCentriDlg::OnHdnItemclickListCentri(wxCommandEvent& event)
{
    if (event.GetId() != m_pList->GetHeaderCtrl()->GetId())
        return;
    // A negative column means that the click leaves nothing to sort by, and the rows stay in their
    // present order.
    const int column = CycleSort(static_cast<CHeaderEvent&>(event).GetItem());
    if (column < 0)
        return;
    bool ascending = true;
    SortedColumn(ascending);
    SortList(column, ascending);
}

// Sorts the visible texts and rewrites the rows in place, keeping the arrays aligned with the
// list. It does nothing if the counts differ, since an index would then not mean the same account
// in both.
void CCentriDlg::SortList(int column, bool ascending)
{
    const int count = m_pList->GetItemCount();
    if (count < 2 || count != static_cast<int>(m_arrValore.size()))
        return;
    shvw::CWaitCursor wait;
    std::vector<wxString> texts;
    for (int row = 0; row < count; ++row)
        texts.push_back(m_pList->GetItemText(row, column));
    // The element at k is the old row that moves to position k: an order of 2, 0, 1 puts the old
    // third row first.
    const std::vector<std::size_t> order = centri::SortOrder(texts, column == 2, ascending);

    // Each row moves with its entries of both arrays and its selected and focused states.
    struct Row {
        wxString texts[3];
        int image = -1;
        LPARAM data = 0;
        UINT state = 0;
        LONG id = 0;
        float value = 0;
    };
    // All rows are copied before any is written, because the writing loop overwrites rows that it
    // still needs as sources.
    std::vector<Row> rows(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Row& row = rows[static_cast<std::size_t>(i)];
        for (int c = 0; c < 3; ++c)
            row.texts[c] = m_pList->GetItemText(i, c);
        LVITEM item;
        item.mask = LVIF_IMAGE;
        item.iItem = i;
        m_pList->GetItem(item);
        row.image = item.iImage;
        row.data = m_pList->GetItemData(i);
        row.state = m_pList->GetItemState(i, LVIS_SELECTED | LVIS_FOCUSED);
        row.id = m_arrIDConto[static_cast<std::size_t>(i)];
        row.value = m_arrValore[static_cast<std::size_t>(i)];
    }
    // The state changes below would otherwise call ShowRow and replace the share being edited.
    CHandlersOff off(m_bHandlers);
    for (int k = 0; k < count; ++k) {
        const Row& row = rows[order[static_cast<std::size_t>(k)]];
        LVITEM item;
        item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
        item.iItem = k;
        item.pszText = row.texts[0];
        item.iImage = row.image;
        item.lParam = row.data;
        item.state = row.state;
        // The mask also clears the states on rows whose new content was not selected; without it
        // the old position would stay selected too.
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        m_pList->SetItem(item);
        m_pList->SetItemText(k, 1, row.texts[1]);
        m_pList->SetItemText(k, 2, row.texts[2]);
        m_arrIDConto[static_cast<std::size_t>(k)] = row.id;
        m_arrValore[static_cast<std::size_t>(k)] = row.value;
    }
    m_pList->Refresh();
}

// Rows alternate between two backgrounds, starting with the even one at row 0. The column that
// carries a sort mark is blended with the shadow colour, so it stands out while the alternation
// remains.
bool CCentriDlg::CellColours(int nItem, int nSubItem, wxColour& text, wxColour& back) const
{
    COLORREF row = ToColorRef(nItem % 2 ? m_rowOdd : m_rowEven);
    if (m_header.GetSafeHwnd() && nSubItem >= 0 && nSubItem < 3 && !m_header.IsNothing(nSubItem))
        row = BlendColor(row, ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)), 85);
    back = ToWxColour(row);
    text = m_windowText;
    return true;
}

// Proposes the next free code while the user types and keeps the full code in step. During
// deletion the proposal is skipped, but the full code is still rebuilt from what is left.
void CCentriDlg::OnEnChangeEditCodice(wxCommandEvent&)
{
    if (!m_bHandlers)
        return;
    CHandlersOff off(m_bHandlers);
    const wxString typed = m_pCodice->GetValue();
    wxString code = typed;
    if (!m_bErasingCodice) {
        const wxString proposal = ProposeContoCode(m_session, m_nType, m_nIDDitta, m_nIDMastro, typed);
        if (!proposal.empty()) {
            m_pCodice->ChangeValue(proposal);
            // The proposed part is left selected, so typing on replaces it.
            SelectRestAfterTyping(m_pCodice, static_cast<long>(typed.length()));
            code = proposal;
        }
    }
    // The full code now shown is itself an input, so each call builds on the result of the one
    // before, beginning with the text set in OnInitDialog.
    m_pCodiceCompleto->ChangeValue(centri::FullCode(m_pCodiceCompleto->GetValue(), code));
}
