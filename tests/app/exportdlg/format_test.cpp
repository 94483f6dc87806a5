// The text of one exported value by its kind and the row's Formato, the kind of output by
// the file's extension, and the bytes of each output encoding.
#include "export/ExportFormat.h"

#include <gtest/gtest.h>

using namespace exportfmt;

namespace {

wxString U(const char* utf8)
{
    return wxString::FromUTF8(utf8);
}

} // namespace

// The extension is compared with case, so "csv" in capitals, or no extension, falls under Other.
TEST(ExportFormat, KindByExactExtension)
{
    EXPECT_EQ(ExportKindOfPath("/a/b.csv"), ExportKind::Csv);
    EXPECT_EQ(ExportKindOfPath("/a/b.txt"), ExportKind::Txt);
    EXPECT_EQ(ExportKindOfPath("/a/b.xml"), ExportKind::Xml);
    EXPECT_EQ(ExportKindOfPath("/a/b.dat"), ExportKind::Other);
    EXPECT_EQ(ExportKindOfPath("/a/b.CSV"), ExportKind::Other);
    EXPECT_EQ(ExportKindOfPath("/a/b.Xml"), ExportKind::Other);
    EXPECT_EQ(ExportKindOfPath("/a/b"), ExportKind::Other);
}

TEST(ExportFormat, Numbers)
{
    // Each case gives a format, a value and the text expected; the format is printed on failure to
    // tell the cases apart.
    struct Case {
        const char* formato;
        long value;
        const char* expected;
    };
    // A format is used if it has exactly one integer conversion, with "%%" as plain text. "%o di
    // %i" has two, so 8 comes out as "8" and not as octal "10". "%99999d" is refused for its
    // width.
    for (const Case& c : std::initializer_list<Case>{
             {"", 42, "42"},
             {"", -7, "-7"},
             {"%05d", 42, "00042"},
             {"N. %d pz", 3, "N. 3 pz"},
             {"%x", 255, "ff"},
             {"%-4i|", 5, "5   |"},
             {"%ld", 12, "12"},
             {"%d pezzi", 3, "3 pezzi"},
             {"%o di %i", 8, "8"},
             {"100%% %d", 9, "100% 9"},
             // Anything but one conversion of the class falls back to "%d".
             {"%s", 42, "42"},
             {"%n", 42, "42"},
             {"%d %d", 42, "42"},
             {"%*d", 42, "42"},
             {"%f", 42, "42"},
             {"abc", 42, "42"},
             {"%", 42, "42"},
             {"%99999d", 42, "42"},
         })
        EXPECT_EQ(FormatIntero(c.value, c.formato), c.expected) << c.formato;

    struct Real {
        const char* formato;
        double value;
        const char* expected;
    };
    // Reals follow the same rule with their own conversions and fall back to two decimals: "%d"
    // with 24.5 gives "24.50". Rounding -0.004 leaves the minus sign, "-0.00".
    for (const Real& c : std::initializer_list<Real>{
             {"", 24.5, "24.50"},
             {"", -0.004, "-0.00"},
             {"%.1f kW", 24.56, "24.6 kW"},
             {"%08.3f", 3.14159, "0003.142"},
             {"%e", 1500.0, "1.500000e+03"},
             {"%lf", 2.5, "2.500000"},
             {"%s", 24.5, "24.50"},
             {"%n", 24.5, "24.50"},
             {"%f %f", 24.5, "24.50"},
             {"%d", 24.5, "24.50"},
         })
        EXPECT_EQ(FormatDecimale(c.value, c.formato), c.expected) << c.formato;
}

TEST(ExportFormat, CurrencyInTheFixedItalianForm)
{
    // The amount is an integer in ten-thousandths: 12345000 / 10000 = 1234.5. The decimal mark is
    // a comma, trailing zeros are dropped and thousands are not grouped.
    EXPECT_EQ(FormatValuta(12345000), "1234,5");
    EXPECT_EQ(FormatValuta(70000), "7");
    // The sign has to be written separately from the whole part, which is 0 here and would lose
    // it.
    EXPECT_EQ(FormatValuta(-1), "-0,0001");
    EXPECT_EQ(FormatValuta(0), "0");
    EXPECT_EQ(FormatValuta(123456789012345), "12345678901,2345");
}

TEST(ExportFormat, Dates)
{
    DBTIMESTAMP d;
    d.year = 2026;
    d.month = 3;
    d.day = 5;
    d.hour = 14;
    d.minute = 7;
    EXPECT_EQ(FormatData(d, ""), "20260305");
    EXPECT_EQ(FormatData(d, "%d/%m/%Y"), "05/03/2026");
    EXPECT_EQ(FormatData(d, "%Y-%m-%d %H:%M"), "2026-03-05 14:07");
    // A code the formatter does not know gives the default.
    EXPECT_EQ(FormatData(d, "%Q"), "20260305");
    // A percent sign with nothing after it spoils the whole format, even though "%d" before it is
    // valid.
    EXPECT_EQ(FormatData(d, "%d%"), "20260305");
    // Every code of a date's numbers, literal text among them, and codes of other kinds.
    d.second = 9;
    // The day of the year is 31 + 28 + 5 = 64, written as "064". 5 March 2026 is a Thursday, which
    // is 4 when Sunday counts as 0.
    const struct {
        const char* format;
        const char* text;
    } cases[] = {
        {"%y%m%d", "260305"},
        {"%H:%M:%S", "14:07:09"},
        {"Data: %d.%m.%Y ore %H", "Data: 05.03.2026 ore 14"},
        {"100%% %d", "100% 05"},
        {"%j/%Y", "064/2026"},
        {"%w %d", "4 05"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatData(d, c.format), c.text) << c.format;
    d.year = 999;
    d.month = 1;
    d.day = 2;
    d.hour = 0;
    // A year below 1000 is padded to four digits, and its short form takes the last two, 99.
    EXPECT_EQ(FormatData(d, "%d/%m/%Y %y"), "02/01/0999 99");
    d.year = 2026;
    d.month = 2;
    d.day = 30;
    // 30 February does not exist, and an impossible date gives an empty text instead of rolling
    // over into March.
    EXPECT_EQ(FormatData(d, ""), "");
}

TEST(ExportFormat, YesNo)
{
    EXPECT_EQ(FormatVeroFalso(true, "V - F"), "V");
    EXPECT_EQ(FormatVeroFalso(false, "V - F"), "F");
    EXPECT_EQ(FormatVeroFalso(true, U("Sì - No")), U("Sì"));
    EXPECT_EQ(FormatVeroFalso(false, U("Sì - No")), "No");
    // The split is at the first hyphen, so everything after it, further hyphens included, is the
    // text for false.
    EXPECT_EQ(FormatVeroFalso(false, "Vero-Falso-Forse"), "Falso-Forse");
    // A hyphen first, or none: V and F.
    EXPECT_EQ(FormatVeroFalso(true, "-Si No"), "V");
    EXPECT_EQ(FormatVeroFalso(false, "-Si No"), "F");
    EXPECT_EQ(FormatVeroFalso(true, ""), "V");
    EXPECT_EQ(FormatVeroFalso(false, "SiNo"), "F");
}

TEST(ExportFormat, TextsCutByFormatoOnly)
{
    const wxString longText(wxUniChar('x'), 300);
    // The two literals join into "Brivo", the first five characters.
    EXPECT_EQ(TagliaTesto("Brivolta", "5"), "Briv" "o");
    // Without a positive number at the start of Formato the text is cut to nothing, not left
    // whole.
    EXPECT_EQ(TagliaTesto("Brivolta", ""), "");
    EXPECT_EQ(TagliaTesto("Brivolta", "abc"), "");
    EXPECT_EQ(TagliaTesto("Brivolta", "-3"), "");
    // Leading blanks are skipped and the number ends at the first character that is not a digit.
    EXPECT_EQ(TagliaTesto("Brivolta", " 3 caratteri"), "Bri");
    EXPECT_EQ(TagliaTesto(longText, "300"), longText);
    EXPECT_EQ(TagliaTesto(longText, "100"), longText.Left(100));
    // A count too large for an integer must not wrap round; it keeps the whole text.
    EXPECT_EQ(TagliaTesto(longText, "99999999999999999999"), longText);
}

TEST(ExportFormat, LegalNature)
{
    EXPECT_EQ(FormatSpeciale(true, "G - F"), "G");
    EXPECT_EQ(FormatSpeciale(false, "G - F"), "F");
    EXPECT_EQ(FormatSpeciale(true, ""), "G");
    EXPECT_EQ(FormatSpeciale(false, ""), "F");
    // Without a hyphen the first character stands for true and the second for false, unlike
    // FormatVeroFalso, which falls back to V and F.
    EXPECT_EQ(FormatSpeciale(true, "21"), "2");
    EXPECT_EQ(FormatSpeciale(false, "21"), "1");
}

TEST(ExportFormat, Encodings)
{
    // Windows-1252: the euro sign, the dashes, the quotes and Œ have a byte of their own; a
    // character outside it and a control character of 0x80 to 0x9F become "?".
    std::string oneByte;
    AppendWindows1252(oneByte, U("Niccolò Œ€–—„”Ł\u0080ÿ"));
    EXPECT_EQ(oneByte, "Niccol\xF2 \x8C\x80\x96\x97\x84\x94??\xFF");
    // The same replacement on text rather than bytes: the euro sign stays and the "Ł" becomes "?".
    EXPECT_EQ(Windows1252Range(U("95 € – Ł")), U("95 € – ?"));

    std::string utf16;
    AppendUtf16(utf16, U("aò€😀"));
    // The emoji lies above U+FFFF and takes two units, D83D and DE00, each with its low byte
    // first. Five units make ten bytes; the length is given because some of them are zero.
    EXPECT_EQ(utf16, std::string("a\0\xF2\0\xAC\x20\x3D\xD8\x00\xDE", 10));

    std::string xml;
    AppendXmlText(xml, U("Èlite & <Soci> \"A\" 'B'\x01"));
    // The control character becomes "?" because XML 1.0 does not allow it, not even as a character
    // reference.
    EXPECT_EQ(xml, U("Èlite &amp; &lt;Soci&gt; &quot;A&quot; &apos;B&apos;?").utf8_string());

    std::string name;
    AppendXmlName(name, "1000");
    AppendXmlName(name, "Impianti");
    // A name cannot start with a digit in XML, so "1000" gets an underscore. The second call adds
    // to the same string, which shows that the function appends and does not clear.
    EXPECT_EQ(name, "_1000Impianti");
}
