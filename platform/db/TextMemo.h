// What a rewrite made of an SQL text, kept by the text: the rewrites depend on the text alone,
// and a program opens the same few texts again and again (a card by key). A bounded number of
// texts of a bounded length are kept (not the long statements carrying their values); each
// thread keeps its own.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace db {

template <class Value>
class TextMemo {
public:
    // The value kept for `sql`, made by make(sql) when there is none.
    template <class Make>
    Value Get(std::string_view sql, Make make)
    {
        if (sql.size() > kLongest)
            return make(sql);
        if (const auto it = m_kept.find(sql); it != m_kept.end())
            return it->second;
        if (m_kept.size() >= kKept)
            m_kept.clear();
        return m_kept.emplace(std::string(sql), make(sql)).first->second;
    }

private:
    static constexpr std::size_t kKept = 512;
    static constexpr std::size_t kLongest = 8192;
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, Value, Hash, std::equal_to<>> m_kept;
};

} // namespace db
