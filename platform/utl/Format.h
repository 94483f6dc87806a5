// Italian display texts for numbers, amounts and dates, and reading them back.
//
// The results never depend on the machine's locale: the program shows Italian formats
// whatever LANG says, so nothing here goes through printf/strtod or the C locale.
//
// Display formats
//   FormatNumber(v, 0)     "1.234,5"     thousands ".", decimals ",", at most 4 decimals,
//                                        trailing zeros dropped ("12", "0,25", "-3,1416")
//   FormatNumber(v, 1)     "22,00%"      v is a fraction shown as a percentage, always with
//                                        2 decimals ("22,50%" for 0.225, "100,00%" for 1), so
//                                        that an edit that re-formats what is typed keeps the
//                                        place for the decimals
//   FormatInteger(n)       "-1234"       plain digits, no thousands separator (document and
//                                        protocol numbers are shown and re-read as typed)
//   FormatCurrency(a, "€") "€ 1.234,50"  always two decimals, rounded half away from zero;
//   FormatCurrency(a, "")  "1.234,50"    the symbol and one space in front when given;
//                          "€ -1.234,50" a negative amount keeps the symbol first;
//                                        "" for an amount whose status is not valid
//   FormatDate(d)          "dd/mm/yyyy"  the calendar date; "" outside the valid range
//
// Pass symbols as wide text (L"€" or from the database): a narrow "€" literal converts
// through the process locale and comes out empty under LANG=C.
//
// Reading back
//   Blanks around the text, a currency symbol or any other leading non-numeric text and
//   a trailing "%" are skipped; the number is the first one found. "," is the decimal
//   separator; "." separates thousands ("1.234,5") unless the text has no "," and the "."
//   is not followed by a group of exactly three digits, in which case it is taken as the
//   decimal point that a user may type out of habit ("1.5" is 1,5, "1.500" is 1500).
//   ParseNumber(text, 1, ...) reads a percentage and gives the fraction: "22" and "22%"
//   both give 0.22.
//
// The flag of ParseNumber, ParseInteger and ParseCurrency (1 in record dialogs and list
// editors, 0 in filters and when list cells are summed) changes nothing: the callers pass
// both values for the same kinds of text, and one text must read the same everywhere.
// Unreadable or blank text gives 0 (ParseNumber, ParseInteger: callers treat 0 as no
// number) or an amount with status invalid (ParseCurrency). ParseInteger takes the
// leading whole number ("12/A" is 12, "12,7" is 12) and refuses one beyond 32 bits.
//
// Currency arithmetic rounds once, half away from zero on the ten-thousandths of the
// currency type; RoundCurrency rounds to the cent, the same way.
#pragma once

#include "win/currency.h"
#include "win/oledate.h"

#include <wx/string.h>

wxString FormatNumber(double value, int rate = 0);
double ParseNumber(const wxString& text, int rate = 0, int flag = 1);

wxString FormatInteger(long value);
long ParseInteger(const wxString& text, int flag = 1);

wxString FormatCurrency(const COleCurrency& amount, const wxString& symbol = wxString());
// Status invalid when the text holds no amount (or one beyond the currency's range).
COleCurrency ParseCurrency(const wxString& text, int flag = 1);

wxString FormatDate(DATE date);
// The same for a date value; "" unless its status is valid (a null column shows empty).
wxString FormatDate(const COleDateTime& date);
// Reads "d/m/yyyy" or "d/m/yy" (also with "-" or "." between the parts), blanks around
// allowed. False for blank text or a date that does not exist.
bool ParseDate(const wxString& text, DATE& out);
// The century of a two-digit year: the year that falls within 79 years before and 20
// after the current year (in 2025, "45" is 2045 and "46" is 1946), so that both old
// installation dates and coming deadlines read right.
int ExpandTwoDigitYear(int twoDigits, int currentYear);

// amount × factor, rounded half away from zero to the ten-thousandth.
COleCurrency MulCurrency(const COleCurrency& amount, double factor);
// The amount rounded to the cent, half away from zero.
COleCurrency RoundCurrency(const COleCurrency& amount);
// amount ÷ rate (a price in the system currency turned into another currency by its
// exchange rate), rounded as MulCurrency; status invalid for a rate of 0.
COleCurrency ConvertCurrency(const COleCurrency& amount, double rate);

// Database dates and OLE dates. A date that does not exist (month 13, 30 February, year
// 0) gives a result with status invalid.
COleDateTime DBDateToOleDate(const DBDATE& date);
COleDateTime TimeStampToOleDate(const DBTIMESTAMP& stamp);
// False, and the output untouched, when the date is not valid.
bool OleDateToDBDate(const COleDateTime& date, DBDATE& out);
bool OleDateToTimeStamp(const COleDateTime& date, DBTIMESTAMP& out);
