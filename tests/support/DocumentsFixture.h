// The documents' fixture: a company built by code on the shared schema with everything the
// delivery-note and invoice sheet reads (causals of every group, parties, carriers, warehouse
// departments, vehicles, sites, articles, VAT codes, payment terms, agents, orders and earlier
// documents), and a second company without any causal. The document suites extend it here.
#pragma once

#include "db/Session.h"

#include <map>
#include <string>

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

} // namespace testenv
