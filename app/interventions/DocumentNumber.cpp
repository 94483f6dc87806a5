#include "interventions/DocumentNumber.h"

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

} // namespace

wxString NumberOf(const wxString& value)
{
    const size_t n = value.length();
    size_t end = 0;
    while (end < n && IsDigit(value[end]))
        ++end;
    if (end > 0)
        return value.Left(end);
    size_t start = n;
    while (start > 0 && IsDigit(value[start - 1]))
        --start;
    if (start < n)
        return value.Mid(start);
    for (size_t i = 0; i < n; ++i) {
        if (IsDigit(value[i])) {
            size_t j = i;
            while (j < n && IsDigit(value[j]))
                ++j;
            return value.Mid(i, j - i);
        }
    }
    return wxString();
}

wxString NextDocumentNumber(const std::vector<wxString>& values)
{
    wxString highest = "0";
    wxString pattern = "0";
    for (const wxString& value : values) {
        const wxString digits = NumberOf(value);
        if (digits.empty())
            continue;
        const wxString number = Decimal(digits);
        if (Greater(number, highest)) {
            highest = number;
            pattern = value;
        }
    }
    const wxString next = PlusOne(highest);
    wxString result = pattern;
    result.Replace(highest, next, true);
    if (result.length() > kMaxChars)
        return next.length() <= kMaxChars ? next : next.Left(kMaxChars);
    return result;
}

} // namespace docnum
