#include "docpages/DocNumbering.h"

#include "data/schema/ExpressionIndexes.h"
#include "framework/BoundQuery.h"

#include "db/Dialect.h"
#include "db/DraftTables.h"
#include "db/ExpressionSql.h"
#include "db/NumberingLock.h"
#include "db/Savepoint.h"
#include "db/Utf8.h"
#include "win/oledate.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <utility>

namespace docpages {

namespace {

const wchar_t* Table(bool invoice)
{
    return invoice ? L"Fatture" : L"Bolle";
}

// A whole number's digits, written without the C library's wide formatting (a tenth of the
// proposal's own work on the file).
std::wstring Digits(std::int64_t value)
{
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::wstring(text, end);
}

COleDateTime YearStart(int year)
{
    return COleDateTime(year, 1, 1, 0, 0, 0);
}

COleDateTime YearEnd(int year)
{
    return COleDateTime(year, 12, 31, 23, 59, 59);
}

// The highest whole number of the table's documents in a company, series and year: the engine's
// one form for it, so that a number typed with letters neither stops the statement nor counts.
// Where the engine indexes expressions, each causal of the series is looked up in the index of
// the numbers by company, causal and year (shschema::DocNumberIndexKeys), whose top holds the
// causal's highest number: a few index reads whatever the size of the year, where reading the
// year's numbers took seconds at a million documents. MariaDB's index keeps the year and the
// number as the table's generated columns; on a database that does not have it yet, the year's
// documents are read from the company-and-date index, which carries the causal and the number.
//
// Inside a draft of the table (a sheet on the file keeping its work in one) the table's name is the
// draft's stand-in, which is given conditions on columns only: the index of numbers reached none of
// its reads and every document of each causal was read. There the shared rows the draft left as
// they are come from the shared table by that index, and the draft's own rows (a few) apart.
std::wstring DraftedNextDocNumberSql(bool invoice, const db::DraftParts& parts)
{
    const std::wstring table = Table(invoice);
    const std::wstring highest = db::FromUtf8(db::MaxWholeNumberSql(db::Engine::SQLite, db::ToUtf8(table + L".Numero")));
    const std::wstring yearKey = db::FromUtf8(db::YearKeySql(db::Engine::SQLite, db::ToUtf8(table + L".Data")));
    const auto part = [&](const std::string& from, const std::wstring& also) {
        return L"SELECT (SELECT " + highest + L" FROM " + db::FromUtf8(from) + L" AS " + table + L" WHERE " + table +
               L".IDDitta = ? AND " + table + L".IDCausale = Causali.IDCausale AND " + yearKey + L" = ?" + also +
               L") AS Highest FROM Causali WHERE Causali.Numerazione = ?";
    };
    return L"SELECT MAX(Highest) FROM (" +
           part(parts.shared, L" AND " + table + L".rowid NOT IN (SELECT k FROM " + db::FromUtf8(parts.hidden) + L")") +
           L" UNION ALL " + part(parts.draft, L"") + L")";
}

constexpr int kEngines = 3;

// The statement's text of an engine and table, made once: a proposal is asked for at every
// document, and making the text again each time cost a tenth of it on the file.
const std::wstring& NextSql(db::Engine engine, bool invoice)
{
    static const std::vector<std::wstring> texts = [] {
        std::vector<std::wstring> made;
        for (int e = 0; e < kEngines; ++e)
            for (const bool inv : {false, true})
                made.push_back(NextDocNumberSql(static_cast<db::Engine>(e), inv));
        return made;
    }();
    return texts[static_cast<std::size_t>(static_cast<int>(engine) * 2 + (invoice ? 1 : 0))];
}

// The year's documents of the series read whole (MariaDB without the index of numbers).
std::wstring YearReadDocNumberSql(bool invoice)
{
    const std::wstring table = Table(invoice);
    return L"SELECT " + db::FromUtf8(db::MaxWholeNumberSql(db::Engine::MariaDB, db::ToUtf8(table + L".Numero"))) +
           L" FROM " + table + L" WHERE " + table + L".IDDitta = ? AND (" + table + L".Data BETWEEN ? AND ?) AND " +
           table + L".IDCausale IN (SELECT IDCausale FROM Causali WHERE Numerazione = ?)";
}

wxString NextFrom(db::CSession& session, bool invoice, LONG idDitta, int year, short numerazione)
{
    const db::Engine engine = session.GetEngine();
    const std::wstring* sql = &NextSql(engine, invoice);
    std::vector<SqlParam> values = NextDocNumberValues(engine, idDitta, year, numerazione);
    std::wstring other;
    if (!shschema::HasDocNumberIndex(session, invoice)) {
        other = YearReadDocNumberSql(invoice);
        sql = &other;
        values = {idDitta, YearStart(year), YearEnd(year), LONG{numerazione}};
    }
    db::DraftParts parts;
    if (engine == db::Engine::SQLite && db::CDraftTables::Parts(session, db::ToUtf8(Table(invoice)), parts)) {
        other = DraftedNextDocNumberSql(invoice, parts);
        sql = &other;
        const std::vector<SqlParam> once = values;
        values.insert(values.end(), once.begin(), once.end());
    }
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, session, sql->c_str(), values) != S_OK || query.MoveFirst() != S_OK)
        return wxString();
    std::int64_t highest = 0;
    if (query.GetValue(1, highest) != DBSTATUS_S_OK)
        return L"1";
    return wxString(Digits(highest + 1));
}

// The most characters a number has (the column's size).
constexpr std::size_t kNumberChars = 10;

bool AllDigits(const wxString& text)
{
    if (text.empty())
        return false;
    for (wxUniChar c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

wxString CleanDocNumber(const wxString& typed)
{
    wxString number = typed;
    number.Trim(true).Trim(false);
    wxString digits = number;
    while (!digits.empty() && digits.Last() == L'.')
        digits.RemoveLast();
    return AllDigits(digits) ? digits : number;
}

namespace {

// The spellings of the same number (SameNumberCondition) appended to `values`; their count.
std::size_t AppendSpellings(const wxString& numero, std::vector<SqlParam>& values)
{
    std::wstring text = numero.ToStdWstring();
    if (!AllDigits(numero)) {
        values.emplace_back(std::move(text));
        return 1;
    }
    // Its value written with no leading zero, then with one, two … up to the column's size.
    const std::size_t first = text.find_first_not_of(L'0');
    std::wstring spelling = first == std::wstring::npos ? std::wstring(L"0") : text.substr(first);
    std::size_t count = 0;
    do {
        values.emplace_back(spelling);
        ++count;
        spelling.insert(0, 1, L'0');
    } while (spelling.size() <= kNumberChars);
    return count;
}

} // namespace

std::wstring SameNumberCondition(const std::wstring& column, const wxString& numero, std::vector<SqlParam>& values)
{
    const std::size_t count = AppendSpellings(numero, values);
    std::wstring condition = column + L" IN (";
    for (std::size_t i = 0; i < count; ++i)
        condition += i ? L", ?" : L"?";
    return condition + L")";
}

bool ReadNumerazione(db::CSession& session, LONG idCausale, short& numerazione)
{
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, session, L"SELECT Numerazione FROM Causali WHERE IDCausale = ?", {idCausale}) != S_OK)
        return false;
    numerazione = 0;
    const HRESULT hr = query.MoveFirst();
    if (hr == S_OK)
        query.GetValue(1, numerazione);
    return SUCCEEDED(hr);
}

std::wstring NextDocNumberSql(db::Engine engine, bool invoice)
{
    const std::wstring table = Table(invoice);
    if (engine == db::Engine::MariaDB) {
        // The causal's top of the index: its highest whole number of the year, or none.
        const std::wstring number = table + L"." + db::FromUtf8(shschema::kDocWholeNumberColumn);
        return L"SELECT MAX((SELECT " + number + L" FROM " + table + L" WHERE " + table + L".IDDitta = ? AND " + table +
               L".IDCausale = Causali.IDCausale AND " + table + L"." + db::FromUtf8(shschema::kDocYearColumn) +
               L" = ? ORDER BY " + number + L" DESC LIMIT 1)) FROM Causali WHERE Causali.Numerazione = ?";
    }
    const std::wstring highest = db::FromUtf8(db::MaxWholeNumberSql(engine, db::ToUtf8(table + L".Numero")));
    const std::string yearKey = db::YearKeySql(engine, db::ToUtf8(table + L".Data"));
    return L"SELECT MAX((SELECT " + highest + L" FROM " + table + L" WHERE " + table + L".IDDitta = ? AND " + table +
           L".IDCausale = Causali.IDCausale AND " + db::FromUtf8(yearKey) +
           L" = ?)) FROM Causali WHERE Causali.Numerazione = ?";
}

std::vector<SqlParam> NextDocNumberValues(db::Engine engine, LONG idDitta, int year, short numerazione)
{
    if (engine == db::Engine::SQLite)
        return {idDitta, Digits(year), LONG{numerazione}};
    return {idDitta, LONG{year}, LONG{numerazione}};
}

wxString NextDocNumber(db::CSession& session, bool invoice, LONG idDitta, int year, short numerazione)
{
    return NextFrom(session, invoice, idDitta, year, numerazione);
}

namespace {

// The documents of the company with the number in one of `spellings` spellings (its markers:
// the company, the spellings, the year's first and last instants, the document left out, the
// series).
std::wstring FindDocNumberSql(bool invoice, std::size_t spellings)
{
    const std::wstring table = Table(invoice);
    const std::wstring keyName = invoice ? L"IDFattura" : L"IDBolla";
    const std::wstring key = table + L"." + keyName;
    std::wstring markers;
    for (std::size_t i = 0; i < spellings; ++i)
        markers += i ? L", ?" : L"?";
    return L"SELECT " + key + L" FROM " + table + L" INNER JOIN Causali ON " + table +
           L".IDCausale = Causali.IDCausale WHERE " + key + L" IN (SELECT " + keyName + L" FROM " + table +
           L" WHERE IDDitta = ? AND Numero IN (" + markers + L") AND Data BETWEEN ? AND ?) AND " + key +
           L" <> ? AND Causali.Numerazione = ?";
}

// Made once for each table and count of spellings (one to the column's size plus one), as the
// proposal's statement.
const std::wstring& FindSql(bool invoice, std::size_t spellings)
{
    constexpr std::size_t kMost = kNumberChars + 1;
    static const std::vector<std::wstring> texts = [] {
        std::vector<std::wstring> made;
        for (const bool inv : {false, true})
            for (std::size_t n = 1; n <= kMost; ++n)
                made.push_back(FindDocNumberSql(inv, n));
        return made;
    }();
    return texts[(invoice ? kMost : 0) + std::clamp<std::size_t>(spellings, 1, kMost) - 1];
}

} // namespace

const std::wstring& FindDocNumberSql(bool invoice, LONG idDitta, LONG idDoc, int year, short numerazione,
                                     const wxString& numero, std::vector<SqlParam>& values)
{
    // The number's index finds the few documents of the company with one of its spellings in the
    // year by themselves (the index holds the date too); their series and key are checked on
    // those. With the year's range on the outer documents, the file engine read every document
    // of the year from the company-and-date index once per causal instead (a third of a second
    // at a million documents a year).
    values = {idDitta};
    const std::size_t spellings = AppendSpellings(CleanDocNumber(numero).Left(kNumberChars), values);
    values.insert(values.end(), {YearStart(year), YearEnd(year), idDoc, LONG{numerazione}});
    return FindSql(invoice, spellings);
}

NumberUse FindDocNumber(db::CSession& session, bool invoice, LONG idDitta, LONG idDoc, int year, short numerazione,
                        const wxString& numero)
{
    std::vector<SqlParam> values;
    const std::wstring& sql = FindDocNumberSql(invoice, idDitta, idDoc, year, numerazione, numero, values);
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, session, sql.c_str(), values) != S_OK)
        return NumberUse::Unknown;
    const HRESULT hr = query.MoveFirst();
    if (hr == S_OK)
        return NumberUse::Taken;
    return hr == DB_S_ENDOFROWSET ? NumberUse::Free : NumberUse::Unknown;
}

NumberConfirm ConfirmDocNumber(db::CSession& session, DocNumberToConfirm& doc)
{
    // Only the caller's transaction keeps the lock until the document is stored.
    if (!session.IsTransactionActive())
        return NumberConfirm::Failed;
    doc.numero = CleanDocNumber(doc.numero);
    if (doc.numero.empty())
        return NumberConfirm::Missing;
    short numerazione = 0;
    const int year = COleDateTime(doc.data).GetYear();
    if (!ReadNumerazione(session, doc.idCausale, numerazione))
        return NumberConfirm::Failed;
    // A typed number another document already has is refused before the series' lock is taken:
    // on MariaDB a row lock lasts until the transaction ends, whatever savepoint is rolled back,
    // and the sheet's transaction goes on while the user types another number.
    if (!doc.proposed &&
        FindDocNumber(session, doc.invoice, doc.idDitta, doc.idDoc, year, numerazione, doc.numero) == NumberUse::Taken)
        return NumberConfirm::Taken;
    db::CSavepoint guard(session);
    if (FAILED(guard.Start()) ||
        FAILED(db::LockNumbering(session, db::ToUtf8(Table(doc.invoice)), doc.idDitta, numerazione, year)))
        return NumberConfirm::Failed; // the guard's end releases what it took
    NumberConfirm result = NumberConfirm::Kept;
    switch (FindDocNumber(session, doc.invoice, doc.idDitta, doc.idDoc, year, numerazione, doc.numero)) {
    case NumberUse::Free: break;
    case NumberUse::Unknown: return NumberConfirm::Failed;
    case NumberUse::Taken: {
        if (!doc.proposed) {
            guard.Rollback();
            return NumberConfirm::Taken;
        }
        const wxString next = NextDocNumber(session, doc.invoice, doc.idDitta, year, numerazione);
        if (next.empty())
            return NumberConfirm::Failed;
        doc.numero = next;
        result = NumberConfirm::Replaced;
        break;
    }
    }
    if (FAILED(guard.Release()))
        return NumberConfirm::Failed;
    return result;
}

} // namespace docpages
