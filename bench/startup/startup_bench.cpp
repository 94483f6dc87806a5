// The program's start on an empty database against the start on a register of 100,000 plants
// (a million interventions), in one run: each iteration starts the real program, which ends
// as soon as its plants list has painted once (BRIVOLTA_EXIT_AFTER_FIRST_PAINT). Wall time,
// from the process start to its end. Run under a display (xvfb-run -a).
//
// Each case has a profile of its own (XDG folders in a temporary folder): the empty case lets
// the program make its per-user database from the template at an untimed first start, the
// large case names the generated file in the profile's connection (BRIVOLTA_BENCH_STARTUP_DB names one
// gen_plants wrote with its defaults, else it is written here, in minutes).
#include "GenPlants.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

class StartProfile {
public:
    StartProfile(const std::string& tag, const fs::path& database)
    {
        home = fs::temp_directory_path() / ("brivolta-bench-startup-" + tag + "-" + std::to_string(::getpid()));
        fs::remove_all(home);
        fs::create_directories(home / "config" / "Velmora");
        fs::create_directories(home / "data");
        std::ofstream conf(home / "config" / "Velmora" / "Brivolta.conf");
        // The firm's name: no first-run dialog.
        conf << "[Settings]\nRagSoc=Prova\nTypeConnection=0\n";
        if (!database.empty())
            conf << "Connection=Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=" << database.string()
                 << ";Mode=Share Deny None;\n";
    }
    ~StartProfile() { fs::remove_all(home); }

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
            ::execl(BRIVOLTA_PROGRAM, BRIVOLTA_PROGRAM, static_cast<char*>(nullptr));
            std::_Exit(127);
        }
        int status = 0;
        if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
            return false;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    fs::path home;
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

void TimeStarts(benchmark::State& state, const StartProfile& profile)
{
    // The first start makes what a first start makes (the per-user database, the settings).
    if (!profile.Run()) {
        state.SkipWithError("the program did not start and end after its first paint");
        return;
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool ok = profile.Run();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!ok) {
            state.SkipWithError("the program did not start and end after its first paint");
            return;
        }
    }
}

void BM_Startup_Empty_SQLite(benchmark::State& state)
{
    const StartProfile profile("empty", {});
    TimeStarts(state, profile);
}

void BM_Startup_100k_SQLite(benchmark::State& state)
{
    LargeRegister* data = LargeRegister::Get();
    if (!data) {
        state.SkipWithError("the plants database could not be written");
        return;
    }
    const StartProfile profile("100k", data->file);
    TimeStarts(state, profile);
}

} // namespace

BENCHMARK(BM_Startup_Empty_SQLite)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Startup_100k_SQLite)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
