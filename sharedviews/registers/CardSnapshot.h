// What a register card read of its record at open, to tell at OK whether another workstation
// changed the stored record meanwhile: the values and statuses of the columns the card writes
// (accessor 1), compared byte for byte with the row as it is stored now.
#pragma once

#include "db/ColumnMap.h"

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <wx/string.h>

namespace registers {

// One card-written column's bytes: its status, and its value when not null (a text up to its
// end, bytes as long as they are).
inline std::vector<std::uint8_t> CardColumnBytes(const db::Binding& b)
{
    std::vector<std::uint8_t> bytes;
    const auto append = [&bytes](const void* from, std::size_t n) {
        const auto* p = static_cast<const std::uint8_t*>(from);
        bytes.insert(bytes.end(), p, p + n);
    };
    const DBSTATUS status = b.Status() == DBSTATUS_S_OK ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL;
    append(&status, sizeof status);
    if (status != DBSTATUS_S_OK)
        return bytes;
    if (b.type == db::BindType::WStr)
        append(b.value, wcsnlen(static_cast<const wchar_t*>(b.value), b.capacity) * sizeof(wchar_t));
    else if (b.type == db::BindType::Bytes)
        append(b.value, static_cast<std::size_t>(b.HasLength() ? std::min<std::uint64_t>(b.Length(), b.capacity)
                                                                 : b.capacity));
    else
        append(b.value, b.ValueBytes());
    return bytes;
}

// The card-written columns (accessor 1) of a record, bound in order.
template <class Set>
std::vector<db::Binding> CardBindings(const Set& set)
{
    db::RecordMap map;
    db::ColumnMap columns(map);
    const_cast<Set&>(set).BindColumns(columns); // takes the members' addresses, changes nothing
    std::vector<db::Binding> written;
    for (const db::Binding& b : map.columns)
        if (b.accessor == 1)
            written.push_back(b);
    return written;
}

// The card-written columns of a record as one run of bytes, column after column.
template <class Set>
std::vector<std::uint8_t> CardColumns(const Set& set)
{
    std::vector<std::uint8_t> bytes;
    for (const db::Binding& b : CardBindings(set)) {
        const std::vector<std::uint8_t> column = CardColumnBytes(b);
        bytes.insert(bytes.end(), column.begin(), column.end());
        const std::uint64_t end = bytes.size();
        const auto* p = reinterpret_cast<const std::uint8_t*>(&end);
        bytes.insert(bytes.end(), p, p + sizeof end); // a boundary, so that two texts never run into one another
    }
    return bytes;
}

// Each card-written column's bytes, in order.
template <class Set>
std::vector<std::vector<std::uint8_t>> CardColumnList(const Set& set)
{
    std::vector<std::vector<std::uint8_t>> list;
    for (const db::Binding& b : CardBindings(set))
        list.push_back(CardColumnBytes(b));
    return list;
}

// Another workstation's changes that the card does not show: the columns stored otherwise than
// the card read them (`read`, the columns one by one) and shown otherwise than stored. With
// `takeTheirs` the card takes the stored values of those the user left as read; true when any is
// left that the card does not show (one the user changed there too, or all without `takeTheirs`).
template <class Set>
bool NotShownChanges(const std::vector<std::vector<std::uint8_t>>& read, Set& card, const Set& stored, bool takeTheirs)
{
    const std::vector<db::Binding> shown = CardBindings(card), now = CardBindings(stored);
    bool left = false;
    for (std::size_t i = 0; i < shown.size() && i < now.size() && i < read.size(); ++i) {
        const std::vector<std::uint8_t> theirs = CardColumnBytes(now[i]);
        if (theirs == read[i])
            continue; // not changed there
        const std::vector<std::uint8_t> mine = CardColumnBytes(shown[i]);
        if (mine == theirs)
            continue;
        if (!takeTheirs || mine != read[i]) {
            left = true;
            continue;
        }
        std::memcpy(shown[i].value, now[i].value, now[i].ValueBytes());
        shown[i].SetStatus(now[i].Status());
        if (shown[i].HasLength() && now[i].HasLength())
            shown[i].SetLength(now[i].Length());
    }
    return left;
}

// Whether the card shows every card-written column of its record as it read it: the user
// changed nothing of the record.
template <class Set>
bool ShownAsRead(const std::vector<std::vector<std::uint8_t>>& read, const Set& card)
{
    const std::vector<db::Binding> shown = CardBindings(card);
    if (shown.size() != read.size())
        return false;
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (CardColumnBytes(shown[i]) != read[i])
            return false;
    return true;
}

// An opened card's check at OK: `read` holds the card-written columns as the card read them
// (the caller notes them at open and after each move, with CardColumnList); `card` is the record
// as the card shows it; `stored(hr)` reads the record as stored now (null, with its failure, when
// it cannot). S_FALSE while another workstation's change is not shown by the card (asked at every
// OK until the user writes over it or the card shows it), S_OK when none is, or the failure. A
// card whose record the user left as read has nothing of its own to write there: it takes the
// other workstation's values, unasked, so that its save writes the record as stored.
template <class Set>
std::function<HRESULT()> ChangedSinceRead(const std::vector<std::vector<std::uint8_t>>& read,
                                          const std::unique_ptr<Set>& card,
                                          std::function<std::unique_ptr<Set>(HRESULT&)> stored)
{
    return [&read, &card, stored = std::move(stored)]() -> HRESULT {
        HRESULT hr = S_OK;
        const std::unique_ptr<Set> now = stored(hr);
        if (!now)
            return FAILED(hr) ? hr : DB_E_DELETEDROW;
        return card && NotShownChanges(read, *card, *now, ShownAsRead(read, *card)) ? S_FALSE : S_OK;
    };
}

// After No to that question: the card shows the other workstation's values in the fields the user
// left as read, and keeps what the user typed.
template <class Set>
std::function<void()> TakeTheirs(const std::vector<std::vector<std::uint8_t>>& read, const std::unique_ptr<Set>& card,
                                 std::function<std::unique_ptr<Set>(HRESULT&)> stored)
{
    return [&read, &card, stored = std::move(stored)] {
        HRESULT hr = S_OK;
        if (const std::unique_ptr<Set> now = stored(hr); now && card)
            NotShownChanges(read, *card, *now, true);
    };
}

// The question asked then, naming the record as the register does ("il dipendente"); a window
// other than a card names itself (`window`: "finestra"). A record named by a feminine noun ("la
// ditta") is `feminine`: "è stata modificata".
inline wxString ChangedElsewhereQuestion(const wxString& record, const wxString& window = L"scheda",
                                         bool feminine = false)
{
    return record.Left(1).Upper() + record.Mid(1) +
           (feminine ? L" è stata modificata" : L" è stato modificato") +
           L" in un'altra postazione dopo l'apertura della " + window + L". Salvare comunque i dati della " + window +
           L" al posto di quelli? Scegliere No per tornare alla " + window + L".";
}

} // namespace registers
