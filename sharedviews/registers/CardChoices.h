// The rows of other tables a register card chooses (its towns, payment terms, VAT code, bank,
// currency, units, category, supplier, insurer, ledger accounts) that the card's record names
// otherwise than the card read it: the columns the list of writing windows gives for the card's
// pages. Another
// workstation may delete such a row while the card is open, after the card's page offered it: its
// delete's in-use checks cannot see a card not yet stored. The card's save holds them inside the
// transaction that stores the card: on the server locked until the commit, so that such a delete
// waits and then finds the card; on a shared file, whose saving transaction holds the whole file,
// looked for. A row already gone refuses the card, kept as typed, so that no card stores the key of
// a missing row.
#pragma once

#include "registers/CardSnapshot.h"

#include "WritingWindows.h"
#include "data/schema/SharedSchema.h"
#include "db/DraftTables.h"
#include "db/RowImage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace registers {

// A card-written column that holds the key of a row chosen from a table.
struct ChoiceColumn {
    std::string column;
    std::string table; // as a card's draft names it
    std::string key;   // the table's key column
    // What a refusal calls the row ("il pagamento"), and whether "un'altra" is chosen in its place.
    const wchar_t* name;
    bool feminine;
};

namespace detail {

struct ChosenName {
    const char* table;
    const char* column; // null: any column choosing from the table
    const wchar_t* name;
    bool feminine;
};
inline constexpr ChosenName kChosenNames[] = {
    {"Pagamenti", nullptr, L"il pagamento", false},
    {"Iva", nullptr, L"l'aliquota I.V.A.", true},
    {"Banche", nullptr, L"la banca", true},
    {"Cambi", "IDStato", L"lo stato", false},
    {"Cambi", nullptr, L"la valuta", true},
    {"UnMis", nullptr, L"l'unità di misura", true},
    {"Comuni", nullptr, L"il comune", false},
    {"FamArt", nullptr, L"la categoria", true},
    {"Conti", nullptr, L"il conto", false},
    {"VarArt", nullptr, L"la variante", true},
    {"Fornitori", "IDAssicuratore", L"l'assicuratore", false},
    {"Fornitori", nullptr, L"il fornitore", false},
};

// The chosen column as a card holds it: its table's key and the name a refusal gives the row.
inline ChoiceColumn Chosen(const shvw::ChosenRow& chosen, const db::TableDef& from)
{
    ChoiceColumn c{chosen.column, chosen.from, from.Key()->name, L"la riga scelta", true};
    for (const ChosenName& n : kChosenNames)
        if (chosen.from == n.table && (!n.column || chosen.column == n.column)) {
            c.name = n.name;
            c.feminine = n.feminine;
            break;
        }
    return c;
}

} // namespace detail

// The columns of a record of `table` that its card's pages choose, as the list of writing windows
// names them (each once).
inline std::vector<ChoiceColumn> ChoiceColumns(const std::string& table)
{
    std::vector<ChoiceColumn> columns;
    for (const shvw::WritingWindow& window : shvw::WritingWindows()) {
        if (window.family != shvw::WindowFamily::Card || window.database != shvw::WindowDatabase::Shared)
            continue;
        for (const shvw::ChosenRow& chosen : window.chooses) {
            const auto same = [&chosen](const ChoiceColumn& c) { return c.column == chosen.column; };
            if (chosen.table != table || std::any_of(columns.begin(), columns.end(), same))
                continue;
            const db::TableDef* from = shschema::FindTable(chosen.from);
            if (!from || !from->Key())
                continue;
            columns.push_back(detail::Chosen(chosen, *from));
        }
    }
    return columns;
}

// A choice a card's record names: its column and the key chosen (a draft's key for a row the
// card's dialogs added).
struct MadeChoice {
    ChoiceColumn column;
    LONG id;
};

// The choices of `card` (a record of `table`) it names otherwise than `read` (as CardColumnList
// made it; empty for a new record: every choice counts).
template <class Set>
std::vector<MadeChoice> MadeChoices(const std::string& table, const std::vector<std::vector<std::uint8_t>>& read,
                                    const Set& card)
{
    std::vector<MadeChoice> made;
    const std::vector<ChoiceColumn> columns = ChoiceColumns(table);
    const std::vector<db::Binding> written = CardBindings(card);
    for (std::size_t i = 0; i < written.size(); ++i) {
        const db::Binding& b = written[i];
        if (b.type != db::BindType::I4 || b.Status() != DBSTATUS_S_OK)
            continue;
        for (const ChoiceColumn& c : columns) {
            if (b.name != c.column)
                continue;
            if (i < read.size() && CardColumnBytes(b) == read[i])
                break; // as read: a row its delete's checks find the record by
            LONG id = 0;
            std::memcpy(&id, b.value, sizeof id);
            made.push_back({c, id});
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
std::vector<MadeChoice> RecordChoices(const std::string& table, const std::vector<std::vector<std::uint8_t>>& read,
                                      const Set& card, long id, const LeftChoices& left)
{
    std::vector<MadeChoice> made = MadeChoices(table, read, card);
    const auto before = left.find(id);
    if (before == left.end())
        return made;
    const std::vector<MadeChoice> all = MadeChoices(table, {}, card);
    for (const MadeChoice& m : before->second) {
        const auto same = [&m](const MadeChoice& n) { return n.column.column == m.column.column; };
        if (std::none_of(made.begin(), made.end(), same) &&
            std::any_of(all.begin(), all.end(), [&](const MadeChoice& n) { return same(n) && n.id == m.id; }))
            made.push_back(m);
    }
    return made;
}

// A navigating card wrote the record it leaves (key `id`): its choices are noted for OK.
template <class Set>
void NoteLeftChoices(const std::string& table, const std::vector<std::vector<std::uint8_t>>& read, const Set& card,
                     long id, LeftChoices& left)
{
    left[id] = RecordChoices(table, read, card, id, left);
}

// A chosen row as the card's save holds it.
struct HeldChoice {
    ChoiceColumn column;
    LONG id;
};

// The chosen rows the card names otherwise than the file has them: on the record it shows (`read`
// as CardColumnList made it, empty for a new record), and with `left` on the records it moved
// away from (`key` the shown record's key). With `landed` (a card's draft just written back) a
// row the card's dialogs added is named by its stored key. Each once.
template <class Set>
std::vector<HeldChoice> ChangedChoices(const std::string& table, const std::vector<std::vector<std::uint8_t>>& read,
                                       const Set& card, const db::DraftOutcome* landed,
                                       const LeftChoices* left = nullptr, long key = 0)
{
    std::vector<MadeChoice> made = left ? RecordChoices(table, read, card, key, *left) : MadeChoices(table, read, card);
    if (left)
        for (const auto& [record, choices] : *left)
            if (record != key)
                made.insert(made.end(), choices.begin(), choices.end());
    std::vector<HeldChoice> held;
    std::set<std::pair<std::string, LONG>> named;
    for (const MadeChoice& m : made) {
        const LONG id = landed ? static_cast<LONG>(landed->StoredKey(m.column.table, m.id)) : m.id;
        if (id > 0 && named.insert({m.column.table, id}).second)
            held.push_back({m.column, id});
    }
    return held;
}

// The refusal of a card one of whose choices another workstation deleted meanwhile.
inline wxString ChoiceDeletedMessage(const ChoiceColumn& missing)
{
    return wxString::Format(L"Mentre la scheda era aperta, un'altra postazione ha eliminato %s. La scheda non è "
                            L"stata salvata: %s e salvare di nuovo.",
                            missing.name, missing.feminine ? L"sceglierne un'altra" : L"sceglierne un altro");
}

// Holds each chosen row where the card lands (table by table, key by key): S_OK when all are
// there, S_FALSE with the refusal naming the first gone, a failure otherwise.
inline HRESULT HoldChosenRows(db::CSession& session, std::vector<HeldChoice> held, wxString& refusal)
{
    std::sort(held.begin(), held.end(), [](const HeldChoice& a, const HeldChoice& b) {
        return std::tie(a.column.table, a.id) < std::tie(b.column.table, b.id);
    });
    for (const HeldChoice& h : held) {
        const HRESULT hr =
            db::RowExists(session, h.column.table.c_str(), h.column.key.c_str(), h.id, db::RowLock::Share);
        if (hr == S_FALSE) {
            refusal = ChoiceDeletedMessage(h.column);
            return S_FALSE;
        }
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

// The rows of other tables a card writes as the user goes, naming its record by the record's key
// column (an article's price lists), and the rows they choose (a price list's state and variant),
// as the list of writing windows gives them for the card's pages. What each record's rows chose
// when the card first read it is noted; where the card lands, the rows that choose otherwise (or
// that the card added) have their chosen rows held as the record's own choices are.
class ChildChoices {
public:
    explicit ChildChoices(const std::string& table)
    {
        const db::TableDef* record = shschema::FindTable(table);
        if (!record || !record->Key())
            return;
        m_recordTable = table;
        const std::string parent = record->Key()->name;
        for (const shvw::WritingWindow& window : shvw::WritingWindows()) {
            if (window.family != shvw::WindowFamily::Card || window.database != shvw::WindowDatabase::Shared)
                continue;
            for (const shvw::ChosenRow& chosen : window.chooses) {
                const db::TableDef* child = shschema::FindTable(chosen.table);
                const db::TableDef* from = shschema::FindTable(chosen.from);
                if (chosen.table == table || !child || !child->Key() || !child->Column(parent) || !from ||
                    !from->Key())
                    continue;
                m_columns.push_back({detail::Chosen(chosen, *from), chosen.table, child->Key()->name, parent});
            }
        }
    }

    // The card read record `id`: what its rows choose, the first time only.
    HRESULT Read(db::CSession& session, long id)
    {
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            if (m_read.count({i, id}))
                continue;
            std::map<std::int64_t, std::int64_t> rows;
            if (const HRESULT hr = Rows(session, m_columns[i], id, rows); FAILED(hr))
                return hr;
            m_read[{i, id}] = std::move(rows);
        }
        return S_OK;
    }

    // Where the card lands (`landed` a draft's outcome, else null; `shown` the record the card shows):
    // the rows chosen otherwise than read by the rows of each record the card read, and of `shown`.
    HRESULT Hold(db::CSession& session, const db::DraftOutcome* landed, long shown, wxString& refusal) const
    {
        std::set<long> records{shown};
        for (const auto& [at, rows] : m_read)
            records.insert(at.second);
        std::vector<HeldChoice> held;
        std::set<std::pair<std::string, LONG>> named;
        for (std::size_t i = 0; i < m_columns.size(); ++i)
            for (const long record : records) {
                if (record <= 0)
                    continue;
                const long stored = landed ? static_cast<long>(landed->StoredKey(m_recordTable, record)) : record;
                std::map<std::int64_t, std::int64_t> now;
                if (const HRESULT hr = Rows(session, m_columns[i], stored, now); FAILED(hr))
                    return hr;
                const auto before = m_read.find({i, record});
                for (const auto& [row, chosen] : now) {
                    if (chosen <= 0)
                        continue;
                    if (before != m_read.end()) {
                        const auto was = before->second.find(row);
                        if (was != before->second.end() && was->second == chosen)
                            continue; // as read: a row its delete's checks find
                    }
                    if (named.insert({m_columns[i].choice.table, static_cast<LONG>(chosen)}).second)
                        held.push_back({m_columns[i].choice, static_cast<LONG>(chosen)});
                }
            }
        return HoldChosenRows(session, std::move(held), refusal);
    }

private:
    struct Column {
        ChoiceColumn choice;
        std::string child, childKey, parent;
    };
    // The rows of the record and the key each chooses (0: none).
    static HRESULT Rows(db::CSession& session, const Column& c, long record, std::map<std::int64_t, std::int64_t>& out)
    {
        out.clear();
        if (!session.GetConnection())
            return E_FAIL;
        std::unique_ptr<db::Statement> st;
        HRESULT hr = session.GetConnection()->Prepare(
            "SELECT " + c.childKey + ", " + c.choice.column + " FROM " + c.child + " WHERE " + c.parent + " = ?", st);
        if (SUCCEEDED(hr))
            hr = st->BindInt(1, record);
        if (SUCCEEDED(hr))
            hr = st->Execute();
        for (hr = SUCCEEDED(hr) ? st->MoveNext() : hr; hr == S_OK; hr = st->MoveNext())
            out[st->GetInt(0)] = st->IsNull(1) ? 0 : st->GetInt(1);
        return FAILED(hr) ? session.Failed(hr) : S_OK;
    }

    std::string m_recordTable;
    std::vector<Column> m_columns;
    std::map<std::pair<std::size_t, long>, std::map<std::int64_t, std::int64_t>> m_read;
};

// The card's hold of its changed choices, run after the record is written, inside the saving
// transaction: S_OK when every one is there (held on the server until the commit); S_FALSE with
// the refusal when one is gone; a failure otherwise. `table` is the record's. A navigating card
// also hands the choices of the records it left (`left`) and the shown record's key (`key`); a
// card that writes rows of other tables as the user goes, what they chose (`children`).
template <class Set>
std::function<HRESULT(db::CSession&, const db::DraftOutcome*, wxString&)>
HoldChoices(std::string table, const std::vector<std::vector<std::uint8_t>>& read, const std::unique_ptr<Set>& card,
            const LeftChoices* left = nullptr, std::function<long(const Set&)> key = nullptr,
            const ChildChoices* children = nullptr)
{
    return [table = std::move(table), &read, &card, left, key, children](
               db::CSession& session, const db::DraftOutcome* landed, wxString& refusal) -> HRESULT {
        if (!card)
            return S_OK;
        const long shown = key ? key(*card) : 0;
        HRESULT hr = HoldChosenRows(session, ChangedChoices(table, read, *card, landed, left, shown), refusal);
        if (hr == S_OK && children)
            hr = children->Hold(session, landed, shown, refusal);
        return hr;
    };
}

} // namespace registers
