// The delivery-notes and invoices views' delete command over the headless deletion.
#include "docviews/DocListView.h"

#include "data/StockRefresh.h"
#include "framework/BoundQuery.h"
#include "ViewProtocol.h"
#include "win/msgbox.h"

LRESULT CDocListView::DeleteDocuments(docviews::DeletedDoc kind)
{
    if (!HasListCtrl())
        return 0;
    std::vector<LONG> articles;
    const std::vector<long> ids = CheckSelected([&](long id, wxString& message, long& style) {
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
    // Inside the host's transaction a failed delete takes back what it did before failing.
    CardTransaction transaction;
    if (!BeginCard(transaction, true))
        return 0;
    shvw::CWaitCursor wait;
    HRESULT hr = S_OK;
    for (auto id = ids.begin(); id != ids.end() && hr == S_OK; ++id)
        hr = docviews::DeleteDocument(m_session, kind, *id, [&] {
            return SendToFrame(WM_UPDATEEVASIONE, docviews::EvasioneKind(kind), *id) != 0;
        });
    // Within the transaction the stock functions no longer see the deleted documents.
    if (hr == S_OK) {
        const HRESULT refreshed = giacenza::RefreshStock(m_session, 0, articles);
        hr = FAILED(refreshed) ? refreshed : S_OK;
    }
    // The host's answer 0 stops the deletion without a word of its own.
    if (!EndDelete(transaction, hr, lastRow))
        return 0;
    SendToFrame(WM_UPDATEALLDATA, VIEW_KIND_ARTICOLI, 0);
    return 1;
}
