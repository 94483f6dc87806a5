// Copying rows of one record class into another's table, and one column of a record into
// another record's buffer: value, length and status together, a null staying null and an
// empty text an empty text. Used by the upgrade steps that take rows from a template and by
// the conversion of old databases, whose destination columns are sometimes narrower than
// the old ones and whose references are translated from old keys to new ones.
#pragma once

#include "db/Command.h"
#include "db/Provider.h"
#include "db/Session.h"

#include <algorithm>
#include <cwchar>
#include <functional>
#include <memory>
#include <unordered_map>

// Column copies between a source record `s` and a destination record `d` in scope: the
// destination column first.
#define CONV_TEXT(to, from) \
    upgrade::CopyText(d.m_##to, d.m_##to##Length, d.m_##to##Status, s.m_##from, s.m_##from##Status)
#define CONV_VALUE(to, from) \
    upgrade::CopyValue(d.m_##to, d.m_##to##Length, d.m_##to##Status, s.m_##from, s.m_##from##Status)
#define CONV_FLAG(to, from) \
    upgrade::CopyFlag(d.m_##to, d.m_##to##Length, d.m_##to##Status, s.m_##from, s.m_##from##Status)
#define CONV_REF(to, from, keys) \
    upgrade::CopyRef(d.m_##to, d.m_##to##Length, d.m_##to##Status, s.m_##from, s.m_##from##Status, keys)
#define CONV_BYTES(to, from) \
    upgrade::CopyBytes(d.m_##to, d.m_##to##Length, d.m_##to##Status, s.m_##from, s.m_##from##Length, s.m_##from##Status)

// The `inserted` step of CopyRows that remembers each source key (member `sourceKey` of the
// source) with the key the destination gave the row (member `newKey`, accessor 0).
#define CONV_REMEMBER(keys, sourceKey, newKey)              \
    [&](auto& s, auto& d, bool ok) {                        \
        if (ok && s.m_##sourceKey##Status == DBSTATUS_S_OK) \
            keys[s.m_##sourceKey] = d.m_##newKey;           \
    }

namespace upgrade {

// Old key -> key the new file gave the same row.
using KeyMap = std::unordered_map<LONG, LONG>;

inline void SetNull(DBLENGTH& length, DBSTATUS& status)
{
    length = 0;
    status = DBSTATUS_S_ISNULL;
}

// A text cut to the destination's width (the engines refuse a text longer than its column).
// An empty text stays an empty text and a null a null: the two mean different things to the
// user (a value cleared on purpose, a value never given) and the maintainers are told apart
// by them.
template <std::size_t N, std::size_t M>
void CopyText(wchar_t (&dst)[N], DBLENGTH& dstLength, DBSTATUS& dstStatus, const wchar_t (&src)[M],
              DBSTATUS srcStatus)
{
    if (srcStatus != DBSTATUS_S_OK && srcStatus != DBSTATUS_S_TRUNCATED) {
        dst[0] = L'\0';
        SetNull(dstLength, dstStatus);
        return;
    }
    const std::size_t n = std::min(wcsnlen(src, M - 1), N - 1);
    std::wmemcpy(dst, src, n);
    dst[n] = L'\0';
    dstLength = n * 2; // as the record layer counts a text's length
    dstStatus = DBSTATUS_S_OK;
}

// Numbers and dates as they are.
template <class T>
void CopyValue(T& dst, DBLENGTH& dstLength, DBSTATUS& dstStatus, const T& src, DBSTATUS srcStatus)
{
    if (srcStatus != DBSTATUS_S_OK) {
        dst = T{};
        SetNull(dstLength, dstStatus);
        return;
    }
    dst = src;
    dstLength = sizeof(T);
    dstStatus = DBSTATUS_S_OK;
}

// A yes/no column: 0 stays 0, any other value becomes -1.
inline void CopyFlag(short& dst, DBLENGTH& dstLength, DBSTATUS& dstStatus, short src, DBSTATUS srcStatus)
{
    CopyValue(dst, dstLength, dstStatus, static_cast<short>(src != 0 ? -1 : 0), srcStatus);
}

// Bytes, as many as the source's length says. A photo longer than the buffer arrives cut
// (status truncated) and is kept as far as it was read.
template <std::size_t N, std::size_t M>
void CopyBytes(BYTE (&dst)[N], DBLENGTH& dstLength, DBSTATUS& dstStatus, const BYTE (&src)[M], DBLENGTH srcLength,
               DBSTATUS srcStatus)
{
    const std::size_t n = srcStatus == DBSTATUS_S_OK || srcStatus == DBSTATUS_S_TRUNCATED
                              ? std::min<std::size_t>({srcLength, N, M})
                              : 0;
    if (n == 0) {
        SetNull(dstLength, dstStatus);
        return;
    }
    std::copy(src, src + n, dst);
    dstLength = n;
    dstStatus = DBSTATUS_S_OK;
}

// A reference to another row, translated to that row's key in the new file. A reference to
// a row that the new file does not have becomes 0 (no row), never a key that now belongs to
// a different row; a null stays null.
inline void CopyRef(LONG& dst, DBLENGTH& dstLength, DBSTATUS& dstStatus, LONG src, DBSTATUS srcStatus,
                    const KeyMap& keys)
{
    LONG key = 0;
    if (srcStatus == DBSTATUS_S_OK)
        if (const auto it = keys.find(src); it != keys.end())
            key = it->second;
    CopyValue(dst, dstLength, dstStatus, key, srcStatus);
}

enum class Opened { Both, SourceFailed, DestinationFailed };

// One table copied row by row: the source opened on `from` with `command` (its parameter,
// zero as the record starts, selects every row with a positive key), the destination on `to`
// with its default command and key 0 (no rows: a rowset to insert into). `prepare` runs
// after both opens, before the first row; `fill` copies a source row into the destination's
// buffer and says whether to insert it; `inserted` gets the insert's result with the new key
// in the destination's accessor 0. A failing insert leaves that row out and goes on.
template <class Source, class Destination, class Fill, class Inserted>
Opened CopyRows(db::CSession& from, db::CSession& to, const wchar_t* command, Fill fill, Inserted inserted,
                const std::function<void()>& prepare = {})
{
    auto source = std::make_unique<Source>();
    auto destination = std::make_unique<Destination>();
    if (source->OpenRowset(from, command) != S_OK)
        return Opened::SourceFailed;
    if (destination->OpenRowset(to) != S_OK)
        return Opened::DestinationFailed;
    // Rows go over as they are: an empty text stays an empty text.
    destination->SetEmptyTextIsNull(false);
    if (prepare)
        prepare();
    for (HRESULT hr = source->MoveFirst(); hr == S_OK; hr = source->MoveNext()) {
        // Texts the fill does not set are written as NULL, as they were before empty texts
        // were kept.
        destination->NullTexts(1);
        if (!fill(*source, *destination))
            continue;
        inserted(*source, *destination, destination->Insert(1) == S_OK);
    }
    return Opened::Both;
}

} // namespace upgrade
