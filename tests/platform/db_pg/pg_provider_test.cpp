// The PostgreSQL provider on the throw-away cluster: connecting, transactions that survive
// a failed statement, exact values, schema rowsets and the database administration.
#include "db/ConnectionString.h"
#include "db/DateText.h"
#include "db/PgConnectOptions.h"
#include "db/PgProvider.h"
#include "db/PgValues.h"
#include "db/Provider.h"
#include "db/Utf8.h"

#include "PgTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// Takes any failing HRESULT, for places where the exact code does not matter. Success codes such
// as DB_S_ENDOFROWSET do not count as failures here, and the test runs on after a miss because
// this is an EXPECT.
#define EXPECT_FAILED(expr) EXPECT_TRUE(FAILED(expr)) << #expr

namespace {

// Gives each caller its own copy of the cluster's login, which the tests then spoil or extend, for
// example with a wrong password or readOnly. An empty database name is passed on as it is;
// PgConnectOptions turns it into "postgres".
db::ConnectParams ServerParams(const std::string& database = "")
{
    const testenv::PgServer s = testenv::PgServerInfo();
    db::ConnectParams p;
    p.host = s.host;
    p.port = s.port;
    p.user = s.user;
    p.password = s.password;
    p.database = database;
    return p;
}

// Opens the scratch database and installs the helpers at once, so tests that must see a database
// without them call OpenConnection directly. The checks are EXPECTs because an ASSERT cannot be
// used in a function that returns a value. Callers declare the scratch database before the
// connection, so the connection is released first when the locals are destroyed in reverse order.
std::shared_ptr<db::Connection> Open(const testenv::ScratchPgDatabase& scratch)
{
    std::shared_ptr<db::Connection> conn;
    db::ErrorRecords errors;
    const HRESULT hr = db::OpenConnection(db::Engine::PostgreSQL, ServerParams(scratch.name()), conn, &errors);
    EXPECT_EQ(hr, S_OK) << (errors.empty() ? "" : errors.front().message);
    if (conn) {
        EXPECT_EQ(db::InstallPgHelpers(*conn), S_OK);
    }
    return conn;
}

// A null entry becomes an empty string, since building a std::string from a null pointer is
// undefined.
std::string Keyword(const db::PgConnectOptions& o, size_t i)
{
    return o.keywords()[i] ? o.keywords()[i] : "";
}

// The keyword array has no length of its own: a null entry ends it, which is the form libpq
// expects for its parameter arrays.
std::vector<std::string> Keywords(const db::PgConnectOptions& o)
{
    std::vector<std::string> out;
    for (size_t i = 0; o.keywords()[i]; ++i)
        out.push_back(Keyword(o, i));
    return out;
}

// ---- Connection options -------------------------------------------------------------

TEST(PgConnectOptions, ValuesStayWhole)
{
    // The fields ending in an underscore hold what must come out for the input field of the same
    // name.
    struct Case {
        const char* host;
        const char* port;
        const char* database;
        const char* user;
        const char* password;
        bool integrated;
        // expected
        const char* host_;
        const char* port_;
        const char* dbname_;
        const char* user_;
        const char* password_;
    };
    // The host field may carry the port: "srv,5433" and "srv:5433" both split into srv and 5433.
    // An IPv6 address is split only when it is bracketed, so "[::1]:5433" gives ::1 and 5433 while
    // a bare "::1" stays whole with no port. Passwords that look like further settings must arrive
    // unchanged, and an empty database becomes "postgres".
    const Case cases[] = {
        {"srv", "", "Ditta", "mario", "p;Initial Catalog=x", false, "srv", "", "Ditta", "mario", "p;Initial Catalog=x"},
        {"srv", "", "Ditta", "mario", "a b dbname=other host=evil", false, "srv", "", "Ditta", "mario",
         "a b dbname=other host=evil"},
        {"srv,5433", "", "Ditta", "u", "p", false, "srv", "5433", "Ditta", "u", "p"},
        {"srv:5433", "", "Ditta", "u", "p", false, "srv", "5433", "Ditta", "u", "p"},
        {"[::1]:5433", "", "Ditta", "u", "p", false, "::1", "5433", "Ditta", "u", "p"},
        {"::1", "", "Ditta", "u", "p", false, "::1", "", "Ditta", "u", "p"},
        {"srv", "6000", "x'y", "u", "", false, "srv", "6000", "x'y", "u", ""},
        {"srv", "", "", "u", "p", false, "srv", "", "postgres", "u", "p"},
        // Integrated security: no user, no password, whatever the fields held.
        {"srv", "", "Ditta", "u", "p", true, "srv", "", "Ditta", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.host) + " / " + c.password);
        db::ConnectParams p;
        p.host = c.host;
        p.port = c.port;
        p.database = c.database;
        p.user = c.user;
        p.password = c.password;
        p.integratedSecurity = c.integrated;
        const db::PgConnectOptions o(p);
        EXPECT_EQ(o.Value("host"), c.host_);
        EXPECT_EQ(o.Value("port"), c.port_);
        EXPECT_EQ(o.Value("dbname"), c.dbname_);
        EXPECT_EQ(o.Value("user"), c.user_);
        EXPECT_EQ(o.Value("password"), c.password_);
        // The first character of an expected empty password is 0, so for those rows the keyword
        // must be absent and not merely empty.
        EXPECT_EQ(o.Has("password"), *c.password_ != 0);
        // Nothing but the keywords the provider sets.
        for (const std::string& k : Keywords(o))
            EXPECT_TRUE(k == "host" || k == "port" || k == "dbname" || k == "user" || k == "password" ||
                        k == "client_encoding" || k == "options" || k.starts_with("keepalives") ||
                        k == "tcp_user_timeout")
                << k;
        const auto all = Keywords(o);
        // When a keyword is repeated libpq uses the last one, so a second dbname taken from the
        // password text would quietly connect to another database.
        EXPECT_EQ(std::count(all.begin(), all.end(), "dbname"), 1);
    }
}

// The program's own strings, through the layer's parser, down to the keyword arrays.
TEST(PgConnectOptions, FromTheProgramsConnectionStrings)
{
    struct Case {
        std::wstring text;
        const char* host;
        const char* port;
        const char* dbname;
        const char* user;
        const char* password;
    };
    // The first row is built by ServerConnectionString, so it checks that the quoting on writing
    // and the parsing on reading agree. The other rows are written out by hand: a quoted password
    // keeps its semicolon and equals sign, and an empty Initial Catalog ends up as "postgres".
    const Case cases[] = {
        {db::ServerConnectionString(L"Ditta", L"srv,5433", L"mario", L"p;Initial Catalog=x"), "srv", "5433", "Ditta",
         "mario", "p;Initial Catalog=x"},
        {L"Provider=SQLOLEDB.1;Initial Catalog=Ditta;Data Source=srv:6000;User ID=u;Password=\"a;b=c\"", "srv", "6000",
         "Ditta", "u", "a;b=c"},
        {L"Provider=SQLOLEDB.1;Integrated Security=SSPI;Initial Catalog=Ditta;Data Source=srv", "srv", "", "Ditta", "",
         ""},
        {L"Provider=SQLOLEDB.1;Integrated Security=SSPI;Initial Catalog=;Data Source=srv", "srv", "", "postgres", "",
         ""},
    };
    for (const Case& c : cases) {
        db::Engine engine{};
        db::ConnectParams p;
        std::string error;
        ASSERT_EQ(db::ConnectParamsFromString(c.text, engine, p, error), S_OK) << error;
        // The strings still name Provider=SQLOLEDB.1, yet the engine that comes back must be
        // PostgreSQL.
        ASSERT_EQ(engine, db::Engine::PostgreSQL);
        const db::PgConnectOptions o(p);
        EXPECT_EQ(o.Value("host"), c.host);
        EXPECT_EQ(o.Value("port"), c.port);
        EXPECT_EQ(o.Value("dbname"), c.dbname);
        EXPECT_EQ(o.Value("user"), c.user);
        EXPECT_EQ(o.Value("password"), c.password);
    }
}

// A password that looks like more keywords logs in as itself, into the named database.
TEST(PgProvider, AnAwkwardPasswordLogsIn)
{
    REQUIRE_PG();
    testenv::ScratchPgDatabase scratch;
    auto admin = Open(scratch);
    // Roles belong to the whole cluster and not to one database, so the name is derived from the
    // scratch database to keep it apart from other roles.
    const std::string role = "pw_" + scratch.name();
    // Each piece is aimed at one kind of text: the semicolon and double quote at the connection
    // string, the single quote at an SQL literal, and " dbname=" at a libpq keyword string.
    const std::string password = "p;Initial Catalog=postgres' dbname=postgres \"x";
    // The password has to be written into the statement as a quoted literal, because CREATE ROLE
    // takes no parameters.
    ASSERT_EQ(admin->Execute("CREATE ROLE " + role + " LOGIN PASSWORD " + db::QuoteLiteral(password)), S_OK);

    const testenv::PgServer s = testenv::PgServerInfo();
    const std::wstring text = db::ServerConnectionString(db::FromUtf8(scratch.name()), db::FromUtf8(s.host + "," + s.port),
                                                         db::FromUtf8(role), db::FromUtf8(password));
    db::Engine engine{};
    db::ConnectParams p;
    std::string error;
    ASSERT_EQ(db::ConnectParamsFromString(text, engine, p, error), S_OK) << error;
    {
        // This block ends the role's statement and session before the role is dropped below.
        std::shared_ptr<db::Connection> conn;
        ASSERT_EQ(db::OpenConnection(engine, p, conn), S_OK);
        std::unique_ptr<db::Statement> st;
        ASSERT_EQ(conn->Prepare("SELECT current_database(), current_user", st), S_OK);
        ASSERT_EQ(st->Execute(), S_OK);
        ASSERT_EQ(st->MoveNext(), S_OK);
        // Had either "postgres" inside the password been read as a setting, the session would
        // report that database instead of the scratch one.
        EXPECT_EQ(st->GetText(0), scratch.name());
        EXPECT_EQ(st->GetText(1), role);
    }
    // Dropping the scratch database would not remove the role, so it is dropped here.
    EXPECT_EQ(admin->Execute("DROP ROLE " + role), S_OK);
}

// Needs no server: the read-only setting travels in the "options" keyword and is in force from the
// start of the session. The text is searched rather than compared whole, so other settings may
// share the same keyword.
TEST(PgConnectOptions, ReadOnlySessions)
{
    db::ConnectParams p;
    p.readOnly = true;
    EXPECT_NE(db::PgConnectOptions(p).Value("options").find("default_transaction_read_only=on"), std::string::npos);
}

// ---- Connecting -----------------------------------------------------------------------

// The program's sessions, and the read-only ones of its workers, plan without JIT compiling.
// Every session plans without JIT compiling and without parallel workers, and plans a kept
// statement for the values of each run.
TEST(PgProvider, SessionsCompileNoPlansAndStartNoWorkers)
{
    REQUIRE_PG();
    // Both kinds of session are opened, because a read-only one sends an additional option and
    // must not lose the planner settings by it.
    for (const bool readOnly : {false, true}) {
        db::ConnectParams p = ServerParams("postgres");
        p.readOnly = readOnly;
        std::shared_ptr<db::Connection> conn;
        ASSERT_EQ(db::OpenConnection(db::Engine::PostgreSQL, p, conn), S_OK);
        std::unique_ptr<db::Statement> st;
        // current_setting reports what is in force in this very session, so the test sees the
        // settings after the server has accepted them and not just the text that was sent.
        ASSERT_EQ(conn->Prepare("SELECT current_setting('jit'), current_setting('max_parallel_workers_per_gather'), "
                                "current_setting('plan_cache_mode')",
                                st),
                  S_OK);
        ASSERT_EQ(st->Execute(), S_OK);
        ASSERT_EQ(st->MoveNext(), S_OK);
        EXPECT_EQ(st->GetText(0), "off") << (readOnly ? "read-only" : "read-write");
        EXPECT_EQ(st->GetText(1), "0") << (readOnly ? "read-only" : "read-write");
        EXPECT_EQ(st->GetText(2), "force_custom_plan") << (readOnly ? "read-only" : "read-write");
    }
}

// Walks through four ways a connection can fail. The same connection pointer and error list serve
// all four, so each attempt also shows that nothing is left over from the one before.
TEST(PgProvider, RefusedLoginAndUnreachableServer)
{
    REQUIRE_PG();
    db::ConnectParams wrong = ServerParams("postgres");
    // The digits 4711 act as a marker: they are searched for in the error message below, which
    // must not repeat the password.
    wrong.password = "not-the-password-4711";
    std::shared_ptr<db::Connection> conn;
    db::ErrorRecords errors;
    EXPECT_EQ(db::OpenConnection(db::Engine::PostgreSQL, wrong, conn, &errors), DB_SEC_E_AUTH_FAILED);
    EXPECT_FALSE(conn);
    ASSERT_EQ(errors.size(), 1u);
    // 28P01 is the server's SQLSTATE for a wrong password; the provider maps it to
    // DB_SEC_E_AUTH_FAILED.
    EXPECT_EQ(errors.front().sqlState, "28P01");
    EXPECT_EQ(errors.front().message.find("4711"), std::string::npos);

    db::ConnectParams noPassword = ServerParams("postgres");
    // Leaving the password out counts as a refused login too, not as a general failure.
    noPassword.password.clear();
    EXPECT_EQ(db::OpenConnection(db::Engine::PostgreSQL, noPassword, conn, &errors), DB_SEC_E_AUTH_FAILED);

    db::ConnectParams missing = ServerParams("no_such_database_here");
    EXPECT_EQ(db::OpenConnection(db::Engine::PostgreSQL, missing, conn, &errors), E_FAIL);
    // The list was already filled by the refused logins. Finding 3D000, the code for an unknown
    // database, at the front means a failed open replaces the old records instead of appending to
    // them.
    EXPECT_EQ(errors.front().sqlState, "3D000");

    db::ConnectParams closed = ServerParams("postgres");
    closed.host = "127.0.0.1";
    // Nothing is expected to listen on port 1, so the attempt fails before any server can send an
    // SQLSTATE. For that reason only the presence of a message is checked.
    closed.port = "1";
    EXPECT_EQ(db::OpenConnection(db::Engine::PostgreSQL, closed, conn, &errors), E_FAIL);
    ASSERT_FALSE(errors.empty());
    EXPECT_FALSE(errors.front().message.empty());
}

TEST(PgProvider, CatalogsListTheServersDatabases)
{
    REQUIRE_PG();
    testenv::ScratchPgDatabase scratch;
    std::shared_ptr<db::Connection> conn;
    ASSERT_EQ(db::OpenConnection(db::Engine::PostgreSQL, ServerParams(), conn), S_OK); // no catalog given
    std::vector<std::string> names;
    ASSERT_EQ(conn->GetCatalogs(names), S_OK);
    EXPECT_NE(std::find(names.begin(), names.end(), scratch.name()), names.end());
    // template0 accepts no connections, so a list meant for choosing a database leaves it out.
    EXPECT_EQ(std::find(names.begin(), names.end(), "template0"), names.end());
}

TEST(PgProvider, HelpersComeWithTheFirstTableAndAnyUserMayRunThem)
{
    REQUIRE_PG();
    testenv::ScratchPgDatabase scratch; // made by hand: no citext, no helpers
    std::shared_ptr<db::Connection> owner;
    // Opened without Open(), which would install the helpers and hide whether the first CREATE
    // TABLE brings them along.
    ASSERT_EQ(db::OpenConnection(db::Engine::PostgreSQL, ServerParams(scratch.name()), owner), S_OK);
    // COUNTER and TEXT(10) are not PostgreSQL types, so this statement works only after the
    // provider has translated it.
    ASSERT_EQ(owner->Execute("CREATE TABLE Targhe (IDTarga COUNTER PRIMARY KEY, Nome TEXT(10), Targa TEXT(10), "
                             "Dismesso BIT)"),
              S_OK);
    ASSERT_EQ(owner->Execute("INSERT INTO Targhe (Nome, Targa, Dismesso) VALUES ('Fiat', 'AB123CD', FALSE)"), S_OK);

    // A second login, not the owner of anything, works with the helpers of the first.
    const std::string role = "other_" + scratch.name();
    ASSERT_EQ(owner->Execute("CREATE ROLE " + role + " LOGIN PASSWORD 'pw-" + role + "'"), S_OK);
    // The second login creates a table of its own further down, which needs the CREATE right on
    // the schema. Rights on the existing table are separate and follow in the next statement.
    ASSERT_EQ(owner->Execute("GRANT ALL ON SCHEMA public TO " + role), S_OK);
    ASSERT_EQ(owner->Execute("GRANT ALL ON Targhe TO " + role), S_OK);
    {
        db::ConnectParams p = ServerParams(scratch.name());
        p.user = role;
        p.password = "pw-" + role;
        std::shared_ptr<db::Connection> other;
        ASSERT_EQ(db::OpenConnection(db::Engine::PostgreSQL, p, other), S_OK);
        // The helpers already exist and belong to the owner, so installing them again as another
        // user must still succeed. The streamed message is evaluated only when the check fails, so
        // front() is not called on an empty error list after a success.
        EXPECT_EQ(db::InstallPgHelpers(*other), S_OK) << other->Errors().front().message;
        std::unique_ptr<db::Statement> s;
        // One query uses several translated features: a BIT column compared with 0, + joining two
        // texts, and LIKE ignoring case. The row gives "FiatAB123CD", which matches "fiatab%".
        ASSERT_EQ(other->Prepare("SELECT IDTarga FROM Targhe WHERE Dismesso = 0 AND Nome + Targa LIKE ?", s), S_OK);
        ASSERT_EQ(s->BindText(1, "fiatab%"), S_OK);
        ASSERT_EQ(s->Execute(), S_OK);
        EXPECT_EQ(s->MoveNext(), S_OK);
        EXPECT_EQ(other->Execute("CREATE TABLE Sue (IDSua COUNTER PRIMARY KEY, Sigla TEXT(3))"), S_OK);
    }
    // PostgreSQL refuses to drop a role that still owns objects or holds rights. This removes the
    // table Sue and the grants made above, so that DROP ROLE can succeed.
    EXPECT_EQ(owner->Execute("DROP OWNED BY " + role), S_OK);
    EXPECT_EQ(owner->Execute("DROP ROLE " + role), S_OK);
}

// ---- Transactions -----------------------------------------------------------------------

TEST(PgProvider, AFailedStatementLeavesTheTransactionGoing)
{
    REQUIRE_PG();
    testenv::ScratchPgDatabase scratch;
    auto conn = Open(scratch);
    ASSERT_EQ(conn->Execute("CREATE TABLE Nomi (IDNome COUNTER PRIMARY KEY, Nome TEXT(5))"), S_OK);

    ASSERT_EQ(conn->BeginTransaction(db::Isolation::ReadCommitted), S_OK);
    EXPECT_TRUE(conn->InTransaction());
    // Transactions do not nest. The second begin is refused and leaves the first one open, as the
    // inserts that follow show.
    EXPECT_EQ(conn->BeginTransaction(db::Isolation::ReadCommitted), E_UNEXPECTED);
    ASSERT_EQ(conn->Execute("INSERT INTO Nomi (Nome) VALUES ('Anna')"), S_OK);
    EXPECT_EQ(conn->Execute("INSERT INTO NoSuchTable (Nome) VALUES ('x')"), DB_E_NOTABLE);
    EXPECT_EQ(conn->Errors().front().sqlState, "42P01");
    // The text has 12 characters and the column takes 5. The server reports 22001 and does not cut
    // the value short.
    EXPECT_EQ(conn->Execute("INSERT INTO Nomi (Nome) VALUES ('troppo lungo')"), DB_E_CANTCONVERTVALUE);
    EXPECT_EQ(conn->Errors().front().sqlState, "22001");
    std::unique_ptr<db::Statement> bad;
    // A failure while preparing is an error on the server as well, so it too must leave the
    // transaction usable for the insert of Bruno.
    EXPECT_FAILED(conn->Prepare("SELECT NoSuchColumn FROM Nomi", bad));
    ASSERT_EQ(conn->Execute("INSERT INTO Nomi (Nome) VALUES ('Bruno')"), S_OK);
    ASSERT_EQ(conn->Commit(), S_OK);
    EXPECT_FALSE(conn->InTransaction());
    EXPECT_EQ(conn->Commit(), DB_E_NOTRANSACTION);

    std::unique_ptr<db::Statement> s;
    ASSERT_EQ(conn->Prepare("SELECT Nome FROM Nomi ORDER BY IDNome", s), S_OK);
    ASSERT_EQ(s->Execute(), S_OK);
    std::vector<std::string> names;
    while (s->MoveNext() == S_OK)
        names.emplace_back(s->GetText(0));
    EXPECT_EQ(names, (std::vector<std::string>{"Anna", "Bruno"}));
}

// A list by its key reads the key's index rather than sorting every row, both ways, also on a
// table made after the connection's first sorted list; a list by a name still puts the rows
// without one first, and the program's index on a name and the key still serves that order.
TEST(PgProvider, AListByItsKeyWalksTheKeysIndex)
{
    REQUIRE_PG();
    testenv::ScratchPgDatabase scratch;
    auto conn = Open(scratch);
    // Returns the first column of every row as text, with "<null>" marking nulls so that they
    // differ from empty strings. If the statement fails the list stays empty, which then fails the
    // caller's comparison.
    const auto column = [&](const std::string& sql) {
        std::vector<std::string> cells;
        std::unique_ptr<db::Statement> s;
        EXPECT_EQ(conn->Prepare(sql, s), S_OK) << sql;
        if (s && s->Execute() == S_OK)
            while (s->MoveNext() == S_OK)
                cells.emplace_back(s->IsNull(0) ? "<null>" : std::string(s->GetText(0)));
        return cells;
    };
    // EXPLAIN returns its plan as one row per line, so the lines are joined into one text that can
    // be searched and printed on failure.
    const auto plan = [&](const std::string& sql) {
        std::string text;
        for (const std::string& line : column("EXPLAIN " + sql))
            text += line + "\n";
        return text;
    };
    ASSERT_EQ(conn->Execute("CREATE TABLE Nomi (IDNome COUNTER PRIMARY KEY, Nome TEXT(20))"), S_OK);
    ASSERT_EQ(conn->Execute("CREATE INDEX Nomi_Nome ON Nomi (Nome, IDNome)"), S_OK);
    // The keys are handed out in this order: Bruno 1, the null name 2, Anna 3. The join at the end
    // of the test relies on Anna having key 3.
    for (const char* name : {"'Bruno'", "NULL", "'Anna'"})
        ASSERT_EQ(conn->Execute(std::string("INSERT INTO Nomi (Nome) VALUES (") + name + ")"), S_OK);
    // On so small a table the planner would prefer reading and sorting everything. These settings
    // make such plans very costly, so a Sort step that remains means the index could not supply
    // the order asked for.
    ASSERT_EQ(conn->Execute("SET enable_seqscan = off"), S_OK);
    ASSERT_EQ(conn->Execute("SET enable_bitmapscan = off"), S_OK);

    for (const char* order : {"IDNome", "Nomi.IDNome DESC"}) {
        const std::string p = plan(std::string("SELECT IDNome FROM Nomi WHERE Nome <> 'x' ORDER BY ") + order);
        // An ascending PostgreSQL index keeps nulls last by default. Asking for nulls first on the
        // key would not match its index and would bring the Sort back, although a primary key
        // never holds a null.
        EXPECT_EQ(p.find("Sort"), std::string::npos) << p;
        // Unquoted names are folded to lower case, and the server names the index of a primary key
        // after its table, hence nomi_pkey.
        EXPECT_NE(p.find("nomi_pkey"), std::string::npos) << p;
    }
    const std::string byName = plan("SELECT IDNome FROM Nomi ORDER BY Nome, IDNome");
    // Names may be null and must come first, so this order is met without a Sort only if CREATE
    // INDEX built the index with the same placing of nulls.
    EXPECT_EQ(byName.find("Sort"), std::string::npos) << byName;
    EXPECT_NE(byName.find("nomi_nome"), std::string::npos) << byName;
    EXPECT_EQ(column("SELECT Nome FROM Nomi ORDER BY Nome, IDNome"),
              (std::vector<std::string>{"<null>", "Anna", "Bruno"}));
    // Descending order is the exact reverse, so the null moves to the end.
    EXPECT_EQ(column("SELECT Nome FROM Nomi ORDER BY Nome DESC"), (std::vector<std::string>{"Bruno", "Anna", "<null>"}));

    ASSERT_EQ(conn->Execute("CREATE TABLE Note (IDNota COUNTER PRIMARY KEY, IDNome INTEGER)"), S_OK);
    // Key 3 is Anna's; the 9 in the next insert matches no row of Nomi, so the left join gives a
    // null key for that note.
    ASSERT_EQ(conn->Execute("INSERT INTO Note (IDNome) VALUES (3)"), S_OK);
    ASSERT_EQ(conn->Execute("INSERT INTO Note (IDNome) VALUES (9)"), S_OK);
    const std::string notes = plan("SELECT IDNota FROM Note ORDER BY IDNota");
    EXPECT_EQ(notes.find("Sort"), std::string::npos) << notes;
    // A note whose name is gone reads a null key, which sorts first.
    EXPECT_EQ(column("SELECT Nomi.IDNome FROM Note LEFT JOIN Nomi ON Nomi.IDNome = Note.IDNome ORDER BY Nomi.IDNome"),
              (std::vector<std::string>{"<null>", "3"}));
}

// An ordinary server cursor closes with its transaction, so a caller that commits halfway through
// a list needs the remaining rows to stay available. Only the first row has been read when the
// transaction ends.
TEST(PgProvider, RowsetsStayReadableAfterCommitAndRollback)
{
    REQUIRE_PG();
    testenv::ScratchPgDatabase scratch;
    auto conn = Open(scratch);
    ASSERT_EQ(conn->Execute("CREATE TABLE Nomi (IDNome COUNTER PRIMARY KEY, Nome TEXT(50))"), S_OK);
    ASSERT_EQ(conn->Execute("INSERT INTO Nomi (Nome) VALUES ('Anna')"), S_OK);
    ASSERT_EQ(conn->Execute("INSERT INTO Nomi (Nome) VALUES ('Bruno')"), S_OK);
    for (bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "commit" : "rollback");
        std::unique_ptr<db::Statement> s;
        ASSERT_EQ(conn->BeginTransaction(db::Isolation::ReadCommitted), S_OK);
        ASSERT_EQ(conn->Prepare("SELECT IDNome, Nome FROM Nomi WHERE IDNome > ? ORDER BY IDNome", s), S_OK);
        // Parameters are counted from 1, while the columns read below are counted from 0.
        ASSERT_EQ(s->BindInt(1, 0), S_OK);
        ASSERT_EQ(s->Execute(), S_OK);
        ASSERT_EQ(s->MoveNext(), S_OK);
        ASSERT_EQ(commit ? conn->Commit() : conn->Rollback(), S_OK);
        // Scroll anywhere after the end of the transaction.
        ASSERT_EQ(s->MoveTo(1), S_OK);
        EXPECT_EQ(s->GetText(1), "Bruno");
        ASSERT_EQ(s->MoveTo(0), S_OK);
        EXPECT_EQ(s->GetText(1), "Anna");
        // Rows are numbered from 0, so with two rows index 2 is just past the end. Moving there or
        // to -1 is not an error: it reports DB_S_ENDOFROWSET and leaves the position at that
        // place, from which the row count can still be read.
        EXPECT_EQ(s->MoveTo(2), DB_S_ENDOFROWSET);
        EXPECT_EQ(s->CurrentRow(), 2);
        EXPECT_EQ(s->MoveTo(-1), DB_S_ENDOFROWSET);
        EXPECT_EQ(s->CurrentRow(), -1);
        std::int64_t count = 0;
        ASSERT_EQ(s->GetRowCount(count), S_OK);
        EXPECT_EQ(count, 2);
    }
}

TEST(PgProvider, PreparedStatementsFollowSchemaChangesAndReadOnlySessions)
{
    REQUIRE_PG();
    testenv::ScratchPgDatabase scratch;
    auto conn = Open(scratch);
    ASSERT_EQ(conn->Execute("CREATE TABLE Nomi (IDNome COUNTER PRIMARY KEY, Nome TEXT(20))"), S_OK);
    std::unique_ptr<db::Statement> all;
    ASSERT_EQ(conn->Prepare("SELECT * FROM Nomi", all), S_OK);
    ASSERT_EQ(all->Execute(), S_OK);
    EXPECT_EQ(all->ColumnCount(), 2);
    // The upgrade adds a column while a statement stays prepared.
    ASSERT_EQ(conn->Execute("ALTER TABLE Nomi ADD COLUMN Sesso TEXT(1)"), S_OK);
    // PostgreSQL refuses to run a prepared statement whose result columns have changed, so the
    // provider has to prepare this one again without the caller noticing.
    ASSERT_EQ(all->Execute(), S_OK);
    ASSERT_EQ(all->ColumnCount(), 3);
    // The size is that of the new TEXT(1) column, so the column descriptions are renewed along
    // with the rows.
    EXPECT_EQ(all->Column(2).size, 1u);

    // A statement let go is kept on the server for the next of its text, which skips the
    // prepare, and follows a schema change all the same.
    all.reset();
    // Each round prepares, runs and releases the same text, so three rounds would leave three
    // server statements if the releases did not feed the next prepare.
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(conn->Prepare("SELECT * FROM Nomi", all), S_OK);
        ASSERT_EQ(all->Execute(), S_OK);
        all.reset();
    }
    std::unique_ptr<db::Statement> kept;
    // The view lists the prepared statements of the current session, so it is asked on the same
    // connection. A count of 1 means all rounds shared one statement; this query does not count
    // itself, since its own text differs.
    ASSERT_EQ(conn->Prepare("SELECT COUNT(*) FROM pg_prepared_statements WHERE lower(statement) = "
                            "'select * from nomi'",
                            kept),
              S_OK);
    ASSERT_EQ(kept->Execute(), S_OK);
    ASSERT_EQ(kept->MoveNext(), S_OK);
    EXPECT_EQ(kept->GetInt(0), 1);
    // This time the table changes while the statement is kept by the provider with no caller
    // holding it. The next prepare of that text must still see all four columns.
    ASSERT_EQ(conn->Execute("ALTER TABLE Nomi ADD COLUMN Eta SMALLINT"), S_OK);
    ASSERT_EQ(conn->Prepare("SELECT * FROM Nomi", all), S_OK);
    ASSERT_EQ(all->Execute(), S_OK);
    EXPECT_EQ(all->ColumnCount(), 4);

    db::ConnectParams ro = ServerParams(scratch.name());
    ro.readOnly = true;
    std::shared_ptr<db::Connection> reader;
    ASSERT_EQ(db::OpenConnection(db::Engine::PostgreSQL, ro, reader), S_OK);
    EXPECT_EQ(reader->Execute("SELECT * FROM Nomi"), S_OK);
    EXPECT_FAILED(reader->Execute("INSERT INTO Nomi (Nome) VALUES ('x')"));
    // 25006 is the server's code for a write in a read-only transaction, so the refusal comes from
    // the server and not from a check of the SQL text.
    EXPECT_EQ(reader->Errors().front().sqlState, "25006");
}

// ---- Values -----------------------------------------------------------------------------

TEST(PgValues, ScaledDecimalsAreExact)
{
    // The scaled value counts ten-thousandths, the unit of a currency, so 7 is stored as 70000.
    struct Case {
        const char* text;
        bool ok;
        std::int64_t scaled;
    };
    // Digits beyond the fourth are rounded on the full remainder: 1.23456789 is 12345.6789
    // ten-thousandths and becomes 12346, while 0.00004999 stays below half and becomes 0.
    // 922337203685477.5807 is the largest 64-bit value, and one step more is refused instead of
    // wrapping round. Exponents are accepted; NaN, empty text and trailing characters are not.
    const Case cases[] = {
        {"12345678.9012", true, 123456789012LL},
        {"-0.0001", true, -1},
        {"12.5000", true, 125000},
        {"7", true, 70000},
        {"0.00005", true, 1},   // half away from zero
        {"-0.00005", true, -1},
        {"0.00004999", true, 0},
        {"1.23456789", true, 12346},
        {"1e3", true, 10000000},
        {"922337203685477.5807", true, 9223372036854775807LL},
        {"922337203685477.5808", false, 0},
        {"NaN", false, 0},
        {"", false, 0},
        {"12x", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::int64_t v = 0;
        EXPECT_EQ(db::ParseScaledDecimal(c.text, v), c.ok);
        // After a refusal only the return value counts; what the output then holds is not part of
        // the contract.
        if (c.ok) {
            EXPECT_EQ(v, c.scaled);
        }
    }
    EXPECT_EQ(db::FormatScaledDecimal(123456789012LL), "12345678.9012");
    EXPECT_EQ(db::FormatScaledDecimal(-1), "-0.0001");
    // The smallest 64-bit value has no positive counterpart, so a formatter that simply negated
    // its input would overflow here.
    EXPECT_EQ(db::FormatScaledDecimal(INT64_MIN), "-922337203685477.5808");
}

// The server's ISO output of timestamps, dates and times, read by the one date-text reader.
TEST(PgValues, TimestampTexts)
{
    // The same structure is reused for the later texts, so each successful parse must also reset
    // the parts its text leaves out.
    DBTIMESTAMP v{};
    ASSERT_TRUE(db::ParseDateText("2024-02-29 23:59:58.5", v));
    EXPECT_EQ(v.year, 2024);
    EXPECT_EQ(v.second, 58);
    // The fraction counts billionths of a second, so .5 becomes 500000000.
    EXPECT_EQ(v.fraction, 500000000u);
    ASSERT_TRUE(db::ParseDateText("2010-02-01", v));
    EXPECT_EQ(v.day, 1);
    // The text holds no time, so the hour must be 0 and not the 23 left from the timestamp before.
    EXPECT_EQ(v.hour, 0);
    ASSERT_TRUE(db::ParseDateText("10:30:00", v));
    // A time without a date falls on day zero of OLE dates, 30 December 1899.
    EXPECT_EQ(v.year, 1899);
    EXPECT_EQ(v.hour, 10);
    // The server can print infinity and BC dates, but a DBTIMESTAMP has no way to hold them, so
    // they are refused like a month 13.
    for (const char* bad : {"infinity", "2010-02-01 10:30:00 BC", "2010-13-01", "-infinity", ""})
        EXPECT_FALSE(db::ParseDateText(bad, v)) << bad;
    // The text is 19 characters long and needs one more place for the terminating zero. The
    // fraction is dropped and single digits are padded.
    char text[20];
    db::FormatDateText({2024, 2, 9, 7, 5, 3, 999}, text);
    EXPECT_EQ(std::string(text), "2024-02-09 07:05:03");
}

TEST(PgProvider, ValuesRoundTripExactly)
{
    REQUIRE_PG();
    testenv::ScratchPgDatabase scratch;
    auto conn = Open(scratch);
    ASSERT_EQ(conn->Execute("CREATE TABLE V (IDV COUNTER PRIMARY KEY, Prezzo CURRENCY, Data DATETIME, "
                            "Foto LONGBINARY, Nome TEXT(50), Qt REAL, Peso FLOAT, Flag BIT, N INTEGER)"),
              S_OK);
    // Large enough to show limits on the size of a binary value. Within each run of 256 bytes
    // every byte value occurs once, including zero, quote and backslash, and the i / 256 term
    // makes neighbouring runs differ, so a shifted or repeated piece is noticed.
    std::vector<BYTE> photo(150000);
    for (size_t i = 0; i < photo.size(); ++i)
        photo[i] = static_cast<BYTE>(i * 7 + i / 256);
    DBTIMESTAMP when{2024, 2, 29, 23, 59, 58, 0};

    std::unique_ptr<db::Statement> ins;
    ASSERT_EQ(conn->Prepare("INSERT INTO V (Prezzo, Data, Foto, Nome, Qt, Peso, Flag, N) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                            ins),
              S_OK);
    EXPECT_EQ(ins->ParamCount(), 8);
    // The statement has eight parameters, so a ninth is refused at the bind and does not wait for
    // the execution.
    EXPECT_EQ(ins->BindInt(9, 1), E_INVALIDARG);
    ASSERT_EQ(ins->BindCurrency(1, 123456789012LL), S_OK);
    ASSERT_EQ(ins->BindDate(2, when), S_OK);
    ASSERT_EQ(ins->BindBytes(3, photo.data(), photo.size()), S_OK);
    // The quote and backslash would show a wrongly escaped value, and the accented letters and
    // guillemets a wrong encoding.
    const std::string name = "D'Amico \\ «è»";
    ASSERT_EQ(ins->BindText(4, name), S_OK);
    ASSERT_EQ(ins->BindDouble(5, 1.5), S_OK);
    // 0.1 has no exact binary form, so it comes back equal only if it travels with full double
    // precision. The 1.5 above is exact even in the single precision of the REAL column.
    ASSERT_EQ(ins->BindDouble(6, 0.1), S_OK);
    ASSERT_EQ(ins->BindInt(7, 1), S_OK);
    // Written as a subtraction because 2147483648 does not fit an int, so the plain negative
    // literal would have a wider type.
    ASSERT_EQ(ins->BindInt(8, -2147483647 - 1), S_OK);
    ASSERT_EQ(ins->Execute(), S_OK);
    EXPECT_EQ(ins->RowsAffected(), 1);
    std::int64_t key = 0;
    ASSERT_EQ(conn->LastInsertedKey("V", "IDV", key), S_OK);
    EXPECT_EQ(key, 1);
    // The same statement again, with nulls and an empty photo.
    for (int i = 1; i <= 8; ++i)
        ASSERT_EQ(ins->BindNull(i), S_OK);
    // A null pointer with length 0 means an empty value, not a database null. It replaces the null
    // just bound to the third parameter, and the select below tells the two apart.
    ASSERT_EQ(ins->BindBytes(3, nullptr, 0), S_OK);
    ASSERT_EQ(ins->Execute(), S_OK);
    ASSERT_EQ(conn->LastInsertedKey("V", "IDV", key), S_OK);
    EXPECT_EQ(key, 2);

    std::unique_ptr<db::Statement> sel;
    ASSERT_EQ(conn->Prepare("SELECT * FROM V ORDER BY IDV", sel), S_OK);
    ASSERT_EQ(sel->Execute(), S_OK);
    ASSERT_EQ(sel->ColumnCount(), 9);
    // The column was created as IDV without quotes, so the server reports it folded to lower case.
    EXPECT_EQ(sel->Column(0).name, "idv");
    EXPECT_TRUE(sel->Column(0).autoKey);
    EXPECT_EQ(sel->Column(0).type, db::DBTYPE_I4);
    EXPECT_EQ(sel->Column(1).type, db::DBTYPE_CY);
    EXPECT_EQ(sel->Column(2).type, db::DBTYPE_DATE);
    EXPECT_EQ(sel->Column(3).type, db::DBTYPE_BYTES);
    EXPECT_EQ(sel->Column(4).type, db::DBTYPE_WSTR);
    // For text the size is the declared number of characters, whatever the rows contain.
    EXPECT_EQ(sel->Column(4).size, 50u);
    EXPECT_EQ(sel->Column(5).type, db::DBTYPE_R4);
    EXPECT_EQ(sel->Column(6).type, db::DBTYPE_R8);
    EXPECT_EQ(sel->Column(7).type, db::DBTYPE_BOOL);
    EXPECT_EQ(sel->Column(8).type, db::DBTYPE_I4);

    ASSERT_EQ(sel->MoveNext(), S_OK);
    EXPECT_EQ(sel->GetCurrency(1), 123456789012LL);
    DBTIMESTAMP back{};
    ASSERT_TRUE(sel->GetDate(2, back));
    EXPECT_EQ(back.year, 2024);
    EXPECT_EQ(back.month, 2);
    EXPECT_EQ(back.day, 29);
    EXPECT_EQ(back.hour, 23);
    EXPECT_EQ(back.second, 58);
    const auto bytes = sel->GetBytes(3);
    ASSERT_EQ(bytes.size(), photo.size());
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), photo.begin()));
    EXPECT_EQ(sel->GetText(4), name);
    EXPECT_EQ(sel->GetDouble(5), 1.5);
    EXPECT_EQ(sel->GetDouble(6), 0.1);
    EXPECT_EQ(sel->GetInt(7), 1);
    EXPECT_EQ(sel->GetInt(8), -2147483648LL);
    // Getters do not force a conversion: asking for a date from a currency column returns false.
    EXPECT_FALSE(sel->GetDate(1, back)); // a currency is no date

    ASSERT_EQ(sel->MoveNext(), S_OK);
    // Column 0, the key, and column 3, the empty photo, are left out because they are not null.
    // The unset BIT must read as null and not as false.
    for (int c : {1, 2, 4, 5, 6, 7, 8})
        EXPECT_TRUE(sel->IsNull(c)) << c;
    EXPECT_FALSE(sel->IsNull(3));
    EXPECT_EQ(sel->GetBytes(3).size(), 0u);
    EXPECT_EQ(sel->MoveNext(), DB_S_ENDOFROWSET);

    // Sums of amounts stay exact; texts compare without regard to case.
    std::unique_ptr<db::Statement> sum;
    ASSERT_EQ(conn->Prepare("SELECT SUM(Prezzo) + 0.0001, COUNT(*) FROM V WHERE Nome = ?", sum), S_OK);
    ASSERT_EQ(sum->BindText(1, "d'amico \\ «è»"), S_OK);
    ASSERT_EQ(sum->Execute(), S_OK);
    ASSERT_EQ(sum->MoveNext(), S_OK);
    // The second row has a null name and does not match, so the sum is the one price: 123456789012
    // plus 1 ten-thousandth. A detour through floating point could lose that last digit.
    EXPECT_EQ(sum->GetCurrency(0), 123456789013LL);
    EXPECT_EQ(sum->GetInt(1), 1);
}

// ---- Schema rowsets ----------------------------------------------------------------------

TEST(PgProvider, SchemaRowsetsReportTheDeclaredLayout)
{
    REQUIRE_PG();
    testenv::ScratchPgDatabase scratch;
    auto conn = Open(scratch);
    // The columns cover the declared types, and the changes that follow check that the rowsets
    // describe the table as it now stands. The column Dropped exists just to be removed again.
    ASSERT_EQ(conn->Execute("CREATE TABLE Clienti (IDCliente COUNTER PRIMARY KEY, RagSoc TEXT(80) NOT NULL, "
                            "Note MEMO, Saldo CURRENCY, Dismesso BIT, Dropped INTEGER, Nato DATETIME, Eta BYTE, Figli SMALLINT)"),
              S_OK);
    // PostgreSQL does not reuse the number of a dropped column, so its own numbering now has a gap
    // that the reported ordinals must not show.
    ASSERT_EQ(conn->Execute("ALTER TABLE Clienti DROP COLUMN Dropped"), S_OK);
    ASSERT_EQ(conn->Execute("ALTER TABLE Clienti ADD COLUMN Citta TEXT(40)"), S_OK);
    // Changing the length must not lose the NOT NULL from the creation; ragsoc is expected below
    // as 100 characters and still not nullable.
    ASSERT_EQ(conn->Execute("ALTER TABLE Clienti ALTER COLUMN RagSoc TEXT(100)"), S_OK);
    ASSERT_EQ(conn->Execute("CREATE INDEX RagSocCitta ON Clienti (RagSoc, Citta)"), S_OK);
    ASSERT_EQ(conn->Execute("CREATE UNIQUE INDEX Saldo ON Clienti (Saldo)"), S_OK);
    ASSERT_EQ(conn->Execute("CREATE TABLE Aziende (IDAzienda COUNTER PRIMARY KEY)"), S_OK);

    std::vector<db::SchemaTable> tables;
    ASSERT_EQ(conn->GetTables(tables), S_OK);
    ASSERT_EQ(tables.size(), 2u); // the helper extension adds none
    // Aziende was created last but is listed first, so the order is by name and not by creation.
    EXPECT_EQ(tables[0].name, "aziende");
    EXPECT_EQ(tables[1].name, "clienti");

    std::vector<db::SchemaColumn> cols;
    ASSERT_EQ(conn->GetColumns("Clienti", cols), S_OK);
    struct Expect {
        const char* name;
        db::DBTYPE type;
        std::uint32_t size;
        bool nullable;
        bool autoKey;
    };
    // Size is 0 where no length was declared, which includes MEMO although it is text. Citta comes
    // last because it was added later.
    const Expect expected[] = {
        {"idcliente", db::DBTYPE_I4, 0, false, true}, {"ragsoc", db::DBTYPE_WSTR, 100, false, false},
        {"note", db::DBTYPE_WSTR, 0, true, false},    {"saldo", db::DBTYPE_CY, 0, true, false},
        {"dismesso", db::DBTYPE_BOOL, 0, true, false}, {"nato", db::DBTYPE_DATE, 0, true, false},
        {"eta", db::DBTYPE_UI1, 0, true, false},      {"figli", db::DBTYPE_I2, 0, true, false},
        {"citta", db::DBTYPE_WSTR, 40, true, false},
    };
    // The loop below indexes both lists with one counter, so the test stops here if their lengths
    // differ.
    ASSERT_EQ(cols.size(), std::size(expected));
    for (size_t i = 0; i < cols.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(cols[i].name, expected[i].name);
        EXPECT_EQ(cols[i].type, expected[i].type);
        EXPECT_EQ(cols[i].size, expected[i].size);
        EXPECT_EQ(cols[i].nullable, expected[i].nullable);
        EXPECT_EQ(cols[i].autoKey, expected[i].autoKey);
        EXPECT_EQ(cols[i].ordinal, static_cast<int>(i) + 1);
    }
    // The length is enforced at its new value.
    EXPECT_EQ(conn->Execute("INSERT INTO Clienti (RagSoc) VALUES ('" + std::string(100, 'x') + "')"), S_OK);
    // The row with 100 characters would have been refused under the old limit of 80, and this one
    // with 101 shows that the limit was moved and not removed.
    EXPECT_FAILED(conn->Execute("INSERT INTO Clienti (RagSoc) VALUES ('" + std::string(101, 'x') + "')"));

    std::vector<db::SchemaIndex> indexes;
    ASSERT_EQ(conn->GetIndexes("Clienti", indexes), S_OK);
    ASSERT_EQ(indexes.size(), 3u);
    // The primary key is reported first and under the fixed name PrimaryKey, not under the
    // server's own index name. The others follow with their names in lower case.
    EXPECT_EQ(indexes[0].name, "PrimaryKey");
    EXPECT_TRUE(indexes[0].primaryKey);
    EXPECT_EQ(indexes[0].columns, std::vector<std::string>{"idcliente"});
    EXPECT_EQ(indexes[1].name, "ragsoccitta");
    EXPECT_FALSE(indexes[1].unique);
    // The columns are listed in the order they have inside the index, which decides the sort
    // orders it can serve.
    EXPECT_EQ(indexes[1].columns, (std::vector<std::string>{"ragsoc", "citta"}));
    EXPECT_EQ(indexes[2].name, "saldo");
    EXPECT_TRUE(indexes[2].unique);

    // An unknown table is not an error but yields an empty list. The vector still held the nine
    // columns from before, so it must be cleared.
    ASSERT_EQ(conn->GetColumns("NoSuchTable", cols), S_OK);
    EXPECT_TRUE(cols.empty());
}

// ---- Database administration ---------------------------------------------------------------

TEST(PgProvider, DatabaseNamesAreCheckedBeforeTheServerIsAsked)
{
    db::ConnectParams unreachable;
    unreachable.host = "127.0.0.1";
    unreachable.port = "1"; // a server there would turn a check that came too late into E_FAIL
    // A database name cannot be sent as a parameter, so it becomes part of the SQL text. Spaces,
    // quotes, semicolons, hyphens, backslashes, accented letters and the empty name are refused
    // before that happens.
    for (const char* name : {"a b", "x'y", "x\"y", "", "a;b", "è", "a-b", "x\\y"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(db::IsValidPgDatabaseName(name));
        db::ErrorRecords errors;
        EXPECT_EQ(db::CreatePgDatabase(unreachable, name, &errors), E_INVALIDARG);
        EXPECT_FALSE(errors.empty());
        EXPECT_EQ(db::DropPgDatabase(unreachable, name), E_INVALIDARG);
    }
    EXPECT_TRUE(db::IsValidPgDatabaseName("Ditta_2024"));
    // PostgreSQL cuts names after 63 bytes, so a name of 64 would end up as a different database
    // from the one asked for.
    EXPECT_FALSE(db::IsValidPgDatabaseName(std::string(64, 'a')));
}

TEST(PgProvider, CreatesAndDropsOnlyItsOwnDatabases)
{
    REQUIRE_PG();
    testenv::ScratchPgDatabase existing;
    const db::ConnectParams server = ServerParams();
    // Without quoting the server would fold the name to lower case, and the exact search in the
    // catalog list below would not find it.
    const std::string name = "Nuova_" + existing.name(); // mixed case: kept as typed
    ASSERT_EQ(db::CreatePgDatabase(server, name), S_OK);

    {
        // The block closes this connection before the drop at the end, since PostgreSQL refuses to
        // drop a database that still has sessions.
        std::shared_ptr<db::Connection> conn;
        ASSERT_EQ(db::OpenConnection(db::Engine::PostgreSQL, ServerParams(name), conn), S_OK);
        std::vector<std::string> catalogs;
        ASSERT_EQ(conn->GetCatalogs(catalogs), S_OK);
        EXPECT_NE(std::find(catalogs.begin(), catalogs.end(), name), catalogs.end());
        // Ready for the program's tables: citext and the helpers are there.
        EXPECT_EQ(conn->Execute("CREATE TABLE T (IDT COUNTER PRIMARY KEY, Nome TEXT(10))"), S_OK);
        // The table is empty, so no text is ever converted to a number. What is checked is that
        // INT and + on text columns are known to the server.
        EXPECT_EQ(conn->Execute("SELECT INT(Nome) FROM T WHERE Nome + Nome = 'x'"), S_OK);
    }

    // An existing name fails and the existing database stays; a database the program did not
    // make is never dropped.
    db::ErrorRecords errors;
    // 42P04 is the server's code for a database that already exists. The failed creation must not
    // clean up by removing the database it ran into.
    EXPECT_FAILED(db::CreatePgDatabase(server, existing.name(), &errors));
    EXPECT_EQ(errors.front().sqlState, "42P04");
    // The scratch database was not made through CreatePgDatabase, so the drop is refused with
    // E_ACCESSDENIED even though this login may create and drop databases. The open that follows
    // shows it is still there.
    EXPECT_EQ(db::DropPgDatabase(server, existing.name(), &errors), E_ACCESSDENIED);
    std::shared_ptr<db::Connection> still;
    EXPECT_EQ(db::OpenConnection(db::Engine::PostgreSQL, ServerParams(existing.name()), still), S_OK);

    ASSERT_EQ(db::DropPgDatabase(server, name), S_OK);
    std::shared_ptr<db::Connection> gone;
    // The drop is confirmed from outside: opening the name now fails with the same E_FAIL as for a
    // database that never existed.
    EXPECT_EQ(db::OpenConnection(db::Engine::PostgreSQL, ServerParams(name), gone), E_FAIL);
}

} // namespace
