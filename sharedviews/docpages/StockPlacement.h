// Where the quantity of a document row lies inside a warehouse: the placements of ReordMag
// (BollaFattura 1 a delivery-note row, 0 an invoice row; Entrata 1 in, 0 out; IDReparto 0 the
// warehouse itself). The stock of a location, what the row already placed there, the one
// writer of a placement, the loads the L.I.F.O./F.I.F.O. proposal follows, and the removal
// of a row whose placement failed. Every statement binds its values and runs on the caller's
// session, inside the sheet's transaction.
#pragma once

#include "db/Session.h"
#include "win/types.h"

#include <vector>

namespace docpages {

// The document row a placement belongs to, as the placement dialog reads it.
struct PlacedRow {
    LONG idSottoMov = 0;
    bool bolla = true; // a delivery-note row, else an invoice row
    LONG idMagazzino = 0;
    LONG idArticolo = 0;
    LONG idVariante = 0;
    LONG idUM = 0;
};

// The stock of the row's article (and variant, when above 0) at a department (0 or less: the
// whole warehouse with every department; above 0 that department alone), in the row's unit,
// leaving out every placement that carries the row's id. Article 0 reads nothing; a failing
// statement counts as empty.
double GetMagGiac(db::CSession& session, const PlacedRow& row, LONG idReparto);

// The quantity the row (id and kind) placed at a department of its warehouse, 0 for none.
double GetMagROrd(db::CSession& session, const PlacedRow& row, LONG idReparto);

// The row's one placement at a location and direction: above 0 it updates the existing one or
// adds it, dated `data`; 0 or less removes it. S_OK or the failing result.
HRESULT WritePlacement(db::CSession& session, const PlacedRow& row, LONG idReparto, bool entrata, double qt, DATE data);

// The departments that received the article's variant, one entry per load date and department,
// newest date first (lifo) or oldest first. False when the statement failed.
bool LoadDepartments(db::CSession& session, const PlacedRow& row, bool lifo, std::vector<LONG>& out);

// Takes away a row whose placement did not end: its placements, the links that reach it (an
// import's) and the row, together. S_OK or the failing result.
HRESULT RemoveUnplacedRow(db::CSession& session, bool invoice, LONG idRow);

} // namespace docpages
