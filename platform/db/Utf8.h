// UTF-8 (the engines' text) to and from the wide text of the record buffers. Written for the
// row path: no allocation when the caller's buffers are reused.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace db {

// Decodes into out[0 .. capacity-1] and terminates; at most capacity-1 characters are
// written (a longer text is cut at a character boundary). Ill-formed bytes become U+FFFD.
// Returns the characters written. capacity 0 writes nothing.
std::size_t Utf8ToWide(std::string_view in, wchar_t* out, std::size_t capacity);

// Encodes `count` characters (stops early at a zero character) into `out`, replacing its
// contents; the string's capacity is reused.
void WideToUtf8(const wchar_t* in, std::size_t count, std::string& out);

std::string ToUtf8(std::wstring_view text);
std::wstring FromUtf8(std::string_view text);

} // namespace db
