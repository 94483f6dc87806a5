// The number of a delivery note or an invoice: unique per company, numbering series (the
// series of its causal) and calendar year. The next number is proposed from the highest
// one stored; the number about to be saved is confirmed under the series' lock, which lasts
// until the transaction ends, so that two workstations never save one number twice.
#pragma once

#include "Lookups.h"
#include "db/Session.h"
#include "win/types.h"

#include <wx/string.h>

#include <string>
#include <vector>

namespace docpages {

// A number as it is checked and stored: without the spaces around it and, when it is digits
// followed by dots, without the dots. "5." is the number 5 with a slip of the finger: kept as a
// text of its own it would stand beside "5" as a second document 5, and no next number would
// ever count it.
wxString CleanDocNumber(const wxString& typed);

// The condition, on the text column given (program SQL), that its value is the same number as
// `numero` (clean), with its values appended to `values`: the same text, and, for a number of
// digits, the same value among the numbers of digits, the way the next number reads them
// ("5" is "05" and "0000000005"; a number has at most 10 characters). An indexed column stays
// usable by the condition.
std::wstring SameNumberCondition(const std::wstring& column, const wxString& numero, std::vector<SqlParam>& values);

// The numbering series of a causal (0 when it has none); false when it cannot be read.
bool ReadNumerazione(db::CSession& session, LONG idCausale, short& numerazione);

// The highest number of the company's documents of that year and series plus one, "1" for
// the first. Only numbers made of digits count; empty when the documents cannot be read.
wxString NextDocNumber(db::CSession& session, bool invoice, LONG idDitta, int year, short numerazione);
// The statement NextDocNumber runs on the engine where the database has the index of numbers
// (shschema::DocNumberIndexKeys), and its values in order: the company, the year (text on the
// file, a number on a server) and the series.
std::wstring NextDocNumberSql(db::Engine engine, bool invoice);
std::vector<SqlParam> NextDocNumberValues(db::Engine engine, LONG idDitta, int year, short numerazione);

enum class NumberUse { Free, Taken, Unknown };
// Whether another document (not idDoc) of the company, year and series carries the number
// (cleaned), compared as SameNumberCondition says. Unknown when the check cannot run.
NumberUse FindDocNumber(db::CSession& session, bool invoice, LONG idDitta, LONG idDoc, int year, short numerazione,
                        const wxString& numero);
// The statement FindDocNumber runs, with its values put in `values`.
const std::wstring& FindDocNumberSql(bool invoice, LONG idDitta, LONG idDoc, int year, short numerazione,
                                     const wxString& numero, std::vector<SqlParam>& values);

// The document being saved, as the confirmation needs it.
struct DocNumberToConfirm {
    bool invoice = false;
    LONG idDitta = 0;
    LONG idDoc = 0;
    LONG idCausale = 0;
    DATE data = 0;     // the document's date: its year is the one checked
    wxString numero;   // the number about to be saved; cleaned, or the next free one when Replaced
    bool proposed = false; // proposed by the page, not typed, for a new document
};

enum class NumberConfirm {
    Kept,     // free: saved as it is
    Replaced, // a proposed number another document took meanwhile: `numero` is the next free one
    Taken,    // typed (or a stored document's own) and held by another document: refused
    Failed,   // the check could not run: refused, the session's error records tell why
    Missing,  // no number (nothing but spaces): refused
};

// Confirms the number, cleaned, under the lock of its series. The lock is taken inside a
// savepoint of the running transaction: kept until the commit or abort when the number goes
// on, released with the savepoint when it is refused, so that no other workstation waits for a
// document that is not being saved.
NumberConfirm ConfirmDocNumber(db::CSession& session, DocNumberToConfirm& doc);

} // namespace docpages
