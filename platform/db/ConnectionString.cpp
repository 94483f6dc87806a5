/*
 * Turns connection strings into engine and connection parameters, and composes such strings from
 * parts. ConnectParamsFromString parses the text into ordered pairs, picks the engine from the
 * Provider value, then looks up the keywords that provider uses and converts their values to
 * UTF-8. The two composing functions go the other way through BuildConnectionString, whose quoting
 * and doubling are what ParseConnectionString undoes. No state is kept between calls.
 */
#include "db/ConnectionString.h"

#include "db/Utf8.h"
#include "win/nocase.h"

#include <cctype>
#include <cwctype>

namespace db {

namespace {

// The result is a view into the caller's text, so that text must outlive it. A string of blanks
// only comes back empty.
std::wstring_view Trim(std::wstring_view s)
{
    while (!s.empty() && std::iswspace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && std::iswspace(s.back()))
        s.remove_suffix(1);
    return s;
}

// The MySQL kind of the shared database's connection dialog: a provider of its own, whose
// keywords are Italian; a MariaDB server serves it.
bool IsMariaDbProvider(std::wstring_view provider)
{
    // Trimmed because a quoted value keeps its inner blanks through parsing.
    return EqualsNoCase(Trim(provider), L"MyZor.MyZorProv.1");
}

} // namespace

std::wstring QuoteConnectionValue(std::wstring_view v)
{
    // The empty value stays unquoted: front() and back() need at least one character, and "k="
    // already parses as empty.
    const bool needs = v.find_first_of(L";=\"'") != std::wstring_view::npos ||
                       (!v.empty() && (std::iswspace(v.front()) || std::iswspace(v.back())));
    if (!needs)
        return std::wstring(v);
    // The quote mark the value does not contain is preferred, so nothing inside needs doubling:
    // a;b becomes "a;b" and a"b becomes 'a"b'.
    if (v.find(L'"') == std::wstring_view::npos)
        return L"\"" + std::wstring(v) + L"\"";
    if (v.find(L'\'') == std::wstring_view::npos)
        return L"'" + std::wstring(v) + L"'";
    // With both marks present only the double quote is doubled: a"b'c becomes "a""b'c". The single
    // quote is an ordinary character inside double quotes.
    std::wstring out = L"\"";
    for (wchar_t c : v) {
        if (c == L'"')
            out += L'"';
        out += c;
    }
    return out + L"\"";
}

void SplitServerAddress(std::string_view server, std::string& host, std::string& port)
{
    auto trim = [](std::string_view v) {
        // The cast matters: isspace is undefined for negative values, which UTF-8 bytes above 0x7F
        // have where char is signed.
        while (!v.empty() && std::isspace(static_cast<unsigned char>(v.front())))
            v.remove_prefix(1);
        while (!v.empty() && std::isspace(static_cast<unsigned char>(v.back())))
            v.remove_suffix(1);
        return v;
    };
    server = trim(server);
    std::string_view h = server, p;
    // For "[::1]:5432" the bracket closes at index 4, so the host is the 3 characters from index 1
    // and the port starts at index 6. Without a closing bracket the whole text stays the host.
    if (!server.empty() && server.front() == '[') { // [IPv6] or [IPv6]:port
        const size_t close = server.find(']');
        if (close != std::string_view::npos) {
            h = server.substr(1, close - 1);
            if (close + 1 < server.size() && server[close + 1] == ':')
                p = server.substr(close + 2);
        }
    } else if (const size_t comma = server.rfind(','); comma != std::string_view::npos) {
        // The comma is tried before the colon, so "::1,5432" still splits into "::1" and "5432".
        h = server.substr(0, comma);
        p = server.substr(comma + 1);
    } else if (const size_t colon = server.find(':'); colon != std::string_view::npos && colon == server.rfind(':')) {
        h = server.substr(0, colon); // one colon: a port (more are an IPv6 address alone)
        p = server.substr(colon + 1);
    }
    host.assign(trim(h));
    port.assign(trim(p));
}

bool ParseConnectionString(std::wstring_view s, ConnectionPairs& pairs)
{
    // On failure the pairs read before the bad piece remain in the output, so callers must go by
    // the return value.
    pairs.clear();
    size_t i = 0;
    while (i < s.size()) {
        // Keyword, up to a single "=" ("==" is a literal "=").
        std::wstring keyword;
        bool found = false;
        while (i < s.size()) {
            if (s[i] == L'=') {
                // "a==b=1" gives the keyword "a=b": the pair of signs adds one "=", and the next
                // single one ends the keyword.
                if (i + 1 < s.size() && s[i + 1] == L'=') {
                    keyword += L'=';
                    i += 2;
                    continue;
                }
                found = true;
                ++i;
                break;
            }
            if (s[i] == L';')
                break;
            keyword += s[i++];
        }
        const std::wstring_view key = Trim(keyword);
        if (!found) {
            if (!key.empty())
                return false;
            // Steps over the ";". After trailing blanks it moves one past the end instead, which
            // just ends the loop.
            ++i; // an empty piece between semicolons
            continue;
        }
        // Blanks before the value are skipped first so that an opening quote behind them is still
        // recognized.
        while (i < s.size() && std::iswspace(s[i]))
            ++i;
        std::wstring value;
        if (i < s.size() && (s[i] == L'"' || s[i] == L'\'')) {
            const wchar_t quote = s[i++];
            bool closed = false;
            while (i < s.size()) {
                if (s[i] == quote) {
                    // A doubled quote has to be tested before the closing one, otherwise "x""y"
                    // would end after x instead of giving x"y.
                    if (i + 1 < s.size() && s[i + 1] == quote) {
                        value += quote;
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                value += s[i++];
            }
            if (!closed)
                return false;
            // Only blanks may stand between the closing quote and the next ";" or the end.
            while (i < s.size() && std::iswspace(s[i]))
                ++i;
            if (i < s.size() && s[i] != L';')
                return false;
        } else {
            // An unquoted value runs to the next ";", so "=" and quotes inside it are plain text:
            // "k=a=b" gives "a=b". At the end of the string the value is empty.
            const size_t end = s.find(L';', i);
            value = std::wstring(Trim(s.substr(i, end == std::wstring_view::npos ? std::wstring_view::npos : end - i)));
            i = end == std::wstring_view::npos ? s.size() : end;
        }
        if (i < s.size())
            ++i; // the ';'
        // Checked only once the value has been consumed; "=x" is therefore malformed, unlike a
        // blank piece.
        if (key.empty())
            return false;
        pairs.emplace_back(std::wstring(key), std::move(value));
    }
    return true;
}

std::wstring FindConnectionValue(const ConnectionPairs& pairs, std::wstring_view keyword)
{
    // An absent keyword and one with an empty value both give an empty string. The loop runs to
    // the end without stopping so that a later pair replaces an earlier one.
    std::wstring value;
    for (const auto& [k, v] : pairs)
        if (EqualsNoCase(k, keyword))
            value = v;
    return value;
}

std::wstring BuildConnectionString(const ConnectionPairs& pairs, bool finalSemicolon)
{
    std::wstring out;
    for (size_t n = 0; n < pairs.size(); ++n) {
        if (n > 0)
            out += L';';
        // The keyword's "=" is doubled so that parsing does not end it there: the pair a=b and x;y
        // is written a==b="x;y".
        for (wchar_t c : pairs[n].first) {
            out += c;
            if (c == L'=')
                out += L'=';
        }
        out += L'=';
        out += QuoteConnectionValue(pairs[n].second);
    }
    if (finalSemicolon)
        out += L';';
    return out;
}

std::wstring JetConnectionString(std::wstring_view path)
{
    // This Mode is not "Read", so ConnectParamsFromString reads the string back with readOnly
    // false.
    return BuildConnectionString({{L"Provider", L"Microsoft.Jet.OLEDB.4.0"},
                                  {L"User ID", L"Admin"},
                                  {L"Data Source", std::wstring(path)},
                                  {L"Mode", L"Share Deny None"}},
                                 true);
}

std::wstring ServerConnectionString(std::wstring_view database, std::wstring_view server, std::wstring_view user,
                                    std::wstring_view password)
{
    // One of the two being filled is enough for the login form, which then carries the other as an
    // empty value.
    if (user.empty() && password.empty())
        return BuildConnectionString({{L"Provider", L"SQLOLEDB.1"},
                                      {L"Integrated Security", L"SSPI"},
                                      {L"Initial Catalog", std::wstring(database)},
                                      {L"Data Source", std::wstring(server)}},
                                     false);
    return BuildConnectionString({{L"Provider", L"SQLOLEDB.1"},
                                  {L"Initial Catalog", std::wstring(database)},
                                  {L"Data Source", std::wstring(server)},
                                  {L"User ID", std::wstring(user)},
                                  {L"Password", std::wstring(password)}},
                                 false);
}

HRESULT ConnectParamsFromString(std::wstring_view text, Engine& engine, ConnectParams& params, std::string& error)
{
    // Reset first so that nothing from an earlier use survives. The engine is assigned only when a
    // provider is recognized, so it keeps its old value on failure.
    params = ConnectParams{};
    ConnectionPairs pairs;
    if (!ParseConnectionString(text, pairs)) {
        error = "malformed connection string";
        return E_FAIL;
    }
    const std::wstring provider = FindConnectionValue(pairs, L"Provider");
    if (EqualsNoCase(provider, L"Microsoft.Jet.OLEDB.4.0")) {
        engine = Engine::SQLite;
        params.path = ToUtf8(FindConnectionValue(pairs, L"Data Source"));
        // Trim views a temporary string here, which is valid because the temporary lives until the
        // whole statement ends.
        params.readOnly = EqualsNoCase(Trim(FindConnectionValue(pairs, L"Mode")), L"Read");
        return S_OK;
    }
    if (EqualsNoCase(provider, L"SQLOLEDB.1") || EqualsNoCase(provider, L"SQLOLEDB")) {
        engine = Engine::PostgreSQL;
        SplitServerAddress(ToUtf8(FindConnectionValue(pairs, L"Data Source")), params.host, params.port);
        params.database = ToUtf8(FindConnectionValue(pairs, L"Initial Catalog"));
        // Any other value, or no such keyword, means a login with user and password.
        const std::wstring integrated = FindConnectionValue(pairs, L"Integrated Security");
        params.integratedSecurity =
            EqualsNoCase(integrated, L"SSPI") || EqualsNoCase(integrated, L"true") || EqualsNoCase(integrated, L"yes");
        // With integrated security, a user or password present in the string is not copied.
        if (!params.integratedSecurity) {
            params.user = ToUtf8(FindConnectionValue(pairs, L"User ID"));
            params.password = ToUtf8(FindConnectionValue(pairs, L"Password"));
        }
        params.readOnly = EqualsNoCase(Trim(FindConnectionValue(pairs, L"Mode")), L"Read");
        return S_OK;
    }
    if (IsMariaDbProvider(provider)) {
        engine = Engine::MariaDB;
        // Host and port come from keywords of their own, so the address is not split, and an empty
        // port is passed on as empty.
        params.host = ToUtf8(FindConnectionValue(pairs, L"Origine dati"));
        params.port = ToUtf8(FindConnectionValue(pairs, L"Percorso"));
        params.user = ToUtf8(FindConnectionValue(pairs, L"ID utente"));
        params.password = ToUtf8(FindConnectionValue(pairs, L"Password"));
        params.database = ToUtf8(FindConnectionValue(pairs, L"Catalogo iniziale"));
        return S_OK;
    }
    // The message tells a missing provider from an unrecognized one.
    error = provider.empty() ? "the connection string names no provider" : "unknown provider: " + ToUtf8(provider);
    return E_FAIL;
}

} // namespace db
