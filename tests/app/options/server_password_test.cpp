/*
 * Checks what happens to the password of a server connection string when the string is stored and
 * when it is used again. StripServerPassword must give a string without the password, and
 * CompleteServerPassword must put one back by asking the user. The fixture removes the keyring's
 * environment and answers the question through a message box hook, so no window waits for input.
 * Results are compared as whole strings, or parsed again and read by keyword where quoting
 * matters.
 */
#include "core/server/ServerPassword.h"

#include "MessageBoxHook.h"
#include "db/ConnectionString.h"

#include <gtest/gtest.h>
#include <wx/textdlg.h>

#include <cstdlib>

namespace {

// Parsing finds a value as a reader of the string would, so a semicolon inside a quoted value does
// not count as a separator. The check is EXPECT because ASSERT cannot be used in a function that
// returns a value; after a failed parse the lookup still runs.
std::wstring Value(const wxString& connection, const wchar_t* keyword)
{
    db::ConnectionPairs pairs;
    EXPECT_TRUE(db::ParseConnectionString(connection.ToStdWstring(), pairs)) << connection;
    return db::FindConnectionValue(pairs, keyword);
}

class ServerPasswordTest : public testing::Test {
protected:
    void SetUp() override
    {
        // No desktop keyring in the tests: passwords are asked for.
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        unsetenv("XDG_RUNTIME_DIR");
    }
    // Answers the password question with `typed` (nullptr: the user cancels); counts the questions.
    void Answer(const char* typed)
    {
        // The handler keeps the pointer and not the text, so `typed` must outlive the last dialog;
        // string literals do. A second call replaces the handler but leaves `asked` as it was.
        hook.onDialog = [this, typed](wxDialog* dialog) {
            auto* ask = dynamic_cast<wxTextEntryDialog*>(dialog);
            if (!ask)
                return static_cast<int>(wxID_CANCEL);
            // Counted before the cancel branch, so a declined question counts too.
            ++asked;
            if (!typed)
                return static_cast<int>(wxID_CANCEL);
            ask->SetValue(wxString::FromUTF8(typed));
            return static_cast<int>(wxID_OK);
        };
    }

    testenv::MessageBoxHook hook;
    int asked = 0;
};

TEST_F(ServerPasswordTest, TheProfileKeepsNoPassword)
{
    EXPECT_FALSE(IsKeyringAvailable());
    // The password holds a semicolon, an equals sign and both kinds of quote: cutting it at the
    // first semicolon would leave its tail in the stored string.
    const wxString withPassword = db::ServerConnectionString(L"Brivolta", L"srv,5432", L"mario", L"se;gre=to'\"");
    const wxString stored = StripServerPassword(withPassword);
    EXPECT_EQ(stored, "Provider=SQLOLEDB.1;Initial Catalog=Brivolta;Data Source=srv,5432;User ID=mario;Password=");
    // Typed values stay values: none of them adds or replaces a keyword.
    const wxString typed = StripServerPassword(
        db::ServerConnectionString(L"Brivolta", L"srv;Initial Catalog=postgres", L"u;Password=x", L"p"));
    EXPECT_EQ(Value(typed, L"Data Source"), L"srv;Initial Catalog=postgres");
    EXPECT_EQ(Value(typed, L"Initial Catalog"), L"Brivolta");
    EXPECT_EQ(Value(typed, L"User ID"), L"u;Password=x");
    EXPECT_EQ(Value(typed, L"Password"), L"");
    // What needs no password stays as it is.
    const wxString integrated = db::ServerConnectionString(L"Brivolta", L"srv", L"", L"");
    EXPECT_EQ(StripServerPassword(integrated), integrated);
    const wxString file = db::JetConnectionString(L"/home/u/Brivolta.mdb");
    EXPECT_EQ(StripServerPassword(file), file);
}

TEST_F(ServerPasswordTest, NoStoredStringKeepsAPasswordUnderEitherKeywordOrWhenItCannotBeParsed)
{
    // For the server provider either keyword ends as one empty Password pair, even when both are
    // present or the login is integrated; for a Jet file the pair goes altogether.
    const struct {
        const char* connection;
        const char* stored; // nullptr: refused (empty)
    } cases[] = {
        {"Provider=SQLOLEDB.1;Data Source=srv;User ID=mario;Pwd=segreto",
         "Provider=SQLOLEDB.1;Data Source=srv;User ID=mario;Password="},
        {"Provider=SQLOLEDB.1;Data Source=srv;User ID=mario;PWD=segreto;Password=altro;",
         "Provider=SQLOLEDB.1;Data Source=srv;User ID=mario;Password=;"},
        {"Provider=SQLOLEDB.1;Integrated Security=SSPI;Data Source=srv;pwd=segreto",
         "Provider=SQLOLEDB.1;Integrated Security=SSPI;Data Source=srv;Password="},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/a.mdb;Pwd=segreto", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/a.mdb"},
        // Strings that do not parse: an unterminated quote, text after a closing quote, a
        // keyword without "=".
        {"Provider=SQLOLEDB.1;Data Source=srv;Password='segreto", nullptr},
        {"Provider=SQLOLEDB.1;Password='segr'eto;Data Source=srv", nullptr},
        {"Provider=SQLOLEDB.1;Data Source=srv;segreto;Pwd=segreto", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.connection);
        const wxString stored = StripServerPassword(c.connection);
        // Only the first four letters are searched for, because one case has a quote in the middle
        // of the word.
        EXPECT_FALSE(stored.Contains("segr")) << stored;
        EXPECT_EQ(stored, c.stored ? wxString(c.stored) : wxString());
    }
}

TEST_F(ServerPasswordTest, StartAsksForThePasswordAndKeepsItAValue)
{
    const wxString stored = "Provider=SQLOLEDB.1;Initial Catalog=Brivolta;Data Source=srv;User ID=mario;Password=";
    Answer("x;Initial Catalog=postgres;User ID=postgres");
    wxString connection = stored;
    ASSERT_TRUE(CompleteServerPassword(connection));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Value(connection, L"Password"), L"x;Initial Catalog=postgres;User ID=postgres");
    EXPECT_EQ(Value(connection, L"Initial Catalog"), L"Brivolta");
    EXPECT_EQ(Value(connection, L"User ID"), L"mario");

    // Declined: the start cannot go on, the string is left alone.
    Answer(nullptr);
    // The first part left a password in the string, and with one there no question would be asked.
    connection = stored;
    EXPECT_FALSE(CompleteServerPassword(connection));
    EXPECT_EQ(connection, stored);

    // Nothing to ask for a file, integrated security or a string that has its password.
    Answer("never");
    // The earlier answered and declined questions are still in the count.
    asked = 0;
    for (const wxString& text : {wxString(db::JetConnectionString(L"/home/u/Brivolta.mdb")),
                                 wxString(db::ServerConnectionString(L"Brivolta", L"srv", L"", L"")),
                                 wxString(db::ServerConnectionString(L"Brivolta", L"srv", L"mario", L"pw"))}) {
        connection = text;
        EXPECT_TRUE(CompleteServerPassword(connection));
        EXPECT_EQ(connection, text);
    }
    EXPECT_EQ(asked, 0);
}

} // namespace
