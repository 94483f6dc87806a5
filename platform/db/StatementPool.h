// Prepared statements kept by their SQL text after use, so that the next statement of the
// same text skips the engine's preparation. A document save runs a few hundred distinct
// statements, most of them again at the next save: the pool holds that many, and lets the
// least recently kept go first. A server that counts every session's prepared statements
// against one limit is given a smaller pool per connection.
#pragma once

#include <cstddef>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace db {

template <class Value, std::size_t Capacity = 512>
class StatementPool {
public:
    static constexpr std::size_t kCapacity = Capacity;

    // A kept value of this text, taken out of the pool; none when no statement of it is kept.
    std::optional<Value> Take(std::string_view sql)
    {
        const auto found = m_bySql.find(sql);
        if (found == m_bySql.end())
            return std::nullopt;
        const auto entry = found->second;
        m_bySql.erase(found);
        std::optional<Value> value(std::move(entry->value));
        m_order.erase(entry);
        return value;
    }

    // Keeps `value` under its text; gives back the least recently kept value when the pool
    // is full, for the caller to release.
    std::optional<Value> Keep(std::string sql, Value value)
    {
        m_order.push_back({std::move(sql), std::move(value)});
        const auto entry = std::prev(m_order.end());
        m_bySql.emplace(std::string_view(entry->sql), entry);
        if (m_order.size() <= kCapacity)
            return std::nullopt;
        return TakeOldest();
    }

    // Empties the pool, handing each kept value to `release`.
    template <class Release>
    void Clear(Release release)
    {
        for (auto& entry : m_order)
            release(entry.value);
        m_bySql.clear();
        m_order.clear();
    }

    std::size_t Size() const { return m_order.size(); }

private:
    struct Entry {
        std::string sql;
        Value value;
    };

    std::optional<Value> TakeOldest()
    {
        const auto oldest = m_order.begin();
        auto [first, last] = m_bySql.equal_range(std::string_view(oldest->sql));
        for (; first != last; ++first)
            if (first->second == oldest) {
                m_bySql.erase(first);
                break;
            }
        std::optional<Value> value(std::move(oldest->value));
        m_order.erase(oldest);
        return value;
    }

    std::list<Entry> m_order; // least recently kept first
    // The keys view the texts held by m_order's entries, which do not move.
    std::unordered_multimap<std::string_view, typename std::list<Entry>::iterator> m_bySql;
};

} // namespace db
