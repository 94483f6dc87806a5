// What the orders view's commands do without a window, on the view's session: the date and the
// header of a new order, its summary row (party, fulfilment state, shipment, party kind), the
// fulfilment state worked out from the quantities carried into delivery notes and invoices,
// the check that keeps a carried order from being deleted, the orders a delivery note or an
// invoice concerns, and the order sheet "Gestione Ordine" itself. Every value is bound.
#pragma once

#include "data/OrdiniSet.h"
#include "db/DraftTables.h"
#include "db/Session.h"
#include "win/oledate.h"

#include <wx/string.h>

#include <functional>
#include <optional>
#include <vector>

class CPropSheetEx;

namespace docviews {

// The kinds of document an order's rows are carried into (AssMov.TipoA).
enum CarriedInto { kIntoBolla = 1, kIntoFattura = 2 };

// A new order's date: now, or the period's end (at midnight) when now lies outside the period.
COleDateTime NewOrderDate(const COleDateTime& now, const SYSTEMTIME& from, const SYSTEMTIME& to);
// A new order's header: the company, supplier kind, the date, "Ordine Merce" and the number;
// no party, notes or shipment.
void FillNewOrder(MOVIMENTI::COrdiniSet& record, long idDitta, const COleDateTime& data, const wxString& numero);
// The order's number (at most its 10 characters).
void FillNumber(MOVIMENTI::COrdiniSet& record, const wxString& numero);

// "Nessuna", "Parziale", "Totale" or "Indefinita" from the ordered and the carried quantity.
// Quantities are single-precision sums: both are compared at four decimals, so that 0,1 and 0,2
// carried for 0,3 ordered make the row whole.
wxString FulfilmentState(double ordered, double carried);
// The state of an order from its rows and their links; a sum that cannot be read counts as 0.
wxString ReadFulfilmentState(db::CSession& session, LONG idOrdine);
// The stored state of an order's summary row; empty when it cannot be read or is null.
std::optional<wxString> ReadStoredState(db::CSession& session, LONG idOrdine);

// The texts of an order's summary row.
struct OrderSummary {
    wxString ragSoc;   // the party's name with its first name, empty when it cannot be read
    wxString evasione; // the fulfilment state
    wxString tipoSped; // "Fax", "Posta Elettronica" or empty
    wxString cliFor;   // "Cliente" or "Fornitore"
};
OrderSummary MakeOrderSummary(db::CSession& session, long idDitta, const MOVIMENTI::COrdiniSet& record,
                              const wxString& evasione);
HRESULT InsertOrderSummary(db::CSession& session, LONG idOrdine, const OrderSummary& summary);
HRESULT UpdateOrderSummary(db::CSession& session, LONG idOrdine, const OrderSummary& summary);

// Whether a row of the order was carried into a delivery note or an invoice: false when the
// check cannot run; otherwise `message` is empty for a free order, or the refusal that names the
// first document found.
bool FindCarriedOrder(db::CSession& session, LONG idOrdine, wxString& message);
// Holds the orders against other workstations until the running transaction ends, so that the
// check of each can be run again and stay true until it is deleted: on the server each header
// and its rows are locked, in key order (the rows are what a workstation carrying them into a
// document locks first); a SQLite transaction holds the file's write lock from its start, so
// nothing more is taken there.
HRESULT LockOrders(db::CSession& session, const std::vector<long>& ids);
// The order with its summary row and its rows.
HRESULT DeleteOrderWithSummary(db::CSession& session, LONG idOrdine);

// The company's orders with a row carried into the delivery note (kind 1) or the invoice
// (kind 2) `id`, each once, in the order found; a row whose look-up fails is passed over.
std::vector<LONG> OrdersOfDocument(db::CSession& session, long idDitta, int kind, LONG id);
// Each order's state worked out again and stored; a failure is passed over.
void UpdateFulfilment(db::CSession& session, const std::vector<LONG>& orders);

// What the order sheet's pages are given besides the record.
struct OrderSheetContext {
    db::CSession session;
    long idDitta = 0;
    SYSTEMTIME from{}, to{}; // the view's period
};
// The tables an order's sheet writes, for its draft: the header and its rows, the rows referring
// to a new header; for a stored order (id above 0) its header and rows watched, so that saving
// over another workstation's changes made meanwhile is refused.
db::DraftSetup OrderDraftSetup(LONG id);

// "Gestione Ordine" over the record: a wizard (a new order) or tabs, the header page then the
// rows page, without Help or Apply; `proposed` the number the view proposed (empty: none).
// `prepare` sees the sheet before it runs. With `store`, OK or Finish stores the order while the
// sheet is still open (a busy database keeps the sheet and offers Riprova); with a `draft` too
// (docviews::OpenSheetDraft), the pages' work is written back first, in a transaction begun then,
// which the view commits. ID_WIZFINISH, IDOK or IDCANCEL.
int RunOrderSheet(const OrderSheetContext& context, MOVIMENTI::COrdiniSet& record, bool wizard,
                  const wxString& proposed, const std::function<void(CPropSheetEx&)>& prepare = {},
                  const std::function<HRESULT()>& store = {}, db::CDraftTables* draft = nullptr);

} // namespace docviews
