// What the plants register lists, apart from its window: the query a column layout asks for
// (filters as bound values, the sort keys from the fixed column table), and the rows of the
// open query as the list asks for them (listquery::CPagedRows, IDImpianto the key).
#pragma once

#include "ListQuery.h"
#include "PagedRows.h"
#include "db/Session.h"
#include "win/object.h"
#include "win/oledate.h"

#include <wx/string.h>

#include <array>
#include <string>

namespace plants {

constexpr int kColumns = 38;

// The column of Impianti a layout index sorts and filters on ("NomeTit" ...); null outside
// the table.
const char* SortColumn(int index);
// Indexes 36 and 37 filter by date.
bool IsDateColumn(int index);

using Filter = listquery::Filter;
using SortSlots = listquery::SortSlots;
using Query = listquery::Query;

// Text columns: a prefix pattern, "*" standing for any text. Date columns: the comparison
// ParseFilterText reads.
Filter MakeFilter(int index, const wxString& text);

// The list's query from the shown descriptors of a plants layout (listquery::BuildQuery). On the
// file database the remembered sort clicks break ties; on the server a text column sorts by its
// lowered text (ServerSortKey), the order its column has there.
Query BuildQuery(const CObArray& layout, bool fileDatabase, const SortSlots& slots);
// The server's ORDER BY key of a layout index sorted up or down where it is not the column
// itself: "lower(CAST(ComuneTit AS text))"; null for the column.
const char* ServerSortKey(int index, bool ascending);

// One column's cell text of a row read from the database.
struct Row {
    std::array<wxString, kColumns> text;
    int icon = 0;
};

// The plants of the open query: the shared keyed pages, with the plants' cells and icon.
class CPlantsList : public listquery::CPagedRows<Row> {
public:
    CPlantsList() : CPagedRows("Impianti", "IDImpianto") {}

    // COUNT of the query's rows, with the same condition and values; 0 when it fails.
    long Count(const Query& query);
    // Opens the query by its count, its keys read when first needed (OpenCounted); fails when
    // the count fails.
    HRESULT OpenByCount(const Query& query) { return OpenCounted(query, CountRows(query)); }
    // The plant of a row; 0 off the rows.
    long GetPlantId(int row) const { return KeyAt(row); }
    // The row of a plant; -1 when the list does not hold it.
    int FindPlant(long id) const { return FindKey(id); }
    // 1 for a large plant (category 1, or 35 kW and more), else 0 (also off the rows).
    int GetIcon(int row);

private:
    std::string PageSelect() const override;
    std::string FindSelect(int index) const override;
    wxString FoundText(db::Statement& st, int index) override;
    bool FoundStoredText(db::Statement& st, int index, std::string_view& text) override;
    void ReadRow(db::Statement& st, Row& row) override;
};

} // namespace plants
