// The document number the sheet proposes for a new intervention: the year's highest number
// plus one, written the way the numbers of the year are written ("7/B" gives "8/B").
#pragma once

#include <wx/string.h>

#include <string>
#include <vector>

namespace docnum {

// The most characters of Interventi.NumeroDocumento.
constexpr size_t kMaxChars = 50;

// The number of one document-number text of `year`: the run of digits at its start, else the
// run at its end, else the first run anywhere; empty when the text has no digit. Leading zeros
// are kept. A text that begins with the year itself (four digits: "2026/15") is numbered by the
// next run of digits after it; `year` 0 takes no run for a year.
wxString NumberOf(const wxString& value, int year = 0);

// The next number after the given numbers of the year: the value holding the highest number is
// the template, in which the run of digits the number was read from becomes the number plus one,
// as wide as the run was (leading zeros kept: "007/B" gives "008/B"); the rest of the text stays
// as it is ("1/2021" gives "2/2021"; the template is never a format). "1" when no value holds a
// number. When the result would not fit the column, the bare number plus one. The numbers are
// those of `year`, whose four digits at the start of a number are not its number ("2026/16"
// gives "2026/17" in 2026).
wxString NextDocumentNumber(const std::vector<wxString>& values, int year);
// The same for the numbers of the current year, the year the sheet numbers in.
wxString NextDocumentNumber(const std::vector<wxString>& values);

} // namespace docnum

namespace db {
class CSession;
}

namespace docnum {

// The document numbers of the interventions dated in the year (null and empty ones left out).
std::vector<wxString> ReadYearNumbers(const db::CSession& session, int year);

// The numbering lock's series of a year's document numbers.
std::string Series(int year);

enum class Check {
    Ok,       // the number may be stored as it is
    Replaced, // the proposed number was taken meanwhile: `next` holds the next free one
    Taken,    // the number the user typed was taken meanwhile by another workstation (`next`
              // holds the next free one)
    Failed,   // the lock or the reading failed
};

// Checks the number about to be stored with a new intervention, without any lock: what the
// sheet's Finish tells the user while the sheet is still open. `proposed` is what the sheet
// proposed, `number` what is about to be stored, `seen` the year's numbers read when the
// proposal was made.
Check CheckNumber(const db::CSession& session, int year, const wxString& proposed, const wxString& number,
                  const std::vector<wxString>& seen, wxString& next);

// The same check under the year's numbering lock, which it takes in the session's running
// transaction and which holds until that ends: taken only in the short transaction that then
// stores the intervention and commits, never while a window waits for the user.
Check ConfirmNumber(const db::CSession& session, int year, const wxString& proposed, const wxString& number,
                    const std::vector<wxString>& seen, wxString& next);

} // namespace docnum
