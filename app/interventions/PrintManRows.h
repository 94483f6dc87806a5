// The rows of the maintainers' time report, built from the plants-with-visits query: one row per
// visit of the period (one per visit group of a plant with burners), with the maintainer, the
// customer, the times, the hours of the visit and each maintainer's total over the period.
//
// Plain code over plain rows, so that the report's rules are tested without a window.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace printman {

constexpr int kColumns = 9;

// One row of the query, as the report reads it. Times are seconds after midnight.
struct SourceRow {
    std::optional<int> year, month, day; // DataIntervento, all three or none
    std::optional<int> pulizia, controllo;
    std::optional<long> idManutentore;
    std::optional<int> arrival, departure;
    std::optional<long> idIntervento, idGruppo, idImpianto;
    std::optional<wxString> cognomeOcc, nomeOcc, ragSocOcc;
};

struct ReportRow {
    long key = 0;        // the visit group, or the intervention when it has none
    bool isGroup = false;
    long idImpianto = 0; // 0: the row names no plant
    wxString cells[kColumns];
};

struct Report {
    // Each row stays where it was built: a period's rows are thousands, and the toolkit's strings
    // are copied, never moved.
    std::deque<ReportRow> rows;
    std::vector<wxString> names; // the maintainers met, in order of first appearance
};

// The name of a maintainer by key; empty when it cannot be read.
using MaintainerNameFn = std::function<wxString(long)>;

// The report of the visits dated from `first` to `last`, both days included (whatever time of day
// the caller's values carry); with a filter only the rows whose maintainer name equals it. Built
// one source row at a time, as the query reads them, so that no copy of the rows is kept.
class CReportBuilder {
public:
    CReportBuilder(int firstDay, int lastDay, const wxString* filter, MaintainerNameFn maintainerName);
    void Add(const SourceRow& in);
    // The report with its totals; the builder is spent.
    Report Finish();

private:
    // A maintainer's name as the report meets it: whether the filter keeps its rows, whether it
    // is listed yet, and the seconds of its visits.
    struct NameSlot {
        wxString name;
        bool kept = true;
        bool listed = false;
        long seconds = 0;
    };
    std::size_t SlotOf(const std::optional<long>& maintainer);

    int m_firstDay, m_lastDay;
    const wxString* m_filter;
    MaintainerNameFn m_maintainerName;
    Report m_report;
    // Each maintainer is asked for once; its rows count towards the slot of its name
    // (maintainers of the same name share their total, as the rows without one share the empty
    // name's).
    std::vector<NameSlot> m_slots;
    std::map<wxString, std::size_t> m_slotOfName;
    std::unordered_map<long, std::size_t> m_slotOfMaintainer;
    std::vector<std::size_t> m_rowSlots;
    std::unordered_set<long> m_groups;
};

// The report of `source` at once (see CReportBuilder).
Report BuildReport(const std::vector<SourceRow>& source, int firstDay, int lastDay, const wxString* filter,
                   const MaintainerNameFn& maintainerName);

// A date as one comparable number, year * 10000 + month * 100 + day.
int DayNumber(int year, int month, int day);

// "Cognome Nome" when both are there; the company name alone or appended as " - …"; then the
// phone alone or appended as " - (…)".
wxString MaintainerName(const std::optional<wxString>& cognome, const std::optional<wxString>& nome,
                        const std::optional<wxString>& ragSoc, const std::optional<wxString>& telefono);
// "Cognome Nome" of the occupant when both are there; the company name alone or appended.
wxString CustomerText(const std::optional<wxString>& cognome, const std::optional<wxString>& nome,
                      const std::optional<wxString>& ragSoc);
// hh:mm:ss of a time of day; "00:00:00" without one.
wxString TimeText(const std::optional<int>& seconds);
// The hours of a visit, hh:mm:ss; empty without both times or when the departure is earlier.
wxString SpanText(const std::optional<int>& arrival, const std::optional<int>& departure);
// A total, hours beyond a day included: "25:30:00".
wxString TotalText(long seconds);
// The seconds of an hh:mm:ss text (hours from its first two characters, minutes from the
// fourth and fifth, seconds from its last two); 0 for an empty text.
long SpanSeconds(const wxString& text);

} // namespace printman
