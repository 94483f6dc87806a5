// The cases of a register list's benchmark whose statement carries its own fixed parameters (the
// vehicles' and the employees' date pairs): through the list's own rows (CRegisterRows with the
// view's columns and statement) against the same statements run straight on the engine (the
// sqlite3 API on the file, libpq or the MariaDB client on a server), interleaved (Interleave.h). The cases: the first
// screenful after a fill, a screenful at the end, a sort click, a date filter, a kind filter, and
// type-to-find on a code near the end.
#pragma once

#include "EnginePair.h"
#include "GenShared.h"
#include "Interleave.h"
#include "ListLayout.h"
#include "RawServerList.h"
#include "RawSqlite.h"
#include "SharedBenchDb.h"

#include "registers/RegisterList.h"
#include "utl/ListObject.h"
#include "win/object.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace bench {

// A register's benchmark database: its SQLite file for the raw figures and the code of a row
// near the end of the list for type-to-find.
struct RegisterListDb : SharedDb {
    std::string path;
    wxString nearEnd;
};

// Opens the database and fills it with a few rows of the other registers and the register's own
// rows that `options` asks for, over three years; settled on the server.
inline bool FillRegisterListDb(RegisterListDb& d, const std::wstring& connection, bool pg,
                               benchgen::SharedOptions options, const wxString& nearEnd)
{
    if (!OpenSharedDb(d, connection))
        return false;
    options.customers = 10;
    options.suppliers = 10;
    options.articles = 10;
    options.deliveryNotes = 10;
    options.photoBytes = 0;
    options.notesChars = 0;
    options.years = 3;
    if (!benchgen::GenerateShared(d.session, BRIVOLTA_DATA_DIR, options, d.error))
        return false;
    if (pg)
        SettlePg(d.session);
    d.nearEnd = nearEnd;
    return true;
}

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

// A case's work through the raw statements (RawList on the file, RawServerList on a server).
template <class Raw>
std::size_t RawRegisterCase(Raw& raw, RegisterCase c, const RegisterStatement& statement,
                            const listquery::Query& query, std::vector<std::int64_t>& keys, const wxString& nearEnd)
{
    switch (c) {
    case kCaseEnd:
        return raw.Screen(keys, static_cast<int>(keys.size()) - kRegisterScreen, kRegisterScreen);
    case kCaseFind:
        return static_cast<std::size_t>(raw.Find(statement.Search(nearEnd), keys));
    default: {
        std::size_t work = static_cast<std::size_t>(raw.Count(query));
        raw.ReadKeys(query, keys);
        return work + raw.Screen(keys, 0, kRegisterScreen);
    }
    }
}

// The list's own rows (state.range(1) the case) against the same statements run straight on the
// engine of state.range(0): the sqlite3 API on the file, libpq on PostgreSQL, the MariaDB client on
// MariaDB; interleaved.
inline void RunRegisterList(benchmark::State& state, const RegisterListSpec& spec, const RegisterListDb& d,
                            long company)
{
    const bool server = state.range(0) != 0;
    const auto c = static_cast<RegisterCase>(state.range(1));
    const RegisterStatement statement(spec, company, c);
    const listquery::Query query = statement.List();
    registers::CRegisterRows rows(spec.definition());
    rows.SetSession(d.session);
    if (c == kCaseEnd || c == kCaseFind)
        rows.Open(query);
    const auto program = [&] {
        std::size_t work = 0;
        switch (c) {
        case kCaseEnd:
            rows.DropPages();
            work += ScreenCells(rows, rows.GetRowCount() - kRegisterScreen, kRegisterScreen);
            break;
        case kCaseFind:
            work += static_cast<std::size_t>(rows.FirstFound(statement.Search(d.nearEnd)));
            break;
        default:
            work += static_cast<std::size_t>(rows.Count(query));
            rows.Open(query);
            work += ScreenCells(rows, 0, kRegisterScreen);
            break;
        }
        return work;
    };
    std::vector<std::int64_t> keys;
    if (server) {
        const auto raw = OpenBaseline(state, d.path, d.session);
        if (!raw)
            return;
        RawServerList list(*raw, spec.definition());
        if (c == kCaseEnd || c == kCaseFind)
            list.ReadKeys(query, keys);
        Interleave(state, Clock::Wall, program, [&] { return RawRegisterCase(list, c, statement, query, keys, d.nearEnd); });
        BaselineFailed(state, list);
    } else {
        const RawSqlite db(d.path);
        RawList raw(db, spec.definition());
        if (c == kCaseEnd || c == kCaseFind)
            raw.ReadKeys(query, keys);
        Interleave(state, Clock::Cpu, program, [&] { return RawRegisterCase(raw, c, statement, query, keys, d.nearEnd); });
    }
    state.counters["rows"] = rows.GetRowCount();
}

// The list's cases on each engine.
inline void RegisterListCases(benchmark::internal::Benchmark* b)
{
    for (int engine = 0; engine <= 2; ++engine)
        for (int c = kCaseFirst; c <= kCaseFind; ++c)
            b->Args({engine, c});
    b->ArgNames({"engine", "case"})->UseManualTime()->Unit(benchmark::kMillisecond);
}

} // namespace bench
