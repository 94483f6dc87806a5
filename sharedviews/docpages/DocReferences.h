// What a document refers to in the registers and tables (its parties and carriers, its causal,
// payment terms, bank, destination town, warehouse and department, its rows' articles, VAT codes, units and vehicles),
// held at Finish or OK until the document's commit. Another workstation may delete any of them while the sheet is
// open: its delete runs the in-use checks under its own lock, which cannot see a document not yet
// committed. On the server each referred row is therefore locked (FOR KEY SHARE) before the
// document is written: a delete, which locks its rows FOR UPDATE, waits for the document's commit
// and its checks then find it; a row already gone refuses the document. On SQLite the saving
// transaction holds the whole file, so the rows are only looked for.
#pragma once

#include "data/DocumentColumns.h"
#include "data/OrdiniSet.h"
#include "db/Session.h"

#include <wx/string.h>

#include <vector>

namespace docpages {

struct DocReference {
    enum class Kind {
        Causal, Payment, Customer, Supplier, Carrier, Vehicle, Warehouse, Department, Article, Vat, Unit, Bank, Currency,
        Town, Variant, Account
    };
    Kind kind = Kind::Causal;
    LONG id = 0;
    // The row's description, for a code of a row ("" for the header's, or a row without one).
    wxString row;
    bool ofRow = false;
    // Locked for update rather than shared: a row the save itself will update (the party whose
    // balance an invoice's posting recomputes), so that two saves never hold it shared and then
    // wait for each other to give it up.
    bool exclusive = false;
};

// A delivery note's or an invoice's: the header's causal, payment terms, carriers, bank and
// destination town, the parties
// its causal names (customers, suppliers, warehouses with their department, a delivery note's
// vehicles), and the articles, VAT codes, units and variants of its stored rows (an invoice's: their
// vehicles too) with the warehouses of their placements. An invoice's party is exclusive, a
// vehicle included. What no delete looks for in documents (agents, building sites, a delivery
// note row's vehicle or site) is not held: holding it would not keep it from being deleted.
HRESULT DocumentReferences(db::CSession& session, const MOVIMENTI::DocumentColumns& header, bool invoice, LONG idDoc,
                           std::vector<DocReference>& out);

// An order's: its customer or supplier, and its rows' articles, units and variants.
HRESULT OrderReferences(db::CSession& session, const MOVIMENTI::_COrdiniSetAccessor& order,
                        std::vector<DocReference>& out);

// Holds the referred rows until the transaction ends, table by table in one order and by key in
// each, so that two saves, or a save and a delete, never wait for each other crosswise. S_OK;
// S_FALSE when one is gone, `refusal` naming it (the first missing in that order) and `missing`
// (when given) set to it; a failure otherwise (a lock wait included).
HRESULT HoldReferences(db::CSession& session, std::vector<DocReference> refs, wxString& refusal,
                       DocReference* missing = nullptr);

// The refusal of a document that refers to something another workstation deleted meanwhile.
wxString DeletedReferenceMessage(const DocReference& ref);

// What a refusal calls the referred row: "il reparto o scaffale", "l'articolo della riga …".
wxString ReferenceName(const DocReference& ref);
// "sceglierne un altro" or "un'altra", as the row named by ReferenceName asks.
wxString ChooseAnother(const DocReference& ref);

} // namespace docpages
