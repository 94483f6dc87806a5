/*
 * Runs one order through its sheet: the record is opened or inserted, the sheet edits it, and the
 * result is written back. The run commits, aborts and sends WM_ENDTRANSACTION only when it started
 * the transaction itself. When the session already has one active, the outcome stays with the
 * caller, who must commit or roll back.
 */
#include "OrderSheetRun.h"

#include "Lookups.h"
#include "PropSheetEx.h"
#include "ViewProtocol.h"
#include "data/NextNumeroOrdine.h"
#include "data/OrdiniSet.h"
#include "docviews/OrderCommands.h"
#include "win/hostapp.h"

#include <cmath>
#include <memory>

namespace testenv {

int OrderSheetRun::Run()
{
    const bool wizard = id <= 0;
    const bool own = !session->IsTransactionActive();
    if (own && session->StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED) != S_OK) {
        GetOleError(E_FAIL);
        return 0;
    }
    auto abort = [&] {
        if (own)
            session->Abort();
    };
    auto record = std::make_unique<MOVIMENTI::COrdiniSet>(); // a large record (notes)
    record->m_IDOrdineParam = wizard ? 0 : id;
    HRESULT hr = record->OpenRowset(*session);
    if (hr == S_OK && wizard) {
        const COleDateTime data = docviews::NewOrderDate(COleDateTime::GetCurrentTime(), from, to);
        proposed = NextNumeroOrdine(*session, ditta, data.GetYear());
        docviews::FillNewOrder(*record, ditta, data, proposed);
        hr = record->Insert(1);
    } else if (hr == S_OK && record->MoveFirst() != S_OK) {
        hr = E_FAIL; // a key with no row
    }
    if (hr != S_OK) {
        GetOleError(hr);
        abort();
        return 0;
    }
    order = record->m_IDOrdine;

    const docviews::OrderSheetContext context{*session, ditta, from, to};
    result = docviews::RunOrderSheet(context, *record, wizard, proposed, prepare);

    wxWindow* target = frame ? frame : HostMainWindow();
    auto fail = [&] {
        abort();
        if (own && target)
            SendMessage(target, WM_ENDTRANSACTION, 0, 0);
        return result;
    };
    // A wizard must end with ID_WIZFINISH, a tabbed sheet with IDOK; with an own transaction, any
    // other result also rolls back the row inserted above.
    if (result != (wizard ? ID_WIZFINISH : IDOK))
        return fail();
    // Drops the time of day: 45000.75 is stored as 45000.
    if (record->m_DataStatus == DBSTATUS_S_OK)
        record->m_Data = std::floor(record->m_Data); // midnight of its day
    hr = record->SetData(1);
    // When only the commit fails, hr is still S_OK, so E_FAIL is reported instead. The returned
    // result stays ID_WIZFINISH or IDOK then, and stored alone tells that nothing was kept.
    if (hr != S_OK || (own && session->Commit() != S_OK)) {
        GetOleError(hr != S_OK ? hr : E_FAIL);
        return fail();
    }
    stored = true;
    return result;
}

} // namespace testenv
