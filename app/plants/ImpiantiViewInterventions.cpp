// The plants view's intervention commands (the ribbon's "Manutenzioni" and F2): a new
// intervention, open and delete through the interventions pane's list, the search of an
// intervention by document number and date, the maintainers register and the maintainers'
// interventions.
#include "plants/ImpiantiView.h"

#include "core/records/TrovaManSet.h"
#include "interventions/ListOut.h"
#include "interventions/ManutentoriDialog.h"
#include "interventions/PrintMan.h"
#include "framework/BoundQuery.h"
#include "interventions/TrovaManDialog.h"
#include "plants/MainMessages.h"
#include "res/resource.h"
#include "win/msgbox.h"
#include "win/oledate.h"
#include "win/profile.h"

#include <wx/toplevel.h>

#include <cwchar>
#include <memory>

namespace {

constexpr WPARAM kPlantSelected = MAKELONG(1, 1);
constexpr WPARAM kPlantLeft = 1;
constexpr size_t kMaxNumero = 50;

// Selects and focuses one row of a list alone, scrolled into view.
void SelectRow(wxListCtrl& list, long row)
{
    list.SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                      wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    list.EnsureVisible(row);
}

} // namespace

void CImpiantiView::BindInterventionCommands()
{
    Bind(wxEVT_MENU, &CImpiantiView::OnNewControl, this, IDCM_NEW_CONTROL);
    Bind(wxEVT_MENU, &CImpiantiView::OnOpenControl, this, IDCM_OPEN_CONTROL);
    Bind(wxEVT_MENU, &CImpiantiView::OnDeleteControl, this, IDCM_DELETE_CONTROL);
    Bind(wxEVT_MENU, &CImpiantiView::OnFindMan, this, ID_FIND_MAN);
    Bind(wxEVT_MENU, &CImpiantiView::OnGestMan, this, ID_GESTMAN);
    Bind(wxEVT_MENU, &CImpiantiView::OnVerManutentori, this, ID_VER_MANUTENTORI);
    Bind(wxEVT_UPDATE_UI, &CImpiantiView::OnUpdateOneSelected, this, IDCM_NEW_CONTROL);
    Bind(wxEVT_UPDATE_UI,
         [this](wxUpdateUIEvent& event) {
             const CListOut* list = GetListOut();
             event.Enable(list && list->GetSelectedItemCount() == 1);
         },
         IDCM_OPEN_CONTROL);
    Bind(wxEVT_UPDATE_UI,
         [this](wxUpdateUIEvent& event) {
             const CListOut* list = GetListOut();
             event.Enable(list && list->GetSelectedItemCount() > 0);
         },
         IDCM_DELETE_CONTROL);
}

// The interventions list works on the plant it shows, which is the selected one: the view
// checks there is one and lets the list open, create and delete (by each row's own kind of key).
void CImpiantiView::OnNewControl(wxCommandEvent&)
{
    const int row = SelectedRow();
    CListOut* list = GetListOut();
    if (row < 0 || GetPlantId(row) <= 0 || !list)
        return;
    list->OnNew();
}

void CImpiantiView::OnOpenControl(wxCommandEvent&)
{
    const int row = SelectedRow();
    CListOut* list = GetListOut();
    if (row < 0 || GetPlantId(row) <= 0 || !list)
        return;
    list->OnOpen(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

void CImpiantiView::OnDeleteControl(wxCommandEvent&)
{
    if (CListOut* list = GetListOut())
        SendMessage(list, WM_DELETEINTERVENTI, 0, 0);
}

void CImpiantiView::OnFindMan(wxCommandEvent&)
{
    wxWindow* parent = HasListCtrl() ? wxGetTopLevelParent(&GetListCtrl()) : nullptr;
    CTrovaManDialog dlg(parent);
    if (dlg.DoModal() != wxID_OK)
        return;
    const bool hasDate = dlg.m_dtData.IsValid();
    if (dlg.m_strNumero.empty() && !hasDate)
        return;

    // The typed number is the LIKE pattern and the dates are date values, all bound.
    auto set = std::make_unique<CTrovaManSet>();
    const wxString numero = dlg.m_strNumero.empty() ? wxString("%") : dlg.m_strNumero.Left(kMaxNumero);
    std::wcsncpy(set->m_NumeroDocumentoParam, numero.wc_str(), kMaxNumero);
    if (hasDate) {
        const wxDateTime& d = dlg.m_dtData;
        const int year = d.GetYear(), month = d.GetMonth() + 1, day = d.GetDay();
        set->m_DataDalParam = COleDateTime(year, month, day, 0, 0, 0);
        set->m_DataAlParam = COleDateTime(year, month, day, 23, 59, 59);
    } else {
        set->m_DataDalParam = COleDateTime(1950, 1, 1, 0, 0, 0);
        set->m_DataAlParam = COleDateTime::GetCurrentTime();
    }
    if (FAILED(set->Open(m_session))) {
        AfxMessageBox("Impossibile ricercare il valore in archivio!", MB_ICONWARNING);
        return;
    }
    if (set->MoveFirst() != S_OK) {
        AfxMessageBox("Impossibile trovare l'intervento!", MB_ICONINFORMATION);
        return;
    }
    if (set->m_IDImpiantoStatus != DBSTATUS_S_OK || !HasListCtrl())
        return;
    const long plant = set->m_IDImpianto;
    const bool hasIntervention = set->m_IDInterventoStatus == DBSTATUS_S_OK;
    const LONG intervention = set->m_IDIntervento;
    set->Close();

    // The plant: nothing when the list's filters leave it out.
    CListCtrl& plants = GetListCtrl();
    const int found = m_rows.FindPlant(plant);
    if (found < 0)
        return;
    m_bNotify = false;
    const int first = SelectedRow();
    if (first >= 0) {
        // A plant is left only when it was the one selected.
        const bool onlyOne = plants.GetSelectedCount() == 1;
        plants.SetItemState(first, 0, LVIS_SELECTED);
        if (onlyOne)
            SendToFrame(WM_SELECTRECORD, kPlantLeft, GetPlantId(first));
    }
    plants.SetItemState(found, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    plants.EnsureVisible(found, false);
    GetAppProfile().WriteProfileInt("Settings", "LastClient", static_cast<int>(plant));
    SendToFrame(WM_SELECTRECORD, kPlantSelected, plant);
    m_bNotify = true;

    // Then its row in the interventions list: its own row, or the row of its visit group.
    CListOut* list = GetListOut();
    if (!hasIntervention || !list)
        return;
    LONG group = 0;
    if (const auto st = shvw::QueryBound(m_session, "SELECT IDGruppo FROM Interventi WHERE IDIntervento = ?",
                                         {intervention});
        st && !st->IsNull(0))
        group = static_cast<LONG>(st->GetInt(0));
    for (long row = 0; row < list->GetItemCount(); ++row) {
        const wxUIntPtr data = list->GetItemData(row);
        const bool isGroup = CListOut::RowIsGroup(data);
        if (CListOut::RowKey(data) != (isGroup ? group : intervention) || (isGroup && group <= 0))
            continue;
        m_bNotify = false;
        const long selected = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        if (selected >= 0)
            list->SetItemState(selected, 0, wxLIST_STATE_SELECTED);
        SelectRow(*list, row);
        m_bNotify = true;
        return;
    }
}

void CImpiantiView::OnGestMan(wxCommandEvent&)
{
    CManutentoriDialog dlg(nullptr);
    dlg.m_session = m_session;
    dlg.DoModal();
}

void CImpiantiView::OnVerManutentori(wxCommandEvent&)
{
    wxWindow* parent = HasListCtrl() ? wxGetTopLevelParent(&GetListCtrl()) : nullptr;
    CPrintMan dlg(parent, m_session);
    dlg.ShowModal();
}
