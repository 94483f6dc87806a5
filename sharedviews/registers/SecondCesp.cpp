/*
 * Shows a fixed asset's movements and yearly totals in two lists, with fields for one movement and
 * a toolbar. The arithmetic and the database work go through a CDepreciationPlan, which Plan
 * builds anew from the current record whenever it is needed. OnSetActive reloads the whole page;
 * after that, selecting a row passes its id to RetriveRow, and OnAddRow inserts what the fields
 * describe and appends the results. Two flags are shared by these paths: m_bReady mutes the
 * handlers while code writes to the controls, and m_bDisposed records that a disposal exists,
 * which closes the asset to further insertions.
 */
#include "registers/SecondCesp.h"

#include "HeaderCtrlEx.h"
#include "Lookups.h"
#include "PropSheetEx.h"
#include "tables/TableDialog.h"
#include "ui/EditStyle.h"
#include "ui/ListCtrl.h"
#include "utl/Color.h"
#include "utl/ControlHelpers.h"
#include "utl/Format.h"
#include "win/msgbox.h"
#include "win/profile.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

namespace {

// One list column. The key names the profile entry that MakeList reads and StoreWidths writes, and
// the width applies when the profile has no such entry.
struct ListColumnDef {
    const wchar_t* title;
    const char* key;
    int width;
};
// The order is fixed by AddRow, which fills the columns by index: a column moved here must be
// moved there too.
constexpr ListColumnDef kMovColumns[] = {{L"Riga", "ColCes0", 70},
                                         {L"Anno", "ColCes1", 70},
                                         {L"Tipo Movimento", "ColCes2", 150},
                                         {L"Quota Ammortamento", "ColCes3", 100},
                                         {L"Valore Ammortamento", "ColCes4", 100}};
// ShowTotals fills these by index as well: year, set aside, residual.
constexpr ListColumnDef kTotColumns[] = {
    {L"Anno", "ColCesTot0", 70}, {L"Accantonato", "ColCesTot1", 100}, {L"Residuo", "ColCesTot2", 100}};

// Builds a report list whose column widths come from the profile and whose minimum width is their
// sum plus a margin. With the default widths the movements need 70 + 70 + 150 + 100 + 100 = 490
// pixels, and the totals 70 + 100 + 100 = 270, before the margin.
CListCtrl* MakeList(wxWindow* parent, int id, const ListColumnDef* columns, size_t count)
{
    const DWORD style = LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
    auto* list = new CListCtrl(parent, id, wxDefaultPosition, wxSize(-1, parent->FromDIP(150)), style);
    list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP);
    CProfile& profile = GetAppProfile();
    int width = parent->FromDIP(24); // room for the border and a scroll bar
    for (size_t i = 0; i < count; ++i) {
        const int column = profile.GetProfileInt("Lists", columns[i].key, columns[i].width);
        list->InsertColumn(static_cast<int>(i), columns[i].title, LVCFMT_LEFT, column);
        width += column;
    }
    // Every column shown whole at the start.
    list->SetMinSize(wxSize(width, parent->FromDIP(150)));
    return list;
}

} // namespace

CSecondCesp::CSecondCesp() : CCardPage(IDD, "Movimenti") {}

// Defined here because the header only declares CHeaderCtrlEx, and unique_ptr needs the complete
// type to delete it.
CSecondCesp::~CSecondCesp() = default;

void CSecondCesp::BuildControls()
{
    auto* main = new wxBoxSizer(wxVERTICAL);
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    m_pList = MakeList(this, IDC_LIST_AMM, kMovColumns, std::size(kMovColumns));
    lists->Add(m_pList, 5, wxEXPAND | wxRIGHT, 6);
    auto* totals = new wxBoxSizer(wxVERTICAL);
    totals->Add(Label("Totali"), 0, wxBOTTOM, 2);
    m_pTotals = MakeList(this, IDC_LIST_TOT, kTotColumns, std::size(kTotColumns));
    totals->Add(m_pTotals, 1, wxEXPAND);
    lists->Add(totals, 3, wxEXPAND);
    main->Add(lists, 1, wxEXPAND | wxBOTTOM, 5);

    // The arrow of the movements' header is a display only: the list keeps the plan's order.
    m_header = std::make_unique<CHeaderCtrlEx>();
    // The wrapper is kept in m_header because it has to go on serving the list's header after this
    // function returns.
    m_header->SubclassWindow(m_pList->GetHeaderCtrl());
    CProfile& profile = GetAppProfile();
    const int arrow = profile.GetProfileInt("Lists", "ColCesHead", 0);
    if (profile.GetProfileInt("Lists", "ColCesHeadSort", 0) != 0)
        m_header->SetDescending(arrow);
    else
        m_header->SetAscending(arrow);

    m_pToolBar = new wxToolBar(this, IDC_FIELD_TOOLBAR, wxDefaultPosition, wxDefaultSize,
                               wxTB_FLAT | wxTB_HORIZONTAL | wxTB_NODIVIDER | wxTB_NOALIGN | wxTB_TEXT |
                                   wxTB_HORZ_LAYOUT);
    m_pToolBar->SetToolBitmapSize(wxSize(16, 16));
    m_pToolBar->AddTool(ID_ADD_ROW, "&Inserisci", GetTableToolImage(TTI_INSERT));
    m_pToolBar->AddTool(ID_SAVE_ROW, "&Salva", GetTableToolImage(TTI_SAVE));
    m_pToolBar->AddTool(ID_DEL_ROW, "&Elimina", GetTableToolImage(TTI_DELETE));
    m_pToolBar->Realize();
    // No movement is shown yet, so there is nothing to save or delete; RetriveRow sets these
    // states later.
    m_pToolBar->EnableTool(ID_SAVE_ROW, false);
    m_pToolBar->EnableTool(ID_DEL_ROW, false);
    m_toolBars.push_back(m_pToolBar);
    main->Add(m_pToolBar, 0, wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, 6);

    auto* fields = FieldGrid();
    auto* anno = new wxTextCtrl(this, IDC_EDIT_ANNO);
    SetEditStyle(anno, ES_NUMBER);
    anno->SetMaxLength(4);
    m_pTipo = new wxChoice(this, IDC_COMBO_TIPOMOV);
    // The position in the choice is the movement type itself: RetriveRow selects by row.type and
    // OnAddRow sends the selection as the type. The texts must therefore stay in the order of the
    // type values, and the choice must not be sorted.
    for (const wchar_t* text : cespiti::kMovTypeTexts)
        m_pTipo->Append(text);
    AddField(fields, Label("&Anno:"), anno);
    AddField(fields, Label("&Tipo di Movimento:"), m_pTipo);
    AddField(fields, Label("&Perc.Ammortamento:"), new wxTextCtrl(this, IDC_EDIT_PERCAMM));
    AddField(fields, Label("&Valore Ammortamento:"), new wxTextCtrl(this, IDC_EDIT_VALAMM));

    // The three totals stand out in the accent colour.
    const wxColour back = ToWxColour(AdjustColor(GetAccentColorEx(ToColorRef(
                                                     wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT))),
                                                 -50, 0));
    const wxColour fore = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
    const auto total = [&](int id) {
        auto* edit = new wxTextCtrl(this, id, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
        edit->SetBackgroundColour(back);
        edit->SetForegroundColour(fore);
        return edit;
    };
    AddField(fields, Label("Accantonato:"), total(IDC_EDIT_ACCANTONATO));
    AddField(fields, Label("Residuo:"), total(IDC_EDIT_RESIDUO));
    AddField(fields, Label("Minus/Plus-Val.:"), total(IDC_EDIT_MINPLUS));
    fields->Add(Label(wxString()));
    fields->Add(Label(wxString()));
    main->Add(fields, 0, wxEXPAND);
    EndLayout(main);

    Bind(wxEVT_TOOL, [this](wxCommandEvent&) { OnAddRow(); }, ID_ADD_ROW);
    // Saving and deleting a movement are not offered yet: the buttons only follow the row shown.
    Bind(wxEVT_TOOL, [](wxCommandEvent&) {}, ID_SAVE_ROW);
    Bind(wxEVT_TOOL, [](wxCommandEvent&) {}, ID_DEL_ROW);
    // Rate and amount each recompute the other. This does not go round in circles because the
    // handlers write through WriteField, which raises no text event.
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnEnChangeEditPercamm(); }, IDC_EDIT_PERCAMM);
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnEnChangeEditValamm(); }, IDC_EDIT_VALAMM);
    m_pList->Bind(wxEVT_LVN_ITEMCHANGED, &CSecondCesp::OnItemChanged, this);
    // The widths are read at the last moment the list still exists. Destroy events also travel up
    // from child windows, hence the test on the event's object. StoreWidths reads the totals list
    // too, so that list must still be alive at this point.
    m_pList->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& e) {
        e.Skip();
        if (e.GetEventObject() == m_pList)
            StoreWidths();
    });
    std::vector<wxAcceleratorEntry> keys = {{wxACCEL_CTRL, WXK_INSERT, ID_ADD_ROW},
                                            {wxACCEL_CTRL, 'S', ID_SAVE_ROW},
                                            {wxACCEL_CTRL, WXK_DELETE, ID_DEL_ROW}};
    // An accelerator sends wxEVT_MENU, which wxWidgets defines as the same event as wxEVT_TOOL, so
    // the keys reach the handlers bound above.
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(keys.size()), keys.data()));
    UpdateToolTips();
}

// Writes under the same keys MakeList reads, so the widths the user has dragged come back the next
// time the page is built.
void CSecondCesp::StoreWidths()
{
    CProfile& profile = GetAppProfile();
    for (size_t i = 0; i < std::size(kMovColumns); ++i)
        profile.WriteProfileInt("Lists", kMovColumns[i].key, m_pList->GetColumnWidth(static_cast<int>(i)));
    for (size_t i = 0; i < std::size(kTotColumns); ++i)
        profile.WriteProfileInt("Lists", kTotColumns[i].key, m_pTotals->GetColumnWidth(static_cast<int>(i)));
}

wxString CSecondCesp::ToolTipText(int id) const
{
    switch (id) {
    case ID_ADD_ROW: return "Inserisci Riga (Ctrl+Ins)";
    case ID_DEL_ROW: return "Elimina Riga (Ctrl+Canc)";
    case ID_SAVE_ROW: return "Salva Riga (Ctrl+S)";
    default: return wxString();
    }
}

// Built on every call, so it reflects the record as it stands, including changes made on another
// page. Columns that are null go in as zero: no date, no cost, no rate. The casts are needed
// because the plan takes a non-const session and window while this method is const. m_pSet is used
// without a test, so callers must know there is a record.
cespiti::CDepreciationPlan CSecondCesp::Plan() const
{
    const auto& d = *m_pSet;
    return cespiti::CDepreciationPlan(
        const_cast<db::CSession&>(m_session), d.m_IDCespite, d.m_DataUtilStatus == DBSTATUS_S_OK ? d.m_DataUtil : 0,
        d.m_ValoreStatus == DBSTATUS_S_OK ? COleCurrency(d.m_Valore) : COleCurrency(),
        d.m_QuotaAmmStatus == DBSTATUS_S_OK ? d.m_QuotaAmm : 0.0f, const_cast<CSecondCesp*>(this));
}

// For values set by code: ChangeValue sends no text event, and m_bReady is held off as well. Use
// SetValue instead where the change handler is meant to run, as OnSetActive does for the amount.
// The id must belong to a text control.
void CSecondCesp::WriteField(int id, const wxString& text)
{
    CHandlersOff off(m_bReady);
    static_cast<wxTextCtrl*>(FindWindow(id))->ChangeValue(text);
}

void CSecondCesp::EnableTool(int id, bool enable)
{
    m_pToolBar->EnableTool(id, enable);
}

// Used when the row shown cannot be edited. Insertion is left as it is unless the asset has been
// disposed of.
void CSecondCesp::DisableRowButtons()
{
    EnableTool(ID_SAVE_ROW, false);
    EnableTool(ID_DEL_ROW, false);
    if (m_bDisposed)
        EnableTool(ID_ADD_ROW, false);
}

// Appends at the end, so rows must be passed in the order they are to be read. It can only raise
// m_bDisposed, never clear it; OnSetActive does that before refilling the list.
int CSecondCesp::AddRow(const cespiti::Movement& row)
{
    CHandlersOff off(m_bReady);
    // The number shown is one more than the index: with three rows present the new one goes in at
    // index 3 and reads 4.
    const int item = m_pList->InsertItem(m_pList->GetItemCount(), wxString::Format("%d", m_pList->GetItemCount() + 1));
    m_pList->SetItemText(item, 1, wxString::Format("%d", row.year));
    m_pList->SetItemText(item, 2, cespiti::MovTypeText(row.type));
    m_pList->SetItemText(item, 3, FormatNumber(row.rate, 1));
    m_pList->SetItemText(item, 4, FormatCurrency(row.amount, wxString()));
    // The movement's id travels with the row; selecting the row later hands it to RetriveRow.
    m_pList->SetItemData(item, row.id);
    if (row.type == cespiti::kDismissione)
        m_bDisposed = true;
    return item;
}

// Rebuilds the list from the totals given, so repeated calls leave no stale or doubled years.
void CSecondCesp::ShowTotals(const std::vector<cespiti::YearTotal>& totals)
{
    m_pTotals->DeleteAllItems();
    for (const cespiti::YearTotal& t : totals) {
        const int item = m_pTotals->InsertItem(m_pTotals->GetItemCount(), wxString::Format("%d", t.year));
        m_pTotals->SetItemText(item, 1, FormatCurrency(t.accantonato, wxString()));
        m_pTotals->SetItemText(item, 2, FormatCurrency(t.residuo, wxString()));
    }
}

void CSecondCesp::ShowTotalFields(const cespiti::TotalFields& fields)
{
    WriteField(IDC_EDIT_ACCANTONATO, FormatCurrency(fields.accantonato, wxString()));
    WriteField(IDC_EDIT_RESIDUO, FormatCurrency(fields.residuo, wxString()));
    WriteField(IDC_EDIT_MINPLUS, FormatCurrency(fields.minusPlus, wxString()));
}

// Reloads everything from the database on each showing, because the cost, date and rate may have
// changed on the main page. The fields receive a proposal for the next instalment first, and
// selecting the last row may then replace it with that movement.
BOOL CSecondCesp::OnSetActive()
{
    SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    if (!m_pSet)
        return CCardPage::OnSetActive();
    {
        // Handlers are off while the lists are emptied, so no row on its way out is looked up.
        CHandlersOff off(m_bReady);
        m_pList->DeleteAllItems();
        m_pTotals->DeleteAllItems();
    }
    // Must come before the rows are added, since AddRow raises the flag again if it meets a
    // disposal.
    m_bDisposed = false;
    EnableTool(ID_ADD_ROW, true);
    cespiti::CDepreciationPlan plan = Plan();
    std::vector<cespiti::Movement> rows;
    plan.Load(rows);
    for (const cespiti::Movement& row : rows)
        AddRow(row);
    WriteField(IDC_EDIT_ANNO, wxString::Format("%d", plan.ProposedYear()));
    m_pTipo->SetSelection(cespiti::kQuotaAmmortamento);
    const float rate = m_pSet->m_QuotaAmmStatus == DBSTATUS_S_OK ? m_pSet->m_QuotaAmm : 0.0f;
    WriteField(IDC_EDIT_PERCAMM, FormatNumber(rate, 1));
    m_totals = plan.YearTotals();
    ShowTotals(m_totals);
    cespiti::Figures all;
    // On failure the total fields and the amount keep their previous text.
    if (plan.GetFigures(0, all)) {
        ShowTotalFields(cespiti::CDepreciationPlan::Totals(all, false));
        // The amount of the default rate; its change brings the rate in step with it.
        static_cast<wxTextCtrl*>(FindWindow(IDC_EDIT_VALAMM))->SetValue(FormatCurrency(MulCurrency(all.cost, rate)));
    }
    // The newest movement is selected and shown. If it is the initial cost, RetriveRow leaves the
    // fields alone, so an asset without instalments keeps the proposal written above.
    if (const int count = m_pList->GetItemCount(); count > 0) {
        m_pList->SetItemState(count - 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_pList->EnsureVisible(count - 1, false);
        RetriveRow(static_cast<long>(m_pList->GetItemData(count - 1)));
    }
    return CCardPage::OnSetActive();
}

// A wParam of 1 needs no work here. Before BuildControls has run m_pList is null and there is
// nothing to refresh.
LRESULT CSecondCesp::OnSelVal(WPARAM wParam, LPARAM)
{
    // Nothing to store; a record just loaded is shown afresh (the page is its view's now only
    // when it has been shown).
    if (wParam != 1 && m_pList)
        OnSetActive();
    return 1;
}

// Reads the movement again from the database instead of taking it from the list's text. An id that
// is not positive, the first movement or a failed read leaves the fields untouched and only turns
// the row buttons off.
void CSecondCesp::RetriveRow(long id)
{
    if (id <= 0) {
        DisableRowButtons();
        return;
    }
    cespiti::CDepreciationPlan plan = Plan();
    const long first = plan.FirstMovementId();
    cespiti::Movement row;
    // The initial cost follows the main page: it is never shown for editing.
    if (first == 0 || id == first || !plan.ReadMovement(id, row)) {
        DisableRowButtons();
        return;
    }
    WriteField(IDC_EDIT_ANNO, wxString::Format("%d", row.year));
    {
        CHandlersOff off(m_bReady);
        m_pTipo->SetSelection(row.type);
    }
    // Both stored figures are written with the handlers off, so neither is recalculated from the
    // other and the movement appears exactly as recorded.
    WriteField(IDC_EDIT_PERCAMM, FormatNumber(row.rate, 1));
    WriteField(IDC_EDIT_VALAMM, FormatCurrency(row.amount, wxString()));
    if (!m_bDisposed) {
        for (int tool : {ID_ADD_ROW, ID_SAVE_ROW, ID_DEL_ROW})
            EnableTool(tool, true);
        return;
    }
    // After a disposal the only movement that can be worked on is the disposal itself. With
    // movements 11, 12 and 13, where 13 is the disposal, selecting 12 disables all three buttons,
    // while selecting 13 enables save and delete but not insert.
    const long disposal = plan.DisposalId();
    EnableTool(ID_ADD_ROW, false);
    EnableTool(ID_SAVE_ROW, disposal != 0 && disposal == id);
    EnableTool(ID_DEL_ROW, disposal != 0 && disposal == id);
}

// The list also reports rows losing their selection or focus; only a row that becomes selected is
// loaded. Changes made by code under CHandlersOff are ignored.
void CSecondCesp::OnItemChanged(CListItemChangeEvent& event)
{
    event.Skip();
    if (!m_bReady || !(event.uNewState & LVIS_SELECTED))
        return;
    RetriveRow(static_cast<long>(m_pList->GetItemData(static_cast<int>(event.GetIndex()))));
}

// Derives the amount from the rate as it is typed. An emptied field gives a zero amount without
// asking the plan.
void CSecondCesp::OnEnChangeEditPercamm()
{
    if (!m_bReady || !m_pSet)
        return;
    const wxString text = static_cast<wxTextCtrl*>(FindWindow(IDC_EDIT_PERCAMM))->GetValue();
    const COleCurrency amount = text.empty() ? COleCurrency() : Plan().AmountOfRate(ParseNumber(text, 1, 1));
    WriteField(IDC_EDIT_VALAMM, FormatCurrency(amount));
}

// The reverse of OnEnChangeEditPercamm: the rate follows the amount, and an empty amount gives a
// rate of zero.
void CSecondCesp::OnEnChangeEditValamm()
{
    if (!m_bReady || !m_pSet)
        return;
    const wxString text = static_cast<wxTextCtrl*>(FindWindow(IDC_EDIT_VALAMM))->GetValue();
    const float rate = text.empty() ? 0.0f : Plan().RateOfAmount(ParseCurrency(text, 1));
    WriteField(IDC_EDIT_PERCAMM, FormatNumber(rate, 1));
}

// Hands the fields to the plan and then updates the page from the outcome, without a full reload.
// One request can produce several movements, because the plan may fill in earlier years.
void CSecondCesp::OnAddRow()
{
    if (!m_pSet || m_pTipo->GetSelection() == wxNOT_FOUND)
        return;
    wxBusyCursor wait;
    cespiti::InsertRequest request;
    request.type = m_pTipo->GetSelection();
    // Year, rate and amount go as the text typed; the plan answers with a message and the id of
    // the field to correct if it refuses them.
    request.year = static_cast<wxTextCtrl*>(FindWindow(IDC_EDIT_ANNO))->GetValue();
    request.rate = static_cast<wxTextCtrl*>(FindWindow(IDC_EDIT_PERCAMM))->GetValue();
    request.amount = static_cast<wxTextCtrl*>(FindWindow(IDC_EDIT_VALAMM))->GetValue();
    cespiti::CDepreciationPlan plan = Plan();
    // The plan calls back in the middle of the insertion when it needs a decision; any answer but
    // Yes counts as a refusal.
    const cespiti::InsertOutcome out = plan.Insert(request, [this](const wxString& question) {
        return AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION, this) == IDYES;
    });
    // Handled ahead of the switch because it applies whatever the status, including the cases that
    // return early.
    if (out.disposed) {
        m_bDisposed = true;
        EnableTool(ID_ADD_ROW, false);
    }
    switch (out.status) {
    case cespiti::InsertOutcome::Declined: return;
    case cespiti::InsertOutcome::Refused:
        if (!out.message.empty())
            AfxMessageBox(out.message, MB_OK, this);
        if (wxWindow* field = out.focus ? FindWindow(out.focus) : nullptr)
            field->SetFocus();
        return;
    case cespiti::InsertOutcome::Failed:
        // The years filled before the failure stay, listed when the page is shown again.
        GetOleError(out.hr);
        return;
    case cespiti::InsertOutcome::Inserted: break;
    }
    // Ends as the index of the last row added, or stays at -1 if none of the new movements could
    // be read back.
    int kept = -1;
    for (long id : out.ids) {
        cespiti::Movement row;
        if (plan.ReadMovement(id, row))
            kept = AddRow(row);
    }
    cespiti::Figures all;
    if (plan.GetFigures(0, all))
        ShowTotalFields(cespiti::CDepreciationPlan::Totals(all, true));
    // The cached totals are updated from the years the insertion touched, which saves recomputing
    // them all; the list is then redrawn from the cache.
    plan.UpdateTotals(m_totals, out.years);
    ShowTotals(m_totals);
    // Prepares the next instalment: after one for 2024 the field reads 2025.
    if (request.type == cespiti::kQuotaAmmortamento)
        WriteField(IDC_EDIT_ANNO, wxString::Format("%d", out.year + 1));
    if (kept >= 0) {
        // With the handlers on, selecting the new row would call RetriveRow and overwrite the year
        // just proposed with that of the inserted movement.
        CHandlersOff off(m_bReady);
        for (int r = m_pList->GetNextItem(-1, LVNI_SELECTED); r >= 0; r = m_pList->GetNextItem(r, LVNI_SELECTED))
            m_pList->SetItemState(r, 0, LVIS_SELECTED);
        m_pList->SetItemState(kept, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
}
