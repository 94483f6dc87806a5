// What a register card read of its record at open, to tell at OK whether another workstation
// changed the stored record meanwhile: the values and statuses of the columns the card writes
// (accessor 1), compared byte for byte with the row as it is stored now.
#pragma once

#include "db/ColumnMap.h"

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <vector>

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

} // namespace registers
