// How the export writes one value and one file: the kind of output by the file's extension,
// the text of a value by its column's kind and the row's Formato, and the bytes of a text in
// each output encoding.
//
// Formato comes from a template file anyone can write, so it is never handed to printf or
// strftime as it stands: a number format must hold exactly one conversion of the value's
// class, a date format only the date codes the formatter knows; anything else gives the
// default text. Numbers are written in the C locale (a full stop before the decimals) and
// currency in the program's fixed Italian form, whatever the machine's locale.
#pragma once

#include "win/oledate.h"

#include <wx/string.h>

#include <cstdint>
#include <string>

// The output kinds, by the exact (case-sensitive) extension of the chosen file.
enum class ExportKind {
    Csv = 1,   // "csv": one byte per character, CR LF
    Xml = 2,   // "xml": UTF-8, CR LF
    Txt = 3,   // "txt": as csv
    Other = 4, // anything else ("dat", "CSV" ...): UTF-16LE, LF
};

ExportKind ExportKindOfPath(const wxString& path);

namespace exportfmt {

// Whole numbers: "%d", or Formato when it is a safe format for an integer.
wxString FormatIntero(long value, const wxString& formato);
// Reals: "%.2f", or Formato when it is a safe format for a real.
wxString FormatDecimale(double value, const wxString& formato);
// Currency in ten-thousandths: decimal comma, no grouping, no symbol, the decimals it has
// (at most four, trailing zeros dropped): "1234,5", "-0,0001", "12".
wxString FormatValuta(std::int64_t tenThousandths);
// Dates: "%Y%m%d", or Formato when it uses only the date codes the formatter knows.
// Empty for a date that does not exist.
wxString FormatData(const DBTIMESTAMP& value, const wxString& formato);
// Yes/no: with a "-" after the first character of Formato, the trimmed text before the first
// "-" for yes and after it for no; otherwise "V" and "F".
wxString FormatVeroFalso(bool value, const wxString& formato);
// Texts: at most as many characters as Formato's leading whole number (0 when it has none
// or it is negative), so an empty Formato gives an empty text.
wxString TagliaTesto(const wxString& text, const wxString& formato);
// The legal nature of a person: the first character of Formato (or "G") when the person has
// a company name, the last (or "F") when not.
wxString FormatSpeciale(bool hasCompanyName, const wxString& formato);

// The leading whole number of Formato as TagliaTesto reads it.
long MaxLength(const wxString& formato);
// Whether Formato can be used as a printf format for the class (real or whole number): any
// literal text and "%%", and exactly one conversion of the class (d i u x X o, or f F e E g G)
// with flags, a width and a precision of at most three digits each, and no "*". On true,
// `out` is the format for the C library (UTF-8) and `conversion` its conversion letter.
bool SafePrintfFormat(const wxString& formato, bool real, std::string& out, char* conversion = nullptr);
// Whether every "%" of Formato starts a code the date formatter knows.
bool SafeDateFormat(const wxString& formato);

// ---- encodings ----
// The one-byte kinds write Windows-1252, the code page of the files the users exchange: Latin-1
// with the euro sign, the dashes, the typographic quotes, Œ, Š, Ž ... in 0x80 to 0x9F.
// One byte per character, "?" for a character the code page does not have.
void AppendWindows1252(std::string& out, const wxString& text);
// The text as the one-byte kinds write it: "?" for every character Windows-1252 does not have.
wxString Windows1252Range(const wxString& text);
// UTF-16LE code units, no byte-order mark.
void AppendUtf16(std::string& out, const wxString& text);
// UTF-8 with & < > " ' escaped, and "?" for characters XML 1.0 cannot hold.
void AppendXmlText(std::string& out, const wxString& text);
// An element name as UTF-8; a name that cannot start an element (a special field's code in
// digits) gets a leading "_".
void AppendXmlName(std::string& out, const wxString& name);

} // namespace exportfmt
