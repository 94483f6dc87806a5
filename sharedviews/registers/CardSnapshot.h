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

// The card-written columns of a record as one run of bytes: each status, and the value of each
// column that is not null (a text up to its end, bytes as long as they are).
template <class Set>
std::vector<std::uint8_t> CardColumns(const Set& set)
{
    db::RecordMap map;
    db::ColumnMap columns(map);
    const_cast<Set&>(set).BindColumns(columns); // takes the members' addresses, changes nothing
    std::vector<std::uint8_t> bytes;
    const auto append = [&bytes](const void* from, std::size_t n) {
        const auto* p = static_cast<const std::uint8_t*>(from);
        bytes.insert(bytes.end(), p, p + n);
    };
    for (const db::Binding& b : map.columns) {
        if (b.accessor != 1)
            continue;
        const DBSTATUS status = b.Status() == DBSTATUS_S_OK ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL;
        append(&status, sizeof status);
        if (status != DBSTATUS_S_OK)
            continue;
        if (b.type == db::BindType::WStr)
            append(b.value, wcsnlen(static_cast<const wchar_t*>(b.value), b.capacity) * sizeof(wchar_t));
        else if (b.type == db::BindType::Bytes)
            append(b.value, static_cast<std::size_t>(b.HasLength() ? std::min<std::uint64_t>(b.Length(), b.capacity)
                                                                     : b.capacity));
        else
            append(b.value, b.ValueBytes());
        const std::uint64_t end = bytes.size();
        append(&end, sizeof end); // a boundary, so that two texts never run into one another
    }
    return bytes;
}

// An opened card's check at OK: `read` holds the card-written columns as the card read them
// (the caller notes them at open and after each move); `stored(hr)` reads the record as stored
// now (null, with its failure, when it cannot). S_FALSE when another workstation changed it (then
// noted as read, so that it is asked about once), S_OK when not, or the failure.
template <class Set>
std::function<HRESULT()> ChangedSinceRead(std::vector<std::uint8_t>& read,
                                          std::function<std::unique_ptr<Set>(HRESULT&)> stored)
{
    return [&read, stored = std::move(stored)]() -> HRESULT {
        HRESULT hr = S_OK;
        const std::unique_ptr<Set> now = stored(hr);
        if (!now)
            return FAILED(hr) ? hr : DB_E_DELETEDROW;
        std::vector<std::uint8_t> bytes = CardColumns(*now);
        if (bytes == read)
            return S_OK;
        read = std::move(bytes);
        return S_FALSE;
    };
}

// The question asked then, naming the record as the register does ("il dipendente"); a window
// other than a card names itself (`window`: "finestra").
inline wxString ChangedElsewhereQuestion(const wxString& record, const wxString& window = L"scheda")
{
    return record.Left(1).Upper() + record.Mid(1) + L" è stato modificato in un'altra postazione dopo l'apertura della " +
           window + L". Salvare comunque i dati della " + window + L" al posto di quelli? Scegliere No per tornare alla " +
           window + L".";
}

} // namespace registers
