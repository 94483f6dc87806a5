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
wxString ProposeCode(const wxString& typed, const wxString& found, long count);

// The customer code to propose for the typed text in the company (bound LIKE patterns, "*" a
// wildcard); empty when there is none or the queries fail.
wxString ProposeClientCode(db::CSession& session, long idDitta, const wxString& typed);

// The article code to propose, as for customers; the typed text is a prefix matched with
// ESCAPE, "*" the one wild card.
wxString ProposeArticleCode(db::CSession& session, long idDitta, const wxString& typed);
