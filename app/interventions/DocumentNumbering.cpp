// The document numbers in the database: reading the year's numbers and confirming the one
// about to be stored under the year's numbering lock.
#include "interventions/DocumentNumber.h"

#include "core/records/NumInterventiSet.h"
#include "db/NumberingLock.h"

#include <algorithm>

namespace docnum {

namespace {

bool Contains(const std::vector<wxString>& values, const wxString& number)
{
    // The column compares without regard to case on both engines.
    return std::any_of(values.begin(), values.end(), [&](const wxString& v) { return v.IsSameAs(number, false); });
}

} // namespace

std::vector<wxString> ReadYearNumbers(const db::CSession& session, int year)
{
    std::vector<wxString> out;
    CNumInterventiSet set;
    set.m_DataDalParam = DBTIMESTAMP{static_cast<std::int16_t>(year), 1, 1, 0, 0, 0, 0};
    set.m_DataAlParam = DBTIMESTAMP{static_cast<std::int16_t>(year), 12, 31, 23, 59, 59, 0};
    if (set.OpenRowset(session) != S_OK)
        return out;
    for (HRESULT hr = set.MoveFirst(); hr == S_OK; hr = set.MoveNext())
        if (set.m_NumeroDocumentoStatus == DBSTATUS_S_OK && set.m_NumeroDocumento[0] != L'\0')
            out.emplace_back(set.m_NumeroDocumento);
    return out;
}

std::string Series(int year)
{
    return "Interventi.NumeroDocumento." + std::to_string(year);
}

Check CheckNumber(const db::CSession& session, int year, const wxString& proposed, const wxString& number,
                  const std::vector<wxString>& seen, wxString& next)
{
    if (number.empty())
        return Check::Ok;
    const std::vector<wxString> now = ReadYearNumbers(session, year);
    if (!Contains(now, number))
        return Check::Ok;
    next = NextDocumentNumber(now, year);
    if (number == proposed)
        return Check::Replaced;
    // A number that was already there when the sheet opened is the user's own choice.
    return Contains(seen, number) ? Check::Ok : Check::Taken;
}

Check ConfirmNumber(const db::CSession& session, int year, const wxString& proposed, const wxString& number,
                    const std::vector<wxString>& seen, wxString& next)
{
    if (FAILED(db::LockNumbering(session, Series(year))))
        return Check::Failed;
    return CheckNumber(session, year, proposed, number, seen, next);
}

} // namespace docnum
