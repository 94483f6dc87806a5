// The rows of a register list's open query (plants, spare parts) as the list asks for them,
// apart from what each list shows in its cells.
//
// The list never holds its records: a load reads the ordered keys of the rows (the table's key
// the last sort key, so that the order is total), and cells come from pages of rows read by key
// when the list paints them. Finding a record by key or a text in a column works on the keys and
// on one column read once per load, never row by row from the top.
#pragma once

#include "ListQuery.h"
#include "db/Session.h"

#include <wx/string.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace listquery {

// The keys of the open query, the search of a column, and the page statement; what a list
// reads in its cells comes from the functions it overrides.
class CKeyedRows {
public:
    static constexpr int kPageRows = 64;

    void SetSession(const db::CSession& session)
    {
        m_session = session;
        m_hasPeriodIndex = -1;
    }
    const db::CSession& GetSession() const { return m_session; }

    // Reads the ordered keys of the query; on failure the rows before stay as they were.
    HRESULT Open(const Query& query);
    // Takes the query with its row count (CountRows) and reads no key yet: the first pages
    // come by their place in the query, and the ordered keys are read once, when first needed.
    // On a server, where every key crosses the network, a few pages further down also come by
    // their place and the row of a key by counting the rows before it in the query's order;
    // the keys wait for the key of an unread row, a search or more pages further down.
    // A list of a million rows thus shows its first screen, wherever the selection is, without
    // waiting for all of them. A count below 0 (the count failed) keeps the rows before.
    HRESULT OpenCounted(const Query& query, long count);
    void Close();
    // Forgets the rows read so far (the next cells are read again); the keys stay.
    void DropPages();

    int GetRowCount() const { return m_keysPending ? m_pendingCount : static_cast<int>(m_keys.size()); }
    // The first row whose text in the column contains `text`, compared in lower case; -1.
    int FindText(int index, const wxString& text);

protected:
    // The table and its integer key, which the page and search statements read first.
    CKeyedRows(const char* table, const char* key, int columns);
    virtual ~CKeyedRows() = default;

    // COUNT of the query's rows, with the same condition and values; -1 when it fails.
    long CountRows(const Query& query);
    // The table's FROM part joins `joined` on the key ("... INNER JOIN AppFatture ON
    // Fatture.IDFattura = AppFatture.IDFattura", its column `joinedKey` "AppFatture.IDFattura"):
    // the server then counts as CountSql says.
    void SetJoinedOnKey(const char* joined, const char* joinedKey)
    {
        m_joined = joined;
        m_joinedKey = joinedKey;
    }
    // The index of the key's table whose leading columns serve the list's leading conditions
    // (the company and the period: "Fatture_IDDitta_Data"). MariaDB's planner, on a company's
    // whole years, reads another index of the company from end to end instead: it is named to it.
    void SetPeriodIndex(const char* index) { m_periodIndex = index; }
    // The key of a row; 0 off the rows.
    long KeyAt(int row) const;
    // The row of a key; -1 when the list does not hold it.
    int FindKey(long id) const;

    // "SELECT <key>, ..." of the page statement.
    virtual std::string PageSelect() const = 0;
    // "SELECT <key>, ..." of the search of a column.
    virtual std::string FindSelect(int index) const = 0;
    // The cell of a column from the search statement's current row.
    virtual wxString FoundText(db::Statement& st, int index) = 0;
    // The same cell as the UTF-8 text it shows, where the list shows a stored text as it is:
    // the search then reads it without making a string of it. False: FoundText.
    virtual bool FoundStoredText(db::Statement& /*st*/, int /*index*/, std::string_view& /*text*/) { return false; }
    // Forgets the pages of rows kept.
    virtual void ForgetPages() = 0;

    // Reads `count` rows from `first` by key; `read` gets each row found with its place from
    // `first`. A record deleted since the load is not read.
    bool ReadRows(int first, int count, const std::function<void(int, db::Statement&)>& read);

private:
    // Pages of a counted query read by their place, before its keys are read: the first ones,
    // and on a server a few reads further down (the screen of the selected row, a jump of the
    // scroll bar); in the key's own order only those nearer the end than the top where the
    // server merges the period (MergesJoined), and on MariaDB those within a few pages of the
    // end (KeyBounds), placed from the end. Each read far down costs a
    // walk to its place, so scrolling on reads the keys; on the file the keys come from the
    // engine in the process, and are read at once.
    static constexpr int kPlacedPages = 2;
    static constexpr int kPlacedReadsFurther = 4;
    // A few pages of rows: those after a key near the end, counted from the key on.
    static constexpr int kFewRows = 16 * kPageRows;

    bool PreparePage();
    // Reads the ordered keys of a counted query; false when they cannot be read.
    bool ReadKeys() const;
    // Up to a page of rows from `first` by their place; `read` gets each with its place from it.
    // `fromEnd`, in the key's own order only: placed from the end of the rows counted.
    bool ReadPlacedRows(int first, int count, const std::function<void(int, db::Statement&)>& read,
                        bool fromEnd = false);
    // The rows of up to a page of keys; `read` gets each with its place among them.
    bool ReadByKeys(const std::int32_t* keys, int count, const std::function<void(int, db::Statement&)>& read);
    // The server's keys cross the network: a counted query there reads them as late as it can.
    bool OnServer() const;
    // Whether the query's order leads with the key itself.
    bool OrderedByKey() const;
    // "SELECT COUNT(...) ..." of the rows a query selects, `also` (" AND ...") one more condition.
    std::string CountSql(const Query& query, const std::string& also = {}) const;
    // Whether the server reads the rows of a query from the key's own table first, merged with
    // the table joined on the key (SetJoinedOnKey).
    bool MergesJoined(const Query& query) const;
    // " FROM ... [WHERE ...]" of those rows, with `also` (" AND ..."): the query's leading
    // conditions without the joined table inside the key's own table's part, the rest after the
    // join; each part gives the columns of its table that `named` and the conditions name.
    std::string MergedFrom(const std::string& named, const Query& query, const std::string& also) const;
    // The row of a key in a counted query from the rows before it in the query's order:
    // -1 when the query leaves the key out, -2 when it cannot tell (the keys must be read).
    int PlaceOfKey(long id) const;
    // In the key's own order alone, the rows after the key when they are few (fewer than a
    // bound), so that a key near the end is placed without counting the period again; -1 when
    // they are not few or cannot be read.
    int RowsAfterKey(long id) const;
    // The table's FROM part, on MariaDB the key's table read through the period's index
    // (SetPeriodIndex) where the database has it.
    std::string CountedFrom() const;
    // Whether the database has the period's index (MariaDB, PostgreSQL), its columns read.
    bool PeriodIndexKnown() const;
    bool ForcesPeriodIndex() const;
    // " WHERE ..." of the query's leading conditions that the period's index decides alone,
    // with the places of their parameters among the query's; empty where none is known.
    std::string ServedConditions(const Query& query, std::vector<size_t>& params) const;
    // On MariaDB the least and the greatest key that the leading conditions the period's index
    // decides alone select (the company, the period), read from that index: a read in the key's
    // order starts at one of them rather than walking the key's index over the years on the
    // other side of the period. False when they cannot be read (no index, no row).
    bool KeyBounds(std::int64_t& least, std::int64_t& greatest);
    // Whether the query's order is led by a column of the table joined on the key.
    bool LedByJoined() const;
    // On MariaDB the table's FROM part with the joined table read first (STRAIGHT_JOIN), the
    // same rows; empty where the FROM part is not the key's table joined on the key alone.
    std::string JoinedFirst() const;
    void StartFind(int index);
    // The first row found so far whose text contains `wanted` (lower case); -1.
    int FoundRow(std::wstring_view wanted) const;
    int ReadOnTo(std::wstring_view wanted);
    // Adds the search statement's current row to m_found.
    void AddFound(db::Statement& st);
    // Appends `text` in lower case to `out`, as wxString::Lower makes it.
    void AppendLower(const wxString& text, std::wstring& out) const;
    // The same from a UTF-8 text, as wxString::FromUTF8 reads it; false, `out` as it was,
    // for a text that is not plain well-formed UTF-8 (the toolkit's conversion decides it).
    bool AppendLowerUtf8(std::string_view text, std::wstring& out) const;
    // Whether the text of a row found contains `wanted`.
    bool Holds(size_t found, std::wstring_view wanted) const;

    // The FROM that counts the query's rows and reads their keys in its order (Query::orderedFrom,
    // or the table).
    std::string OrderedFrom(const Query& query) const;
    const char* const m_table;
    const char* const m_key;
    const int m_columns;
    const char* m_joined = nullptr;
    const char* m_joinedKey = nullptr;
    const char* m_periodIndex = nullptr;
    // Whether the database has the period's index: -1 not looked up yet on this session.
    mutable int m_hasPeriodIndex = -1;
    mutable std::vector<std::string> m_periodColumns; // its columns, as the database names them
    // The key bounds of the open query: 0 not read, 1 read, -1 not to be had.
    int m_boundsRead = 0;
    std::int64_t m_leastKey = 0;
    std::int64_t m_greatestKey = 0;
    db::CSession m_session;
    Query m_query;
    // Read on first need for a counted query: the const lookups of a row's key fill them in.
    mutable std::vector<std::int32_t> m_keys;
    mutable bool m_keysPending = false;
    int m_pendingCount = 0;
    // By row, from the pages read by place and the keys placed by counting.
    mutable std::unordered_map<int, std::int32_t> m_placedKeys;
    int m_placedReadsFurther = 0;
    std::unique_ptr<db::Statement> m_placedStatement;
    std::unique_ptr<db::Statement> m_mergedPlacedStatement; // far down, or led by a joined column
    std::unique_ptr<db::Statement> m_endStatement;          // from the end, in the key's order
    std::unique_ptr<db::Statement> m_mergedEndStatement;    // the same, far from the end
    mutable std::unordered_map<std::int32_t, int> m_rowOfKey; // made on the first search
    std::unique_ptr<db::Statement> m_pageStatement;
    // The keys of the last read by key and their places there, sorted by key.
    std::vector<std::int32_t> m_pageKeys;
    std::vector<std::pair<std::int32_t, int>> m_pageAt;
    // The search of a column: its rows read so far, in list order, with their texts in lower
    // case one after another in m_foundText (a row's text ends where the next one's starts),
    // and the statement that reads on, so that typing reads only as far as the first match.
    // The texts are kept as plain wide characters, not a string each: a search reads on over
    // hundreds of rows a keystroke.
    struct Found {
        int row;
        size_t end; // of its text in m_foundText
    };
    int m_findIndex = -1;
    bool m_findComplete = false;
    std::vector<Found> m_found;
    std::wstring m_foundText;
    std::unique_ptr<db::Statement> m_findStatement;
    // towlower of the ASCII characters, read again at each search (the locale decides them).
    std::array<wchar_t, 128> m_lowerAscii{};
};

// The keyed rows with their pages kept as Row, a record of cell texts: `text`, an array of one
// text a column, and whatever else a list shows.
template <class Row>
class CPagedRows : public CKeyedRows {
public:
    static constexpr int kColumns = static_cast<int>(std::tuple_size_v<decltype(Row::text)>);

    // A cell: " " when the row cannot be read. Valid until the next row is asked for.
    const wxString& GetCellText(int row, int index)
    {
        const Row* r = index >= 0 && index < m_shown ? RowAt(row) : nullptr;
        return r ? r->text[static_cast<size_t>(index)] : m_blank;
    }

protected:
    // `shown`: the columns the list shows, the first ones of Row::text (all of them by default).
    CPagedRows(const char* table, const char* key, int shown = kColumns)
        : CKeyedRows(table, key, std::clamp(shown, 0, kColumns)), m_shown(std::clamp(shown, 0, kColumns))
    {
    }

    // Fills a row from the page statement's current row: every cell shown and whatever else
    // Row holds, since the row may be one read before for another record.
    virtual void ReadRow(db::Statement& st, Row& row) = 0;

    // A row of the list; null off the rows or when it cannot be read.
    const Row* RowAt(int row)
    {
        if (row < 0 || row >= GetRowCount())
            return nullptr;
        const Row* kept = Kept(row);
        // Not kept when the read fails: the next paint tries again.
        return kept || !ReadAround(row) ? kept : Kept(row);
    }

private:
    // A few screens' worth is plenty; scrolling far away starts afresh.
    static constexpr size_t kKeptRows = 64 * kPageRows;

    // The rows of one read; `rows` may hold more, left from an earlier read.
    struct Block {
        std::vector<Row> rows;
        size_t count = 0;
    };

    const Row* Kept(int row) const
    {
        auto it = m_blocks.upper_bound(row);
        if (it == m_blocks.begin())
            return nullptr;
        --it;
        const size_t at = static_cast<size_t>(row - it->first);
        return at < it->second.count ? &it->second.rows[at] : nullptr;
    }

    bool ReadAround(int row)
    {
        if (m_keptRows >= kKeptRows)
            ForgetPages();
        const auto [first, count] = RangeAround(row);
        const size_t n = static_cast<size_t>(count);
        // The rows of a read forgotten are read into again: a screen read afresh (a refresh, a
        // scroll away and back) then makes no string anew for a cell no longer than before.
        Block block;
        block.rows = SpareRows(n);
        block.count = n;
        m_read.assign(n, false);
        const bool read = ReadRows(first, count, [&](int at, db::Statement& st) {
            ReadRow(st, block.rows[static_cast<size_t>(at)]);
            m_read[static_cast<size_t>(at)] = true;
        });
        if (!read) {
            m_spare.push_back(std::move(block.rows));
            return false;
        }
        // A record deleted since the load shows blank cells.
        for (size_t i = 0; i < n; ++i)
            if (!m_read[i]) {
                Row& r = block.rows[i];
                r = Row{};
                std::fill_n(r.text.begin(), m_shown, m_blank);
            }
        // Counted as held, so that the rows kept aside never outgrow what a list may keep.
        m_keptRows += block.rows.size();
        m_blocks.emplace(first, std::move(block));
        return true;
    }

    // At least `n` rows to read into: the fewest kept aside that hold them, else new ones.
    std::vector<Row> SpareRows(size_t n)
    {
        auto best = m_spare.end();
        for (auto it = m_spare.begin(); it != m_spare.end(); ++it)
            if (it->size() >= n && (best == m_spare.end() || it->size() < best->size()))
                best = it;
        std::vector<Row> rows;
        if (best != m_spare.end()) {
            rows.swap(*best);
            m_spare.erase(best);
        } else {
            rows.resize(n);
        }
        return rows;
    }

    // The rows read with a missing one. The list paints a screen from its top down, so on from
    // it up to a page, stopping at a row kept; when that stop came before a page (the list
    // scrolled up onto rows it holds), back from it as well, so that scrolling up line by line
    // does not read a row at a time. The end of the list does not read back: the last screen
    // reads only its own rows.
    std::pair<int, int> RangeAround(int row) const
    {
        int last = row;
        while (last + 1 < GetRowCount() && last + 1 - row < kPageRows && !Kept(last + 1))
            ++last;
        int first = row;
        if (last + 1 < GetRowCount())
            while (first > 0 && last - first + 1 < kPageRows && !Kept(first - 1))
                --first;
        return {first, last - first + 1};
    }

    void ForgetPages() override
    {
        // No more rows kept aside than a list may keep.
        size_t spare = 0;
        for (const std::vector<Row>& rows : m_spare)
            spare += rows.size();
        for (auto& [first, block] : m_blocks)
            if (spare + block.rows.size() <= kKeptRows) {
                spare += block.rows.size();
                m_spare.push_back(std::move(block.rows));
            }
        m_blocks.clear();
        m_keptRows = 0;
    }

    const int m_shown;
    const wxString m_blank{L" "};
    // The rows read, by the first row of each read; the reads never overlap.
    std::map<int, Block> m_blocks;
    size_t m_keptRows = 0;
    // The rows of the reads forgotten, to be read into again.
    std::vector<std::vector<Row>> m_spare;
    // Which rows of the read in progress were found.
    std::vector<bool> m_read;
};

} // namespace listquery
