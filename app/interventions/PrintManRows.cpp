#include "interventions/PrintManRows.h"

#include "interventions/VisitDateText.h"

#include <map>
#include <string>
#include <set>

namespace printman {

namespace {

bool Has(const std::optional<wxString>& text) { return text.has_value(); }

// The text alone when `out` is empty, else appended with its separator.
void AddPart(wxString& out, const wxString& part, const char* prefix, const char* suffix)
{
    if (out.empty())
        out = part;
    else
        out += prefix + part + suffix;
}

} // namespace

int DayNumber(int year, int month, int day) { return year * 10000 + month * 100 + day; }

wxString MaintainerName(const std::optional<wxString>& cognome, const std::optional<wxString>& nome,
                        const std::optional<wxString>& ragSoc, const std::optional<wxString>& telefono)
{
    wxString name;
    if (Has(cognome) && Has(nome))
        name = *cognome + " " + *nome;
    if (Has(ragSoc))
        AddPart(name, *ragSoc, " - ", "");
    if (Has(telefono))
        AddPart(name, *telefono, " - (", ")");
    return name;
}

wxString CustomerText(const std::optional<wxString>& cognome, const std::optional<wxString>& nome,
                      const std::optional<wxString>& ragSoc)
{
    wxString text;
    if (Has(cognome) && Has(nome))
        text = *cognome + " " + *nome;
    if (Has(ragSoc))
        AddPart(text, *ragSoc, " - ", "");
    return text;
}

namespace {

// hh:mm:ss without the formatting machinery: a period's list writes four of them per row.
wxString Clock(long hours, long minutes, long seconds)
{
    char text[32];
    int n = 0;
    const std::string h = std::to_string(hours);
    if (h.size() < 2)
        text[n++] = '0';
    for (char c : h)
        text[n++] = c;
    for (long part : {minutes, seconds}) {
        text[n++] = ':';
        text[n++] = static_cast<char>('0' + part / 10);
        text[n++] = static_cast<char>('0' + part % 10);
    }
    return wxString(text, static_cast<size_t>(n));
}

} // namespace

wxString TimeText(const std::optional<int>& seconds)
{
    const int s = seconds.value_or(0);
    return Clock(s / 3600 % 24, s / 60 % 60, s % 60);
}

wxString SpanText(const std::optional<int>& arrival, const std::optional<int>& departure)
{
    if (!arrival || !departure || *departure < *arrival)
        return wxString();
    return TimeText(*departure - *arrival);
}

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

Report BuildReport(const std::vector<SourceRow>& source, int firstDay, int lastDay, const wxString* filter,
                   const MaintainerNameFn& maintainerName)
{
    Report report;
    report.rows.reserve(source.size());
    std::set<long> groups;
    std::set<wxString> known;
    for (const SourceRow& in : source) {
        if (!in.year || !in.month || !in.day)
            continue;
        const int day = DayNumber(*in.year, *in.month, *in.day);
        if (day < firstDay || day > lastDay)
            continue;
        const wxString name = in.idManutentore ? maintainerName(*in.idManutentore) : wxString();
        if (filter && name != *filter)
            continue;
        if (known.insert(name).second)
            report.names.push_back(name);
        ReportRow row;
        row.isGroup = in.idGruppo && *in.idGruppo >= 1;
        if (row.isGroup && !groups.insert(*in.idGruppo).second)
            continue;
        row.key = row.isGroup ? *in.idGruppo : in.idIntervento.value_or(0);
        row.idImpianto = in.idImpianto.value_or(0);
        row.cells[0] = VisitDateText(*in.year, *in.month, *in.day);
        row.cells[1] = in.pulizia && *in.pulizia != 0 ? "X" : "";
        row.cells[2] = in.controllo && *in.controllo != 0 ? "X" : "";
        row.cells[3] = name;
        row.cells[4] = CustomerText(in.cognomeOcc, in.nomeOcc, in.ragSocOcc);
        row.cells[5] = TimeText(in.arrival);
        row.cells[6] = TimeText(in.departure);
        row.cells[7] = SpanText(in.arrival, in.departure);
        report.rows.push_back(std::move(row));
    }
    std::map<wxString, long> totals;
    for (const ReportRow& row : report.rows)
        totals[row.cells[3]] += SpanSeconds(row.cells[7]);
    for (ReportRow& row : report.rows)
        row.cells[8] = TotalText(totals[row.cells[3]]);
    return report;
}

} // namespace printman
