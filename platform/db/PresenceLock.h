// Presence lock of an SQLite database file: the sign that a workstation has the database
// open, in place of the file database's lock file.
//
// The lock lives on a side file "<database file>.lck" in the same folder. Every open of the
// database holds a shared lock on it for as long as the connection lives; "no other
// workstation has the database open" (before a restore or a compaction) is taking the
// exclusive lock succeeding. The locks are open-file-description locks, so two opens in one
// process conflict exactly as two processes do, and they go away with the descriptor when a
// process dies.
//
// The side file is made when missing and removed by the last one to let go of it (a release,
// or an open that failed), so that a folder holds no lock file of a database nobody has open.
// Two bytes of the file are locked: byte 0 is the presence itself; byte 1 is a gate that a
// remover holds exclusively while it checks that byte 0 is free and unlinks the file, and
// that a taker holds shared while it locks byte 0. Either waits for the gate only the few
// instructions the other holds it; nobody waits for anything while holding it. A taker then checks that the file it locked is still the one at the
// path, and starts again on the new file if a remover took the old one away meanwhile.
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

    // Takes the lock without waiting for other holders. False when another open holds a
    // conflicting lock or the side file cannot be opened; Error() then says why.
    bool Acquire(const std::string& databasePath, Mode mode);
    // Drops the lock, and the side file when no other open holds it.
    void Release();
    bool IsHeld() const { return m_fd >= 0; }
    const std::string& Error() const { return m_error; }

    static std::string LockFilePath(const std::string& databasePath) { return databasePath + ".lck"; }

private:
    // Removes the side file when nobody holds it; anything in the way leaves it.
    static void RemoveIfUnused(const std::string& lockPath);

    int m_fd = -1;
    std::string m_lockPath;
    std::string m_error;
};

// True when no other open holds the database: the exclusive presence lock was taken and is
// held in `lock` until it is released (the caller restores or compacts meanwhile).
bool TryExclusivePresence(const std::string& databasePath, PresenceLock& lock);

} // namespace db
