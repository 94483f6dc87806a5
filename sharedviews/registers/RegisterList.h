// What a register list of the library (customers, suppliers, contacts, the registers of the
// documents' subsystem) is made of apart from its window: its table and joins, its key and
// company column, the database column and filter type of each of its descriptors, and the
// rows it reads by position through the shared statement composer (listquery).
//
// A register view passes its own ListDef; the machinery below is the same for all of them.
#pragma once

#include "ListQuery.h"
#include "PagedRows.h"
#include "win/oledate.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace registers {

// The most descriptors a register list knows.
constexpr int kMaxColumns = 24;

// How a cell shows its value. ByFilter: the text as stored, or in a FILTER_CURRENCY column the
// amount (0,00 for none). The others show a null as a single space: Integer through the
// column's pattern ("%d", "Numerazione %d"), Date as FormatDate, Amount as FormatCurrency.
// Blank: a single space whatever the value (a column read for the row's image only).
enum class CellFormat { ByFilter, Integer, Date, Amount, Blank };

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

struct Row;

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
    // The table `from` joins the key's own table to, on the key, with its key column
    // ("AppFatture", "AppFatture.IDFattura"): the server counts a period by the key's own
    // table first (CKeyedRows::SetJoinedOnKey); every column of both is then named with its
    // table. None by default.
    const char* joinedOnKey = nullptr;
    const char* joinedKey = nullptr;
    // The index of the key's own table that serves the company and the period
    // (CKeyedRows::SetPeriodIndex); none by default.
    const char* periodIndex = nullptr;
    int helpVideo = 1;           // the help video of ID_HELP
    // A null amount shows a blank cell, as a null text does (a summary row not written yet),
    // instead of 0,00.
    bool blankNullAmounts = false;
    // A list's own filter of a descriptor; empty: a prefix for text, a comparison otherwise.
    std::function<listquery::Filter(int index, const wxString& text)> makeFilter{};
    // A list's own cell text from the page statement's column; empty: the text, amounts formatted.
    std::function<wxString(db::Statement& st, int col, int index)> cell{};
    // What differs among the registers, each with the customers' value by default.
    const char* emptyText = " ";        // the text of a null cell and of a row that cannot be read
    const char* extraColumns = "";      // ", UM1, HasVar": read after the descriptors' columns, for readRow
    // The view's own cells and row image from the page statement's current row (the key in
    // column 0, descriptor i in column i + 1, then the extra columns); null: the stored texts,
    // amounts as currency.
    void (*readRow)(db::Statement& st, int columns, Row& row) = nullptr;
    // The row's own image from the page statement's current row, after the cells the columns
    // give; null: the register's.
    int (*rowImage)(db::Statement& st, int columns) = nullptr;
    // WM_CLOSEPARAM stores no width below this (0: as the list has it).
    int minColumnWidth = 20;
    // A sort click selects again the records selected before it; false: the rows selected
    // stay selected by their place.
    bool sortKeepsSelection = true;
    // The print templates' entity (TEMPLATE_KIND's low word); 0: the register prints nothing here.
    int printEntity = 0;
    bool countAfterPrinting = false;    // WM_UPDATENUMBER (VIEW_KIND, 0) at the end of printing
    // Every join of `from` is a LEFT JOIN on the joined table's key (a look-up of a town, a
    // bank): the list holds the key's own table's rows, one each, so its keys in an order of
    // that table's alone may be read from that table alone, where an index holds them all.
    bool joinsAddNoRow = false;
};

struct Row {
    std::array<wxString, kMaxColumns> text;
    int image = -1; // the row's own image in the first column, -1 the register's
};

// Statements of the register views, every value bound.
SqlParam IntParam(long value);
// A day of the period at its start or (endOfDay) at 23:59:59.
SqlParam DayParam(const SYSTEMTIME& day, bool endOfDay);
// A day of a date filter bound as a timestamp, so that both engines compare dates: at its
// start or (endOfDay) at 23:59:59.
SqlParam DayParam(DATE date, bool endOfDay);
// 1 January 1800 at its start: earlier than any date a register holds.
SqlParam OpenDay();
// A date column of a list whose condition always carries two parameters for it: with an active
// filter the operator's comparison and its two days (≤ takes the whole day, > starts after the
// day unless greaterFromDayStart, between takes both whole days), else, and for a text that is
// not a date filter, "(c > ? OR c IS NULL)" twice with 1 January 1800. The fragment starts with
// " AND "; its parameters are appended to params.
std::string DatePair(const char* column, const wxString& text, bool active, std::vector<SqlParam>& params,
                     bool greaterFromDayStart = false);
// The type-ahead search in such a date column: the operator's comparison written twice (or the
// between) with every day from its start; an empty filter for a text that is not a date filter.
listquery::Filter DateSearch(const char* column, const wxString& text);
// The filter of a date column that takes the place of the list's period (the journal's and the
// documents' lists): the operator written twice, both days bound, from midnight or to 23:59:59
// for "MINORE o UGUALE a", "MAGGIORE di" and the end of "COMPRESO tra". The layout keeps the
// text itself, read again at every fill. Empty for a text that is not a date filter.
listquery::Filter PeriodDateFilter(const char* column, const wxString& text);
// The period of such a list, " AND (<column> BETWEEN ? AND ?)" with both bounds bound as given,
// which an active filter of descriptor `dateIndex` replaces.
void SetReplaceablePeriod(listquery::Columns& columns, const char* column, int dateIndex, const SYSTEMTIME& from,
                          const SYSTEMTIME& to);
// A kind column filtered by name: the kinds (numbered by their place in `names`) whose name
// contains the text in any case, bound, with the condition the layout keeps ("c = 7", or
// "(c = 0 OR c = 3)" for several); a text that names no kind gives a condition no row meets and
// keeps none.
listquery::Filter KindFilter(const char* column, const wchar_t* const* names, int count, const wxString& text);
// Prepared, bound and executed on the session; null on any failure.
std::unique_ptr<db::Statement> RunBound(const db::CSession& session, const std::string& sql,
                                        const std::vector<SqlParam>& params);
// A text column, empty when null; a date column by FormatDate, empty when null.
wxString ColumnText(db::Statement& st, int col);
wxString ColumnDate(db::Statement& st, int col);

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
    // A cell, the empty-cell text when the row cannot be read (valid until the next row is
    // asked for); the row's own image, -1 none.
    const wxString& CellText(int row, int index);
    int ImageOf(int row);

protected:
    std::string PageSelect() const override;
    std::string FindSelect(int index) const override;
    wxString FoundText(db::Statement& st, int index) override;
    void ReadRow(db::Statement& st, Row& row) override;

private:
    wxString Cell(db::Statement& st, int col, int index) const;

    // MariaDB's hint naming the index of the company's column of `table` where the database has
    // it, else empty.
    std::string CompanyIndexHint(const std::string& table) const;

    const ListDef& m_def;
    mutable std::string m_companyIndex; // CompanyIndexHint's answer once looked up (" " none)
    // The def's empty-cell text made once: the narrow text went through the locale's
    // converter at every null cell.
    const wxString m_emptyText;
};

} // namespace registers
