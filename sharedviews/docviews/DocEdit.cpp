// The commit of an opened document's edit, and the edit stored again after a commit whose
// answer was lost.
#include "docviews/DocListView.h"

#include "Lookups.h"
#include "ViewProtocol.h"
#include "db/ErrorInfo.h"
#include "win/msgbox.h"

#include <wx/utils.h>

CDocListView::EditEnd CDocListView::CommitEdit(CardTransaction& t, docviews::EditWatch& watch, const wxString& what)
{
    // Only a commit of the view's own transaction on a server can lose its answer. What the edit
    // wrote is read first; when it cannot be, the commit goes on unwatched (and fails alike when
    // the server is away).
    if (!watch.active || !t.own || t.guard || t.draft || !watch.Written(m_session))
        return CommitCard(t) ? EditEnd::Kept : EditEnd::Dropped;
    const HRESULT hr = m_session.Commit();
    if (SUCCEEDED(hr))
        return EditEnd::Kept;
    const bool unknown = db::IsCommitOutcomeUnknown(m_session.GetErrorRecords());
    if (!unknown)
        GetOleError(hr);
    // A commit that failed may leave the transaction open: nobody else would end it. Looked for
    // only once it is rolled back, on the connection opened again.
    if (m_session.IsTransactionActive())
        m_session.Abort();
    if (unknown) {
        docviews::LostEdit outcome;
        {
            wxBusyCursor wait;
            outcome = docviews::LookForLostEdit(m_session, watch.setup, watch.before, watch.written);
        }
        const bool again = docviews::TellLostEdit(Frame(), outcome, what);
        if (outcome == docviews::LostEdit::Stored)
            return EditEnd::Kept;
        SendToFrame(WM_ENDTRANSACTION, 0, 0);
        if (again)
            return EditEnd::Again;
        return EditEnd::Dropped;
    }
    SendToFrame(WM_ENDTRANSACTION, 0, 0);
    return EditEnd::Dropped;
}

bool CDocListView::WatchEdit(const CardTransaction& t, docviews::EditWatch& watch, const db::DraftSetup& setup,
                             const docviews::EditWatch* again)
{
    if (!watch.Start(m_session, setup, (t.own && !t.guard && !t.draft) || again)) {
        GetOleError(m_session.Failed(E_FAIL));
        return false;
    }
    if (!again)
        return true;
    if (!(watch.before == again->before)) {
        AfxMessageBox(wxString::FromUTF8("Nel frattempo il documento è stato modificato o eliminato da un'altra "
                                         "postazione: le modifiche non salvate non possono essere riportate. "
                                         "Riaprire il documento per vederlo come è ora."),
                      MB_OK | MB_ICONWARNING, Frame());
        return false;
    }
    const HRESULT hr = again->written.WriteOver(m_session, watch.setup);
    if (FAILED(hr))
        GetOleError(hr);
    return SUCCEEDED(hr);
}

LRESULT CDocListView::OpenDocument(LPARAM lParam, const DocEditSteps& steps)
{
    const long id = RecordToOpen(lParam);
    return id == 0 ? 0 : EditDocument(id, steps, nullptr);
}

long CDocListView::EditDocument(long id, const DocEditSteps& steps, const docviews::EditWatch* again)
{
    wxBusyCursor wait;
    CardTransaction transaction;
    if (!BeginCard(transaction, steps.savepoint, [&] { return steps.draft(id); }))
        return 0;
    docviews::EditWatch watch;
    if (!steps.read(id) || !WatchEdit(transaction, watch, steps.setup(id), again) || (again && !steps.reread(id))) {
        steps.release();
        CancelCard(transaction, false);
        return 0;
    }
    if (steps.run() != IDOK) {
        steps.release();
        CancelCard(transaction, true);
        return 0;
    }
    const wxString what = steps.what();
    steps.release();
    switch (CommitEdit(transaction, watch, what)) {
    case EditEnd::Kept: break;
    case EditEnd::Dropped: return 0;
    case EditEnd::Again: return EditDocument(id, steps, &watch);
    }
    ShowEdited(id);
    return id;
}
