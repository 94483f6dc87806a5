// The spare-parts view's article commands: new, edit and delete (ribbon, context menu, double
// click), and the units of measure.
#include "warehouse/MagazzinoView.h"

#include "core/WriteRetry.h"
#include "core/records/ArticoliMagSet.h"
#include "res/resource.h"
#include "warehouse/ArticoliDialog.h"
#include "warehouse/UnMisDlg.h"
#include "win/msgbox.h"

#include <wx/toplevel.h>
#include <wx/utils.h>

#include <memory>

namespace {

const char* const kNotSaved = "Non è stato possibile salvare i dati!";

std::unique_ptr<db::Statement> RunKey(const db::CSession& session, const char* sql, long key)
{
    warehouse::Param param;
    param.number = key;
    return warehouse::Run(session, sql, {param});
}

// Deletes the articles with their load rows, then every load document left without rows (in
// the caller's transaction: on a failure nothing is deleted).
HRESULT DeleteArticoli(const db::CSession& work, const std::vector<long>& ids)
{
    bool ok = true;
    for (size_t i = 0; i < ids.size() && ok; ++i)
        ok = RunKey(work, "DELETE FROM SottoCarichi WHERE IDArticolo = ?", ids[i]) &&
             RunKey(work, "DELETE FROM Articoli WHERE IDArticolo = ?", ids[i]);
    std::vector<long> empty;
    if (ok) {
        auto st = warehouse::Run(work,
                                 "SELECT DISTINCT Carichi.IDCarico FROM Carichi LEFT JOIN SottoCarichi ON "
                                 "Carichi.IDCarico = SottoCarichi.IDCarico WHERE (((SottoCarichi.IDCarico) Is Null))",
                                 {});
        ok = st != nullptr;
        HRESULT hr = S_OK;
        while (ok && (hr = st->MoveNext()) == S_OK)
            if (!st->IsNull(0) && st->GetInt(0) > 0)
                empty.push_back(static_cast<long>(st->GetInt(0)));
        ok = ok && SUCCEEDED(hr);
    }
    for (size_t i = 0; i < empty.size() && ok; ++i)
        ok = RunKey(work, "DELETE FROM Carichi WHERE IDCarico = ?", empty[i]) != nullptr;
    return ok ? S_OK : E_FAIL;
}

} // namespace

void CMagazzinoView::BindArticleCommands()
{
    Bind(wxEVT_MENU, &CMagazzinoView::OnNewArticolo, this, IDCMAG_NEW);
    Bind(wxEVT_MENU, &CMagazzinoView::OnOpenArticolo, this, IDCMAG_OPEN);
    Bind(wxEVT_MENU, &CMagazzinoView::OnDeleteArticoli, this, IDCMAG_DELETE);
    Bind(wxEVT_MENU, &CMagazzinoView::OnTabellaUnMis, this, ID_TABELLA_UNIMIS);
    for (int id : {IDCMAG_NEW, ID_TABELLA_UNIMIS})
        Bind(wxEVT_UPDATE_UI, &CMagazzinoView::OnUpdateAlways, this, id);
    for (int id : {IDCMAG_OPEN, IDCMAG_DELETE})
        Bind(wxEVT_UPDATE_UI, &CMagazzinoView::OnUpdateOneSelected, this, id);
}

void CMagazzinoView::OnUpdateOneSelected(wxUpdateUIEvent& event)
{
    event.Enable(HasListCtrl() && GetListCtrl().GetSelectedCount() == 1);
}

void CMagazzinoView::OnNewArticolo(wxCommandEvent&)
{
    // The record holds the photo in place: too big for the stack.
    auto set = std::make_unique<CArticoliMagSet>();
    set->m_IDArticoloParam = 0; // selects nothing: a rowset to insert into
    if (!m_session.IsOpen() || set->OpenRowset(m_session) != S_OK)
        return;
    CArticoliDialog dlg(HasListCtrl() ? wxGetTopLevelParent(&GetListCtrl()) : nullptr);
    dlg.m_pSet = set.get();
    dlg.m_session = m_session;
    if (dlg.DoModal() != IDOK) {
        set->Close();
        return;
    }
    for (auto [value, status] : {std::pair{&set->m_Carichi, &set->m_CarichiStatus},
                                 std::pair{&set->m_Scarichi, &set->m_ScarichiStatus},
                                 std::pair{&set->m_Giacenza, &set->m_GiacenzaStatus},
                                 std::pair{&set->m_Riordino, &set->m_RiordinoStatus}}) {
        *value = 0;
        *status = DBSTATUS_S_OK;
    }
    bool busy = false;
    if (writeretry::Run(m_session, nullptr, [&] { return set->Insert(1); }, &busy) != S_OK ||
        set->GetData(0) != S_OK || set->m_IDArticolo <= 0) {
        set->Close();
        if (!busy)
            AfxMessageBox(wxString::FromUTF8(kNotSaved), MB_ICONWARNING);
        return;
    }
    const long id = set->m_IDArticolo;
    set->Close();
    m_bReport = false;
    Requery();
    SelectArticolo(id);
    m_bReport = true;
}

void CMagazzinoView::OnOpenArticolo(wxCommandEvent&)
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    const long id = GetIDArticolo(row);
    auto set = std::make_unique<CArticoliMagSet>();
    set->m_IDArticoloParam = static_cast<LONG>(id);
    // An article deleted meanwhile at another workstation is not opened.
    if (id <= 0 || !m_session.IsOpen() || set->OpenRowset(m_session) != S_OK || set->MoveFirst() != S_OK)
        return;
    CArticoliDialog dlg(HasListCtrl() ? wxGetTopLevelParent(&GetListCtrl()) : nullptr);
    dlg.m_pSet = set.get();
    dlg.m_session = m_session;
    bool busy = false;
    if (dlg.DoModal() == IDOK && writeretry::Run(m_session, nullptr, [&] { return set->SetData(1); }, &busy) != S_OK &&
        !busy)
        AfxMessageBox(wxString::FromUTF8(kNotSaved), MB_ICONWARNING);
    set->Close();
    // Not requeried: the rows read so far are read again, so that the article shows as stored.
    m_rows.DropPages();
    if (HasListCtrl())
        GetListCtrl().Refresh();
}

void CMagazzinoView::OnArticoloActivated(wxListEvent& event)
{
    const int row = static_cast<int>(event.GetIndex());
    wxCommandEvent open(wxEVT_MENU, IDCMAG_OPEN);
    OnOpenArticolo(open);
    if (row >= 0 && HasListCtrl() && GetListCtrl().GetSelectedCount() == 1)
        SelectArticolo(GetIDArticolo(row));
}

void CMagazzinoView::OnDeleteArticoli(wxCommandEvent&)
{
    const std::vector<long> ids = SelectedIds();
    if (ids.empty())
        return;
    const bool one = ids.size() == 1;
    const wxString question = wxString::FromUTF8(one ? "Si desidera eliminare l'articolo selezionato ed i suoi movimenti?"
                                                     : "Si desidera eliminare gli articoli selezionati ed i loro movimenti?") +
                              wxString::FromUTF8(" Attenzione l'operazione non può essere annullata!");
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    writeretry::Command(
        m_session, nullptr, [&ids](db::CSession& work) { return DeleteArticoli(work, ids); },
        [one] {
            AfxMessageBox(one ? "Impossibile eliminare l'articolo selezionato!"
                              : "Impossibile eliminare gli articoli selezionati!",
                          MB_ICONWARNING);
        });
    Requery();
}

void CMagazzinoView::OnTabellaUnMis(wxCommandEvent&)
{
    CUnMisDlg dlg(HasListCtrl() ? wxGetTopLevelParent(&GetListCtrl()) : nullptr);
    dlg.m_session = m_session;
    if (dlg.DoModal() != IDOK)
        return;
    // The quantity cells show the new symbols as they are drawn again.
    m_rows.LoadUnits();
    if (HasListCtrl())
        GetListCtrl().Refresh();
}
