// Connection strings, opening a data source from them, and the presence lock.
#include "DbFixture.h"

#include "OtherWorkstation.h"
#include "PgTest.h"
#include "TestEnv.h"
#include "db/PresenceLock.h"
#include "db/Utf8.h"
#include "db/LockWait.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace {

// Another process holding the file's write lock longer than the wait: the wait ends, bounded, with
// a failure the program tells apart (and may try again), and the next try goes in.
TEST(LockWait, ASqliteWriterWaitsBoundedForAnotherProcess)
{
    const testenv::TempDir dir("brivolta-lockwait");
    const std::string file = (dir / "Brivolta.mdb").string();
    testenv::OtherWorkstation other(file);
    ASSERT_TRUE(other.Run("CREATE TABLE T (A INTEGER);", std::chrono::milliseconds(1000)));
    // This side waits 200 ms at most, against a holder that keeps the lock for 1000 ms.
    const testenv::LockWaitForTest shortWait(200);
    db::CDataSource source;
    db::CSession session;
    ASSERT_EQ(source.OpenFromInitializationString(db::JetConnectionString(db::FromUtf8(file)).c_str()), S_OK);
    ASSERT_EQ(session.Open(source), S_OK);

    // Held five times longer than this side waits: a wait that were not bounded would end in
    // success once the other is done.
    ASSERT_TRUE(other.HoldWriteLock(std::chrono::milliseconds(1000)));
    // The failure is expected here and not at the INSERT, so a transaction has to take the write
    // lock as it starts; one that put the lock off until its first write would begin without
    // trouble.
    EXPECT_TRUE(FAILED(session.StartTransaction()));
    EXPECT_TRUE(db::LockWaitFailed(session));
    EXPECT_TRUE(other.Finished());
    // The same session is used again on purpose: a start that ran out of time must not leave it
    // half inside a transaction.
    EXPECT_EQ(session.StartTransaction(), S_OK);
    EXPECT_EQ(session.Execute(L"INSERT INTO T (A) VALUES (1)"), S_OK);
    EXPECT_EQ(session.Commit(), S_OK);
}

// A save that waits in short slices shortens its own connection's wait only: another connection
// of the program, meeting the same lock meanwhile, still waits the whole bound and goes in.
TEST(LockWait, AConnectionsOwnBoundLeavesTheOthersTheWholeWait)
{
    const testenv::TempDir dir("brivolta-lockwait");
    const std::string file = (dir / "Brivolta.mdb").string();
    testenv::OtherWorkstation other(file);
    ASSERT_TRUE(other.Run("CREATE TABLE T (A INTEGER);", std::chrono::milliseconds(1000)));
    // The common bound, 10000 ms, is far above both holds below (800 and 300 ms), so a connection
    // using it can only fail if its wait was wrongly shortened.
    const testenv::LockWaitForTest wholeWait(10000);
    const auto open = [&file](db::CDataSource& source, db::CSession& session) {
        ASSERT_EQ(source.OpenFromInitializationString(db::JetConnectionString(db::FromUtf8(file)).c_str()), S_OK);
        ASSERT_EQ(session.Open(source), S_OK);
    };
    // Each session gets a data source of its own, so that the two wait on separate connections.
    db::CDataSource sliceSource, otherSource;
    db::CSession slice, whole;
    open(sliceSource, slice);
    open(otherSource, whole);
    db::SetOwnLockWaitMs(slice, 50);

    // Of the 800 ms hold, the slice uses up about 50 before it fails, which leaves the other
    // connection some 750 ms to wait. If the short bound reached that one too, its start would
    // fail as well.
    ASSERT_TRUE(other.HoldWriteLock(std::chrono::milliseconds(800)));
    EXPECT_TRUE(FAILED(slice.StartTransaction()));
    EXPECT_TRUE(db::LockWaitFailed(slice));
    // Met while the lock is still held: this connection waits it out.
    EXPECT_EQ(whole.StartTransaction(), S_OK);
    EXPECT_EQ(whole.Execute(L"INSERT INTO T (A) VALUES (1)"), S_OK);
    EXPECT_EQ(whole.Commit(), S_OK);
    EXPECT_TRUE(other.Finished());

    // Its own bound given back, the first connection waits the whole bound again.
    db::SetOwnLockWaitMs(slice, 0);
    // 300 ms is longer than the former 50 ms slice, so this start goes in only if the 0 above
    // really brought back the common bound.
    ASSERT_TRUE(other.HoldWriteLock(std::chrono::milliseconds(300)));
    EXPECT_EQ(slice.StartTransaction(), S_OK);
    EXPECT_EQ(slice.Commit(), S_OK);
    EXPECT_TRUE(other.Finished());
}

// Each record is a message, a native number and an SQLSTATE. No single one of them decides for
// every engine: HY000 stands both with waits and with other errors, and the PostgreSQL records
// here carry 0 as their number, so that only the state separates 55P03 from 42601.
TEST(LockWait, OnlyAWaitThatRanOutCountsAsOne)
{
    EXPECT_TRUE(db::IsLockWaitFailure({{"database is locked", 5, "HY000"}}));
    // An extended SQLite code keeps its primary code in the low byte: 517 is 2 * 256 + 5, and 5 is
    // SQLITE_BUSY.
    EXPECT_TRUE(db::IsLockWaitFailure({{"database is locked", 517, "HY000"}})); // SQLITE_BUSY_SNAPSHOT
    EXPECT_TRUE(db::IsLockWaitFailure({{"canceling statement due to lock timeout", 0, "55P03"}}));
    EXPECT_TRUE(db::IsLockWaitFailure({{"Lock wait timeout exceeded; try restarting transaction", 1205, "HY000"}}));
    // A deadlock counts as a wait too, although it did not run out of time.
    EXPECT_TRUE(db::IsLockWaitFailure({{"Deadlock found when trying to get lock", 1213, "40001"}}));
    // MariaDB numbers whose low byte reads as SQLite's busy or locked are no wait.
    EXPECT_FALSE(db::IsLockWaitFailure({{"Got error 6 from storage engine", 1030, "HY000"}}));
    // 1062 is 4 * 256 + 38 and 2067 is 8 * 256 + 19; neither low byte is 5 or 6, and a broken
    // constraint must not pass for a wait, since trying again would not help.
    EXPECT_FALSE(db::IsLockWaitFailure({{"Duplicate entry '1' for key 'PRIMARY'", 1062, "23000"}}));
    EXPECT_FALSE(db::IsLockWaitFailure({{"UNIQUE constraint failed", 2067, "23000"}}));
    EXPECT_FALSE(db::IsLockWaitFailure({{"syntax error", 0, "42601"}}));
    EXPECT_FALSE(db::IsLockWaitFailure({}));
}

TEST(ConnectionString, ParsesPairsAsStored)
{
    // The rules the cases fix: blanks around an unquoted key or value are dropped, a doubled quote
    // inside a quoted value stands for one, a doubled = in a key stands for one, and empty pairs
    // between semicolons are skipped. A quote left open, text after the closing quote, or a word
    // without = refuses the whole string, even when a later pair such as A=1 is well formed.
    const struct {
        const wchar_t* text;
        bool ok;
        std::vector<std::pair<std::wstring, std::wstring>> pairs;
    } cases[] = {
        {L"Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=/a/b.mdb;Mode=Share Deny None;",
         true,
         {{L"Provider", L"Microsoft.Jet.OLEDB.4.0"},
          {L"User ID", L"Admin"},
          {L"Data Source", L"/a/b.mdb"},
          {L"Mode", L"Share Deny None"}}},
        {L" Provider = SQLOLEDB.1 ; Initial Catalog = Dati ", true, {{L"Provider", L"SQLOLEDB.1"}, {L"Initial Catalog", L"Dati"}}},
        // A quoted value keeps ; and = and cannot add a keyword.
        {L"Password=\"a;b=c; Data Source=x\";Data Source=srv", true, {{L"Password", L"a;b=c; Data Source=x"}, {L"Data Source", L"srv"}}},
        {L"Password='it''s;'", true, {{L"Password", L"it's;"}}},
        {L"Password=\"say \"\"hi\"\"\"", true, {{L"Password", L"say \"hi\""}}},
        {L"Key==Name=v", true, {{L"Key=Name", L"v"}}},
        {L";;A=1;;", true, {{L"A", L"1"}}},
        {L"Password=\"open", false, {}},
        {L"Password=\"a\"b;", false, {}},
        {L"JustAWord;A=1", false, {}},
    };
    for (const auto& c : cases) {
        db::ConnectionPairs pairs;
        EXPECT_EQ(db::ParseConnectionString(c.text, pairs), c.ok) << db::ToUtf8(c.text);
        // What a refused string leaves in the pairs is not part of the contract tested here.
        if (c.ok) {
            EXPECT_EQ(pairs, c.pairs) << db::ToUtf8(c.text);
        }
    }
}

TEST(ConnectionString, BuildsTheProgramsFormsAndQuotesValuesThatCouldAddKeywords)
{
    EXPECT_EQ(db::JetConnectionString(L"/home/u/Brivolta.mdb"),
              L"Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=/home/u/Brivolta.mdb;Mode=Share Deny None;");
    // An empty user turns into integrated security, with no User ID or Password key written at
    // all; with a user given, as in the next case, it is the other way round.
    EXPECT_EQ(db::ServerConnectionString(L"Dati", L"srv", L"", L""),
              L"Provider=SQLOLEDB.1;Integrated Security=SSPI;Initial Catalog=Dati;Data Source=srv");
    EXPECT_EQ(db::ServerConnectionString(L"Dati", L"srv,5433", L"mario", L"pw"),
              L"Provider=SQLOLEDB.1;Initial Catalog=Dati;Data Source=srv,5433;User ID=mario;Password=pw");

    // Round trip: each value is built into a string and parsed back, and has to return unchanged.
    // The last one needs quotes only for its blanks, which the parser would drop from an unquoted
    // value.
    for (const std::wstring value : {L"a;Data Source=evil", L"it's", L"say \"x\"", L"both ' and \";", L" pad "}) {
        const std::wstring text = db::ServerConnectionString(L"Dati", L"srv", L"u", value);
        db::ConnectionPairs pairs;
        ASSERT_TRUE(db::ParseConnectionString(text, pairs)) << db::ToUtf8(text);
        // Provider, Initial Catalog, Data Source, User ID and Password make five. Were the first
        // value written without quotes, its semicolon would start a sixth pair, a second Data
        // Source.
        ASSERT_EQ(pairs.size(), 5u) << db::ToUtf8(text);
        // The key is asked for in lower case while the string has it as Password: the lookup
        // ignores case.
        EXPECT_EQ(db::FindConnectionValue(pairs, L"password"), value);
        EXPECT_EQ(db::FindConnectionValue(pairs, L"Data Source"), L"srv");
    }
}

TEST(ConnectionString, MapsToTheEngines)
{
    // The same engine, parameters and error go through every call below, so each call has to
    // overwrite what the one before it left there.
    db::Engine engine;
    db::ConnectParams p;
    std::string error;
    ASSERT_EQ(db::ConnectParamsFromString(db::JetConnectionString(L"/x/y.mdb"), engine, p, error), S_OK);
    EXPECT_EQ(engine, db::Engine::SQLite);
    EXPECT_EQ(p.path, "/x/y.mdb");
    EXPECT_FALSE(p.readOnly);

    // The port may follow the host after a comma or a colon and stays empty when none is given.
    // The provider name matches in any case, with or without its .1 ending, and an empty catalog
    // is accepted.
    const struct {
        const wchar_t* text;
        const char* host;
        const char* port;
        const char* database;
        const char* user;
        bool integrated;
    } servers[] = {
        {L"Provider=SQLOLEDB.1;Integrated Security=SSPI;Initial Catalog=Dati;Data Source=db.local", "db.local", "",
         "Dati", "", true},
        {L"Provider=SQLOLEDB;Initial Catalog=Dati;Data Source=10.0.0.5,5433;User ID=mario;Password=pw", "10.0.0.5",
         "5433", "Dati", "mario", false},
        {L"Provider=sqloledb.1;Initial Catalog=;Data Source=srv:6000;User ID=a;Password=b", "srv", "6000", "", "a",
         false},
    };
    for (const auto& s : servers) {
        ASSERT_EQ(db::ConnectParamsFromString(s.text, engine, p, error), S_OK) << db::ToUtf8(s.text);
        EXPECT_EQ(engine, db::Engine::PostgreSQL);
        EXPECT_EQ(p.host, s.host);
        EXPECT_EQ(p.port, s.port);
        EXPECT_EQ(p.database, s.database);
        EXPECT_EQ(p.user, s.user);
        EXPECT_EQ(p.integratedSecurity, s.integrated);
        // Integrated security must come without a password.
        if (s.integrated) {
            EXPECT_TRUE(p.password.empty());
        }
    }
    // The MySQL kind's Italian keys; the others ("Mantieni ...", "Proprietà estese") are ignored.
    ASSERT_EQ(db::ConnectParamsFromString(L"Provider=MyZor.MyZorProv.1;Password=pw;Mantieni informazioni di "
                                          L"protezione=True;ID utente=mario;Origine dati=db.local;Percorso=3307;"
                                          L"Propriet\u00e0 estese='';Catalogo iniziale=Dati",
                                          engine, p, error),
              S_OK);
    EXPECT_EQ(engine, db::Engine::MariaDB);
    EXPECT_EQ(p.host, "db.local");
    EXPECT_EQ(p.port, "3307");
    EXPECT_EQ(p.user, "mario");
    EXPECT_EQ(p.password, "pw");
    EXPECT_EQ(p.database, "Dati");
    // The call before left port 3307 and database Dati in p; both must be empty now, not carried
    // over.
    ASSERT_EQ(db::ConnectParamsFromString(L"Provider=MyZor.MyZorProv.1;Origine dati=x", engine, p, error), S_OK);
    EXPECT_EQ(p.port, "");
    EXPECT_EQ(p.database, "");
    EXPECT_EQ(db::ConnectParamsFromString(L"Provider=OraOLEDB;Data Source=x", engine, p, error), E_FAIL);
    EXPECT_NE(error.find("unknown provider"), std::string::npos);
    // A string without a provider is refused, not given a default engine.
    EXPECT_EQ(db::ConnectParamsFromString(L"Data Source=x", engine, p, error), E_FAIL);
}

TEST(ConnectionString, SplitsEveryFormOfServerAddress)
{
    // The last comma splits off the port, so "a,b,5434" gives host "a,b" and port "5434". Brackets
    // are taken off an IPv6 address, and a bare "::1", with more than one colon, is all host:
    // cutting at its last colon would make 1 the port.
    const struct {
        const char* server;
        const char* host;
        const char* port;
    } cases[] = {
        {"db.local", "db.local", ""},         {" srv , 5433 ", "srv", "5433"}, {"srv:6000", "srv", "6000"},
        {"[::1]:5432", "::1", "5432"},        {"[fe80::1]", "fe80::1", ""},    {"::1", "::1", ""},
        {"a,b,5434", "a,b", "5434"},          {"", "", ""},
    };
    for (const auto& c : cases) {
        // Filled beforehand so that an expected empty host or port shows that the call cleared it.
        std::string host = "x", port = "y";
        db::SplitServerAddress(c.server, host, port);
        EXPECT_EQ(host, c.host) << c.server;
        EXPECT_EQ(port, c.port) << c.server;
    }
}

TEST(DataSource, FailsWithAResultCodeNeverSilently)
{
    testenv::TempDir dir("ds");
    const std::string missing = (dir / "none.mdb").string();
    db::CDataSource ds;
    // The same data source is used for every attempt below, so a failed open also has to leave it
    // fit for the next one.
    EXPECT_EQ(ds.OpenFromInitializationString(db::JetConnectionString(db::FromUtf8(missing)).c_str()), E_FAIL);
    EXPECT_FALSE(ds.IsOpen());
    EXPECT_FALSE(std::filesystem::exists(missing)) << "a missing file is never created";
    ASSERT_FALSE(ds.GetErrorRecords().empty());
    // The records of the last failure can also be read without the data source at hand.
    EXPECT_FALSE(db::GetLastErrorRecords().empty());

    // SQLite's own open does not read the header, so a text file gets past it; the refusal has to
    // come from a first read made while the data source is still opening.
    const std::string notDb = (dir / "text.mdb").string();
    testenv::WriteFile(notDb, "this is not a database file, just some text that is long enough");
    EXPECT_TRUE(FAILED(ds.OpenFromInitializationString(db::JetConnectionString(db::FromUtf8(notDb)).c_str())));
    EXPECT_TRUE(FAILED(ds.OpenFromInitializationString(L"Provider=Nessuno;Data Source=x")));
    EXPECT_TRUE(FAILED(ds.OpenFromInitializationString(L"")));
    EXPECT_TRUE(FAILED(ds.OpenFromInitializationString(nullptr)));

    // A quoted value cannot smuggle in another file.
    const std::string real = (dir / "real.mdb").string();
    dbtest::CreateSqliteFile(real);
    // The quoted value is one long path, "<missing>;Data Source=<real>", which names no file. A
    // parser that ignored the quotes would see a second Data Source and could open the real file.
    const std::wstring smuggled =
        L"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"" + db::FromUtf8(missing) + L";Data Source=" +
        db::FromUtf8(real) + L"\"";
    EXPECT_EQ(ds.OpenFromInitializationString(smuggled.c_str()), E_FAIL);
    // The real file opens when named plainly, which shows that the failure above came from the
    // quoted path and not from the file.
    EXPECT_EQ(ds.OpenFromInitializationString(db::JetConnectionString(db::FromUtf8(real)).c_str()), S_OK);
}

TEST(DataSource, RefusedLoginFailsWithAResultCode)
{
    REQUIRE_PG();
    const testenv::PgServer s = testenv::PgServerInfo();
    db::CDataSource ds;
    const std::wstring text = db::ServerConnectionString(L"postgres", db::FromUtf8(s.host + "," + s.port),
                                                         L"nessuno_utente", L"sbagliata");
    const HRESULT hr = ds.OpenFromInitializationString(text.c_str());
    // E_NOTIMPL is a failure code as well, so it is sorted out first; otherwise a missing provider
    // would pass for a refused login.
    if (hr == E_NOTIMPL)
        GTEST_SKIP() << "the PostgreSQL provider is not built in yet";
    EXPECT_TRUE(FAILED(hr));
    EXPECT_FALSE(ds.GetErrorRecords().empty());
}

TEST(PresenceLock, EveryOpenHoldsTheDatabaseAgainstExclusiveUse)
{
    testenv::TempDir dir("lock");
    const std::string path = (dir / "shared.mdb").string();
    dbtest::CreateSqliteFile(path);
    const std::wstring text = db::JetConnectionString(db::FromUtf8(path));
    {
        // The inner scope ends the exclusive hold: the lock is released at its closing brace, and
        // the lock file must be gone right after it.
        db::PresenceLock lock;
        EXPECT_TRUE(db::TryExclusivePresence(path, lock)) << lock.Error();
        // While it is held exclusively, nobody opens the database.
        db::CDataSource blocked;
        EXPECT_EQ(blocked.OpenFromInitializationString(text.c_str()), E_FAIL);
    }
    EXPECT_FALSE(std::filesystem::exists(db::PresenceLock::LockFilePath(path))) << "released by its last holder";

    // Held by pointer so that the data source can be destroyed further down while a session opened
    // from it lives on.
    auto first = std::make_unique<db::CDataSource>();
    ASSERT_EQ(first->OpenFromInitializationString(text.c_str()), S_OK);
    db::CDataSource second; // two opens share the database
    ASSERT_EQ(second.OpenFromInitializationString(text.c_str()), S_OK);
    db::PresenceLock lock;
    EXPECT_FALSE(db::TryExclusivePresence(path, lock));
    // One of two holders leaves; the remaining one must still be enough to refuse exclusive use.
    second.Close();
    EXPECT_FALSE(db::TryExclusivePresence(path, lock));
    // A session keeps its connection, and so the presence, after its data source closed.
    db::CSession session;
    ASSERT_EQ(session.Open(*first), S_OK);
    first.reset();
    EXPECT_FALSE(db::TryExclusivePresence(path, lock));
    // The session was the last holder, so its closing removes the lock file, and the lock object
    // refused three times above can now take the database.
    session.Close();
    EXPECT_FALSE(std::filesystem::exists(db::PresenceLock::LockFilePath(path)));
    EXPECT_TRUE(db::TryExclusivePresence(path, lock));
}

// A database that is refused, or closed by its last user, leaves no lock file beside it; one
// still open elsewhere keeps it.
TEST(PresenceLock, NoLockFileOutlivesItsLastHolder)
{
    testenv::TempDir dir("lockfile");
    const std::string notDb = (dir / "testo.mdb").string();
    testenv::WriteFile(notDb, "this is not a database file, just some text that is long enough");
    db::CDataSource refused;
    // The open fails because of the file's content, and whatever presence it took on the way must
    // be given back with it.
    EXPECT_EQ(refused.OpenFromInitializationString(db::JetConnectionString(db::FromUtf8(notDb)).c_str()), E_FAIL);
    EXPECT_FALSE(std::filesystem::exists(db::PresenceLock::LockFilePath(notDb)));

    const std::string path = (dir / "dati.mdb").string();
    dbtest::CreateSqliteFile(path);
    const std::wstring text = db::JetConnectionString(db::FromUtf8(path));
    db::PresenceLock exclusive;
    ASSERT_TRUE(db::TryExclusivePresence(path, exclusive));
    db::CDataSource blocked;
    // The refused opener must not clear away a lock file that belongs to the exclusive holder.
    EXPECT_EQ(blocked.OpenFromInitializationString(text.c_str()), E_FAIL);
    EXPECT_TRUE(std::filesystem::exists(db::PresenceLock::LockFilePath(path))) << "the holder's file stays";
    exclusive.Release();
    EXPECT_FALSE(std::filesystem::exists(db::PresenceLock::LockFilePath(path)));

    db::CDataSource first, second;
    ASSERT_EQ(first.OpenFromInitializationString(text.c_str()), S_OK);
    ASSERT_EQ(second.OpenFromInitializationString(text.c_str()), S_OK);
    first.Close();
    EXPECT_TRUE(std::filesystem::exists(db::PresenceLock::LockFilePath(path)));
    // A refused try in between must neither remove the file the second source still holds nor keep
    // it alive after that source closes.
    EXPECT_FALSE(db::TryExclusivePresence(path, exclusive));
    second.Close();
    EXPECT_FALSE(std::filesystem::exists(db::PresenceLock::LockFilePath(path)));
}

// Opens and closes racing with each other never leave a holder on a lock file that was
// removed: while any open holds the database, the exclusive lock is refused.
TEST(PresenceLock, RemovalNeverStrandsAHolder)
{
    testenv::TempDir dir("lockrace");
    const std::string path = (dir / "dati.mdb").string();
    dbtest::CreateSqliteFile(path);
    std::atomic<int> violations{0};
    // The danger is a lock taken on a file that another thread is just removing: its holder would
    // sit on a deleted file, while the next comer makes a new one under the same name and gets it
    // exclusively. Each round takes a shared hold and, while keeping it, probes for the exclusive
    // one, which would succeed only in that case.
    auto worker = [&] {
        for (int i = 0; i < 2000; ++i) {
            db::PresenceLock held;
            if (!held.Acquire(path, db::PresenceLock::Mode::Shared))
                continue; // a prober's exclusive lock of the moment
            // Declared after the shared hold and so released before it. Both belong to one
            // process, so the lock has to conflict between two objects of the same process, not
            // just between processes.
            db::PresenceLock probe;
            if (db::TryExclusivePresence(path, probe))
                ++violations;
        }
    };
    // Three threads of 2000 rounds each, all on one path, so that the file is made and removed
    // over and over while others reach for it.
    std::thread a(worker), b(worker), c(worker);
    a.join();
    b.join();
    c.join();
    EXPECT_EQ(violations.load(), 0);
    // Once all the workers are done, the last release must have taken the file with it.
    EXPECT_FALSE(std::filesystem::exists(db::PresenceLock::LockFilePath(path)));
}

// A file whose schema declares a text size beyond any real one is refused at the open, with
// the open's usual failure, and a statement over such a column never ends the program.
TEST(DataSource, RefusesAFileDeclaringAnOversizedText)
{
    testenv::TempDir dir("oversized");
    // 2147483648 is one more than a 32-bit signed integer holds, and the twenty nines do not fit
    // in 64 bits. 1000000001 fits easily but is one above SQLite's default limit of 1000000000
    // bytes, so catching overflow alone would not refuse it.
    for (const char* size : {"2147483648", "99999999999999999999", "1000000001"}) {
        const std::string path = (dir / (std::string("crafted") + size + ".mdb")).string();
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
        // SQLite takes the declared size as part of the type name and does not enforce it, so
        // making such a file succeeds.
        const std::string ddl = std::string("CREATE TABLE Clienti (IDCliente INTEGER PRIMARY KEY, Nome TEXT(") + size + "))";
        ASSERT_EQ(sqlite3_exec(raw, ddl.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);

        db::CDataSource ds;
        EXPECT_EQ(ds.OpenFromInitializationString(db::JetConnectionString(db::FromUtf8(path)).c_str()), E_FAIL)
            << size;
        ASSERT_FALSE(ds.GetErrorRecords().empty());
        // The message must name the table and column, so that the user can find what is wrong in
        // the file.
        EXPECT_NE(ds.GetErrorRecords()[0].message.find("Clienti.Nome"), std::string::npos)
            << ds.GetErrorRecords()[0].message;
        // A refusal over the schema also gives up the presence lock.
        EXPECT_FALSE(std::filesystem::exists(db::PresenceLock::LockFilePath(path)));
    }

    // The same column made while the database is open: read and described, never thrown.
    const std::string path = (dir / "open.mdb").string();
    dbtest::CreateSqliteFile(path);
    db::CDataSource ds;
    ASSERT_EQ(ds.OpenFromInitializationString(db::JetConnectionString(db::FromUtf8(path)).c_str()), S_OK);
    db::CSession session;
    ASSERT_EQ(session.Open(ds), S_OK);
    // The check at the open saw a file without this table, so the oversized declaration now
    // reaches the code that describes columns.
    ASSERT_EQ(session.Execute(L"CREATE TABLE Grande (Nome TEXT(2147483648))"), S_OK);
    ASSERT_EQ(session.Execute(L"INSERT INTO Grande (Nome) VALUES ('x')"), S_OK);
    db::CCommand<db::CDynamicAccessor> q;
    ASSERT_EQ(q.Open(session, L"SELECT Nome FROM Grande"), S_OK);
    ASSERT_EQ(q.MoveFirst(), S_OK);
    // A size too large to be real is reported as 0, both here for the query's column and below in
    // the schema's list, while the row itself can still be read.
    EXPECT_EQ(q.GetColumnSize(1), 0u);
    std::vector<db::SchemaColumn> columns;
    ASSERT_EQ(session.GetColumns(L"Grande", columns), S_OK);
    ASSERT_EQ(columns.size(), 1u);
    EXPECT_EQ(columns[0].size, 0u);
}

} // namespace
