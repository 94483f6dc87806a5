// How much of an article, or of one of its variants, was loaded into and unloaded from the
// warehouses up to a moment, what is in stock, and what those movements are worth: the one
// computation behind the articles register, the article print, the document row pages and
// the delivery-note view.
//
// Movement rows are the rows of delivery notes whose causal has a warehouse part (CauMag by
// IDCausale) and of accompanying invoices (CauFatt.TipoFatt 1, warehouse part by IDCauMag).
// A row loads when its causal's destination is a warehouse (TipoA 2) and unloads when its
// origin is one (TipoDa 3); a move between warehouses does both. Only documents dated up to
// the moment count. A variant above 0 takes its own rows; variant 0 every row of the article.
//
// Quantities are in the article's base unit: a row in another unit counts its quantity
// divided by the article's PesoSpec (when above 0); a null quantity counts nothing. Stock is
// loads less unloads. Values: a row counts its quantity at its own price; a row without a
// price counts its base-unit quantity at the list price of its variant, else of its
// article; each row rounded as MulCurrency, then summed exactly.
//
// Each figure is one statement with its values bound, run on the caller's session, so that
// the rows of its open transaction count. A failed statement gives 0 (the figure callers
// expect); its error records stay with the session for GetOleError.
#pragma once

#include "win/currency.h"
#include "win/oledate.h"

#include <string>

namespace db {
class CSession;
}

// The kind of the document to leave out: delivery notes and invoices have keys of their own,
// so the same key can name one of each.
enum class MovDoc { Bolla = 1, Fattura = 2 };

// idEscluso: a document whose rows do not count (the one being edited), 0 for none.
double GetGiacenza(db::CSession* session, long idArticolo, long idVariante, const SYSTEMTIME& data,
                   long idEscluso = 0, MovDoc escluso = MovDoc::Bolla);
double GetCarico(db::CSession* session, long idArticolo, long idVariante, const SYSTEMTIME& data, long idEscluso = 0,
                 MovDoc escluso = MovDoc::Bolla);
double GetScarico(db::CSession* session, long idArticolo, long idVariante, const SYSTEMTIME& data,
                  long idEscluso = 0, MovDoc escluso = MovDoc::Bolla);
COleCurrency GetValCarico(db::CSession* session, long idArticolo, long idVariante, const SYSTEMTIME& data,
                          long idEscluso = 0, MovDoc escluso = MovDoc::Bolla);
COleCurrency GetValScarico(db::CSession* session, long idArticolo, long idVariante, const SYSTEMTIME& data,
                           long idEscluso = 0, MovDoc escluso = MovDoc::Bolla);

namespace giacenza {

enum class Figure { Giacenza, Carico, Scarico, ValCarico, ValScarico };

// The statement of a figure for the engine, with its markers: article, [variant,] moment,
// left-out delivery note for the first part; the same for the invoices' part; then the
// article again (its unit, weight and price). Exposed for the benchmark's agreement check.
std::wstring FigureSql(db::CSession& session, Figure figure, bool variante);

// The four figures of an article's stock summary, all variants together, up to a moment: the
// same as GetCarico, GetScarico, GetValCarico and GetValScarico give, read in one statement.
// A figure that cannot be read is 0.
struct StockFigures {
    double carico = 0, scarico = 0;
    COleCurrency valCarico = COleCurrency::FromScaled(0), valScarico = COleCurrency::FromScaled(0);
};
StockFigures ReadStockFigures(db::CSession& session, long idArticolo, const SYSTEMTIME& data);

} // namespace giacenza
