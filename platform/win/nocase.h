// Equality of names and keywords without regard to case: SQL table and column names,
// connection-string keywords and values. Narrow texts fold the ASCII letters only (names are
// ASCII; UTF-8 bytes of other letters compare as they are); wide texts fold every letter the
// C library knows.
#pragma once

#include <algorithm>
#include <cctype>
#include <cwctype>
#include <string_view>

inline bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

inline bool EqualsNoCase(std::wstring_view a, std::wstring_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towlower(static_cast<wint_t>(x)) == std::towlower(static_cast<wint_t>(y));
           });
}
