// A day's work of three workstations on one file through the units, banks, payment-term and VAT
// dialogs' own windows. Each workstation is a process of this program of its own, killed with
// SIGKILL at random moments and started again, as a user whose computer went off would start the
// program again; its windows select a row, then Salva a typed text, OK a typed text, delete the
// row or OK it plainly, while the others change and delete the same rows. Questions about another
// workstation's work are answered at random. At the end every change the file holds follows the
// row as its writer was shown it, or was asked about; every change a window reported stored is
// stored; a plain OK asked nothing; the file is sound and holds no draft's key.
//
// The seed is printed; BRIVOLTA_CRASH_SEED replays it (the processes' own speed still varies).
#include "CrashRig.h"

#include "Gui.h"
#include "SharedSchema.h"
#include "TableDialogFixture.h"
#include "TestEnv.h"
#include "db/ConnectionString.h"
#include "db/DraftTables.h"
#include "db/Utf8.h"
#include "tables/BancheDialog.h"
#include "tables/IvaDialog.h"
#include "tables/PagamentiDialog.h"
#include "tables/UniMisDialog.h"
#include "ui/ListCtrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// What the day hands each workstation's process.
constexpr const char* kFileVariable = "BRIVOLTA_DAY_FILE";
constexpr const char* kLogVariable = "BRIVOLTA_DAY_LOG";
constexpr const char* kSeedVariable = "BRIVOLTA_DAY_SEED";
constexpr const char* kNameVariable = "BRIVOLTA_DAY_NAME";

constexpr int kWorkstations = 3;
constexpr int kSteps = 12;

// A dialog as the day drives it: the text field typed into and the column it writes.
struct DayDialog {
    const char* table;
    const char* key;
    const char* column;
    int field;
    bool okStores; // OK writes a typed field (the others store it only on Salva)
    bool salva;    // a Salva of its own (the units' is their OK)
    std::function<std::unique_ptr<CTableDialog>()> make;
};

template <class D>
std::unique_ptr<CTableDialog> MakeInCompany()
{
    auto dialog = std::make_unique<D>();
    dialog->m_nIDDitta = 1;
    return dialog;
}

const std::array<DayDialog, 4> kDialogs{{
    {"UnMis", "IDUM", "Descrizione", CUniMisDialog::IDC_DESCRIZIONE, true, false, MakeInCompany<CUniMisDialog>},
    {"Banche", "IDBanca", "Agenzia", CBancheDialog::IDC_AGENZIA, true, true,
     [] { return std::unique_ptr<CTableDialog>(std::make_unique<CBancheDialog>()); }},
    {"Pagamenti", "IDPagamento", "Descrizione", CPagamentiDialog::IDC_DESCRIZIONE, false, true,
     MakeInCompany<CPagamentiDialog>},
    {"Iva", "IDIva", "Descrizione", CIvaDialog::IDC_DESCRIZIONE, false, true, MakeInCompany<CIvaDialog>},
}};

const DayDialog& DialogOf(const std::string& table)
{
    return *std::find_if(kDialogs.begin(), kDialogs.end(), [&](const DayDialog& d) { return table == d.table; });
}

// A row of the table with `text` in its typed column, as another workstation adds one.
std::string AddRowSql(const DayDialog& d, const std::string& text)
{
    const std::string t = "'" + text + "'";
    if (std::string(d.table) == "UnMis")
        return "INSERT INTO UnMis (IDDitta, Sigla, Descrizione) VALUES (1, 'U', " + t + ")";
    if (std::string(d.table) == "Banche")
        return "INSERT INTO Banche (Banca, Agenzia, Comune) VALUES ('Banca', " + t + ", 'Roma')";
    if (std::string(d.table) == "Pagamenti")
        return "INSERT INTO Pagamenti (IDDitta, Codice, Descrizione, Riba) VALUES (1, 'P', " + t + ", 0)";
    return "INSERT INTO Iva (IDDitta, Codice, Descrizione, Valore, Ventilazione) VALUES (1, 'I', " + t + ", 0.22, 0)";
}

using Rows = std::vector<std::vector<std::string>>;

Rows Query(db::CSession& s, const std::string& sql)
{
    Rows rows;
    std::unique_ptr<db::Statement> st;
    if (FAILED(s.GetConnection()->Prepare(sql, st)) || FAILED(st->Execute())) {
        ADD_FAILURE() << "cannot read: " << sql;
        return rows;
    }
    while (st->MoveNext() == S_OK) {
        rows.emplace_back();
        for (int c = 0; c < st->ColumnCount(); ++c)
            rows.back().push_back(st->IsNull(c) ? std::string() : std::string(st->GetText(c)));
    }
    return rows;
}

// The table dialogs' tests' ways into a dialog.
struct Drive : tablestest::TableDialogTest {
    using TableDialogTest::Edit;
    using TableDialogTest::Select;
    using TableDialogTest::SetEdit;
    using TableDialogTest::Tool;
};

std::string OneLine(const wxString& text)
{
    std::string line = text.utf8_string();
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::replace(line.begin(), line.end(), '\t', ' ');
    return line;
}

// ---- One workstation's run -------------------------------------------------------------------
//
// Its log, a line each, fields apart by tabs: "add <table> <text>" before a row is added;
// "step <table> <key> <shown> <typed> <action>" once the row is shown and before anything is done
// to it (typed: the text typed, or "-"); "asked <0|1>" before a question about another
// workstation's work is answered (1: Yes); "told <text>" for any other message but a delete's
// question; "end <1|0>" once the dialog ended (1: with OK).

enum Action { kSalva, kTypedOk, kDelete, kPlainOk };
const char* const kActions[] = {"salva", "typed-ok", "delete", "plain-ok"};

class Workstation {
public:
    Workstation(db::CSession& session, std::uint64_t seed, const std::string& name, const fs::path& log)
        : m_s(session), m_rng(seed), m_name(name), m_log(log, std::ios::app)
    {
        m_hook.onDialog = [](wxDialog* dialog) { return dynamic_cast<CTableDialog*>(dialog) ? wxID_NONE : wxID_CANCEL; };
        m_hook.onMessage = [this](const wxString& text) {
            if (text.Contains(L"in un'altra postazione") && text.Contains(L"Scegliere No")) {
                const bool yes = m_rng() % 2 == 0;
                Log("asked\t" + std::to_string(yes));
                m_hook.Answer(yes ? wxID_YES : wxID_NO);
            } else if (!text.StartsWith(L"Eliminare definitivamente")) {
                Log("told\t" + OneLine(text));
            }
        };
    }

    void Step(int step)
    {
        const DayDialog& d = kDialogs[m_rng() % kDialogs.size()];
        // The banks are every company's.
        const std::string company = std::string(d.table) == "Banche" ? "" : " WHERE IDDitta = 1";
        if (std::stoll(Query(m_s, std::string("SELECT COUNT(*) FROM ") + d.table + company).at(0).at(0)) < 2)
            AddRow(d, step);
        const std::unique_ptr<CTableDialog> dialog = d.make();
        dialog->m_session = m_s;
        CTableDialog& dlg = *dialog;
        dlg.CallAfter([&] {
            Script(dlg, d, step);
            if (dlg.IsModal())
                dlg.EndModal(wxID_ABORT);
        });
        const int result = dlg.ShowModal();
        Log("end\t" + std::to_string(result == wxID_OK));
    }

private:
    void Log(const std::string& line)
    {
        m_log << line << "\n";
        m_log.flush();
    }
    void Pause(int most) { std::this_thread::sleep_for(std::chrono::milliseconds(m_rng() % most)); }

    void AddRow(const DayDialog& d, int step)
    {
        const std::string text = "a" + m_name + "." + std::to_string(step);
        Log(std::string("add\t") + d.table + "\t" + text);
        ASSERT_EQ(m_s.Execute(db::FromUtf8(AddRowSql(d, text)).c_str()), S_OK);
    }

    void Script(CTableDialog& dlg, const DayDialog& d, int step)
    {
        ASSERT_TRUE(dlg.HasDraft());
        const int rows = dlg.GetList()->GetItemCount();
        if (rows == 0) { // the others deleted every row since this one counted them
            testenv::ClickButton(&dlg, wxID_CANCEL);
            return;
        }
        // The first row half the time: the workstations meet on it.
        const int row = m_rng() % 2 == 0 ? 0 : static_cast<int>(m_rng() % static_cast<unsigned>(rows));
        Drive::Select(dlg, row);
        const LONG key = dlg.GetRowData(row);
        const wxString shown = Drive::Edit(dlg, d.field);
        const Action action = static_cast<Action>(m_rng() % 4);
        const std::string typed =
            action == kSalva || action == kTypedOk ? "v" + m_name + "." + std::to_string(step) : std::string("-");
        Log(std::string("step\t") + d.table + "\t" + std::to_string(key) + "\t" + OneLine(shown) + "\t" + typed + "\t" +
            kActions[action]);
        Pause(200); // the others change or delete the row while it is shown
        switch (action) {
        case kSalva:
            Drive::SetEdit(dlg, d.field, wxString::FromUTF8(typed));
            if (d.salva)
                Drive::Tool(dlg, CTableDialog::ID_SALVA);
            break;
        case kTypedOk: Drive::SetEdit(dlg, d.field, wxString::FromUTF8(typed)); break;
        case kDelete:
            Drive::Tool(dlg, CTableDialog::ID_ELIMINA);
            dlg.FlushRefresh();
            break;
        case kPlainOk: break;
        }
        Pause(50);
        if (dlg.IsModal())
            testenv::ClickButton(&dlg, wxID_OK);
        // Told and kept open (No, or a refusal): the user gives the window's work up.
        if (dlg.IsModal())
            testenv::ClickButton(&dlg, wxID_CANCEL);
    }

    db::CSession& m_s;
    std::mt19937_64 m_rng;
    std::string m_name;
    std::ofstream m_log;
    testenv::MessageBoxHook m_hook;
};

// Run by the day in a process of its own (skipped when run otherwise).
TEST(DialogsDayWorkstation, OneRun)
{
    const char* file = std::getenv(kFileVariable);
    std::optional<crash::Channel> channel = crash::ProgramChannel();
    if (!file || !channel)
        GTEST_SKIP() << "a workstation of the dialogs' day, which starts it";
    db::CDataSource ds;
    db::CSession s;
    ASSERT_EQ(ds.OpenFromInitializationString(db::JetConnectionString(db::FromUtf8(file)).c_str()), S_OK);
    ASSERT_EQ(s.Open(ds), S_OK);
    Workstation w(s, std::stoull(std::getenv(kSeedVariable)), std::getenv(kNameVariable), std::getenv(kLogVariable));
    channel->Ready();
    for (int step = 0; step < kSteps && !testing::Test::HasFailure(); ++step)
        w.Step(step);
}

// ---- The day ---------------------------------------------------------------------------------

// A step as a workstation's log tells it.
struct LoggedStep {
    std::string where; // the log and its line, for the failure message
    std::string table, shown, typed, action;
    long long key = 0;
    bool asked = false, yes = false, told = false, ended = false, ok = false;
};

struct DayLogs {
    std::vector<LoggedStep> steps;
    std::set<std::string> added; // "<table> <text>"
};

void ReadLog(const fs::path& file, DayLogs& logs)
{
    std::ifstream in(file);
    int n = 0;
    LoggedStep* step = nullptr;
    for (std::string line; std::getline(in, line);) {
        ++n;
        if (line.empty())
            continue;
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string part; std::getline(fields, part, '\t');)
            f.push_back(part);
        if (line.back() == '\t')
            f.emplace_back();
        if (f[0] == "add" && f.size() == 3) {
            logs.added.insert(f[1] + " " + f[2]);
            step = nullptr;
        } else if (f[0] == "step" && f.size() == 6) {
            logs.steps.push_back({file.filename().string() + ":" + std::to_string(n), f[1], f[3], f[4], f[5],
                                  std::stoll(f[2])});
            step = &logs.steps.back();
        } else if (step && f[0] == "asked" && f.size() == 2) {
            step->asked = true;
            step->yes = step->yes || f[1] == "1";
        } else if (step && f[0] == "told") {
            step->told = true;
        } else if (step && f[0] == "end" && f.size() == 2) {
            step->ended = true;
            step->ok = f[1] == "1";
            step = nullptr;
        }
    }
}

void Seed(db::CSession& s)
{
    std::vector<std::string> sql;
    for (const DayDialog& d : kDialogs)
        for (int i = 1; i <= 2; ++i)
            sql.push_back(AddRowSql(d, std::string("s") + d.table + std::to_string(i)));
    // Each stored version of a dialog's typed column after the one it replaced; a delete as
    // "deleted", a row added (or written again) as following "deleted".
    sql.push_back("CREATE TABLE DayLog (tbl TEXT, k INTEGER, old TEXT, new TEXT)");
    for (const DayDialog& d : kDialogs) {
        const std::string t = d.table, k = d.key, c = d.column;
        sql.push_back("CREATE TRIGGER DayChanged" + t + " AFTER UPDATE ON " + t + " WHEN old." + c + " IS NOT new." + c +
                      " BEGIN INSERT INTO DayLog VALUES ('" + t + "', new." + k + ", old." + c + ", new." + c + "); END");
        sql.push_back("CREATE TRIGGER DayGone" + t + " AFTER DELETE ON " + t + " BEGIN INSERT INTO DayLog VALUES ('" + t +
                      "', old." + k + ", old." + c + ", 'deleted'); END");
        sql.push_back("CREATE TRIGGER DayAgain" + t + " AFTER INSERT ON " + t + " BEGIN INSERT INTO DayLog VALUES ('" +
                      t + "', new." + k + ", 'deleted', new." + c + "); END");
    }
    for (const std::string& statement : sql)
        ASSERT_EQ(s.Execute(db::FromUtf8(statement).c_str()), S_OK) << statement;
}

TEST(DialogsDay, ThreeWorkstationsKilledAtRandomWriteOverNothingUnaskedAndLoseNothingStored)
{
    if (std::getenv(kFileVariable))
        GTEST_SKIP() << "a workstation's own process";
    const testenv::TempDir dir("dialogsday");
    const fs::path file = dir / "shared.mdb";
    fs::copy_file(shvwtest::EmptySqliteSchema(), file);
    {
        db::CDataSource ds;
        db::CSession s;
        ASSERT_EQ(ds.OpenFromInitializationString(db::JetConnectionString(db::FromUtf8(file.string())).c_str()), S_OK);
        ASSERT_EQ(s.Open(ds), S_OK);
        Seed(s);
        if (HasFatalFailure())
            return;
    }
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);

    crash::Delays delays("dialogs' day");
    std::cout << "dialogs' day: seed " << delays.Seed() << " (BRIVOLTA_CRASH_SEED=" << delays.Seed()
              << " replays it)" << std::endl;
    // Each run's seed and kill, drawn here so that the seed alone gives them: two runs in three
    // killed, after a delay within the span of a run's work.
    constexpr int kMaxRuns = 8;
    struct Plan {
        std::uint64_t seed;
        std::optional<std::chrono::nanoseconds> kill;
    };
    std::array<std::vector<Plan>, kWorkstations> plans;
    for (std::uint64_t which = 0; which < kWorkstations; ++which)
        for (std::uint64_t run = 0; run < kMaxRuns; ++run) {
            const bool kill = delays.Pick(3) != 0;
            const std::chrono::nanoseconds after = delays.Within(3s);
            plans[which].push_back({delays.Seed() + 1000003ULL * (which * kMaxRuns + run + 1),
                                    kill ? std::optional(after) : std::nullopt});
        }

    crash::Tally tally;
    std::mutex mutex;
    std::vector<fs::path> logs;
    std::vector<std::thread> workstations;
    for (int which = 0; which < kWorkstations; ++which)
        workstations.emplace_back([&, which] {
            const crash::Budget budget(kMaxRuns, 40s);
            for (int run = 0; budget.More(run); ++run) {
                const Plan& plan = plans[static_cast<std::size_t>(which)][static_cast<std::size_t>(run)];
                const std::string name = std::to_string(which) + "." + std::to_string(run);
                const fs::path log = dir / ("ws" + name + ".log"), output = dir / ("ws" + name + ".out");
                {
                    const std::lock_guard<std::mutex> lock(mutex);
                    logs.push_back(log);
                }
                const crash::Outcome o = crash::RunProgram(
                    {self, "--gtest_filter=DialogsDayWorkstation.OneRun"},
                    {std::string(kFileVariable) + "=" + file.string(), std::string(kLogVariable) + "=" + log.string(),
                     std::string(kSeedVariable) + "=" + std::to_string(plan.seed),
                     std::string(kNameVariable) + "=" + name},
                    output, plan.kill);
                const std::lock_guard<std::mutex> lock(mutex);
                const int before = tally.Faults();
                if (!o.killed && !o.Clean()) {
                    std::string tail;
                    if (const auto text = crash::Bytes(output))
                        tail = text->substr(text->size() > 1500 ? text->size() - 1500 : 0);
                    tally.Fault(tally.writerFailures, "workstation " + name + ": " + o.Describe() + "\n" + tail);
                }
                tally.Count(o, before);
            }
        });
    for (std::thread& t : workstations)
        t.join();

    DayLogs day;
    for (const fs::path& log : logs)
        ReadLog(log, day);
    db::CDataSource ds;
    db::CSession s;
    ASSERT_EQ(ds.OpenFromInitializationString(db::JetConnectionString(db::FromUtf8(file.string())).c_str()), S_OK);
    ASSERT_EQ(s.Open(ds), S_OK);
    const Rows history = Query(s, "SELECT tbl, k, old, new FROM DayLog ORDER BY rowid");
    std::set<std::string> stored;
    int asked = 0, over = 0, ended = 0, told = 0;
    for (const LoggedStep& st : day.steps) {
        asked += st.asked;
        told += st.told;
        over += st.yes;
        ended += st.ended;
    }
    // Each change follows the row as its window showed it, or was asked about and answered Yes;
    // a row added follows a workstation's add, or a Yes to writing again a row deleted elsewhere.
    for (const auto& r : history) {
        const std::string& table = r[0];
        const long long key = std::stoll(r[1]);
        const std::string &old = r[2], &now = r[3];
        stored.insert(table + " " + r[1] + " " + now);
        if (old == "deleted" && day.added.count(table + " " + now))
            continue;
        const bool deleted = now == "deleted";
        const bool found = std::any_of(day.steps.begin(), day.steps.end(), [&](const LoggedStep& st) {
            if (st.table != table || st.key != key || (deleted ? st.action != "delete" : st.typed != now))
                return false;
            return st.yes || (old != "deleted" && st.shown == old);
        });
        if (!found)
            tally.Fault(tally.lostRows, table + " " + r[1] + ": " + old + " became " + now +
                                            " with no window shown it, nor a Yes to writing over it");
    }
    // What a window ended with OK, told nothing, is stored: its typed text, its delete. A plain OK
    // (a typed text OK does not store is one) asks nothing.
    for (const LoggedStep& st : day.steps) {
        const bool typedStored = st.action == "salva" || (st.action == "typed-ok" && DialogOf(st.table).okStores);
        if (st.ended && st.ok && !st.told && (typedStored || st.action == "delete") &&
            !stored.count(st.table + " " + std::to_string(st.key) + " " + (typedStored ? st.typed : "deleted")))
            tally.Fault(tally.lostRows, st.where + ": " + st.table + " " + std::to_string(st.key) + " " + st.action +
                                            " ended with OK and was never stored");
        if (st.asked && (st.action == "plain-ok" || (st.action == "typed-ok" && !typedStored)))
            tally.Fault(tally.writerFailures, st.where + ": a plain OK of " + st.table + " " + std::to_string(st.key) +
                                                  " asked about another workstation's work");
    }
    if (const std::string check = crash::IntegrityCheck(file); check != "ok")
        tally.Fault(tally.corrupt, "integrity: " + check);
    for (const DayDialog& d : kDialogs)
        for (const auto& r : Query(s, std::string("SELECT ") + d.key + " FROM " + d.table + " WHERE " + d.key +
                                          " >= " + std::to_string(db::kDraftKeyFloor)))
            tally.Fault(tally.lostRows, std::string(d.table) + " " + r[0] + ": a draft's key reached the file");
    std::cout << "dialogs' day: " << day.steps.size() << " steps (" << ended << " ended), " << history.size()
              << " changes stored, " << asked << " asked, " << over << " written over on Yes, " << told
              << " told something else" << std::endl;
    crash::Report("dialogs' day", delays, tally);
    EXPECT_GT(ended, 0);
}

} // namespace
