// Reading and writing the record columns the intervention pages set by hand (outside the
// data exchanges): a text column as value, length in bytes and status.
#pragma once

#include "win/types.h"

#include <wx/string.h>

#include <algorithm>
#include <cstddef>
#include <cwchar>

namespace coltext {

// The text of a column; empty for null.
template <std::size_t N>
wxString Get(const wchar_t (&value)[N], DBSTATUS status)
{
    return status == DBSTATUS_S_OK ? wxString(value) : wxString();
}

// Stores a text (cut to the buffer) with status OK.
template <std::size_t N, class Len>
void Set(wchar_t (&value)[N], Len& length, DBSTATUS& status, const wxString& text)
{
    const std::wstring wide = text.ToStdWstring();
    const std::size_t chars = std::min(wide.size(), N - 1);
    std::wmemcpy(value, wide.data(), chars);
    value[chars] = L'\0';
    length = static_cast<Len>(chars * 2);
    status = DBSTATUS_S_OK;
}

// Empties a column and makes it null.
template <std::size_t N, class Len>
void SetNull(wchar_t (&value)[N], Len& length, DBSTATUS& status)
{
    value[0] = L'\0';
    length = 0;
    status = DBSTATUS_S_ISNULL;
}

} // namespace coltext

#define COLTEXT_SET(set, name, text) coltext::Set((set).m_##name, (set).m_##name##Length, (set).m_##name##Status, text)
#define COLTEXT_NULL(set, name) coltext::SetNull((set).m_##name, (set).m_##name##Length, (set).m_##name##Status)
#define COLTEXT_GET(set, name) coltext::Get((set).m_##name, (set).m_##name##Status)
