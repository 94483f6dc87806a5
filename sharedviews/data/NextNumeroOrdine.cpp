/*
 * Proposes order numbers and confirms them when an order is saved. NextNumeroOrdine reads the
 * highest number of a company's year, and FindNumeroOrdine looks for another order with a given
 * number in the same range. ConfirmNumeroOrdine combines them under the series' lock, and must run
 * inside the transaction that stores the order. Session errors come back as an empty string,
 * Unknown or Failed, never as a free number.
 */
#include "data/NextNumeroOrdine.h"

#include "data/NumOrdiniSet.h"
#include "docpages/DocNumbering.h"
#include "framework/BoundQuery.h"

#include "db/Dialect.h"
#include "db/NumberingLock.h"
#include "db/Savepoint.h"
#include "db/Session.h"
#include "db/Utf8.h"
#include "win/oledate.h"

#include <vector>

wxString NextNumeroOrdine(db::CSession& session, long idDitta, int year)
{
    MOVIMENTI::CNumOrdiniSet num;
    num.m_IDDittaParam = static_cast<LONG>(idDitta);
    num.m_DataInizioParam = COleDateTime(year, 1, 1, 0, 0, 0);
    num.m_DataFineParam = COleDateTime(year, 12, 31, 23, 59, 59);
    const std::wstring command = L"SELECT " + db::FromUtf8(db::MaxWholeNumberSql(session.GetEngine(), "Numero")) +
                                 L" AS Tot FROM Ordini WHERE IDDitta = ? AND Data BETWEEN ? AND ?";
    // The empty string means the orders couldn't be read, which differs from "1" for a year
    // without numbers. MAX over no rows still gives one row, holding null, so that case passes
    // here and is caught by the status.
    if (num.OpenRowset(session, command.c_str()) != S_OK || num.MoveFirst() != S_OK)
        return wxString();
    if (num.m_TotStatus != DBSTATUS_S_OK)
        return L"1";
    // Gaps are not filled: with orders 1, 2 and 5 the next is 6.
    return wxString::Format(L"%ld", static_cast<long>(num.m_Tot) + 1);
}

OrderNumberUse FindNumeroOrdine(db::CSession& session, long idDitta, LONG idOrdine, DATE data, const wxString& numero)
{
    const int year = COleDateTime(data).GetYear();
    // The number as the documents compare theirs: "05", " 5" and "5." are the order 5.
    std::vector<SqlParam> values{LONG(idDitta), COleDateTime(year, 1, 1, 0, 0, 0),
                                 COleDateTime(year, 12, 31, 23, 59, 59)};
    const std::wstring sql = L"SELECT Numero FROM Ordini WHERE IDDitta = ? AND (Data BETWEEN ? AND ?) AND " +
                             docpages::SameNumberCondition(L"Numero", docpages::CleanDocNumber(numero), values) +
                             L" AND IDOrdine <> ?";
    // Added last because its marker ends the text, after those of the number's condition.
    values.emplace_back(idOrdine);
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, session, sql.c_str(), values) != S_OK)
        return OrderNumberUse::Unknown;
    // DB_S_ENDOFROWSET is a success code too, so SUCCEEDED couldn't tell a taken number from a
    // free one.
    const HRESULT hr = query.MoveFirst();
    if (hr == S_OK)
        return OrderNumberUse::Taken;
    return hr == DB_S_ENDOFROWSET ? OrderNumberUse::Free : OrderNumberUse::Unknown;
}

OrderNumberConfirm ConfirmNumeroOrdine(db::CSession& session, long idDitta, LONG idOrdine, DATE data, wxString& numero,
                                       bool proposed)
{
    // Only the caller's transaction keeps the lock until the order is stored.
    if (!session.IsTransactionActive())
        return OrderNumberConfirm::Failed;
    // A typed number another order already has is refused before the series' lock is taken: on
    // MariaDB a row lock lasts until the transaction ends, whatever savepoint is rolled back.
    if (!proposed && FindNumeroOrdine(session, idDitta, idOrdine, data, numero) == OrderNumberUse::Taken)
        return OrderNumberConfirm::Taken;
    db::CSavepoint guard(session);
    const int year = COleDateTime(data).GetYear();
    if (FAILED(guard.Start()) || FAILED(db::LockNumbering(session, "Ordini", idDitta, 0, year)))
        return OrderNumberConfirm::Failed; // the guard's end releases what it took
    OrderNumberConfirm result = OrderNumberConfirm::Kept;
    // Checked under the lock even when the first check passed, since another session may have
    // stored the number in between. If 42 was proposed and is now taken, `numero` becomes "43"
    // when 42 is the highest; a typed 42 is refused.
    switch (FindNumeroOrdine(session, idDitta, idOrdine, data, numero)) {
    case OrderNumberUse::Free: break;
    case OrderNumberUse::Unknown: return OrderNumberConfirm::Failed;
    case OrderNumberUse::Taken: {
        if (!proposed) {
            guard.Rollback();
            return OrderNumberConfirm::Taken;
        }
        const wxString next = NextNumeroOrdine(session, idDitta, year);
        // Tested before the assignment, so a failed read leaves the caller's number as it was.
        if (next.empty())
            return OrderNumberConfirm::Failed;
        numero = next;
        result = OrderNumberConfirm::Replaced;
        break;
    }
    }
    if (FAILED(guard.Release()))
        return OrderNumberConfirm::Failed;
    return result;
}
