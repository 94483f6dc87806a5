// Column and parameter maps of a record class: which members of the record receive which
// column of the rowset, and which members feed the '?' markers.
//
// A record class declares them in two member functions that the command calls once:
//
//   void BindColumns(db::ColumnMap& map)
//   {
//       map.Accessor(0);
//       map.Column("IDCampo", m_IDCampo, m_IDCampoLength, m_IDCampoStatus);
//       map.Accessor(1);
//       map.Column("TabOriginale", m_TabOriginale, m_TabOriginaleLength, m_TabOriginaleStatus);
//   }
//
// An accessor declared with map.Accessor(n, false) is not read on a move: its members are
// filled only by GetData(n), for the rows that need them (a long scan that looks at a few
// columns of every row and at the rest of a few rows).
//   void BindParameters(db::ParamMap& map) { map.Param(m_IDCampoParam); }
//
// Columns are bound by name (matched without regard to case: PostgreSQL reports names in
// lower case) or by 1-based position (map.Column(3, ...)). The member's type gives the
// binding: LONG 32-bit integer, short 16-bit, float, double, CURRENCY, DBDATE, DBTIMESTAMP,
// wchar_t[N+1] text of at most N characters, BYTE[N] bytes. DATE is a double, so an OLE
// date is bound with its type named: map.Column("Data", DBTYPE_DATE, m_Data, ...); likewise
// a boolean (DBTYPE_BOOL) held in a short (-1 / 0) or a LONG member. map.Key() marks the
// column just added as identifying the row for changes and deletions of a class with one
// accessor (a class with two accessors is identified by its accessor-0 key).
#pragma once

#include "db/Provider.h"
#include "win/currency.h"
#include "win/oledate.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace db {

enum class BindType : std::uint8_t { I2, I4, I8, R4, R8, CY, Date, DbDate, DbTimestamp, Bool16, Bool32, WStr, Bytes };

struct Binding {
    std::string name;    // empty: bound by position
    int ordinal = 0;     // 1-based position when bound by position
    int accessor = 0;
    bool automatic = true; // read on every move; else only by GetData of its accessor
    BindType type = BindType::I4;
    void* value = nullptr;
    std::size_t capacity = 0; // WStr: characters with the terminator; Bytes: bytes
    void* length = nullptr;
    std::uint8_t lengthSize = 0;
    void* status = nullptr;
    std::uint8_t statusSize = 0;
    bool key = false;
    int column = -1;     // 0-based column of the open rowset

    std::size_t ValueBytes() const;
    DBSTATUS Status() const { return status ? *static_cast<const std::uint32_t*>(status) : DBSTATUS_S_OK; }
    void SetStatus(DBSTATUS s) const
    {
        if (status)
            *static_cast<std::uint32_t*>(status) = s;
    }
    bool HasLength() const { return length != nullptr; }
    std::uint64_t Length() const
    {
        if (lengthSize == 8)
            return *static_cast<const std::uint64_t*>(length);
        return lengthSize == 4 ? *static_cast<const std::uint32_t*>(length) : 0;
    }
    void SetLength(std::uint64_t n) const
    {
        if (lengthSize == 8)
            *static_cast<std::uint64_t*>(length) = n;
        else if (lengthSize == 4)
            *static_cast<std::uint32_t*>(length) = static_cast<std::uint32_t>(n);
    }
};

// Everything a record class binds, built once per command object.
struct RecordMap {
    std::vector<Binding> columns;
    std::vector<Binding> params;
    int accessorCount = 0;
};

namespace detail {

template <class V>
struct BindTypeOf;
template <> struct BindTypeOf<std::int32_t> { static constexpr BindType type = BindType::I4; };
template <> struct BindTypeOf<std::int16_t> { static constexpr BindType type = BindType::I2; };
template <> struct BindTypeOf<std::int64_t> { static constexpr BindType type = BindType::I8; };
template <> struct BindTypeOf<float> { static constexpr BindType type = BindType::R4; };
template <> struct BindTypeOf<double> { static constexpr BindType type = BindType::R8; };
template <> struct BindTypeOf<CURRENCY> { static constexpr BindType type = BindType::CY; };
template <> struct BindTypeOf<DBDATE> { static constexpr BindType type = BindType::DbDate; };
template <> struct BindTypeOf<DBTIMESTAMP> { static constexpr BindType type = BindType::DbTimestamp; };

// A binding for member `value`, its type deduced or, with an explicit DBTYPE, named.
template <class V>
Binding MakeBinding(V& value, DBTYPE explicitType)
{
    Binding b;
    b.value = static_cast<void*>(&value);
    if constexpr (std::is_array_v<V>) {
        using E = std::remove_extent_t<V>;
        b.capacity = std::extent_v<V>;
        if constexpr (std::is_same_v<E, wchar_t>)
            b.type = BindType::WStr;
        else
            static_assert(std::is_same_v<E, BYTE>, "arrays bind wchar_t text or BYTE bytes");
        if constexpr (std::is_same_v<E, BYTE>)
            b.type = BindType::Bytes;
    } else if (explicitType == DBTYPE_DATE) {
        b.type = std::is_same_v<V, double> ? BindType::Date : BindTypeOf<V>::type;
    } else if (explicitType == DBTYPE_BOOL) {
        b.type = sizeof(V) == 2 ? BindType::Bool16 : BindType::Bool32;
    } else {
        b.type = BindTypeOf<V>::type;
    }
    return b;
}

template <class L>
void SetLengthMember(Binding& b, L& length)
{
    static_assert(std::is_integral_v<L> && (sizeof(L) == 4 || sizeof(L) == 8), "length: a 32- or 64-bit integer");
    b.length = &length;
    b.lengthSize = sizeof(L);
}

template <class S>
void SetStatusMember(Binding& b, S& status)
{
    static_assert(std::is_integral_v<S> && sizeof(S) == 4, "status: a 32-bit DBSTATUS");
    b.status = &status;
    b.statusSize = sizeof(S);
}

} // namespace detail

class ColumnMap {
public:
    explicit ColumnMap(RecordMap& map) : m_map(map) {}

    // Following columns belong to accessor n (0 or 1), read on every move when automatic.
    void Accessor(int n, bool automatic = true)
    {
        m_accessor = n;
        m_automatic = automatic;
        if (n + 1 > m_map.accessorCount)
            m_map.accessorCount = n + 1;
    }

    template <class V, class L, class S>
    void Column(const char* name, V& value, L& length, S& status)
    {
        Add(detail::MakeBinding(value, DBTYPE_EMPTY), name, 0, &length, &status);
    }
    template <class V, class L, class S>
    void Column(const char* name, DBTYPE type, V& value, L& length, S& status)
    {
        Add(detail::MakeBinding(value, type), name, 0, &length, &status);
    }
    template <class V, class L, class S>
    void Column(int ordinal, V& value, L& length, S& status)
    {
        Add(detail::MakeBinding(value, DBTYPE_EMPTY), nullptr, ordinal, &length, &status);
    }
    template <class V, class L, class S>
    void Column(int ordinal, DBTYPE type, V& value, L& length, S& status)
    {
        Add(detail::MakeBinding(value, type), nullptr, ordinal, &length, &status);
    }
    // Value only: a null column then leaves the member as it was.
    template <class V>
    void Column(const char* name, V& value)
    {
        Add<std::uint32_t, std::uint32_t>(detail::MakeBinding(value, DBTYPE_EMPTY), name, 0, nullptr, nullptr);
    }
    template <class V>
    void Column(int ordinal, V& value)
    {
        Add<std::uint32_t, std::uint32_t>(detail::MakeBinding(value, DBTYPE_EMPTY), nullptr, ordinal, nullptr,
                                          nullptr);
    }

    // The column just added identifies the row (classes with one accessor).
    void Key()
    {
        if (!m_map.columns.empty())
            m_map.columns.back().key = true;
    }

private:
    template <class L, class S>
    void Add(Binding b, const char* name, int ordinal, L* length, S* status)
    {
        if (m_map.accessorCount == 0)
            m_map.accessorCount = 1;
        b.name = name ? name : "";
        b.ordinal = ordinal;
        b.accessor = m_accessor;
        b.automatic = m_automatic;
        if (length)
            detail::SetLengthMember(b, *length);
        if (status)
            detail::SetStatusMember(b, *status);
        m_map.columns.push_back(std::move(b));
    }

    RecordMap& m_map;
    int m_accessor = 0;
    bool m_automatic = true;
};

class ParamMap {
public:
    explicit ParamMap(RecordMap& map) : m_map(map) {}

    // The next '?' marker, in order.
    template <class V>
    void Param(V& value)
    {
        m_map.params.push_back(detail::MakeBinding(value, DBTYPE_EMPTY));
        m_map.params.back().ordinal = static_cast<int>(m_map.params.size());
    }
    template <class V>
    void Param(DBTYPE type, V& value)
    {
        m_map.params.push_back(detail::MakeBinding(value, type));
        m_map.params.back().ordinal = static_cast<int>(m_map.params.size());
    }

private:
    RecordMap& m_map;
};

} // namespace db
