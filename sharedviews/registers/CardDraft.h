// What a register card writes while it is open, for the draft it keeps its work in on an SQLite
// file (CRegisterListView::OpenCardDraft): the record's table, whose stored rows the card writes
// only in its own columns (accessor 1: the balances the postings keep are never written back,
// nor compared), and a party's or contact's lists of telephones and addresses (AnaData of its
// register, keyed to the record; those of a stored record watched by their values, so that lists
// another workstation stored meanwhile are not silently replaced, while lists it only stored
// again as they were are no change; written over, the card's lists replace those whole). A card's
// dialogs and the cards it opens (a bank, a payment term, an agent, ...) keep what they make in
// the same draft: a new row chosen there is written back before the record, which takes its
// stored key (columns named like that table's key are known to the draft; the others are named
// here).
#pragma once

#include "db/ColumnMap.h"
#include "db/DraftTables.h"

#include <memory>
#include <string>

namespace registers {

// The register of the AnaData rows a card keeps (AnaData.TipoAna); kNoContactLists for none.
constexpr int kNoContactLists = -1;

// The record's columns that name a row of another table by a name other than its key's.
struct CardColumnTarget {
    const char* column;
    const char* table;
};
inline constexpr CardColumnTarget kCardColumnTargets[] = {
    {"IDAgente", "Dipendenti"}, {"IDAssicuratore", "Fornitori"}, {"IDValuta", "Cambi"},
    {"IDUMBase", "UnMis"},      {"IDUMSecondo", "UnMis"},        {"IDComNasc", "Comuni"},
    {"IDComFatt", "Comuni"},    {"IDComDest", "Comuni"},
};

template <class Set>
db::DraftSetup CardDraftSetup(const std::string& table, long id, int contactLists = kNoContactLists)
{
    db::DraftSetup setup;
    setup.tables = {table};
    db::DraftColumns written{table, {}};
    auto set = std::make_unique<Set>(); // a large record
    db::RecordMap map;
    db::ColumnMap columns(map);
    set->BindColumns(columns);
    for (const db::Binding& b : map.columns)
        if (b.accessor == 1 && !b.name.empty()) {
            written.columns.push_back(b.name);
            for (const CardColumnTarget& target : kCardColumnTargets)
                if (b.name == target.column)
                    setup.references.push_back({table, b.name, target.table, "", 0});
        }
    setup.written.push_back(std::move(written));
    if (contactLists != kNoContactLists) {
        setup.tables.push_back("AnaData");
        setup.references.push_back({"AnaData", "IDAna", table, "TipoAna", contactLists});
        if (id > 0)
            setup.watches.push_back({"AnaData", "TipoAna = ? AND IDAna = ?", {contactLists, id}, true});
    }
    return setup;
}

} // namespace registers
