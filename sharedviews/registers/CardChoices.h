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
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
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

// A choice a card's record names: its column and the key chosen (a draft's key for a row the
// card's dialogs added).
struct MadeChoice {
    const ChoiceColumn* column;
    LONG id;
};

// The choices of `card` it names otherwise than `read` (as CardColumnList made it; empty for a new
// record: every choice counts).
template <class Set>
std::vector<MadeChoice> MadeChoices(const std::vector<std::vector<std::uint8_t>>& read, const Set& card)
{
    std::vector<MadeChoice> made;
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
            made.push_back({&c, id});
            break;
        }
    }
    return made;
}

// The choices written with the records a navigating card moved away from, by record key. They
// reach the file only with the card's OK (its draft or its transaction holds them), so OK holds
// them as it holds the shown record's: a row chosen on a record left and deleted elsewhere since
// refuses the card as well.
using LeftChoices = std::map<long, std::vector<MadeChoice>>;

// The choices of the record `card` shows (key `id`) that are not as the file has them: those
// changed since the card read it (`read`), and those noted when the card left it before that it
// still names.
template <class Set>
std::vector<MadeChoice> RecordChoices(const std::vector<std::vector<std::uint8_t>>& read, const Set& card, long id,
                                      const LeftChoices& left)
{
    std::vector<MadeChoice> made = MadeChoices(read, card);
    const auto before = left.find(id);
    if (before == left.end())
        return made;
    const std::vector<MadeChoice> all = MadeChoices({}, card);
    for (const MadeChoice& m : before->second) {
        const auto same = [&m](const MadeChoice& n) { return n.column == m.column; };
        if (std::none_of(made.begin(), made.end(), same) &&
            std::any_of(all.begin(), all.end(), [&](const MadeChoice& n) { return same(n) && n.id == m.id; }))
            made.push_back(m);
    }
    return made;
}

// A navigating card wrote the record it leaves (key `id`): its choices are noted for OK.
template <class Set>
void NoteLeftChoices(const std::vector<std::vector<std::uint8_t>>& read, const Set& card, long id, LeftChoices& left)
{
    left[id] = RecordChoices(read, card, id, left);
}

// The chosen rows the card names otherwise than the file has them: on the record it shows (`read`
// as CardColumnList made it, empty for a new record), and with `left` on the records it moved
// away from (`key` the shown record's key). With `landed` (a card's draft just written back) a
// row the card's dialogs added is named by its stored key.
template <class Set>
std::vector<docpages::DocReference> ChangedChoices(const std::vector<std::vector<std::uint8_t>>& read, const Set& card,
                                                   const db::DraftOutcome* landed, const LeftChoices* left = nullptr,
                                                   long key = 0)
{
    std::vector<MadeChoice> made = left ? RecordChoices(read, card, key, *left) : MadeChoices(read, card);
    if (left)
        for (const auto& [record, choices] : *left)
            if (record != key)
                made.insert(made.end(), choices.begin(), choices.end());
    std::vector<docpages::DocReference> refs;
    std::set<std::pair<int, LONG>> named;
    for (const MadeChoice& m : made) {
        const LONG id = landed ? static_cast<LONG>(landed->StoredKey(m.column->table, m.id)) : m.id;
        if (id > 0 && named.insert({static_cast<int>(m.column->kind), id}).second)
            refs.push_back({m.column->kind, id, wxString(), false, false});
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
// the refusal when one is gone; a failure otherwise. A navigating card also hands the choices of
// the records it left (`left`) and the shown record's key (`key`).
template <class Set>
std::function<HRESULT(db::CSession&, const db::DraftOutcome*, wxString&)>
HoldChoices(const std::vector<std::vector<std::uint8_t>>& read, const std::unique_ptr<Set>& card,
            const LeftChoices* left = nullptr, std::function<long(const Set&)> key = nullptr)
{
    return [&read, &card, left, key](db::CSession& session, const db::DraftOutcome* landed, wxString& refusal) -> HRESULT {
        if (!card)
            return S_OK;
        docpages::DocReference missing;
        const HRESULT hr = docpages::HoldReferences(
            session, ChangedChoices(read, *card, landed, left, key ? key(*card) : 0), refusal, &missing);
        if (hr == S_FALSE)
            refusal = ChoiceDeletedMessage(missing);
        return hr;
    };
}

} // namespace registers
