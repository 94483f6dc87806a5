/*
 * Converts between UTF-8 and wide text one code point at a time, each taking one wchar_t. Reading
 * goes through DecodeOne for bytes of 0x80 and up, writing through AppendUtf8 once the leading
 * ASCII run ends. Bad input in either direction becomes U+FFFD and conversion goes on. ToUtf8 and
 * FromUtf8 wrap the two buffer-based functions for callers that want a new string.
 */
#include "db/Utf8.h"

namespace db {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Reads one character at in[i], advancing i; ill-formed input gives U+FFFD and one byte.
char32_t DecodeOne(std::string_view in, std::size_t& i)
{
    const auto b0 = static_cast<unsigned char>(in[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    // The sequence's last byte would lie past the end: E2 82 alone has i = 0, extra = 2, size 2.
    if (i + static_cast<std::size_t>(extra) >= in.size()) {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(in[i + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80) {
            // Only the lead byte is consumed, so the byte that broke the sequence is read afresh:
            // C3 41 gives U+FFFD, then 'A'.
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Below min means an overlong form: C0 80 decodes to 0, under 0x80, and is refused.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

// Expects a code point already checked by the caller. U+20AC takes the three-byte branch: E2 82
// AC.
void AppendUtf8(char32_t cp, std::string& out)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

std::size_t Utf8ToWide(std::string_view in, wchar_t* out, std::size_t capacity)
{
    if (capacity == 0)
        return 0;
    // One place is kept for the terminator; a capacity of 0 would wrap here, hence the return
    // above.
    const std::size_t room = capacity - 1;
    std::size_t n = 0;
    std::size_t i = 0;
    while (i < in.size() && n < room) {
        const auto b = static_cast<unsigned char>(in[i]);
        if (b < 0x80) { // the common case, one byte at a time without the decoder
            out[n++] = static_cast<wchar_t>(b);
            ++i;
            continue;
        }
        char32_t cp = DecodeOne(in, i);
        if (cp >= 0xD800 && cp <= 0xDFFF)
            cp = kReplacement;
        out[n++] = static_cast<wchar_t>(cp);
    }
    out[n] = L'\0';
    return n;
}

void WideToUtf8(const wchar_t* in, std::size_t count, std::string& out)
{
    // The common case first: a run of ASCII (every statement text) written straight in.
    std::size_t k = 0;
    out.resize(count);
    for (; k < count && in[k] != 0 && static_cast<char32_t>(in[k]) < 0x80; ++k)
        out[k] = static_cast<char>(in[k]);
    // Drops the unfilled tail, so that the appends below continue right after the ASCII run.
    out.resize(k);
    for (; k < count; ++k) {
        const auto cp = static_cast<char32_t>(in[k]);
        if (cp == 0)
            break;
        if (cp < 0x80) {
            out += static_cast<char>(cp);
            continue;
        }
        const bool valid = cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        AppendUtf8(valid ? cp : kReplacement, out);
    }
}

std::string ToUtf8(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size());
    WideToUtf8(text.data(), text.size(), out);
    return out;
}

std::wstring FromUtf8(std::string_view text)
{
    // A character takes at least one byte, so this size plus the terminator never cuts the text.
    std::wstring out(text.size() + 1, L'\0');
    const std::size_t n = Utf8ToWide(text, out.data(), out.size());
    out.resize(n);
    return out;
}

} // namespace db
