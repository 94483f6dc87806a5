// What the three causal editors share as plain functions: the proposal of the next code while a
// new causal's code is typed, the duplicate check of the code within the company, and the
// numbering series of a kind's space (its combo, the list of the other causals, the next free
// series). Every statement binds its values.
#pragma once

#include "Lookups.h"
#include "db/Session.h"
#include "win/types.h"

#include <wx/string.h>

#include <vector>

class wxChoice;
class wxListBox;

// Causali.Tipo.
enum CAUSALE_TIPO : short { CAUSALE_MAGAZZINO = 1, CAUSALE_FATTURA = 2, CAUSALE_AUTOMEZZI = 3 };

// The next code built from the greatest matching code `highest` with n = matching count + 1:
// the prefix up to the first digit 1-9 is kept, the number there becomes n (one zero of the
// prefix giving way when n reaches a new power of ten), the rest after the number is kept.
wxString BuildCausaleCode(const wxString& highest, long n);

// The proposal from a count of the codes that begin with the typed text and the greatest of them
// (the two statements' first columns, both with `values` bound); empty without a match or when
// a statement fails.
wxString ProposeNextCode(db::CSession& session, const wchar_t* countSql, const wchar_t* highestSql,
                         const std::vector<SqlParam>& values);

// True when the typed text may start a proposal: not empty and not starting with a digit 1-9
// (read on the low seven bits of the character).
bool MayProposeCausaleCode(const wxString& typed);

// The proposal for the typed text among the company's causals of `kind`; empty when there is
// none (no match, a query failing, or text that cannot start one).
wxString ProposeCausaleCode(db::CSession& session, LONG company, short kind, const wxString& typed);

// Whether another causal of the company (any kind) has the code: S_OK with `repeated` set, or the
// failing result.
HRESULT IsCausaleCodeRepeated(db::CSession& session, const wxString& code, LONG idCausale, LONG company,
                              bool& repeated);

// A filter row of the causal (TypeInMov, CatInMov): `insert` runs with `values` when `select` with
// the same values finds no row. S_OK or the failing result.
HRESULT InsertCausaleFilter(db::CSession& session, const wchar_t* select, const wchar_t* insert,
                            const std::vector<SqlParam>& values);

// The kinds sharing a series space: 1 and 3 (delivery notes), 2 alone.
bool SameNumberingSpace(short kind, short other);

// Fills the series combo ("Standard", "Numerazione %d" for every series above 0 in use in the
// space, "Nuova Numerazione"; item data the series, 0 for the first and the last) and the list of
// the other causals of the space with a series ("[Numerazione %d] [%s] %s", item data the series,
// `idCausale` left out). S_OK or the failing result.
HRESULT FillCausaleNumbering(db::CSession& session, LONG company, short kind, LONG idCausale, wxChoice& combo,
                             wxListBox& list);

// The next free series of the space: the greatest series of the company's causals in it plus 1.
HRESULT NextCausaleNumbering(db::CSession& session, LONG company, short kind, short& series);

// The entry of the combo carrying `series` (wxNOT_FOUND when none does).
int FindNumberingEntry(const wxChoice& combo, short series);
