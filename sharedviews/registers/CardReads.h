// What a register card read of the records it shows. The shown record's columns as last read are
// what its save compares with what is stored, so that another workstation's save meanwhile is
// told. Each record's columns as first read, before the card wrote it, are kept beside: once the
// card's earlier writes are dropped (the user left another workstation's change of them on the
// server where the card's work waited), the shown record compares with what it held before the
// card wrote it, not with the card's own write that is gone.
#pragma once

#include "registers/CardSnapshot.h"

#include <cstdint>
#include <map>
#include <vector>

namespace registers {

class CardReads {
public:
    using Columns = std::vector<std::vector<std::uint8_t>>;

    // The shown record as last read: the save's comparisons refer to it.
    Columns read;

    // The card read record `id` (opened on it or moved to it).
    template <class Set>
    void Read(const Set& set, long id)
    {
        read = CardColumnList(set);
        m_first.emplace(id, read);
    }

    // The card's earlier writes were dropped while it shows record `shown`.
    void Dropped(long shown)
    {
        if (const auto first = m_first.find(shown); first != m_first.end())
            read = first->second;
        // The records the card moved through hold what is stored now: read again when shown.
        m_first.clear();
        m_first.emplace(shown, read);
    }

private:
    std::map<long, Columns> m_first;
};

} // namespace registers
