// The library's small lookups and computations on a session the caller hands in: the one
// report of a failed database call, a uniqueness test, the Italian fiscal code, article, unit
// and currency lookups, a fixed asset's value, the rectangle test of page templates and the
// filling of article combo boxes. Every function opens its own commands and closes them
// before it returns.
#pragma once

#include "win/currency.h"
#include "win/oledate.h"
#include "win/types.h"

#include <wx/string.h>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace db {
class CSession;
}
class CComboBoxExExt;

// Shows the error records of the last failed database call of this thread (the description
// of the last one) in an error box; "Errore OleDB sconosciuto!" when there are none. Another
// workstation's lock, a lost connection to the server and a table the database lacks are told
// in Italian (the texts below) instead of the engine's words. S_OK shows nothing;
// DB_E_DELETEDROW says that another workstation deleted the row.
void GetOleError(HRESULT hr);

namespace shvw {
// What GetOleError says of a wait for another workstation that ran out, of the server out of
// reach, and of a database not brought up to this version.
wxString LockWaitMessage();
wxString ConnectionLostMessage();
wxString CommitUnknownMessage(); // the connection lost between a commit and its answer
wxString OutdatedDatabaseMessage();
// ... and of a window's work set aside on a server that met another workstation's change: still
// kept, the window's next save asking whether to write over it; or lost.
wxString ChangedMeanwhileKeptMessage();
wxString ChangedMeanwhileLostMessage();
} // namespace shvw

// A value for a '?' marker: an integer (64-bit where a key or a number needs it), a real, a
// text (bound as UTF-8), a date (a moment, or a timestamp bound field by field as it is), an
// amount (bound exactly, in ten-thousandths).
using SqlParam = std::variant<LONG, double, std::wstring, COleDateTime, std::int64_t, COleCurrency, DBTIMESTAMP>;

// 0 when the query yields a row, 1 when it yields none. A query that cannot be run gives 1
// too, as callers expect, but its error is shown first (GetOleError): a failed check must not
// pass silently. The second form takes the values the query compares as bound parameters;
// use it whenever a value comes from the user.
int IsUnique(db::CSession* session, const wxString& sql);
int IsUnique(db::CSession* session, const wxString& sql, const std::vector<SqlParam>& params);

// The 16-character fiscal code of a person born in the town idComune (male true); empty
// when the town cannot be read or has no cadastral code ("Comune non in archivio per il CF!").
wxString MakeCodFisc(const wxString& cognome, const wxString& nome, long idComune, const COleDateTime& dataNasc,
                     db::CSession* session, bool male);

// The code, supplier's code, description, units and specific weight of an article (any
// company), and with a variant id the variant's code and " --> " description. Outputs of null
// columns keep their values; a null weight gives 1.0. False when the article or the variant
// cannot be read (the article's outputs are then already set). With owner, the article's company
// and VAT code (0 when null) come from the same read.
struct ArtOwner {
    long idDitta = 0;
    long idIva = 0;
};
bool GetArtInfo(db::CSession* session, long idArticolo, long idVarArt, wxString& codice, wxString& codForn,
                wxString& descrizione, long& idUMBase, long& idUMSecondo, float& pesoSpec, ArtOwner* owner = nullptr);

// The currency symbol of a customer (cliente true) or supplier; id becomes the currency's
// IDCambio. Empty, and id unchanged, when the currency is not found.
wxString FindValutaEx(long& id, bool cliente, db::CSession* session, long idDitta);

// The symbol of a unit of measure; empty when not found.
wxString GetUmSigla(db::CSession* session, long idUM);

// A fixed asset's value (initial cost + revaluations - write-downs), amortisation and
// disposals, over all years (anno <= 0) or up to anno with the amortisation of that year
// alone. False when the movements cannot be read.
bool GetValCesp(db::CSession* session, long idCespite, COleCurrency& valore, COleCurrency& ammortamento,
                COleCurrency& dismissioni, short anno);

// True when the second rectangle lies inside the first, edges included, with the vertical
// axis pointing up (top >= bottom).
bool RectInRect(int left1, int top1, int right1, int bottom1, int left2, int top2, int right2, int bottom2);

// Article combo boxes: items carry the pair (IDArticolo, IDVarArt), 0 for the article itself;
// "<Nessuno>" carries (0, 0). Images: 4 none, 2 article, 3 variant, 6 and 7 for a kit.

// All articles of a company with their variants (one indent deeper), from position *count,
// which rises with every item. The excluded article is left out.
void FillAllArt(CComboBoxExExt* combo, int* count, long idDitta, db::CSession* session, int indent, long selArt,
                long selVar, long excludeArt, bool addNone);
// The articles whose kind (and family, when the causal lists families) a causal allows; all
// articles for a causal id of 0 or less.
void FillComboArt(CComboBoxExExt* combo, db::CSession* session, long idDitta, long idCausale, long selArt, long selVar,
                  bool addNone);
// One article, with its variants, in its alphabetical place.
void FillNewArt(CComboBoxExExt* combo, db::CSession* session, long idArticolo, int indent);
// An edited article's items replaced and put back in their alphabetical place.
void ReplaceArt(CComboBoxExExt* combo, db::CSession* session, long idArticolo, int indent);
