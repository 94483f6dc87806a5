// The pairs of an item-pair control, by key: the item index (list, combo) or the tree item.
// Kept apart from the controls so that the bookkeeping is tested without a window.
#pragma once

#include "ExpItemInfo.h"

#include <iterator>
#include <map>
#include <vector>

template <class Key>
class CItemPairs {
public:
    // Records (first, second) for the key, replacing a pair recorded before.
    void Set(const Key& key, long first, long second) { m_pairs[key] = CExpItemInfo(first, second); }

    // (0, 0) and false when nothing is recorded for the key.
    bool Get(const Key& key, long& first, long& second) const
    {
        first = 0;
        second = 0;
        auto it = m_pairs.find(key);
        if (it == m_pairs.end())
            return false;
        first = it->second.GetFirstValue();
        second = it->second.GetSecondValue();
        return true;
    }

    bool Has(const Key& key) const { return m_pairs.count(key) != 0; }
    void Erase(const Key& key) { m_pairs.erase(key); }
    void Clear() { m_pairs.clear(); }
    size_t Size() const { return m_pairs.size(); }

    // Index keys only: the item at index was removed, so the pairs after it move down one and
    // its own pair goes. Negative keys are dropped.
    void RemoveIndex(int index)
    {
        std::map<Key, CExpItemInfo> moved;
        for (const auto& [key, pair] : m_pairs) {
            if (key < 0 || key == index)
                continue;
            moved.emplace(key > index ? key - 1 : key, pair);
        }
        m_pairs.swap(moved);
    }

    // Index keys only: an item was inserted at index, so the pairs from there move up one.
    void InsertIndex(int index)
    {
        // Only the pairs from index on move, so that appending (a list filled in order) moves
        // none and filling n items stays n log n.
        const auto from = m_pairs.lower_bound(index);
        std::vector<std::pair<Key, CExpItemInfo>> moved(from, m_pairs.end());
        m_pairs.erase(from, m_pairs.end());
        for (const auto& [key, pair] : moved)
            m_pairs.emplace_hint(m_pairs.end(), key + 1, pair);
    }

private:
    std::map<Key, CExpItemInfo> m_pairs;
};
