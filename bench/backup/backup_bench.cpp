// The automatic backup of an exit, from the compacted copy to the closed archive, on a
// register of 100,000 plants with their burners and interventions (the work of the exit's
// worker thread; its window only reads the progress); against a baseline doing the same work
// in the same run: VACUUM INTO through the sqlite3 API, then the zip command at level 9 over
// the same files. Each reports its archive's size. Target: within 1.2 times the baseline.
#include "db/SqliteSession.h"
#include "GenPlants.h"

#include "plants/Backup.h"
#include "plants/FirmDataFile.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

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

void Ours(benchmark::State& state)
{
    Data& data = TheData();
    const fs::path archive = data.dir / "data" / "backup2.zip";
    for (auto _ : state) {
        // With the progress the exit's window follows, as the exit's worker writes it.
        BackupProgress progress;
        if (WriteBackup(data.sources, wxString::FromUTF8(archive.string()), BackupKind::Automatic, nullptr,
                        &progress) != BackupResult::Ok) {
            state.SkipWithError("the backup failed");
            return;
        }
    }
    state.counters["archive_bytes"] = static_cast<double>(fs::file_size(archive));
}

// The same work by hand: the copy through the sqlite3 API, the firm's data file, and the
// zip command over the same five files, in the automatic backup's order.
void SqliteAndZipCommand(benchmark::State& state)
{
    Data& data = TheData();
    const fs::path work = data.dir / "baseline";
    const fs::path archive = data.dir / "baseline.zip";
    for (auto _ : state) {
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
        if (rc != SQLITE_DONE || !WriteFirmDataFile(wxString::FromUTF8((work / "Manutentore.dat").string()),
                                                    data.sources.firmValues)) {
            state.SkipWithError("the copy failed");
            return;
        }
        const fs::path folder = data.dir / "data";
        const std::string command = "zip -9 -q -j '" + archive.string() + "' '" + copy.string() + "' '" +
                                    (folder / "Settings.dat").string() + "' '" + (folder / "MagSettings.dat").string() +
                                    "' '" + (folder / "logo.jpg").string() + "' '" +
                                    (work / "Manutentore.dat").string() + "'";
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("zip failed");
            return;
        }
        fs::remove_all(work);
    }
    state.counters["archive_bytes"] = static_cast<double>(fs::file_size(archive));
}

} // namespace

BENCHMARK(Ours)->Name("AutomaticBackup/ours")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(SqliteAndZipCommand)
    ->Name("AutomaticBackup/sqlite3_and_zip_9")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
