// Rows and amounts of a balance print.
#include "accounting/Bilancio.h"

#include "AccountTotals.h"

#include "framework/BoundQuery.h"
#include "db/Dialect.h"
#include "db/Session.h"
#include "db/Utf8.h"
#include "utl/Format.h"

#include <unordered_set>

namespace bilancio {

bool HasTotals(int kind)
{
    return kind >= 1 && kind <= 4;
}

int RowsPerPage(int kind)
{
    return HasTotals(kind) ? 42 : 44;
}

int PageCount(int kind, std::size_t rows)
{
    const std::size_t per = static_cast<std::size_t>(RowsPerPage(kind));
    return static_cast<int>((rows + per - 1) / per);
}

// ---- rows ----------------------------------------------------------------------------------

void Rows::Add(long id, const wxString& name, const wxString& code, unsigned level)
{
    m_aPrintIds.push_back(id);
    m_astrPrintNames.push_back(name);
    m_astrPrintCodes.push_back(code);
    m_anPrintLevels.push_back(level);
}

void Rows::clear()
{
    m_aPrintIds.clear();
    m_astrPrintNames.clear();
    m_astrPrintCodes.clear();
    m_anPrintLevels.clear();
}

namespace {

void SubRows(const Node& parent, unsigned level, int kind, const std::function<wxString(long)>& codeOf, Rows& rows)
{
    const unsigned childLevel = level + 1;
    for (const Node& child : parent.children) {
        if (child.checked)
            rows.Add(child.id, child.text, codeOf(child.id), childLevel);
        SubRows(child, childLevel, kind, codeOf, rows);
        if (kind >= static_cast<int>(childLevel) && kind <= 4)
            rows.Add(child.id, child.text, wxString(), childLevel);
    }
}

} // namespace

void CollectRows(const std::vector<Node>& roots, int kind, const std::function<wxString(long)>& codeOf, Rows& rows)
{
    for (const Node& root : roots) {
        if (root.checked)
            rows.Add(root.id, root.text, codeOf(root.id), 1);
        SubRows(root, 1, kind, codeOf, rows);
        if (HasTotals(kind))
            rows.Add(root.id, root.text, wxString(), 1);
    }
}

// ---- amounts -------------------------------------------------------------------------------

void Amounts::clear()
{
    m_acurInitDare.clear();
    m_acurInitAvere.clear();
    m_acurDare.clear();
    m_acurAvere.clear();
}

// Every journal line of a kind and a side, summed per account in one pass, those dated before
// the split apart. Lines whose kind or side is null belong to no sum, as in the totals
// functions; the sums are exact on every engine. Markers: the split, the first and the last
// instant.
//
// The servers group the lines themselves (by hashing them). On the file engine the statement
// gives one row per line and the program adds them up: SQLite groups by sorting every line,
// which outgrew the journal once the lines no longer fitted in memory, while a few thousand
// sums in a map cost the same for each line. Its lines are read entry by entry (CROSS JOIN
// fixes the order): the range's entries from the index on the date, each entry's lines next
// to each other in their table; reading the lines account by account and looking each one's
// entry up read the entries' table again for every account once it outgrew the page cache.
std::wstring JournalSumsSql(db::Engine engine)
{
    if (engine == db::Engine::PostgreSQL) {
        // On the server the two groups of the range (before the split and after) are read by
        // their entries' keys (PgRangeLinesSql): a join of the lines with the range's entries
        // was planned as a hash of every entry over a scan of the journal, which grew faster
        // than the journal once the hash no longer fitted in memory. The bounds are joined to
        // the entries so that they come from the date's index, not from the primary key's ends.
        return db::FromUtf8(
            "WITH Limiti(Divisione, Da, A) AS (SELECT CAST(? AS TIMESTAMP), CAST(? AS TIMESTAMP), CAST(? AS TIMESTAMP)), "
            "Periodi(Prima, Primo, Ultimo) AS (SELECT CASE WHEN PrimaNota.Data < Limiti.Divisione THEN 1 ELSE 0 END, "
            "MIN(PrimaNota.IDPrimaNota), MAX(PrimaNota.IDPrimaNota) FROM Limiti INNER JOIN PrimaNota ON PrimaNota.Data "
            "BETWEEN Limiti.Da AND Limiti.A GROUP BY 1) "
            "SELECT Righe.IDConto, Righe.Prima, CASE WHEN Righe.Arrotondamento <> 0 THEN 1 ELSE 0 END AS Arrotonda, "
            "CASE WHEN Righe.DarAve <> 0 THEN 1 ELSE 0 END AS Dare, CAST(COALESCE(SUM(Righe.Tot), 0) AS BIGINT) AS Tot "
            "FROM (" +
            PgRangeLinesSql({1, 0},
                            [](int group) {
                                return "PrimaNota.Data BETWEEN (SELECT Da FROM Limiti) AND (SELECT A FROM Limiti) AND "
                                       "CASE WHEN PrimaNota.Data < (SELECT Divisione FROM Limiti) THEN 1 ELSE 0 END = " +
                                       std::to_string(group);
                            },
                            std::string()) +
            ") Righe GROUP BY 1, 2, 3, 4");
    }
    const bool file = engine == db::Engine::SQLite;
    // On the file each line's amount in ten-thousandths, rounded as the exact sum rounds each
    // of its terms, so that the program's sums are the statement's.
    const std::string amount = file ? std::string("CAST(ROUND(SottoPrimaNota.Importo * 10000) AS INTEGER)")
                                    : db::ExactSumSql(engine, "SottoPrimaNota.Importo");
    return db::FromUtf8(
        "SELECT SottoPrimaNota.IDConto, CASE WHEN PrimaNota.Data < ? THEN 1 ELSE 0 END AS Prima, "
        "CASE WHEN SottoPrimaNota.Arrotondamento <> 0 THEN 1 ELSE 0 END AS Arrotonda, "
        "CASE WHEN SottoPrimaNota.DarAve <> 0 THEN 1 ELSE 0 END AS Dare, " +
        amount + " AS Tot FROM PrimaNota " + (file ? "CROSS" : "INNER") +
        " JOIN SottoPrimaNota ON PrimaNota.IDPrimaNota = SottoPrimaNota.IDPrimaNota "
        "WHERE SottoPrimaNota.Arrotondamento IS NOT NULL AND SottoPrimaNota.DarAve IS NOT NULL "
        "AND (PrimaNota.Data BETWEEN ? AND ?)" +
        (file ? "" : " GROUP BY 1, 2, 3, 4"));
}

namespace {

std::int64_t Rounded(std::int64_t scaled)
{
    return RoundCurrency(COleCurrency::FromScaled(scaled)).m_cur.int64;
}

} // namespace

bool CTreeTotals::Load(db::CSession& session, int mode, const COleDateTime& start, const COleDateTime& split,
                       const COleDateTime& end)
{
    m_nMode = mode;
    m_sums.clear();
    m_children.clear();
    m_shares.clear();
    shvw::CWaitCursor wait;

    shvw::CBoundQuery links;
    if (shvw::OpenBound(links, session, L"SELECT IDConto, IDMastro FROM Conti", {}) == S_OK) {
        for (HRESULT hr = links.MoveFirst(); hr == S_OK; hr = links.MoveNext()) {
            LONG id = 0, parent = 0;
            if (links.GetValue(1, id) == DBSTATUS_S_OK && links.GetValue(2, parent) == DBSTATUS_S_OK)
                m_children[parent].push_back(id);
        }
    }
    links.Close();
    if (mode != 1) {
        shvw::CBoundQuery shares;
        if (shvw::OpenBound(shares, session, L"SELECT IDCentro, IDConto, Valore FROM Associazioni", {}) == S_OK) {
            for (HRESULT hr = shares.MoveFirst(); hr == S_OK; hr = shares.MoveNext()) {
                LONG centre = 0, conto = 0;
                float share = 0; // a 4-byte fraction, as the centres' totals read it
                if (shares.GetValue(1, centre) != DBSTATUS_S_OK)
                    continue;
                if (shares.GetValue(2, conto) != DBSTATUS_S_OK)
                    conto = 0;
                if (shares.GetValue(3, share) != DBSTATUS_S_OK)
                    share = 0;
                m_shares[centre].emplace_back(conto, share);
            }
        }
    }

    shvw::CBoundQuery sums;
    const std::wstring sql = JournalSumsSql(session.GetEngine());
    if (shvw::OpenBound(sums, session, sql.c_str(), {split, start, end}) != S_OK)
        return false;
    for (HRESULT hr = sums.MoveFirst(); hr == S_OK; hr = sums.MoveNext()) {
        LONG id = 0, before = 0, rounding = 0, debit = 0;
        std::int64_t tot = 0;
        if (sums.GetValue(1, id) != DBSTATUS_S_OK || sums.GetValue(2, before) != DBSTATUS_S_OK ||
            sums.GetValue(3, rounding) != DBSTATUS_S_OK || sums.GetValue(4, debit) != DBSTATUS_S_OK ||
            sums.GetValue(5, tot) != DBSTATUS_S_OK)
            continue;
        m_sums[id].v[before ? 1 : 0][rounding ? 1 : 0][debit ? 1 : 0] += tot;
    }
    return true;
}

void CTreeTotals::AddAccount(long id, Range range, std::int64_t& dare, std::int64_t& avere) const
{
    const auto found = m_sums.find(id);
    if (found == m_sums.end())
        return;
    const auto& v = found->second.v;
    for (int debit = 0; debit < 2; ++debit) {
        std::int64_t plain = 0, rounding = 0;
        if (range != Period) {
            plain += v[1][0][debit];
            rounding += v[1][1][debit];
        }
        if (range != Before) {
            plain += v[0][0][debit];
            rounding += v[0][1][debit];
        }
        // The rounding lines of an account are rounded as one sum, over the range asked.
        (debit ? dare : avere) += plain + Rounded(rounding);
    }
}

void CTreeTotals::AddSubtree(long id, Range range, COleCurrency& dare, COleCurrency& avere) const
{
    if (id < 1)
        return;
    // Each account once, so that a damaged chart whose account is its own ancestor ends.
    std::unordered_set<long> seen{id};
    std::vector<long> stack{id};
    std::int64_t d = 0, a = 0;
    while (!stack.empty()) {
        const long account = stack.back();
        stack.pop_back();
        AddAccount(account, range, d, a);
        const auto children = m_children.find(account);
        if (children == m_children.end())
            continue;
        for (long child : children->second) {
            if (child >= 1 && seen.insert(child).second)
                stack.push_back(child);
        }
    }
    dare += COleCurrency::FromScaled(d);
    avere += COleCurrency::FromScaled(a);
}

void CTreeTotals::AddCentre(long id, Range range, COleCurrency& dare, COleCurrency& avere,
                            std::unordered_set<long>& seen) const
{
    if (!seen.insert(id).second)
        return;
    if (const auto shares = m_shares.find(id); shares != m_shares.end()) {
        for (const auto& [conto, share] : shares->second) {
            COleCurrency d, a;
            AddSubtree(conto, range, d, a);
            dare += MulCurrency(d, share);
            avere += MulCurrency(a, share);
        }
    }
    if (const auto children = m_children.find(id); children != m_children.end())
        for (long child : children->second)
            AddCentre(child, range, dare, avere, seen);
}

void CTreeTotals::Add(long id, Range range, COleCurrency& dare, COleCurrency& avere) const
{
    if (m_nMode == 1) {
        AddSubtree(id, range, dare, avere);
        return;
    }
    std::unordered_set<long> seen; // a centre met twice counts once
    AddCentre(id, range, dare, avere, seen);
}

void ComputeAmounts(db::CSession& session, const Options& options, const Rows& rows, Amounts& amounts)
{
    const bool opening = options.aperturaMastri || options.saldoIniziale;
    // The opening amounts run up to the last instant of the day before the start, so that an
    // entry timed during that day is counted there rather than nowhere.
    const COleDateTime first(1800, 1, 1, 0, 0, 0);
    CTreeTotals totals;
    totals.Load(session, options.mode, opening ? first : options.from, options.from, options.to);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const long id = rows.m_aPrintIds[i];
        COleCurrency initDare, initAvere, dare, avere;
        if (!rows.IsTotal(i)) {
            if (opening)
                totals.Add(id, CTreeTotals::Before, initDare, initAvere);
            totals.Add(id, CTreeTotals::Period, dare, avere);
        } else {
            totals.Add(id, options.saldoIniziale ? CTreeTotals::UpToEnd : CTreeTotals::Period, dare, avere);
        }
        if (opening) {
            amounts.m_acurInitDare.push_back(initDare);
            amounts.m_acurInitAvere.push_back(initAvere);
        }
        amounts.m_acurDare.push_back(dare);
        amounts.m_acurAvere.push_back(avere);
    }
}

} // namespace bilancio
