/*
 * Lists a plant's burners, marks those with an intervention in the visit group and opens the sheet
 * for the selected one. DoModal fills the list before showing it, so the session, plant and group
 * must be set first. Each row keeps its burner key as item data and its intervention key in
 * m_arrInterventi under the same index, so sorting or removing rows would have to move both.
 * OnVerifica uses the two keys and then has ShowState read the row again. Column widths come from
 * the profile at opening and go back to it in the destructor.
 */
#include "interventions/VerBrucDialog.h"

#include "core/records/BruciatoriSet.h"
#include "interventions/VisitDateText.h"
#include "interventions/ListOut.h"
#include "framework/BoundQuery.h"
#include "ui/ListCtrl.h"
#include "win/profile.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include <algorithm>

namespace {

struct Column {
    const char* title;
    int width;
};
// The widths are defaults for a profile with none stored. The column loops run to 6, so they
// change with this table.
const Column kColumns[] = {{"Matricola", 80}, {"Modello", 90}, {"Costruttore", 80},
                           {"Verificato", 80}, {"Data", 90},   {"Prova Fumi", 70}};

} // namespace

CVerBrucDialog::CVerBrucDialog(wxWindow* parent)
    : wxDialog(parent, IDD, "Verifica Bruciatori", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    m_pList = new CListCtrl(this, IDC_LIST, wxDefaultPosition, wxSize(520, 200));
    m_pList->SetExtendedStyle(LVS_EX_LABELTIP | LVS_EX_FULLROWSELECT);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, IDC_VERIFICA, "&Verifica"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_OK, "Fatto"));
    auto* main = new wxBoxSizer(wxVERTICAL);
    main->Add(m_pList, 1, wxEXPAND | wxALL, 8);
    main->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(main);
    FindWindow(IDC_VERIFICA)->Disable();
    Bind(wxEVT_BUTTON, &CVerBrucDialog::OnVerifica, this, IDC_VERIFICA);
    m_pList->Bind(wxEVT_LVN_ITEMCHANGED, &CVerBrucDialog::OnItemChanged, this);
    // Activating a row takes the button's path; OnVerifica does not look at its event, so an empty
    // one will do.
    m_pList->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) {
        wxCommandEvent none;
        OnVerifica(none);
    });
}

CVerBrucDialog::~CVerBrucDialog()
{
    // The list is a child window, destroyed only later by the base class, so its columns can still
    // be measured here.
    StoreWidths();
    m_arrInterventi.clear();
}

void CVerBrucDialog::StoreWidths()
{
    CProfile& profile = GetAppProfile();
    // The column count keeps a dialog that was never filled from storing widths. A column dragged
    // to 20 is stored as 50, so it cannot reopen too narrow to grab.
    for (int i = 0; i < 6 && i < m_pList->GetColumnCount(); ++i)
        profile.WriteProfileInt("Settings", wxString::Format("ListVBruc%d", i + 1),
                                std::max(50, m_pList->GetColumnWidth(i)));
}

int CVerBrucDialog::DoModal()
{
    OnInitDialog();
    return ShowModal();
}

void CVerBrucDialog::OnInitDialog()
{
    CProfile& profile = GetAppProfile();
    for (int i = 0; i < 6; ++i)
        m_pList->InsertColumn(i, kColumns[i].title, LVCFMT_LEFT,
                              profile.GetProfileInt("Settings", wxString::Format("ListVBruc%d", i + 1),
                                                    kColumns[i].width));
    CBruciatoriSet burners;
    burners.m_IDImpiantoParam = m_nIDImpianto;
    if (burners.OpenRowset(m_session) != S_OK)
        return;
    for (HRESULT hr = burners.MoveFirst(); hr == S_OK; hr = burners.MoveNext()) {
        // A burner with no Matricola gets neither a row nor an array entry, which keeps the
        // indexes in step.
        if (burners.m_MatricolaStatus != DBSTATUS_S_OK)
            continue;
        const int n = m_pList->InsertItem(m_pList->GetItemCount(), burners.m_Matricola);
        if (burners.m_ModelloStatus == DBSTATUS_S_OK)
            m_pList->SetItemText(n, 1, burners.m_Modello);
        if (burners.m_CostruttoreStatus == DBSTATUS_S_OK)
            m_pList->SetItemText(n, 2, burners.m_Costruttore);
        m_pList->SetItemData(n, burners.m_IDBruciatore);
        // Must precede ShowState, which writes entry n. Rows are only appended, so the third
        // burner listed has row 2 and entry 2.
        m_arrInterventi.push_back(0);
        ShowState(n);
    }
    if (m_pList->GetItemCount() > 0)
        m_pList->SelectItem(0);
}

void CVerBrucDialog::ShowState(int n)
{
    // The entry becomes a key only if the query finds a row; OnVerifica takes 0 to mean a new
    // intervention.
    m_arrInterventi[n] = 0;
    if (m_nIDGruppo <= 0)
        return;
    const LONG burner = static_cast<LONG>(m_pList->GetItemData(n));
    std::unique_ptr<db::Statement> st = shvw::QueryBound(
        m_session, "SELECT IDIntervento, DataIntervento, RendComb FROM Interventi WHERE IDBruciatore = ? AND IDGruppo = ?",
        {burner, m_nIDGruppo});
    if (!st)
        return;
    m_pList->SetItemText(n, 3, "X");
    DBTIMESTAMP when;
    if (!st->IsNull(1) && st->GetDate(1, when))
        m_pList->SetItemText(n, 4, VisitDateText(when.year, when.month, when.day));
    if (!st->IsNull(2) && st->GetInt(2) != 0)
        m_pList->SetItemText(n, 5, "X");
    m_arrInterventi[n] = st->IsNull(0) ? 0 : static_cast<LONG>(st->GetInt(0));
}

void CVerBrucDialog::OnItemChanged(wxListEvent& event)
{
    const int n = static_cast<int>(event.GetIndex());
    // Selected without focus, or focused without selection, leaves the button off; so does a
    // negative index.
    const UINT state = n >= 0 ? m_pList->GetItemState(n, LVIS_SELECTED | LVIS_FOCUSED) : 0;
    FindWindow(IDC_VERIFICA)->Enable(state == (LVIS_SELECTED | LVIS_FOCUSED));
    event.Skip();
}

void CVerBrucDialog::OnVerifica(wxCommandEvent&)
{
    const int n = m_pList->GetNextItem(-1, LVNI_SELECTED);
    // Row activation does not pass through the button, so its disabled state is no guard here.
    if (m_nIDGruppo <= 0 || n < 0 || !m_pListOut)
        return;
    const LONG burner = static_cast<LONG>(m_pList->GetItemData(n));
    if (burner <= 0)
        return;
    // The plant's own kind, whichever view the dialog was opened from.
    LONG kind = 0;
    // The kind stays 0 when the plant cannot be read or its TipoImp is null.
    if (std::unique_ptr<db::Statement> st =
            shvw::QueryBound(m_session, "SELECT TipoImp FROM Impianti WHERE IDImpianto = ?", {m_nIDImpianto});
        st && !st->IsNull(0))
        kind = static_cast<LONG>(st->GetInt(0));
    // An entry of 0 asks for a new intervention, an entry of 42 opens number 42.
    LONG id = m_arrInterventi[n];
    // The group comes back changed when another workstation's visit took it meanwhile.
    m_pListOut->OpenIntervento(&id, id <= 0, m_nIDImpianto, burner, false, m_nIDGruppo, kind, &m_nIDGruppo);
    // Runs after the call because it looks the burner up under the group the call left in
    // m_nIDGruppo.
    ShowState(n);
}
