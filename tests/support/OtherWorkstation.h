// Another workstation on the same SQLite file: a process of its own (the sqlite3 shell), as the
// office's other computer would be, so that the file's locks meet as they do between machines.
#pragma once

#include <chrono>
#include <string>

#include <sys/types.h>

namespace testenv {

// The record layer's wait for other workstations' locks, shortened while it lives.
class LockWaitForTest {
public:
    explicit LockWaitForTest(int milliseconds);
    ~LockWaitForTest();
    LockWaitForTest(const LockWaitForTest&) = delete;
    LockWaitForTest& operator=(const LockWaitForTest&) = delete;

private:
    int m_previous;
};

class OtherWorkstation {
public:
    explicit OtherWorkstation(std::string file);
    ~OtherWorkstation();
    OtherWorkstation(const OtherWorkstation&) = delete;
    OtherWorkstation& operator=(const OtherWorkstation&) = delete;

    // Starts a process that takes the file's write lock (BEGIN IMMEDIATE), keeps it for `hold`
    // and commits; returns once the lock is taken (false when it never was).
    bool HoldWriteLock(std::chrono::milliseconds hold);
    // The holding process ended on its own, successfully (waits a few seconds for it).
    bool Finished();

    // Runs SQL in a process of its own, waiting up to `wait` for locks; true when every
    // statement succeeded. `took` gets the time from start to end.
    bool Run(const std::string& sql, std::chrono::milliseconds wait, std::chrono::milliseconds* took = nullptr);

private:
    pid_t Spawn(const std::string& script, std::chrono::milliseconds wait);

    std::string m_file;
    std::string m_marker;
    pid_t m_holder = -1;
};

} // namespace testenv
