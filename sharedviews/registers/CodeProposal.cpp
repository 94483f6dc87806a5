/*
 * Works out a code proposal in two stages: a query for the highest matching code and the number of
 * matches, then pure text work on those two values. FindHighestCode serves every register, and
 * each public function only picks a table and one of two text rules. ProposeCode overwrites the
 * tail of the code, while ProposeSupplierCode replaces its first number and keeps what follows. An
 * empty string means no proposal throughout, so failed queries and missing matches look the same
 * to the caller.
 */
#include "registers/CodeProposal.h"

#include "framework/BoundQuery.h"

#include <cstdint>

bool CodeGetsProposal(const wxString& typed)
{
    if (typed.empty())
        return false;
    // Only the low seven bits are compared, so a character beyond ASCII is judged by the one it
    // folds to: U+00B1 becomes 0x31, the digit 1, and gets no proposal.
    const unsigned first = typed[0].GetValue() & 0x7F;
    return first < '1' || first > '9';
}

wxString ProposeCode(const wxString& typed, const wxString& found, long count, bool typedBeforeNumber)
{
    if (count <= 0 || found.empty() || typed.length() >= found.length())
        return wxString();
    const wxString number = wxString::Format("%ld", count + 1);
    // The length stays that of the found code: C0009 with 9 codes gives the number 10, which
    // replaces the last two characters and makes C0010.
    if (found.length() > number.length())
        return found.Left(found.length() - number.length()) + number;
    return (typedBeforeNumber ? typed : found) + number;
}

namespace {

// The count of the codes matching the pattern and the highest of them, by the two statements.
bool CountAndHighest(db::CSession& session, long idDitta, const std::wstring& pattern, const wchar_t* countSql,
                     const wchar_t* highestSql, wxString& found, long& count)
{
    // Both statements take the pattern first and the company second. A count of zero ends the work
    // before the second query runs.
    shvw::CBoundQuery counted;
    std::int64_t total = 0;
    if (shvw::OpenBound(counted, session, countSql, {pattern, static_cast<LONG>(idDitta)}) != S_OK ||
        counted.MoveFirst() != S_OK || counted.GetValue(1, total) != DBSTATUS_S_OK || total <= 0)
        return false;
    shvw::CBoundQuery highest;
    std::wstring code;
    if (shvw::OpenBound(highest, session, highestSql, {pattern, static_cast<LONG>(idDitta)}) != S_OK ||
        highest.MoveFirst() != S_OK || highest.GetValue(1, code) != DBSTATUS_S_OK)
        return false;
    // The outputs are written only once both queries have succeeded.
    found = code;
    count = static_cast<long>(total);
    return true;
}

} // namespace

wxString ProposeClientCode(db::CSession& session, long idDitta, const wxString& typed)
{
    // The typed text is a literal prefix, "*" the one wild card, as in the other registers.
    wxString found;
    long count = 0;
    if (!FindHighestCode(session, L"Clienti", idDitta, typed, found, count))
        return wxString();
    // The found code is cut to ten characters before the number goes in: CLIENTE00012 with 12
    // codes becomes CLIENTE000, then CLIENTE013. Typed text of ten characters or more therefore
    // gets no proposal.
    return ProposeCode(typed, found.Left(10), count);
}

wxString ProposeArticleCode(db::CSession& session, long idDitta, const wxString& typed)
{
    wxString found;
    long count = 0;
    if (!FindHighestCode(session, L"Articoli", idDitta, typed, found, count))
        return wxString();
    return ProposeCode(typed, found.Left(10), count);
}

wxString ProposeSupplierCode(const wxString& found, long count)
{
    if (count <= 0 || found.empty())
        return wxString();
    auto isDigit = [](wxUniChar c) { return c >= '0' && c <= '9'; };
    size_t first = 0;
    // Leading zeros are passed over here and stay in the head, whereas zeros after the first digit
    // from 1 to 9 belong to the number.
    while (first < found.length() && (found[first] < '1' || found[first] > '9'))
        ++first;
    if (first == found.length())
        return found;
    wxString head = found.Left(first);
    const size_t zeros = static_cast<size_t>(head.Freq('0'));
    const long next = count + 1;
    // Plain digits: a display grouping ("1.000") has no place in a code.
    const wxString tenth = next % 10 == 0 ? wxString::Format("%ld", next / 10) : wxString();
    // With F0099 and 99 codes, next is 100, tenth is "10" and the head F00 has two zeros, enough
    // to drop one: F0100. F099 has a single zero, so its head stays whole and the code lengthens
    // to F0100.
    if (!tenth.empty() && tenth.StartsWith("1") && zeros >= tenth.length())
        head.RemoveLast(); // the number grows by a digit into a zero's place
    // Text after the number is kept: F12/A with 12 codes gives F13/A.
    size_t rest = first;
    while (rest < found.length() && isDigit(found[rest]))
        ++rest;
    return head + wxString::Format("%ld", next) + found.Mid(rest);
}

bool FindHighestCode(db::CSession& session, const wchar_t* table, long idDitta, const wxString& typed,
                     wxString& found, long& count)
{
    // The table name is joined into the statement because it cannot be bound, so it must come from
    // the code and not from input. One shared condition keeps the count and the highest code on
    // the same rows.
    const std::wstring where = std::wstring(L" FROM ") + table + L" WHERE Codice LIKE ? ESCAPE '\\' AND IDDitta = ?";
    // The order is that of text, not of numbers: F9 ranks above F10.
    return CountAndHighest(session, idDitta, shvw::LikePattern(typed.ToStdWstring()),
                           (L"SELECT COUNT(Codice) AS Totale" + where).c_str(),
                           (L"SELECT Codice" + where + L" ORDER BY Codice DESC").c_str(), found, count) &&
           !found.empty();
}

namespace {

// Passes on the whole found code, without the cut to ten characters made for customers.
wxString ProposeBySupplierRule(db::CSession& session, const wchar_t* table, long idDitta, const wxString& typed)
{
    wxString found;
    long count = 0;
    if (!FindHighestCode(session, table, idDitta, typed, found, count))
        return wxString();
    return ProposeSupplierCode(found, count);
}

} // namespace

wxString ProposeVehicleCode(db::CSession& session, long idDitta, const wxString& typed)
{
    return ProposeBySupplierRule(session, L"Automezzi", idDitta, typed);
}

wxString ProposeEmployeeCode(db::CSession& session, long idDitta, const wxString& typed)
{
    return ProposeBySupplierRule(session, L"Dipendenti", idDitta, typed);
}

wxString ProposeNextSupplierCode(db::CSession& session, long idDitta, const wxString& typed)
{
    return ProposeBySupplierRule(session, L"Fornitori", idDitta, typed);
}

wxString ProposeCespiteCode(db::CSession& session, long idDitta, const wxString& typed)
{
    wxString found;
    long count = 0;
    if (!FindHighestCode(session, L"Cespiti", idDitta, typed, found, count))
        return wxString();
    // With M typed, M9 found and 9 codes, the number 10 is as long as the code, so the result is
    // M10 where the customers' rule gives M910.
    return ProposeCode(typed, found.Left(10), count, true);
}
