#include "core/update/VersionRule.h"

#include <climits>

namespace {

bool IsBlank(wxUniChar c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Leading decimal digits after blanks; 0 when there are none. A number too large for an int
// stays at the largest one rather than wrapping round to a small or negative value.
int LeadingNumber(const wxString& text)
{
    auto it = text.begin();
    while (it != text.end() && IsBlank(*it))
        ++it;
    long long value = 0;
    for (; it != text.end() && *it >= '0' && *it <= '9'; ++it) {
        value = value * 10 + (*it - '0');
        if (value > INT_MAX)
            return INT_MAX;
    }
    return static_cast<int>(value);
}

} // namespace

UpdateVersion ReadVersionText(const wxString& strFile)
{
    UpdateVersion version;
    const int nLastDot = strFile.Find('.', true);
    if (nLastDot == wxNOT_FOUND)
        version.strText = "1.0.0";
    else
        version.strText = strFile.Left(static_cast<size_t>(nLastDot) + 2);

    wxString digits = version.strText;
    digits.Replace(".", "");
    version.nNumber = LeadingNumber(digits);
    return version;
}
