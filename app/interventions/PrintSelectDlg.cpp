/*
 * Shows the plants whose maintenance falls due in a chosen period and hands the ticked ones to the
 * caller for printing or saving. DoModal prepares the controls and runs Fill, which turns the
 * filters into options, lets printsel::Fill pick the rows and gives them to ShowRows. From then on
 * the list itself is the working copy: sorting, edited technicians and ticks are read back from
 * it, and ExchangeData collects the ticked rows just before the dialog closes. The dates used for
 * sorting live outside the list, in two arrays that must stay in step with its rows. The town
 * choice and the header arrows also hold state: an emptied town choice makes Fill rebuild the
 * towns, and the arrow records the current sort.
 */
#include "interventions/PrintSelectDlg.h"

#include "interventions/ListOut.h"
#include "plants/MainMessages.h"
#include "ui/HeaderCtrl.h"
#include "utl/Color.h"
#include "win/message.h"
#include "win/msgbox.h"
#include "win/profile.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Sits at index 0 of the town choice. Fill filters by town only for a selection above 0, so this
// text is never used as a town name.
const char* const kAllTowns = "TUTTI I COMUNI";

// The position in the table is the column number, while the profile key has its own numbering:
// column 2 uses "PrintSel13". A stored width follows the key, so moving a row of the table must
// not renumber its key.
struct Column {
    const char* title;
    const char* widthKey;
    int defaultWidth;
};

// The register's columns (the plants of kind 0).
const Column kColumns[printsel::kColumns] = {
    {"Occupante", "PrintSel1", 200},
    {"Indirizzo occupante", "PrintSel2", 150},
    {"Comune occupante", "PrintSel13", 150},
    {"Telefono occupante", "PrintSel3", 150},
    {"Caldaia", "PrintSel4", 150},
    {"Data ultima manutenzione", "PrintSel5", 150},
    {"Data ultima prova fumi", "PrintSel6", 150},
    {"Proprietario", "PrintSel7", 150},
    {"Indirizzo proprietario", "PrintSel8", 150},
    {"Comune proprietario", "PrintSel14", 150},
    {"Telefono proprietario", "PrintSel9", 150},
    {"Responsabile", "PrintSel10", 150},
    {"Manutentore", "PrintSel11", 200},
    {"Tipo", "PrintSel12", 200},
};
// Lower limit for a width read from the profile: a stored 0 gives a column of 50, which can still
// be seen and dragged.
constexpr int kSmallestWidth = 50;

COLORREF SysColour(wxSystemColour which) { return ToColorRef(wxSystemSettings::GetColour(which)); }

// The part of the day as a fraction, since an OLE date counts in days: 45000.75 gives 0.75, which
// is 18:00.
double TimeOfDay(const COleDateTime& when) { return when.m_dt - std::floor(when.m_dt); }

// The two row icons: a paid visit (or none) and a visit not yet paid.
wxImageList* MakeRowIcons()
{
    // The caller owns the returned list; the dialog deletes it in its destructor.
    auto* images = new wxImageList(16, 16, true, 2);
    // The order matters: Row::image is used as the index, so 0 must be the paid mark and 1 the
    // unpaid one.
    const wxColour marks[2] = {wxColour(40, 140, 60), wxColour(200, 60, 40)};
    for (const wxColour& mark : marks) {
        wxBitmap bitmap(16, 16, 24);
        {
            // The inner block ends the life of the DC before the bitmap goes into the image list,
            // because a bitmap still selected into a DC must not be used elsewhere.
            wxMemoryDC dc(bitmap);
            // The same grey is passed to Add as the mask colour, so the background turns
            // transparent. Neither mark may use exactly this grey.
            dc.SetBackground(wxBrush(wxColour(192, 192, 192)));
            dc.Clear();
            dc.SetPen(wxPen(mark.ChangeLightness(60)));
            dc.SetBrush(wxBrush(mark));
            dc.DrawRoundedRectangle(3, 2, 10, 12, 2);
            dc.SetPen(*wxWHITE_PEN);
            dc.DrawLine(5, 6, 11, 6);
            dc.DrawLine(5, 9, 11, 9);
        }
        images->Add(bitmap, wxColour(192, 192, 192));
    }
    return images;
}

} // namespace

// The period starts at the current moment and ends exactly seven days later, so both bounds carry
// the same time of day.
CPrintSelectDlg::CPrintSelectDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Gestione manutenzioni", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    m_dtStart = COleDateTime::GetCurrentTime();
    m_dtEnd = m_dtStart + COleDateTimeSpan(7.0);
    CreateControls();
}

// Covers a dialog that ends without passing through the end of DoModal; after a normal run
// StoreSettings returns at once. The list control is still alive here, as child windows go with
// the base class, so it must let go of the image list before that is deleted.
CPrintSelectDlg::~CPrintSelectDlg()
{
    StoreSettings();
    if (m_list)
        m_list->SetImageList(nullptr, LVSIL_SMALL);
    delete m_imageList;
}

// The first fill happens before the window is shown, so the user never sees an empty list being
// loaded. The settings are stored while the controls still exist, right after the modal loop ends.
int CPrintSelectDlg::DoModal()
{
    OnInitDialog();
    const int code = ShowModal();
    StoreSettings();
    return code;
}

void CPrintSelectDlg::CreateControls()
{
    const int gap = FromDIP(5);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY,
                              "Applicare i filtri e spuntare i clienti che si desidera esportare o ai quali stampare "
                              "l'allegato da riempire  poi sul luogo della verifica."),
             0, wxEXPAND | wxALL, gap);

    auto* filter = new wxStaticBoxSizer(wxVERTICAL, this, " Filtro dati ");
    // The filter controls are children of the static box, not of the dialog. Their command events
    // still climb to the dialog, which is why they can be bound there by identifier.
    wxWindow* box = filter->GetStaticBox();
    auto* dates = new wxBoxSizer(wxHORIZONTAL);
    m_dateStart = new wxDatePickerCtrl(box, IDC_DATAINIT, wxDefaultDateTime, wxDefaultPosition, wxDefaultSize,
                                       wxDP_DROPDOWN | wxDP_SHOWCENTURY);
    m_dateEnd = new wxDatePickerCtrl(box, IDC_DATAEND, wxDefaultDateTime, wxDefaultPosition, wxDefaultSize,
                                     wxDP_DROPDOWN | wxDP_SHOWCENTURY);
    m_buttonAggiorna = new wxButton(box, IDC_AGGIORNA, "Aggi&orna");
    dates->Add(new wxStaticText(box, wxID_ANY, "Data &iniziale:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    dates->Add(m_dateStart, 0, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    dates->Add(new wxStaticText(box, wxID_ANY, "Data &finale:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    dates->Add(m_dateEnd, 0, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    dates->Add(m_buttonAggiorna, 0, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    auto* town = new wxBoxSizer(wxHORIZONTAL);
    m_checkAlmenoUna = new wxCheckBox(box, IDC_ALMENOUNA, "&Manutenzione effettuata almeno una volta");
    m_comboTown = new wxChoice(box, IDC_COMUNE, wxDefaultPosition, FromDIP(wxSize(220, -1)));
    town->Add(m_checkAlmenoUna, 0, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    town->Add(new wxStaticText(box, wxID_ANY, "&Comune da verificare:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    town->Add(m_comboTown, 1, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    filter->Add(dates, 0, wxEXPAND);
    filter->Add(town, 0, wxEXPAND);
    top->Add(filter, 0, wxEXPAND | wxLEFT | wxRIGHT, gap);

    auto* selection = new wxBoxSizer(wxHORIZONTAL);
    m_checkSelectAll = new wxCheckBox(this, IDC_SELECTALL, "&Seleziona / Deseleziona tutto");
    selection->Add(m_checkSelectAll, 0, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    selection->Add(new wxButton(this, IDC_INVERT, "I&nverti selezione"), 0, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    top->Add(selection, 0, wxEXPAND);

    m_list = new CListCombo(this, IDC_LIST, wxDefaultPosition, FromDIP(wxSize(900, 360)));
    top->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT, gap);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, IDC_STAMPA, "Stampa alle&gati"), 0, wxALL, gap);
    buttons->Add(new wxButton(this, IDC_SALVA, "Sal&va su file"), 0, wxALL, gap);
    m_buttonEsegui = new wxButton(this, IDC_ESEGUI, "Eseg&ui manutenzione");
    buttons->Add(m_buttonEsegui, 0, wxALL, gap);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, IDC_AIUTO, "&Aiuto"), 0, wxALL, gap);
    buttons->Add(new wxButton(this, IDC_ESCI, "&Esci"), 0, wxALL, gap);
    top->Add(buttons, 0, wxEXPAND | wxALL, gap);
    SetSizerAndFit(top);
    // The Esc key acts as a press of this button and so ends in OnEsci.
    SetEscapeId(IDC_ESCI);

    Bind(wxEVT_DATE_CHANGED, &CPrintSelectDlg::OnDateChanged, this, IDC_DATAINIT);
    Bind(wxEVT_DATE_CHANGED, &CPrintSelectDlg::OnDateChanged, this, IDC_DATAEND);
    Bind(wxEVT_BUTTON, &CPrintSelectDlg::OnAggiorna, this, IDC_AGGIORNA);
    Bind(wxEVT_CHECKBOX, &CPrintSelectDlg::OnAlmenoUna, this, IDC_ALMENOUNA);
    Bind(wxEVT_CHOICE, &CPrintSelectDlg::OnComune, this, IDC_COMUNE);
    Bind(wxEVT_CHECKBOX, &CPrintSelectDlg::OnSelectAll, this, IDC_SELECTALL);
    Bind(wxEVT_BUTTON, &CPrintSelectDlg::OnInvert, this, IDC_INVERT);
    Bind(wxEVT_BUTTON, &CPrintSelectDlg::OnEsegui, this, IDC_ESEGUI);
    Bind(wxEVT_BUTTON, &CPrintSelectDlg::OnStampa, this, IDC_STAMPA);
    Bind(wxEVT_BUTTON, &CPrintSelectDlg::OnSalva, this, IDC_SALVA);
    Bind(wxEVT_BUTTON, &CPrintSelectDlg::OnEsci, this, IDC_ESCI);
    Bind(wxEVT_BUTTON, &CPrintSelectDlg::OnAiuto, this, IDC_AIUTO);
    m_list->Bind(wxEVT_LIST_COL_CLICK, &CPrintSelectDlg::OnColumnClick, this);
    m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, &CPrintSelectDlg::OnActivated, this);
    m_list->Bind(wxEVT_LVN_ITEMCHANGED, &CPrintSelectDlg::OnItemChanged, this);
    // Bound on the list itself because mouse events, unlike command events, do not travel up to
    // the parent window.
    m_list->Bind(wxEVT_LEFT_DOWN, &CPrintSelectDlg::OnListClick, this);
    BindMessage(this, WM_LISTCOMBOSELECT, &CPrintSelectDlg::OnListComboSelect);
}

void CPrintSelectDlg::OnInitDialog()
{
    // Makes a second call harmless: running the body again would insert the columns twice and
    // replace the image list without deleting the first one.
    if (m_bInitialised)
        return;
    m_bInitialised = true;
    CProfile& profile = GetAppProfile();
    m_checkSelectAll->SetValue(true);
    m_checkAlmenoUna->SetValue(profile.GetProfileInt("Settings", "AlmenoUna", 0) != 0);
    m_list->SetExtendedStyle(LVS_EX_LABELTIP | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_CHECKBOXES |
                             LVS_EX_GRIDLINES);
    m_imageList = MakeRowIcons();
    m_list->SetImageList(m_imageList, LVSIL_SMALL);
    m_clrRowOdd = AdjustColor(SysColour(wxSYS_COLOUR_HIGHLIGHT), 95);
    m_clrRowEven = AdjustColor(SysColour(wxSYS_COLOUR_HIGHLIGHT), 85);
    m_clrText = AdjustColor(SysColour(wxSYS_COLOUR_WINDOWTEXT), 30);
    // The colour depends on the row's present position, not on the plant, so the stripes keep
    // alternating after a sort.
    m_list->SetCellColourHook([this](int nItem, int, wxColour& text, wxColour& back) {
        back = ToWxColour(nItem % 2 ? m_clrRowOdd : m_clrRowEven);
        text = ToWxColour(m_clrText);
        return true;
    });
    // Must come before Fill, since ShowRows writes a text into each of the columns.
    InsertColumns();

    // The pickers hold days only. The times are kept aside here, and PickerStart and PickerEnd add
    // them back.
    m_startTime = TimeOfDay(m_dtStart);
    m_endTime = TimeOfDay(m_dtEnd);
    m_dateStart->SetValue(m_dtStart.ToWxDateTime().GetDateOnly());
    m_dateEnd->SetValue(m_dtEnd.ToWxDateTime().GetDateOnly());
    m_buttonAggiorna->Disable();
    if (Fill()) {
        // The arrow is set along with the sort because ReSort later reads the column and direction
        // from the header.
        SetArrow(printsel::kColOccupante, HDF_SORTUP);
        SortRows(printsel::kColOccupante, true);
        // Created only after a successful first fill, so every user of this pointer has to allow
        // for null. As a child of the list it is positioned in the list's own coordinates.
        m_comboTechnician = new wxComboBox(m_list, IDC_TECHNICIAN, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                                           nullptr, wxCB_READONLY | wxCB_SORT);
        m_comboTechnician->SetFont(m_list->GetFont());
        m_comboTechnician->Hide();
    }
}

void CPrintSelectDlg::InsertColumns()
{
    CProfile& profile = GetAppProfile();
    for (int i = 0; i < printsel::kColumns; ++i) {
        const Column& c = kColumns[i];
        const int width = std::max(profile.GetProfileInt("Settings", c.widthKey, c.defaultWidth), kSmallestWidth);
        m_list->InsertColumn(i, c.title, LVCFMT_LEFT, width);
    }
    std::vector<BYTE> bytes;
    // Any other length is ignored and the columns keep their table order. With 14 columns of 4
    // bytes the value must hold 56 bytes.
    if (profile.GetProfileBinary("Settings", "PrintSelOrder", bytes) &&
        bytes.size() == sizeof(std::int32_t) * printsel::kColumns) {
        std::vector<int> order(printsel::kColumns);
        for (int i = 0; i < printsel::kColumns; ++i) {
            std::int32_t value = 0;
            // Copied byte by byte because the buffer promises no alignment for a 32-bit integer.
            std::memcpy(&value, bytes.data() + sizeof(value) * static_cast<size_t>(i), sizeof(value));
            order[static_cast<size_t>(i)] = value;
        }
        // An order that is not a permutation of the columns (a damaged value) is not applied.
        std::vector<int> sorted = order;
        // Once sorted, a permutation reads 0, 1, 2 and so on up to 13. A repeated or out-of-range
        // number breaks the match at some position: 0, 1, 1, 3 fails at index 2.
        std::sort(sorted.begin(), sorted.end());
        bool permutation = true;
        for (int i = 0; i < printsel::kColumns; ++i)
            permutation = permutation && sorted[static_cast<size_t>(i)] == i;
        if (permutation)
            m_list->SetColumnOrderArray(order);
    }
}

void CPrintSelectDlg::StoreSettings()
{
    // Writes at most once, and only after OnInitDialog; before that the list has no columns and an
    // empty order would overwrite the stored one.
    if (!m_bInitialised || m_bStored || !m_list)
        return;
    m_bStored = true;
    CProfile& profile = GetAppProfile();
    profile.WriteProfileInt("Settings", "AlmenoUna", m_checkAlmenoUna->GetValue() ? 1 : 0);
    for (int i = 0; i < printsel::kColumns && i < m_list->GetColumnCount(); ++i)
        profile.WriteProfileInt("Settings", kColumns[i].widthKey, m_list->GetColumnWidth(i));
    const std::vector<int> order = m_list->GetColumnOrderArray();
    std::vector<BYTE> bytes(sizeof(std::int32_t) * order.size());
    // Same layout as InsertColumns expects: one 32-bit number per column, in display order.
    for (size_t i = 0; i < order.size(); ++i) {
        const std::int32_t value = order[i];
        std::memcpy(bytes.data() + sizeof(value) * i, &value, sizeof(value));
    }
    profile.WriteProfileBinary("Settings", "PrintSelOrder", bytes.data(), static_cast<UINT>(bytes.size()));
    // SortRows reads these arrays by row number, so the list must not be sorted after this point
    // unless ShowRows has filled them again.
    m_arrDate5.clear();
    m_arrDate6.clear();
}

// Joins the picked day with the time of day the period had on opening. If the dialog opened at
// 15:30 and the user picks 10 March, the result is 10 March 15:30.
COleDateTime CPrintSelectDlg::PickerStart() const
{
    return COleDateTime::FromWxDateTime(m_dateStart->GetValue().GetDateOnly()).DateOnly() +
           COleDateTimeSpan(m_startTime);
}

COleDateTime CPrintSelectDlg::PickerEnd() const
{
    return COleDateTime::FromWxDateTime(m_dateEnd->GetValue().GetDateOnly()).DateOnly() + COleDateTimeSpan(m_endTime);
}

// Reloads the rows with the current filters. False means that the caller gave no list for the
// plant ids or that the plants could not be read; the rows shown before then stay. The new rows
// arrive unsorted by the header's arrow, so callers follow up with ReSort or SortRows.
bool CPrintSelectDlg::Fill()
{
    if (!m_pPageIds)
        return false;
    wxBusyCursor busy;
    printsel::FillOptions options;
    options.start = PickerStart();
    options.end = PickerEnd();
    // Fewer than two entries means no town can have been chosen: the choice is new, was cleared to
    // be rebuilt, or holds just the all-towns entry. The query then runs without a town.
    if (m_comboTown->GetCount() < 2) {
        if (m_comboTown->IsEmpty())
            m_comboTown->Append(kAllTowns);
    } else if (m_comboTown->GetSelection() > 0) {
        options.town = m_comboTown->GetString(static_cast<unsigned>(m_comboTown->GetSelection()));
    }
    options.bAlmenoUna = m_checkAlmenoUna->GetValue();
    CProfile& profile = GetAppProfile();
    // Only the value 1, also the default, lets these visits count; any other number switches them
    // off.
    options.bCleaningsCount = profile.GetProfileInt("Settings", "Pulizia", 1) == 1;
    options.bChecksCount = profile.GetProfileInt("Settings", "Intervento", 1) == 1;
    // The register, whatever view is shown.
    options.tipoImp = 0;
    printsel::FillResult result;
    if (!printsel::Fill(m_session, options, result))
        return false;
    ShowRows(result.rows);

    // Towns are added only when the list was just loaded without a town filter. After a filtered
    // load the result names fewer towns, and taking them over would leave the user unable to pick
    // another.
    if (m_comboTown->GetCount() == 1)
        for (const wxString& name : result.towns)
            m_comboTown->Append(name);
    // An exact, case-sensitive search puts the selection back on the filtered town; without a
    // town, or when it is not found, the all-towns entry is selected.
    const int found = options.town.empty() ? wxNOT_FOUND : m_comboTown->FindString(options.town, true);
    m_comboTown->SetSelection(found == wxNOT_FOUND ? 0 : found);
    // Each reload sets the ticks afresh from the select-all box, so ticks changed by hand last
    // only until the next one.
    ApplySelectAll();
    m_buttonEsegui->Enable(m_list->GetSelectedCount() == 1);
    return true;
}

// Replaces the whole content of the list and rebuilds the date arrays alongside, so that index i
// means the same row in all three. Ticks and selection are not restored here: Fill and SortRows
// each do that afterwards.
void CPrintSelectDlg::ShowRows(std::vector<printsel::Row>& rows)
{
    m_list->Freeze();
    m_list->DeleteAllItems();
    m_arrDate5.clear();
    m_arrDate6.clear();
    CListRows& store = m_list->Rows();
    for (const printsel::Row& row : rows) {
        LVITEM item;
        item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
        item.iItem = store.GetItemCount();
        item.pszText = row.texts[0];
        item.iImage = row.image;
        // The plant id travels with the row; GetPageId and SortRows read it back from here.
        item.lParam = row.idImpianto;
        const int n = store.InsertItem(item);
        for (int c = 1; c < printsel::kColumns; ++c)
            store.SetItemText(n, c, row.texts[static_cast<size_t>(c)]);
        m_arrDate5.push_back(row.date5);
        m_arrDate6.push_back(row.date6);
    }
    m_list->Thaw();
    m_list->Refresh();
}

void CPrintSelectDlg::ApplySelectAll()
{
    const bool check = m_checkSelectAll->GetValue();
    for (int i = 0; i < m_list->GetItemCount(); ++i)
        m_list->Rows().SetCheck(i, check);
    m_list->Refresh();
}

void CPrintSelectDlg::RefreshList()
{
    const COleDateTime start = PickerStart(), end = PickerEnd();
    // Checked before anything is cleared, so a refused period leaves list and towns as they were.
    // Equal days are refused: from 10 March to 10 March spans no whole day.
    if (printsel::IsPeriodTooShort(start, end)) {
        AfxMessageBox("La data iniziale deve essere minore della data finale!", MB_ICONINFORMATION, this);
        return;
    }
    // Emptying the choice drops the town filter and makes Fill collect the towns of the new
    // period.
    m_comboTown->Clear();
    if (Fill()) {
        // Disabled only on success; after a failed load the button stays available for another
        // try.
        m_buttonAggiorna->Disable();
        ReSort();
    }
}

// ---- sorting -------------------------------------------------------------------------------

int CPrintSelectDlg::GetSortColumn(bool* ascending) const
{
    // The header's arrow flags are the only record of the sort. Returns the first column that has
    // one, or -1, in which case the caller's direction is left untouched.
    CHeaderCtrl* header = m_list->GetHeaderCtrl();
    for (int i = 0; header && i < header->GetItemCount(); ++i) {
        HDITEM item;
        item.mask = HDI_FORMAT;
        header->GetItem(i, item);
        if (item.fmt & (HDF_SORTUP | HDF_SORTDOWN)) {
            if (ascending)
                *ascending = (item.fmt & HDF_SORTDOWN) == 0;
            return i;
        }
    }
    return -1;
}

void CPrintSelectDlg::SetArrow(int column, int format)
{
    CHeaderCtrl* header = m_list->GetHeaderCtrl();
    for (int i = 0; header && i < header->GetItemCount(); ++i) {
        HDITEM item;
        item.mask = HDI_FORMAT;
        header->GetItem(i, item);
        // Both flags are removed from every column before one is set, so at most one arrow exists
        // and GetSortColumn has a single answer.
        item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
        if (i == column)
            item.fmt |= format;
        header->SetItem(i, item);
    }
}

void CPrintSelectDlg::ReSort()
{
    bool ascending = true;
    const int column = GetSortColumn(&ascending);
    if (column >= 0)
        SortRows(column, ascending);
}

void CPrintSelectDlg::SortByColumn(int column)
{
    if (column < 0 || column >= m_list->GetColumnCount())
        return;
    bool ascending = true;
    // The call on the left fills in the direction before the right side reads it. A click on the
    // column already sorted upwards turns it downwards; a click on a downward or different column
    // sorts it upwards.
    const bool wasAscending = GetSortColumn(&ascending) == column && ascending;
    SetArrow(column, wasAscending ? HDF_SORTDOWN : HDF_SORTUP);
    SortRows(column, !wasAscending);
}

// Reads the rows back from the list instead of the database, so a technician chosen in the combo
// survives the sort. Needs one entry per row in both date arrays.
void CPrintSelectDlg::SortRows(int column, bool ascending)
{
    const int count = m_list->GetItemCount();
    if (count < 2)
        return;
    std::unique_ptr<wxBusyCursor> busy;
    if (count > 50)
        busy = std::make_unique<wxBusyCursor>();
    // Every row with its check, icon, plant and dates, sorted as a whole and shown again.
    struct Entry {
        printsel::Row row;
        UINT state = 0;
    };
    std::vector<Entry> entries(static_cast<size_t>(count));
    CListRows& store = m_list->Rows();
    for (int i = 0; i < count; ++i) {
        Entry& e = entries[static_cast<size_t>(i)];
        for (int c = 0; c < printsel::kColumns; ++c)
            e.row.texts[static_cast<size_t>(c)] = store.GetItemText(i, c);
        e.row.image = store.GetItemImage(i);
        e.row.idImpianto = static_cast<LONG>(store.GetItemData(i));
        e.row.date5 = m_arrDate5[static_cast<size_t>(i)];
        e.row.date6 = m_arrDate6[static_cast<size_t>(i)];
        // The state image bits hold the tick. Together with selection and focus they are saved
        // here because ShowRows deletes every item.
        e.state = store.GetItemState(i, LVIS_STATEIMAGEMASK | LVIS_SELECTED | LVIS_FOCUSED);
    }
    // The sort is stable, so sorting by occupant and then by town leaves the occupants in order
    // within each town.
    printsel::SortRows(entries, column, ascending, [](const Entry& e) -> const printsel::Row& { return e.row; });
    std::vector<printsel::Row> rows;
    rows.reserve(entries.size());
    // Only the row part is moved out; the states remain in the entries, in the same new order, for
    // the loop below.
    for (Entry& e : entries)
        rows.push_back(std::move(e.row));
    ShowRows(rows);
    for (int i = 0; i < count; ++i)
        store.SetItemState(i, entries[static_cast<size_t>(i)].state, LVIS_STATEIMAGEMASK | LVIS_SELECTED | LVIS_FOCUSED);
    m_list->Refresh();
}

// ---- events --------------------------------------------------------------------------------

void CPrintSelectDlg::OnDateChanged(wxDateEvent&) { m_buttonAggiorna->Enable(); }

void CPrintSelectDlg::OnAggiorna(wxCommandEvent&) { RefreshList(); }

void CPrintSelectDlg::OnAlmenoUna(wxCommandEvent&)
{
    // The box changes which plants are listed and so which towns occur; the town choice is emptied
    // to be rebuilt, which also drops the town filter.
    m_comboTown->Clear();
    if (Fill())
        ReSort();
}

void CPrintSelectDlg::OnComune(wxCommandEvent&)
{
    // The choice is not cleared here, because Fill has to read the town just picked from it.
    if (Fill())
        ReSort();
}

void CPrintSelectDlg::OnSelectAll(wxCommandEvent&) { ApplySelectAll(); }

void CPrintSelectDlg::OnInvert(wxCommandEvent&)
{
    // The select-all box keeps its value, so a later reload returns to that value and not to the
    // inverted ticks.
    for (int i = 0; i < m_list->GetItemCount(); ++i)
        m_list->Rows().SetCheck(i, !m_list->GetCheck(i));
    m_list->Refresh();
}

void CPrintSelectDlg::OnColumnClick(wxListEvent& event) { SortByColumn(event.GetColumn()); }

void CPrintSelectDlg::OnListClick(wxMouseEvent& event)
{
    event.Skip();
    const wxPoint point = event.GetPosition();
    // After the list has handled the click (selection, check box).
    CallAfter([this, point] {
        LVHITTESTINFO info;
        info.pt = point;
        const int row = m_list->SubItemHitTest(info);
        // The combo opens only on the technician column and only with "PrintMan" set to 1; a click
        // anywhere else in the list hides it.
        if (row >= 0 && info.iSubItem == printsel::kColManutentore &&
            GetAppProfile().GetProfileInt("Settings", "PrintMan", 0) == 1)
            ShowTechnicianCombo(row);
        else if (m_comboTechnician)
            m_comboTechnician->Hide();
    });
}

void CPrintSelectDlg::ShowTechnicianCombo(int row)
{
    if (!m_comboTechnician || row < 0 || row >= m_list->GetItemCount())
        return;
    m_comboTechnician->Clear();
    for (const auto& [text, id] : printsel::TechnicianChoices(m_session)) {
        // The combo sorts its entries, so the key must be attached at the index Append returns,
        // not at a running count.
        const int n = m_comboTechnician->Append(text);
        m_comboTechnician->SetClientData(static_cast<unsigned>(n), reinterpret_cast<void*>(static_cast<wxIntPtr>(id)));
    }
    const wxString cell = m_list->GetItemText(row, printsel::kColManutentore);
    int chosen = 0;
    // Takes the first entry that begins with the cell's text, ignoring case: "abc" finds "ABC -
    // Name Surname". An empty cell matches the first entry, and without a match the first one is
    // chosen too.
    for (unsigned i = 0; i < m_comboTechnician->GetCount(); ++i)
        if (m_comboTechnician->GetString(i).Lower().StartsWith(cell.Lower())) {
            chosen = static_cast<int>(i);
            break;
        }
    if (m_comboTechnician->GetCount() > 0)
        m_comboTechnician->SetSelection(chosen);
    // The cell in view, so that the combo lies over it.
    m_list->EnsureVisible(row, false);
    const wxRect column = m_list->GetColumnRect(printsel::kColManutentore);
    const wxRect rows = m_list->GetRowsArea();
    // Scrolls sideways only when the column is not fully in view, by the distance between its left
    // edge and that of the visible area.
    if (column.x < rows.x || column.GetRight() > rows.GetRight())
        m_list->Scroll(column.x - rows.x, 0);
    wxRect rect;
    // Read only now, because both calls above can move the cell.
    m_list->GetSubItemRect(row, printsel::kColManutentore, LVIR_BOUNDS, rect);
    m_comboTechnician->SetSize(rect.x, rect.y, rect.width, wxDefaultCoord);
    m_comboTechnician->Show();
    m_comboTechnician->Raise();
}

LRESULT CPrintSelectDlg::OnListComboSelect(WPARAM, LPARAM)
{
    if (!m_comboTechnician)
        return 0;
    // The row is not remembered when the combo opens; it is found again from the combo's centre. A
    // combo at x 600, y 100, sized 200 by 24, tests the point 700, 112.
    const wxRect rect = m_comboTechnician->GetRect();
    LVHITTESTINFO info;
    info.pt = wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
    const int row = m_list->HitTest(info);
    const int chosen = m_comboTechnician->GetSelection();
    // Changes just the text in the list and writes nothing to the database. ExchangeData later
    // takes the text from there, while a reload replaces it.
    if (row >= 0 && chosen != wxNOT_FOUND)
        m_list->SetItemText(row, printsel::kColManutentore, m_comboTechnician->GetString(static_cast<unsigned>(chosen)));
    m_comboTechnician->Hide();
    return 0;
}

void CPrintSelectDlg::OnItemChanged(CListItemChangeEvent& event)
{
    event.Skip();
    m_buttonEsegui->Enable(m_list->GetSelectedCount() == 1);
}

void CPrintSelectDlg::OnActivated(wxListEvent&) { StartIntervention(); }

void CPrintSelectDlg::OnEsegui(wxCommandEvent&) { StartIntervention(); }

void CPrintSelectDlg::StartIntervention()
{
    // Repeats the button's condition, because activating a row in the list gets here without the
    // button.
    if (m_list->GetSelectedCount() != 1)
        return;
    const int row = m_list->GetNextItem(-1, LVNI_SELECTED);
    const long plant = GetPageId(row);
    if (plant <= 0)
        return;
    wxWindow* frame = GetParent() ? wxGetTopLevelParent(GetParent()) : nullptr;
    // The main window answers the message with a pointer carried in the result; a null answer ends
    // the command.
    auto* listOut = frame ? reinterpret_cast<CListOut*>(SendMessage(frame, WM_GETLISTOUT, 0, 0)) : nullptr;
    if (!listOut || !listOut->NewIntervention(static_cast<LONG>(plant)))
        return;
    // The new visit can change whether the plant is still due, so the list is read again, with the
    // town filter dropped and the ticks reset.
    RefreshList();
}

long CPrintSelectDlg::GetPageId(int row) const
{
    // Gives 0 for a row outside the list, including the -1 of a failed search, so callers can
    // treat any value up to 0 as no plant.
    return row >= 0 && row < m_list->GetItemCount() ? static_cast<long>(m_list->GetItemData(row)) : 0;
}

// Copies the ticked rows, in the order shown, into the lists read after the dialog closes. All
// lists are emptied first, so a second call does not add to the first. No ticks still give true,
// with empty lists; false means only that the caller supplied no id list.
bool CPrintSelectDlg::ExchangeData()
{
    if (!m_pPageIds)
        return false;
    m_pPageIds->clear();
    m_arrLines.clear();
    // Stored by field and then by row: m_arrCsv[2] holds the occupants' towns of all ticked rows,
    // one per row.
    for (auto& field : m_arrCsv)
        field.clear();
    m_arrPlantTechnicians.clear();
    if (m_pTechnicians)
        m_pTechnicians->clear();
    for (int i = 0; i < m_list->GetItemCount(); ++i) {
        if (!m_list->GetCheck(i))
            continue;
        const long plant = GetPageId(i);
        m_pPageIds->push_back(plant);
        std::array<wxString, printsel::kCsvFields> fields;
        for (int c = 0; c < 7; ++c)
            fields[static_cast<size_t>(c)] = m_list->GetItemText(i, c);
        const wxString technician = m_list->GetItemText(i, printsel::kColManutentore);
        // The file gets the text without its "A:" and "P:" marks, while the lists for printing
        // keep the cell's text as shown.
        fields[7] = printsel::TechnicianForFile(technician);
        for (size_t f = 0; f < fields.size(); ++f)
            m_arrCsv[f].push_back(fields[f]);
        m_arrLines.push_back(printsel::TextLine(fields));
        m_arrPlantTechnicians.emplace_back(plant, technician);
        if (m_pTechnicians) {
            // One entry per burner, and at least one: a count of 0 gives a single entry, 3 burners
            // give three. This list can therefore be longer than the list of plant ids.
            const int burners = std::max(1, printsel::CountBurners(m_session, plant));
            for (int b = 0; b < burners; ++b)
                m_pTechnicians->push_back(technician);
        }
    }
    return true;
}

void CPrintSelectDlg::OnStampa(wxCommandEvent&)
{
    if (ExchangeData())
        EndModal(IDC_STAMPA);
}

void CPrintSelectDlg::OnSalva(wxCommandEvent&)
{
    if (!ExchangeData())
        return;
    // Kept so that the members hold the period picked by the user instead of the one the dialog
    // opened with.
    m_dtStart = PickerStart();
    m_dtEnd = PickerEnd();
    EndModal(IDC_SALVA);
}

// Leaves without ExchangeData, so the caller's lists are not touched by cancelling.
void CPrintSelectDlg::OnEsci(wxCommandEvent&) { EndModal(wxID_CANCEL); }

void CPrintSelectDlg::OnAiuto(wxCommandEvent&)
{
    wxWindow* frame = GetParent() ? wxGetTopLevelParent(GetParent()) : nullptr;
    if (frame && frame != this)
        SendMessage(frame, WM_ONLINEHELP, kHelpTopic, 0);
}
