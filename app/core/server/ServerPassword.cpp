/*
 * Takes the password out of a server connection string and puts it back when the string is needed.
 * StripServerPassword blanks or drops the password pairs, while CompleteServerPassword fills an
 * empty one from the desktop keyring or, failing that, from a prompt. Keyring entries are keyed by
 * server and user together, so storing and looking up must pass the same two texts. In a build
 * without libsecret the keyring functions report failure, and completing a string falls back to
 * the prompt.
 */
#include "core/server/ServerPassword.h"

#include "db/ConnectionString.h"
#include "win/nocase.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/textdlg.h>

#include <algorithm>
#include <cstdlib>

#ifdef BRIVOLTA_HAVE_LIBSECRET
#include <libsecret/secret.h>
#endif

namespace {

bool IsPasswordKeyword(const std::wstring& keyword)
{
    return EqualsNoCase(keyword, L"Password") || EqualsNoCase(keyword, L"Pwd");
}

// Only these two provider names, compared whole and without case, mark a string as a server login;
// another provider is never prompted for.
bool IsServerString(const db::ConnectionPairs& pairs)
{
    const std::wstring provider = db::FindConnectionValue(pairs, L"Provider");
    return EqualsNoCase(provider, L"SQLOLEDB.1") || EqualsNoCase(provider, L"SQLOLEDB");
}

// With integrated security the login carries no password, so such strings are neither given an
// empty Password pair nor prompted for.
bool IsIntegrated(const db::ConnectionPairs& pairs)
{
    const std::wstring integrated = db::FindConnectionValue(pairs, L"Integrated Security");
    return EqualsNoCase(integrated, L"SSPI") || EqualsNoCase(integrated, L"true") || EqualsNoCase(integrated, L"yes");
}

// The pairs with every Password value replaced (one added when there was none).
db::ConnectionPairs WithPassword(db::ConnectionPairs pairs, const std::wstring& password)
{
    bool found = false;
    // No break after a match: a keyword that occurs twice gets the new value in both places, so no
    // old password survives in a duplicate.
    for (auto& [key, value] : pairs)
        if (EqualsNoCase(key, L"Password")) {
            value = password;
            found = true;
        }
    if (!found)
        pairs.emplace_back(L"Password", password);
    return pairs;
}

bool EndsWithSemicolon(const wxString& text)
{
    // Works on a copy with trailing blanks removed, so "a=b; " counts as ending with a semicolon.
    // Callers use it to rebuild a string with the same ending.
    wxString t = text;
    t.Trim();
    return t.EndsWith(";");
}

#ifdef BRIVOLTA_HAVE_LIBSECRET
const SecretSchema* PasswordSchema()
{
    // Static, so the returned pointer stays valid after the call. The attribute names must match
    // those passed to the store and lookup calls.
    static const SecretSchema schema = {"it.velmora.Brivolta.ServerLogin",
                                        SECRET_SCHEMA_NONE,
                                        {
                                            {"server", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                            {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                        },
                                        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}
#endif

// A session bus that is already running: its address in the environment, or the
// per-user socket that the desktop session starts.
bool HasSessionBus()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address)
        return true;
    // With XDG_RUNTIME_DIR set to /run/user/1000, the socket looked for is /run/user/1000/bus.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && *runtime && wxFileName::Exists(wxString::FromUTF8(runtime) + "/bus");
}

} // namespace

bool IsKeyringAvailable()
{
#ifdef BRIVOLTA_HAVE_LIBSECRET
    // The keyring answers on the session bus (starting itself there when the desktop
    // provides it); without a bus it cannot run, and none is launched for it.
    return HasSessionBus();
#else
    return false;
#endif
}

bool StoreServerPassword(const wxString& server, const wxString& user, const wxString& password)
{
#ifdef BRIVOLTA_HAVE_LIBSECRET
    if (!IsKeyringAvailable())
        return false;
    const wxString label = wxString::Format("Brivolta: password dell'utente %s sul server %s", user, server);
    GError* error = nullptr;
    // The call blocks until the keyring answers. The attribute list ends with a null pointer, and
    // the UTF-8 temporaries live until the whole call has returned.
    const gboolean stored = secret_password_store_sync(
        PasswordSchema(), SECRET_COLLECTION_DEFAULT, label.utf8_str(), password.utf8_str(), nullptr, &error, "server",
        static_cast<const char*>(server.utf8_str()), "user", static_cast<const char*>(user.utf8_str()), nullptr);
    if (error)
        g_error_free(error);
    return stored;
#else
    (void)server;
    (void)user;
    (void)password;
    return false;
#endif
}

bool LookupServerPassword(const wxString& server, const wxString& user, wxString& password)
{
#ifdef BRIVOLTA_HAVE_LIBSECRET
    if (!IsKeyringAvailable())
        return false;
    GError* error = nullptr;
    gchar* found = secret_password_lookup_nonpageable_sync(
        PasswordSchema(), nullptr, &error, "server", static_cast<const char*>(server.utf8_str()), "user",
        static_cast<const char*>(user.utf8_str()), nullptr);
    if (error)
        g_error_free(error);
    // Null covers both a failed lookup and no matching entry; the caller's password is then left
    // untouched.
    if (!found)
        return false;
    password = wxString::FromUTF8(found);
    // Copied first, because this wipes and frees the keyring's buffer.
    secret_password_free(found);
    return true;
#else
    (void)server;
    (void)user;
    (void)password;
    return false;
#endif
}

wxString StripServerPassword(const wxString& connection)
{
    db::ConnectionPairs pairs;
    // A string that does not parse cannot be told apart into keywords and values, so no part
    // of it can be kept without the risk of keeping the password: nothing is kept.
    if (!db::ParseConnectionString(connection.ToStdWstring(), pairs))
        return wxString();
    const bool hasSecret = std::any_of(pairs.begin(), pairs.end(), [](const auto& pair) {
        return IsPasswordKeyword(pair.first) && !pair.second.empty();
    });
    const bool server = IsServerString(pairs);
    // Nothing to hide, so the text is returned exactly as it came. A server login without a
    // password goes on, to gain an empty Password pair.
    if (!hasSecret && (!server || IsIntegrated(pairs)))
        return connection;
    // "Pwd" is the other spelling of the keyword; the provider reads only "Password".
    std::erase_if(pairs, [](const auto& pair) { return EqualsNoCase(pair.first, L"Pwd"); });
    // Other providers do not get a Password pair they never had.
    if (!server && db::FindConnectionValue(pairs, L"Password").empty())
        return db::BuildConnectionString(pairs, EndsWithSemicolon(connection));
    return db::BuildConnectionString(WithPassword(std::move(pairs), std::wstring()), EndsWithSemicolon(connection));
}

bool CompleteServerPassword(wxString& connection, wxWindow* parent)
{
    db::ConnectionPairs pairs;
    // True also means nothing had to be added, including for a string that does not parse.
    if (!db::ParseConnectionString(connection.ToStdWstring(), pairs) || !IsServerString(pairs) || IsIntegrated(pairs) ||
        !db::FindConnectionValue(pairs, L"Password").empty())
        return true;
    const wxString server = db::FindConnectionValue(pairs, L"Data Source");
    const wxString user = db::FindConnectionValue(pairs, L"User ID");
    const wxString database = db::FindConnectionValue(pairs, L"Initial Catalog");

    wxString password;
    if (!LookupServerPassword(server, user, password)) {
        if (!parent && wxTheApp)
            parent = wxTheApp->GetTopWindow();
        wxPasswordEntryDialog dlg(
            parent,
            wxString::Format("Inserire la password dell'utente %s per aprire il database %s sul server %s:", user,
                             database, server),
            "Brivolta");
        // On cancel the connection string is unchanged, and false tells the caller not to go on.
        if (dlg.ShowModal() != wxID_OK)
            return false;
        password = dlg.GetValue();
    }
    // The ending is read from the old text before the assignment replaces it.
    connection = db::BuildConnectionString(WithPassword(std::move(pairs), password.ToStdWstring()),
                                           EndsWithSemicolon(connection));
    return true;
}
