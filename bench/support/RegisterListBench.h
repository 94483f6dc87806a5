// What the register-list benchmarks share: the layout their lists start from, and the
// statements of a register list (registers::ListDef) run straight through the sqlite3 API, the
// baseline the list's own rows are measured against in the same run: the same COUNT, ordered
// keys, pages of rows by key and search as the list's.
#pragma once

#include "db/SqliteConnection.h"
#include "registers/RegisterList.h"
#include "utl/ListObject.h"
#include "win/object.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstring>
#include <string>
#include <vector>

namespace bench {

// `count` shown, unsorted descriptors.
struct ListLayout {
    CObArray a;
    explicit ListLayout(int count)
    {
        for (int i = 0; i < count; ++i) {
            auto* c = new CListObject("c");
            c->m_bVisible = true;
            c->m_nSort = 2;
            a.Add(c);
        }
    }
    ~ListLayout()
    {
        for (INT_PTR i = 0; i < a.GetSize(); ++i)
            delete a[i];
    }
    ListLayout(const ListLayout&) = delete;
    ListLayout& operator=(const ListLayout&) = delete;
    CListObject& operator[](int i) { return *static_cast<CListObject*>(a[i]); }
};

// The arguments of a register-list benchmark: (engine, case) for every case up to lastCase, on
// both engines (onServer) or on SQLite only (the raw figures).
inline void ListCases(benchmark::internal::Benchmark* b, int lastCase, bool onServer)
{
    for (int engine = 0; engine <= (onServer ? 1 : 0); ++engine)
        for (int c = 0; c <= lastCase; ++c)
            b->Args({engine, c});
    b->ArgNames({"engine", "case"})->Unit(benchmark::kMillisecond);
}

// The raw figures' engine: the SQLite file only; false, with the benchmark skipped, on another.
inline bool RawOnSqlite(benchmark::State& state)
{
    if (state.range(0) == 0)
        return true;
    state.SkipWithError("the raw figures are SQLite's");
    return false;
}

// The list's query for the company, as a fill builds it.
inline listquery::Query ListQuery(const registers::CRegisterRows& rows, const ListLayout& layout, long company)
{
    return listquery::BuildQuery(rows.QueryColumns(company), layout.a, false, listquery::SortSlots{});
}

// The texts of `count` rows of the list from `top`: their total length.
inline std::size_t ListScreen(registers::CRegisterRows& rows, int top, int count)
{
    std::size_t work = 0;
    for (int r = top < 0 ? 0 : top; r < top + count && r < rows.GetRowCount(); ++r)
        for (int col = 0; col < rows.ColumnCount(); ++col)
            work += rows.CellText(r, col).length();
    return work;
}

// A fill as the list does it: the count, the ordered keys, the first screenful.
inline std::size_t ListFill(registers::CRegisterRows& rows, const listquery::Query& query, int screen)
{
    std::size_t work = static_cast<std::size_t>(rows.Count(query));
    rows.Open(query);
    return work + ListScreen(rows, 0, screen);
}

class RawRegisterList {
public:
    static constexpr int kPage = 64;

    RawRegisterList(const std::string& path, const registers::ListDef& def) : m_def(def)
    {
        sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        // The engine's own functions (its LIKE ignores case beyond ASCII), so that a filter
        // costs the same work on both sides.
        db::RegisterSqliteFunctions(m_db);
        m_page = std::string("SELECT ") + def.key;
        for (const auto& column : def.columns)
            m_page += std::string(", ") + column.name;
        m_page += std::string(def.extraColumns) + " FROM " + def.from + " WHERE " + def.key + " IN (?";
        for (int i = 1; i < kPage; ++i)
            m_page += ", ?";
        m_page += ")";
    }
    ~RawRegisterList() { sqlite3_close(m_db); }
    RawRegisterList(const RawRegisterList&) = delete;
    RawRegisterList& operator=(const RawRegisterList&) = delete;

    std::int64_t Count(const listquery::Query& query) const
    {
        sqlite3_stmt* st = Prepare(std::string("SELECT COUNT(") + m_def.key + ") FROM " + m_def.from + query.where,
                                   query.params);
        const std::int64_t n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
        sqlite3_finalize(st);
        return n;
    }

    void ReadKeys(const listquery::Query& query)
    {
        m_keys.clear();
        sqlite3_stmt* st = Prepare(std::string("SELECT ") + m_def.key + " FROM " + m_def.from + query.where + query.orderBy,
                                   query.params);
        while (sqlite3_step(st) == SQLITE_ROW)
            m_keys.push_back(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
    }
    const std::vector<std::int64_t>& Keys() const { return m_keys; }

    // The texts of `rows` rows from `top`, read by key: their total length.
    std::size_t Screen(int top, int rows) const
    {
        std::size_t work = 0;
        sqlite3_stmt* st = Prepare(m_page, {});
        for (int i = 0; i < kPage; ++i)
            sqlite3_bind_int64(st, i + 1, top + i < static_cast<int>(m_keys.size()) ? m_keys[static_cast<size_t>(top + i)] : 0);
        for (int r = 0; r < rows && sqlite3_step(st) == SQLITE_ROW; ++r)
            for (int col = 1; col < sqlite3_column_count(st); ++col)
                if (const unsigned char* t = sqlite3_column_text(st, col))
                    work += std::strlen(reinterpret_cast<const char*>(t));
        sqlite3_finalize(st);
        return work;
    }

    // The same fill: the count, the ordered keys, the first screenful.
    std::size_t Fill(const listquery::Query& query, int screen)
    {
        const std::size_t work = static_cast<std::size_t>(Count(query));
        ReadKeys(query);
        return work + Screen(0, screen);
    }

    // The first key of a search, -1 none.
    std::int64_t FirstFound(const listquery::Query& search) const
    {
        sqlite3_stmt* st =
            Prepare(std::string("SELECT ") + m_def.key + " FROM " + m_def.from + search.where + search.orderBy, search.params);
        const std::int64_t id = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
        sqlite3_finalize(st);
        return id;
    }

private:
    sqlite3_stmt* Prepare(const std::string& sql, const std::vector<listquery::Param>& params) const
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(m_db, sql.c_str(), -1, &st, nullptr);
        int i = 0;
        for (const listquery::Param& p : params) {
            ++i;
            if (p.kind == listquery::Param::Kind::Text)
                sqlite3_bind_text(st, i, p.text.c_str(), -1, SQLITE_TRANSIENT);
            else if (p.kind == listquery::Param::Kind::Real)
                sqlite3_bind_double(st, i, p.real);
            else if (p.kind == listquery::Param::Kind::Currency)
                sqlite3_bind_double(st, i, static_cast<double>(p.number) / 10000.0);
            else
                sqlite3_bind_int64(st, i, p.number);
        }
        return st;
    }

    const registers::ListDef& m_def;
    sqlite3* m_db = nullptr;
    std::string m_page;
    std::vector<std::int64_t> m_keys;
};

} // namespace bench
