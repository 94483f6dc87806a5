#include "devices/BarCodeLookup.h"

#include "db/Provider.h"
#include "db/Utf8.h"
#include "framework/BoundQuery.h"
#include "win/msgbox.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

namespace devices {

namespace {

// The three parts of the stored code joined as text. A literal beside each "+" lets the
// SQL dialect of each engine read it as concatenation (the file engine would add the digits
// as numbers).
const char kArticleQuery[] =
    "SELECT IDArticolo FROM Articoli WHERE IDDitta = ? AND CodNat + '' + CodIndicod + '' + CodArt = ?";
const char kVariantQuery[] =
    "SELECT Articoli.IDArticolo, VarArt.IDVarArt FROM Articoli LEFT JOIN VarArt "
    "ON Articoli.IDArticolo = VarArt.IDArticolo WHERE Articoli.IDDitta = ? "
    "AND Articoli.CodNat + '' + Articoli.CodIndicod + '' + VarArt.CodArt = ?";

// Longer codes are compared on every article of the company: no reader gives one, and their
// pieces would be too many values to bind.
constexpr size_t kLongestNarrowed = 24;

// The joined parts can only equal the code when CodNat is one of its beginnings and
// CodIndicod one of its pieces: saying so lets the engines find the candidates through the
// company's index on those two columns instead of joining every article's parts. Each list
// holds the empty text as a literal (a bound empty text may reach the engine as null), then a
// marker for each beginning and each piece (repeats included, so that the text depends only on
// the code's length).
std::string Narrowed(const char* query, const char* table, size_t length)
{
    std::string sql = query;
    if (length > kLongestNarrowed)
        return sql;
    sql.reserve(sql.size() + 64 + 3 * (length + length * (length + 1) / 2));
    sql += std::string(" AND ") + table + "CodNat IN (''";
    for (size_t i = 0; i < length; ++i)
        sql += ", ?";
    sql += std::string(") AND ") + table + "CodIndicod IN (''";
    for (size_t n = length * (length + 1) / 2; n > 0; --n)
        sql += ", ?";
    return sql + ")";
}

// The two statements of the search for a code's length (the article's own code, then its
// variants'), made once for each length a reader gives.
const std::pair<std::string, std::string>& SearchStatements(size_t length)
{
    thread_local std::map<size_t, std::pair<std::string, std::string>> made;
    if (length > kLongestNarrowed)
        length = kLongestNarrowed + 1; // every longer code has the same texts
    auto [it, added] = made.try_emplace(length);
    if (added)
        it->second = {Narrowed(kArticleQuery, "", length), Narrowed(kVariantQuery, "Articoli.", length)};
    return it->second;
}

// Runs a statement of the search with the company and the code's texts bound in turn;
// `row` gets each row found. A scanner reads code after code: the statement comes from the
// connection's prepared ones and the values are bound straight to it, without the record
// layer's copies of each one. False when it fails (the session keeps why).
template <class Row>
bool RunSearch(db::CSession& session, const std::string& sql, const std::vector<SqlParam>& values, Row&& row)
{
    std::unique_ptr<db::Statement> st;
    HRESULT hr = shvw::RunBound(session, sql, values, st);
    while (SUCCEEDED(hr) && (hr = st->MoveNext()) == S_OK)
        row(*st);
    if (FAILED(hr))
        session.Failed(hr);
    return SUCCEEDED(hr);
}

} // namespace

std::wstring ArticleBarCodeQuery(size_t nLength)
{
    return db::FromUtf8(SearchStatements(nLength).first);
}

std::wstring VariantBarCodeQuery(size_t nLength)
{
    return db::FromUtf8(SearchStatements(nLength).second);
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
    const std::vector<SqlParam> values = BarCodeValues(nIDDitta, code);
    // Of several articles with the code, the lowest key: the one the search gave when it read
    // the company's articles in key order.
    bool found = false;
    std::int64_t lowest = 0;
    const auto& [articleSql, variantSql] = SearchStatements(code.size());
    if (!RunSearch(session, articleSql, values, [&](db::Statement& st) {
            if (!st.IsNull(0) && (!found || st.GetInt(0) < lowest)) {
                lowest = st.GetInt(0);
                found = true;
            }
        }))
        return false;
    if (found) {
        nIDArticolo = static_cast<long>(lowest);
        return true;
    }
    std::pair<std::int64_t, std::int64_t> lowestPair{0, 0}; // the article, then the variant (-1 when null)
    if (!RunSearch(session, variantSql, values,
                   [&](db::Statement& st) {
                       if (st.IsNull(0))
                           return;
                       const std::pair<std::int64_t, std::int64_t> keys{st.GetInt(0), st.IsNull(1) ? -1 : st.GetInt(1)};
                       if (!found || keys < lowestPair) {
                           lowestPair = keys;
                           found = true;
                       }
                   }) ||
        !found)
        return false;
    nIDArticolo = static_cast<long>(lowestPair.first);
    if (lowestPair.second >= 0)
        nIDVarArt = static_cast<long>(lowestPair.second);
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
