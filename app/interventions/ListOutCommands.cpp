// The interventions list's commands: open, new, delete and print, from its context menu, a double
// click and the plants view.
#include "interventions/ListOut.h"

#include "core/MainApp.h"
#include "core/WriteRetry.h"
#include "interventions/ListMenu.h"
#include "framework/BoundQuery.h"
#include "interventions/VerBrucDialog.h"
#include "interventions/VisitGroup.h"
#include "plants/MainFrame.h"
#include "plants/MainMessages.h"
#include "warehouse/ArticoliList.h"
#include "win/msgbox.h"

#include <optional>
#include <vector>

namespace {

db::CSession* AppSession()
{
    CMainApp* app = CMainApp::Current();
    return app && app->m_session.IsOpen() ? &app->m_session : nullptr;
}

// The plant's burners; none when the count cannot be read (the command then stops).
std::optional<std::int64_t> CountBurners(const db::CSession& session, LONG plant)
{
    const auto st = shvw::QueryBound(
        session, "SELECT COUNT(IDBruciatore) AS Totale FROM Bruciatori WHERE IDImpianto = ?", {plant});
    if (!st || st->IsNull(0))
        return std::nullopt;
    return st->GetInt(0);
}

// The statements that delete one row of the list: a visit group with every intervention of
// it, or one intervention; the documentation, regional and spare-parts rows first (unloads left
// without their intervention would lower the stock with no row anyone could see or mend).
HRESULT DeleteRow(const db::CSession& session, LONG key, bool group)
{
    std::vector<LONG> interventions;
    if (group) {
        auto st = shvw::QueryBound(session, "SELECT IDIntervento FROM Interventi WHERE IDGruppo = ?", {key});
        for (HRESULT hr = st ? S_OK : S_FALSE; hr == S_OK; hr = st->MoveNext())
            if (!st->IsNull(0) && st->GetInt(0) > 0)
                interventions.push_back(static_cast<LONG>(st->GetInt(0)));
    } else {
        interventions.push_back(key);
    }
    HRESULT hr = S_OK;
    for (LONG id : interventions)
        for (const char* sql : {"DELETE FROM InterventiF WHERE IDIntervento = ?", "DELETE FROM InterventiLomb WHERE IDIntervento = ?",
                                "DELETE FROM Scarichi WHERE IDIntervento = ?"})
            if (FAILED(hr = shvw::ExecuteBound(session, sql, {id})))
                return hr;
    return shvw::ExecuteBound(
        session, group ? "DELETE FROM Interventi WHERE IDGruppo = ?" : "DELETE FROM Interventi WHERE IDIntervento = ?",
        {key});
}

} // namespace

void CListOut::BindCommands()
{
    Bind(wxEVT_CONTEXT_MENU, &CListOut::OnContextMenu, this);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &CListOut::OnActivated, this);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnOpen(GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)); },
         IDCP_OPEN);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnNew(); }, IDCP_NEW);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnDelete(); }, IDCP_DELETE);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnPrint(); }, IDCP_PRINT);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(GetSelectedItemCount() > 0); }, IDCP_PRINT);
    BindMessage(this, WM_DELETEINTERVENTI, &CListOut::OnDeleteInterventi);
}

void CListOut::OnContextMenu(wxContextMenuEvent& event)
{
    // From the keyboard the position is the default one: nothing is shown.
    ShowListMenu(*this, event.GetPosition());
}

void CListOut::OnActivated(wxListEvent& event) { OnOpen(static_cast<int>(event.GetIndex())); }

void CListOut::OnOpen(int row)
{
    db::CSession* session = AppSession();
    if (!session || m_nIDImpianto <= 0 || row < 0)
        return;
    const wxUIntPtr data = GetItemData(row);
    const LONG key = RowKey(data);
    if (key <= 0 || !CountBurners(*session, m_nIDImpianto))
        return;
    // By the row's own kind: an intervention recorded before the plant got burners is opened in
    // the sheet by its key, never as a visit group that happens to have the same number.
    if (RowIsGroup(data)) {
        RunBurnerVisits(m_nIDImpianto, key);
        return;
    }
    LONG id = key;
    OpenIntervento(&id, false, 0, 0, true, 0, 0);
}

void CListOut::OnNew() { NewIntervention(m_nIDImpianto); }

bool CListOut::NewIntervention(LONG nIDImpianto)
{
    db::CSession* session = AppSession();
    if (!session || nIDImpianto <= 0)
        return false;
    const auto burners = CountBurners(*session, nIDImpianto);
    if (!burners)
        return false;
    if (*burners == 0) {
        LONG id = 0;
        OpenIntervento(&id, true, nIDImpianto, 0, false, 0, 0);
        return true;
    }
    // The group's number is read under its lock: another workstation's lock offers Riprova.
    LONG group = 0;
    if (FAILED(writeretry::Command(*session, this, [&group](db::CSession& work) {
            group = visitgroup::Next(work);
            return group > 0 ? S_OK : E_FAIL;
        })))
        return false;
    RunBurnerVisits(nIDImpianto, group);
    return true;
}

void CListOut::RunBurnerVisits(LONG plant, LONG group)
{
    db::CSession* session = AppSession();
    if (!session)
        return;
    CVerBrucDialog dialog(wxGetTopLevelParent(this));
    dialog.m_session = *session;
    dialog.m_nIDImpianto = plant;
    dialog.m_pListOut = this;
    dialog.m_nIDGruppo = group;
    dialog.DoModal();
}

void CListOut::OnDelete()
{
    const int selected = GetSelectedItemCount();
    if (selected == 0)
        return;
    const wxString question = wxString(selected == 1 ? "Si desidera eliminare la manutenzione selezionata?"
                                                     : "Si desidera eliminare le manutenzioni selezionate?") +
                              " Attenzione l'operazione non può essere annullata!";
    if (AfxMessageBox(question, MB_ICONQUESTION | MB_YESNO, this) != IDYES || m_nIDImpianto <= 0)
        return;
    db::CSession* session = AppSession();
    if (!session || !CountBurners(*session, m_nIDImpianto))
        return;
    std::vector<wxUIntPtr> rows;
    for (long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row >= 0;
         row = GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        rows.push_back(GetItemData(row));
    // Every selected visit in one transaction: a failure midway leaves all of them in place.
    const HRESULT hr = writeretry::Command(*session, this, [&rows](db::CSession& work) {
        HRESULT step = S_OK;
        for (size_t i = 0; i < rows.size() && SUCCEEDED(step); ++i)
            step = DeleteRow(work, RowKey(rows[i]), RowIsGroup(rows[i]));
        // The stock, without the parts of the deleted interventions, in the same transaction.
        return SUCCEEDED(step) ? warehouse::UpdateGiacenze(work) : step;
    });
    wxWindow* frame = SUCCEEDED(hr) ? wxGetTopLevelParent(this) : nullptr;
    if (frame)
        SendMessage(frame, WM_UPDATEGIACENZE, 1, 0);
    FillList();
}

LRESULT CListOut::OnDeleteInterventi(WPARAM, LPARAM)
{
    OnDelete();
    return 0;
}

void CListOut::OnPrint()
{
    // The plants view prints the report of the selected intervention.
    auto* frame = dynamic_cast<CMainFrame*>(wxGetTopLevelParent(this));
    if (wxView* view = frame ? frame->GetView(frame->GetActiveMainView()) : nullptr)
        SendMessage(view, WM_PRINTMANUTENZIONE, 0, 0);
}
