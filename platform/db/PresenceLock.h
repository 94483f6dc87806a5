// Presence lock of an SQLite database file: the sign that a workstation has the database
// open, in place of the file database's lock file.
//
// The lock lives on a side file "<database file>.lck" in the same folder (created when
// missing, never removed: removing it would race with another workstation opening it).
// Every open of the database holds a shared lock on it for as long as the connection lives;
// "no other workstation has the database open" (before a restore or a compaction) is taking
// the exclusive lock succeeding. The locks are open-file-description locks, so two opens in
// one process conflict exactly as two processes do, and they go away with the descriptor
// when a process dies.
#pragma once

#include <string>

namespace db {

class PresenceLock {
public:
    enum class Mode { Shared, Exclusive };

    PresenceLock() = default;
    ~PresenceLock() { Release(); }
    PresenceLock(const PresenceLock&) = delete;
    PresenceLock& operator=(const PresenceLock&) = delete;
    PresenceLock(PresenceLock&& other) noexcept;
    PresenceLock& operator=(PresenceLock&& other) noexcept;

    // Takes the lock without waiting. False when another open holds a conflicting lock or
    // the side file cannot be opened; Error() then says why.
    bool Acquire(const std::string& databasePath, Mode mode);
    void Release();
    bool IsHeld() const { return m_fd >= 0; }
    const std::string& Error() const { return m_error; }

    static std::string LockFilePath(const std::string& databasePath) { return databasePath + ".lck"; }

private:
    int m_fd = -1;
    std::string m_error;
};

// True when no other open holds the database: the exclusive presence lock was taken and is
// held in `lock` until it is released (the caller restores or compacts meanwhile).
bool TryExclusivePresence(const std::string& databasePath, PresenceLock& lock);

} // namespace db
