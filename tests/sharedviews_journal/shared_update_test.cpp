// A shared database as the previous version left it (without the four indexes added since, and
// on MariaDB without the numbering's table), opened with its saved connection by three
// workstations that then store numbered journal entries: brought up to date by the first, every
// save kept and numbered once. Where the connection's user may not change the tables, each
// workstation is told so in Italian once, and each save that needs what is missing is refused in
// Italian, never with the server's text. A database that is no shared database is left alone.
#include "SharedSchema.h"

#include "MariaTest.h"
#include "MessageBoxHook.h"

#include "PropSheetEx.h"
#include "SaveRetry.h"
#include "SharedUpdate.h"
#include "accounting/PNPosting.h"
#include "data/PNSet.h"
#include "db/ConnectionString.h"
#include "db/Utf8.h"
#include "win/nocase.h"

#include <gtest/gtest.h>
#include <wx/utils.h>

#include <array>
#include <memory>
#include <set>
#include <string>

namespace {

// The indexes the definition gained after the previous version.
const std::pair<const char*, const char*> kAddedIndexes[] = {
    {"Articoli", "Articoli_CodNat"},
    {"SottoPrimaNota", "SottoPrimaNota_IDConto_IDPrimaNota"},
    {"PrimaNota", "PrimaNota_Data"},
    {"ReordMag", "ReordMag_IDSottoMov"},
};

struct Workstation {
    db::CDataSource source;
    db::CSession session;
};

class SharedUpdateTest : public shvwtest::SharedDbTest {
protected:
    bool Maria() const { return GetParam() == db::Engine::MariaDB; }

    // The database as the previous version left it.
    void MakePrevious()
    {
        for (const auto& [table, name] : kAddedIndexes) {
            const std::string sql = Maria() ? std::string("DROP INDEX ") + name + " ON " + table
                                            : std::string("DROP INDEX ") + name;
            ASSERT_EQ(m_session.Execute(db::FromUtf8(sql).c_str()), S_OK) << sql;
            ASSERT_FALSE(HasIndex(table, name)) << name;
        }
        if (Maria()) {
            ASSERT_EQ(m_session.Execute(L"DROP TABLE NumberingSeries"), S_OK);
        }
    }
    bool HasIndex(const char* table, const char* name)
    {
        std::vector<db::SchemaIndex> indexes;
        EXPECT_EQ(m_session.GetIndexes(db::FromUtf8(table).c_str(), indexes), S_OK);
        for (const auto& index : indexes)
            if (EqualsNoCase(index.name, name))
                return true;
        return false;
    }
    // Three workstations on the saved connection, each with its own session.
    void Open(std::array<Workstation, 3>& workstations, const std::wstring& saved)
    {
        for (Workstation& w : workstations) {
            ASSERT_EQ(w.source.OpenFromInitializationString(saved.c_str()), S_OK);
            ASSERT_EQ(w.session.Open(w.source), S_OK);
        }
    }
    // One workstation's save, as the journal's OK makes it: a new numbered entry in a transaction
    // of its own, through the program's wait. The sheet's answer; `numero` the entry's number.
    int Store(db::CSession& session, std::wstring& numero)
    {
        return saveretry::FinishWrite(session, nullptr, [&] {
            HRESULT hr = session.StartTransaction();
            if (FAILED(hr))
                return hr;
            auto record = std::make_unique<MOVIMENTI::CPNSet>();
            hr = pn::InsertNewEntry(session, 1, COleDateTime(2026, 3, 2, 0, 0, 0), *record);
            if (SUCCEEDED(hr))
                numero = record->m_Numero;
            record.reset(); // no rowset left open at the commit
            if (SUCCEEDED(hr))
                hr = session.Commit();
            if (session.IsTransactionActive())
                session.Abort();
            return FAILED(hr) ? hr : S_OK;
        });
    }
    // The same save as a sheet's Finish inside the window's own transaction, which goes on after
    // it (what the window wrote before stays in it) and is committed then.
    int FinishInWindow(db::CSession& session, std::wstring& numero)
    {
        if (session.StartTransaction() != S_OK || session.Execute(L"UPDATE Articoli SET CodNat = CodNat") != S_OK)
            return -1;
        saveretry::SheetFinish steps;
        steps.pages = [] { return true; };
        steps.store = [&](bool&, wxString&) -> HRESULT {
            auto record = std::make_unique<MOVIMENTI::CPNSet>();
            const HRESULT hr = pn::InsertNewEntry(session, 1, COleDateTime(2026, 3, 2, 0, 0, 0), *record);
            if (SUCCEEDED(hr))
                numero = record->m_Numero;
            return FAILED(hr) ? hr : S_OK;
        };
        const int answer = saveretry::FinishSheet(session, nullptr, steps);
        EXPECT_TRUE(session.IsTransactionActive()) << "the window's transaction goes on";
        EXPECT_EQ(session.Commit(), S_OK);
        return answer;
    }
    std::string DatabaseName()
    {
        std::unique_ptr<db::Statement> st;
        if (m_session.GetConnection()->Prepare("SELECT DATABASE()", st) != S_OK || st->Execute() != S_OK ||
            st->MoveNext() != S_OK)
            return std::string();
        return std::string(st->GetText(0));
    }

    testenv::MessageBoxHook hook;
};

TEST_P(SharedUpdateTest, APreviousVersionsDatabaseOpenedWithItsSavedConnectionIsBroughtUpToDateAndStores)
{
    MakePrevious();
    std::array<Workstation, 3> workstations;
    Open(workstations, m_dataSource.GetInitializationString());
    std::set<std::wstring> numbers;
    for (int round = 0; round < 4; ++round)
        for (Workstation& w : workstations) {
            SCOPED_TRACE(round);
            std::wstring numero;
            EXPECT_EQ(Store(w.session, numero), CPropSheetEx::kFinishClose) << hook.last();
            numbers.insert(numero);
        }
    EXPECT_EQ(numbers.size(), 12u);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM PrimaNota"), 12);
    EXPECT_TRUE(hook.messages().empty()) << hook.last();
    for (const auto& [table, name] : kAddedIndexes)
        EXPECT_TRUE(HasIndex(table, name)) << name;
    if (Maria()) {
        EXPECT_GE(Scalar(L"SELECT COUNT(*) FROM NumberingSeries"), 1);
    }
}

// The same database where every save is a sheet's Finish inside the window's own transaction
// (its rows kept on the server while the user types), none outside one: each Finish stores its
// numbered entry, the first one bringing what the numbering needs without ending the window's
// transaction; the rest of the update comes at the first call outside a transaction.
TEST_P(SharedUpdateTest, APreviousVersionsDatabaseStoresFromSheetsInsideTheirWindowsTransactions)
{
    MakePrevious();
    std::array<Workstation, 3> workstations;
    Open(workstations, m_dataSource.GetInitializationString());
    std::set<std::wstring> numbers;
    for (int round = 0; round < 2; ++round)
        for (Workstation& w : workstations) {
            SCOPED_TRACE(round);
            std::wstring numero;
            EXPECT_EQ(FinishInWindow(w.session, numero), CPropSheetEx::kFinishClose) << hook.last();
            numbers.insert(numero);
        }
    EXPECT_EQ(numbers.size(), 6u);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM PrimaNota"), 6);
    EXPECT_TRUE(hook.messages().empty()) << hook.last();
    // Outside a transaction the rest of the definition follows.
    EXPECT_TRUE(shvw::BringUpToDate(workstations[0].session, nullptr));
    for (const auto& [table, name] : kAddedIndexes)
        EXPECT_TRUE(HasIndex(table, name)) << name;
}

// MariaDB: a user who may read and write rows but not change the tables. Each workstation is told
// once that the database could not be brought up to date, and each numbered save is refused with
// what is missing told in Italian; nothing is written.
TEST_P(SharedUpdateTest, WithoutTheRightToChangeTheTablesEachWorkstationIsToldInItalian)
{
    if (!Maria())
        GTEST_SKIP() << "on PostgreSQL a numbered save needs nothing that the previous version lacks";
    MakePrevious();
    const std::string database = DatabaseName();
    ASSERT_FALSE(database.empty());
    const std::string user = "brv_righe_" + std::to_string(wxGetProcessId());
    const std::string account = "'" + user + "'@'127.0.0.1'";
    testenv::RunOnMaria("CREATE USER " + account + " IDENTIFIED BY 'Righe2026'");
    testenv::RunOnMaria("GRANT SELECT, INSERT, UPDATE, DELETE ON `" + database + "`.* TO " + account);
    const testenv::MariaServer server = testenv::MariaServerInfo();
    const std::wstring saved = db::BuildConnectionString({{L"Provider", L"MyZor.MyZorProv.1"},
                                                           {L"Password", L"Righe2026"},
                                                           {L"ID utente", db::FromUtf8(user)},
                                                           {L"Origine dati", db::FromUtf8(server.host)},
                                                           {L"Percorso", db::FromUtf8(server.port)},
                                                           {L"Catalogo iniziale", db::FromUtf8(database)}},
                                                          false);
    {
        std::array<Workstation, 3> workstations;
        Open(workstations, saved);
        for (int round = 0; round < 2; ++round)
            for (Workstation& w : workstations) {
                SCOPED_TRACE(round);
                const std::size_t before = hook.messages().size();
                std::wstring numero;
                EXPECT_EQ(Store(w.session, numero), CPropSheetEx::kFinishStay);
                const std::vector<wxString> told(hook.messages().begin() + static_cast<std::ptrdiff_t>(before),
                                                 hook.messages().end());
                std::vector<wxString> expected;
                if (round == 0)
                    expected.push_back(shvw::NotUpToDateMessage());
                expected.push_back(shvw::OutdatedDatabaseMessage());
                EXPECT_EQ(told, expected);
            }
        // A sheet's Finish inside its window's transaction cannot make the table either: refused
        // in Italian, the window's transaction going on.
        for (Workstation& w : workstations) {
            const std::size_t before = hook.messages().size();
            std::wstring numero;
            EXPECT_EQ(FinishInWindow(w.session, numero), CPropSheetEx::kFinishStay);
            EXPECT_EQ(std::vector<wxString>(hook.messages().begin() + static_cast<std::ptrdiff_t>(before),
                                            hook.messages().end()),
                      std::vector<wxString>{shvw::OutdatedDatabaseMessage()});
        }
    }
    for (const wxString& message : hook.messages()) {
        EXPECT_FALSE(message.Contains("NumberingSeries")) << message;
        EXPECT_FALSE(message.Contains("exist")) << message;
    }
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM PrimaNota"), 0);
    testenv::RunOnMaria("DROP USER " + account);
}

// A database that is no shared database (the program's own, whose windows save through the same
// loop, has no InfoConn) is left as it is by the first save on it: nothing of the shared
// definition is added.
TEST_P(SharedUpdateTest, ADatabaseThatIsNoSharedDatabaseIsLeftAsItIs)
{
    MakePrevious();
    ASSERT_EQ(m_session.Execute(L"DROP TABLE InfoConn"), S_OK);
    std::array<Workstation, 3> workstations;
    Open(workstations, m_dataSource.GetInitializationString());
    db::CSession& session = workstations[0].session;
    EXPECT_EQ(saveretry::FinishWrite(session, nullptr,
                                     [&] { return session.Execute(L"UPDATE Articoli SET CodNat = CodNat"); }),
              CPropSheetEx::kFinishClose)
        << hook.last();
    EXPECT_TRUE(hook.messages().empty()) << hook.last();
    for (const auto& [table, name] : kAddedIndexes)
        EXPECT_FALSE(HasIndex(table, name)) << name;
    if (Maria()) {
        EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND "
                         L"TABLE_NAME = 'NumberingSeries'"),
                  0);
    }
}

SHVW_SERVERS(SharedUpdateTest);

} // namespace
