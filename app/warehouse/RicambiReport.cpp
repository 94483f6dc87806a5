/*
 * Splits the stock report into pages and prepares the text of each line. ReadReportPage cuts the
 * page's share out of the article ids, reads those articles with one query and the units with
 * another, and joins both in memory. The articles are kept by id because the query promises no
 * order, and are then laid out in the order of the ids given.
 */
#include "warehouse/RicambiReport.h"

#include "framework/BoundQuery.h"
#include "utl/Format.h"
#include "warehouse/ArticoliList.h"

#include <unordered_map>

namespace warehouse {

// Rounds up: 46 articles give 91 / 46 = 1 page, 47 give 92 / 46 = 2, and none give 0.
int ReportPageCount(size_t articles)
{
    return static_cast<int>((articles + kReportRowsPerPage - 1) / kReportRowsPerPage);
}

namespace {

wxString Text(db::Statement& st, int col)
{
    if (st.IsNull(col))
        return wxString();
    // The length is passed along because a string_view need not end in a null character.
    const std::string_view v = st.GetText(col);
    return wxString::FromUTF8(v.data(), v.size());
}

} // namespace

std::vector<ReportLine> ReadReportPage(const db::CSession& session, const std::vector<long>& ids, int page)
{
    // Page 2 starts at index 46. For a page below 1 the cast wraps to a huge number, so the page
    // test must come before any use of it.
    const size_t first = static_cast<size_t>(page - 1) * kReportRowsPerPage;
    std::vector<ReportLine> lines;
    if (page < 1 || first >= ids.size())
        return lines;
    const size_t count = std::min<size_t>(kReportRowsPerPage, ids.size() - first);
    lines.resize(count);

    // The first placeholder is in the literal, which holds because count is at least 1 here; the
    // loop adds one for each further id.
    std::string sql = "SELECT IDArticolo, Codice, Descrizione, IDUM, Carichi, Scarichi, Giacenza, Riordino FROM "
                      "Articoli WHERE IDArticolo IN (?";
    std::vector<SqlParam> params{static_cast<LONG>(ids[first])};
    for (size_t i = 1; i < count; ++i) {
        sql += ", ?";
        params.emplace_back(static_cast<LONG>(ids[first + i]));
    }
    sql += ")";
    std::unique_ptr<db::Statement> st;
    // On failure the page keeps its full number of lines, all with read still false.
    if (FAILED(shvw::RunBound(session, sql, params, st)))
        return lines;
    struct Read {
        wxString codice, descrizione;
        bool unitKnown = false;
        long idum = 0;
        std::array<double, 4> values{};
    };
    std::unordered_map<long, Read> rows;
    while (st->MoveNext() == S_OK) {
        Read r;
        r.codice = Text(*st, 1);
        r.descrizione = Text(*st, 2);
        r.unitKnown = !st->IsNull(3);
        r.idum = r.unitKnown ? static_cast<long>(st->GetInt(3)) : 0;
        for (int q = 0; q < 4; ++q)
            r.values[static_cast<size_t>(q)] = st->IsNull(4 + q) ? 0.0 : st->GetDouble(4 + q);
        rows.emplace(static_cast<long>(st->GetInt(0)), r);
    }
    st.reset();

    // The units of the page's articles.
    std::unordered_map<long, wxString> units;
    if (std::unique_ptr<db::Statement> u;
        SUCCEEDED(shvw::RunBound(session, "SELECT IDUM, Sigla FROM UnMis WHERE IDUM > ?", {LONG(0)}, u)))
        while (u->MoveNext() == S_OK)
            units.emplace(static_cast<long>(u->GetInt(0)), Text(*u, 1));

    for (size_t i = 0; i < count; ++i) {
        const auto it = rows.find(ids[first + i]);
        // An article deleted since it was selected has no row here and leaves its line unread.
        if (it == rows.end())
            continue;
        ReportLine& line = lines[i];
        line.read = true;
        line.codice = it->second.codice;
        line.descrizione = it->second.descrizione;
        const auto unit = it->second.unitKnown ? units.find(it->second.idum) : units.end();
        // No unit, an unknown one or a failed units query all end here: code and description are
        // kept, the quantities stay empty.
        if (unit == units.end())
            continue;
        line.hasUnit = true;
        for (size_t q = 0; q < 4; ++q)
            line.quantities[q] = unit->second + " " + FormatNumber(it->second.values[q], 0);
    }
    return lines;
}

} // namespace warehouse
