// The next free code proposed while the user types the code of a new register entry: the
// highest code of the company that begins with what is typed, its tail replaced by the count
// of such codes plus one.
#pragma once

#include <wx/string.h>

namespace db {
class CSession;
}

// Whether a typed code gets a proposal at all: not empty and not starting with a digit from
// 1 to 9 (a letter, "0" or a sign does).
bool CodeGetsProposal(const wxString& typed);

// The proposal from the highest code found and the count of codes that begin with the typed
// text: the count plus one written in decimal, replacing as many trailing characters of the
// found code (after it when the code is not longer than the number). Empty when the typed text
// is not shorter than the found code, when nothing was found or the count is not positive.
// typedBeforeNumber: a number as long as the found code follows the typed text, not the code
// (the fixed assets' way).
wxString ProposeCode(const wxString& typed, const wxString& found, long count, bool typedBeforeNumber = false);

// The suppliers' rule, which the vehicles follow too: the found code with its first run of
// digits (from its first digit 1 to 9) replaced by the count plus one in plain digits; when that
// number gains a digit (10, 100, ...) over enough zeros before it, one zero gives way, so that
// F0009 with 9 codes gives F0010. A found code without a digit from 1 to 9 comes back unchanged.
// Unlike the customers' rule it proposes whatever the length of the typed text. Empty when
// nothing was found or the count is not positive.
wxString ProposeSupplierCode(const wxString& found, long count);

// The highest code of the company's rows in `table` (a table of this library with columns
// Codice and IDDitta) that begin with the typed text, and how many rows do: the typed text is a
// bound prefix in which "*" is the wild card and "%", "_" match themselves. False when none
// does or the queries fail.
bool FindHighestCode(db::CSession& session, const wchar_t* table, long idDitta, const wxString& typed,
                     wxString& found, long& count);

// The vehicle code to propose for the typed text in the company, by the suppliers' rule; empty
// when there is none.
wxString ProposeVehicleCode(db::CSession& session, long idDitta, const wxString& typed);

// The employee code to propose for the typed text in the company, by the suppliers' rule; empty
// when there is none.
wxString ProposeEmployeeCode(db::CSession& session, long idDitta, const wxString& typed);

// The supplier code to propose for the typed text in the company; empty when there is none.
wxString ProposeNextSupplierCode(db::CSession& session, long idDitta, const wxString& typed);

// The customer code to propose for the typed text in the company (a bound prefix, "*" the one
// wild card, "%" and "_" matching themselves); empty when there is none or the queries fail.
wxString ProposeClientCode(db::CSession& session, long idDitta, const wxString& typed);

// The fixed-asset code to propose for the typed text in the company: the customers' rule with
// the typed text before a number as long as the found code; "*" a wildcard.
wxString ProposeCespiteCode(db::CSession& session, long idDitta, const wxString& typed);

// The article code to propose, as for customers; the typed text is a prefix matched with
// ESCAPE, "*" the one wild card.
wxString ProposeArticleCode(db::CSession& session, long idDitta, const wxString& typed);
