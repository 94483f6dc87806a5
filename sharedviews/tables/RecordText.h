// A record's wide-text column as the table dialogs write and read it: an empty text is stored
// as NULL, a NULL read back as an empty text; never more than the buffer holds.
#pragma once

#include "win/types.h"

#include <wx/string.h>

#include <algorithm>
#include <cwchar>
#include <string>

template <std::size_t N>
void SetTextColumn(wchar_t (&buffer)[N], DBLENGTH& length, DBSTATUS& status, const wxString& text)
{
    const std::wstring value = text.ToStdWstring();
    const std::size_t n = std::min(value.size(), N - 1);
    std::wmemcpy(buffer, value.c_str(), n);
    buffer[n] = L'\0';
    length = n * sizeof(wchar_t);
    status = n ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL;
}

template <std::size_t N>
wxString GetTextColumn(const wchar_t (&buffer)[N], DBSTATUS status)
{
    return status == DBSTATUS_S_OK ? wxString(buffer, wcsnlen(buffer, N - 1)) : wxString();
}
