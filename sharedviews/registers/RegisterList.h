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
#include <functional>
#include <vector>

namespace registers {

// The most descriptors a register list knows.
constexpr int kMaxColumns = 24;

// How a cell shows its value. ByFilter: the text as stored, or in a FILTER_CURRENCY column the
// amount (0,00 for none). The others show a null as a single space: Integer through the
// column's pattern ("%d", "Numerazione %d"), Date as FormatDate, Amount as FormatCurrency.
enum class CellFormat { ByFilter, Integer, Date, Amount };

struct ListColumn {
    const char* name;   // the database column ("Clienti.RagSoc")
    int filterType;     // FILTER_TYPE of the header item: FILTER_TEXT, FILTER_CURRENCY or FILTER_DATE
    int image = -1;     // the image its cells carry (0 office telephone, 1 mobile), -1 none
    CellFormat format = CellFormat::ByFilter;
    const char* pattern = "%d"; // CellFormat::Integer
    // A cell made of two columns (the contacts' last contact: its date and its text): the one
    // selected after this, and the cell's text from the two; none by default.
    const char* alsoSelect = nullptr;
    wxString (*pairText)(db::Statement& st, int col) = nullptr;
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
    int mapCommand = 1127;       // the host's menu command that opens the map
    bool updateFillsSideLists = true; // WM_UPDATEALLDATA refills the side lists too
    // Rows counted and the ordered keys read only when needed (CKeyedRows::OpenCounted): a
    // list that may hold a million rows.
    bool countedRows = false;
    int helpVideo = 1;           // the help video of ID_HELP
    // A null amount shows a blank cell, as a null text does (a summary row not written yet),
    // instead of 0,00.
    bool blankNullAmounts = false;
    // A list's own filter of a descriptor; empty: a prefix for text, a comparison otherwise.
    std::function<listquery::Filter(int index, const wxString& text)> makeFilter{};
    // A list's own cell text from the page statement's column; empty: the text, amounts formatted.
    std::function<wxString(db::Statement& st, int col, int index)> cell{};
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
