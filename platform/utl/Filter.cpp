/*
 * Translates between a column filter's text and an operator with one or two typed values.
 * ParseFilterText cuts the text at the "#" marks, matches the words against kForms, checks the
 * number of pieces for that operator and reads each value by type. FormatFilterText goes the other
 * way through the same table and WriteValue, so the wording of both directions stays in step.
 * FindImpossibleFilterDate works apart from them: it scans raw text for runs shaped like dates and
 * tests each with ParseDate.
 */
#include "utl/Filter.h"

#include "utl/Format.h"

#include <cmath>
#include <vector>

namespace {

struct OperatorForm {
    FILTER_OP op;
    const char* words; // the wording before the first value, blanks collapsed
};

// Parsing compares the whole wording, ignoring case, so an entry may begin like another without
// being mistaken for it. The blanks must already be single here, because only the parsed text is
// collapsed.
const OperatorForm kForms[] = {
    {FILTER_LESS, "MINORE di"},
    {FILTER_LESS_EQUAL, "MINORE o UGUALE a"},
    {FILTER_EQUAL, "UGUALE a"},
    {FILTER_GREATER, "MAGGIORE di"},
    {FILTER_GREATER_EQUAL, "MAGGIORE o UGUALE a"},
    {FILTER_BETWEEN, "COMPRESO tra"},
};

constexpr double kSecondsPerDay = 86400.0;

// Runs of blanks as one space, none at the ends.
wxString CollapseBlanks(const wxString& text)
{
    wxString out;
    bool blank = false;
    for (wxUniChar c : text) {
        if (c == ' ' || c == '\t') {
            blank = true;
            continue;
        }
        // A blank is written only once a further character follows, which drops the trailing ones;
        // the test on out drops the leading ones.
        if (blank && !out.empty())
            out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

bool IsDigit(wxUniChar c)
{
    return c >= '0' && c <= '9';
}

// A number written by FormatInteger/FormatNumber/FormatCurrency: digits, separators and a
// sign, nothing else, so that words or stray characters make the text unrecognised.
bool LooksNumeric(const wxString& value)
{
    bool digit = false;
    for (wxUniChar c : value) {
        if (IsDigit(c))
            digit = true;
        else if (c != '.' && c != ',' && c != '-' && c != '+' && c != ' ')
            return false;
    }
    return digit;
}

bool ReadInteger(const wxString& value, long& out)
{
    wxString v = wxString(value).Trim(true).Trim(false);
    size_t i = (v.StartsWith("-") || v.StartsWith("+")) ? 1 : 0;
    if (i >= v.length())
        return false;
    for (size_t k = i; k < v.length(); ++k)
        if (!IsDigit(v[k]))
            return false;
    // Ten digits are enough for any 32-bit number; leading zeros count towards them.
    if (v.length() - i > 10)
        return false;
    const long n = ParseInteger(v, 0);
    // ParseInteger gives 0 for a number beyond 32 bits; a written 0 is a real 0.
    if (n == 0 && v.find_first_not_of("+-0") != wxString::npos)
        return false;
    out = n;
    return true;
}

// "HH.MM.SS" with an optional leading "<days>g"; the parts may be padded with blanks.
bool ReadDuration(const wxString& value, double& days)
{
    const wxString v = wxString(value).Trim(true).Trim(false);
    size_t i = 0;
    auto skipBlanks = [&] {
        while (i < v.length() && v[i] == ' ')
            ++i;
    };
    auto readNumber = [&](long& n) {
        skipBlanks();
        const size_t start = i;
        n = 0;
        // Nine digits at most keep n within a 32-bit long; a tenth stays unread and makes the
        // caller's check for the next mark fail.
        while (i < v.length() && IsDigit(v[i]) && i - start < 9)
            n = n * 10 + static_cast<long>(v[i++].GetValue() - '0');
        return i > start;
    };
    long d = 0, h = 0, m = 0, s = 0;
    if (const size_t g = v.find('g'); g != wxString::npos) {
        // The day count must end right at the "g", with no blank or other character between.
        if (!readNumber(d) || i != g)
            return false;
        i = g + 1;
    }
    if (!readNumber(h) || i >= v.length() || v[i++] != '.')
        return false;
    if (!readNumber(m) || i >= v.length() || v[i++] != '.')
        return false;
    if (!readNumber(s) || i != v.length())
        return false;
    // Hours stop at 23 even without a day part, since a full day is written with "g".
    if (h > 23 || m > 59 || s > 59)
        return false;
    days = static_cast<double>(d) + (h * 3600 + m * 60 + s) / kSecondsPerDay;
    return true;
}

// Reads one value between "#"; an empty one leaves `out` empty and succeeds.
bool ReadValue(const wxString& raw, int type, FilterValue& out)
{
    // Resetting first means that an empty value also succeeds with a clean result, before the type
    // is looked at.
    out = FilterValue();
    const wxString value = wxString(raw).Trim(true).Trim(false);
    if (value.empty())
        return true;
    switch (type) {
    case FILTER_TEXT:
        out.strVal = value;
        break;
    case FILTER_INTEGER:
        if (!ReadInteger(value, out.lVal))
            return false;
        break;
    case FILTER_REAL:
        if (!LooksNumeric(value))
            return false;
        out.dblVal = ParseNumber(value, 0, 0);
        break;
    case FILTER_CURRENCY: {
        if (!LooksNumeric(value))
            return false;
        out.cyVal = ParseCurrency(value, 0);
        // Digits and separators alone do not make an amount, so the status of the parsed currency
        // decides.
        if (out.cyVal.GetStatus() != COleCurrency::valid)
            return false;
        break;
    }
    case FILTER_DATE:
        if (!ParseDate(value, out.date))
            return false;
        break;
    case FILTER_DURATION:
        if (!ReadDuration(value, out.dblVal))
            return false;
        break;
    default:
        return false;
    }
    out.empty = false;
    return true;
}

// The pieces of "words #v1# e #v2#": the text outside and inside the "#" marks.
std::vector<wxString> SplitOnHash(const wxString& text)
{
    // Starting with one piece means n marks always give n + 1 pieces, some possibly empty: "UGUALE
    // a #5#" becomes "UGUALE a ", "5" and "".
    std::vector<wxString> parts(1);
    for (wxUniChar c : text) {
        if (c == '#')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

wxString WriteValue(const FilterValue& v, int type)
{
    if (v.empty)
        return wxString();
    switch (type) {
    case FILTER_TEXT:
        return v.strVal;
    case FILTER_INTEGER:
        return FormatInteger(v.lVal);
    case FILTER_REAL:
        return FormatNumber(v.dblVal, 0);
    case FILTER_CURRENCY:
        return FormatCurrency(v.cyVal, wxString());
    case FILTER_DATE: {
        OleDateParts p;
        if (!OleDateToParts(v.date, p))
            return wxString();
        // Only the last two digits of the year are written, 2024 as 24; on reading back, ParseDate
        // settles the century.
        return wxString::Format("%02d/%02d/%02d", p.day, p.month, p.year % 100);
    }
    case FILTER_DURATION:
        return FormatFilterDuration(v.dblVal);
    default:
        return wxString();
    }
}

} // namespace

bool ParseFilterText(const wxString& text, int filterType, FILTER_OP& op, FilterValue& first, FilterValue& second)
{
    // The outputs are cleared at once and set only after every check has passed, so a failure on
    // the second value does not leave the first one behind.
    op = FILTER_UNRECOGNISED;
    first = FilterValue();
    second = FilterValue();
    if (filterType < FILTER_TEXT || filterType > FILTER_DURATION)
        return false;

    const std::vector<wxString> parts = SplitOnHash(text);
    // "words #v#" splits in 3 pieces, "words #v1# e #v2#" in 5.
    if (parts.size() != 3 && parts.size() != 5)
        return false;
    const wxString words = CollapseBlanks(parts[0]);
    FILTER_OP found = FILTER_UNRECOGNISED;
    for (const OperatorForm& form : kForms)
        if (words.CmpNoCase(form.words) == 0)
            found = form.op;
    if (found == FILTER_UNRECOGNISED)
        return false;

    const bool between = found == FILTER_BETWEEN;
    // The wording and the count must agree: "UGUALE a" with two values is refused, and so is
    // "COMPRESO tra" with one.
    if (parts.size() != (between ? 5u : 3u))
        return false;
    // Nothing but blanks may follow the closing "#".
    if (!CollapseBlanks(parts.back()).empty())
        return false;
    if (between && CollapseBlanks(parts[2]).CmpNoCase("e") != 0)
        return false;

    FilterValue v1, v2;
    if (!ReadValue(parts[1], filterType, v1))
        return false;
    if (between && !ReadValue(parts[3], filterType, v2))
        return false;
    op = found;
    first = v1;
    second = v2;
    return true;
}

wxString FindImpossibleFilterDate(const wxString& text)
{
    auto separator = [](wxUniChar c) { return c == '/' || c == '-' || c == '.'; };
    size_t i = 0;
    while (i < text.length()) {
        if (!IsDigit(text[i]) && !separator(text[i])) {
            ++i;
            continue;
        }
        // A run of digits and separators, read whole: a date is the run itself, not a piece of it.
        const size_t start = i;
        while (i < text.length() && (IsDigit(text[i]) || separator(text[i])))
            ++i;
        const wxString run = text.Mid(start, i - start);
        int parts = 0, digits = 0;
        bool shaped = true;
        for (wxUniChar c : run) {
            if (IsDigit(c)) {
                ++digits;
                continue;
            }
            // Day and month: one or two digits each, then the year.
            shaped = shaped && parts < 2 && digits >= 1 && digits <= 2;
            ++parts;
            digits = 0;
        }
        shaped = shaped && parts == 2 && digits >= 1 && digits <= 4;
        DATE date = 0;
        // Only a run shaped like a date is reported, so plain numbers in the text pass unnoticed.
        if (shaped && !ParseDate(run, date))
            return run;
    }
    return wxString();
}

wxString FormatFilterText(FILTER_OP op, int filterType, const FilterValue& first, const FilterValue& second)
{
    if (filterType < FILTER_TEXT || filterType > FILTER_DURATION)
        return wxString();
    for (const OperatorForm& form : kForms) {
        if (form.op != op)
            continue;
        wxString text = wxString(form.words) + " #" + WriteValue(first, filterType) + "#";
        if (op == FILTER_BETWEEN)
            text += " e #" + WriteValue(second, filterType) + "#";
        return text.Left(kMaxFilterText);
    }
    return wxString();
}

wxString FormatFilterDuration(double days)
{
    // The upper bound also keeps the count of seconds well inside a long long.
    if (!std::isfinite(days) || days < 0 || days > 1e9)
        return wxString();
    // Rounding the total before splitting it lets seconds carry over: 86399.9 seconds become 86400
    // and are written as one day, not as 60 seconds.
    const long long total = std::llround(days * kSecondsPerDay);
    const long long d = total / 86400;
    const int h = static_cast<int>(total % 86400 / 3600);
    const int m = static_cast<int>(total % 3600 / 60);
    const int s = static_cast<int>(total % 60);
    if (d >= 1)
        return wxString::Format("%lldg %2d.%2d.%2d", d, h, m, s);
    return wxString::Format("%02d.%02d.%02d", h, m, s);
}
