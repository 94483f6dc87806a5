#include "registers/CodeProposal.h"

#include "EditSel.h"
#include "framework/BoundQuery.h"

#include <cstdint>

bool CodeGetsProposal(const wxString& typed)
{
    if (typed.empty())
        return false;
    const unsigned first = typed[0].GetValue() & 0x7F;
    return first < '1' || first > '9';
}

wxString ProposeCode(const wxString& typed, const wxString& found, long count)
{
    if (count <= 0 || found.empty() || typed.length() >= found.length())
        return wxString();
    const wxString number = wxString::Format("%ld", count + 1);
    if (found.length() > number.length())
        return found.Left(found.length() - number.length()) + number;
    return found + number;
}

namespace {

// The count of the codes matching the pattern and the highest of them, by the two statements.
wxString ProposeFrom(db::CSession& session, long idDitta, const wxString& typed, const std::wstring& pattern,
                     const wchar_t* countSql, const wchar_t* highestSql)
{
    shvw::CBoundQuery count;
    if (shvw::OpenBound(count, session, countSql, {pattern, static_cast<LONG>(idDitta)}) != S_OK ||
        count.MoveFirst() != S_OK)
        return wxString();
    std::int64_t total = 0;
    if (count.GetValue(1, total) != DBSTATUS_S_OK || total <= 0)
        return wxString();
    shvw::CBoundQuery highest;
    std::wstring found;
    if (shvw::OpenBound(highest, session, highestSql, {pattern, static_cast<LONG>(idDitta)}) != S_OK ||
        highest.MoveFirst() != S_OK || highest.GetValue(1, found) != DBSTATUS_S_OK)
        return wxString();
    return ProposeCode(typed, wxString(found).Left(10), static_cast<long>(total));
}

} // namespace

wxString ProposeClientCode(db::CSession& session, long idDitta, const wxString& typed)
{
    return ProposeFrom(session, idDitta, typed, CEditSel::MakePrefixPattern(typed),
                       L"SELECT COUNT(Codice) AS Totale FROM Clienti WHERE Codice LIKE ? AND IDDitta = ?",
                       L"SELECT Codice FROM Clienti WHERE Codice LIKE ? AND IDDitta = ? ORDER BY Codice DESC");
}

wxString ProposeArticleCode(db::CSession& session, long idDitta, const wxString& typed)
{
    return ProposeFrom(
        session, idDitta, typed, shvw::LikePattern(typed.ToStdWstring()),
        L"SELECT COUNT(Codice) AS Totale FROM Articoli WHERE Codice LIKE ? ESCAPE '\\' AND IDDitta = ?",
        L"SELECT Codice FROM Articoli WHERE Codice LIKE ? ESCAPE '\\' AND IDDitta = ? ORDER BY Codice DESC");
}
