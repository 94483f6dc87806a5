// Debit and credit totals of an account's subtree and of a cost centre.
#include "AccountTotals.h"

#include "BoundQuery.h"
#include "db/Dialect.h"
#include "db/Session.h"
#include "db/Utf8.h"
#include "utl/Format.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kSottoConti[] = L"SELECT IDConto FROM Conti WHERE IDMastro = ?";

constexpr char kAlbero[] =
    "WITH RECURSIVE Albero(IDConto) AS (SELECT CAST(? AS INTEGER) UNION SELECT Conti.IDConto FROM Conti "
    "INNER JOIN Albero ON Conti.IDMastro = Albero.IDConto WHERE Conti.IDConto >= 1) ";

// The kinds of a line's sums: plain or rounding line, credit or debit side.
const char* const kKinds[4] = {
    "SottoPrimaNota.Arrotondamento = 0 AND SottoPrimaNota.DarAve = 0",
    "SottoPrimaNota.Arrotondamento = 0 AND SottoPrimaNota.DarAve <> 0",
    "SottoPrimaNota.Arrotondamento <> 0 AND SottoPrimaNota.DarAve = 0",
    "SottoPrimaNota.Arrotondamento <> 0 AND SottoPrimaNota.DarAve <> 0",
};

// The subtree's sums in one statement, one row per account with a sum for each kind of line
// (kKinds): the tree is walked by the server (UNION keeps each account once, so a damaged chart
// whose account is its own ancestor still ends) and the journal read once: a statement per
// account and kind cost a round trip and an index walk each. Keys start at 1; lower ids are not
// walked. Lines whose kind or side is null belong to no sum. Grouped by the account alone, the
// lines need no sorting where they come in the account's order (from its index).
// The sums are exact on every engine (integer ten-thousandths): SQLite keeps amounts as REAL.
// Markers: the account, the range's first and last instants, the entry left out.
//
// The lines of each account come from the index on the account and entry; each line's entry
// is looked up by its key for its date (byEntries false), or, where a subtree has many lines
// against few entries in the range, the range's entries are read once from the index on the
// date and each line tested against them (byEntries true, the file engine only): looking each
// line's entry up reads the entries' table once per account, which on a journal larger than
// the file's page cache reads most of its pages back from the file again and again.
std::wstring SommeAlbero(db::Engine engine, bool byEntries)
{
    std::string select = "SELECT SottoPrimaNota.IDConto";
    for (const char* kind : kKinds)
        select += ", " + db::ExactSumSql(engine, std::string("CASE WHEN ") + kind +
                                                     " THEN SottoPrimaNota.Importo ELSE 0 END");
    select += " ";
    const std::string lines = "SottoPrimaNota.IDConto IN (SELECT IDConto FROM Albero) AND SottoPrimaNota.Arrotondamento "
                              "IS NOT NULL AND SottoPrimaNota.DarAve IS NOT NULL ";
    const std::string groups = "GROUP BY SottoPrimaNota.IDConto";
    if (byEntries) {
        // The unary + keeps the entries' keys from driving the statement: the lines come from
        // the account's index, the keys are the list each line is tested against. Only the
        // lines between the range's least and greatest entry are read and tested, not the
        // subtree's lines of every year: testing them all cost half the statement of a year out
        // of five at a million entries, and grew faster than the journal.
        std::string sql(kAlbero);
        sql.append(", Limiti(Da, A, Escludi) AS (SELECT ?, ?, ?), Periodo(Primo, Ultimo) AS (SELECT "
                   "MIN(PrimaNota.IDPrimaNota), MAX(PrimaNota.IDPrimaNota) FROM PrimaNota WHERE PrimaNota.Data BETWEEN "
                   "(SELECT Da FROM Limiti) AND (SELECT A FROM Limiti)) ")
            .append(select)
            .append("FROM SottoPrimaNota WHERE ")
            .append(lines)
            .append("AND SottoPrimaNota.IDPrimaNota BETWEEN (SELECT Primo FROM Periodo) AND (SELECT Ultimo FROM "
                    "Periodo) AND +SottoPrimaNota.IDPrimaNota IN (SELECT PrimaNota.IDPrimaNota FROM PrimaNota WHERE "
                    "(PrimaNota.Data BETWEEN (SELECT Da FROM Limiti) AND (SELECT A FROM Limiti)) AND "
                    "PrimaNota.IDPrimaNota <> (SELECT Escludi FROM Limiti)) ")
            .append(groups);
        return db::FromUtf8(sql);
    }
    return db::FromUtf8(kAlbero + select +
                        "FROM PrimaNota INNER JOIN SottoPrimaNota ON PrimaNota.IDPrimaNota = SottoPrimaNota.IDPrimaNota "
                        "WHERE " +
                        lines + "AND (PrimaNota.Data BETWEEN ? AND ?) AND PrimaNota.IDPrimaNota <> ? " + groups);
}

// On the server, the same sums read by the entries' keys. The lines of the subtree whose entry
// key lies between the least and the greatest key of the range's entries come from the index
// on account and entry, without a join; the lines of the keys in between that are not the
// range's (an entry of another date, the entry left out, a deleted entry's leftovers) are taken
// off again. A join of the lines with the range's entries was planned as a hash of every entry
// of the range over a scan of the whole journal, which took fifteen to twenty times as long for
// ten times the journal once the hash no longer fitted in memory. Markers as above.
std::wstring SommeAlberoServer()
{
    std::string sql(kAlbero);
    sql.append(", Limiti(Da, A, Escludi) AS (SELECT CAST(? AS TIMESTAMP), CAST(? AS TIMESTAMP), CAST(? AS INTEGER)), "
               // The bounds joined to the entries: the least and greatest key of one table alone
               // would be sought from the ends of its primary key, walking it up to the range;
               // here they come from the range on the date's index.
               "Periodi(Prima, Primo, Ultimo) AS (SELECT 0, MIN(PrimaNota.IDPrimaNota), MAX(PrimaNota.IDPrimaNota) "
               "FROM Limiti INNER JOIN PrimaNota ON PrimaNota.Data BETWEEN Limiti.Da AND Limiti.A) "
               "SELECT Righe.IDConto");
    for (const char* kind : kKinds) {
        std::string k(kind);
        for (std::size_t at; (at = k.find("SottoPrimaNota.")) != std::string::npos;)
            k.replace(at, 15, "Righe.");
        sql.append(", CAST(COALESCE(SUM(CASE WHEN ").append(k).append(" THEN Righe.Tot ELSE 0 END), 0) AS BIGINT)");
    }
    const auto inRange = [](int) {
        return std::string("PrimaNota.Data BETWEEN (SELECT Da FROM Limiti) AND (SELECT A FROM Limiti) AND "
                           "PrimaNota.IDPrimaNota <> (SELECT Escludi FROM Limiti)");
    };
    sql.append(" FROM (")
        .append(PgRangeLinesSql({0}, inRange, "SottoPrimaNota.IDConto IN (SELECT IDConto FROM Albero)"))
        .append(") Righe GROUP BY Righe.IDConto");
    return db::FromUtf8(sql);
}

// The first column of a one-row statement as an integer; -1 when it cannot be read.
std::int64_t Count(db::CSession& session, const std::wstring& sql, const std::vector<SqlParam>& values)
{
    shvw::CBoundQuery q;
    std::int64_t n = -1;
    if (shvw::OpenBound(q, session, sql.c_str(), values) != S_OK || q.MoveFirst() != S_OK ||
        q.GetValue(1, n) != DBSTATUS_S_OK)
        return -1;
    return n;
}

// Below this many lines a subtree's entries are looked up line by line: a few thousand look-ups
// cost less than reading a range's entries, and less than counting them.
constexpr std::int64_t kLinesForEntries = 10000;

// Whether the range's entries should be read once for the subtree's lines: when the subtree
// has many lines and the range no more than four entries for each of them, the entries cost
// less to read than the lines' look-ups. SQLite keeps no statistics that would let it weigh the
// two itself; PostgreSQL reads the range's entries by key (SommeAlberoServer), which for an
// account of a few thousand lines over the whole journal costs three times its lines' look-ups
// (the chart's totals of the accounts a posting touched); MariaDB plans by its own.
bool ReadEntriesOnce(db::CSession& session, LONG idConto, const COleDateTime& dataDa, const COleDateTime& dataA)
{
    if (session.GetEngine() == db::Engine::MariaDB)
        return false;
    // The subtree's lines counted from the index up to a limit (bound): at most that many read.
    const std::wstring linesSql =
        db::FromUtf8(kAlbero) + L"SELECT COUNT(*) FROM (SELECT 1 FROM SottoPrimaNota WHERE SottoPrimaNota.IDConto IN "
                                L"(SELECT IDConto FROM Albero) LIMIT ?) AS Righe";
    const auto linesUpTo = [&](std::int64_t limit) {
        return Count(session, linesSql, {idConto, static_cast<LONG>(std::min<std::int64_t>(limit, 0x7fffffff))});
    };
    if (linesUpTo(kLinesForEntries) < kLinesForEntries)
        return false;
    const std::int64_t entries =
        Count(session, L"SELECT COUNT(*) FROM PrimaNota WHERE PrimaNota.Data BETWEEN ? AND ?", {dataDa, dataA});
    if (entries < 0)
        return false;
    const std::int64_t enough = entries / 4 + 1;
    return enough <= kLinesForEntries || linesUpTo(enough) >= enough;
}

} // namespace

std::string PgRangeLinesSql(const std::vector<int>& groups, const std::function<std::string(int)>& inGroup,
                            const std::string& lineFilter)
{
    const std::string flags = "SottoPrimaNota.Arrotondamento IS NOT NULL AND SottoPrimaNota.DarAve IS NOT NULL" +
                              (lineFilter.empty() ? std::string() : " AND " + lineFilter);
    // Each line's amount in ten-thousandths, rounded as the exact sums round each term.
    const std::string amount = "ROUND(CAST(SottoPrimaNota.Importo AS NUMERIC) * 10000)";
    std::string sql = "SELECT SottoPrimaNota.IDConto, Periodi.Prima, SottoPrimaNota.Arrotondamento, "
                      "SottoPrimaNota.DarAve, " +
                      amount +
                      " AS Tot FROM Periodi INNER JOIN SottoPrimaNota ON SottoPrimaNota.IDPrimaNota BETWEEN "
                      "Periodi.Primo AND Periodi.Ultimo WHERE " +
                      flags;
    for (int group : groups) {
        const std::string g = std::to_string(group);
        // The group's keys in order, each with the one before it: the keys skipped between the
        // two (no entry) and the key itself when its entry is not the group's are the lines to
        // take off. The keys come in order from the primary key (the bounds are computed
        // first), and the lines are looked up only for those keys: a lateral statement that
        // groups is never merged into a join the server could plan as a hash. The keys' nulls
        // placed as the index places them (there are none), or they would be sorted again.
        sql += " UNION ALL SELECT Fuori.IDConto, " + g +
               ", Fuori.Arrotondamento, Fuori.DarAve, -Fuori.Tot FROM (SELECT PrimaNota.IDPrimaNota AS Chiave, "
               "LAG(PrimaNota.IDPrimaNota) OVER (ORDER BY PrimaNota.IDPrimaNota NULLS LAST) AS Prec, CASE WHEN " +
               inGroup(group) +
               " THEN 1 ELSE 0 END AS Dentro FROM PrimaNota WHERE PrimaNota.IDPrimaNota BETWEEN (SELECT Primo FROM "
               "Periodi WHERE Prima = " +
               g + ") AND (SELECT Ultimo FROM Periodi WHERE Prima = " + g +
               ")) Voci CROSS JOIN LATERAL (SELECT SottoPrimaNota.IDConto, SottoPrimaNota.Arrotondamento, "
               "SottoPrimaNota.DarAve, SUM(" +
               amount +
               ") AS Tot FROM SottoPrimaNota WHERE SottoPrimaNota.IDPrimaNota BETWEEN COALESCE(Voci.Prec + 1, "
               "Voci.Chiave) AND Voci.Chiave - Voci.Dentro AND " +
               flags +
               " GROUP BY SottoPrimaNota.IDConto, SottoPrimaNota.Arrotondamento, SottoPrimaNota.DarAve) Fuori "
               "WHERE COALESCE(Voci.Prec + 1, Voci.Chiave) <= Voci.Chiave - Voci.Dentro";
    }
    return sql;
}

std::wstring SubtreeSumsSql(db::CSession& session, long idConto, const COleDateTime& dataDa, const COleDateTime& dataA)
{
    const bool byEntries = ReadEntriesOnce(session, static_cast<LONG>(idConto), dataDa, dataA);
    if (byEntries && session.GetEngine() == db::Engine::PostgreSQL)
        return SommeAlberoServer();
    return SommeAlbero(session.GetEngine(), byEntries && session.GetEngine() == db::Engine::SQLite);
}

void GetTotalConto(long idConto, db::CSession* session, const COleDateTime& dataDa, const COleDateTime& dataA,
                   long escludi, COleCurrency& dare, COleCurrency& avere)
{
    if (idConto < 1 || !session)
        return;
    shvw::CWaitCursor wait;
    shvw::CBoundQuery sums;
    const std::wstring sql = SubtreeSumsSql(*session, idConto, dataDa, dataA);
    if (shvw::OpenBound(sums, *session, sql.c_str(),
                        {static_cast<LONG>(idConto), dataDa, dataA, static_cast<LONG>(escludi)}) != S_OK)
        return;
    // Each account's rounding sums are rounded to the cent by themselves, as its own total.
    for (HRESULT hr = sums.MoveFirst(); hr == S_OK; hr = sums.MoveNext()) {
        for (int kind = 0; kind < 4; ++kind) {
            std::int64_t tot = 0;
            if (sums.GetValue(static_cast<DBORDINAL>(kind + 2), tot) != DBSTATUS_S_OK)
                continue;
            const COleCurrency amount = COleCurrency::FromScaled(tot);
            (kind % 2 ? dare : avere) += kind >= 2 ? RoundCurrency(amount) : amount;
        }
    }
}

namespace {

void CentreTotals(LONG idCentro, db::CSession& session, const COleDateTime& dataDa, const COleDateTime& dataA,
                  long escludi, COleCurrency& dare, COleCurrency& avere, std::set<LONG>& seen)
{
    if (!seen.insert(idCentro).second)
        return;
    shvw::CBoundQuery assoc;
    if (shvw::OpenBound(assoc, session, L"SELECT IDConto, Valore FROM Associazioni WHERE IDCentro = ?", {idCentro}) !=
        S_OK)
        return;
    std::vector<std::pair<LONG, float>> shares;
    for (HRESULT hr = assoc.MoveFirst(); hr == S_OK; hr = assoc.MoveNext()) {
        LONG conto = 0;
        float share = 0; // a 4-byte fraction
        if (assoc.GetValue(1, conto) != DBSTATUS_S_OK)
            conto = 0;
        if (assoc.GetValue(2, share) != DBSTATUS_S_OK)
            share = 0;
        shares.emplace_back(conto, share);
    }
    assoc.Close();
    for (const auto& [conto, share] : shares) {
        COleCurrency d, a;
        GetTotalConto(conto, &session, dataDa, dataA, escludi, d, a);
        dare += MulCurrency(d, share);
        avere += MulCurrency(a, share);
    }
    std::vector<LONG> children;
    shvw::ReadIds(session, kSottoConti, {idCentro}, children);
    for (LONG child : children)
        CentreTotals(child, session, dataDa, dataA, escludi, dare, avere, seen);
}

} // namespace

void GetTotalContoEx(long idCentro, db::CSession* session, const COleDateTime& dataDa, const COleDateTime& dataA,
                     long escludi, COleCurrency& dare, COleCurrency& avere)
{
    if (!session)
        return;
    shvw::CWaitCursor wait;
    std::set<LONG> seen; // a centre met twice counts once
    CentreTotals(static_cast<LONG>(idCentro), *session, dataDa, dataA, escludi, dare, avere, seen);
}
