// The indexes of the current schema made on a database that lacks them, and made unique on one
// that holds them plain.
#include "core/records/TemplateDatabase.h"
#include "core/schema/Schema.h"
#include "core/schema/SchemaIndexes.h"
#include "db/ConnectionString.h"
#include "db/DataSource.h"
#include "db/PgProvider.h"
#include "db/Session.h"
#include "db/Utf8.h"

#include "DbFixture.h"
#include "PgTest.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <wx/log.h>
#include <wx/string.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// An empty file database in the folder, open on the session.
void OpenNewFile(const testenv::TempDir& dir, db::CDataSource& source, db::CSession& session)
{
    const std::string file = (dir / "Brivolta.mdb").string();
    testenv::WriteFile(file, "");
    ASSERT_EQ(source.OpenFromInitializationString(db::JetConnectionString(db::FromUtf8(file)).c_str()), S_OK);
    ASSERT_EQ(session.Open(source), S_OK);
}

// The names of a table's indexes.
std::vector<std::string> IndexNames(db::CSession& session, const wchar_t* table)
{
    std::vector<db::SchemaIndex> indexes;
    EXPECT_EQ(session.GetIndexes(table, indexes), S_OK);
    std::vector<std::string> out;
    for (const auto& index : indexes)
        out.push_back(wxString(index.name).Lower().utf8_string());
    return out;
}

long CountOf(const std::vector<std::string>& names, const char* lowerName)
{
    return static_cast<long>(std::count(names.begin(), names.end(), lowerName));
}

} // namespace

TEST(SchemaIndexes, AMissingIndexIsCreatedAndTheOthersAreLeftAlone)
{
    testenv::TempDir dir("indexes");
    db::CDataSource source;
    db::CSession session;
    OpenNewFile(dir, source, session);
    for (const std::string& sql : schema::CreateSchemaSql(db::Engine::SQLite))
        ASSERT_EQ(session.Execute(db::FromUtf8(sql).c_str()), S_OK);
    ASSERT_EQ(session.Execute(L"DROP INDEX Interventi_DataIntervento"), S_OK);
    const auto before = IndexNames(session, L"Interventi");
    EXPECT_EQ(CountOf(before, "interventi_dataintervento"), 0);
    EXPECT_TRUE(schema::CreateMissingIndexes(session));
    const auto after = IndexNames(session, L"Interventi");
    EXPECT_EQ(CountOf(after, "interventi_dataintervento"), 1);
    EXPECT_EQ(after.size(), before.size() + 1);
    // Nothing is left to make the second time.
    EXPECT_TRUE(schema::CreateMissingIndexes(session));
    EXPECT_EQ(IndexNames(session, L"Interventi"), after);
}

// The plants list's first order is read from an index on either engine: it comes with the
// tables and comes back when missing.
TEST(SchemaIndexes, EveryDatabaseGetsThePlantsListIndex)
{
    {
        testenv::TempDir dir("indexes");
        db::CDataSource source;
        db::CSession session;
        OpenNewFile(dir, source, session);
        ASSERT_EQ(records::CreateTables(session, schema::MainSchema(), schema::kCurrentVersion), S_OK);
        EXPECT_EQ(CountOf(IndexNames(session, L"Impianti"), "impianti_nometit"), 1);
        ASSERT_EQ(session.Execute(L"DROP INDEX Impianti_NomeTit"), S_OK);
        EXPECT_TRUE(schema::CreateMissingIndexes(session));
        EXPECT_EQ(CountOf(IndexNames(session, L"Impianti"), "impianti_nometit"), 1);
    }
    REQUIRE_PG();
    testenv::ScratchPgDatabase scratch;
    const testenv::PgServer s = testenv::PgServerInfo();
    db::CDataSource source;
    db::CSession session;
    ASSERT_EQ(source.OpenFromInitializationString(
                  db::ServerConnectionString(db::FromUtf8(scratch.name()), db::FromUtf8(s.host + "," + s.port),
                                             db::FromUtf8(s.user), db::FromUtf8(s.password))
                      .c_str()),
              S_OK);
    ASSERT_EQ(session.Open(source), S_OK);
    ASSERT_EQ(db::InstallPgHelpers(*session.GetConnection()), S_OK);
    ASSERT_EQ(records::CreateTables(session, schema::MainSchema(), schema::kCurrentVersion), S_OK);
    EXPECT_EQ(CountOf(IndexNames(session, L"Impianti"), "impianti_nometit"), 1);
    ASSERT_EQ(session.Execute(L"DROP INDEX Impianti_NomeTit"), S_OK);
    EXPECT_EQ(CountOf(IndexNames(session, L"Impianti"), "impianti_nometit"), 0);
    EXPECT_TRUE(schema::CreateMissingIndexes(session));
    EXPECT_EQ(CountOf(IndexNames(session, L"Impianti"), "impianti_nometit"), 1);
}

namespace {

// Every line logged while it lives.
class CaptureLog : public wxLog {
public:
    CaptureLog() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~CaptureLog() override { wxLog::SetActiveTarget(m_previous); }
    std::vector<std::string> lines;

protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString& msg) override { lines.push_back(msg.utf8_string()); }

private:
    wxLog* m_previous;
};

class UniqueOnOpening : public dbtest::DbEngineTest {
protected:
    // The rows of InterventiF as "key|visit|booklet|note", by key.
    std::vector<std::string> Documentation()
    {
        db::CCommand<db::CDynamicAccessor> q;
        std::vector<std::string> rows;
        EXPECT_EQ(q.Open(m_session, L"SELECT IDInterventoF, IDIntervento, LibCentrale, NoteLibCentrale FROM "
                                    L"InterventiF ORDER BY IDInterventoF"),
                  S_OK);
        for (HRESULT hr = q.MoveFirst(); hr == S_OK; hr = q.MoveNext()) {
            std::string row;
            for (int col = 1; col <= 4; ++col) {
                std::wstring value;
                row += (col > 1 ? "|" : "") +
                       (q.GetValue(col, value) == DBSTATUS_S_ISNULL ? std::string("-") : db::ToUtf8(value));
            }
            rows.push_back(row);
        }
        return rows;
    }

    bool Unique()
    {
        std::vector<db::SchemaIndex> indexes;
        EXPECT_EQ(m_session.GetIndexes(L"InterventiF", indexes), S_OK);
        for (const auto& index : indexes)
            if (wxString(index.name).IsSameAs("InterventiF_IDIntervento", false))
                return index.unique;
        return false;
    }
};

// A database made before a visit could hold only one documentation row (from the shipped
// template on the file, by the schema's creation on a server) with a visit stored twice and
// one three times: as it opens, each visit keeps its newest row and the log says what was
// removed, with its values; rows of other visits and rows of no visit stay; the index is then
// unique, and a second row of a visit is refused. The next opening finds nothing to do.
TEST_P(UniqueOnOpening, AVisitsRepeatedDocumentationRowsAreCutToTheNewest)
{
    const auto layout = schema::SchemaAt(schema::kCurrentVersion);
    if (GetParam() == db::Engine::SQLite) {
        ASSERT_EQ(records::CreateTables(m_session, layout, schema::kCurrentVersion), S_OK);
    } else {
        for (const std::string& sql : schema::CreateSchemaSql(GetParam(), layout, schema::kCurrentVersion))
            Exec(db::FromUtf8(sql).c_str());
    }
    ASSERT_FALSE(Unique());
    for (const wchar_t* values : {L"2, 1, 'in centrale termica'", L"3, 1, 'solo'", L"2, 0, NULL", L"NULL, 1, NULL",
                                  L"4, 1, 'prima'", L"NULL, 0, NULL", L"4, 1, 'seconda'", L"4, 0, 'terza'"})
        Exec((std::wstring(L"INSERT INTO InterventiF (IDIntervento, LibCentrale, NoteLibCentrale) VALUES (") + values +
              L")")
                 .c_str());

    CaptureLog log;
    EXPECT_TRUE(schema::CreateMissingIndexes(m_session));
    EXPECT_EQ(Documentation(), (std::vector<std::string>{"2|3|1|solo", "3|2|0|-", "4|-|1|-", "6|-|0|-",
                                                         "8|4|0|terza"}));
    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_NE(log.lines[0].find("InterventiF: eliminata la riga IDInterventoF 1, che ripeteva IDIntervento 2; tenuta "
                                "la più recente (IDInterventoF 3). Valori eliminati: IDInterventoF=1; IDIntervento=2; "
                                "LibCentrale=1; NoteLibCentrale=in centrale termica; "),
              std::string::npos)
        << log.lines[0];
    EXPECT_NE(log.lines[1].find("riga IDInterventoF 5, che ripeteva IDIntervento 4; tenuta la più recente "
                                "(IDInterventoF 8)"),
              std::string::npos)
        << log.lines[1];
    EXPECT_NE(log.lines[2].find("NoteLibCentrale=seconda"), std::string::npos) << log.lines[2];
    EXPECT_TRUE(Unique());
    EXPECT_TRUE(FAILED(m_session.Execute(L"INSERT INTO InterventiF (IDIntervento) VALUES (3)")));
    EXPECT_FALSE(m_session.IsTransactionActive());

    EXPECT_TRUE(schema::CreateMissingIndexes(m_session));
    EXPECT_EQ(log.lines.size(), 3u);
    EXPECT_EQ(Documentation().size(), 5u);
}

INSTANTIATE_TEST_SUITE_P(Engines, UniqueOnOpening,
                         testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         dbtest::EngineName);

} // namespace
