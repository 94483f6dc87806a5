// What the spare-parts list shows, apart from its window: the query a column layout asks for
// (filters as bound values, the sort keys from the fixed column table), the rows of the open
// query as the list asks for them, and the stock recomputation of every article.
//
// The rows are listquery::CPagedRows, IDArticolo the key.
#pragma once

#include "ListQuery.h"
#include "PagedRows.h"
#include "db/Session.h"
#include "win/object.h"

#include <wx/string.h>

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace warehouse {

// The data columns of the layout, in its fixed order.
constexpr int kColumns = 10;
enum DataColumn { Codice, Descrizione, ScortaMin, Prezzo, Marca, Fornitore, Carichi, Scarichi, Giacenza, Riordino };

// The Articoli column of a data column ("Codice" ...); null outside the table.
const char* ColumnName(int index);
// The header item's filter type of a data column: text, real or currency (FILTER_TYPE).
int FilterType(int index);
// The quantity columns show the unit before the number.
bool IsQuantity(int index);

using Filter = listquery::Filter;
using SortSlots = listquery::SortSlots;
using Query = listquery::Query;

// Text columns: a prefix pattern, "*" standing for any text. Typed columns: the comparison
// ParseFilterText reads.
Filter MakeFilter(int index, const wxString& text);

// The list's query from the shown descriptors of a spare-parts layout (listquery::BuildQuery). On
// the file database the remembered sort clicks break ties; on the server a text column sorts by
// its lowered text (ServerSortKey), the order its column has there.
Query BuildQuery(const CObArray& layout, bool fileDatabase, const SortSlots& slots);
// The server's ORDER BY key of a layout index where it is not the column itself:
// "lower(CAST(Codice AS text))" for a text; null for the column.
const char* ServerSortKey(int index, bool ascending);

// Recomputes Carichi, Scarichi, Giacenza and Riordino of every article from the load rows and
// the unloads, and writes those four columns only (a missing minimum counts 0). One
// transaction when none is running; on failure nothing changes.
HRESULT UpdateGiacenze(const db::CSession& session);

// One row's cell texts, as the list shows them.
struct Row {
    std::array<wxString, kColumns> text;
};

// The articles of the open query: the shared keyed pages, with the articles' cells and the
// units their quantities show.
class CArticoliList : public listquery::CPagedRows<Row> {
public:
    CArticoliList() : CPagedRows("Articoli", "IDArticolo") {}

    // The Sigla of every unit, for the quantity cells; a failure leaves the map empty.
    void LoadUnits();
    // The unit of a key; empty when it is missing.
    wxString UnitText(long idum) const;

    // COUNT of the query's rows, with the same condition and values; -1 when it fails.
    long Count(const Query& query) { return CountRows(query); }
    // The article of a row; 0 off the rows.
    long GetIDArticolo(int row) const { return KeyAt(row); }
    // The row of an article; -1 when the list does not hold it.
    int FindArticolo(long id) const { return FindKey(id); }

private:
    std::string PageSelect() const override;
    std::string FindSelect(int index) const override;
    wxString FoundText(db::Statement& st, int index) override;
    void ReadRow(db::Statement& st, Row& row) override;

    std::unordered_map<long, wxString> m_units;
};

} // namespace warehouse
