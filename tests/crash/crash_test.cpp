// Each writer that keeps a user's data is killed with SIGKILL at random points of its work, and
// what it leaves must be whole: the old state or the new one, never half of either, never a
// committed row lost, and the next start must be able to finish what was cut short.
#include "CrashRig.h"

#include "Fixtures.h"
#include "PgTest.h"
#include "TestEnv.h"
#include "UpgradeTestKit.h"

#include "core/Startup.h"
#include "core/records/TemplateDatabase.h"
#include "core/schema/Schema.h"
#include "core/schema/SchemaIndexes.h"
#include "db/Command.h"
#include "db/ConnectionString.h"
#include "db/DBPropSet.h"
#include "db/PgProvider.h"
#include "db/Utf8.h"
#include "core/upgrade/DatabaseUpgrade.h"
#include "core/upgrade/OldDatabaseConversion.h"
#include "accounting/PNLines.h"
#include "accounting/PNPosting.h"
#include "company/DitteDialog.h"
#include "conn/BaseCopy.h"
#include "conn/NewDatabaseFile.h"
#include "conn/SchemaReplay.h"
#include "data/BolleSet.h"
#include "data/ClientiSet.h"
#include "data/DitteSet.h"
#include "data/PNSet.h"
#include "data/schema/SharedSchema.h"
#include "db/DraftTables.h"
#include "db/LockWait.h"
#include "docpages/DocRowWrite.h"
#include "docpages/StockPlacement.h"
#include "docviews/DocSheet.h"
#include "db/SqliteFile.h"
#include "plants/Restore.h"
#include "registers/CardDraft.h"
#include "registers/ContactLists.h"
#include "tables/UniMisDialog.h"
#include "tables/IvaDialog.h"
#include "data/StockRefresh.h"
#include "win/durable.h"
#include "win/folders.h"
#include "win/oledate.h"
#include "win/msgbox.h"
#include "win/profile.h"
#include "zip/ZipArchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>
#include <cwchar>
#include <map>
#include <tuple>
#include <set>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using crash::Budget;
using crash::Channel;
using crash::Delays;
using crash::Outcome;
using crash::RunWriter;
using crash::Tally;

namespace {

wxString Wx(const fs::path& p)
{
    return wxString::FromUTF8(p.string());
}

// A writer that ended before the kill must have ended well; one killed is what the case is
// about. Either way the checks that follow decide.
void CheckWriter(Tally& tally, const Outcome& o)
{
    if (!o.killed && !o.Clean())
        tally.Fault(tally.writerFailures, "writer: " + o.Describe());
}

// Runs the same work to its end, as the next start of the program would.
bool RunToTheEnd(Tally& tally, const crash::Work& work, const std::string& what)
{
    const Outcome o = RunWriter(work, std::nullopt);
    if (o.Clean())
        return true;
    tally.Fault(tally.stuck, what + " after the kill: " + o.Describe());
    return false;
}

// ---- The profile ---------------------------------------------------------------------------

const char* const kFirm = "Termoidraulica Orobica di D'Amico Lucia & C. s.n.c.";

wxString Generation(long long n)
{
    return wxString::Format("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/home/lucia/Documenti/Brivolta-%lld.mdb", n);
}

long long GenerationOf(const wxString& value)
{
    const wxString prefix = Generation(0).BeforeLast('-') + "-";
    long long n = -1;
    if (!value.StartsWith(prefix) || !value.Mid(prefix.size()).BeforeLast('.').ToLongLong(&n))
        return -1;
    return n;
}

// The firm's values and the connection at generation n, written in one go.
void WriteWholeProfile(const fs::path& file, long long n)
{
    fs::remove(file);
    CProfile p(Wx(file));
    ASSERT_TRUE(p.WriteProfileString("Settings", "RagSoc", kFirm));
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(p.WriteProfileString("Settings", wxString::Format("Valore%d", i), wxString('x', 40 + i)));
    ASSERT_TRUE(p.WriteProfileString("Settings", "Connection", Generation(n)));
}

// The writer changes the connection again and again, saying before and after each write; the
// profile must then hold the firm's values and the last connection it finished or the one it
// was writing.
TEST(Crash, ProfileWrite)
{
    const Budget budget(120, 6s);
    testenv::TempDir dir("profile");
    const fs::path file = dir / "Velmora" / "Brivolta.conf";
    fs::create_directories(file.parent_path());
    WriteWholeProfile(file, 0);

    Delays delays("ProfileWrite");
    Tally tally;
    long long current = 0;
    while (budget.More(tally.runs)) {
        const long long first = current + 1;
        const Outcome o = RunWriter(
            [&](Channel& channel) {
                CProfile p(Wx(file));
                channel.Ready();
                for (long long n = first;; ++n) {
                    channel.Say("write " + std::to_string(n));
                    if (!p.WriteProfileString("Settings", "Connection", Generation(n)))
                        return 2;
                    channel.Say("written " + std::to_string(n));
                }
            },
            delays.Within(15ms));
        const int before = tally.Faults();
        CheckWriter(tally, o);
        const long long written = std::max(o.Last("written"), current);
        const long long writing = o.Last("write");

        bool rewrite = false;
        if (!fs::exists(file) || fs::file_size(file) == 0) {
            tally.Fault(tally.emptyProfiles, "the profile is gone or empty (writing " + std::to_string(writing) + ")");
            rewrite = true;
        } else {
            CProfile reader(Wx(file), true);
            const wxString firm = reader.GetProfileString("Settings", "RagSoc");
            const wxString connection = reader.GetProfileString("Settings", "Connection");
            const long long n = GenerationOf(connection);
            if (firm.empty() || connection.empty()) {
                tally.Fault(tally.emptyProfiles, "the profile reads defaults");
                rewrite = true;
            } else if (firm != kFirm || n < 0) {
                tally.Fault(tally.corrupt, "the profile reads \"" + firm.utf8_string() + "\", \"" +
                                               connection.utf8_string() + "\"");
                rewrite = true;
            } else if (n < written) {
                tally.Fault(tally.lostRows, "a finished write is lost: " + std::to_string(n) + " after " +
                                                std::to_string(written));
                current = std::max(written, writing);
            } else if (n != written && n != writing) {
                tally.Fault(tally.corrupt, "a value never written: " + std::to_string(n));
                rewrite = true;
            } else {
                current = n;
            }
        }
        if (rewrite) {
            current = std::max(written, writing);
            WriteWholeProfile(file, current);
        }
        tally.Count(o, before);
    }
    crash::Report("profile write", delays, tally);
}

// An empty database of a case: a SQLite file in a folder of its own, or a scratch database on
// the test cluster (the caller has made sure there is one).
struct ScratchDatabase {
    ScratchDatabase(bool sqlite, const char* tag)
    {
        if (sqlite) {
            dir = std::make_unique<testenv::TempDir>(tag);
            file = *dir / "Brivolta.mdb";
            fixtures::CreateEmptyFile(file);
            connection = fixtures::ConnectionString(file);
            return;
        }
        pg = std::make_unique<testenv::ScratchPgDatabase>();
        const testenv::PgServer s = testenv::PgServerInfo();
        connection = db::ServerConnectionString(db::FromUtf8(pg->name()), db::FromUtf8(s.host + "," + s.port),
                                                db::FromUtf8(s.user), db::FromUtf8(s.password));
    }
    // Opens a session, with the server's helpers installed; empty, or what failed.
    std::string Open(db::CDataSource& ds, db::CSession& s) const
    {
        std::string failed = fixtures::Open(ds, s, connection);
        if (failed.empty() && pg && db::InstallPgHelpers(*s.GetConnection()) != S_OK)
            failed = "the server's helpers cannot be installed";
        return failed;
    }

    // After a kill: a SQLite file must pass its integrity check, and the database must open;
    // false (the fault counted) when it does not.
    bool Reopen(Tally& tally, db::CDataSource& ds, db::CSession& s) const
    {
        if (!pg) {
            const std::string integrity = crash::IntegrityCheck(file);
            if (integrity != "ok")
                tally.Fault(tally.corrupt, "integrity_check: " + integrity);
        }
        const std::string opened = fixtures::Open(ds, s, connection);
        if (opened.empty())
            return true;
        tally.Fault(tally.corrupt, "the database cannot be opened: " + opened);
        return false;
    }

    // On a server, until the killed writer's session has ended there: the server notices a dead
    // client only once it next reads from it, and until then its session holds what it locked
    // (the next start, which takes nothing without waiting, would leave its work for the one after).
    // False when it outlives a bound far above any statement of the writer's.
    bool OthersGone() const
    {
        if (!pg)
            return true;
        db::CDataSource ds;
        db::CSession s;
        if (!fixtures::Open(ds, s, connection).empty())
            return false;
        for (int tries = 0; tries < 200; ++tries) {
            const auto others = upgradetest::Query(s, "SELECT COUNT(*) FROM pg_stat_activity WHERE datname = "
                                                      "current_database() AND pid <> pg_backend_pid()");
            if (!others.empty() && !others[0].empty() && others[0][0] == "0")
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    std::unique_ptr<testenv::TempDir> dir;
    std::unique_ptr<testenv::ScratchPgDatabase> pg;
    fs::path file;
    std::wstring connection;
};

// The numbers of the writer's "committed <n>" lines.
void NoteCommitted(const Outcome& o, std::set<long long>& committed)
{
    for (const auto& line : o.lines)
        if (line.rfind("committed ", 0) == 0)
            committed.insert(std::stoll(line.substr(10)));
}

// ---- A record insert in a transaction ----------------------------------------------------

class _CRigheAccessor {
public:
    LONG m_IDRiga;
    DBLENGTH m_IDRigaLength;
    DBSTATUS m_IDRigaStatus;
    LONG m_Lotto;
    DBLENGTH m_LottoLength;
    DBSTATUS m_LottoStatus;
    wchar_t m_Nome[51];
    DBLENGTH m_NomeLength;
    DBSTATUS m_NomeStatus;

    LONG m_IDRigaParam;

    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT * FROM Righe WHERE IDRiga = ?";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set) { db::GetRowsetProperties(set); }
    void BindColumns(db::ColumnMap& map)
    {
        map.Accessor(0);
        map.Column("IDRiga", m_IDRiga, m_IDRigaLength, m_IDRigaStatus);
        map.Accessor(1);
        map.Column("Lotto", m_Lotto, m_LottoLength, m_LottoStatus);
        map.Column("Nome", m_Nome, m_NomeLength, m_NomeStatus);
    }
    void BindParameters(db::ParamMap& map) { map.Param(m_IDRigaParam); }
};
class CRigheSet : public db::CCommand<db::CAccessor<_CRigheAccessor>> {};

constexpr int kRowsPerCommit = 4;

std::string RowName(long long batch, int row)
{
    return "Riga " + std::to_string(batch) + "-" + std::to_string(row);
}

bool InsertRow(db::CSession& session, long long batch, int row)
{
    auto set = std::make_unique<CRigheSet>();
    set->m_IDRigaParam = 0;
    if (set->OpenRowset(session) != S_OK)
        return false;
    set->m_Lotto = static_cast<LONG>(batch);
    set->m_LottoStatus = DBSTATUS_S_OK;
    const std::wstring name = db::FromUtf8(RowName(batch, row));
    std::wmemset(set->m_Nome, 0, std::size(set->m_Nome));
    std::wmemcpy(set->m_Nome, name.data(), name.size());
    set->m_NomeLength = name.size() * sizeof(wchar_t);
    set->m_NomeStatus = DBSTATUS_S_OK;
    return set->Insert(1) == S_OK;
}

class CrashInsert : public ::testing::TestWithParam<db::Engine> {};

// The writer commits batches of rows, saying before each commit and after it; every batch it
// saw committed must be there whole, and one it was committing either whole or not at all.
TEST_P(CrashInsert, RecordInsertInATransaction)
{
    const Budget budget(80, 6s);
    const bool sqlite = GetParam() == db::Engine::SQLite;
    if (!sqlite) {
        REQUIRE_PG();
    }
    const ScratchDatabase scratch(sqlite, "insert");
    const std::wstring& connection = scratch.connection;
    {
        db::CDataSource ds;
        db::CSession s;
        ASSERT_EQ(scratch.Open(ds, s), "");
        ASSERT_EQ(s.Execute(L"CREATE TABLE Righe (IDRiga COUNTER PRIMARY KEY, Lotto INTEGER, Nome TEXT(50))"), S_OK);
    }

    const std::string name = sqlite ? "record insert (SQLite)" : "record insert (PostgreSQL)";
    Delays delays(name);
    Tally tally;
    std::set<long long> committed; // every batch the writer saw committed, over all runs
    std::set<long long> uncertain; // batches whose commit the writer was in when it was killed
    long long next = 1;
    while (budget.More(tally.runs)) {
        const long long first = next;
        const Outcome o = RunWriter(
            [&](Channel& channel) {
                db::CDataSource ds;
                db::CSession s;
                if (!fixtures::Open(ds, s, connection).empty())
                    return 2;
                channel.Ready();
                for (long long batch = first;; ++batch) {
                    if (s.StartTransaction() != S_OK)
                        return 3;
                    for (int row = 0; row < kRowsPerCommit; ++row)
                        if (!InsertRow(s, batch, row))
                            return 4;
                    channel.Say("commit " + std::to_string(batch));
                    if (s.Commit() != S_OK)
                        return 5;
                    channel.Say("committed " + std::to_string(batch));
                }
            },
            delays.Within(40ms));
        const int before = tally.Faults();
        CheckWriter(tally, o);
        NoteCommitted(o, committed);
        const long long committing = o.Last("commit");
        if (committing >= 0 && !committed.count(committing))
            uncertain.insert(committing);
        next = std::max(next, committing + 1);

        db::CDataSource ds;
        db::CSession s;
        if (!scratch.Reopen(tally, ds, s)) {
            tally.Count(o, before);
            break;
        }
        std::map<long long, std::set<std::string>> rows;
        for (const auto& r : upgradetest::Query(s, "SELECT Lotto, Nome FROM Righe"))
            rows[r.size() == 2 ? std::stoll(r[0]) : -1].insert(r.size() == 2 ? r[1] : r[0]);
        for (long long batch : committed) {
            const auto& got = rows[batch];
            if (got.size() != kRowsPerCommit)
                tally.Fault(tally.lostRows,
                            "batch " + std::to_string(batch) + " has " + std::to_string(got.size()) + " rows",
                            kRowsPerCommit - static_cast<int>(got.size()));
        }
        for (const auto& [batch, got] : rows) {
            std::set<std::string> whole;
            for (int row = 0; row < kRowsPerCommit; ++row)
                whole.insert(RowName(batch, row));
            const bool known = committed.count(batch) || uncertain.count(batch);
            if (!got.empty() && (!known || got != whole))
                tally.Fault(tally.corrupt, "batch " + std::to_string(batch) + " holds " + std::to_string(got.size()) +
                                               " rows " + (known ? "of its own" : "it never committed"));
        }
        tally.Count(o, before);
    }
    crash::Report(name, delays, tally);
}

INSTANTIATE_TEST_SUITE_P(Engines, CrashInsert, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         [](const auto& info) { return info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL"; });

// ---- The posting of a first-note entry ----------------------------------------------------

constexpr long kCustomerKind = (1L << 16) | 1;

// One entry as the journal saves it: numbered under its locks, its two lines, its summary and
// the customer's balance, in one transaction; its id, 0 on a failure.
long PostEntry(db::CSession& s, long amount)
{
    if (s.StartTransaction() != S_OK)
        return 0;
    MOVIMENTI::CPNSet record;
    if (pn::InsertNewEntry(s, 1, COleDateTime(2024, 5, 5, 0, 0, 0), record) != S_OK)
        return 0;
    const LONG id = record.m_IDPrimaNota;
    pn::Line debit{0, 1, true, false, 1, COleCurrency(amount, 0)};
    pn::Line credit{0, 2, false, false, 0, COleCurrency(amount, 0)};
    pn::Totals totals;
    std::vector<int> kinds;
    if (pn::InsertLine(s, id, debit) != S_OK || pn::InsertLine(s, id, credit) != S_OK ||
        !pn::ComputeBalance(s, id, totals) || pn::InsertSummary(s, id, wxString(), totals) != S_OK ||
        pn::UpdateAna(s, 1, id, kinds) != S_OK)
        return 0;
    return id;
}

class CrashPosting : public ::testing::TestWithParam<db::Engine> {};

// The writer posts entries one after the other, saying before and after each commit; after the
// kill every entry is whole (its lines, its one summary agreeing with them, a number of its own)
// and the customer's balance counts exactly the entries that are there.
TEST_P(CrashPosting, FirstNoteEntryWithSummaryAndBalances)
{
    const Budget budget(60, 6s);
    const bool sqlite = GetParam() == db::Engine::SQLite;
    if (!sqlite) {
        REQUIRE_PG();
    }
    const ScratchDatabase scratch(sqlite, "posting");
    const std::wstring& connection = scratch.connection;
    {
        db::CDataSource ds;
        db::CSession s;
        ASSERT_EQ(scratch.Open(ds, s), "");
        ASSERT_EQ(shschema::CreateSharedTables(s), S_OK);
        ASSERT_EQ(s.Execute((L"INSERT INTO Conti (IDDitta, Codice, IDMastro, Type, Tipo) VALUES (1, '10', 0, 0, " +
                             std::to_wstring(kCustomerKind) + L")")
                                .c_str()),
                  S_OK);
        ASSERT_EQ(s.Execute(L"INSERT INTO Conti (IDDitta, Codice, IDMastro, Type, Tipo) VALUES (1, '40', 0, 0, 3)"), S_OK);
        ASSERT_EQ(s.Execute(L"INSERT INTO Clienti (IDDitta, Codice, RagSoc) VALUES (1, 'C1', 'Rossi')"), S_OK);
    }

    const std::string name = sqlite ? "first-note posting (SQLite)" : "first-note posting (PostgreSQL)";
    Delays delays(name);
    Tally tally;
    std::set<long long> committed;
    long long next = 1;
    while (budget.More(tally.runs)) {
        const long long first = next;
        const Outcome o = RunWriter(
            [&](Channel& channel) {
                db::CDataSource ds;
                db::CSession s;
                if (!fixtures::Open(ds, s, connection).empty())
                    return 2;
                channel.Ready();
                for (long long amount = first;; ++amount) {
                    const long id = PostEntry(s, static_cast<long>(amount));
                    if (id <= 0)
                        return 3;
                    channel.Say("commit " + std::to_string(amount));
                    if (s.Commit() != S_OK)
                        return 4;
                    channel.Say("committed " + std::to_string(amount));
                }
            },
            delays.Within(60ms));
        const int before = tally.Faults();
        CheckWriter(tally, o);
        NoteCommitted(o, committed);
        next = std::max(next, o.Last("commit") + 1);

        db::CDataSource ds;
        db::CSession s;
        if (!scratch.Reopen(tally, ds, s)) {
            tally.Count(o, before);
            break;
        }
        // Each entry: two lines of its amount, one summary of that amount, a number of its own.
        const auto broken = upgradetest::Query(
            s, "SELECT p.IDPrimaNota FROM PrimaNota p WHERE (SELECT COUNT(*) FROM SottoPrimaNota l WHERE l.IDPrimaNota = "
               "p.IDPrimaNota) <> 2 OR (SELECT COUNT(*) FROM AppPN a WHERE a.IDPN = p.IDPrimaNota) <> 1 OR NOT EXISTS "
               "(SELECT 1 FROM AppPN a INNER JOIN SottoPrimaNota l ON l.IDPrimaNota = a.IDPN WHERE a.IDPN = "
               "p.IDPrimaNota AND l.DarAve <> 0 AND a.Dare = l.Importo AND a.Avere = l.Importo)");
        if (!broken.empty())
            tally.Fault(tally.corrupt, std::to_string(broken.size()) + " entries are not whole");
        if (!upgradetest::Query(s, "SELECT Numero FROM PrimaNota GROUP BY Numero HAVING COUNT(*) > 1").empty())
            tally.Fault(tally.corrupt, "a number given twice");
        if (!upgradetest::Query(s, "SELECT IDPN FROM AppPN WHERE NOT EXISTS (SELECT 1 FROM PrimaNota p WHERE "
                                   "p.IDPrimaNota = AppPN.IDPN)")
                 .empty())
            tally.Fault(tally.corrupt, "a summary without its entry");
        std::set<long long> amounts;
        for (const auto& r : upgradetest::Query(s, "SELECT CAST(ROUND(Importo) AS INTEGER) FROM SottoPrimaNota WHERE DarAve <> 0"))
            if (!r.empty())
                amounts.insert(std::stoll(r[0]));
        for (long long amount : committed)
            if (!amounts.count(amount))
                tally.Fault(tally.lostRows, "committed entry " + std::to_string(amount) + " is missing");
        // The balance counts the entries there, no more, no fewer.
        const auto balance = upgradetest::Query(
            s, "SELECT CAST(ROUND(c.Dare) AS INTEGER), (SELECT CAST(ROUND(COALESCE(SUM(Importo), 0)) AS INTEGER) FROM "
               "SottoPrimaNota WHERE DarAve <> 0) FROM Clienti c");
        if (!amounts.empty() && (balance.size() != 1 || balance[0].size() != 2 || balance[0][0] != balance[0][1]))
            tally.Fault(tally.corrupt, "the customer's balance disagrees with the entries");
        tally.Count(o, before);
    }
    crash::Report(name, delays, tally);
}

INSTANTIATE_TEST_SUITE_P(Engines, CrashPosting, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         [](const auto& info) { return info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL"; });

// ---- A new company with its base rows ------------------------------------------------------

// A company as the companies dialog adds it after its wizard; true when it was stored.
bool AddCompany(db::CSession& s, long long n)
{
    auto ditta = std::make_unique<ANAGRAFICHE::CDitteSet>();
    ditta->m_IDDittaParam = 0;
    if (ditta->OpenRowset(s) != S_OK)
        return false;
    CDitteDialog::PrepareNew(*ditta);
    const std::wstring name = L"Ditta " + std::to_wstring(n);
    std::wcscpy(ditta->m_RagSoc, name.c_str());
    ditta->m_RagSocLength = name.size() * sizeof(wchar_t);
    ditta->m_RagSocStatus = DBSTATUS_S_OK;
    return CDitteDialog::InsertNew(s, *ditta, 0) == S_OK;
}

// Per company: its accounts, causals, warehouse details, article types, invoicing details,
// accounting lines, units, payment terms and VAT codes.
const char* const kCompanySeed =
    "SELECT d.RagSoc, (SELECT COUNT(*) FROM Conti x WHERE x.IDDitta = d.IDDitta), "
    "(SELECT COUNT(*) FROM Causali x WHERE x.IDDitta = d.IDDitta), "
    "(SELECT COUNT(*) FROM CauMag m INNER JOIN Causali c ON c.IDCausale = m.IDCausale WHERE c.IDDitta = d.IDDitta), "
    "(SELECT COUNT(*) FROM TypeInMov m INNER JOIN Causali c ON c.IDCausale = m.IDCausale WHERE c.IDDitta = d.IDDitta), "
    "(SELECT COUNT(*) FROM CauFatt f INNER JOIN Causali c ON c.IDCausale = f.IDCausale WHERE c.IDDitta = d.IDDitta), "
    "(SELECT COUNT(*) FROM CauConti l INNER JOIN CauFatt f ON f.IDCauFatt = l.IDCauFatt INNER JOIN Causali c ON "
    "c.IDCausale = f.IDCausale WHERE c.IDDitta = d.IDDitta), "
    "(SELECT COUNT(*) FROM UnMis x WHERE x.IDDitta = d.IDDitta), "
    "(SELECT COUNT(*) FROM Pagamenti x WHERE x.IDDitta = d.IDDitta), "
    "(SELECT COUNT(*) FROM Iva x WHERE x.IDDitta = d.IDDitta) FROM Ditte d";
const std::vector<std::string> kWholeSeed = {"20", "11", "7", "5", "4", "12", "6", "2", "6"};

// Seeded rows of no company, or of no causal.
const char* const kOrphans =
    "SELECT (SELECT COUNT(*) FROM Conti WHERE IDDitta NOT IN (SELECT IDDitta FROM Ditte)) + "
    "(SELECT COUNT(*) FROM Causali WHERE IDDitta NOT IN (SELECT IDDitta FROM Ditte)) + "
    "(SELECT COUNT(*) FROM UnMis WHERE IDDitta NOT IN (SELECT IDDitta FROM Ditte)) + "
    "(SELECT COUNT(*) FROM Pagamenti WHERE IDDitta NOT IN (SELECT IDDitta FROM Ditte)) + "
    "(SELECT COUNT(*) FROM Iva WHERE IDDitta NOT IN (SELECT IDDitta FROM Ditte)) + "
    "(SELECT COUNT(*) FROM CauMag WHERE IDCausale NOT IN (SELECT IDCausale FROM Causali)) + "
    "(SELECT COUNT(*) FROM TypeInMov WHERE IDCausale NOT IN (SELECT IDCausale FROM Causali)) + "
    "(SELECT COUNT(*) FROM CauFatt WHERE IDCausale NOT IN (SELECT IDCausale FROM Causali)) + "
    "(SELECT COUNT(*) FROM CauConti WHERE IDCauFatt NOT IN (SELECT IDCauFatt FROM CauFatt))";

class CrashCompany : public ::testing::TestWithParam<db::Engine> {};

// The writer adds companies one after the other, saying before and after each; after the kill
// every company there has its whole seed, no seeded row is left without its company, and every
// company the writer saw added is there.
TEST_P(CrashCompany, NewCompanyWithItsBaseRows)
{
    const Budget budget(60, 6s);
    const bool sqlite = GetParam() == db::Engine::SQLite;
    if (!sqlite) {
        REQUIRE_PG();
    }
    const ScratchDatabase scratch(sqlite, "company");
    const std::wstring& connection = scratch.connection;
    {
        db::CDataSource ds;
        db::CSession s;
        ASSERT_EQ(scratch.Open(ds, s), "");
        ASSERT_EQ(shschema::CreateSharedTables(s), S_OK);
    }

    const std::string name = sqlite ? "new company (SQLite)" : "new company (PostgreSQL)";
    Delays delays(name);
    Tally tally;
    std::set<long long> added; // every company the writer saw stored, over all runs
    long long next = 1;
    while (budget.More(tally.runs)) {
        const long long first = next;
        const Outcome o = RunWriter(
            [&](Channel& channel) {
                db::CDataSource ds;
                db::CSession s;
                if (!fixtures::Open(ds, s, connection).empty())
                    return 2;
                channel.Ready();
                for (long long n = first;; ++n) {
                    channel.Say("commit " + std::to_string(n));
                    if (!AddCompany(s, n))
                        return 3;
                    channel.Say("committed " + std::to_string(n));
                }
            },
            delays.Within(60ms));
        const int before = tally.Faults();
        CheckWriter(tally, o);
        NoteCommitted(o, added);
        next = std::max(next, o.Last("commit") + 1);

        db::CDataSource ds;
        db::CSession s;
        if (!scratch.Reopen(tally, ds, s)) {
            tally.Count(o, before);
            break;
        }
        std::set<long long> there;
        for (const auto& r : upgradetest::Query(s, kCompanySeed)) {
            const std::vector<std::string> seed(r.begin() + 1, r.end());
            if (seed != kWholeSeed)
                tally.Fault(tally.corrupt, r[0] + " is half seeded");
            there.insert(std::stoll(r[0].substr(r[0].find(' ') + 1)));
        }
        for (long long n : added)
            if (!there.count(n))
                tally.Fault(tally.lostRows, "Ditta " + std::to_string(n) + " is gone");
        const auto orphans = upgradetest::Query(s, kOrphans);
        if (orphans.size() != 1 || orphans[0].size() != 1 || orphans[0][0] != "0")
            tally.Fault(tally.corrupt, "seeded rows without their company: " +
                                           (orphans.empty() || orphans[0].empty() ? "?" : orphans[0][0]));
        tally.Count(o, before);
    }
    crash::Report(name, delays, tally);
}

INSTANTIATE_TEST_SUITE_P(Engines, CrashCompany, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         [](const auto& info) { return info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL"; });

// ---- A new database file made from the model ---------------------------------------------

const char* const kBaseTables[] = {"Comuni", "Banche", "CodIstat", "Cambi", "Stampe"};

// A model of the five base tables, with enough rows that a copy takes a while.
void MakeModel(const fs::path& file)
{
    fixtures::CreateEmptyFile(file);
    db::CDataSource ds;
    db::CSession s;
    ASSERT_EQ(fixtures::Open(ds, s, fixtures::ConnectionString(file)), "");
    for (const wchar_t* table :
         {L"CREATE TABLE Comuni (IDComune COUNTER PRIMARY KEY, Comune TEXT(50), Provincia TEXT(2), CF TEXT(4), "
          L"CAP TEXT(5), Regione TEXT(30), Zona TEXT(10), rcx SMALLINT, rcy SMALLINT)",
          L"CREATE TABLE Banche (IDBanca COUNTER PRIMARY KEY, Banca TEXT(100), Agenzia TEXT(100), ABI TEXT(5), "
          L"CAB TEXT(5), Indirizzo TEXT(100), Comune TEXT(50), Cin TEXT(1))",
          L"CREATE TABLE CodIstat (IDCodice COUNTER PRIMARY KEY, Sigla TEXT(2), Codice TEXT(10), Descrizione TEXT(200))",
          L"CREATE TABLE Cambi (IDCambio COUNTER PRIMARY KEY, Stato TEXT(50), Simbolo TEXT(5), Descrizione TEXT(50), "
          L"Valore DOUBLE, Aggiornabile SMALLINT)",
          L"CREATE TABLE Stampe (IDStampa INTEGER PRIMARY KEY, Campo TEXT(50), Nome TEXT(100), Tipo SMALLINT, "
          L"SottoTipo SMALLINT, Categoria TEXT(50), NCat SMALLINT)",
          L"CREATE INDEX Comune ON Comuni (Comune)"})
        ASSERT_EQ(s.Execute(table), S_OK) << db::ToUtf8(table);
    ASSERT_EQ(s.StartTransaction(), S_OK);
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(s.Execute((L"INSERT INTO Comuni (Comune, Provincia, CAP) VALUES ('COMUNE " + std::to_wstring(i) +
                             L"', 'MI', '20100')")
                                .c_str()),
                  S_OK);
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(s.Execute((L"INSERT INTO Banche (Banca, ABI) VALUES ('BANCA " + std::to_wstring(i) + L"', '01')").c_str()),
                  S_OK);
    ASSERT_EQ(s.Execute(L"INSERT INTO CodIstat (Sigla, Codice, Descrizione) VALUES ('A', '01', 'AGRICOLTURA')"), S_OK);
    ASSERT_EQ(s.Execute(L"INSERT INTO Cambi (Stato, Simbolo, Descrizione, Valore) VALUES ('SVIZZERA', 'CHF', "
                        L"'FRANCO', 1.5)"),
              S_OK);
    ASSERT_EQ(s.Execute(L"INSERT INTO Stampe (IDStampa, Campo, Nome, Tipo, SottoTipo, NCat) VALUES (500, 'Cli.Nome', "
                        L"'Nome', 1, 3, 2)"),
              S_OK);
    ASSERT_EQ(s.Commit(), S_OK);
}

std::vector<std::string> BaseCounts(db::CSession& s)
{
    std::vector<std::string> counts;
    for (const char* table : kBaseTables) {
        const auto rows = upgradetest::Query(s, std::string("SELECT COUNT(*) FROM ") + table);
        counts.push_back(rows.size() == 1 && rows[0].size() == 1 ? rows[0][0] : "?");
    }
    return counts;
}

// "Nuovo database" on a file: the schema replayed from the model and its base tables copied,
// killed anywhere. At the chosen place there is then no file, or the whole database; what the
// killed creation left beside it is recognised and removed as a leftover.
TEST(Crash, NewDatabaseFileFromTheModel)
{
    const Budget budget(40, 10s);
    testenv::TempDir dir("newfile");
    const fs::path model = dir / "ModZor.mdb";
    MakeModel(model);
    std::vector<std::string> whole;
    {
        db::CDataSource ds;
        db::CSession s;
        ASSERT_EQ(fixtures::Open(ds, s, fixtures::ConnectionString(model)), "");
        whole = BaseCounts(s);
    }

    Delays delays("new database file");
    Tally tally;
    // The first creation runs to its end: how long one takes spans the kills of the others.
    std::chrono::nanoseconds span{0};
    while (budget.More(tally.runs)) {
        const fs::path made = dir / ("Nuovo " + std::to_string(tally.runs) + ".mdb");
        const Outcome o = RunWriter(
            [&](Channel& channel) {
                db::CDataSource modelSource;
                db::CSession modelSession;
                if (!fixtures::Open(modelSource, modelSession, fixtures::ConnectionString(model)).empty())
                    return 2;
                channel.Ready();
                wxString error;
                const bool done = shvw::conn::MakeDatabaseFile(
                    Wx(made),
                    [&](const wxString& temporary) {
                        db::CDataSource ds;
                        db::CSession s;
                        if (!fixtures::Open(ds, s, fixtures::ConnectionString(temporary.utf8_string())).empty())
                            return false;
                        std::string failed;
                        if (shvw::conn::ReplaySchema(modelSession, s, shvw::conn::DdlForm::Jet, {}, failed) != S_OK)
                            return false;
                        shvw::conn::CopyBaseTables(modelSession, s, {});
                        return true;
                    },
                    error);
                if (!done)
                    return 3;
                channel.Say("made");
                return 0;
            },
            tally.runs == 0 ? std::nullopt : std::optional(delays.Within(span)));
        if (tally.runs == 0)
            span = o.work + o.work / 4;
        const int before = tally.Faults();
        CheckWriter(tally, o);
        const bool saidMade = std::find(o.lines.begin(), o.lines.end(), "made") != o.lines.end();
        if (fs::exists(made)) {
            const std::string integrity = crash::IntegrityCheck(made);
            if (integrity != "ok")
                tally.Fault(tally.corrupt, made.filename().string() + ": integrity_check: " + integrity);
            db::CDataSource ds;
            db::CSession s;
            const std::string opened = fixtures::Open(ds, s, fixtures::ConnectionString(made));
            if (!opened.empty())
                tally.Fault(tally.corrupt, made.filename().string() + " cannot be opened: " + opened);
            else if (BaseCounts(s) != whole)
                tally.Fault(tally.corrupt, made.filename().string() + " is there with part of its base tables");
        } else if (saidMade) {
            tally.Fault(tally.lostRows, made.filename().string() + " was made and is gone");
        }
        // What the kill left beside the file: leftovers of it, which the next creation removes.
        RemoveLeftoverTemps(Wx(made), std::chrono::system_clock::now());
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            const std::string file = entry.path().filename().string();
            if (file != made.filename().string() && file.rfind(made.filename().string(), 0) == 0)
                tally.Fault(tally.stuck, file + " stays beside " + made.filename().string());
        }
        tally.Count(o, before);
    }
    crash::Report("new database file", delays, tally);
}

// ---- Drafts on one SQLite file -----------------------------------------------------------

// What a draft case's writer made up to a kill: the numbers whose commit it saw, those it was
// committing when killed (there whole or not at all), and those it began typing (all of them,
// whatever became of them).
struct DraftRecords {
    std::set<long long> committed, uncertain, typed;
};

// A draft case: a scratch file with the shared tables; a writer making one record after another
// with `make` (which says "typing", "commit" and "committed" with the record's number), killed
// anywhere within `span` of its start; after each kill the file reopened and `check`ed against
// what the writer said.
void RunDraftCase(const std::string& name, const char* tag, std::chrono::milliseconds span,
                  const std::function<int(Channel&, db::CSession&, long long)>& make,
                  const std::function<void(db::CSession&, const DraftRecords&, Tally&)>& check)
{
    const Budget budget(60, 6s);
    const ScratchDatabase scratch(true, tag);
    const std::wstring& connection = scratch.connection;
    {
        db::CDataSource ds;
        db::CSession s;
        ASSERT_EQ(scratch.Open(ds, s), "");
        ASSERT_EQ(shschema::CreateSharedTables(s), S_OK);
    }
    Delays delays(name);
    Tally tally;
    DraftRecords records;
    long long next = 1;
    while (budget.More(tally.runs)) {
        const long long first = next;
        const Outcome o = RunWriter(
            [&](Channel& channel) {
                db::CDataSource ds;
                db::CSession s;
                if (!fixtures::Open(ds, s, connection).empty())
                    return 2;
                channel.Ready();
                for (long long n = first;; ++n)
                    if (const int failed = make(channel, s, n))
                        return failed;
            },
            delays.Within(span));
        const int before = tally.Faults();
        CheckWriter(tally, o);
        NoteCommitted(o, records.committed);
        const long long committing = o.Last("commit");
        if (committing >= 0 && !records.committed.count(committing))
            records.uncertain.insert(committing);
        const long long typing = o.Last("typing");
        for (long long n = first; n <= typing; ++n)
            records.typed.insert(n);
        next = std::max(next, std::max(committing, typing) + 1);

        db::CDataSource ds;
        db::CSession s;
        if (!scratch.Reopen(tally, ds, s)) {
            tally.Count(o, before);
            break;
        }
        check(s, records, tally);
        tally.Count(o, before);
    }
    crash::Report(name, delays, tally);
}

// ---- A document sheet's draft on one SQLite file -----------------------------------------

constexpr int kDraftRows = 4; // rows typed per note; the second is taken away again

// One delivery note as its sheet makes it on one SQLite file: the draft opened, the header, rows
// copied from an order's rows with their links, a placement of each, one row taken away again
// (all in the draft), then Finish: the draft written back and committed. Says "typing", "commit"
// and "committed" with the note's number.
int DraftedNote(Channel& channel, db::CSession& s, long long numero, LONG order)
{
    const std::string n = std::to_string(numero);
    std::unique_ptr<db::CDraftTables> draft = docviews::OpenDocumentDraft(s, false, 0);
    if (!draft)
        return 10;
    channel.Say("typing " + n);
    auto header = std::make_unique<MOVIMENTI::CBolleSet>();
    header->m_IDBollaParam = 0;
    if (header->OpenRowset(s) != S_OK)
        return 11;
    docviews::FillNewHeader(*header, 1, {2026, 1, 0, 1, 0, 0, 0, 0}, {2026, 12, 0, 31, 0, 0, 0, 0}, 0);
    const std::wstring text = db::FromUtf8(n);
    std::wcsncpy(header->m_Numero, text.c_str(), 10);
    header->m_NumeroLength = text.size() * sizeof(wchar_t);
    header->m_NumeroStatus = DBSTATUS_S_OK;
    if (header->Insert(1) != S_OK)
        return 12;
    const LONG key = header->m_IDBolla;
    std::vector<LONG> rows;
    for (int r = 0; r < kDraftRows; ++r) {
        docpages::NewDocRow row;
        row.cols.m_IDArticolo = 1;
        row.cols.m_IDArticoloStatus = DBSTATUS_S_OK;
        row.cols.m_Qt = static_cast<float>(r + 1);
        row.cols.m_QtStatus = DBSTATUS_S_OK;
        LONG rowKey = 0;
        if (docpages::InsertLinkedRow(s, false, key, row, order + r, 1, r + 1, rowKey) != S_OK)
            return 13;
        docpages::PlacedRow placed;
        placed.idSottoMov = rowKey;
        placed.idMagazzino = 1;
        placed.idArticolo = 1;
        if (docpages::WritePlacement(s, placed, 1, true, static_cast<float>(r + 1), COleDateTime(2026, 2, 1, 0, 0, 0)) !=
            S_OK)
            return 14;
        rows.push_back(rowKey);
    }
    if (docpages::RemoveUnplacedRow(s, false, rows[1]) != S_OK)
        return 15;
    channel.Say("commit " + n);
    db::DraftOutcome outcome;
    if (s.StartTransaction() != S_OK || draft->WriteBack(outcome) != S_OK || s.Commit() != S_OK)
        return 16;
    channel.Say("committed " + n);
    return 0;
}

// The writer makes notes one after the other, each killed anywhere from the draft's opening to
// its commit: a note whose commit the writer saw is there whole, with real keys; one it was
// committing is whole or absent; one it was typing left nothing, nor did its draft's keys.
TEST(Crash, DocumentDraftOnOneFile)
{
    const LONG order = 500; // the rows the notes' rows are linked to: 500 and on
    RunDraftCase(
        "document draft (SQLite)", "draft", 60ms,
        [&](Channel& channel, db::CSession& s, long long numero) { return DraftedNote(channel, s, numero, order); },
        [](db::CSession& s, const DraftRecords& records, Tally& tally) {
            // Every note there: committed, or being committed; whole, its rows, links and
            // placements on its own stored keys.
            std::set<long long> there;
            for (const auto& r : upgradetest::Query(
                     s, "SELECT b.Numero, (SELECT COUNT(*) FROM SottoBolle r WHERE r.IDBolla = b.IDBolla), (SELECT "
                        "COUNT(*) FROM AssMov a INNER JOIN SottoBolle r ON a.IDA = r.IDSottoBolla WHERE a.TipoA = 1 AND "
                        "r.IDBolla = b.IDBolla AND a.Qt = r.Qt AND a.IDDa = 499 + r.Qt), (SELECT COUNT(*) FROM ReordMag "
                        "m INNER JOIN SottoBolle r ON m.IDSottoMov = r.IDSottoBolla WHERE m.BollaFattura = 1 AND "
                        "r.IDBolla = b.IDBolla AND m.Qt = r.Qt) FROM Bolle b")) {
                if (r.size() != 4)
                    continue;
                const long long numero = std::stoll(r[0]);
                there.insert(numero);
                if (!records.committed.count(numero) && !records.uncertain.count(numero))
                    tally.Fault(tally.corrupt, "note " + r[0] + " is there but was never committed");
                const std::string whole = std::to_string(kDraftRows - 1);
                if (r[1] != whole || r[2] != whole || r[3] != whole)
                    tally.Fault(tally.corrupt, "note " + r[0] + " holds " + r[1] + " rows, " + r[2] + " links, " +
                                                   r[3] + " placements");
            }
            for (long long numero : records.committed)
                if (!there.count(numero))
                    tally.Fault(tally.lostRows, "committed note " + std::to_string(numero) + " is missing");
            if (!upgradetest::Query(s, "SELECT 1 FROM Bolle WHERE IDBolla >= 1500000000 UNION ALL SELECT 1 FROM "
                                       "SottoBolle WHERE IDSottoBolla >= 1500000000 OR IDBolla >= 1500000000 UNION ALL "
                                       "SELECT 1 FROM AssMov WHERE IDA >= 1500000000 UNION ALL SELECT 1 FROM ReordMag "
                                       "WHERE IDSottoMov >= 1500000000")
                     .empty())
                tally.Fault(tally.corrupt, "a draft's key reached the file");
            if (!upgradetest::Query(s, "SELECT 1 FROM SottoBolle r WHERE NOT EXISTS (SELECT 1 FROM Bolle b WHERE "
                                       "b.IDBolla = r.IDBolla) UNION ALL SELECT 1 FROM AssMov a WHERE NOT EXISTS (SELECT "
                                       "1 FROM SottoBolle r WHERE r.IDSottoBolla = a.IDA) UNION ALL SELECT 1 FROM "
                                       "ReordMag m WHERE NOT EXISTS (SELECT 1 FROM SottoBolle r WHERE r.IDSottoBolla = "
                                       "m.IDSottoMov)")
                     .empty())
                tally.Fault(tally.corrupt, "rows without their note");
        });
}

// ---- A register card's draft on one SQLite file ------------------------------------------

// One new customer as its card makes it on one SQLite file: the draft opened, the empty record
// inserted, its two telephones stored and its name written (all in the draft), then OK: the draft
// written back and committed. Meanwhile the banks' dialog opened from the card makes a bank the
// customer chooses and deletes a stored one nobody uses ("Riserva <code>", stored before the card
// opens), whose in-use check the card's landing runs again. Says "typing", "commit" and
// "committed" with the customer's code.
int DraftedCustomer(Channel& channel, db::CSession& s, long long code)
{
    const std::string n = std::to_string(code);
    const std::string spare = "Riserva " + n;
    if (s.Execute(db::FromUtf8("INSERT INTO Banche (Banca) SELECT '" + spare + "' WHERE NOT EXISTS (SELECT 1 FROM "
                               "Banche WHERE Banca = '" + spare + "')")
                      .c_str()) != S_OK)
        return 17;
    const std::string spareKey = upgradetest::Value(s, "SELECT IDBanca FROM Banche WHERE Banca = '" + spare + "'");
    if (spareKey.empty())
        return 17;
    auto draft = std::make_unique<db::CDraftTables>(s);
    if (draft->Open(registers::CardDraftSetup<ANAGRAFICHE::CClientiSet>("Clienti", 0, ANA_CLIENTI)) != S_OK)
        return 10;
    channel.Say("typing " + n);
    auto set = std::make_unique<ANAGRAFICHE::CClientiSet>();
    set->m_IDDittaParam = 1;
    set->m_IDClienteParam = 0;
    if (set->OpenRowset(s) != S_OK)
        return 11;
    set->m_IDDitta = 1;
    set->m_IDDittaStatus = DBSTATUS_S_OK;
    if (set->Insert(1) != S_OK || set->GetData(0) != S_OK)
        return 12;
    ContactValues values;
    values[CK_TELUFF] = {wxString("0371 ") + n, wxString("02 ") + n};
    if (StoreContactValues(s, ANA_CLIENTI, set->m_IDCliente, values) != S_OK)
        return 13;
    // The banks' dialog opened from the card: its new bank kept in a level of the card's draft,
    // handed to the card at its OK and chosen by the customer.
    {
        db::CDraftTables banks(s);
        db::DraftSetup setup;
        setup.tables = {"Banche"};
        db::DraftOutcome handed;
        if (banks.Open(setup) != S_OK || !banks.IsNested() ||
            s.Execute(db::FromUtf8("INSERT INTO Banche (Banca) VALUES ('Banca " + n + "')").c_str()) != S_OK)
            return 16;
        const std::string bank = upgradetest::Value(s, "SELECT IDBanca FROM Banche WHERE Banca = 'Banca " + n + "'");
        if (s.Execute(db::FromUtf8("DELETE FROM Banche WHERE IDBanca = " + spareKey).c_str()) != S_OK)
            return 18;
        db::DraftCheck check;
        check.deleted = {{"Banche", {std::stoll(spareKey)}}};
        check.run = [spareKey](db::CSession& session, const db::DraftOutcome&, std::string& refusal) -> HRESULT {
            if (upgradetest::Value(session, "SELECT COUNT(*) FROM Clienti WHERE IDBanca = " + spareKey) == "0")
                return S_OK;
            refusal = "in use";
            return S_FALSE;
        };
        if (bank.empty() || banks.WriteBack(handed) != S_OK || db::CDraftTables::AddCheck(s, std::move(check)) != S_OK)
            return 16;
        set->m_IDBanca = static_cast<LONG>(std::stoll(bank));
        set->m_IDBancaStatus = DBSTATUS_S_OK;
    }
    const std::wstring text = db::FromUtf8(n);
    std::wcsncpy(set->m_Codice, text.c_str(), 10);
    set->m_CodiceLength = text.size() * sizeof(wchar_t);
    set->m_CodiceStatus = DBSTATUS_S_OK;
    if (set->SetData(1) != S_OK)
        return 14;
    set.reset();
    channel.Say("commit " + n);
    db::DraftOutcome outcome;
    if (s.StartTransaction() != S_OK || draft->WriteBack(outcome) != S_OK || s.Commit() != S_OK)
        return 15;
    channel.Say("committed " + n);
    return 0;
}

// The writer makes customers one after the other, each killed anywhere from the card's draft to
// its commit: a customer whose commit the writer saw is there with both telephones on its stored
// key and the bank its card's dialog made, and the bank the dialog deleted is gone; one it was
// committing is whole or absent, that bank gone with it or there without it; one it was typing
// left nothing and took no bank.
TEST(Crash, CustomerCardDraftOnOneFile)
{
    RunDraftCase("customer card draft (SQLite)", "card", 40ms, DraftedCustomer, [](db::CSession& s,
                                                                                 const DraftRecords& records,
                                                                                 Tally& tally) {
        std::set<long long> there;
        for (const auto& r : upgradetest::Query(
                 s, "SELECT c.Codice, (SELECT COUNT(*) FROM AnaData a WHERE a.TipoAna = 1 AND a.Tipo = 0 AND a.IDAna = "
                    "c.IDCliente AND (a.Data = '0371 ' || c.Codice OR a.Data = '02 ' || c.Codice)) FROM Clienti c")) {
            if (r.size() != 2)
                continue;
            const long long code = std::stoll(r[0]);
            there.insert(code);
            if (!records.committed.count(code) && !records.uncertain.count(code))
                tally.Fault(tally.corrupt, "customer " + r[0] + " is there but was never committed");
            if (r[1] != "2")
                tally.Fault(tally.corrupt, "customer " + r[0] + " holds " + r[1] + " of its two telephones");
        }
        for (long long code : records.committed)
            if (!there.count(code))
                tally.Fault(tally.lostRows, "committed customer " + std::to_string(code) + " is missing");
        if (!upgradetest::Query(s, "SELECT 1 FROM Clienti WHERE IDCliente >= 1500000000 OR Codice IS NULL UNION ALL "
                                   "SELECT 1 FROM AnaData WHERE IDAna >= 1500000000 OR NOT EXISTS (SELECT 1 FROM "
                                   "Clienti c WHERE c.IDCliente = AnaData.IDAna)")
                 .empty())
            tally.Fault(tally.corrupt, "a draft's key or half a customer reached the file");
        // The bank made in the card's dialog lands with its customer, on its stored key, or not at all.
        if (!upgradetest::Query(s, "SELECT 1 FROM Clienti c WHERE NOT EXISTS (SELECT 1 FROM Banche b WHERE b.IDBanca = "
                                   "c.IDBanca AND b.Banca = 'Banca ' || c.Codice) UNION ALL SELECT 1 FROM Banche b "
                                   "WHERE b.IDBanca >= 1500000000 OR (b.Banca NOT LIKE 'Riserva %' AND NOT EXISTS "
                                   "(SELECT 1 FROM Clienti c WHERE c.IDBanca = b.IDBanca))")
                 .empty())
            tally.Fault(tally.corrupt, "a bank of a card's dialog reached the file without its customer, or the other way");
        // So does the delete of the dialog, checked again at the landing: gone with its customer.
        std::set<long long> spares;
        for (const auto& r : upgradetest::Query(s, "SELECT substr(Banca, 9) FROM Banche WHERE Banca LIKE 'Riserva %'"))
            if (r.size() == 1)
                spares.insert(std::stoll(r[0]));
        for (long long code : records.typed)
            if (there.count(code) == spares.count(code))
                tally.Fault(tally.corrupt, "customer " + std::to_string(code) +
                                               (there.count(code) ? " landed without its dialog's delete"
                                                                  : " is missing and its dialog's delete landed"));
    });
}

// ---- The upgrade and the conversion ------------------------------------------------------

std::string ReadVersion(const fs::path& file)
{
    db::CDataSource ds;
    db::CSession s;
    if (!fixtures::Open(ds, s, fixtures::ConnectionString(file)).empty())
        return "<cannot open>";
    return upgradetest::Value(s, "SELECT Versione FROM Informazioni");
}

std::vector<upgradetest::TableRows> SnapshotOf(const fs::path& file)
{
    db::CDataSource ds;
    db::CSession s;
    if (!fixtures::Open(ds, s, fixtures::ConnectionString(file)).empty())
        return {};
    return upgradetest::Snapshot(s);
}

// What differs between two snapshots, one line per table; empty when they are the same.
std::string Difference(const std::vector<upgradetest::TableRows>& want, const std::vector<upgradetest::TableRows>& got)
{
    std::map<std::string, const upgradetest::TableRows*> byName;
    for (const auto& t : got)
        byName[t.table] = &t;
    std::string out;
    for (const auto& t : want) {
        const auto it = byName.find(t.table);
        if (it == byName.end())
            out += " " + t.table + " missing;";
        else if (it->second->columns != t.columns)
            out += " " + t.table + " has other columns;";
        else if (it->second->rows != t.rows)
            out += " " + t.table + " has " + std::to_string(it->second->rows.size()) + " rows for " +
                   std::to_string(t.rows.size()) + " (or other values);";
        byName.erase(t.table);
    }
    for (const auto& [table, rows] : byName)
        out += " " + table + " is extra;";
    return out;
}

int Answer(const wxString&, long style)
{
    return (style & MB_YESNO) ? IDNO : IDOK;
}

// The upgrade of a database, the way the start runs it.
crash::Work UpgradeWork(const fs::path& program, const fs::path& work, const fs::path& file)
{
    return [=](Channel& channel) {
        db::CDataSource ds;
        db::CSession s;
        if (!fixtures::Open(ds, s, fixtures::ConnectionString(file)).empty())
            return 2;
        CDatabaseUpgrade upgrade(Wx(program), Wx(work));
        upgrade.SetMessageBox(Answer);
        channel.Ready();
        return upgrade.Run(ds, s) ? 0 : 3;
    };
}

// A database of one earlier version, with the uninterrupted upgrade's result and time.
struct Start {
    fs::path pristine;
    std::string bytes;
    std::vector<upgradetest::TableRows> upgraded;
    std::vector<upgradetest::TableRows> converted; // the conversion case: the version-20 file
    std::chrono::nanoseconds time{0};
};

class CrashUpgrade : public ::testing::Test {
protected:
    void SetUp() override
    {
        fixtures::MakeProgramFolder(program);
    }

    // A fresh folder for one run, with a copy of the version's database.
    fs::path Prepare(const Start& start, fs::path& work)
    {
        const fs::path run = dir / ("run" + std::to_string(++m_runs));
        work = run / "lavoro";
        fs::create_directories(work);
        fs::create_directories(run / "dati");
        const fs::path file = run / "dati" / "Brivolta.mdb";
        fs::copy_file(start.pristine, file);
        return file;
    }

    void Clean(const fs::path& file) { fs::remove_all(file.parent_path().parent_path()); }

    Start MakeStart(int version)
    {
        Start start;
        start.pristine = dir / ("v" + std::to_string(version) + ".mdb");
        fixtures::MakeDatabaseFile(start.pristine, version);
        start.bytes = *crash::Bytes(start.pristine);
        return start;
    }

    testenv::TempDir dir{"upgrade"};
    fs::path program = dir / "programma";

private:
    int m_runs = 0;
};

// The upgrade is killed in any of its steps; the database must pass the integrity check, be at
// a version between the start and the last, and the next start must raise it to the same
// database an upgrade that was never cut short gives.
TEST_F(CrashUpgrade, UpgradeStep)
{
    const Budget budget(40, 14s);
    std::map<int, Start> starts;
    const std::vector<int> versions{6, 17, 20};
    for (int version : versions) {
        Start start = MakeStart(version);
        fs::path work;
        const fs::path file = Prepare(start, work);
        const Outcome o = RunWriter(UpgradeWork(program, work, file), std::nullopt);
        ASSERT_TRUE(o.Clean()) << "version " << version << ": " << o.Describe();
        start.time = o.work;
        start.upgraded = SnapshotOf(file);
        ASSERT_FALSE(start.upgraded.empty());
        Clean(file);
        starts[version] = std::move(start);
    }

    Delays delays("UpgradeStep");
    Tally tally;
    while (budget.More(tally.runs)) {
        const int version = versions[delays.Pick(versions.size())];
        const Start& start = starts[version];
        fs::path work;
        const fs::path file = Prepare(start, work);
        const Outcome o = RunWriter(UpgradeWork(program, work, file), delays.Within(start.time));
        const int before = tally.Faults();
        CheckWriter(tally, o);
        const std::string from = "from version " + std::to_string(version) + ": ";
        const std::string integrity = crash::IntegrityCheck(file);
        const std::string reached = ReadVersion(file);
        int at = -1;
        try {
            at = std::stoi(reached);
        } catch (...) {
        }
        if (integrity != "ok")
            tally.Fault(tally.corrupt, from + "integrity_check: " + integrity);
        else if (at < version || at > 23)
            tally.Fault(tally.corrupt, from + "the database reads version " + reached);
        else if (RunToTheEnd(tally, UpgradeWork(program, work, file), from + "the upgrade")) {
            const std::string diff = Difference(start.upgraded, SnapshotOf(file));
            if (!diff.empty())
                tally.Fault(tally.lostRows, from + "cut at version " + reached + ", then upgraded:" + diff);
        }
        tally.Count(o, before);
        Clean(file);
    }
    crash::Report("upgrade step", delays, tally);
}

crash::Work ConversionWork(const fs::path& program, const fs::path& work, const fs::path& file)
{
    return [=](Channel& channel) {
        db::CDataSource ds;
        db::CSession s;
        if (!fixtures::Open(ds, s, fixtures::ConnectionString(file)).empty())
            return 2;
        COldDatabaseConversion conversion(CDatabaseUpgrade::LegacyTemplatePath(Wx(program)), Wx(work));
        channel.Ready();
        return conversion.Run(ds, s) ? 0 : 3;
    };
}

// The conversion of a version-18/19 file is killed at any point: the file must be the old one
// as it was or the whole converted one (with the old one kept as its backup), and the next
// start must finish the upgrade with nothing lost.
TEST_F(CrashUpgrade, ConversionOfAnOldFile)
{
    const Budget budget(40, 14s);
    std::map<int, Start> starts;
    const std::vector<int> versions{18, 19};
    for (int version : versions) {
        Start start = MakeStart(version);
        fs::path work;
        fs::path file = Prepare(start, work);
        const Outcome o = RunWriter(ConversionWork(program, work, file), std::nullopt);
        ASSERT_TRUE(o.Clean()) << "version " << version << ": " << o.Describe();
        start.time = o.work;
        start.converted = SnapshotOf(file);
        ASSERT_EQ(ReadVersion(file), "20");
        Clean(file);
        file = Prepare(start, work);
        ASSERT_TRUE(RunWriter(UpgradeWork(program, work, file), std::nullopt).Clean());
        start.upgraded = SnapshotOf(file);
        Clean(file);
        starts[version] = std::move(start);
    }

    Delays delays("ConversionOfAnOldFile");
    Tally tally;
    while (budget.More(tally.runs)) {
        const int version = versions[delays.Pick(versions.size())];
        const Start& start = starts[version];
        fs::path work;
        const fs::path file = Prepare(start, work);
        const Outcome o = RunWriter(ConversionWork(program, work, file), delays.Within(start.time));
        const int before = tally.Faults();
        CheckWriter(tally, o);
        const std::string from = "version " + std::to_string(version) + ": ";
        const fs::path backup = COldDatabaseConversion::BackupPathFor(Wx(file)).utf8_string();
        const auto bytes = crash::Bytes(file);
        const auto backupBytes = crash::Bytes(backup);
        if (!bytes) {
            tally.Fault(tally.lostRows, from + "the database file is gone");
        } else if (*bytes == start.bytes) {
            if (backupBytes && *backupBytes != start.bytes)
                tally.Fault(tally.corrupt, from + "a half backup lies beside the old file");
        } else {
            const std::string integrity = crash::IntegrityCheck(file);
            if (integrity != "ok")
                tally.Fault(tally.corrupt, from + "integrity_check of the converted file: " + integrity);
            else if (const std::string diff = Difference(start.converted, SnapshotOf(file)); !diff.empty())
                tally.Fault(tally.corrupt, from + "neither the old nor the whole converted file:" + diff);
            if (!backupBytes || *backupBytes != start.bytes)
                tally.Fault(tally.lostRows, from + "the old file was replaced without its whole backup");
        }
        if (bytes && RunToTheEnd(tally, UpgradeWork(program, work, file), from + "the upgrade")) {
            const std::string diff = Difference(start.upgraded, SnapshotOf(file));
            if (!diff.empty())
                tally.Fault(tally.lostRows, from + "upgraded after the kill:" + diff);
        }
        tally.Count(o, before);
        Clean(file);
    }
    crash::Report("conversion", delays, tally);
}

// ---- The opening mend of a visit's repeated documentation ---------------------------------

class CrashMend : public ::testing::TestWithParam<db::Engine> {};

// A database of the previous version whose visits each hold three documentation rows (as that
// version could store them) is opened, and the opening cuts each visit to its first row, the
// rest written to a file first; it is killed at any point. The database must hold every row as
// it was, or each visit's first row alone with every other row's values in the file; the next
// opening must make the same mend.
TEST_P(CrashMend, OpeningMendOfRepeatedDocumentation)
{
    const Budget budget(60, 14s);
    const bool sqlite = GetParam() == db::Engine::SQLite;
    if (!sqlite) {
        REQUIRE_PG();
    }
    const ScratchDatabase scratch(sqlite, "mend");
    constexpr int kVisits = 300;
    {
        db::CDataSource ds;
        db::CSession s;
        ASSERT_EQ(scratch.Open(ds, s), "");
        const auto layout = schema::SchemaAt(schema::kCurrentVersion);
        if (sqlite) {
            ASSERT_EQ(records::CreateTables(s, layout, schema::kCurrentVersion), S_OK);
        } else {
            for (const std::string& sql : schema::CreateSchemaSql(GetParam(), layout, schema::kCurrentVersion))
                ASSERT_EQ(s.Execute(db::FromUtf8(sql).c_str()), S_OK) << sql;
        }
        ASSERT_EQ(s.Execute(L"INSERT INTO Impianti (RagSocTit) VALUES ('Condominio Aurora')"), S_OK);
        ASSERT_EQ(s.StartTransaction(), S_OK);
        for (int i = 1; i <= kVisits; ++i)
            ASSERT_EQ(s.Execute((L"INSERT INTO Interventi (IDImpianto, NumeroDocumento, DataIntervento) VALUES (1, "
                                 L"'" +
                                 std::to_wstring(i) + L"', '2024-03-01 00:00:00')")
                                    .c_str()),
                      S_OK);
        ASSERT_EQ(s.Commit(), S_OK);
    }
    testenv::TempDir dir("utente");
    const fs::path folder = dir / "utente";
    const fs::path record = folder / "Documentazione tecnica tolta.txt";
    const crash::Work open = [&](Channel& channel) {
        db::CDataSource ds;
        db::CSession s;
        if (!scratch.Open(ds, s).empty())
            return 2;
        schema::RemovedRepeats removed{Wx(folder), "prova", {}, {}};
        channel.Ready();
        return schema::CreateMissingIndexes(s, removed) ? 0 : 4;
    };
    // The rows as the previous version left them, and no file.
    auto prepare = [&] {
        fs::remove_all(folder);
        db::CDataSource ds;
        db::CSession s;
        ASSERT_EQ(scratch.Open(ds, s), "");
        for (const wchar_t* sql :
             {L"DROP INDEX InterventiF_IDIntervento", L"DELETE FROM InterventiF",
              L"CREATE INDEX InterventiF_IDIntervento ON InterventiF (IDIntervento)"})
            ASSERT_EQ(s.Execute(sql), S_OK) << db::ToUtf8(sql);
        for (int r = 1; r <= 3; ++r)
            ASSERT_EQ(s.Execute((L"INSERT INTO InterventiF (IDIntervento, NoteLibCentrale) SELECT IDIntervento, "
                                 L"'v' || CAST(IDIntervento AS VARCHAR(10)) || 'r" +
                                 std::to_wstring(r) + L"' FROM Interventi")
                                    .c_str()),
                      S_OK);
    };
    // "whole" (every row), "mended" (each visit's first row, every other row in the file), or
    // what is wrong.
    auto state = [&]() -> std::string {
        Tally unused;
        db::CDataSource ds;
        db::CSession s;
        if (!scratch.Reopen(unused, ds, s))
            return "the database is damaged or does not open";
        std::map<std::string, std::vector<std::string>> notes;
        for (const auto& row :
             upgradetest::Query(s, "SELECT IDIntervento, NoteLibCentrale FROM InterventiF ORDER BY IDInterventoF"))
            if (row.size() == 2)
                notes[row[0]].push_back(row[1]);
        if (notes.size() != kVisits)
            return std::to_string(notes.size()) + " visits hold documentation";
        bool whole = true, mended = true;
        for (const auto& [visit, rows] : notes) {
            const std::string v = "v" + visit + "r";
            whole = whole && rows == std::vector<std::string>{v + "1", v + "2", v + "3"};
            mended = mended && rows == std::vector<std::string>{v + "1"};
        }
        if (whole)
            return "whole";
        if (!mended)
            return "neither every row nor each visit's first";
        const std::string kept = crash::Bytes(record).value_or("");
        for (const auto& [visit, rows] : notes)
            for (const char* r : {"r2\n", "r3\n"})
                if (kept.find("[NoteLibCentrale]: v" + visit + r) == std::string::npos)
                    return "mended, but the values of visit " + visit + " are not in the file";
        return "mended";
    };
    prepare();
    const Outcome timing = RunWriter(open, std::nullopt);
    ASSERT_TRUE(timing.Clean()) << timing.Describe();
    ASSERT_EQ(state(), "mended");

    const std::string name = sqlite ? "opening mend (SQLite)" : "opening mend (PostgreSQL)";
    Delays delays(name);
    Tally tally;
    while (budget.More(tally.runs)) {
        prepare();
        const Outcome o = RunWriter(open, delays.Within(timing.work));
        const int before = tally.Faults();
        CheckWriter(tally, o);
        if (const std::string now = state(); now != "whole" && now != "mended")
            tally.Fault(tally.corrupt, now);
        if (!scratch.OthersGone())
            tally.Fault(tally.stuck, "the killed opening's session outlived the bound on the server");
        else if (RunToTheEnd(tally, open, "the opening"))
            if (const std::string after = state(); after != "mended")
                tally.Fault(tally.stuck, "the next opening left: " + after);
        tally.Count(o, before);
    }
    crash::Report(name, delays, tally);
}

INSTANTIATE_TEST_SUITE_P(Engines, CrashMend, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         [](const testing::TestParamInfo<db::Engine>& info) {
                             return info.param == db::Engine::SQLite ? std::string("SQLite")
                                                                     : std::string("PostgreSQL");
                         });

// ---- The pending restore -----------------------------------------------------------------

std::vector<std::string> Tagged(const std::string& tag)
{
    std::vector<std::string> names;
    for (int i = 1; i <= 32; ++i)
        names.push_back(tag + std::to_string(i));
    return names;
}

// The restored backup waiting beside the database is swapped in while the writer is killed;
// the database in use is as a workstation killed in the middle of a write left it (changed
// pages in the file, the old ones in its journal). What the next open reads must be the whole
// old database with the backup still waiting, or the restored one, and the next start must
// finish the swap with no old journal left beside the restored file.
TEST(Crash, PendingRestore)
{
    const Budget budget(80, 6s);
    testenv::TempDir dir("restore");
    const fs::path database = dir / "dati" / "Brivolta.mdb";
    const fs::path journal = database.string() + "-journal";
    const fs::path backup = fs::path(GetUserDataFolder("Velmora", "Brivolta").utf8_string()) / "vmrbck11.mdb";
    fs::create_directories(database.parent_path());
    fs::create_directories(backup.parent_path());
    fixtures::MakeTaggedFile(database, "in uso ");
    ASSERT_TRUE(fixtures::CutWriteShort(database));
    const std::string inUse = *crash::Bytes(database);
    const std::string inUseJournal = *crash::Bytes(journal);
    // The restore was staged on the database as it was before the write that was cut short
    // (what the journal brings back), as the restore command records it.
    const fs::path base = backup.parent_path() / kStagedBase;
    {
        const fs::path copy = dir / "base" / "Brivolta.mdb";
        fs::create_directories(copy.parent_path());
        testenv::WriteFile(copy, inUse);
        testenv::WriteFile(copy.string() + "-journal", inUseJournal);
        ASSERT_TRUE(db::RecoverSqliteFile(copy.string()));
        ASSERT_TRUE(RecordStagedBase(Wx(backup.parent_path()), Wx(copy)));
    }
    const std::string baseRecord = *crash::Bytes(base);
    fixtures::MakeTaggedFile(dir / "ripristino.mdb", "ripristinato ");
    const std::string restored = *crash::Bytes(dir / "ripristino.mdb");
    const fs::path profile = dir / "Brivolta.conf";
    {
        CProfile p(Wx(profile));
        ASSERT_TRUE(p.WriteProfileString("Settings", "Connection", db::JetConnectionString(db::FromUtf8(database.string()))));
    }
    const crash::Work restore = [&](Channel& channel) {
        SetAppProfile(std::make_unique<CProfile>(Wx(profile)));
        channel.Ready();
        CompletePendingRestore(0);
        return 0;
    };
    auto prepare = [&] {
        for (const auto& folder : {database.parent_path(), backup.parent_path()})
            for (const auto& entry : fs::directory_iterator(folder))
                fs::remove(entry.path());
        testenv::WriteFile(database, inUse);
        testenv::WriteFile(journal, inUseJournal);
        testenv::WriteFile(backup, restored);
        testenv::WriteFile(base, baseRecord);
    };
    // What the next open of the database reads, looked at on a copy (with the journal, when
    // there is one), so that the next start finds the files as the kill left them.
    auto readAsOpened = [&](std::string& integrity) {
        const fs::path copy = dir / "controllo" / "copia.mdb";
        fs::remove_all(copy.parent_path());
        fs::create_directories(copy.parent_path());
        fs::copy_file(database, copy);
        if (fs::exists(journal))
            fs::copy_file(journal, copy.string() + "-journal");
        integrity = crash::IntegrityCheck(copy);
        return fixtures::TaggedNames(copy);
    };
    prepare();
    const Outcome timing = RunWriter(restore, std::nullopt);
    ASSERT_TRUE(timing.Clean()) << timing.Describe();
    ASSERT_EQ(crash::Bytes(database), restored);
    ASSERT_FALSE(fs::exists(backup));
    ASSERT_FALSE(fs::exists(journal));

    Delays delays("PendingRestore");
    Tally tally;
    while (budget.More(tally.runs)) {
        prepare();
        const Outcome o = RunWriter(restore, delays.Within(timing.work));
        const int before = tally.Faults();
        CheckWriter(tally, o);
        const auto now = crash::Bytes(database);
        const auto waiting = crash::Bytes(backup);
        std::string integrity;
        if (!now) {
            tally.Fault(tally.lostRows, "the database file is gone");
        } else if (const auto rows = readAsOpened(integrity); integrity != "ok") {
            tally.Fault(tally.corrupt, "the database as the next open reads it: " + integrity);
        } else if (rows == Tagged("in uso ")) {
            if (waiting != restored)
                tally.Fault(tally.lostRows, "the old database stays but the waiting backup is gone or cut");
        } else if (rows != Tagged("ripristinato ") || *now != restored) {
            tally.Fault(tally.corrupt, "the database is neither the old one nor the restored one (" +
                                           std::to_string(rows.size()) + " rows)");
        } else if (waiting && waiting != restored) {
            tally.Fault(tally.corrupt, "a cut backup waits beside the restored database");
        }
        if (RunToTheEnd(tally, restore, "the restore") && (crash::Bytes(database) != restored || fs::exists(journal)))
            tally.Fault(tally.stuck, "the next start did not finish the restore");
        tally.Count(o, before);
    }
    crash::Report("pending restore", delays, tally);
}

// ---- A zip backup ------------------------------------------------------------------------

// The archive class writes a new backup over an earlier one while the writer is killed: the
// file must be the earlier archive or the whole new one.
TEST(Crash, ZipBackup)
{
    const Budget budget(80, 6s);
    testenv::TempDir dir("zip");
    const fs::path archive = dir / "backup" / "Brivolta.zip";
    fs::create_directories(archive.parent_path());
    std::vector<std::pair<fs::path, std::string>> files;
    std::mt19937 rng(7);
    for (int i = 0; i < 3; ++i) {
        std::string text;
        while (text.size() < 400000)
            text += "Impianto " + std::to_string(rng() % 100000) + ";Caldaia " + std::to_string(rng()) + "\n";
        files.emplace_back(dir / "dati" / ("file" + std::to_string(i) + ".txt"), text);
        testenv::WriteFile(files.back().first, text);
    }
    std::string earlier;
    {
        CZipArchive zip;
        ASSERT_TRUE(zip.Open(Wx(archive), CZipArchive::zipCreate));
        ASSERT_TRUE(zip.AddData("vecchio", 7, "vecchio.txt"));
        ASSERT_TRUE(zip.Close());
        earlier = *crash::Bytes(archive);
    }
    const crash::Work write = [&](Channel& channel) {
        CZipArchive zip;
        channel.Ready();
        if (!zip.Open(Wx(archive), CZipArchive::zipCreate))
            return 2;
        for (const auto& [path, text] : files)
            if (!zip.AddFile(Wx(path), Wx(path.filename())))
                return 3;
        return zip.Close() ? 0 : 4;
    };
    // Whether the archive is the whole new one.
    auto whole = [&] {
        CZipArchive zip;
        if (!zip.Open(Wx(archive), CZipArchive::zipOpenReadOnly) || zip.GetNoEntries() != static_cast<int>(files.size()))
            return false;
        for (const auto& [path, text] : files) {
            std::vector<unsigned char> got;
            const int index = zip.FindFile(Wx(path.filename()));
            if (index < 0 || !zip.ReadEntry(index, got) || std::string(got.begin(), got.end()) != text)
                return false;
        }
        return true;
    };
    auto prepare = [&] {
        for (const auto& entry : fs::directory_iterator(archive.parent_path()))
            fs::remove(entry.path());
        testenv::WriteFile(archive, earlier);
    };
    prepare();
    const Outcome timing = RunWriter(write, std::nullopt);
    ASSERT_TRUE(timing.Clean()) << timing.Describe();
    ASSERT_TRUE(whole());

    Delays delays("ZipBackup");
    Tally tally;
    while (budget.More(tally.runs)) {
        prepare();
        const Outcome o = RunWriter(write, delays.Within(timing.work));
        const int before = tally.Faults();
        CheckWriter(tally, o);
        const auto now = crash::Bytes(archive);
        if (!now)
            tally.Fault(tally.lostRows, "the archive is gone");
        else if (*now != earlier && !whole())
            tally.Fault(tally.corrupt, "the archive is neither the earlier one nor the whole new one");
        tally.Count(o, before);
    }
    crash::Report("zip backup", delays, tally);
}


// ---- A day's work of three workstations on one file ----------------------------------------
//
// Three workstations (processes) work at once on one SQLite file, each keeping its work in the
// drafts its windows keep: the VAT and units dialogs (a row shown, changed, then OK), a customer's
// card (its name), sale and load notes with their articles' stock refreshed as they land, and
// first-note entries with the customer's balance; and the VAT, units, payment-term and banks
// dialogs' other ways: a row renamed, a row deleted, a row merely chosen with OK (which writes
// nothing, and hands back only a row still stored). Between a window's opening and its OK each
// waits a random while. A landing refused because another workstation changed or deleted the same
// rows is answered at random, as the user would: written over or written again (Yes) or given up
// (No).

constexpr int kDaySteps = 20;
const char* const kDayArticles = "1, 2, 3";

// The versions a workstation's windows store are "w<workstation>.<step>"; what it logs, a line each:
// "landed <table> <key> <shown> <stored> <over>" (over 1: written over on Yes), "declined <table>",
// "note <numero>", "posted <amount>".
struct DayWorkstation {
    int which;
    std::mt19937_64 rng;
    std::ofstream log;
    db::CSession& s;

    void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(rng() % 20)); }
    // OK: the draft written back in a short transaction, `after` run in it once the draft's rows
    // are stored. Another workstation's change of the same rows is asked about: Yes writes over,
    // No gives the window's work up. "landed", "over", "declined", or empty on a failure.
    std::string Land(db::CDraftTables& draft, const std::function<HRESULT()>& after = nullptr)
    {
        bool over = false;
        for (int attempt = 0; attempt < 20; ++attempt) {
            db::DraftOutcome outcome;
            HRESULT hr = s.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED);
            if (hr == S_OK)
                hr = draft.WriteBack(outcome, over);
            if (hr == S_OK && after)
                hr = after();
            if (hr == S_OK)
                hr = s.Commit();
            if (hr == S_OK)
                return over ? "over" : "landed";
            const bool busy = db::LockWaitFailed(s);
            if (s.IsTransactionActive())
                s.Abort();
            if (hr == S_FALSE && outcome.changedElsewhere && outcome.refusal.empty() && !outcome.changed.empty()) {
                if (rng() % 2 == 0) {
                    over = true;
                    continue;
                }
                return draft.Discard() == S_OK ? "declined" : "";
            }
            if (!busy)
                return "";
        }
        return "";
    }
    bool Landed(const std::string& how, const std::string& table, LONG key, const std::string& shown,
                const std::string& stored)
    {
        if (how == "declined")
            log << "declined " << table << "\n";
        else if (!how.empty())
            log << "landed " << table << " " << key << " " << shown << " " << stored << " " << (how == "over") << "\n";
        log.flush();
        return !how.empty();
    }

    // The VAT dialog: a code shown, its description typed, Salva (every field written from the
    // controls), OK.
    bool Vat(const std::string& version)
    {
        db::CDraftTables draft(s);
        if (draft.Open(CIvaDialog::Drafted()) != S_OK)
            return false;
        const LONG key = static_cast<LONG>(1 + rng() % 2);
        if (db::CDraftTables::Shown(s, "Iva", key) != S_OK)
            return false;
        const auto row = upgradetest::Query(s, "SELECT Descrizione, Codice, Valore FROM Iva WHERE IDIva = " +
                                                   std::to_string(key));
        if (row.size() != 1 || row[0].size() != 3)
            return false;
        Pause();
        if (s.Execute(db::FromUtf8("UPDATE Iva SET Descrizione = '" + version + "', Codice = '" + row[0][1] +
                                   "', Valore = " + row[0][2] + ", IDDitta = 1 WHERE IDIva = " + std::to_string(key))
                          .c_str()) != S_OK)
            return false;
        Pause();
        return Landed(Land(draft), "Iva", key, row[0][0], version);
    }

    // The units dialog: a unit shown, its description (and maybe its symbol) typed, Salva (the
    // symbol copied into its articles' stock rows), OK.
    bool Units(const std::string& version)
    {
        db::CDraftTables draft(s);
        if (draft.Open(CUniMisDialog::Drafted()) != S_OK)
            return false;
        const LONG key = static_cast<LONG>(1 + rng() % 2);
        if (db::CDraftTables::Shown(s, "UnMis", key) != S_OK)
            return false;
        const std::string shown = upgradetest::Value(s, "SELECT Descrizione FROM UnMis WHERE IDUM = " + std::to_string(key));
        const char* symbols[2][2] = {{"PZ", "NR"}, {"KG", "CH"}};
        const std::string sigla = symbols[key - 1][rng() % 2];
        Pause();
        if (s.Execute(db::FromUtf8("UPDATE UnMis SET Sigla = '" + sigla + "', Descrizione = '" + version +
                                   "', IDDitta = 1 WHERE IDUM = " + std::to_string(key))
                          .c_str()) != S_OK)
            return false;
        CUniMisDialog::UpdateStock(s, key, wxString(sigla));
        Pause();
        return Landed(Land(draft), "UnMis", key, shown, version);
    }

    // A table dialog's draft, by table: the setup its dialog opens, and the column that names a row.
    static db::DraftSetup DialogSetup(const std::string& table)
    {
        if (table == "Iva")
            return CIvaDialog::Drafted();
        if (table == "UnMis")
            return CUniMisDialog::Drafted();
        db::DraftSetup setup;
        setup.tables = {table};
        return setup;
    }
    static std::string KeyColumn(const std::string& table)
    {
        return table == "Iva" ? "IDIva" : table == "UnMis" ? "IDUM" : table == "Pagamenti" ? "IDPagamento" : "IDBanca";
    }
    static std::string NameColumn(const std::string& table) { return table == "Banche" ? "Banca" : "Descrizione"; }
    // A row no window's work refers to (units and VAT codes 3 and 4, every payment term and bank).
    std::pair<std::string, LONG> FreeRow()
    {
        static const char* const tables[] = {"Iva", "UnMis", "Pagamenti", "Banche"};
        const std::string table = tables[rng() % 4];
        const LONG key = static_cast<LONG>(table == "Iva" || table == "UnMis" ? 3 + rng() % 2 : 1 + rng() % 3);
        return {table, key};
    }

    // A table dialog: a row selected (shown), then renamed and saved (`version`), deleted
    // (`remove`), or merely chosen with OK. A row gone already is told and nothing is done. OK
    // hands back a chosen row only while it is stored, read in the landing's transaction.
    bool TableDialog(const std::string& version, bool remove, bool choose)
    {
        const auto [table, key] = FreeRow();
        db::CDraftTables draft(s);
        if (draft.Open(DialogSetup(table)) != S_OK || db::CDraftTables::Shown(s, table, key) != S_OK)
            return false;
        const std::string where = " FROM " + table + " WHERE " + KeyColumn(table) + " = " + std::to_string(key);
        const auto row = upgradetest::Query(s, "SELECT " + NameColumn(table) + where);
        if (row.empty()) {
            log << "gone " << table << "\n";
            return draft.Discard() == S_OK;
        }
        const std::string shown = row[0].empty() ? std::string() : row[0][0];
        Pause();
        if (choose) {
            bool stored = true;
            const std::string how = Land(draft, [&] {
                stored = !upgradetest::Query(s, "SELECT 1" + where).empty();
                return S_OK;
            });
            if (how.empty())
                return false;
            log << (stored ? "chose " : "gone ") << table << "\n";
            log.flush();
            return true;
        }
        const std::string sql = remove ? "DELETE" + where
                                       : "UPDATE " + table + " SET " + NameColumn(table) + " = '" + version + "' WHERE " +
                                             KeyColumn(table) + " = " + std::to_string(key);
        std::int64_t changed = 0;
        if (s.Execute(db::FromUtf8(sql).c_str(), &changed) != S_OK)
            return false;
        if (changed == 0) {
            // Deleted by another workstation after it was shown: the dialog's Salva tells so and
            // this user leaves it out (writing it again is the card's and dialogs' own tests').
            log << "gone " << table << "\n";
            return draft.Discard() == S_OK;
        }
        Pause();
        return Landed(Land(draft), table, key, shown, remove ? "deleted" : version);
    }

    // The customer's card: its name typed over the one shown, OK.
    bool Card(const std::string& version)
    {
        db::CDraftTables draft(s);
        if (draft.Open(registers::CardDraftSetup<ANAGRAFICHE::CClientiSet>("Clienti", 1, ANA_CLIENTI)) != S_OK ||
            db::CDraftTables::Shown(s, "Clienti", 1) != S_OK)
            return false;
        auto set = std::make_unique<ANAGRAFICHE::CClientiSet>();
        set->m_IDDittaParam = 1;
        set->m_IDClienteParam = 1;
        if (set->OpenRowset(s) != S_OK || set->MoveFirst() != S_OK)
            return false;
        const std::string shown = db::ToUtf8(std::wstring(set->m_RagSoc));
        Pause();
        const std::wstring text = db::FromUtf8(version);
        std::wcsncpy(set->m_RagSoc, text.c_str(), 100);
        set->m_RagSocLength = text.size() * sizeof(wchar_t);
        set->m_RagSocStatus = DBSTATUS_S_OK;
        if (set->SetData(1) != S_OK)
            return false;
        set.reset();
        Pause();
        return Landed(Land(draft), "Clienti", 1, shown, version);
    }

    // A sale (causal 1) or load (causal 2) note of one or two articles; at OK the articles' stock.
    bool Note(const std::string& version)
    {
        std::unique_ptr<db::CDraftTables> draft = docviews::OpenDocumentDraft(s, false, 0);
        if (!draft)
            return false;
        auto header = std::make_unique<MOVIMENTI::CBolleSet>();
        header->m_IDBollaParam = 0;
        if (header->OpenRowset(s) != S_OK)
            return false;
        docviews::FillNewHeader(*header, 1, {2026, 1, 0, 1, 0, 0, 0, 0}, {2026, 12, 0, 31, 0, 0, 0, 0}, 0);
        const std::wstring text = db::FromUtf8(version);
        std::wcsncpy(header->m_Numero, text.c_str(), 10);
        header->m_NumeroLength = text.size() * sizeof(wchar_t);
        header->m_NumeroStatus = DBSTATUS_S_OK;
        header->m_IDCausale = static_cast<LONG>(1 + rng() % 2);
        header->m_IDCausaleStatus = DBSTATUS_S_OK;
        if (header->Insert(1) != S_OK)
            return false;
        const LONG key = header->m_IDBolla;
        header.reset();
        std::vector<LONG> articles;
        for (int r = 0, rows = 1 + static_cast<int>(rng() % 2); r < rows; ++r) {
            docpages::NewDocRow row;
            row.cols.m_IDArticolo = static_cast<LONG>(1 + rng() % 3);
            row.cols.m_IDArticoloStatus = DBSTATUS_S_OK;
            row.cols.m_Qt = static_cast<float>(1 + rng() % 5);
            row.cols.m_QtStatus = DBSTATUS_S_OK;
            LONG rowKey = 0;
            if (docpages::InsertDocRow(s, false, key, row, rowKey) != S_OK)
                return false;
            articles.push_back(row.cols.m_IDArticolo);
            Pause();
        }
        const std::string how = Land(*draft, [&] { return giacenza::RefreshStock(s, 1, articles); });
        if (how.empty())
            return false;
        log << "note " << version << "\n";
        log.flush();
        return true;
    }

    // A first-note entry of the customer, its balance with it.
    bool Posting()
    {
        const long amount = static_cast<long>(1 + rng() % 90);
        if (PostEntry(s, amount) <= 0 || s.Commit() != S_OK) {
            if (s.IsTransactionActive())
                s.Abort();
            return false;
        }
        log << "posted " << amount << "\n";
        log.flush();
        return true;
    }

    int Run()
    {
        for (int step = 0; step < kDaySteps; ++step) {
            const std::string version = "w" + std::to_string(which) + "." + std::to_string(step);
            bool done = false;
            switch (rng() % 8) {
            case 0: done = Vat(version); break;
            case 1: done = Units(version); break;
            case 2: done = Card(version); break;
            case 3: done = Note(version); break;
            case 4: done = Posting(); break;
            case 5: done = TableDialog(version, false, false); break;
            case 6: done = TableDialog(version, true, false); break;
            default: done = TableDialog(version, false, true); break;
            }
            if (!done) {
                log << "failed at step " << step << "\n";
                return 10;
            }
        }
        return 0;
    }
};

TEST(DaysWork, ThreeWorkstationsOnOneFileKeepEveryFigureAndAskBeforeWritingOver)
{
    const ScratchDatabase scratch(true, "day");
    {
        db::CDataSource ds;
        db::CSession s;
        ASSERT_EQ(scratch.Open(ds, s), "");
        ASSERT_EQ(shschema::CreateSharedTables(s), S_OK);
        for (const std::string& sql : {
                 "INSERT INTO Conti (IDConto, IDDitta, Codice, IDMastro, Type, Tipo) VALUES (1, 1, '10', 0, 0, " +
                     std::to_string(kCustomerKind) + ")",
                 std::string("INSERT INTO Conti (IDConto, IDDitta, Codice, IDMastro, Type, Tipo) VALUES (2, 1, '40', 0, 0, 3)"),
                 std::string("INSERT INTO Clienti (IDCliente, IDDitta, Codice, RagSoc) VALUES (1, 1, 'C1', 'Rossi')"),
                 std::string("INSERT INTO Iva (IDIva, IDDitta, Codice, Descrizione, Valore, IDConto) VALUES "
                             "(1, 1, '22', 'Ordinaria', 0.22, 2), (2, 1, '10', 'Ridotta', 0.1, 2)"),
                 std::string("INSERT INTO UnMis (IDUM, IDDitta, Sigla, Descrizione) VALUES (1, 1, 'PZ', 'Pezzi'), "
                             "(2, 1, 'KG', 'Chili'), (3, 1, 'MT', 'Metri'), (4, 1, 'LT', 'Litri')"),
                 std::string("INSERT INTO Iva (IDIva, IDDitta, Codice, Descrizione, Valore, IDConto) VALUES "
                             "(3, 1, '4', 'Minima', 0.04, 2), (4, 1, '5', 'Bassa', 0.05, 2)"),
                 std::string("INSERT INTO Pagamenti (IDPagamento, IDDitta, Codice, Descrizione) VALUES (1, 1, 'P30', "
                             "'Trenta'), (2, 1, 'P60', 'Sessanta'), (3, 1, 'P90', 'Novanta')"),
                 std::string("INSERT INTO Banche (IDBanca, Banca) VALUES (1, 'Alfa'), (2, 'Beta'), (3, 'Gamma')"),
                 std::string("INSERT INTO Articoli (IDArticolo, IDDitta, Codice, IDUMBase, PesoSpec, Prezzo) VALUES "
                             "(1, 1, 'A1', 1, 1, 10), (2, 1, 'A2', 1, 1, 20), (3, 1, 'A3', 2, 1, 30)"),
                 std::string("INSERT INTO Giacenze (IDArticolo, IDDitta, Codice, UM1) VALUES (1, 1, 'A1', 'PZ'), "
                             "(2, 1, 'A2', 'PZ'), (3, 1, 'A3', 'KG')"),
                 std::string("INSERT INTO Causali (IDCausale, IDDitta, Codice, Descrizione) VALUES (1, 1, 'VEN', "
                             "'Vendita'), (2, 1, 'CAR', 'Carico')"),
                 std::string("INSERT INTO CauMag (IDCausale, TipoDa, TipoA) VALUES (1, 3, 0), (2, 0, 2)"),
                 // Each stored version of the rows the windows name, after the one it replaced.
                 std::string("CREATE TABLE DayLog (tbl TEXT, k INTEGER, old TEXT, new TEXT)"),
                 std::string("CREATE TRIGGER DayIva AFTER UPDATE ON Iva WHEN old.Descrizione IS NOT new.Descrizione "
                             "BEGIN INSERT INTO DayLog VALUES ('Iva', new.IDIva, old.Descrizione, new.Descrizione); END"),
                 std::string("CREATE TRIGGER DayUnMis AFTER UPDATE ON UnMis WHEN old.Descrizione IS NOT "
                             "new.Descrizione BEGIN INSERT INTO DayLog VALUES ('UnMis', new.IDUM, old.Descrizione, "
                             "new.Descrizione); END"),
                 std::string("CREATE TRIGGER DayClienti AFTER UPDATE ON Clienti WHEN old.RagSoc IS NOT new.RagSoc "
                             "BEGIN INSERT INTO DayLog VALUES ('Clienti', new.IDCliente, old.RagSoc, new.RagSoc); END"),
                 std::string("CREATE TRIGGER DayPagamenti AFTER UPDATE ON Pagamenti WHEN old.Descrizione IS NOT "
                             "new.Descrizione BEGIN INSERT INTO DayLog VALUES ('Pagamenti', new.IDPagamento, "
                             "old.Descrizione, new.Descrizione); END"),
                 std::string("CREATE TRIGGER DayBanche AFTER UPDATE ON Banche WHEN old.Banca IS NOT new.Banca "
                             "BEGIN INSERT INTO DayLog VALUES ('Banche', new.IDBanca, old.Banca, new.Banca); END")})
            ASSERT_EQ(s.Execute(db::FromUtf8(sql).c_str()), S_OK) << sql;
        // A row deleted is logged as "deleted", one written again as following "deleted".
        for (const auto& [table, key, name] : {std::tuple<std::string, std::string, std::string>{"Iva", "IDIva", "Descrizione"},
                                               {"UnMis", "IDUM", "Descrizione"},
                                               {"Pagamenti", "IDPagamento", "Descrizione"},
                                               {"Banche", "IDBanca", "Banca"}})
            for (const std::string& sql :
                 {"CREATE TRIGGER DayGone" + table + " AFTER DELETE ON " + table + " BEGIN INSERT INTO DayLog VALUES ('" +
                      table + "', old." + key + ", old." + name + ", 'deleted'); END",
                  "CREATE TRIGGER DayAgain" + table + " AFTER INSERT ON " + table + " BEGIN INSERT INTO DayLog VALUES ('" +
                      table + "', new." + key + ", 'deleted', new." + name + "); END"})
                ASSERT_EQ(s.Execute(db::FromUtf8(sql).c_str()), S_OK) << sql;
        ASSERT_EQ(giacenza::RefreshStock(s, 1, {1, 2, 3}), S_OK);
    }
    Delays delays("day's work");
    std::cout << "day's work: seed " << delays.Seed() << " (BRIVOLTA_CRASH_SEED=" << delays.Seed() << " replays it)"
              << std::endl;
    std::fflush(nullptr);
    std::vector<pid_t> children;
    for (int which = 0; which < 3; ++which) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int code = 2;
            try {
                db::CDataSource ds;
                db::CSession s;
                if (fixtures::Open(ds, s, scratch.connection).empty()) {
                    DayWorkstation w{which, std::mt19937_64(delays.Seed() * 3 + static_cast<std::uint64_t>(which)),
                                     std::ofstream(*scratch.dir / ("ws" + std::to_string(which) + ".log")), s};
                    code = w.Run();
                }
            } catch (...) {
                code = 99;
            }
            _exit(code);
        }
        children.push_back(pid);
    }
    // What each workstation stored and how: the version stored, what it was shown, written over.
    std::multimap<std::string, std::pair<std::string, bool>> landed;
    int declined = 0, over = 0, notes = 0, postings = 0, chosen = 0, gone = 0;
    for (int which = 0; which < 3; ++which) {
        int status = 0;
        ASSERT_EQ(waitpid(children[static_cast<std::size_t>(which)], &status, 0), children[static_cast<std::size_t>(which)]);
        std::ifstream log(*scratch.dir / ("ws" + std::to_string(which) + ".log"));
        std::string last;
        for (std::string line; std::getline(log, line);) {
            last = line;
            std::istringstream words(line);
            std::string word, table, shown, stored;
            long key = 0;
            int wroteOver = 0;
            words >> word;
            if (word == "landed" && words >> table >> key >> shown >> stored >> wroteOver) {
                landed.insert({table + " " + std::to_string(key) + " " + stored, {shown, wroteOver != 0}});
                over += wroteOver;
            }
            declined += word == "declined";
            notes += word == "note";
            postings += word == "posted";
            chosen += word == "chose";
            gone += word == "gone";
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "workstation " << which << " ended with " << status << ", last said \"" << last << "\"";
    }
    std::cout << "day's work: " << landed.size() << " rows stored, " << over << " written over and " << declined
              << " given up after the question, " << notes << " notes, " << postings << " entries, " << chosen
              << " rows chosen with OK, " << gone << " found deleted" << std::endl;

    db::CDataSource ds;
    db::CSession s;
    ASSERT_EQ(fixtures::Open(ds, s, scratch.connection), "");
    // Never written over unasked: each stored version (a delete too) follows the one its
    // workstation was shown, unless the user chose to write over another workstation's; a row
    // written again after another workstation deleted it was asked about. A row merely chosen
    // stores nothing.
    for (const auto& r : upgradetest::Query(s, "SELECT tbl, k, old, new FROM DayLog ORDER BY rowid")) {
        ASSERT_EQ(r.size(), 4u);
        const auto [first, end] = landed.equal_range(r[0] + " " + r[1] + " " + r[3]);
        if (first == end) {
            ADD_FAILURE() << r[0] << " " << r[1] << ": " << r[3] << " stored by no window";
            continue;
        }
        EXPECT_TRUE(std::any_of(first, end, [&](const auto& entry) {
            return entry.second.second || (r[2] == entry.second.first && r[2] != "deleted");
        })) << r[0] << " " << r[1] << ": " << r[3] << " written over " << r[2] << " unasked (it was shown "
            << first->second.first << ")";
    }
    // Every version a window reported stored is stored (a row another workstation deleted
    // meanwhile written again when the user chose to write over it).
    std::set<std::string> logged;
    for (const auto& r : upgradetest::Query(s, "SELECT tbl, k, new FROM DayLog"))
        logged.insert(r[0] + " " + r[1] + " " + r[2]);
    for (const auto& [what, how] : landed)
        if (what.size() < 8 || what.compare(what.size() - 8, 8, " deleted") != 0) {
            EXPECT_TRUE(logged.count(what)) << what << " reported stored and never stored";
        }
    // Every stock figure as the movements give it again.
    const std::string figures = std::string("SELECT IDArticolo, Carico1, Scarico1, Giacenza1, ValCarico, ValScarico, "
                                            "ValGiacenza FROM Giacenze WHERE IDArticolo IN (") +
                                kDayArticles + ") ORDER BY IDArticolo";
    const auto stock = upgradetest::Query(s, figures);
    ASSERT_EQ(s.StartTransaction(), S_OK);
    ASSERT_EQ(giacenza::RefreshStock(s, 1, {1, 2, 3}), S_OK);
    ASSERT_EQ(s.Commit(), S_OK);
    EXPECT_EQ(stock, upgradetest::Query(s, figures));
    // The stock rows' symbols are their units', the customer's balance counts every entry, every
    // entry has its summary.
    EXPECT_EQ(upgradetest::Query(s, "SELECT g.IDArticolo FROM Giacenze g INNER JOIN Articoli a ON a.IDArticolo = "
                                    "g.IDArticolo INNER JOIN UnMis u ON u.IDUM = a.IDUMBase WHERE g.UM1 IS NOT u.Sigla"),
              upgradetest::Rows{});
    EXPECT_EQ(upgradetest::Query(s, "SELECT CAST(ROUND(c.Dare * 100) AS INTEGER) - (SELECT CAST(ROUND(COALESCE(SUM("
                                    "Importo), 0) * 100) AS INTEGER) FROM SottoPrimaNota WHERE DarAve <> 0), "
                                    "CAST(ROUND((c.Dare - c.Avere - c.Saldo) * 100) AS INTEGER) FROM Clienti c"),
              (upgradetest::Rows{std::vector<std::string>{"0", "0"}}));
    EXPECT_EQ(upgradetest::Query(s, "SELECT p.IDPrimaNota FROM PrimaNota p WHERE (SELECT COUNT(*) FROM AppPN a WHERE "
                                    "a.IDPN = p.IDPrimaNota) <> 1"),
              upgradetest::Rows{});
    // No row names a missing one, no draft's key reached the file.
    EXPECT_EQ(upgradetest::Query(s, "SELECT 'row ' || IDSottoBolla FROM SottoBolle r WHERE NOT EXISTS (SELECT 1 FROM "
                                    "Bolle b WHERE b.IDBolla = r.IDBolla) OR IDSottoBolla >= 1500000000 UNION ALL "
                                    "SELECT 'note ' || IDBolla FROM Bolle WHERE IDBolla >= 1500000000 OR NOT EXISTS "
                                    "(SELECT 1 FROM Causali c WHERE c.IDCausale = Bolle.IDCausale) UNION ALL SELECT "
                                    "'article ' || IDArticolo FROM Articoli a WHERE NOT EXISTS (SELECT 1 FROM UnMis u "
                                    "WHERE u.IDUM = a.IDUMBase) UNION ALL SELECT 'vat ' || IDIva FROM Iva WHERE NOT "
                                    "EXISTS (SELECT 1 FROM Conti c WHERE c.IDConto = Iva.IDConto) UNION ALL SELECT "
                                    "'line ' || IDPrimaNota FROM SottoPrimaNota l WHERE NOT EXISTS (SELECT 1 FROM "
                                    "PrimaNota p WHERE p.IDPrimaNota = l.IDPrimaNota)"),
              upgradetest::Rows{});
    EXPECT_EQ(upgradetest::Value(s, "SELECT COUNT(*) FROM Bolle"), std::to_string(notes));
}

} // namespace
