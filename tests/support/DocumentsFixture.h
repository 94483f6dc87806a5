// The documents' fixture: a company built by code on the shared schema with everything the
// delivery-note and invoice sheet reads (causals of every group, parties, carriers, warehouse
// departments, vehicles, sites, articles, VAT codes, payment terms, agents, orders and earlier
// documents), and a second company without any causal. The document suites extend it here.
#pragma once

#include "db/Session.h"

#include <map>
#include <string>
#include <vector>

namespace testenv {

struct DocumentsFixture {
    long ditta = 0;      // the company with everything
    long dittaVuota = 0; // a company without causals

    // Causals by name: "semplice", "bolla", "fatturazione", "completa", "vendita" (warehouse),
    // "autoFornitore", "autoMagazzino" (refuelling), "ddtFornitori", "ddtClienti", "fatturaFornitori",
    // "fatturaClienti" (invoices of kinds 0 and 3 with their side code), "accompagnatoria",
    // "accompagnatoriaSemplice" (kind 1 linked to a warehouse causal with and without DatiBolla),
    // "carburante" (kind 1 unlinked).
    std::map<std::string, long> causali;
    // Parties by code: customers "C1" (euro), "C2" (foreign currency); suppliers "F1", "F2"
    // (foreign currency), "VE99" (not a carrier); carriers "VE01", "VE'02", "VE;03", "VX04"
    // (stored as -1).
    std::map<std::string, long> clienti, fornitori;
    long valuta = 0; // the foreign currency
    long magazzino = 0, reparto = 0, sottoReparto = 0;
    long automezzo = 0, cantiere = 0;
    long umPezzi = 0, umKg = 0, articolo = 0, variante = 0, kit = 0;
    long iva = 0, pagamento = 0, agente = 0;
    // Orders: of customer C1, of supplier F1, and one without a party.
    long ordineCliente = 0, ordineFornitore = 0, ordineSenzaParte = 0;
    // Earlier documents: a delivery note of the "completa" causal and an invoice of the
    // "accompagnatoriaSemplice" causal.
    long bolla = 0, fattura = 0;

    // Builds it on the session (in a transaction of its own when none runs); false with the
    // failing statement in `error`.
    bool Build(db::CSession& session, std::string& error);
};

// What the rows page adds to the documents' fixture (built after it): a causal of work on
// account on building sites, a variant of the kit, one document of every causal, and rows of
// every kind on the "completa" delivery note and on a copy of it for the foreign customer C2.
struct RowsFixture {
    long contoLavoro = 0; // warehouse causal: sites (TipoDest 0), invoiced, to a site
    long varianteKit = 0;
    // A delivery note of each warehouse and refuelling causal, an invoice of each invoicing
    // causal, by the causal's name.
    std::map<std::string, long> bolle, fatture;
    // The delivery note "completa" of customer C1 with three rows: a generic description
    // without price, the boiler at 1000 with discounts 10 %, 10 %, 10 % and commission 5 %,
    // and two of the kit's variant at 100; both priced rows at the 22 % VAT code.
    long bollaRighe = 0, rigaGenerica = 0, rigaArticolo = 0, rigaKit = 0;
    // The same rows for customer C2, amounts kept in the customer's currency (Valuta 0).
    long bollaEstera = 0;

    bool Build(db::CSession& session, const DocumentsFixture& documents, std::string& error);
};

// What saving an invoice adds to the documents' fixture (built after it): a chart with the
// customers' root, a VAT register and revenues, the account rows that post "fatturaClienti"
// (revenues and VAT in Avere, the customer in Dare), a 20 % VAT code, and payment terms of
// three monthly instalments.
struct InvoicingFixture {
    long clienti = 0, registro = 0, ricavi = 0;
    long iva20 = 0;
    long treRate = 0;

    bool Build(db::CSession& session, const DocumentsFixture& documents, std::string& error);
};

// A company's calendar as the company sheet stores it: the working days of the week (Monday
// first, the eighth character Easter Monday; null when empty), the fixed holidays by their
// position in a 366-day year (no calendar at all when `fixed` is false), and the start of work
// (none when 0).
bool SetWorkingCalendar(db::CSession& session, long idDitta, const wchar_t* giorniLav, bool fixed,
                        const std::vector<int>& holidays, double oraInizioLavoro);

// The reminders (Scadenze) of an invoice in order, each as one text: "Tipo ditta|altra
// DataInit-DataEnd Chiuso Ricorsivo null|valori | Oggetto | Descrizione", where "ditta" stands for
// the company given and "null" for Notes and TimeRic both empty.
std::vector<std::string> InvoiceReminders(db::CSession& session, long idDitta, long idFattura);

} // namespace testenv
