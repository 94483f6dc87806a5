// A server database made before keeps its quantities in single-precision columns: when the
// library connects to it, the connection dialog's test widens them to double precision,
// keeping every value stored, so that what is typed afterwards keeps its last digit. A database
// of either kind made before an index was added gets it there as well, its rows as they were.
#include "ConnFixture.h"
#include "BuildPaths.h"

#include "PgTest.h"
#include "data/schema/SharedSchema.h"
#include "db/Command.h"
#include "db/ConnectionString.h"
#include "db/DynamicAccessor.h"
#include "db/PgProvider.h"
#include "db/Utf8.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

// The quantity columns, single precision in the databases made before.
const std::pair<const char*, const char*> kQuantities[] = {
    {"SottoBolle", "Qt"},   {"SottoFatture", "Qt"}, {"SottoOrdini", "Qt"},  {"AssMov", "Qt"},
    {"ReordMag", "Qt"},     {"ArtInKit", "Qt"},     {"Articoli", "QtMin"},  {"Giacenze", "Carico1"},
    {"Giacenze", "Carico2"}, {"Giacenze", "Scarico1"}, {"Giacenze", "Scarico2"}, {"Giacenze", "Giacenza1"},
    {"Giacenze", "Giacenza2"}};

struct Server {
    db::CDataSource source;
    db::CSession session;

    explicit Server(const std::wstring& connection)
    {
        EXPECT_EQ(source.OpenFromInitializationString(connection.c_str()), S_OK);
        EXPECT_EQ(session.Open(source), S_OK);
    }
    void Exec(const std::string& sql) { EXPECT_EQ(session.Execute(db::FromUtf8(sql).c_str()), S_OK) << sql; }
    std::wstring Text(const std::string& sql)
    {
        db::CCommand<db::CDynamicAccessor> q;
        std::wstring v;
        if (q.Open(session, db::FromUtf8(sql).c_str()) == S_OK && q.MoveFirst() == S_OK)
            q.GetValue(1, v);
        return v;
    }
    double Number(const std::string& sql)
    {
        db::CCommand<db::CDynamicAccessor> q;
        double v = -1;
        EXPECT_EQ(q.Open(session, db::FromUtf8(sql).c_str()), S_OK) << sql;
        EXPECT_EQ(q.MoveFirst(), S_OK) << sql;
        q.GetValue(1, v);
        return v;
    }
    std::wstring TypeOf(const char* table, const char* column)
    {
        return Text(std::string("SELECT CAST(data_type AS text) FROM information_schema.columns WHERE table_schema = "
                                "current_schema() AND table_name = lower('") +
                    table + "') AND column_name = lower('" + column + "')");
    }
};

class UpgradeTest : public ConnTest {
protected:
    // The library connects to the database twice, as the connection dialog's test does.
    void ConnectTwice(const std::wstring& connection)
    {
        for (int pass = 0; pass < 2; ++pass) {
            CConnDlgProbe dlg(frame);
            Run(dlg, connection, [&](CConnDlgProbe& d) {
                ASSERT_TRUE(testenv::ClickButton(&d, CConnDlg::IDC_BUTTON_CONNREADY));
                EXPECT_EQ(hook.last(), "Connessione avvenuta con successo");
            });
        }
    }
};

TEST_F(UpgradeTest, AServerDatabaseMadeBeforeHasItsQuantitiesWidenedWhenTheLibraryConnects)
{
    REQUIRE_PG();
    testenv::ScratchPgDatabase scratch;
    const testenv::PgServer pg = testenv::PgServerInfo();
    const std::wstring connection =
        db::ServerConnectionString(db::FromUtf8(scratch.name()), db::FromUtf8(pg.host + (pg.port.empty() ? "" : "," + pg.port)),
                                   db::FromUtf8(pg.user), db::FromUtf8(pg.password));
    double typedBefore = 0, linkBefore = 0;
    {
        Server old(connection);
        ASSERT_EQ(db::InstallPgHelpers(*old.session.GetConnection()), S_OK);
        ASSERT_EQ(shschema::CreateSharedTables(old.session), S_OK);
        for (const auto& [table, column] : kQuantities)
            old.Exec(std::string("ALTER TABLE ") + table + " ALTER COLUMN " + column + " TYPE real");
        old.Exec("INSERT INTO SottoFatture (IDFattura, Qt) VALUES (1, 4321.987)");
        old.Exec("INSERT INTO AssMov (IDA, IDDa, Qt, TipoA, TipoDa) VALUES (1, 1, 0.1, 2, 1)");
        EXPECT_EQ(old.TypeOf("SottoFatture", "Qt"), L"real");
        typedBefore = old.Number("SELECT Qt FROM SottoFatture WHERE IDFattura = 1");
        linkBefore = old.Number("SELECT Qt FROM AssMov WHERE IDA = 1");
    }
    // What the single-precision columns hold, read whole.
    EXPECT_EQ(typedBefore, static_cast<double>(4321.987f));
    EXPECT_EQ(linkBefore, static_cast<double>(0.1f));

    // Twice: the second connection finds nothing left to widen.
    ConnectTwice(connection);

    Server now(connection);
    for (const auto& [table, column] : kQuantities)
        EXPECT_EQ(now.TypeOf(table, column), L"double precision") << table << "." << column;
    // Rates stay as they were.
    EXPECT_EQ(now.TypeOf("SottoFatture", "Sconto1"), L"real");
    EXPECT_EQ(now.Number("SELECT Qt FROM SottoFatture WHERE IDFattura = 1"), typedBefore);
    EXPECT_EQ(now.Number("SELECT Qt FROM AssMov WHERE IDA = 1"), linkBefore);
    now.Exec("UPDATE SottoFatture SET Qt = 4321.987 WHERE IDFattura = 1");
    EXPECT_EQ(now.Number("SELECT Qt FROM SottoFatture WHERE IDFattura = 1"), 4321.987);
}

TEST_F(UpgradeTest, AFileDatabaseMadeBeforeGetsTheIndexesItLacksWhenTheLibraryConnects)
{
    testenv::TempDir dir("upgrade");
    const auto file = dir / "shared.mdb";
    std::filesystem::copy_file(std::filesystem::path(buildpaths::ProgramDir()) / "ModZor.mdb", file);
    const std::wstring connection = JetString(file).ToStdWstring();
    const std::string placements = "SELECT IDSottoMov, BollaFattura, Qt FROM ReordMag ORDER BY IDSottoMov, BollaFattura";
    const auto hasIndex = [](Server& db) {
        std::vector<db::SchemaIndex> indexes;
        EXPECT_EQ(db.session.GetIndexes(L"ReordMag", indexes), S_OK);
        for (const auto& index : indexes)
            if (index.name == "ReordMag_IDSottoMov")
                return index.columns == std::vector<std::string>{"IDSottoMov", "BollaFattura"};
        return false;
    };
    std::wstring before;
    {
        // A database made before the placements of a document's rows had their index.
        Server old(connection);
        old.Exec("DROP INDEX ReordMag_IDSottoMov");
        old.Exec("INSERT INTO ReordMag (IDSottoMov, BollaFattura, Qt) VALUES (7, 1, 2.5)");
        old.Exec("INSERT INTO ReordMag (IDSottoMov, BollaFattura, Qt) VALUES (7, 0, 1)");
        EXPECT_FALSE(hasIndex(old));
        before = old.Text("SELECT GROUP_CONCAT(IDSottoMov || ':' || BollaFattura || ':' || Qt, ';') FROM (" +
                          placements + ")");
    }
    ASSERT_FALSE(before.empty());
    // Twice: the second connection finds nothing left to make.
    ConnectTwice(connection);
    Server now(connection);
    EXPECT_TRUE(hasIndex(now));
    EXPECT_EQ(now.Text("SELECT GROUP_CONCAT(IDSottoMov || ':' || BollaFattura || ':' || Qt, ';') FROM (" + placements +
                       ")"),
              before);
}

} // namespace
