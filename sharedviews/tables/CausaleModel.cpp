/*
 * Queries and small rules on the Causali table behind the causal editors: proposing a code,
 * finding a repeated one, and listing and extending the numbering series. A proposal goes from
 * ProposeCausaleCode through ProposeNextCode, which counts the matches and reads the greatest
 * code, to BuildCausaleCode, which works on the text alone. The series functions share
 * SpaceCondition, so that the combo, the list and the next number are taken from the same group of
 * kinds. No state is kept between calls; the session and the company come from the caller.
 */
#include "tables/CausaleModel.h"

#include "framework/BoundQuery.h"
#include "tables/PagamentiDialog.h"
#include "utl/DdxOleDB.h"
#include "utl/Format.h"

#include <wx/choice.h>
#include <wx/listbox.h>

#include <vector>

namespace {

bool IsDigit19(wxUniChar c)
{
    // Only the low seven bits are compared, so a character beyond ASCII counts as a digit when
    // those bits match one.
    const unsigned low = c.GetValue() & 0x7F;
    return low >= '1' && low <= '9';
}

bool IsDigit09(wxUniChar c)
{
    const unsigned low = c.GetValue() & 0x7F;
    return low >= '0' && low <= '9';
}

// The kinds of a space as the statements compare them: "Tipo IN (1, 3)" or "Tipo = 2".
const wchar_t* SpaceCondition(short kind)
{
    // Fixed text chosen by kind, which is why it can be joined into the statement while the values
    // themselves are bound.
    return kind == CAUSALE_FATTURA ? L"Tipo = 2" : L"Tipo IN (1, 3)";
}

} // namespace

// Copies the prefix, writes n in place of the number found, then appends the rest. "A01/B" with n
// = 2 keeps "A0", drops "1", and gives "A02/B". The old number is not used in the sum: n alone
// decides the new one.
wxString BuildCausaleCode(const wxString& highest, long n)
{
    wxString result;
    int zeros = 0;
    std::size_t i = 0;
    for (; i < highest.length() && !IsDigit19(highest[i]); ++i) {
        if (highest[i] == '0')
            ++zeros;
        result += highest[i];
    }
    // Without a digit 1-9 there is no number to replace, so the code comes back unchanged.
    if (i == highest.length())
        return highest;
    // Keeps the width when the number gains a digit: "C009" with n = 10 has the prefix "C00" and
    // tens "1", so one zero is dropped and the result is "C010", not "C0010".
    if (n % 10 == 0) {
        const wxString tens = FormatInteger(n / 10);
        if (tens.StartsWith("1") && zeros >= static_cast<int>(tens.length()) && !result.empty())
            result.RemoveLast();
    }
    result += FormatInteger(n);
    // Starts one past the digit that stopped the first loop and skips the remaining digits of the
    // old number, zeros included.
    for (++i; i < highest.length() && IsDigit09(highest[i]); ++i) {
    }
    // The first character after the number ends it; everything after follows as it stands.
    result += highest.Mid(i);
    return result;
}

bool MayProposeCausaleCode(const wxString& typed)
{
    return !typed.empty() && !IsDigit19(typed[0]);
}

// Both statements get the same values, so their markers must agree in number and order. An empty
// result means no proposal, and a failing statement is not reported, since this runs while the
// user types.
wxString ProposeNextCode(db::CSession& session, const wchar_t* countSql, const wchar_t* highestSql,
                         const std::vector<SqlParam>& values)
{
    shvw::CBoundQuery count;
    if (shvw::OpenBound(count, session, countSql, values) != S_OK || count.MoveFirst() != S_OK)
        return wxString();
    LONG found = 0;
    if (count.GetValue(1, found) != DBSTATUS_S_OK || found <= 0)
        return wxString();
    // The first rowset is closed before the second statement is opened on the session.
    count.Close();
    shvw::CBoundQuery highest;
    if (shvw::OpenBound(highest, session, highestSql, values) != S_OK || highest.MoveFirst() != S_OK)
        return wxString();
    std::wstring code;
    if (highest.GetValue(1, code) != DBSTATUS_S_OK || code.empty())
        return wxString();
    // Three matches give n = 4. The code is cut to 10 characters, the same limit the editor sets
    // for the code box.
    return BuildCausaleCode(wxString(code).Left(10), found + 1);
}

wxString ProposeCausaleCode(db::CSession& session, LONG company, short kind, const wxString& typed)
{
    if (!MayProposeCausaleCode(typed))
        return wxString();
    // The values are bound in the order of the markers: pattern, company, kind. CodePattern turns
    // the typed text into the LIKE pattern, and the descending order puts the greatest code in the
    // first row, the one that is read.
    return ProposeNextCode(session,
                           L"SELECT COUNT(Codice) AS Totale FROM Causali WHERE Codice LIKE ? ESCAPE '\\' AND IDDitta = ? "
                           L"AND Tipo = ?",
                           L"SELECT Codice FROM Causali WHERE Codice LIKE ? ESCAPE '\\' AND IDDitta = ? AND Tipo = ? "
                           L"ORDER BY Codice DESC",
                           {CPagamentiDialog::CodePattern(typed).ToStdWstring(), company, LONG(kind)});
}

HRESULT IsCausaleCodeRepeated(db::CSession& session, const wxString& code, LONG idCausale, LONG company,
                              bool& repeated)
{
    shvw::CBoundQuery query;
    const HRESULT hr = shvw::OpenBound(query, session,
                                       L"SELECT IDCausale FROM Causali WHERE Codice = ? AND IDCausale <> ? AND IDDitta = ?",
                                       {code.ToStdWstring(), idCausale, company});
    if (hr != S_OK)
        return hr;
    const HRESULT row = query.MoveFirst();
    if (FAILED(row))
        return row;
    // An empty rowset is a normal answer here and means the code is free; failures have already
    // returned, leaving `repeated` untouched.
    repeated = row == S_OK;
    return S_OK;
}

HRESULT InsertCausaleFilter(db::CSession& session, const wchar_t* select, const wchar_t* insert,
                            const std::vector<SqlParam>& values)
{
    HRESULT hr = S_OK;
    {
        // The inner block destroys the query before the insert runs on the same session.
        shvw::CBoundQuery query;
        hr = shvw::OpenBound(query, session, select, values);
        if (hr == S_OK)
            hr = query.MoveFirst();
    }
    // A row already there gives S_OK and nothing is inserted, so repeating the call adds no
    // duplicate.
    return hr == DB_S_ENDOFROWSET ? shvw::ExecuteBound(session, insert, values) : hr;
}

bool SameNumberingSpace(short kind, short other)
{
    // Equal when both kinds are the invoice kind or neither is: 1 and 3 give true, 2 and 3 give
    // false.
    return (kind == CAUSALE_FATTURA) == (other == CAUSALE_FATTURA);
}

HRESULT FillCausaleNumbering(db::CSession& session, LONG company, short kind, LONG idCausale, wxChoice& combo,
                             wxListBox& list)
{
    combo.Clear();
    list.Clear();
    SetComboItemData(&combo, combo.Append(L"Standard"), 0);
    std::vector<LONG> series;
    // The causal being edited is not left out here, unlike in the list below, so its own series
    // has an entry to be selected on loading.
    const wxString distinct = wxString(L"SELECT DISTINCT Numerazione FROM Causali WHERE IDDitta = ? AND ") +
                              SpaceCondition(kind) + L" AND Numerazione > 0 ORDER BY Numerazione";
    if (!shvw::ReadIds(session, distinct.wc_str(), {company}, series))
        return E_FAIL;
    for (LONG number : series)
        SetComboItemData(&combo, combo.Append(wxString::Format(L"Numerazione %ld", static_cast<long>(number))), number);
    // Has to be appended last: the editor knows this entry by its position and FindNumberingEntry
    // leaves the last one out.
    SetComboItemData(&combo, combo.Append(L"Nuova Numerazione"), 0);

    shvw::CBoundQuery others;
    const wxString sql = wxString(L"SELECT Numerazione, Codice, Descrizione FROM Causali WHERE IDDitta = ? AND ") +
                         SpaceCondition(kind) +
                         L" AND Numerazione > 0 AND IDCausale <> ? ORDER BY Numerazione, Codice, IDCausale";
    const HRESULT hr = shvw::OpenBound(others, session, sql.wc_str(), {company, idCausale});
    if (hr != S_OK)
        return hr;
    for (HRESULT row = others.MoveFirst(); row == S_OK; row = others.MoveNext()) {
        LONG number = 0;
        std::wstring code, text;
        others.GetValue(1, number);
        others.GetValue(2, code);
        others.GetValue(3, text);
        const int line = list.Append(wxString::Format(L"[Numerazione %ld] [%s] %s", static_cast<long>(number),
                                                      wxString(code), wxString(text)));
        // The series is stored as item data so that the editor can match lines with combo entries
        // without reading the text.
        SetComboItemData(&list, static_cast<unsigned>(line), number);
    }
    return S_OK;
}

HRESULT NextCausaleNumbering(db::CSession& session, LONG company, short kind, short& series)
{
    shvw::CBoundQuery query;
    const wxString sql =
        wxString(L"SELECT MAX(Numerazione) AS Massimo FROM Causali WHERE IDDitta = ? AND ") + SpaceCondition(kind);
    HRESULT hr = shvw::OpenBound(query, session, sql.wc_str(), {company});
    if (hr == S_OK)
        hr = query.MoveFirst();
    // MAX without grouping returns one row even when nothing matches, so the absence of a row is
    // reported as a failure.
    if (hr != S_OK)
        return FAILED(hr) ? hr : E_FAIL;
    LONG highest = 0;
    // With no causal in the space the maximum is null and counts as 0, making the first series 1.
    // Gaps are not filled: with 1 and 3 in use the next is 4.
    if (query.GetValue(1, highest) != DBSTATUS_S_OK)
        highest = 0;
    series = static_cast<short>(highest + 1);
    return S_OK;
}

// Comparing i + 1 with the count leaves out the last entry and also copes with an empty combo,
// where count - 1 would wrap round as unsigned. With the entries 0, 1, 3 and the last one, series
// 3 is found at index 2.
int FindNumberingEntry(const wxChoice& combo, short series)
{
    // The last entry ("Nuova Numerazione") carries 0 too: "Standard" is found first.
    for (unsigned i = 0; i + 1 < combo.GetCount(); ++i)
        if (GetComboItemData(&combo, i) == series)
            return static_cast<int>(i);
    return wxNOT_FOUND;
}
