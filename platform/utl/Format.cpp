#include "utl/Format.h"

#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>

namespace {

constexpr int kNumberDecimals = 4;
constexpr int kRateDecimals = 2;

bool IsDigit(wxUniChar c)
{
    return c >= '0' && c <= '9';
}

// A fixed-point ASCII text ("-1234.5000") in the Italian form, trailing zeros dropped unless
// the decimals are kept, then `suffix`. Written straight into the wide text, one allocation: a
// list formats a number in every row it shows.
wxString ItalianFromFixed(std::string_view fixed, bool keepDecimals, std::wstring_view suffix = {})
{
    bool negative = false;
    if (!fixed.empty() && fixed[0] == '-') {
        negative = true;
        fixed.remove_prefix(1);
    }
    std::string_view intPart = fixed;
    std::string_view fracPart;
    if (const size_t dot = fixed.find('.'); dot != std::string_view::npos) {
        intPart = fixed.substr(0, dot);
        fracPart = fixed.substr(dot + 1);
    }
    if (intPart.find_first_not_of('0') == std::string_view::npos &&
        fracPart.find_first_not_of('0') == std::string_view::npos)
        negative = false; // no "-0" after rounding
    while (!keepDecimals && !fracPart.empty() && fracPart.back() == '0')
        fracPart.remove_suffix(1);

    const size_t n = intPart.size();
    const size_t length = (negative ? 1 : 0) + n + (n > 0 ? (n - 1) / 3 : 0) +
                          (fracPart.empty() ? 0 : 1 + fracPart.size()) + suffix.size();
    std::array<wchar_t, 256> small;
    std::wstring large;
    wchar_t* out = small.data();
    if (length > small.size()) {
        large.resize(length);
        out = large.data();
    }
    wchar_t* w = out;
    if (negative)
        *w++ = L'-';
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            *w++ = L'.';
        *w++ = static_cast<wchar_t>(intPart[i]);
    }
    if (!fracPart.empty()) {
        *w++ = L',';
        for (const char c : fracPart)
            *w++ = static_cast<wchar_t>(c);
    }
    for (const wchar_t c : suffix)
        *w++ = c;
    return wxString(out, static_cast<size_t>(w - out));
}

// The number found in a text, as decimal digits (no separators).
struct ScannedNumber {
    bool found = false;
    bool negative = false;
    std::string intDigits; // without leading zeros, at least "0"
    std::string fracDigits;
};

// Where the number starts: the first digit, or a sign, "," or "." right before one.
size_t FindNumberStart(const wxString& t)
{
    const size_t n = t.length();
    for (size_t i = 0; i < n; ++i) {
        const wxUniChar c = t[i];
        if (IsDigit(c))
            return i;
        const bool nextDigit = i + 1 < n && IsDigit(t[i + 1]);
        if (c == ',' && nextDigit)
            return i;
        // A "." starts a number only on its own ("MQ. 12" and "N.12" are not 0,12).
        if (c == '.' && nextDigit && (i == 0 || t[i - 1] == ' ' || t[i - 1] == '-' || t[i - 1] == '+'))
            return i;
        if ((c == '-' || c == '+') && i + 1 < n &&
            (nextDigit || ((t[i + 1] == ',' || t[i + 1] == '.') && i + 2 < n && IsDigit(t[i + 2]))))
            return i;
    }
    return wxString::npos;
}

// True when the run is "d{1,3}(.ddd)+": dots that separate thousands.
bool IsGroupedInteger(const std::string& run)
{
    const size_t firstDot = run.find('.');
    if (firstDot == std::string::npos || firstDot == 0 || firstDot > 3)
        return false;
    for (size_t i = firstDot; i < run.size(); i += 4) {
        if (run[i] != '.' || i + 4 > run.size())
            return false;
        for (size_t k = i + 1; k <= i + 3; ++k)
            if (run[k] < '0' || run[k] > '9')
                return false;
    }
    return (run.size() - firstDot) % 4 == 0;
}

ScannedNumber ScanNumber(const wxString& text)
{
    ScannedNumber r;
    const size_t start = FindNumberStart(text);
    if (start == wxString::npos)
        return r;
    size_t i = start;
    if (text[i] == '-' || text[i] == '+') {
        r.negative = text[i] == '-';
        ++i;
    }
    std::string run; // digits, "." and ","
    for (; i < text.length(); ++i) {
        const wxUniChar c = text[i];
        if (!IsDigit(c) && c != '.' && c != ',')
            break;
        run += static_cast<char>(c.GetValue());
    }

    std::string intPart, fracPart;
    if (const size_t comma = run.find(','); comma != std::string::npos) {
        // "," is the decimal separator; dots before it group thousands.
        for (size_t k = 0; k < comma; ++k)
            if (run[k] != '.')
                intPart += run[k];
        for (size_t k = comma + 1; k < run.size() && run[k] >= '0' && run[k] <= '9'; ++k)
            fracPart += run[k];
    } else if (IsGroupedInteger(run)) {
        for (char c : run)
            if (c != '.')
                intPart += c;
    } else {
        // A lone "." typed as the decimal point; a second one ends the number.
        const size_t dot = run.find('.');
        intPart = run.substr(0, dot);
        if (dot != std::string::npos)
            for (size_t k = dot + 1; k < run.size() && run[k] != '.'; ++k)
                fracPart += run[k];
    }
    if (intPart.empty() && fracPart.empty())
        return r;
    const size_t nz = intPart.find_first_not_of('0');
    intPart = nz == std::string::npos ? "0" : intPart.substr(nz);
    r.found = true;
    r.intDigits = intPart;
    r.fracDigits = fracPart;
    return r;
}

// Scaled by 10,000, rounding the fifth decimal half away from zero; false on overflow.
bool ScannedToScaled(const ScannedNumber& s, std::int64_t& out)
{
    constexpr std::uint64_t kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (s.intDigits.size() > 15)
        return false;
    std::uint64_t units = 0;
    for (char c : s.intDigits)
        units = units * 10 + static_cast<std::uint64_t>(c - '0');
    std::string frac = s.fracDigits;
    frac.resize(5, '0');
    std::uint64_t fraction = 0;
    for (int k = 0; k < 4; ++k)
        fraction = fraction * 10 + static_cast<std::uint64_t>(frac[k] - '0');
    std::uint64_t magnitude = units * kCurrencyScale + fraction + (frac[4] >= '5' ? 1 : 0);
    if (magnitude > kMax)
        return false;
    out = s.negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    return true;
}

// Half away from zero of value / divisor for a positive divisor.
std::int64_t DivRound(std::int64_t value, std::int64_t divisor)
{
    std::int64_t q = value / divisor;
    const std::int64_t r = value % divisor;
    if (2 * (r < 0 ? -r : r) >= divisor)
        q += value < 0 ? -1 : 1;
    return q;
}

// The scaled result of an amount times a real number, or invalid when it does not fit.
COleCurrency ScaledProduct(const COleCurrency& amount, long double product)
{
    COleCurrency r;
    if (amount.GetStatus() != COleCurrency::valid) {
        r.SetStatus(amount.GetStatus());
        return r;
    }
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    constexpr long double kLimit = 9223372036854775807.0L;
    if (!std::isfinite(product) || std::fabs(product) >= kLimit) {
        r.SetStatus(COleCurrency::invalid);
        return r;
    }
    r = COleCurrency::FromScaled(std::llroundl(product)); // llround: half away from zero
    return r;
}

int CurrentYear()
{
    const auto today = std::chrono::year_month_day(
        std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
    return static_cast<int>(today.year());
}

} // namespace

wxString FormatNumber(double value, int rate)
{
    if (!std::isfinite(value))
        return wxString();
    const double shown = rate ? value * 100.0 : value;
    std::array<char, 512> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), shown, std::chars_format::fixed,
                                   rate ? kRateDecimals : kNumberDecimals);
    if (res.ec != std::errc())
        return wxString();
    return ItalianFromFixed(std::string_view(buf.data(), static_cast<size_t>(res.ptr - buf.data())), rate != 0,
                            rate ? L"%" : L"");
}

double ParseNumber(const wxString& text, int rate, int /*flag*/)
{
    const ScannedNumber s = ScanNumber(text);
    if (!s.found)
        return 0.0;
    std::string ascii = s.intDigits;
    if (!s.fracDigits.empty())
        ascii += "." + s.fracDigits;
    if (rate)
        ascii += "e-2"; // exact decimal shift: "22,5" reads as 0.225, not 22.5 / 100
    double value = 0.0;
    const auto res = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (res.ec != std::errc() || !std::isfinite(value))
        return 0.0;
    return (s.negative && value != 0.0) ? -value : value;
}

wxString FormatInteger(long value)
{
    std::array<char, 32> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    return wxString::FromAscii(std::string(buf.data(), res.ptr).c_str());
}

long ParseInteger(const wxString& text, int /*flag*/)
{
    const ScannedNumber s = ScanNumber(text);
    if (!s.found || s.intDigits.size() > 10)
        return 0;
    long long magnitude = 0;
    std::from_chars(s.intDigits.data(), s.intDigits.data() + s.intDigits.size(), magnitude);
    const long long value = s.negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return 0;
    return static_cast<long>(value);
}

wxString FormatCurrency(const COleCurrency& amount, const wxString& symbol)
{
    if (amount.GetStatus() != COleCurrency::valid)
        return wxString();
    const std::int64_t scaled = amount.m_cur.int64;
    // Magnitude in unsigned arithmetic so that the most negative amount does not overflow.
    const std::uint64_t mag = scaled < 0 ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
    const std::uint64_t cents = mag / 100 + (mag % 100 >= 50 ? 1 : 0);
    // Written backward straight into a wide buffer: a list formats an amount in every row it
    // shows, and a narrow text widened afterwards cost an allocation and a conversion each.
    wchar_t text[40];
    wchar_t* const end = text + std::size(text);
    wchar_t* p = end;
    *--p = static_cast<wchar_t>(L'0' + cents % 10);
    *--p = static_cast<wchar_t>(L'0' + cents / 10 % 10);
    *--p = L',';
    std::uint64_t whole = cents / 100;
    int digits = 0;
    do {
        if (digits > 0 && digits % 3 == 0)
            *--p = L'.';
        *--p = static_cast<wchar_t>(L'0' + whole % 10);
        whole /= 10;
        ++digits;
    } while (whole != 0);
    if (scaled < 0 && cents != 0)
        *--p = L'-';
    if (symbol.empty())
        return wxString(p, static_cast<size_t>(end - p));
    wxString out = symbol;
    out += L' ';
    out.append(p, static_cast<size_t>(end - p));
    return out;
}

COleCurrency ParseCurrency(const wxString& text, int /*flag*/)
{
    COleCurrency r;
    const ScannedNumber s = ScanNumber(text);
    std::int64_t scaled = 0;
    if (!s.found || !ScannedToScaled(s, scaled)) {
        r.SetStatus(COleCurrency::invalid);
        return r;
    }
    return COleCurrency::FromScaled(scaled);
}

wxString FormatDate(DATE date)
{
    OleDateParts p;
    if (!OleDateToParts(date, p))
        return wxString();
    // Written digit by digit into the wide text: a list formats thousands of these a screen. A
    // valid date's day and month have two digits and its year four (100 to 9999, zero-padded).
    const auto digit = [](int n) { return static_cast<wchar_t>(L'0' + n % 10); };
    const wchar_t text[] = {digit(p.day / 10),  digit(p.day),        L'/',
                            digit(p.month / 10), digit(p.month),      L'/',
                            digit(p.year / 1000), digit(p.year / 100), digit(p.year / 10),
                            digit(p.year)};
    return wxString(text, std::size(text));
}

wxString FormatDate(const COleDateTime& date)
{
    return date.IsValid() ? FormatDate(date.m_dt) : wxString();
}

int ExpandTwoDigitYear(int twoDigits, int currentYear)
{
    int year = (currentYear / 100) * 100 + twoDigits;
    if (year > currentYear + 20)
        year -= 100;
    else if (year < currentYear - 79)
        year += 100;
    return year;
}

bool ParseDate(const wxString& text, DATE& out)
{
    const wxString t = wxString(text).Trim(true).Trim(false);
    int parts[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    size_t i = 0;
    for (int k = 0; k < 3; ++k) {
        if (k > 0) {
            if (i >= t.length() || (t[i] != '/' && t[i] != '-' && t[i] != '.'))
                return false;
            ++i;
        }
        while (i < t.length() && IsDigit(t[i]) && digits[k] < 4) {
            parts[k] = parts[k] * 10 + static_cast<int>(t[i].GetValue() - '0');
            ++digits[k];
            ++i;
        }
        if (digits[k] == 0)
            return false;
    }
    if (i != t.length() || digits[0] > 2 || digits[1] > 2)
        return false;
    int year = parts[2];
    if (digits[2] <= 2)
        year = ExpandTwoDigitYear(year, CurrentYear());
    return OleDateFromParts(year, parts[1], parts[0], 0, 0, 0, out);
}

COleCurrency MulCurrency(const COleCurrency& amount, double factor)
{
    return ScaledProduct(amount, static_cast<long double>(amount.m_cur.int64) * factor);
}

COleCurrency RoundCurrency(const COleCurrency& amount)
{
    if (amount.GetStatus() != COleCurrency::valid)
        return amount;
    const std::int64_t cents = DivRound(amount.m_cur.int64, 100);
    // The most negative amounts cannot gain a cent in magnitude without overflowing.
    if (cents > std::numeric_limits<std::int64_t>::max() / 100 || cents < std::numeric_limits<std::int64_t>::min() / 100) {
        COleCurrency r;
        r.SetStatus(COleCurrency::invalid);
        return r;
    }
    return COleCurrency::FromScaled(cents * 100);
}

COleCurrency ConvertCurrency(const COleCurrency& amount, double rate)
{
    if (rate == 0.0 || !std::isfinite(rate)) {
        COleCurrency r;
        r.SetStatus(amount.GetStatus() == COleCurrency::valid ? COleCurrency::invalid : amount.GetStatus());
        return r;
    }
    return ScaledProduct(amount, static_cast<long double>(amount.m_cur.int64) / rate);
}

COleDateTime DBDateToOleDate(const DBDATE& date)
{
    return COleDateTime(date);
}

COleDateTime TimeStampToOleDate(const DBTIMESTAMP& stamp)
{
    return COleDateTime(stamp);
}

bool OleDateToDBDate(const COleDateTime& date, DBDATE& out)
{
    DBDATE d;
    if (!date.GetAsDBDATE(d))
        return false;
    out = d;
    return true;
}

bool OleDateToTimeStamp(const COleDateTime& date, DBTIMESTAMP& out)
{
    DBTIMESTAMP ts;
    if (!date.GetAsDBTIMESTAMP(ts))
        return false;
    out = ts;
    return true;
}
