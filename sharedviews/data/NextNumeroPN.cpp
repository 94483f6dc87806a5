/*
 * Gives the next Numero and the next NumProt of a PrimaNota entry, each one more than the highest
 * of its series in a company's year. Both go through ReadYearMax, which binds the same five values
 * for either text. The lock methods name a series by the same company, year and fourth value that
 * the reads filter on. Take the lock before reading, because a maximum read earlier may be out of
 * date by then.
 */
#include "data/NextNumeroPN.h"

#include "framework/BoundQuery.h"

#include "db/Dialect.h"
#include "db/NumberingLock.h"
#include "db/Session.h"
#include "db/Utf8.h"
#include "win/oledate.h"

#include <cstdint>
#include <string>

namespace {

// The maximum of the single column of `sql` over the company and the year, with the fourth value
// and the left-out entry bound after them; false when it cannot be read, `max` 0 when null.
bool ReadYearMax(db::CSession& session, const std::wstring& sql, LONG idDitta, int year, LONG fourth, LONG escludi,
                 std::int64_t& max)
{
    // `sql` must have its markers in this order: company, first and last moment of the year,
    // fourth value, left-out entry.
    shvw::CBoundQuery query;
    const std::vector<SqlParam> values{idDitta, COleDateTime(year, 1, 1, 0, 0, 0),
                                       COleDateTime(year, 12, 31, 23, 59, 59), fourth, escludi};
    if (shvw::OpenBound(query, session, sql.c_str(), values) != S_OK || query.MoveFirst() != S_OK)
        return false;
    // No entries give a null maximum, which stays 0 here, so that the callers' plus one starts the
    // series at 1.
    max = 0;
    if (query.GetStatus(1) == DBSTATUS_S_OK)
        query.GetValue(1, max);
    return true;
}

} // namespace

wxString NextNumeroPN(db::CSession& session, LONG idDitta, int year, short numerazione, LONG escludi)
{
    const std::wstring sql = L"SELECT " + db::FromUtf8(db::MaxWholeNumberSql(session.GetEngine(), "Numero")) +
                             L" FROM PrimaNota WHERE IDDitta = ? AND Data BETWEEN ? AND ? AND Numerazione = ? AND "
                             L"IDPrimaNota <> ?";
    std::int64_t max = 0;
    // An empty string tells the caller that the read failed; an empty series gives "1".
    if (!ReadYearMax(session, sql, idDitta, year, numerazione, escludi, max))
        return wxString();
    return wxString::Format(L"%lld", static_cast<long long>(max) + 1);
}

namespace {

// Company 3 and year 2024 give "3.2024.", and numerazione 1 then makes the lock's name
// "PrimaNota.Numero.3.2024.1".
std::string YearKey(LONG idDitta, int year)
{
    return std::to_string(idDitta) + "." + std::to_string(year) + ".";
}

} // namespace

HRESULT LockNumeroPN(db::CSession& session, LONG idDitta, int year, short numerazione)
{
    return db::LockNumbering(session, "PrimaNota.Numero." + YearKey(idDitta, year) + std::to_string(numerazione));
}

HRESULT LockNumProtPN(db::CSession& session, LONG idDitta, int year, LONG idRegIva)
{
    // The different prefix keeps IDRegIva 1 from sharing a lock with numerazione 1.
    return db::LockNumbering(session, "PrimaNota.NumProt." + YearKey(idDitta, year) + std::to_string(idRegIva));
}

HRESULT LockNumberingPN(db::CSession& session, LONG idDitta, int year, short numerazione, LONG idRegIva)
{
    // The order is fixed, so two sessions that both lock through here can't each hold the lock the
    // other wants. If the second lock fails, nothing here releases the first.
    HRESULT hr = LockNumeroPN(session, idDitta, year, numerazione);
    if (SUCCEEDED(hr))
        hr = LockNumProtPN(session, idDitta, year, idRegIva);
    return hr;
}

LONG NextNumProtPN(db::CSession& session, LONG idDitta, int year, LONG idRegIva, LONG escludi)
{
    std::int64_t max = 0;
    // A failed read returns 0, while an empty series returns 1.
    if (!ReadYearMax(session,
                     L"SELECT MAX(NumProt) FROM PrimaNota WHERE IDDitta = ? AND Data BETWEEN ? AND ? AND IDRegIva = ? "
                     L"AND IDPrimaNota <> ?",
                     idDitta, year, idRegIva, escludi, max))
        return 0;
    return static_cast<LONG>(max + 1);
}
