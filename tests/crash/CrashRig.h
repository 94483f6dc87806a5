// The rig of the crash tests: a writer runs in a forked child and tells the parent, through a
// pipe, what it is about to do and what it has finished (a commit, a write); the parent kills
// it with SIGKILL after a random delay and then inspects what is on disk.
//
// The delays come from a seeded generator; the seed is printed with each case, and
// BRIVOLTA_CRASH_SEED=<seed> replays the same delays (the writer's own speed still varies).
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace crash {

// The child's end of the pipe.
class Channel {
public:
    explicit Channel(int fd) : m_fd(fd) {}
    // One line to the parent; returns only when the parent's pipe holds it.
    void Say(const std::string& line);
    // The writer's setup is done: the parent's delay starts now.
    void Ready() { Say("ready"); }
    int Fd() const { return m_fd; }

private:
    int m_fd;
};

// What became of one writer.
struct Outcome {
    bool killed = false;   // ended by the parent's SIGKILL
    bool finished = false; // ended on its own, with exitCode
    int exitCode = -1;
    int signal = 0;        // a signal other than the parent's SIGKILL
    bool hung = false;     // never said ready, or (without a kill) never ended
    std::chrono::nanoseconds work{0}; // from "ready" to the end
    std::vector<std::string> lines;   // everything it said, "ready" included

    // The number of the last line "<word> <n>", or -1.
    long long Last(const std::string& word) const;
    bool Clean() const { return finished && exitCode == 0; }
    std::string Describe() const;
};

// The writer's work: called in the child, returns its exit code (0 when all went well).
using Work = std::function<int(Channel&)>;

// Runs the work in a forked child. With a delay the parent waits that long after "ready" and
// kills the child (unless it has ended already); without one it waits for the end.
Outcome RunWriter(const Work& work, std::optional<std::chrono::nanoseconds> killAfter);

// Runs a program as the writer, as RunWriter runs its work: `arguments` the program's path and
// its arguments, `environment` what its environment adds ("NAME=value"), its output and errors
// written to `output`. The program finds its end of the pipe through ProgramChannel.
Outcome RunProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                   const std::filesystem::path& output, std::optional<std::chrono::nanoseconds> killAfter);
// In a program RunProgram started: its end of the pipe; nullopt in any other process.
std::optional<Channel> ProgramChannel();

// The random delays of one case, seeded per case and printed.
class Delays {
public:
    explicit Delays(const std::string& caseName);
    std::uint64_t Seed() const { return m_seed; }
    // A delay in [0, span]; one in eight is 0 (a kill at the very start of the work).
    std::chrono::nanoseconds Within(std::chrono::nanoseconds span);
    std::size_t Pick(std::size_t count);

private:
    std::uint64_t m_seed;
    std::mt19937_64 m_rng;
};

// How many runs a case makes: a count, cut short by a share of wall time so that the suite
// stays short on a slow or loaded machine (the count actually made is printed). The time counts
// from the first run, not from the case's setting up, and the first run is always made: however
// slow the machine, a case checks at least one.
class Budget {
public:
    Budget(int maxRuns, std::chrono::seconds wall);
    bool More(int runsDone) const;

private:
    int m_maxRuns;
    std::chrono::seconds m_wall;
    mutable std::optional<std::chrono::steady_clock::time_point> m_end;
};

// The counts each case prints.
struct Tally {
    int runs = 0;
    int kills = 0;         // writers killed before they ended
    int survived = 0;      // kills after which every check held
    int corrupt = 0;       // a database failing integrity_check, a half file, a layout of no version
    int lostRows = 0;      // committed rows (or values written and reported) missing
    int emptyProfiles = 0; // a profile missing, empty, or reading defaults
    int stuck = 0;         // a state the next start cannot complete
    int writerFailures = 0;
    std::vector<std::string> faults; // the first few, for the failure message

    void Fault(int& counter, const std::string& what, int amount = 1);
    int Faults() const { return corrupt + lostRows + emptyProfiles + stuck + writerFailures; }
    // Counts a run whose checks began with `faultsBefore` faults counted.
    void Count(const Outcome& outcome, int faultsBefore);
    bool Clean() const { return Faults() == 0; }
    // "kills survived: 120, corrupt: 0, lost rows: 0, empty profiles: 0, ..."
    std::string Line() const;
};

// Prints the case's closing line and fails the test when a fault was counted.
void Report(const std::string& caseName, const Delays& delays, const Tally& tally);

// PRAGMA integrity_check of a database file through SQLite itself ("ok" when sound); the
// file is opened read-write so that a hot journal is rolled back first, as any open would.
std::string IntegrityCheck(const std::filesystem::path& file);

// The whole content of a file, or nullopt when it does not exist.
std::optional<std::string> Bytes(const std::filesystem::path& file);

} // namespace crash
