// The program's start on a register of 100,000 plants (a million interventions) against its start
// on an empty database, their turns interleaved in one benchmark per engine: each turn starts the
// real program, which ends as soon as its plants list has painted once
// (BRIVOLTA_EXIT_AFTER_FIRST_PAINT). Wall time, from the process start to its end. Target: the
// large start within 1.3 times the empty one (the ratio counter). Run under a display
// (xvfb-run -a).
//
// Each case has a profile of its own (XDG folders in a temporary folder): the empty case lets
// the program make its per-user database from the template at an untimed first start, the
// large case names the generated file in the profile's connection (BRIVOLTA_BENCH_STARTUP_DB names one
// gen_plants wrote with its defaults, else it is written here, in minutes).
//
// With BRIVOLTA_BENCH_PG set to "host=... port=... user=... password=... dbname=...", the same
// two starts run on the server as well: each on a database of its own made as the program makes
// one (dropped at the end), the empty one holding what the template holds. The profile keeps
// the server connection as the program does, with no password in it: the login is the server's
// own (integrated security), whose user and password libpq takes from the started program's
// environment, so the secret is never written to a file.
#include "GenPlants.h"
#include "core/records/TemplateDatabase.h"
#include "core/schema/BaseRows.h"
#include "core/schema/Schema.h"
#include "db/DataSource.h"
#include "db/PgProvider.h"

#include "BenchPg.h"
#include "Interleave.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

// The server of BRIVOLTA_BENCH_PG; no host when it is not set.
db::ConnectParams BenchServer()
{
    std::map<std::string, std::string> parts = bench::PgPartsFromEnv();
    db::ConnectParams server;
    server.host = parts["host"];
    server.port = parts["port"];
    server.user = parts["user"];
    server.password = parts["password"];
    return server;
}

// A database on the server of BRIVOLTA_BENCH_PG, by its name.
struct OnServer {
    std::string database;
};

class StartProfile {
public:
    // A file database (the per-user one when `database` is empty).
    StartProfile(const std::string& tag, const fs::path& database)
    {
        std::ofstream conf = MakeHome(tag);
        conf << "TypeConnection=0\n";
        if (!database.empty())
            conf << "Connection=Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=" << database.string()
                 << ";Mode=Share Deny None;\n";
    }
    // A database on the server of BRIVOLTA_BENCH_PG.
    StartProfile(const std::string& tag, const OnServer& on)
    {
        const db::ConnectParams server = BenchServer();
        std::ofstream conf = MakeHome(tag);
        conf << "TypeConnection=1\nConnection="
             << db::ToUtf8(db::ServerConnectionString(db::FromUtf8(on.database),
                                                      db::FromUtf8(server.host + "," + server.port), L"", L""))
             << "\n";
        m_pgUser = server.user;
        m_pgPassword = server.password;
    }
    ~StartProfile() { fs::remove_all(home); }
    StartProfile(const StartProfile&) = delete;
    StartProfile& operator=(const StartProfile&) = delete;

    // Starts the program and waits for its end; false when it did not end by itself after its
    // first paint.
    bool Run() const
    {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setenv("HOME", home.c_str(), 1);
            ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
            ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
            ::setenv("XDG_CONFIG_DIRS", BRIVOLTA_MACHINE_CONFIG, 1);
            ::setenv("BRIVOLTA_EXIT_AFTER_FIRST_PAINT", "1", 1);
            ::unsetenv("BRIVOLTA_BENCH_PG");
            if (!m_pgUser.empty()) {
                // The server login, in the started program's environment only.
                ::setenv("PGUSER", m_pgUser.c_str(), 1);
                ::setenv("PGPASSWORD", m_pgPassword.c_str(), 1);
            }
            ::execl(BRIVOLTA_PROGRAM, BRIVOLTA_PROGRAM, static_cast<char*>(nullptr));
            std::_Exit(127);
        }
        int status = 0;
        if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
            return false;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    fs::path home;

private:
    // The profile's folders and its settings file, open after the [Settings] line.
    std::ofstream MakeHome(const std::string& tag)
    {
        home = fs::temp_directory_path() / ("brivolta-bench-startup-" + tag + "-" + std::to_string(::getpid()));
        fs::remove_all(home);
        fs::create_directories(home / "config" / "Velmora");
        fs::create_directories(home / "data");
        std::ofstream conf(home / "config" / "Velmora" / "Brivolta.conf");
        // The firm's name: no first-run dialog.
        conf << "[Settings]\nRagSoc=Prova\n";
        return conf;
    }

    std::string m_pgUser, m_pgPassword;
};

// A database of its own on the server, made as the program makes one and dropped at the end:
// the template's tables and rows, or the generated register.
class ServerDatabase {
public:
    static std::unique_ptr<ServerDatabase> Make(const std::string& tag, bool large)
    {
        const db::ConnectParams server = BenchServer();
        if (server.host.empty())
            return nullptr;
        auto d = std::unique_ptr<ServerDatabase>(new ServerDatabase);
        d->m_server = server;
        d->name = "brivolta_bench_startup_" + tag + "_" + std::to_string(::getpid());
        db::ErrorRecords errors;
        if (FAILED(db::CreatePgDatabase(server, d->name, &errors))) {
            std::fprintf(stderr, "cannot create %s: %s\n", d->name.c_str(),
                         errors.empty() ? "" : errors.front().message.c_str());
            d->name.clear();
            return nullptr;
        }
        return d->Fill(large) ? std::move(d) : nullptr;
    }
    ~ServerDatabase()
    {
        if (!name.empty())
            db::DropPgDatabase(m_server, name);
    }
    ServerDatabase(const ServerDatabase&) = delete;
    ServerDatabase& operator=(const ServerDatabase&) = delete;

    std::string name;

private:
    ServerDatabase() = default;

    bool Fill(bool large)
    {
        db::CDataSource source;
        db::CSession session;
        const std::wstring connection = db::ServerConnectionString(
            db::FromUtf8(name), db::FromUtf8(m_server.host + "," + m_server.port), db::FromUtf8(m_server.user),
            db::FromUtf8(m_server.password));
        if (FAILED(source.OpenFromInitializationString(connection.c_str())) || FAILED(session.Open(source)))
            return false;
        std::string error;
        if (large) {
            benchgen::PlantsOptions options;
            benchgen::PlantsSummary summary;
            if (!benchgen::GeneratePlants(session, options, summary, error)) {
                std::fprintf(stderr, "gen_plants on PostgreSQL: %s\n", error.c_str());
                return false;
            }
            return bench::SettlePg(session);
        }
        try {
            return SUCCEEDED(records::CreateTables(session, schema::MainSchema(), schema::kCurrentVersion)) &&
                   SUCCEEDED(records::InsertBaseRows(session, schema::MainBaseRows(BRIVOLTA_REFERENCE_DATA))) &&
                   bench::SettlePg(session);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "the template's rows: %s\n", e.what());
            return false;
        }
    }

    db::ConnectParams m_server;
};

struct LargeRegister {
    static LargeRegister* Get()
    {
        static std::unique_ptr<LargeRegister> d = [] {
            auto p = std::make_unique<LargeRegister>();
            // A file gen_plants wrote with its defaults, to spare a second run the minutes of writing it.
            if (const char* made = std::getenv("BRIVOLTA_BENCH_STARTUP_DB"); made && *made) {
                p->file = made;
                return p;
            }
            p->folder = fs::temp_directory_path() / ("brivolta-bench-startup-data-" + std::to_string(::getpid()));
            fs::create_directories(p->folder);
            benchgen::PlantsOptions options;
            benchgen::PlantsSummary summary;
            std::string error;
            p->file = p->folder / "Brivolta.mdb";
            if (!benchgen::WritePlantsDatabase(p->file, options, summary, error))
                return std::unique_ptr<LargeRegister>();
            return p;
        }();
        return d.get();
    }
    ~LargeRegister()
    {
        if (!folder.empty())
            fs::remove_all(folder);
    }
    fs::path folder;
    fs::path file;
};

// The start on the large register against the start on the empty database, interleaved on the
// clock of elapsed time (bench::Interleave: its warm-up is the first start of each profile, which
// makes what a first start makes, the per-user database and the settings). "ratio" is the large
// start's median over the empty one's: a swing of the machine's load moves both alike.
void TimeStarts(benchmark::State& state, const StartProfile& large, const StartProfile& empty)
{
    const auto start = [&state](const StartProfile& profile) {
        const bool ok = profile.Run();
        if (!ok && !state.error_occurred())
            state.SkipWithError("the program did not start and end after its first paint");
        return ok;
    };
    bench::Interleave(state, bench::Clock::Wall, [&] { return start(large); }, [&] { return start(empty); });
}

void BM_Startup_SQLite(benchmark::State& state)
{
    LargeRegister* data = LargeRegister::Get();
    if (!data) {
        state.SkipWithError("the plants database could not be written");
        return;
    }
    const StartProfile large("100k", data->file);
    const StartProfile empty("empty", fs::path());
    TimeStarts(state, large, empty);
}

void BM_Startup_PostgreSQL(benchmark::State& state)
{
    if (BenchServer().host.empty()) {
        state.SkipWithError("skipped: BRIVOLTA_BENCH_PG is not set");
        return;
    }
    const std::unique_ptr<ServerDatabase> largeDb = ServerDatabase::Make("100k", true);
    const std::unique_ptr<ServerDatabase> emptyDb = largeDb ? ServerDatabase::Make("empty", false) : nullptr;
    if (!largeDb || !emptyDb) {
        state.SkipWithError("the server databases could not be made");
        return;
    }
    const StartProfile large("100k-pg", OnServer{largeDb->name});
    const StartProfile empty("empty-pg", OnServer{emptyDb->name});
    TimeStarts(state, large, empty);
}

} // namespace

// Five turns of each start: a start takes seconds, and the median of five holds on a loaded machine.
BENCHMARK(BM_Startup_SQLite)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Startup_PostgreSQL)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
