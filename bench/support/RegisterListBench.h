// The cases of a register list's benchmark whose statement carries its own fixed parameters (the
// vehicles' and the employees' date pairs): through the list's own rows (CRegisterRows with the
// view's columns and statement) and the same statements run with the sqlite3 API. The cases: the
// first screenful after a fill, a screenful at the end, a sort click, a date filter, a kind
// filter, and type-to-find on a code near the end.
#pragma once

#include "RawSqlite.h"

#include "registers/RegisterList.h"
#include "utl/ListObject.h"
#include "win/object.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace bench {

enum RegisterCase { kCaseFirst, kCaseEnd, kCaseSort, kCaseDates, kCaseKinds, kCaseFind };

// What a register gives its benchmark: its list, the view's statement columns, and the columns
// each case sorts or filters.
struct RegisterListSpec {
    const registers::ListDef& (*definition)();
    listquery::Columns (*listColumns)(listquery::Columns columns, const CObArray* layout, bool search);
    int codeColumn;
    int sortColumn;           // sorted descending in the sort case
    int dateColumn;           // filtered by dateFilter in the dates case
    const char* dateFilter;
    int kindColumn;           // filtered by kindFilter in the kinds case
    const char* kindFilter;
};

// The view's statement over a layout of every column, one case's click or filter set.
struct RegisterStatement {
    const RegisterListSpec& spec;
    long company;
    CObArray layout;
    registers::CRegisterRows rows;

    RegisterStatement(const RegisterListSpec& s, long idDitta, RegisterCase c)
        : spec(s), company(idDitta), rows(s.definition())
    {
        for (int i = 0; i < rows.ColumnCount(); ++i) {
            auto* column = new CListObject("c");
            column->m_bVisible = true;
            column->m_nSort = 2;
            layout.Add(column);
        }
        if (c == kCaseSort)
            Column(spec.sortColumn).m_nSort = 1;
        if (c == kCaseDates)
            Filter(spec.dateColumn, spec.dateFilter);
        if (c == kCaseKinds)
            Filter(spec.kindColumn, spec.kindFilter);
    }
    ~RegisterStatement()
    {
        for (INT_PTR i = 0; i < layout.GetSize(); ++i)
            delete layout[i];
    }
    RegisterStatement(const RegisterStatement&) = delete;
    RegisterStatement& operator=(const RegisterStatement&) = delete;

    CListObject& Column(int i) { return *static_cast<CListObject*>(layout[i]); }
    void Filter(int i, const wxString& text)
    {
        Column(i).m_bFilterActive = true;
        Column(i).SetFilterText(text);
    }
    listquery::Columns Columns(bool search) const { return spec.listColumns(rows.QueryColumns(company), &layout, search); }
    listquery::Query List() const { return listquery::BuildQuery(Columns(false), layout, false, listquery::SortSlots{}); }
    listquery::Query Search(const wxString& code) const
    {
        return listquery::BuildSearch(Columns(true), layout, spec.codeColumn, code);
    }
};

constexpr int kRegisterScreen = 40;

// The list's own rows: state.range(1) is the case.
inline void RunRegisterList(benchmark::State& state, const RegisterListSpec& spec, const db::CSession& session,
                            long company, const wxString& nearEnd)
{
    const auto c = static_cast<RegisterCase>(state.range(1));
    const RegisterStatement statement(spec, company, c);
    const listquery::Query query = statement.List();
    registers::CRegisterRows rows(spec.definition());
    rows.SetSession(session);
    const auto screen = [&](int top) {
        std::size_t work = 0;
        for (int r = std::max(0, top); r < top + kRegisterScreen && r < rows.GetRowCount(); ++r)
            for (int col = 0; col < rows.ColumnCount(); ++col)
                work += rows.GetCellText(r, col).length();
        return work;
    };
    if (c == kCaseEnd || c == kCaseFind)
        rows.Open(query);
    for (auto _ : state) {
        std::size_t work = 0;
        switch (c) {
        case kCaseEnd:
            rows.DropPages();
            work += screen(rows.GetRowCount() - kRegisterScreen);
            break;
        case kCaseFind:
            work += static_cast<std::size_t>(rows.FirstFound(statement.Search(nearEnd)));
            break;
        default:
            work += static_cast<std::size_t>(rows.Count(query));
            rows.Open(query);
            work += screen(0);
            break;
        }
        benchmark::DoNotOptimize(work);
    }
    state.counters["rows"] = rows.GetRowCount();
}

// The same statements through the sqlite3 API on the benchmark's file.
inline void RunRegisterRaw(benchmark::State& state, const RegisterListSpec& spec, const std::string& path, long company,
                           const wxString& nearEnd)
{
    const auto c = static_cast<RegisterCase>(state.range(1));
    const RegisterStatement statement(spec, company, c);
    const listquery::Query query = statement.List();
    const registers::ListDef& def = spec.definition();
    const RawSqlite raw(path);
    std::string page = std::string("SELECT ") + def.key;
    for (const auto& column : def.columns)
        page += std::string(", ") + column.name;
    page += std::string(" FROM ") + def.from + " WHERE " + def.key + " IN (?";
    for (int i = 1; i < 64; ++i)
        page += ", ?";
    page += ")";
    std::vector<std::int64_t> keys;
    const auto readKeys = [&] {
        keys.clear();
        sqlite3_stmt* st = raw.Prepare(std::string("SELECT ") + def.key + " FROM " + def.from + query.where + query.orderBy,
                                       query.params);
        while (sqlite3_step(st) == SQLITE_ROW)
            keys.push_back(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
    };
    // The cells as text, as the list shows them.
    const auto screen = [&](int top) {
        std::size_t work = 0;
        top = std::max(0, top);
        sqlite3_stmt* st = raw.Prepare(page, {});
        for (int i = 0; i < 64; ++i)
            sqlite3_bind_int64(st, i + 1, top + i < static_cast<int>(keys.size()) ? keys[static_cast<size_t>(top + i)] : 0);
        for (int r = 0; r < kRegisterScreen && sqlite3_step(st) == SQLITE_ROW; ++r)
            for (int col = 1; col < sqlite3_column_count(st); ++col)
                if (const unsigned char* t = sqlite3_column_text(st, col))
                    work += std::strlen(reinterpret_cast<const char*>(t));
        sqlite3_finalize(st);
        return work;
    };
    if (c == kCaseEnd || c == kCaseFind)
        readKeys();
    for (auto _ : state) {
        std::size_t work = 0;
        switch (c) {
        case kCaseEnd:
            work += screen(static_cast<int>(keys.size()) - kRegisterScreen);
            break;
        case kCaseFind: {
            const listquery::Query search = statement.Search(nearEnd);
            sqlite3_stmt* st =
                raw.Prepare(std::string("SELECT ") + def.key + " FROM " + def.from + search.where + search.orderBy, search.params);
            if (sqlite3_step(st) == SQLITE_ROW) {
                const std::int64_t id = sqlite3_column_int64(st, 0);
                for (size_t r = 0; r < keys.size(); ++r)
                    if (keys[r] == id) {
                        work += r;
                        break;
                    }
            }
            sqlite3_finalize(st);
            break;
        }
        default: {
            sqlite3_stmt* st =
                raw.Prepare(std::string("SELECT COUNT(") + def.key + ") FROM " + def.from + query.where, query.params);
            if (sqlite3_step(st) == SQLITE_ROW)
                work += static_cast<std::size_t>(sqlite3_column_int64(st, 0));
            sqlite3_finalize(st);
            readKeys();
            work += screen(0);
            break;
        }
        }
        benchmark::DoNotOptimize(work);
    }
    state.counters["rows"] = static_cast<double>(keys.size());
}

// The list's cases on both engines, the raw ones on SQLite.
inline void RegisterListCases(benchmark::internal::Benchmark* b)
{
    for (int engine = 0; engine <= 1; ++engine)
        for (int c = kCaseFirst; c <= kCaseFind; ++c)
            b->Args({engine, c});
    b->ArgNames({"engine", "case"})->Unit(benchmark::kMillisecond);
}

inline void RegisterRawCases(benchmark::internal::Benchmark* b)
{
    for (int c = kCaseFirst; c <= kCaseFind; ++c)
        b->Args({0, c});
    b->ArgNames({"engine", "case"})->Unit(benchmark::kMillisecond);
}

} // namespace bench
