/*
 * Turns field values into the text of an export, and that text into output bytes. A format string
 * that may come from outside is checked before printf or the date formatter sees it, and one that
 * fails the check is replaced by a default, so a bad format costs the layout and not the value.
 * The byte writers add to the end of the caller's buffer and never clear it, so one buffer can
 * collect a whole record. Nothing is remembered between calls except constant tables and one
 * shared C locale object.
 */
#include "export/ExportFormat.h"

#include "win/archive.h"

#include <wx/datetime.h>
#include <wx/filename.h>

#include <clocale>
#include <climits>
#include <cstdio>
#include <locale.h>

ExportKind ExportKindOfPath(const wxString& path)
{
    // The comparison is case-sensitive and the extension comes without its dot: "a.csv" gives Csv,
    // while "a.CSV" or a name with no extension gives Other.
    const wxString ext = wxFileName(path).GetExt();
    if (ext == "csv")
        return ExportKind::Csv;
    if (ext == "xml")
        return ExportKind::Xml;
    if (ext == "txt")
        return ExportKind::Txt;
    return ExportKind::Other;
}

namespace exportfmt {

namespace {

// The C locale for the calling thread while it lives, so that printf writes a full stop
// whatever locale the toolkit set.
class CLocaleScope {
public:
    CLocaleScope()
    {
        // Created once and shared by all later scopes, so it must not be freed in the destructor.
        // uselocale changes the calling thread only; other threads keep their own locale.
        static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        if (c)
            m_previous = uselocale(c);
    }
    ~CLocaleScope()
    {
        // Null means that the C locale could not be made and nothing was switched, so there is
        // nothing to restore.
        if (m_previous)
            uselocale(m_previous);
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t m_previous = nullptr;
};

// T must be the type that the conversion in the format expects, because printf cannot check it.
// Callers therefore pass only formats rebuilt by SafePrintfFormat, or a fixed one.
template <class T>
wxString Printf(const std::string& format, T value)
{
    CLocaleScope scope;
    char small[128];
    const int n = std::snprintf(small, sizeof small, format.c_str(), value);
    if (n < 0)
        return wxString();
    if (static_cast<std::size_t>(n) < sizeof small)
        return wxString::FromUTF8(small, static_cast<std::size_t>(n));
    // snprintf returned the full length without the terminator, so a result of 128 characters or
    // more, such as from "%200d", is printed again into a buffer of exactly n + 1 bytes, and the
    // terminator is then cut off.
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), format.c_str(), value);
    big.resize(static_cast<std::size_t>(n));
    return wxString::FromUTF8(big);
}

bool IsDigit(wxUniChar c)
{
    return c >= '0' && c <= '9';
}

// At most three digits from i; false when there are more.
bool SkipDigits(const wxString& text, std::size_t& i)
{
    std::size_t n = 0;
    while (i < text.length() && IsDigit(text[i])) {
        ++i;
        if (++n > 3)
            return false;
    }
    return true;
}

} // namespace

// Accepts a format with exactly one conversion of the wanted family and rebuilds it in out, so
// printf reads just the one argument it is given. "%5.1lf km" becomes "%5.1f km"; "%s", "%*d", "%d
// %d" and a text without a conversion are refused. The outputs are written only on success.
bool SafePrintfFormat(const wxString& formato, bool real, std::string& out, char* conversion)
{
    const wxString conversions = real ? "fFeEgG" : "diuxXo";
    wxString safe;
    int count = 0;
    char letter = 0;
    for (std::size_t i = 0; i < formato.length(); ++i) {
        const wxUniChar c = formato[i];
        if (c != '%') {
            safe += c;
            continue;
        }
        if (i + 1 < formato.length() && formato[i + 1] == '%') {
            safe += "%%";
            ++i;
            continue;
        }
        const std::size_t start = i++;
        while (i < formato.length() && wxString("-+ #0").Find(formato[i]) != wxNOT_FOUND)
            ++i;
        // Width and precision stop at 999, which bounds the size of the text Printf has to
        // allocate. A star is not a digit, so it fails the conversion test below.
        if (!SkipDigits(formato, i))
            return false;
        if (i < formato.length() && formato[i] == '.') {
            ++i;
            if (!SkipDigits(formato, i))
                return false;
        }
        // A "long" modifier changes nothing for the values passed here: it is dropped.
        const std::size_t beforeLength = i;
        if (i < formato.length() && formato[i] == 'l')
            ++i;
        if (i >= formato.length() || conversions.Find(formato[i]) == wxNOT_FOUND)
            return false;
        if (++count > 1)
            return false;
        safe += formato.Mid(start, beforeLength - start);
        safe += formato[i];
        letter = static_cast<char>(formato[i].GetValue());
    }
    if (count != 1)
        return false;
    out = safe.utf8_string();
    if (conversion)
        *conversion = letter;
    return true;
}

bool SafeDateFormat(const wxString& formato)
{
    // These are the letters allowed after a percent sign; a percent sign at the very end is
    // refused as well.
    static const wxString known = "aAbBcdHIjlmMpSUwWxXyYzZ%";
    for (std::size_t i = 0; i < formato.length(); ++i) {
        if (formato[i] != '%')
            continue;
        if (i + 1 >= formato.length() || known.Find(formato[i + 1]) == wxNOT_FOUND)
            return false;
        // Steps over the letter, so that the second sign of "%%" is not taken for the start of
        // another code.
        ++i;
    }
    return true;
}

wxString FormatIntero(long value, const wxString& formato)
{
    std::string format;
    char conversion = 0;
    if (formato.empty() || !SafePrintfFormat(formato, false, format, &conversion))
        return wxString::Format("%ld", value);
    // The argument must match the conversion now that its "l" is gone: signed letters get an int,
    // the others an unsigned. With "%x", -1 gives ffffffff.
    if (conversion == 'd' || conversion == 'i')
        return Printf(format, static_cast<int>(value));
    return Printf(format, static_cast<unsigned>(static_cast<int>(value)));
}

wxString FormatDecimale(double value, const wxString& formato)
{
    std::string format;
    if (formato.empty() || !SafePrintfFormat(formato, true, format))
        format = "%.2f";
    return Printf(format, value);
}

// The amount is an integer count of ten-thousandths, so no rounding takes place: 125000 gives
// "12,5", 120000 gives "12" and -5 gives "-0,0005".
wxString FormatValuta(std::int64_t tenThousandths)
{
    const bool negative = tenThousandths < 0;
    // Magnitude as unsigned, so that the smallest value does not overflow.
    const std::uint64_t magnitude =
        negative ? ~static_cast<std::uint64_t>(tenThousandths) + 1 : static_cast<std::uint64_t>(tenThousandths);
    wxString text = wxString::Format("%llu", static_cast<unsigned long long>(magnitude / 10000));
    unsigned fraction = static_cast<unsigned>(magnitude % 10000);
    if (fraction) {
        wxString decimals = wxString::Format("%04u", fraction);
        // The fraction is not zero here, so a digit other than 0 remains and stops the loop.
        while (decimals.EndsWith("0"))
            decimals.RemoveLast();
        text += "," + decimals;
    }
    return negative ? "-" + text : text;
}

namespace {

// The codes a date's own numbers give (%d %H %m %M %S %y %Y, and %% for itself), written
// straight from its parts as the calendar's formatter writes them; false for any other code
// (names of days and months, the locale's forms, the zone, the day of the year ...). Building
// the calendar's date reads the machine's time zone each time: an export formats a date for
// every row.
bool FormatDateNumbers(const DBTIMESTAMP& value, const wxString& format, wxString& out)
{
    // Years outside this range do not fit the four digits that "%Y" writes here, so they are left
    // to the calendar's formatter.
    if (value.year < 1 || value.year > 9999)
        return false;
    wxString text;
    const auto digits = [&text](int n, int width) {
        wchar_t d[4];
        for (int i = width - 1; i >= 0; --i, n /= 10)
            d[i] = static_cast<wchar_t>(L'0' + n % 10);
        text.append(d, static_cast<std::size_t>(width));
    };
    for (std::size_t i = 0; i < format.length(); ++i) {
        const wxUniChar c = format[i];
        if (c != '%') {
            text += c;
            continue;
        }
        if (++i == format.length())
            return false;
        switch (format[i].GetValue()) {
        case 'd': digits(value.day, 2); break;
        case 'H': digits(value.hour, 2); break;
        case 'm': digits(value.month, 2); break;
        case 'M': digits(value.minute, 2); break;
        case 'S': digits(value.second, 2); break;
        case 'y': digits(value.year % 100, 2); break;
        case 'Y': digits(value.year, 4); break;
        case '%': text += '%'; break;
        default: return false;
        }
    }
    // Set only once the whole format has been handled, so a refusal halfway leaves no partial text
    // with the caller.
    out = text;
    return true;
}

} // namespace

// A date that does not exist, such as 29 February 2023, gives an empty text. An empty or refused
// format falls back to year, month and day: 5 March 2024 becomes "20240305".
wxString FormatData(const DBTIMESTAMP& value, const wxString& formato)
{
    // The month is tested first because it is then turned into the enum value that GetNumberOfDays
    // needs.
    if (value.month < 1 || value.month > 12 || value.day < 1 ||
        value.day > wxDateTime::GetNumberOfDays(static_cast<wxDateTime::Month>(value.month - 1), value.year) ||
        value.hour > 23 || value.minute > 59 || value.second > 59)
        return wxString();
    const wxString format = !formato.empty() && SafeDateFormat(formato) ? formato : wxString("%Y%m%d");
    wxString numbers;
    if (FormatDateNumbers(value, format, numbers))
        return numbers;
    // Reached only when the format holds a code that the quick path does not write, such as a
    // month name, or the year is out of its range.
    const wxDateTime date(static_cast<wxDateTime::wxDateTime_t>(value.day),
                          static_cast<wxDateTime::Month>(value.month - 1), value.year,
                          static_cast<wxDateTime::wxDateTime_t>(value.hour),
                          static_cast<wxDateTime::wxDateTime_t>(value.minute),
                          static_cast<wxDateTime::wxDateTime_t>(value.second));
    if (!date.IsValid())
        return wxString();
    return date.Format(format);
}

// The format holds both words around its first dash: "Si - No" gives "Si" or "No", with the blanks
// trimmed. Without a dash, or with nothing before it, the result is "V" or "F".
wxString FormatVeroFalso(bool value, const wxString& formato)
{
    const int dash = formato.Find('-');
    if (dash <= 0)
        return value ? "V" : "F";
    wxString text = value ? formato.Left(static_cast<std::size_t>(dash)) : formato.Mid(static_cast<std::size_t>(dash) + 1);
    return text.Trim(true).Trim(false);
}

// Reads a leading number and ignores what follows: " 12abc" gives 12. No digits or a minus sign
// gives 0.
long MaxLength(const wxString& formato)
{
    std::size_t i = 0;
    while (i < formato.length() && (formato[i] == ' ' || formato[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < formato.length() && (formato[i] == '+' || formato[i] == '-'))
        negative = formato[i++] == '-';
    long n = 0;
    bool any = false;
    while (i < formato.length() && IsDigit(formato[i])) {
        any = true;
        // Tests before multiplying, so a long row of digits stays at LONG_MAX instead of
        // overflowing.
        n = n > (LONG_MAX - 9) / 10 ? LONG_MAX : n * 10 + static_cast<long>(formato[i].GetValue() - '0');
        ++i;
    }
    return !any || negative ? 0 : n;
}

// The length counts characters, not bytes. A format for which MaxLength gives 0 yields an empty
// text.
wxString TagliaTesto(const wxString& text, const wxString& formato)
{
    const long n = MaxLength(formato);
    return static_cast<std::size_t>(n) < text.length() ? text.Left(static_cast<std::size_t>(n)) : text;
}

// The first character of the format stands for a company and the last for anyone else, so "AB"
// gives "A" or "B", and a single character serves for both.
wxString FormatSpeciale(bool hasCompanyName, const wxString& formato)
{
    if (formato.empty())
        return hasCompanyName ? "G" : "F";
    return wxString(hasCompanyName ? formato[0] : formato.Last());
}

void AppendWindows1252(std::string& out, const wxString& text)
{
    out += ToCp1252(text);
}

// Encodes and decodes again, so the caller gets the text as it reads after a trip through that
// code page.
wxString Windows1252Range(const wxString& text)
{
    return DecodeCp1252(ToCp1252(text));
}

// Writes the low byte first and adds no byte order mark.
void AppendUtf16(std::string& out, const wxString& text)
{
    auto unit = [&out](unsigned u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>((u >> 8) & 0xFF);
    };
    for (wxUniChar c : text) {
        const unsigned v = c.GetValue();
        if (v >= 0x10000 && v <= 0x10FFFF) {
            // Characters above U+FFFF take two units: U+1F600 leaves 0xF600, which splits into
            // D83D and DE00.
            unit(0xD800 + ((v - 0x10000) >> 10));
            unit(0xDC00 + ((v - 0x10000) & 0x3FF));
        } else {
            unit(v <= 0xFFFF ? v : '?');
        }
    }
}

namespace {

// Does not check its argument: the callers put a substitute in place of whatever XmlChar refuses,
// surrogates included. U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, unsigned v)
{
    if (v < 0x80) {
        out += static_cast<char>(v);
    } else if (v < 0x800) {
        out += static_cast<char>(0xC0 | (v >> 6));
        out += static_cast<char>(0x80 | (v & 0x3F));
    } else if (v < 0x10000) {
        out += static_cast<char>(0xE0 | (v >> 12));
        out += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (v & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (v >> 18));
        out += static_cast<char>(0x80 | ((v >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (v & 0x3F));
    }
}

// The character range of XML 1.0. Other control characters cannot appear in a document even when
// escaped, which is why callers replace them.
bool XmlChar(unsigned v)
{
    return v == 0x9 || v == 0xA || v == 0xD || (v >= 0x20 && v <= 0xD7FF) || (v >= 0xE000 && v <= 0xFFFD) ||
           (v >= 0x10000 && v <= 0x10FFFF);
}

} // namespace

// Both kinds of quote are escaped too, so the result fits an attribute value as well as element
// content.
void AppendXmlText(std::string& out, const wxString& text)
{
    for (wxUniChar c : text) {
        const unsigned v = c.GetValue();
        switch (v) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: AppendUtf8(out, XmlChar(v) ? v : '?'); break;
        }
    }
}

// An XML name cannot be empty or start with a digit, dash or full stop, hence the underscore in
// front: "2a" becomes "_2a" and an empty name "_".
void AppendXmlName(std::string& out, const wxString& name)
{
    if (name.empty() || IsDigit(name[0]) || name[0] == '-' || name[0] == '.')
        out += '_';
    for (wxUniChar c : name)
        AppendUtf8(out, XmlChar(c.GetValue()) ? c.GetValue() : '_');
}

} // namespace exportfmt
