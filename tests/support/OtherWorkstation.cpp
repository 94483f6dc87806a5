/*
 * Runs sqlite3 shell processes against the test's database file, either to hold its write lock or
 * to execute SQL. Spawn feeds a script to the shell through a pipe, and WaitFor polls for its exit
 * status. HoldWriteLock learns from a marker file that the lock is taken, and Finished later
 * collects that process. LockWaitForTest stands apart: it changes this program's own lock wait and
 * puts the former value back.
 */
#include "OtherWorkstation.h"

#include "db/LockWait.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testenv {

namespace {

// Waits for the process up to `limit`; its exit status, or -1 when it did not end in time.
int WaitFor(pid_t pid, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        // A process ended by a signal yields 128 plus its number, so SIGKILL (9) gives 137 and
        // cannot pass for success.
        if (r == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        if (r < 0 && errno != EINTR)
            return -1;
        // Tested after waitpid, so the process is looked at once even with a limit of zero.
        if (std::chrono::steady_clock::now() > end)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace

LockWaitForTest::LockWaitForTest(int milliseconds) : m_previous(db::LockWaitMs())
{
    db::SetLockWaitMs(milliseconds);
}

LockWaitForTest::~LockWaitForTest()
{
    db::SetLockWaitMs(m_previous);
}

OtherWorkstation::OtherWorkstation(std::string file) : m_file(std::move(file)), m_marker(m_file + ".other-holds")
{
    std::filesystem::remove(m_marker);
}

OtherWorkstation::~OtherWorkstation()
{
    if (m_holder > 0 && WaitFor(m_holder, std::chrono::seconds(5)) < 0) {
        // The second wait reaps the killed process, which would otherwise remain as a zombie.
        kill(m_holder, SIGKILL);
        WaitFor(m_holder, std::chrono::seconds(5));
    }
    std::filesystem::remove(m_marker);
}

pid_t OtherWorkstation::Spawn(const std::string& script, std::chrono::milliseconds wait)
{
    int in[2];
    // Close-on-exec keeps the write end out of the child; holding it, the shell would never see
    // the end of its own input. The copy made on standard input by dup2 does not carry the flag.
    if (pipe2(in, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    const std::string timeout = ".timeout " + std::to_string(wait.count());
    // -bail stops at the first error with a nonzero status, which Run and Finished rely on to tell
    // failure.
    const char* argv[] = {"sqlite3", "-bail", "-batch", "-cmd", timeout.c_str(), m_file.c_str(), nullptr};
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, "sqlite3", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    if (rc != 0) {
        close(in[1]);
        ADD_FAILURE() << "sqlite3: " << std::strerror(rc);
        return -1;
    }
    const ssize_t written = write(in[1], script.data(), script.size());
    EXPECT_EQ(written, static_cast<ssize_t>(script.size()));
    // Closing the write end is the end of input that lets the shell exit after the last statement.
    close(in[1]);
    return pid;
}

bool OtherWorkstation::HoldWriteLock(std::chrono::milliseconds hold)
{
    // A marker left by an earlier hold would end the wait below before the new lock is taken.
    std::filesystem::remove(m_marker);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", static_cast<double>(hold.count()) / 1000.0);
    // The marker is touched only after BEGIN IMMEDIATE succeeded, as -bail stops the script
    // otherwise. The sleep then keeps the transaction open: a hold of 1500 ms is written as 1.500
    // seconds.
    m_holder = Spawn("BEGIN IMMEDIATE;\n.shell touch '" + m_marker + "'\n.shell sleep " + seconds + "\nCOMMIT;\n",
                     std::chrono::milliseconds(5000));
    if (m_holder <= 0)
        return false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(m_marker)) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

bool OtherWorkstation::Finished()
{
    if (m_holder <= 0)
        return false;
    const int status = WaitFor(m_holder, std::chrono::seconds(10));
    // Forgetting the process makes a second call return false and spares the destructor a wait for
    // it.
    m_holder = -1;
    return status == 0;
}

bool OtherWorkstation::Run(const std::string& sql, std::chrono::milliseconds wait, std::chrono::milliseconds* took)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = Spawn(sql + "\n", wait);
    const int status = pid > 0 ? WaitFor(pid, wait + std::chrono::seconds(20)) : -1;
    if (took)
        *took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    return status == 0;
}

} // namespace testenv
