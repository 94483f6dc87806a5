// The due-maintenance list without its window: which plants fall due in a period (by each
// plant's interval from its newest visit that counts, never maintained, or with the mid-season
// flue-gas test in the period), the texts of their columns, the order of the rows and the lines
// of the exported files. The dialog, the tests and the benchmark all call these.
#pragma once

#include "core/records/ImpiantiScadSet.h"
#include "db/Session.h"
#include "win/oledate.h"
#include "win/types.h"

#include <wx/string.h>

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace printsel {

constexpr int kColumns = 14;
// Columns of the list.
enum : int {
    kColOccupante = 0,
    kColIndirizzoOcc,
    kColComuneOcc,
    kColTelefonoOcc,
    kColCaldaia,
    kColUltimaManutenzione,
    kColUltimaProvaFumi,
    kColProprietario,
    kColIndirizzoTit,
    kColComuneTit,
    kColTelefonoTit,
    kColResponsabile,
    kColManutentore,
    kColTipo,
};

// The fields of a CSV line, and of a text line: the texts of columns 0 to 6 and the technician.
constexpr int kCsvFields = 8;

// ---- the rule ------------------------------------------------------------------------------

// The columns of one joined row (plant with one of its visits) that the rule reads.
struct RuleRow : ScadRuleColumns {
    std::optional<wxString> comuneOcc;
};

struct RuleOptions {
    // The period; each bound counts as its whole day, whatever the time of day it carries.
    COleDateTime start;
    COleDateTime end;
    bool bAlmenoUna = false;       // leave out the plants never maintained
    bool bCleaningsCount = true;   // Settings\Pulizia
    bool bChecksCount = true;      // Settings\Intervento
    wxString town;                 // only this occupant's town (plus plants without one); empty: all
};

enum class Verdict { Skip, Maintenance, Test };

// Judges the joined rows one after the other, in the order of the plants query (by plant,
// newest visit first): a plant is listed at most once, by the first row that lists it.
class CDueRule {
public:
    explicit CDueRule(const RuleOptions& options);
    Verdict Next(const RuleRow& row);

private:
    COleDateTime m_start; // first day at 00:00
    COleDateTime m_end;   // last day at 00:00
    int m_nTestYear = 0;
    RuleOptions m_options;
    std::set<LONG> m_listed;
    std::optional<LONG> m_lastPlant;
};

// The refresh refuses a period that does not span at least one whole day.
bool IsPeriodTooShort(const COleDateTime& start, const COleDateTime& end);

// ---- the fill ------------------------------------------------------------------------------

struct Row {
    LONG idImpianto = 0;
    int image = 0; // 1: the visit is not paid
    std::array<wxString, kColumns> texts;
    // Columns 5 and 6 as dates, for sorting; 0 when the column holds no date.
    DATE date5 = 0;
    DATE date6 = 0;
};

struct FillOptions : RuleOptions {
    LONG tipoImp = 0; // Impianti.TipoImp of the listed kind
};

struct FillResult {
    std::vector<Row> rows;
    // The distinct occupants' towns of the listed rows, ascending.
    std::vector<wxString> towns;
};

// The plants of one kind (the only parameter) with the visits the rule needs for the period,
// in the server's SQL: each plant's newest visit that counts when it can fall due in the period
// (or the plant's row without visits), every row of a plant whose flue-gas test may fall in the
// period; by plant, newest visit first, a visit without a date last. After the record's 38
// columns come the side columns of the row's plant: the first burner's serial, DataRealizzo,
// DataInstallazione, the newest visit's maintainer and the newest combustion test's day.
std::string DueRowsQuery(const RuleOptions& options);

// Reads the plants with their visits (on the server through DueRowsQuery) and lists those due;
// false (and nothing changed) when the plants cannot be read. On the file engine, side columns
// that cannot be read stay empty or "Mai effettuata".
bool Fill(const db::CSession& session, const FillOptions& options, FillResult& result);

// The technician text of a maintainer: company, then "P: name surname" or " - name surname";
// "A: " in front of a company without a whole name.
wxString TechnicianText(const std::optional<wxString>& ragSoc, const std::optional<wxString>& nome,
                        const std::optional<wxString>& cognome);

// The technician texts of every maintainer (IDManutentore > 0), in key order, without repeats
// (a case-insensitive prefix of a text already taken counts as a repeat), each with its key.
std::vector<std::pair<wxString, LONG>> TechnicianChoices(const db::CSession& session);

// The number of the plant's burners; 0 when there is none or they cannot be counted.
int CountBurners(const db::CSession& session, LONG plant);

// The technician text of each page of a print job, from the plant each page entry names: a
// plant's text on every one of its pages, whatever number of pages the job gave it.
std::vector<wxString> TechniciansByPage(const std::vector<long>& pagePlants,
                                        const std::vector<std::pair<long, wxString>>& plantTechnicians);

// ---- sorting -------------------------------------------------------------------------------

// Compares two rows on a column: dates for columns 5 and 6 (none counts as 1 January 1900),
// the texts by character code otherwise. Negative, 0 or positive.
int CompareRows(const Row& a, const Row& b, int column);

// Sorts stably by a column; rows that compare equal keep their order.
template <class R, class Get>
void SortRows(std::vector<R>& rows, int column, bool ascending, Get get);
void SortRows(std::vector<Row>& rows, int column, bool ascending);

// ---- export --------------------------------------------------------------------------------

// The technician of a file line: without any "A:" and "P:", trimmed.
wxString TechnicianForFile(const wxString& cell);

// One CSV field: quoted, with its quotes doubled, when it holds ";", a double quote, CR or LF.
wxString CsvField(const wxString& field);

// The CSV file: its header, then per row the eight fields each followed by ";".
wxString CsvText(const std::vector<std::array<wxString, kCsvFields>>& rows);

// A text line: the eight fields joined by " - ".
wxString TextLine(const std::array<wxString, kCsvFields>& fields);

// The text file of the list: the heading with the period, then the lines.
wxString TextFileText(const std::vector<wxString>& lines, const COleDateTime& start, const COleDateTime& end);

// The text file offered from the forgotten-maintenance reminder: the heading with the product's
// web page and the period from today to today plus 15 days, then the lines.
wxString ReminderTextFileText(const std::vector<wxString>& lines, const COleDateTime& today, const wxString& webPage);

// Writes the text in UTF-8 under a temporary name and puts it in place of the file; false with
// the reason when it cannot, leaving no half-written file.
bool WriteFile(const wxString& path, const wxString& text, wxString* pError);

} // namespace printsel

template <class R, class Get>
void printsel::SortRows(std::vector<R>& rows, int column, bool ascending, Get get)
{
    std::stable_sort(rows.begin(), rows.end(), [&](const R& a, const R& b) {
        const int c = CompareRows(get(a), get(b), column);
        return ascending ? c < 0 : c > 0;
    });
}
