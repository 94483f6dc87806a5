#include "interventions/DocumentNumber.h"

#include <wx/datetime.h>

namespace docnum {

namespace {

bool IsDigit(wxUniChar c)
{
    return c >= '0' && c <= '9';
}

// The decimal text of a run of digits: without leading zeros, "0" for zeros only.
wxString Decimal(const wxString& digits)
{
    size_t first = 0;
    while (first + 1 < digits.length() && digits[first] == '0')
        ++first;
    return digits.Mid(first);
}

// Compares two decimal texts as numbers of any size.
bool Greater(const wxString& a, const wxString& b)
{
    if (a.length() != b.length())
        return a.length() > b.length();
    return a.compare(b) > 0;
}

// A decimal text plus one, of any size.
wxString PlusOne(const wxString& decimal)
{
    wxString out = decimal;
    for (size_t i = out.length(); i-- > 0;) {
        if (out[i] != '9') {
            out[i] = wxUniChar(static_cast<int>(out[i].GetValue()) + 1);
            return out;
        }
        out[i] = '0';
    }
    return "1" + out;
}

struct Run {
    size_t start = 0;
    size_t length = 0;
};

// The run of digits that starts at or after `from`; length 0 when there is none.
Run FirstRunFrom(const wxString& value, size_t from)
{
    const size_t n = value.length();
    for (size_t i = from; i < n; ++i) {
        if (IsDigit(value[i])) {
            size_t j = i;
            while (j < n && IsDigit(value[j]))
                ++j;
            return {i, j - i};
        }
    }
    return {};
}

// Whether a run of digits is the four digits of the year.
bool IsYear(const wxString& digits, int year)
{
    return year >= 1000 && year <= 9999 && digits == wxString::Format("%d", year);
}

// Where the number of a document-number text stands: the run of digits at its start (the next
// run after it when the start is the year itself), else the run at its end, else the first run
// anywhere; length 0 when the text has no digit.
Run NumberRun(const wxString& value, int year)
{
    const size_t n = value.length();
    size_t end = 0;
    while (end < n && IsDigit(value[end]))
        ++end;
    if (end > 0) {
        // Numbers written year first ("2026/15") count within the year; a year alone is a number.
        if (IsYear(value.Left(end), year)) {
            const Run next = FirstRunFrom(value, end);
            if (next.length > 0)
                return next;
        }
        return {0, end};
    }
    size_t start = n;
    while (start > 0 && IsDigit(value[start - 1]))
        --start;
    if (start < n)
        return {start, n - start};
    return FirstRunFrom(value, 0);
}

} // namespace

wxString NumberOf(const wxString& value, int year)
{
    const Run run = NumberRun(value, year);
    return value.Mid(run.start, run.length);
}

wxString NextDocumentNumber(const std::vector<wxString>& values)
{
    return NextDocumentNumber(values, wxDateTime::Now().GetYear());
}

wxString NextDocumentNumber(const std::vector<wxString>& values, int year)
{
    wxString highest = "0";
    wxString pattern;
    Run run;
    for (const wxString& value : values) {
        const Run at = NumberRun(value, year);
        if (at.length == 0)
            continue;
        const wxString number = Decimal(value.Mid(at.start, at.length));
        if (Greater(number, highest)) {
            highest = number;
            pattern = value;
            run = at;
        }
    }
    const wxString next = PlusOne(highest);
    if (run.length == 0)
        return next;
    // Only the run the number was read from changes, keeping its width: other digits of the
    // text (a year, a series) are not the number.
    wxString digits = next;
    if (digits.length() < run.length)
        digits.Prepend(wxString('0', run.length - digits.length()));
    const wxString result = pattern.Left(run.start) + digits + pattern.Mid(run.start + run.length);
    if (result.length() > kMaxChars)
        return next.length() <= kMaxChars ? next : next.Left(kMaxChars);
    return result;
}

} // namespace docnum
