/*
 * Runs a piece of work in a forked child, cuts it short with SIGKILL, and gathers what the child
 * said over a pipe, so that a test can compare it with what is on disk. RunWriter does the
 * forking, killing and reaping, and RunProgram wraps it with work that execs another program. The
 * child speaks through Channel and the parent collects the lines in an Outcome. A case loops while
 * Budget allows, draws each kill time from Delays, books faults in a Tally and then books the run
 * with Count, in that order, and ends with Report.
 */
#include "CrashRig.h"

#include "db/SqliteFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace crash {

namespace {

using Clock = std::chrono::steady_clock;

// The parent's end of the pipe, read in lines.
class LineReader {
public:
    // Takes over the descriptor: the destructor closes it, so the caller must not.
    explicit LineReader(int fd) : m_fd(fd) {}
    ~LineReader() { close(m_fd); }

    // Reads until the deadline, the end of the pipe, or (when asked) a "ready" line.
    // True when it stopped for the end or the ready line, false at the deadline.
    bool ReadUntil(Clock::time_point deadline, bool stopAtReady, std::vector<std::string>& lines)
    {
        for (;;) {
            // Tested before the deadline, so an end or a ready line already read wins even when
            // the time is up.
            if (m_eof || (stopAtReady && m_ready))
                return true;
            const auto left = deadline - Clock::now();
            if (left <= Clock::duration::zero())
                return false;
            // ppoll takes nanoseconds, where poll would round short kill delays to milliseconds.
            // 1,500,000,000 ns becomes 1 s and 500,000,000 ns.
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
            timespec wait{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
            pollfd p{m_fd, POLLIN, 0};
            const int n = ppoll(&p, 1, &wait, nullptr);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                continue; // the deadline check above ends the wait
            char buf[4096];
            const ssize_t got = read(m_fd, buf, sizeof buf);
            if (got < 0 && errno == EINTR)
                continue;
            // Zero means that every write end is closed; a read error is taken as the end too.
            if (got <= 0) {
                m_eof = true;
                continue;
            }
            Split(std::string(buf, static_cast<size_t>(got)), lines);
        }
    }
    bool Eof() const { return m_eof; }

private:
    // A read can stop in the middle of a line, so the tail waits in m_partial for the next chunk:
    // "commit 4\ncomm" yields "commit 4" and keeps "comm". A tail still without its newline at the
    // end of the pipe is never reported.
    void Split(const std::string& chunk, std::vector<std::string>& lines)
    {
        m_partial += chunk;
        size_t start = 0;
        for (size_t nl; (nl = m_partial.find('\n', start)) != std::string::npos; start = nl + 1) {
            lines.push_back(m_partial.substr(start, nl - start));
            if (lines.back() == "ready")
                m_ready = true;
        }
        m_partial.erase(0, start);
    }

    int m_fd;
    bool m_eof = false;
    bool m_ready = false;
    std::string m_partial;
};

// Bounds on a writer that does not answer: generous, they only keep a broken run from
// hanging the suite.
constexpr auto kReadyWait = std::chrono::seconds(120);
constexpr auto kEndWait = std::chrono::seconds(240);

std::uint64_t BaseSeed()
{
    // Drawn once per process, so all cases share one base seed. An empty variable counts as unset.
    static const std::uint64_t seed = [] {
        if (const char* given = std::getenv("BRIVOLTA_CRASH_SEED"); given && *given)
            return static_cast<std::uint64_t>(std::strtoull(given, nullptr, 10));
        std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32) ^ device();
    }();
    return seed;
}

} // namespace

void Channel::Say(const std::string& line)
{
    const std::string text = line + "\n";
    // write may take only part of the text, so the loop goes on from the first byte not yet sent.
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(m_fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            _exit(96); // the parent is gone
        done += static_cast<size_t>(n);
    }
}

long long Outcome::Last(const std::string& word) const
{
    // The space keeps "commit" from matching "committed 7". A matching line must go on with a
    // number, or stoll throws.
    const std::string prefix = word + " ";
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (it->rfind(prefix, 0) == 0)
            return std::stoll(it->substr(prefix.size()));
    return -1;
}

std::string Outcome::Describe() const
{
    std::ostringstream s;
    // Tested first because a hung writer is killed too, yet has neither killed nor signal set.
    if (hung)
        s << "the writer did not answer";
    else if (killed)
        s << "killed";
    else if (finished)
        s << "exit code " << exitCode;
    else
        s << "ended by signal " << signal;
    if (!lines.empty())
        s << ", last said \"" << lines.back() << "\"";
    return s.str();
}

Outcome RunWriter(const Work& work, std::optional<std::chrono::nanoseconds> killAfter)
{
    int fds[2];
    // Close-on-exec keeps these two descriptors out of a program the child execs; RunProgram hands
    // over its own copy.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return Outcome{};
    }
    // Output still buffered at the fork would be copied into the child and could be printed twice.
    std::cout.flush();
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        close(fds[0]);
        close(fds[1]);
        return Outcome{};
    }
    if (pid == 0) {
        close(fds[0]);
        int code = 98;
        try {
            Channel channel(fds[1]);
            code = work(channel);
        } catch (...) {
            code = 99;
        }
        _exit(code); // no atexit handlers, no flush of the parent's buffers
    }
    // While the parent held a write end, the pipe would never report its end and each read would
    // last to its deadline.
    close(fds[1]);

    Outcome outcome;
    LineReader reader(fds[0]);
    bool sentKill = false;
    // True also covers a writer that ended before saying ready; the next ReadUntil then returns at
    // once.
    if (!reader.ReadUntil(Clock::now() + kReadyWait, true, outcome.lines)) {
        outcome.hung = true;
        kill(pid, SIGKILL);
        sentKill = true;
    } else {
        const auto start = Clock::now();
        // A zero delay puts the deadline at the start itself, so the kill follows at once unless
        // the pipe has already ended.
        const auto deadline = killAfter ? start + *killAfter : start + kEndWait;
        if (!reader.ReadUntil(deadline, false, outcome.lines)) {
            outcome.hung = !killAfter;
            kill(pid, SIGKILL);
            sentKill = true;
        }
        outcome.work = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // The pipe outlives the child, so lines sent just before the kill are still there to read.
    reader.ReadUntil(Clock::now() + kEndWait, false, outcome.lines); // the rest of what it said
    // A child that ended by itself just before the kill arrived counts as finished, even though
    // sentKill is set.
    if (WIFEXITED(status)) {
        outcome.finished = true;
        outcome.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        // A SIGKILL this function did not send is reported as a plain signal.
        if (sentKill && WTERMSIG(status) == SIGKILL)
            outcome.killed = !outcome.hung;
        else
            outcome.signal = WTERMSIG(status);
    }
    return outcome;
}

namespace {
// The descriptor a program RunProgram started says its lines on, and the variable naming it.
constexpr int kProgramChannel = 100;
constexpr const char* kChannelVariable = "BRIVOLTA_CRASH_CHANNEL";
} // namespace

Outcome RunProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                   const std::filesystem::path& output, std::optional<std::chrono::nanoseconds> killAfter)
{
    // Everything the child needs is made here: between fork and exec it only moves descriptors.
    std::vector<std::string> variables;
    for (char** v = environ; *v; ++v)
        variables.emplace_back(*v);
    variables.insert(variables.end(), environment.begin(), environment.end());
    std::string channel = kChannelVariable;
    channel += "=" + std::to_string(kProgramChannel);
    variables.push_back(channel);
    // These pointers reach into the strings of arguments and variables, so neither vector may
    // change from here until RunWriter returns.
    std::vector<char*> argv, envp;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& v : variables)
        envp.push_back(const_cast<char*>(v.c_str()));
    envp.push_back(nullptr);
    const std::string outputPath = output.string();
    return RunWriter(
        [&](Channel& channel) {
            const int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (out < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(out, STDERR_FILENO) < 0)
                return 97;
            // dup2 onto itself leaves close-on-exec set.
            if (channel.Fd() == kProgramChannel ? fcntl(kProgramChannel, F_SETFD, 0) < 0
                                                : dup2(channel.Fd(), kProgramChannel) < 0)
                return 97;
            // Returns only on failure. On success the close-on-exec ends vanish and the copy on
            // kProgramChannel stays, so the pipe ends when the program does.
            execve(argv[0], argv.data(), envp.data());
            return 97;
        },
        killAfter);
}

std::optional<Channel> ProgramChannel()
{
    const char* fd = std::getenv(kChannelVariable);
    if (!fd || !*fd)
        return std::nullopt;
    return Channel(std::atoi(fd));
}

// Mixing in the name gives each case its own sequence from the one printed seed. std::hash differs
// between standard libraries, so a replay needs the same one.
Delays::Delays(const std::string& caseName)
    : m_seed(BaseSeed()), m_rng(m_seed ^ std::hash<std::string>{}(caseName))
{
}

std::chrono::nanoseconds Delays::Within(std::chrono::nanoseconds span)
{
    // The one-in-eight draw comes first, so it uses up the generator even for an empty span, which
    // then gives 0.
    if (std::uniform_int_distribution<int>(0, 7)(m_rng) == 0 || span.count() <= 0)
        return std::chrono::nanoseconds(0);
    return std::chrono::nanoseconds(std::uniform_int_distribution<long long>(0, span.count())(m_rng));
}

std::size_t Delays::Pick(std::size_t count)
{
    // count must be at least 1: with 0, count - 1 wraps to the largest value.
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(m_rng);
}

Budget::Budget(int maxRuns, std::chrono::seconds wall) : m_maxRuns(maxRuns), m_wall(wall) {}

bool Budget::More(int runsDone) const
{
    // The clock starts at the first call, which is why m_end is mutable.
    if (!m_end)
        m_end = Clock::now() + m_wall;
    return runsDone < m_maxRuns && (runsDone == 0 || Clock::now() < *m_end);
}

void Tally::Fault(int& counter, const std::string& what, int amount)
{
    counter += amount;
    // Only the texts stop at 12; the counter goes on. The run number is runs + 1 because Count
    // raises runs after the checks, so faults must be booked before it.
    if (faults.size() < 12)
        faults.push_back("run " + std::to_string(runs + 1) + ": " + what);
}

void Tally::Count(const Outcome& outcome, int faultsBefore)
{
    ++runs;
    if (outcome.killed) {
        ++kills;
        // A kill counts as survived only when its own checks added no fault: with 3 before and 3
        // now it does, with 4 now it does not.
        if (Faults() == faultsBefore)
            ++survived;
    }
}

std::string Tally::Line() const
{
    std::ostringstream s;
    s << "kills survived: " << survived << ", corrupt: " << corrupt << ", lost rows: " << lostRows
      << ", empty profiles: " << emptyProfiles << ", not recoverable: " << stuck << ", writer failures: "
      << writerFailures << " (runs: " << runs << ", killed: " << kills << ")";
    return s.str();
}

void Report(const std::string& caseName, const Delays& delays, const Tally& tally)
{
    std::cout << "[crash] " << caseName << ": " << tally.Line() << "; seed " << delays.Seed()
              << " (BRIVOLTA_CRASH_SEED replays it)" << std::endl;
    std::string faults;
    for (const auto& f : tally.faults)
        faults += "\n  " + f;
    EXPECT_TRUE(tally.Clean()) << tally.Line() << faults;
    // A case that made no run has checked nothing, so it fails as well.
    EXPECT_GT(tally.runs, 0);
}

std::string IntegrityCheck(const std::filesystem::path& file)
{
    return db::CheckSqliteFile(file.string());
}

std::optional<std::string> Bytes(const std::filesystem::path& file)
{
    // Opened at its end so that tellg gives the size. An empty file gives an empty string, while a
    // read that falls short gives nullopt, like a missing file.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in)
        return std::nullopt;
    std::string bytes(static_cast<size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!in)
        return std::nullopt;
    return bytes;
}

} // namespace crash
