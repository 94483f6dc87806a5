// The delivery-notes and invoices views' delete command over the headless deletion.
#include "docviews/DocListView.h"

#include "data/StockRefresh.h"
#include "framework/BoundQuery.h"
#include "registers/RegisterDeletion.h"
#include "ViewProtocol.h"
#include "win/msgbox.h"

HRESULT CDocListView::RunDeletion(const std::function<HRESULT()>& remove, bool& busy)
{
    return registers::RunDeletion(m_session, Frame(), remove, busy);
}

LRESULT CDocListView::DeleteDocuments(docviews::DeletedDoc kind)
{
    if (!HasListCtrl())
        return 0;
    const std::vector<long> ids = CheckSelected([&](long id, wxString& message, long& style) {
        std::vector<LONG> articles;
        docviews::DeletionRefusal refusal;
        if (const HRESULT hr = docviews::CheckDeletion(m_session, kind, id, articles, refusal); FAILED(hr)) {
            GetOleError(hr);
            return false;
        }
        message = refusal.message;
        style = refusal.style;
        return true;
    });
    if (ids.empty())
        return 0;
    const int lastRow = SelectedRows().back();
    if (AfxMessageBox(docviews::DeletionQuestion(kind, ids.size()), MB_YESNO | MB_ICONQUESTION, Frame()) != IDYES)
        return 0;
    shvw::CWaitCursor wait;
    // While the question was shown another workstation may have invoiced a note, or carried on
    // or posted an invoice: the checks run again once the documents are held, before anything
    // goes, and a refusal then takes back everything.
    docviews::DeletionRefusal refusal;
    bool busy = false;
    const HRESULT hr = RunDeletion(
        [&]() -> HRESULT {
            std::vector<LONG> articles;
            HRESULT step = docviews::CheckLockedDeletion(m_session, kind, ids, articles, refusal);
            if (step != S_OK || !refusal.message.empty())
                return FAILED(step) ? step : S_FALSE;
            for (auto id = ids.begin(); id != ids.end() && step == S_OK; ++id)
                step = docviews::DeleteDocument(m_session, kind, *id, [&] {
                    return SendToFrame(WM_UPDATEEVASIONE, docviews::EvasioneKind(kind), *id) != 0;
                });
            // Within the transaction the stock functions no longer see the deleted documents.
            if (step == S_OK) {
                const HRESULT refreshed = giacenza::RefreshStock(m_session, 0, articles);
                step = FAILED(refreshed) ? refreshed : S_OK;
            }
            return step;
        },
        busy);
    if (hr != S_OK) {
        if (!refusal.message.empty())
            AfxMessageBox(refusal.message, refusal.style, Frame());
        // The host's answer 0 stops the deletion without a word of its own.
        else if (FAILED(hr) && !busy)
            GetOleError(hr);
        return 0;
    }
    RefillAfterDelete(lastRow);
    SendToFrame(WM_UPDATEALLDATA, VIEW_KIND_ARTICOLI, 0);
    return 1;
}
