// A fresh, empty SQLite file in a temporary folder of its own, for the data a benchmark
// program builds once; the folder goes when the program ends, unless BRIVOLTA_BENCH_KEEP is
// set (to look into the database after the run: its path is printed then).
#pragma once

#include "db/ConnectionString.h"
#include "db/Utf8.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace bench {

class ScratchDatabase {
public:
    // `tag` names the folder (with the process id), `file` the database file in it.
    ScratchDatabase(const std::string& tag, const std::string& file)
    {
        const auto dir = std::filesystem::temp_directory_path() / ("brivolta-bench-" + tag + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        path = (dir / file).string();
        std::filesystem::remove(path);
        sqlite3* raw = nullptr;
        sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite3_close(raw);
        connection = db::JetConnectionString(db::FromUtf8(path));
    }
    ~ScratchDatabase()
    {
        if (const char* keep = std::getenv("BRIVOLTA_BENCH_KEEP"); keep && *keep)
            std::fprintf(stderr, "kept %s\n", path.c_str());
        else
            std::filesystem::remove_all(std::filesystem::path(path).parent_path());
    }
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    std::string path;
    std::wstring connection;
};

} // namespace bench
