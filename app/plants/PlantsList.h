// What the plants register lists, apart from its window: the query a column layout asks for
// (filters as bound values, the sort keys from the fixed column table), and the rows of the
// open query as the list asks for them.
//
// The list never holds the plants: a load reads the count and the ordered keys of the rows
// (IDImpianto the last sort key, so that the order is total), and cells come from pages of
// rows read by key when the list paints them. Finding a plant by id or a text in a column
// works on the keys and on one column read once per load, never row by row from the top.
#pragma once

#include "core/ListQuery.h"
#include "db/Session.h"
#include "win/object.h"
#include "win/oledate.h"

#include <wx/string.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace plants {

constexpr int kColumns = 38;

// The column of Impianti a layout index sorts and filters on ("NomeTit" ...); null outside
// the table.
const char* SortColumn(int index);
// Indexes 36 and 37 filter by date.
bool IsDateColumn(int index);

using Param = listquery::Param;
using Filter = listquery::Filter;
using SortSlots = listquery::SortSlots;
using Query = listquery::Query;

// Text columns: a prefix pattern, "*" standing for any text. Date columns: the comparison
// ParseFilterText reads.
Filter MakeFilter(int index, const wxString& text);

// The list's query from the shown descriptors of a plants layout (listquery::BuildQuery).
Query BuildQuery(const CObArray& layout, bool secondaryKeys, const SortSlots& slots);

// One column's cell text of a row read from the database.
struct Row {
    std::array<wxString, kColumns> text;
    int icon = 0;
};

class CPlantsList {
public:
    static constexpr int kPageRows = 64;

    void SetSession(const db::CSession& session) { m_session = session; }
    const db::CSession& GetSession() const { return m_session; }

    // COUNT of the query's rows, with the same condition and values; 0 when it fails.
    long Count(const Query& query);
    // Reads the ordered keys of the query; on failure the rows before stay as they were.
    HRESULT Open(const Query& query);
    void Close();
    // Forgets the rows read so far (the next cells are read again); the keys stay.
    void DropPages();

    int GetRowCount() const { return static_cast<int>(m_keys.size()); }
    // The plant of a row; 0 off the rows.
    long GetPlantId(int row) const;
    // The row of a plant; -1 when the list does not hold it.
    int FindPlant(long id) const;
    // A cell: " " when the row cannot be read.
    wxString GetCellText(int row, int index);
    // 1 for a large plant (category 1, or 35 kW and more), else 0 (also off the rows).
    int GetIcon(int row);
    // The first row whose text in the column contains `text`, compared in lower case; -1.
    int FindText(int index, const wxString& text);

private:
    struct Page {
        std::vector<Row> rows;
        bool ok = false;
    };
    const Row* RowAt(int row);
    bool ReadPage(int page, Page& out);
    // Adds the search statement's current row to m_found.
    void ReadText();

    db::CSession m_session;
    Query m_query;
    std::vector<std::int32_t> m_keys;
    mutable std::unordered_map<std::int32_t, int> m_rowOfKey; // made on the first search
    std::map<int, Page> m_pages;
    std::unique_ptr<db::Statement> m_pageStatement;
    // The search of a column: its rows read so far, in list order (row, lower-case text), and
    // the statement that reads on, so that typing reads only as far as the first match.
    int m_findIndex = -1;
    bool m_findComplete = false;
    std::vector<std::pair<int, wxString>> m_found;
    std::unique_ptr<db::Statement> m_findStatement;
};

} // namespace plants
