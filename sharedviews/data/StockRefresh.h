// The stock summary of articles (one Giacenze row per article) recomputed from the movements
// the session sees, after a document that moves them was saved or deleted: loaded, unloaded
// and in stock, in the base unit, in the second unit (× PesoSpec) and in value. The figures
// are computed afresh (Giacenza.h), never adjusted by the document's own movement.
#pragma once

#include "db/Session.h"
#include "win/types.h"

#include <vector>

namespace giacenza {

// Refreshes each article once, in ascending key order (ids below 1 are passed over). On
// PostgreSQL each article's row is locked before its totals are read, so that two
// workstations saving movements of the same article write figures that count both, and the
// fixed order keeps two such saves from waiting on each other. An article without a row
// gets none. `idDitta` above 0 reads the article's weight within that company. Every
// movement counts, whatever its date (as the warehouse's own recount does): a document dated
// after its save is in the figures at once. A failed lock or write gives its failure, with the
// session's error records set; reads that fail keep their defaults.
HRESULT RefreshStock(db::CSession& session, LONG idDitta, std::vector<LONG> articles);

} // namespace giacenza
