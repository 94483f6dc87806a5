#include "devices/BarCodeLookup.h"

#include "framework/BoundQuery.h"
#include "win/msgbox.h"

#include <utility>

namespace devices {

namespace {

// The three parts of the stored code joined as text. A literal beside each "+" lets the
// SQL dialect of each engine read it as concatenation (the file engine would add the digits
// as numbers).
const wchar_t kArticleQuery[] =
    L"SELECT IDArticolo FROM Articoli WHERE IDDitta = ? AND CodNat + '' + CodIndicod + '' + CodArt = ?";
const wchar_t kVariantQuery[] =
    L"SELECT Articoli.IDArticolo, VarArt.IDVarArt FROM Articoli LEFT JOIN VarArt "
    L"ON Articoli.IDArticolo = VarArt.IDArticolo WHERE Articoli.IDDitta = ? "
    L"AND Articoli.CodNat + '' + Articoli.CodIndicod + '' + VarArt.CodArt = ?";

// Longer codes are compared on every article of the company: no reader gives one, and their
// pieces would be too many values to bind.
constexpr size_t kLongestNarrowed = 24;

// The joined parts can only equal the code when CodNat is one of its beginnings and
// CodIndicod one of its pieces: saying so lets the engines find the candidates through the
// company's index on those two columns instead of joining every article's parts. Each list
// holds the empty text as a literal (a bound empty text may reach the engine as null), then a
// marker for each beginning and each piece (repeats included, so that the text depends only on
// the code's length).
std::wstring Narrowed(const wchar_t* query, const wchar_t* table, size_t length)
{
    std::wstring sql = query;
    if (length > kLongestNarrowed)
        return sql;
    std::wstring heads = L"''", pieces = L"''";
    for (size_t i = 0; i < length; ++i)
        heads += L", ?";
    for (size_t n = length * (length + 1) / 2; n > 0; --n)
        pieces += L", ?";
    sql += std::wstring(L" AND ") + table + L"CodNat IN (" + heads + L") AND " + table + L"CodIndicod IN (" + pieces +
           L")";
    return sql;
}

} // namespace

std::wstring ArticleBarCodeQuery(size_t nLength)
{
    return Narrowed(kArticleQuery, L"", nLength);
}

std::wstring VariantBarCodeQuery(size_t nLength)
{
    return Narrowed(kVariantQuery, L"Articoli.", nLength);
}

std::vector<SqlParam> BarCodeValues(long nIDDitta, const std::wstring& strCode)
{
    std::vector<SqlParam> values = {static_cast<LONG>(nIDDitta), strCode};
    const size_t length = strCode.size();
    if (length > kLongestNarrowed)
        return values;
    for (size_t i = 1; i <= length; ++i)
        values.emplace_back(strCode.substr(0, i));
    for (size_t from = 0; from < length; ++from)
        for (size_t to = from + 1; to <= length; ++to)
            values.emplace_back(strCode.substr(from, to - from));
    return values;
}

bool BarCodeToSearch(const wxString& strText, bool bManuale, wxString& strCode)
{
    strCode.clear();
    for (wxUniChar c : strText)
        if (c >= '0' && c <= '9')
            strCode += c;
    if (!bManuale && (strCode.length() == 8 || strCode.length() == 13))
        strCode.RemoveLast();
    return strCode.length() == 12 || strCode.length() == 7;
}

bool FindArticleByBarCode(db::CSession& session, long nIDDitta, const wxString& strCode, long& nIDArticolo,
                          long& nIDVarArt)
{
    const std::wstring code = strCode.ToStdWstring();
    const std::vector<SqlParam> params = BarCodeValues(nIDDitta, code);
    // Of several articles with the code, the lowest key: the one the search gave when it read
    // the company's articles in key order.
    {
        shvw::CBoundQuery query;
        bool found = false;
        LONG lowest = 0;
        if (shvw::OpenBound(query, session, ArticleBarCodeQuery(code.size()).c_str(), params) == S_OK)
            for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
                LONG id = 0;
                if (query.GetValue(1, id) == DBSTATUS_S_OK && (!found || id < lowest)) {
                    lowest = id;
                    found = true;
                }
            }
        if (found) {
            nIDArticolo = lowest;
            return true;
        }
    }
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, session, VariantBarCodeQuery(code.size()).c_str(), params) != S_OK)
        return false;
    bool found = false;
    std::pair<LONG, LONG> lowest{0, 0}; // the article, then the variant (-1 when null)
    for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
        std::pair<LONG, LONG> keys{0, -1};
        if (query.GetValue(1, keys.first) != DBSTATUS_S_OK)
            continue;
        if (query.GetValue(2, keys.second) != DBSTATUS_S_OK)
            keys.second = -1;
        if (!found || keys < lowest) {
            lowest = keys;
            found = true;
        }
    }
    if (!found)
        return false;
    nIDArticolo = lowest.first;
    if (lowest.second >= 0)
        nIDVarArt = lowest.second;
    return true;
}

BarCodeAnswer AnswerFor(bool bFound, size_t nLength)
{
    if (bFound)
        return {L"OK, articolo trovato!", MB_ICONINFORMATION};
    if (nLength == 12)
        return {L"Articolo non trovato!", MB_ICONWARNING};
    if (nLength == 7)
        return {L"Articolo non trovato!", 0};
    return {};
}

} // namespace devices
