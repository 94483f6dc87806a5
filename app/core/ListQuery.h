// The query of a register list (plants, spare parts) made from its column layout: the active
// filters as SQL with bound values, the sorted column, and on the file database the four sort
// clicks before the last one as tie-breakers; the table's key is always the last sort key, so
// that the order is total and pages of rows read by key line up.
#pragma once

#include "db/Provider.h"
#include "win/object.h"

#include <wx/string.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace listquery {

// A value bound to the query.
struct Param {
    enum class Kind { Int, Text, Date, Real, Currency } kind = Kind::Int;
    std::int64_t number = 0; // Int; Currency in ten-thousandths
    double real = 0;
    std::string text; // UTF-8
    DBTIMESTAMP date{};
};

Param TextParam(const wxString& text);

// Binds the values in order from the first placeholder.
HRESULT Bind(db::Statement& st, const std::vector<Param>& params);

// A column's filter as SQL with its bound values (empty when the text gives no filter), and the
// condition the layout file keeps.
struct Filter {
    std::string sql;
    std::vector<Param> params;
    wxString fileCondition;
};

// A text column's filter: a prefix pattern, "*" standing for any text.
Filter PrefixFilter(const char* column, const wxString& text);

// The remembered sort clicks: the last slot written (0 none) and the five slots (-1000 empty).
struct SortSlots {
    int last = 0;
    std::array<int, 5> slot{-1000, -1000, -1000, -1000, -1000};
};

struct Query {
    std::string where;   // " WHERE <key> > ? ..."
    std::string orderBy; // " ORDER BY ... <key> ASC"
    std::vector<Param> params;
    int primary = -1;    // layout index of the sorted column, -1 none
};

// What a list's fixed column table gives the query.
struct Columns {
    int count = 0;               // layout indexes 0 .. count - 1
    const char* key = nullptr;   // "IDImpianto"
    std::string where;           // " WHERE IDImpianto > ? AND TipoImp = 0": one placeholder, bound to 0
    std::function<const char*(int)> name;                  // the column a layout index sorts on
    std::function<Filter(int, const wxString&)> makeFilter; // a layout index's filter text
};

// The list's query from the shown descriptors of a layout: their active filters, the sorted
// column, then (secondaryKeys: the file database) the remembered sort clicks.
Query BuildQuery(const Columns& columns, const CObArray& layout, bool secondaryKeys, const SortSlots& slots);

} // namespace listquery
