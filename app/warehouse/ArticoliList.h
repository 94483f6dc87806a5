// What the spare-parts list shows, apart from its window: the query a column layout asks for
// (filters as bound values, the sort keys from the fixed column table), the rows of the open
// query as the list asks for them, and the stock recomputation of every article.
//
// The list never holds the articles: a load reads the count and the ordered keys of the rows
// (IDArticolo the last sort key, so that the order is total), and cells come from pages of
// rows read by key when the list paints them. Finding an article by id or a text in a column
// works on the keys and on one column read once per load, never row by row from the top.
#pragma once

#include "core/ListQuery.h"
#include "db/Session.h"
#include "win/object.h"

#include <wx/string.h>

#include <array>
#include <cstdint>
#include <map>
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

using Param = listquery::Param;
using Filter = listquery::Filter;
using SortSlots = listquery::SortSlots;
using Query = listquery::Query;

// Text columns: a prefix pattern, "*" standing for any text. Typed columns: the comparison
// ParseFilterText reads.
Filter MakeFilter(int index, const wxString& text);

// The list's query from the shown descriptors of a spare-parts layout (listquery::BuildQuery).
Query BuildQuery(const CObArray& layout, bool secondaryKeys, const SortSlots& slots);

// Runs a query's statement with its values bound; null on failure.
std::unique_ptr<db::Statement> Run(const db::CSession& session, const std::string& sql, const std::vector<Param>& params);

// Recomputes Carichi, Scarichi, Giacenza and Riordino of every article from the load rows and
// the unloads, and writes those four columns only (a missing minimum counts 0). One
// transaction when none is running; on failure nothing changes.
HRESULT UpdateGiacenze(const db::CSession& session);

// One row's cell texts, as the list shows them.
struct Row {
    std::array<wxString, kColumns> text;
};

class CArticoliList {
public:
    static constexpr int kPageRows = 64;

    void SetSession(const db::CSession& session) { m_session = session; }
    const db::CSession& GetSession() const { return m_session; }

    // The Sigla of every unit, for the quantity cells; a failure leaves the map empty.
    void LoadUnits();
    // The unit of a key; empty when it is missing.
    wxString UnitText(long idum) const;

    // COUNT of the query's rows, with the same condition and values; -1 when it fails.
    long Count(const Query& query);
    // Reads the ordered keys of the query; on failure the rows before stay as they were.
    HRESULT Open(const Query& query);
    void Close();
    // Forgets the rows read so far (the next cells are read again); the keys stay.
    void DropPages();

    int GetRowCount() const { return static_cast<int>(m_keys.size()); }
    // The article of a row; 0 off the rows.
    long GetIDArticolo(int row) const;
    // The row of an article; -1 when the list does not hold it.
    int FindArticolo(long id) const;
    // A cell: " " when the row cannot be read.
    wxString GetCellText(int row, int index);
    // The first row whose text in the column contains `text`, compared in lower case; -1.
    int FindText(int index, const wxString& text);

private:
    struct Page {
        std::vector<Row> rows;
        bool ok = false;
    };
    const Row* RowAt(int row);
    bool ReadPage(int page, Page& out);

    db::CSession m_session;
    Query m_query;
    std::unordered_map<long, wxString> m_units;
    std::vector<std::int32_t> m_keys;
    mutable std::unordered_map<std::int32_t, int> m_rowOfKey; // made on the first search
    std::map<int, Page> m_pages;
    std::unique_ptr<db::Statement> m_pageStatement;
    // The search of a column: its rows read so far, in list order (row, lower-case text).
    int m_findIndex = -1;
    bool m_findComplete = false;
    std::vector<std::pair<int, wxString>> m_found;
};

} // namespace warehouse
