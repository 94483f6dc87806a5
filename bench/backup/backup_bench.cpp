// The automatic backup of an exit, from the compacted copy to the closed archive, on a
// register of 100,000 plants with their burners and interventions (the work of the exit's
// worker thread; its window only reads the progress); against a baseline doing the same work
// in the same run: VACUUM INTO through the sqlite3 API, then the zip command at level 9 over
// the same files; the repetitions interleaved. Each reports its archive's size. Target: within
// 1.2 times the baseline.
#include "db/SqliteSession.h"
#include "GenPlants.h"

#include "plants/Backup.h"
#include "plants/FirmDataFile.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

void WriteBytes(const fs::path& file, std::size_t size, std::uint32_t seed)
{
    // Text-like bytes that compress about as a layout or a picture header does.
    std::mt19937 rng(seed);
    std::string bytes;
    while (bytes.size() < size)
        bytes += "Colonna " + std::to_string(rng() % 1000) + ";";
    bytes.resize(size);
    std::ofstream(file, std::ios::binary) << bytes;
}

struct Data {
    Data()
    {
        dir = fs::temp_directory_path() / ("brivolta-bench-backup-" + std::to_string(::getpid()));
        fs::create_directories(dir / "data");
        fs::create_directories(dir / "cache");
        // The backup's temporary copies go to the private temporary folder of this run.
        setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
        database = dir / "Brivolta.mdb";
        benchgen::PlantsOptions options;
        benchgen::PlantsSummary summary;
        std::string error;
        if (!benchgen::WritePlantsDatabase(database, options, summary, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::exit(1);
        }
        WriteBytes(dir / "data" / "Settings.dat", 6000, 1);
        WriteBytes(dir / "data" / "MagSettings.dat", 1600, 2);
        WriteBytes(dir / "data" / "logo.jpg", 18000, 3);
        sources.database = wxString::FromUTF8(database.string());
        sources.dataFolder = wxString::FromUTF8((dir / "data").string());
        for (int i = 0; i < kFirmValueCount; ++i)
            sources.firmValues.Add(wxString::Format("Valore %d della ditta", i));
        std::fprintf(stderr, "database: %d plants, %d interventions, %lld bytes\n", summary.plants,
                     summary.interventions, static_cast<long long>(fs::file_size(database)));
    }
    ~Data() { fs::remove_all(dir); }

    fs::path dir;
    fs::path database;
    BackupSources sources;
};

Data& TheData()
{
    static Data data;
    return data;
}

// The program's backup: with the progress the exit's window follows, as the exit's worker
// writes it.
bool Ours(Data& data, const fs::path& archive)
{
    BackupProgress progress;
    return WriteBackup(data.sources, wxString::FromUTF8(archive.string()), BackupKind::Automatic, nullptr, &progress) ==
           BackupResult::Ok;
}

// The same work by hand: the copy through the sqlite3 API, the firm's data file, and the
// zip command over the same five files, in the automatic backup's order.
bool SqliteAndZipCommand(Data& data, const fs::path& archive)
{
    const fs::path work = data.dir / "baseline";
    fs::remove_all(work);
    fs::remove(archive);
    fs::create_directories(work);
    const fs::path copy = work / "Brivolta.mdb";
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    db::OpenSqliteSession(data.database.string(), false, &db);
    sqlite3_prepare_v2(db, "VACUUM INTO ?1", -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, copy.c_str(), -1, SQLITE_TRANSIENT);
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    if (rc != SQLITE_DONE ||
        !WriteFirmDataFile(wxString::FromUTF8((work / "Manutentore.dat").string()), data.sources.firmValues))
        return false;
    const fs::path folder = data.dir / "data";
    const std::string command = "zip -9 -q -j '" + archive.string() + "' '" + copy.string() + "' '" +
                                (folder / "Settings.dat").string() + "' '" + (folder / "MagSettings.dat").string() +
                                "' '" + (folder / "logo.jpg").string() + "' '" + (work / "Manutentore.dat").string() +
                                "'";
    const bool zipped = std::system(command.c_str()) == 0;
    fs::remove_all(work);
    return zipped;
}

// Elapsed seconds, and CPU seconds of this process and of the children it waited for (the zip
// command), since the process started.
struct Clocks {
    double wall = 0, cpu = 0;

    static Clocks Now()
    {
        Clocks c;
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        c.wall = static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
        for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
            rusage u{};
            getrusage(who, &u);
            for (const timeval& v : {u.ru_utime, u.ru_stime})
                c.cpu += static_cast<double>(v.tv_sec) + static_cast<double>(v.tv_usec) * 1e-6;
        }
        return c;
    }
    Clocks operator-(const Clocks& o) const { return {wall - o.wall, cpu - o.cpu}; }
};

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The program's backup and the baseline's, their repetitions interleaved (the one first, then the
// other, in turn), so that one run's ratio holds on a busy machine. The iteration's time is the
// program's elapsed time; the counters give the medians of both sides on both clocks:
//   program_ms, baseline_ms, ratio               elapsed time (what the user waits for)
//   program_cpu_ms, baseline_cpu_ms, cpu_ratio   CPU time, the zip command's included
//   archive_bytes, baseline_archive_bytes        the sizes of the two archives
void BM_AutomaticBackup(benchmark::State& state)
{
    Data& data = TheData();
    const fs::path ours = data.dir / "data" / "backup2.zip";
    const fs::path theirs = data.dir / "baseline.zip";
    std::vector<double> wall[2], cpu[2];
    bool programFirst = true;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            const int side = (turn == 0) == programFirst ? 0 : 1;
            const Clocks start = Clocks::Now();
            const bool ok = side == 0 ? Ours(data, ours) : SqliteAndZipCommand(data, theirs);
            const Clocks spent = Clocks::Now() - start;
            if (!ok) {
                state.SkipWithError(side == 0 ? "the backup failed" : "the baseline failed");
                return;
            }
            wall[side].push_back(spent.wall);
            cpu[side].push_back(spent.cpu);
            if (side == 0)
                state.SetIterationTime(spent.wall);
        }
        programFirst = !programFirst;
    }
    const double p = Median(wall[0]) * 1e3, b = Median(wall[1]) * 1e3;
    const double pc = Median(cpu[0]) * 1e3, bc = Median(cpu[1]) * 1e3;
    state.counters["program_ms"] = p;
    state.counters["baseline_ms"] = b;
    state.counters["ratio"] = b > 0 ? p / b : 0;
    state.counters["program_cpu_ms"] = pc;
    state.counters["baseline_cpu_ms"] = bc;
    state.counters["cpu_ratio"] = bc > 0 ? pc / bc : 0;
    state.counters["archive_bytes"] = static_cast<double>(fs::file_size(ours));
    state.counters["baseline_archive_bytes"] = static_cast<double>(fs::file_size(theirs));
}

} // namespace

// A fixed number of turns: one takes seconds.
BENCHMARK(BM_AutomaticBackup)->Name("AutomaticBackup")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
