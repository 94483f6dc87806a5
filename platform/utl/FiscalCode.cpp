/*
 * Builds and checks parts of the Italian personal tax code, and computes the check digit of an
 * Italian VAT number. GetCodFiscNome and GetCodFiscData produce the name and birth pieces,
 * GetCodFiscCheck the closing letter over the first 15 characters, and ReadCodFiscData takes date
 * and sex back out of the code. The functions share no state, and the ones that return text answer
 * unusable input with an empty string, except that a name without letters gives "XXX".
 */
#include "utl/FiscalCode.h"

namespace {

// The plain upper-case letter of a Latin letter, accented or not; 0 for anything else.
char PlainLetter(wxUniChar ch)
{
    const unsigned c = ch.GetValue();
    if (c >= 'A' && c <= 'Z')
        return static_cast<char>(c);
    if (c >= 'a' && c <= 'z')
        return static_cast<char>(c - 'a' + 'A');
    // Latin-1 letters 0xC0-0xDF; lower case (0xE0-0xFF) lies 0x20 above. Signs,
    // ligatures and letters without a plain form give 0 and are skipped.
    static const char kLatin1[32] = {
        'A', 'A', 'A', 'A', 'A', 'A', 0,   'C', 'E', 'E', 'E', 'E', 'I', 'I', 'I', 'I',
        'D', 'N', 'O', 'O', 'O', 'O', 'O', 0,   'O', 'U', 'U', 'U', 'U', 'Y', 0,   0};
    // Upper and lower case share one table row: 0xC9 and 0xE9 both give index 9, an E. 0xFF needs
    // its own case because its partner 0xDF has no plain letter.
    if (c >= 0xC0 && c <= 0xFF)
        return c == 0xFF ? 'Y' : kLatin1[(c - 0xC0) % 32];
    return 0;
}

bool IsVowel(char c)
{
    return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U';
}

// Values of a character in an odd (1st, 3rd ...) position, for digits and letters alike.
const int kOddValues[26] = {1, 0, 5, 7, 9, 13, 15, 17, 19, 21, 2, 4, 18,
                            20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};

// Index 0-9 for a digit, 0-25 for a letter; -1 for anything else.
int CharIndex(wxUniChar ch, bool& isDigit)
{
    const unsigned c = ch.GetValue();
    isDigit = c >= '0' && c <= '9';
    if (isDigit)
        return static_cast<int>(c - '0');
    if (c >= 'A' && c <= 'Z')
        return static_cast<int>(c - 'A');
    if (c >= 'a' && c <= 'z')
        return static_cast<int>(c - 'a');
    return -1;
}

} // namespace

wxString GetCodFiscNome(const wxString& text, bool surname)
{
    wxString consonants, vowels;
    for (wxUniChar ch : text) {
        const char c = PlainLetter(ch);
        if (c == 0)
            continue;
        (IsVowel(c) ? vowels : consonants) += c;
    }
    // A given name with four or more consonants skips the second: Gianfranco has G, N, F, R, N, C
    // and gives GFR.
    if (!surname && consonants.length() >= 4)
        return wxString() + consonants[0] + consonants[2] + consonants[3];
    // Vowels follow the consonants and X fills the rest, so Mario gives MRA and the surname Fo
    // gives FOX.
    wxString code = consonants + vowels + "XXX";
    return code.Left(3);
}

wxString GetCodFiscData(const COleDateTime& birthDate, bool male)
{
    static const char kMonths[] = "ABCDEHLMPRST";
    if (!birthDate.IsValid())
        return wxString();
    const int year = birthDate.GetYear();
    const int month = birthDate.GetMonth();
    // Adding 40 to the day marks a woman: 5 March 1985 gives 85C45, for a man 85C05.
    const int day = birthDate.GetDay() + (male ? 0 : 40);
    if (month < 1 || month > 12)
        return wxString();
    return wxString::Format("%02d%c%02d", year % 100, kMonths[month - 1], day);
}

wxString GetCodFiscCheck(const wxString& first15)
{
    if (first15.length() < 15)
        return wxString();
    int sum = 0;
    for (size_t i = 0; i < 15; ++i) {
        bool isDigit = false;
        const int index = CharIndex(first15[i], isDigit);
        if (index < 0)
            return wxString();
        // Positions count from 1, so index 0 is an odd position.
        sum += (i % 2 == 0) ? kOddValues[index] : index;
    }
    return wxString(static_cast<char>('A' + sum % 26));
}

bool ReadCodFiscData(const wxString& code11, int currentYear, COleDateTime& birthDate, bool& male)
{
    if (code11.length() < 11)
        return false;
    auto twoDigits = [&](size_t at, int& value) {
        const wxUniChar a = code11[at], b = code11[at + 1];
        if (a < '0' || a > '9' || b < '0' || b > '9')
            return false;
        value = static_cast<int>(a.GetValue() - '0') * 10 + static_cast<int>(b.GetValue() - '0');
        return true;
    };
    int yy = 0, day = 0;
    if (!twoDigits(6, yy) || !twoDigits(9, day))
        return false;
    static const wxString kMonths = "ABCDEHLMPRST";
    // Find returns -1 for an unknown letter, which the added 1 turns into 0 and the next test
    // refuses.
    const int month = kMonths.Find(wxString(code11[8]).Upper()) + 1;
    if (month <= 0)
        return false;
    const bool isMale = day <= 40;
    if (!isMale)
        day -= 40;
    // A year that would lie after currentYear moves back a century: with currentYear 2024, 24
    // reads as 2024 and 25 as 1925.
    const int year = 2000 + yy > currentYear ? 1900 + yy : 2000 + yy;
    const COleDateTime date(year, month, day, 0, 0, 0);
    // Comparing day and month guards against a date that was shifted to another day; the outputs
    // are set only after this test.
    if (date.GetStatus() != COleDateTime::valid || date.GetDay() != day || date.GetMonth() != month)
        return false;
    birthDate = date;
    male = isMale;
    return true;
}

wxString GetPartIvaCheck(const wxString& first10)
{
    if (first10.length() < 10)
        return wxString();
    int sum = 0;
    for (size_t i = 0; i < 10; ++i) {
        const unsigned c = first10[i].GetValue();
        if (c < '0' || c > '9')
            return wxString();
        int digit = static_cast<int>(c - '0');
        if (i % 2 == 1) { // 2nd, 4th ... digit doubled, less 9 above 9
            digit *= 2;
            if (digit > 9)
                digit -= 9;
        }
        sum += digit;
    }
    // The outer remainder turns 10 into 0 when the sum ends in 0. For 1234567890 the sum is 47, so
    // the digit is 3.
    return wxString(static_cast<char>('0' + (10 - sum % 10) % 10));
}
