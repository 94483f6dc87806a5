// The spare-parts view's article commands: new, edit and delete (ribbon, context menu, double
// click), and the units of measure.
#include "warehouse/MagazzinoView.h"

#include "core/SavedRows.h"
#include "core/WriteRetry.h"
#include "core/records/ArticoliMagSet.h"
#include "framework/BoundQuery.h"
#include "res/resource.h"
#include "warehouse/ArticoliDialog.h"
#include "warehouse/UnMisDlg.h"
#include "win/msgbox.h"

#include <wx/toplevel.h>
#include <wx/utils.h>

#include <memory>

namespace {

const char* const kNotSaved = "Non è stato possibile salvare i dati!";

// Deletes the articles with their load rows, then every load document left without rows (in
// the caller's transaction: on a failure nothing is deleted).
HRESULT DeleteArticoli(const db::CSession& work, const std::vector<long>& ids)
{
    bool ok = true;
    for (size_t i = 0; i < ids.size() && ok; ++i) {
        const LONG id = static_cast<LONG>(ids[i]);
        std::unique_ptr<db::Statement> done;
        ok = SUCCEEDED(shvw::RunBound(work, "DELETE FROM SottoCarichi WHERE IDArticolo = ?", {id}, done)) &&
             SUCCEEDED(shvw::RunBound(work, "DELETE FROM Articoli WHERE IDArticolo = ?", {id}, done));
    }
    std::vector<long> empty;
    if (ok) {
        std::unique_ptr<db::Statement> st;
        ok = SUCCEEDED(shvw::RunBound(
            work,
            "SELECT DISTINCT Carichi.IDCarico FROM Carichi LEFT JOIN SottoCarichi ON "
            "Carichi.IDCarico = SottoCarichi.IDCarico WHERE (((SottoCarichi.IDCarico) Is Null))",
            {}, st));
        HRESULT hr = S_OK;
        while (ok && (hr = st->MoveNext()) == S_OK)
            if (!st->IsNull(0) && st->GetInt(0) > 0)
                empty.push_back(static_cast<long>(st->GetInt(0)));
        ok = ok && SUCCEEDED(hr);
    }
    for (size_t i = 0; i < empty.size() && ok; ++i) {
        std::unique_ptr<db::Statement> done;
        ok = SUCCEEDED(
            shvw::RunBound(work, "DELETE FROM Carichi WHERE IDCarico = ?", {static_cast<LONG>(empty[i])}, done));
    }
    return ok ? S_OK : E_FAIL;
}

// The unit the article names is still there (kept so until the transaction ends): S_OK; S_FALSE
// when another workstation deleted it; a failure otherwise.
HRESULT CheckChosenUnit(const db::CSession& work, const CArticoliMagSet& set)
{
    if (set.m_IDUMStatus != DBSTATUS_S_OK || set.m_IDUM <= 0)
        return S_OK;
    return savedrows::Exists(work, "UnMis", "IDUM", set.m_IDUM);
}

void TellUnitGone(wxWindow* parent)
{
    AfxMessageBox(wxString::FromUTF8("L'unità di misura scelta è stata eliminata da un'altra postazione: l'articolo "
                                     "non è stato salvato. Sceglierne un'altra."),
                  MB_ICONWARNING, parent);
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
    for (auto [value, status] : {std::pair{&set->m_Carichi, &set->m_CarichiStatus},
                                 std::pair{&set->m_Scarichi, &set->m_ScarichiStatus},
                                 std::pair{&set->m_Giacenza, &set->m_GiacenzaStatus},
                                 std::pair{&set->m_Riordino, &set->m_RiordinoStatus}}) {
        *value = 0;
        *status = DBSTATUS_S_OK;
    }
    // Stored at OK while the dialog is open, so that a refusal keeps what was typed.
    dlg.m_onOK = [&] {
        const HRESULT hr = writeretry::Command(
            m_session, &dlg,
            [&](db::CSession& work) {
                const HRESULT unit = CheckChosenUnit(work, *set);
                return unit != S_OK ? unit : set->Insert(1);
            },
            [&] { AfxMessageBox(wxString::FromUTF8(kNotSaved), MB_ICONWARNING, &dlg); });
        if (hr == S_FALSE)
            TellUnitGone(&dlg);
        return hr == S_OK;
    };
    if (dlg.DoModal() != IDOK || set->GetData(0) != S_OK || set->m_IDArticolo <= 0) {
        set->Close();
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
    // What the dialog showed, to find what was typed and to find another workstation's change or
    // deletion where the article is stored.
    auto read = std::make_unique<_CArticoliMagSetAccessor>(static_cast<const _CArticoliMagSetAccessor&>(*set));
    savedrows::CEditedRow edited("Articoli", "IDArticolo", static_cast<LONG>(id));
    const bool remembered = edited.Remember(m_session) == S_OK;
    const wxString name = wxString(set->m_DescrizioneStatus == DBSTATUS_S_OK ? set->m_Descrizione : set->m_Codice);
    CArticoliDialog dlg(HasListCtrl() ? wxGetTopLevelParent(&GetListCtrl()) : nullptr);
    dlg.m_pSet = set.get();
    dlg.m_session = m_session;
    // Stored at OK while the dialog is open: nothing typed writes nothing; what was typed goes onto
    // the article as stored now (its stock, say, recomputed elsewhere), after asking when another
    // workstation changed the article since the dialog showed it.
    dlg.m_onOK = [&] {
        if (!savedrows::Typed<_CArticoliMagSetAccessor>(*read, *set))
            return true;
        for (;;) {
            auto stored = std::make_unique<CArticoliMagSet>();
            bool unitGone = false;
            const HRESULT hr = writeretry::Command(
                m_session, &dlg,
                [&](db::CSession& work) -> HRESULT {
                    HRESULT step = remembered ? edited.Check(work) : S_OK;
                    if (step != S_OK)
                        return step;
                    step = CheckChosenUnit(work, *set);
                    unitGone = step == S_FALSE;
                    if (step != S_OK)
                        return step;
                    stored->m_IDArticoloParam = static_cast<LONG>(id);
                    if (stored->OpenRowset(work) != S_OK || stored->MoveFirst() != S_OK)
                        return E_FAIL;
                    savedrows::KeepTyped<_CArticoliMagSetAccessor>(*read, *set, *stored);
                    return stored->SetData(1);
                },
                [&] { AfxMessageBox(wxString::FromUTF8(kNotSaved), MB_ICONWARNING, &dlg); });
            if (hr != S_FALSE)
                return hr == S_OK;
            if (unitGone) {
                TellUnitGone(&dlg);
                return false;
            }
            if (edited.Gone()) {
                AfxMessageBox(wxString::Format(wxString::FromUTF8("L'articolo \"%s\" è stato eliminato da un'altra "
                                                                  "postazione: le modifiche non sono state salvate."),
                                               name),
                              MB_ICONWARNING, &dlg);
                dlg.EndModal(IDCANCEL);
                return false;
            }
            const wxString question =
                wxString::Format(wxString::FromUTF8("L'articolo \"%s\" è stato modificato da un'altra postazione dopo "
                                                    "l'apertura della finestra."),
                                 name) +
                wxString::FromUTF8("\n\nSì: salvare i dati inseriti, sostituendo quelli salvati dall'altra "
                                   "postazione.\nNo: tornare alla finestra.");
            if (AfxMessageBox(question, MB_YESNO | MB_ICONWARNING, &dlg) != IDYES)
                return false;
            edited.TakeFound();
        }
    };
    dlg.DoModal();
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
