// Copying one column of a record into another record's buffer: value, length and status
// together, a null staying null. Used by the conversion of old databases, whose destination
// columns are sometimes narrower than the old ones and whose references are translated
// from old keys to new ones.
#pragma once

#include "db/Provider.h"

#include <algorithm>
#include <cwchar>
#include <unordered_map>

namespace upgrade {

// Old key -> key the new file gave the same row.
using KeyMap = std::unordered_map<LONG, LONG>;

inline void SetNull(DBLENGTH& length, DBSTATUS& status)
{
    length = 0;
    status = DBSTATUS_S_ISNULL;
}

// A text cut to the destination's width (the engines refuse a text longer than its column).
template <std::size_t N, std::size_t M>
void CopyText(wchar_t (&dst)[N], DBLENGTH& dstLength, DBSTATUS& dstStatus, const wchar_t (&src)[M],
              DBSTATUS srcStatus)
{
    const std::size_t n = srcStatus == DBSTATUS_S_OK ? std::min(wcsnlen(src, M - 1), N - 1) : 0;
    std::wmemcpy(dst, src, n);
    dst[n] = L'\0';
    if (n == 0) {
        SetNull(dstLength, dstStatus);
        return;
    }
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

} // namespace upgrade
