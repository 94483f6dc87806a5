/*
 * Shows the visits of a period in a list, with each maintainer's hours, and opens the visit behind
 * a row. FillList is the centre: it reads the pickers and the combo box, passes the query's rows
 * through a report builder and hands the finished report to ShowReport, which rebuilds the list.
 * Two arrays in row order hold the plant and the kind of each row, while the item data holds its
 * key; OpenVisit needs all three. The controls and columns must exist before the first fill.
 * Column widths come from the profile at opening and go back to it on destruction.
 */
#include "interventions/PrintMan.h"

#include "interventions/ListOut.h"
#include "interventions/PrintManQuery.h"
#include "framework/BoundQuery.h"
#include "interventions/VerBrucDialog.h"
#include "plants/MainMessages.h"
#include "win/message.h"
#include "win/msgbox.h"
#include "win/oledate.h"
#include "win/profile.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/utils.h>

namespace {

const char* const kAll = "Tutti i Manutentori";

// defaultWidth applies when the profile holds no width; smallest is a floor for stored widths as
// well.
struct Column {
    const char* title;
    int defaultWidth, smallest;
};

// Column 2's default is column 1's width, at least 50 (see InsertColumns).
const Column kColumns[printman::kColumns] = {
    {"Data Controllo", 150, 50}, {"Pulizia", 50, 30},      {"Controllo", 0, 50},
    {"Manutentore", 100, 50},    {"Cliente", 100, 50},     {"Ora Arrivo", 80, 50},
    {"Ora Partenza", 80, 50},    {"Ore Lavorate", 80, 50}, {"Ore Totali", 80, 50},
};

// Keys count from 1 while columns count from 0, so column 0 is kept under PrintMan1.
wxString WidthKey(int column) { return wxString::Format("PrintMan%d", column + 1); }

// Midnight at the start of the day: the time of day is dropped. wxDateTime numbers months from 0,
// hence the + 1.
DATE OleDay(const wxDateTime& day)
{
    DATE out = 0;
    OleDateFromParts(day.GetYear(), day.GetMonth() + 1, day.GetDay(), 0, 0, 0, out);
    return out;
}

int DayNumberOf(const wxDateTime& day) { return printman::DayNumber(day.GetYear(), day.GetMonth() + 1, day.GetDay()); }

} // namespace

CPrintMan::CPrintMan(wxWindow* parent, const db::CSession& session, const wxDateTime& now)
    : wxDialog(parent, wxID_ANY, "Gestione Manutentori", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_session(session)
{
    CreateControls(now);
    InsertColumns();
    Bind(wxEVT_DATE_CHANGED, &CPrintMan::OnDateChanged, this, IDC_DATAINIT);
    Bind(wxEVT_DATE_CHANGED, &CPrintMan::OnDateChanged, this, IDC_DATAEND);
    Bind(wxEVT_BUTTON, &CPrintMan::OnAggiorna, this, IDC_AGGIORNA);
    Bind(wxEVT_CHOICE, &CPrintMan::OnMaintainer, this, IDC_MANUTENTORE);
    Bind(wxEVT_BUTTON, &CPrintMan::OnAiuto, this, IDC_AIUTO);
    m_pList->Bind(wxEVT_LIST_ITEM_ACTIVATED, &CPrintMan::OnActivated, this);
    FillList();
}

// The list still exists here: child windows go only in the base class's destructor.
CPrintMan::~CPrintMan() { SaveColumnWidths(); }

void CPrintMan::CreateControls(const wxDateTime& now)
{
    // The time of day is kept apart from the pickers' days, and GetStart and GetEnd add it back.
    const wxDateTime start = now - wxDateSpan::Days(31);
    m_startTime = start.Subtract(start.GetDateOnly());
    m_endTime = now.Subtract(now.GetDateOnly());

    auto* filter = new wxStaticBoxSizer(wxHORIZONTAL, this, " Filtro dati ");
    wxWindow* box = filter->GetStaticBox();
    m_pStart = new wxDatePickerCtrl(box, IDC_DATAINIT, start.GetDateOnly(), wxDefaultPosition, wxDefaultSize,
                                    wxDP_DROPDOWN | wxDP_SHOWCENTURY);
    m_pEnd = new wxDatePickerCtrl(box, IDC_DATAEND, now.GetDateOnly(), wxDefaultPosition, wxDefaultSize,
                                  wxDP_DROPDOWN | wxDP_SHOWCENTURY);
    m_pAggiorna = new wxButton(box, IDC_AGGIORNA, "Aggi&orna");
    m_pAggiorna->Disable();
    m_pManutentore = new wxChoice(box, IDC_MANUTENTORE);
    const int gap = FromDIP(6);
    filter->Add(new wxStaticText(box, wxID_ANY, "Data &iniziale:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    filter->Add(m_pStart, 0, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    filter->Add(new wxStaticText(box, wxID_ANY, "Data &finale:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    filter->Add(m_pEnd, 0, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    filter->Add(m_pAggiorna, 0, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    filter->Add(new wxStaticText(box, wxID_ANY, "&Manutentore :"), 0, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    filter->Add(m_pManutentore, 1, wxALIGN_CENTER_VERTICAL | wxALL, gap);

    m_pList = new wxListCtrl(this, IDC_LISTMAN, wxDefaultPosition, FromDIP(wxSize(820, 360)),
                             wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* esci = new wxButton(this, wxID_CANCEL, "&Esci");
    esci->SetDefault();
    buttons->Add(new wxButton(this, IDC_AIUTO, "&Aiuto"), 0, wxALL, gap);
    buttons->AddStretchSpacer();
    buttons->Add(esci, 0, wxALL, gap);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(filter, 0, wxEXPAND | wxALL, gap);
    top->Add(m_pList, 1, wxEXPAND | wxLEFT | wxRIGHT, gap);
    top->Add(buttons, 0, wxEXPAND | wxALL, gap);
    SetSizerAndFit(top);
    SetEscapeId(wxID_CANCEL);
}

void CPrintMan::InsertColumns()
{
    CProfile& profile = GetAppProfile();
    int previous = 0;
    for (int i = 0; i < printman::kColumns; ++i) {
        // Column 2 starts as wide as column 1 was just made: with 120 stored for column 1 it gets
        // 120, with 40 it gets its floor of 50.
        const int fallback = i == 2 ? std::max(previous, kColumns[i].smallest) : kColumns[i].defaultWidth;
        const int width = std::max(profile.GetProfileInt("Settings", WidthKey(i), fallback), kColumns[i].smallest);
        m_pList->InsertColumn(i, kColumns[i].title, wxLIST_FORMAT_LEFT, width);
        previous = width;
    }
}

void CPrintMan::SaveColumnWidths()
{
    CProfile& profile = GetAppProfile();
    for (int i = 0; i < printman::kColumns && i < m_pList->GetColumnCount(); ++i)
        profile.WriteProfileInt("Settings", WidthKey(i), m_pList->GetColumnWidth(i));
}

wxDateTime CPrintMan::GetStart() const { return m_pStart->GetValue().GetDateOnly() + m_startTime; }
wxDateTime CPrintMan::GetEnd() const { return m_pEnd->GetValue().GetDateOnly() + m_endTime; }

long CPrintMan::GetPlantOfRow(int row) const
{
    // A row of -1 or past the end gives 0, which OpenVisit takes as nothing to open.
    return row >= 0 && static_cast<size_t>(row) < m_arrPlants.size() ? m_arrPlants[static_cast<size_t>(row)] : 0;
}

void CPrintMan::FillList()
{
    wxBusyCursor busy;
    // The combo box narrows the list once it lists maintainers and one of them is chosen.
    const int chosen = m_pManutentore->GetSelection();
    // Entry 0 stands for all maintainers and an empty box gives a selection of -1, so both read
    // the period unfiltered.
    const bool filtered = m_pManutentore->GetCount() >= 2 && chosen > 0;
    const wxString filter = filtered ? m_pManutentore->GetString(static_cast<unsigned>(chosen)) : wxString();
    printman::CMaintainerNames names(m_session);
    // The builder keeps a pointer to filter and a reference to names, so both must outlive it.
    printman::CReportBuilder builder(DayNumberOf(GetStart()), DayNumberOf(GetEnd()), filtered ? &filter : nullptr,
                                     [&names](long id) { return names.Get(id); });
    // The upper bound is exclusive, so a day is added to take in the last one: an end of 10 March
    // reads the visits before 11 March at 00:00. A failed query leaves the list and its arrays as
    // they were.
    if (!printman::ReadVisits(m_session, OleDay(GetStart()), OleDay(GetEnd() + wxDateSpan::Day()),
                              [&builder](const printman::SourceRow& row) { builder.Add(row); }))
        return;
    ShowReport(builder.Finish(), filtered);
}

void CPrintMan::ShowReport(const printman::Report& report, bool filtered)
{
    m_pList->Freeze();
    m_pList->DeleteAllItems();
    m_arrPlants.clear();
    m_arrGroups.clear();
    // Items and arrays grow together, one entry a row, so a row number indexes all of them;
    // sorting the list alone would break this.
    for (const printman::ReportRow& row : report.rows) {
        const long item = m_pList->InsertItem(m_pList->GetItemCount(), row.cells[0]);
        m_pList->SetItemData(item, row.key);
        for (int c = 1; c < printman::kColumns; ++c)
            m_pList->SetItem(item, c, row.cells[c]);
        m_arrPlants.push_back(row.idImpianto);
        m_arrGroups.push_back(row.isGroup);
    }
    m_pList->Thaw();
    // A filtered report names the chosen maintainer at most, so rebuilding the box from it would
    // lose the others.
    if (!filtered) {
        m_pManutentore->Clear();
        m_pManutentore->Append(kAll);
        for (const wxString& name : report.names)
            m_pManutentore->Append(name);
        m_pManutentore->SetSelection(0);
    }
    else if (m_pManutentore->GetSelection() == wxNOT_FOUND)
        m_pManutentore->SetSelection(0);
}

void CPrintMan::OnDateChanged(wxDateEvent&) { m_pAggiorna->Enable(); }

void CPrintMan::OnAggiorna(wxCommandEvent&)
{
    // The same day in both pickers gives less than a day and is refused, with the button left
    // enabled for another try.
    if (GetEnd() - GetStart() < wxTimeSpan::Day()) {
        AfxMessageBox("La data iniziale deve essere minore della data finale!", MB_ICONINFORMATION);
        return;
    }
    // Emptying the box first makes FillList read without a filter, and ShowReport then lists the
    // new period's names.
    m_pManutentore->Clear();
    FillList();
    m_pAggiorna->Disable();
}

void CPrintMan::OnMaintainer(wxCommandEvent&) { FillList(); }

void CPrintMan::OnAiuto(wxCommandEvent&)
{
    wxWindow* frame = GetParent() ? wxGetTopLevelParent(GetParent()) : nullptr;
    if (frame && frame != this)
        SendMessage(frame, WM_ONLINEHELP, kHelpTopic, 0);
}

void CPrintMan::OnActivated(wxListEvent& event) { OpenVisit(static_cast<int>(event.GetIndex())); }

void CPrintMan::OpenVisit(int row)
{
    const long plant = GetPlantOfRow(row);
    if (plant <= 0)
        return;
    const LONG key = static_cast<LONG>(m_pList->GetItemData(row));
    const auto burners =
        shvw::QueryBound(m_session, "SELECT COUNT(IDBruciatore) AS Totale FROM Bruciatori WHERE IDImpianto = ?",
                         {static_cast<LONG>(plant)});
    // A count that cannot be read opens nothing and leaves the list as it is.
    if (!burners || burners->IsNull(0))
        return;
    wxWindow* frame = GetParent() ? wxGetTopLevelParent(GetParent()) : nullptr;
    auto* listOut = frame ? reinterpret_cast<CListOut*>(SendMessage(frame, WM_GETLISTOUT, 0, 0)) : nullptr;
    // The row's own kind decides: an intervention of a plant that got burners later is still
    // opened by its own key, never as a visit group that happens to have the same number.
    const bool group = static_cast<size_t>(row) < m_arrGroups.size() && m_arrGroups[static_cast<size_t>(row)];
    // A group opens only when its plant has burners, a single intervention only when the main
    // window returned its list.
    if (burners->GetInt(0) > 0 && group) {
        CVerBrucDialog dialog(this);
        dialog.m_session = m_session;
        dialog.m_nIDImpianto = static_cast<LONG>(plant);
        dialog.m_pListOut = listOut;
        dialog.m_nIDGruppo = key;
        dialog.DoModal();
    } else if (!group && listOut) {
        const auto kind = shvw::QueryBound(m_session, "SELECT TipoImp FROM Impianti WHERE IDImpianto = ?",
                                           {static_cast<LONG>(plant)});
        // OpenIntervento takes the key by address, so it gets a local copy. An unreadable or null
        // TipoImp is passed as 0.
        LONG id = key;
        listOut->OpenIntervento(&id, false, static_cast<LONG>(plant), 0, false, 0,
                                kind && !kind->IsNull(0) ? static_cast<LONG>(kind->GetInt(0)) : 0);
    }
    // The visit may have changed while it was open. The refill replaces rows and arrays, so the
    // row number no longer holds after it.
    FillList();
}
