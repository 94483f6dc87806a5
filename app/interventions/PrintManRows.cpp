/*
 * Turns visit records into the text rows of the maintainers' time report. CReportBuilder takes the
 * records one at a time through Add, drops those outside the days or the filter, merges a visit
 * group into one row and sums the hours in a slot per maintainer name. Finish writes the totals,
 * known only after the last record, into the rows and moves the report out, so it must come last
 * and once. The text functions before it build the names, clock times and spans.
 */
#include "interventions/PrintManRows.h"

#include "interventions/VisitDateText.h"

#include <string>
#include <utility>

namespace printman {

namespace {

bool Has(const std::optional<wxString>& text) { return text.has_value(); }

// "Cognome Nome", made in one piece: a period's list writes one a row.
wxString FullName(const wxString& cognome, const wxString& nome)
{
    wxString name;
    name.reserve(cognome.length() + 1 + nome.length());
    name += cognome;
    name += L' ';
    name += nome;
    return name;
}

// The text alone when `out` is empty, else appended with its separator.
void AddPart(wxString& out, const wxString& part, const wchar_t* prefix, const wchar_t* suffix)
{
    // The first part goes in bare and the later ones with their separators: "Cognome Nome - RagSoc
    // - (Telefono)", but just "Telefono" when nothing precedes it.
    if (out.empty())
        out = part;
    else {
        out += prefix;
        out += part;
        out += suffix;
    }
}

} // namespace

// 5 March 2024 gives 20240305. Such numbers compare in calendar order, but their difference is not
// a count of days.
int DayNumber(int year, int month, int day) { return year * 10000 + month * 100 + day; }

wxString MaintainerName(const std::optional<wxString>& cognome, const std::optional<wxString>& nome,
                        const std::optional<wxString>& ragSoc, const std::optional<wxString>& telefono)
{
    // Surname and first name appear only as a pair; if one is null, both are left out.
    wxString name = Has(cognome) && Has(nome) ? FullName(*cognome, *nome) : wxString();
    if (Has(ragSoc))
        AddPart(name, *ragSoc, L" - ", L"");
    if (Has(telefono))
        AddPart(name, *telefono, L" - (", L")");
    return name;
}

wxString CustomerText(const std::optional<wxString>& cognome, const std::optional<wxString>& nome,
                      const std::optional<wxString>& ragSoc)
{
    wxString text = Has(cognome) && Has(nome) ? FullName(*cognome, *nome) : wxString();
    if (Has(ragSoc))
        AddPart(text, *ragSoc, L" - ", L"");
    return text;
}

namespace {

// hh:mm:ss without the formatting machinery: a period's list writes four of them per row.
wxString Clock(long hours, long minutes, long seconds)
{
    // Minutes and seconds must be 0 to 59, as each gets exactly two digits; hours take as many as
    // they need.
    wchar_t text[32];
    int n = 0;
    const std::string h = std::to_string(hours);
    if (h.size() < 2)
        text[n++] = L'0';
    for (char c : h)
        text[n++] = static_cast<wchar_t>(c);
    for (long part : {minutes, seconds}) {
        text[n++] = L':';
        text[n++] = static_cast<wchar_t>(L'0' + part / 10);
        text[n++] = static_cast<wchar_t>(L'0' + part % 10);
    }
    return wxString(text, static_cast<size_t>(n));
}

} // namespace

wxString TimeText(const std::optional<int>& seconds)
{
    // A missing time reads as 00:00:00, and hours wrap at 24.
    const int s = seconds.value_or(0);
    return Clock(s / 3600 % 24, s / 60 % 60, s % 60);
}

wxString SpanText(const std::optional<int>& arrival, const std::optional<int>& departure)
{
    // 08:30:00 to 10:15:00 is 6300 seconds, written 01:45:00. A departure earlier than the arrival
    // gives an empty text.
    if (!arrival || !departure || *departure < *arrival)
        return wxString();
    return TimeText(*departure - *arrival);
}

// Hours do not wrap here: 90000 seconds give 25:00:00, where TimeText gives 01:00:00.
wxString TotalText(long seconds) { return Clock(seconds / 3600, seconds / 60 % 60, seconds % 60); }

long SpanSeconds(const wxString& text)
{
    if (text.length() < 8)
        return 0;
    long h = 0, m = 0, s = 0;
    text.Left(2).ToLong(&h);
    text.Mid(3, 2).ToLong(&m);
    text.Right(2).ToLong(&s);
    return h * 3600 + m * 60 + s;
}

namespace {

// A text made for a cell, swapped into it: the toolkit's strings are copied, never moved.
void Put(wxString& cell, wxString text)
{
    cell.swap(text);
}

// The seconds SpanText's text stands for, without writing and reading the text back.
long SpanSecondsOf(const std::optional<int>& arrival, const std::optional<int>& departure)
{
    // The test and the wrap at 24 hours must match SpanText, or the total would differ from the
    // sum of the spans shown.
    if (!arrival || !departure || *departure < *arrival)
        return 0;
    const long s = *departure - *arrival;
    return s / 3600 % 24 * 3600 + s / 60 % 60 * 60 + s % 60;
}

} // namespace

// Both days are DayNumber values and inclusive. The filter is kept by pointer and must outlive the
// builder.
CReportBuilder::CReportBuilder(int firstDay, int lastDay, const wxString* filter, MaintainerNameFn maintainerName)
    : m_firstDay(firstDay), m_lastDay(lastDay), m_filter(filter), m_maintainerName(std::move(maintainerName))
{
}

std::size_t CReportBuilder::SlotOf(const std::optional<long>& maintainer)
{
    if (maintainer) {
        const auto found = m_slotOfMaintainer.find(*maintainer);
        if (found != m_slotOfMaintainer.end())
            return found->second;
    }
    // Slots go by name: two keys with the same name share one slot and one total, and a visit
    // without a maintainer falls under the empty name.
    const wxString name = maintainer ? m_maintainerName(*maintainer) : wxString();
    const auto [it, added] = m_slotOfName.emplace(name, m_slots.size());
    if (added) {
        NameSlot& slot = m_slots.emplace_back();
        slot.name = name;
        slot.kept = !m_filter || name == *m_filter;
    }
    if (maintainer)
        m_slotOfMaintainer.emplace(*maintainer, it->second);
    return it->second;
}

void CReportBuilder::Add(const SourceRow& in)
{
    if (!in.year || !in.month || !in.day)
        return;
    const int day = DayNumber(*in.year, *in.month, *in.day);
    if (day < m_firstDay || day > m_lastDay)
        return;
    const std::size_t s = SlotOf(in.idManutentore);
    NameSlot& slot = m_slots[s];
    // This test comes before the group is recorded, so a visit of another maintainer does not use
    // up the group's single row.
    if (!slot.kept)
        return;
    // Listed before the group test, so a maintainer whose visits all fall in groups already shown
    // still reaches the combo box.
    if (!slot.listed) {
        slot.listed = true;
        m_report.names.push_back(slot.name);
    }
    const bool isGroup = in.idGruppo && *in.idGruppo >= 1;
    // Only the group's first kept visit makes a row and adds its hours.
    if (isGroup && !m_groups.insert(*in.idGruppo).second)
        return;
    ReportRow& row = m_report.rows.emplace_back();
    row.isGroup = isGroup;
    row.key = isGroup ? *in.idGruppo : in.idIntervento.value_or(0);
    row.idImpianto = in.idImpianto.value_or(0);
    Put(row.cells[0], VisitDateText(*in.year, *in.month, *in.day));
    if (in.pulizia && *in.pulizia != 0)
        row.cells[1] = L"X";
    if (in.controllo && *in.controllo != 0)
        row.cells[2] = L"X";
    row.cells[3] = slot.name;
    Put(row.cells[4], CustomerText(in.cognomeOcc, in.nomeOcc, in.ragSocOcc));
    Put(row.cells[5], TimeText(in.arrival));
    Put(row.cells[6], TimeText(in.departure));
    Put(row.cells[7], SpanText(in.arrival, in.departure));
    slot.seconds += SpanSecondsOf(in.arrival, in.departure);
    // Kept in step with m_report.rows, so that Finish finds the total of each row.
    m_rowSlots.push_back(s);
}

Report CReportBuilder::Finish()
{
    std::vector<wxString> totals;
    totals.reserve(m_slots.size());
    for (const NameSlot& slot : m_slots)
        totals.push_back(TotalText(slot.seconds));
    for (std::size_t r = 0; r < m_report.rows.size(); ++r)
        m_report.rows[r].cells[8] = totals[m_rowSlots[r]];
    return std::move(m_report);
}

Report BuildReport(const std::vector<SourceRow>& source, int firstDay, int lastDay, const wxString* filter,
                   const MaintainerNameFn& maintainerName)
{
    CReportBuilder builder(firstDay, lastDay, filter, maintainerName);
    for (const SourceRow& in : source)
        builder.Add(in);
    return builder.Finish();
}

} // namespace printman
