// What the document sheet reads of a causal, apart from the windows that show it: the groups
// of causals that the causal page offers, and what a document's causal decides about the
// transport page, the carrier page and the pages of an opened document.
#pragma once

#include "db/Session.h"
#include "win/types.h"

#include <wx/string.h>

#include <vector>

namespace docpages {

// The kind of the causals of a group: the first long of their tree items.
enum { CAUSAL_ITEM_MAG = 1, CAUSAL_ITEM_AUTO = 2 };
// The images of the causal tree: a heading collapsed and expanded, a causal of a delivery
// note and one of an invoice.
enum { IMG_GROUP_CLOSED = 0, IMG_GROUP_OPEN = 1, IMG_CAUSAL_BOLLA = 2, IMG_CAUSAL_FATTURA = 3 };

struct CausalItem {
    LONG id = 0;
    wxString code;
    wxString text;
};

struct CausalGroup {
    wxString caption;
    LONG kind = CAUSAL_ITEM_MAG;
    int image = IMG_CAUSAL_BOLLA;
    std::vector<CausalItem> items;
};

// The groups of the company's causals offered for a new document, in order, those without a
// causal left out. With a party (the order's) only the warehouse groups, filtered by the
// order's direction (cliFor 0 suppliers, else customers). False when a query failed (the
// session's error records tell why).
bool ReadCausalGroups(db::CSession& session, LONG idDitta, bool invoice, bool hasParty, long cliFor,
                      std::vector<CausalGroup>& groups);

// What a document's causal decides, read through the session; missing rows and empty columns
// count as false.
struct DocCausal {
    bool invoice = false;
    short tipo = 1;             // Causali.Tipo of a delivery note's causal (1 when unknown)
    bool found = false;         // the Causali row exists
    bool datiBolla = false;     // the warehouse causal's DatiBolla (an invoice: the linked one's)
    bool magFatturare = false;  // the warehouse causal's Fatturare
    bool autoFatturare = false; // the refuelling causal's Fatturare
    bool hasCauMag = false;     // the warehouse causal's row exists
    int tipoFatt = -1;          // CauFatt.TipoFatt of an invoice's causal, -1 without one
    bool linked = false;        // CauFatt.CauMag: an accompanying invoice linked to a warehouse causal

    // The transport page's fields may be edited.
    bool Transport() const;
    // A delivery note of a refuelling causal (or of one not found).
    bool RefuellingNote() const { return !invoice && (tipo == 3 || !found); }
    // An accompanying invoice without a warehouse causal.
    bool RefuellingInvoice() const { return invoice && tipoFatt == 1 && !linked; }
    // The wizard goes on from the transport page to the carrier page.
    bool TransportNeedsNext() const;
    // The pages (2 to 5) of an opened document, in order.
    std::vector<int> OpenPages() const;
};

DocCausal ReadDocCausal(db::CSession& session, LONG idCausale, bool invoice);

// What a document's causal decides about its two parties, read the way the header page's
// activation reads it: the kinds of the origin and the destination (1 customers, 2 suppliers,
// 3 warehouses, 4 vehicles, 5 sites of the origin; 0 to 4 the same of the destination; -1
// none), refuelling, work on account and whether the document is invoiced. The carrier page
// and the totals take the party whose currency applies from the same kinds.
struct PartyKinds {
    int tipoDa = -1;
    int tipoA = -1;
    int tipoFatt = -1;      // CauFatt.TipoFatt of an invoice's causal
    bool automezzi = false; // a refuelling document
    bool contoLav = false;  // CauMag.ContoLav
    // The invoicing fields' enabling: 1 yes, 0 no (a stored -1 is yes), -1 none read.
    int fatturare = -1;
    // A refuelling causal's origin, which becomes the document's IDDa and IDDaOther with its
    // status; `origin` tells that a CauAuto row was read.
    bool origin = false;
    LONG idMagFor = 0;
    DBSTATUS idMagForStatus = DBSTATUS_S_ISNULL;
    LONG idReparto = 0;
    DBSTATUS idRepartoStatus = DBSTATUS_S_ISNULL;
    // The carrier page: the pick-up dates and second carrier (the warehouse causal's
    // DatiBolla), and bank, charges and surcharge lines (invoicing).
    bool pickUp = false;
    bool invoicing = false;
};

PartyKinds ReadPartyKinds(db::CSession& session, LONG idCausale, bool invoice);

} // namespace docpages
