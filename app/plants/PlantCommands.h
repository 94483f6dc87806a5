// The database side of the plants commands, apart from the view that runs them: the record a
// new plant starts from, the person blocks an edited plant completes, the deletion of plants
// with everything recorded on them, and the notes (saved into a plant, searched).
#pragma once

#include "db/Session.h"

#include <wx/string.h>

#include <vector>

class CImpiantiSet;

namespace plantcmd {

// The values the new-plant wizard starts from: heating and hot water, the documents of the
// conformity page and the yearly check said yes (the engines' 1), TipoImp 0, AnniVer 1; the
// dates, the energy efficiency and every other column the pages do not fill stay null.
void WriteNewPlantDefaults(CImpiantiSet& set);

// Where a "different person" box was left clear, that person is the one before it: the
// occupant takes the owner's block, the appointed responsible person the occupant's, the
// administrator the responsible person's (floor and flat only from owner to occupant).
void CompletePersons(CImpiantiSet& set);

// A plant whose burners and generators are kept one by one: category 1 ("Gruppo termico
// modulare") or 35 kW and more.
bool HasBurnerRows(const CImpiantiSet& set);

// Deletes the plants with their burners, interventions and the interventions' documentation,
// regional and spare-parts rows, all in one transaction: a failure leaves every row in place.
// Unloads left without their intervention could be seen and mended nowhere, yet would lower the
// stock for ever; the stock figures are recomputed in the same transaction.
HRESULT DeletePlants(const db::CSession& session, const std::vector<long>& ids);

// Deletes every burner of a plant.
HRESULT DeleteBurners(const db::CSession& session, long idImpianto);

// A text as the record's notes: null when empty, cut to the column's 49,999 characters.
void SetNote(CImpiantiSet& set, const wxString& text);
// Stores a text as the plant's notes (null when empty, cut to the column's 49,999 characters).
HRESULT SaveNotes(const db::CSession& session, long idImpianto, const wxString& text);

// The LIKE pattern of a notes search: '*' stands for any text, the text may stand anywhere in
// the notes ("caldaia*" gives "%caldaia%", "50%" gives "%50%").
wxString NotesPattern(const wxString& text);

// The plants whose notes match the pattern, in key order; the pattern goes as a bound value.
HRESULT FindNotes(const db::CSession& session, const wxString& pattern, std::vector<long>& ids);

// The list row a repeated notes search moves to: rows are the list rows of the matches in the
// order found (-1 for a match the list does not hold), selected the row now selected. The
// first match after the selected one, going round to the start; -1 when no other listed
// match exists.
int NextNotesMatch(const std::vector<int>& rows, int selected);

} // namespace plantcmd
