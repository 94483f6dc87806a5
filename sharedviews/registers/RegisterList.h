// What a register list of the library (customers, suppliers, contacts, the registers of the
// documents' subsystem) is made of apart from its window: its table and joins, its key and
// company column, the database column and filter type of each of its descriptors, and the
// rows it reads by position through the shared statement composer (listquery).
//
// A register view passes its own ListDef; the machinery below is the same for all of them.
#pragma once

#include "ListQuery.h"
#include "PagedRows.h"

#include <array>
#include <vector>

namespace registers {

// The most descriptors a register list knows.
constexpr int kMaxColumns = 24;

struct ListColumn {
    const char* name;   // the database column ("Clienti.RagSoc")
    int filterType;     // FILTER_TYPE of the header item: FILTER_TEXT or FILTER_CURRENCY
    int image = -1;     // the image its cells carry (0 office telephone, 1 mobile), -1 none
    // A cell made of two columns (the contacts' last contact: its date and its text): the one
    // selected after this, and the cell's text from the two; none by default.
    const char* alsoSelect = nullptr;
    wxString (*format)(db::Statement& st, int col) = nullptr;
};

struct ListDef {
    const char* from;            // the FROM part: table and joins
    const char* key;             // "Clienti.IDCliente"
    const char* company;         // "Clienti.IDDitta"
    std::vector<ListColumn> columns; // by descriptor
    int viewKind;                // VIEW_KIND of WM_UPDATENUMBER
    const char* profileValue;    // "Settings" / this: the selection kept between sessions
    const char* title;           // "Clienti": the frame title's first part
    int mapKind;                 // the province map's kind
};

struct Row {
    std::array<wxString, kMaxColumns> text;
};

// The rows of a register list by position: the ordered keys read once per fill, pages of rows
// read by key as the list paints them.
class CRegisterRows : public listquery::CPagedRows<Row> {
public:
    explicit CRegisterRows(const ListDef& def);

    const ListDef& Def() const { return m_def; }
    int ColumnCount() const { return static_cast<int>(m_def.columns.size()); }

    // The composer's column table for one company: its condition, sort columns and filters.
    listquery::Columns QueryColumns(long idDitta) const;
    // A descriptor's filter from its text, every value bound: a prefix ("*" any text) for a
    // text column, a comparison for an amount.
    listquery::Filter MakeFilter(int index, const wxString& text) const;

    // The number of rows of a query, from the same WHERE part as the list; -1 on failure.
    long Count(const listquery::Query& query) { return CountRows(query); }
    // The first row, in list order, of a search (BuildSearch); -1 when none is listed.
    int FirstFound(const listquery::Query& search);

    long KeyOf(int row) const { return KeyAt(row); }
    int RowOf(long id) const { return FindKey(id); }

protected:
    std::string PageSelect() const override;
    std::string FindSelect(int index) const override;
    wxString FoundText(db::Statement& st, int index) override;
    void ReadRow(db::Statement& st, Row& row) override;

private:
    wxString Cell(db::Statement& st, int col, int index) const;

    const ListDef& m_def;
};

} // namespace registers
