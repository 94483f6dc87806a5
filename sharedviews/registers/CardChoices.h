// The rows of the small tables a register card chooses from (its payment terms, VAT code, bank,
// currency, units) that the card's record names otherwise than the card read it. Another
// workstation may delete such a row while the card is open, after the card's dialog or list
// offered it: its delete's in-use checks cannot see a card not yet stored. The card's save holds
// them as a document holds what it refers to (DocReferences): on the server locked until the
// card's commit, so that such a delete waits and then finds the card; on a shared file looked for
// inside the transaction that stores the card. A row already gone refuses the card, kept as typed,
// so that no card stores the key of a missing row.
#pragma once

#include "docpages/DocReferences.h"
#include "registers/CardSnapshot.h"

#include "db/DraftTables.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace registers {

// A card-written column that holds the key of a row chosen from a table.
struct ChoiceColumn {
    const char* column;
    docpages::DocReference::Kind kind;
    const char* table; // as a card's draft names it
};

inline const std::vector<ChoiceColumn>& ChoiceColumns()
{
    using Kind = docpages::DocReference::Kind;
    static const std::vector<ChoiceColumn> columns = {
        {"IDPagamento", Kind::Payment, "Pagamenti"}, {"IDIva", Kind::Vat, "Iva"},
        {"IDBanca", Kind::Bank, "Banche"},           {"IDValuta", Kind::Currency, "Cambi"},
        {"IDUMBase", Kind::Unit, "UnMis"},           {"IDUMSecondo", Kind::Unit, "UnMis"},
    };
    return columns;
}

// The chosen rows the card names otherwise than it read them (`read` as CardColumnList made it;
// empty for a new record: every choice counts). With `landed` (a card's draft just written back)
// a row the card's dialogs added is named by its stored key.
template <class Set>
std::vector<docpages::DocReference> ChangedChoices(const std::vector<std::vector<std::uint8_t>>& read, const Set& card,
                                                   const db::DraftOutcome* landed)
{
    std::vector<docpages::DocReference> refs;
    const std::vector<db::Binding> written = CardBindings(card);
    for (std::size_t i = 0; i < written.size(); ++i) {
        const db::Binding& b = written[i];
        if (b.type != db::BindType::I4 || b.Status() != DBSTATUS_S_OK)
            continue;
        for (const ChoiceColumn& c : ChoiceColumns()) {
            if (b.name != c.column)
                continue;
            if (i < read.size() && CardColumnBytes(b) == read[i])
                break; // as read: a row its delete's checks find the record by
            LONG id = 0;
            std::memcpy(&id, b.value, sizeof id);
            if (landed)
                id = static_cast<LONG>(landed->StoredKey(c.table, id));
            if (id > 0)
                refs.push_back({c.kind, id, wxString(), false, false});
            break;
        }
    }
    return refs;
}

// The refusal of a card one of whose choices another workstation deleted meanwhile.
inline wxString ChoiceDeletedMessage(const docpages::DocReference& missing)
{
    return wxString::Format(L"Mentre la scheda era aperta, un'altra postazione ha eliminato %s. La scheda non è "
                            L"stata salvata: %s e salvare di nuovo.",
                            docpages::ReferenceName(missing), docpages::ChooseAnother(missing));
}

// The card's hold of its changed choices, run after the record is written, inside the saving
// transaction: S_OK when every one is there (held on the server until the commit); S_FALSE with
// the refusal when one is gone; a failure otherwise.
template <class Set>
std::function<HRESULT(db::CSession&, const db::DraftOutcome*, wxString&)>
HoldChoices(const std::vector<std::vector<std::uint8_t>>& read, const std::unique_ptr<Set>& card)
{
    return [&read, &card](db::CSession& session, const db::DraftOutcome* landed, wxString& refusal) -> HRESULT {
        if (!card)
            return S_OK;
        docpages::DocReference missing;
        const HRESULT hr = docpages::HoldReferences(session, ChangedChoices(read, *card, landed), refusal, &missing);
        if (hr == S_FALSE)
            refusal = ChoiceDeletedMessage(missing);
        return hr;
    };
}

} // namespace registers
