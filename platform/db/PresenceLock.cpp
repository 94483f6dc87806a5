#include "db/PresenceLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace db {

namespace {

constexpr off_t kPresenceByte = 0;
constexpr off_t kGateByte = 1;
// Starts again after a removal took the file away between open and lock; a remover only
// removes a file nobody holds, so more than a few rounds means something else is wrong.
constexpr int kMaxRounds = 64;

int LockByte(int fd, off_t byte, short type, bool wait)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = byte;
    fl.l_len = 1;
    int rc;
    do
        rc = ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl);
    while (rc != 0 && wait && errno == EINTR);
    return rc;
}

// True when the path still names the file open on fd.
bool StillAtPath(int fd, const std::string& path)
{
    struct stat open {}, named {};
    return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

} // namespace

PresenceLock::PresenceLock(PresenceLock&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_lockPath(std::move(other.m_lockPath)),
      m_error(std::move(other.m_error))
{
}

PresenceLock& PresenceLock::operator=(PresenceLock&& other) noexcept
{
    if (this != &other) {
        Release();
        m_fd = std::exchange(other.m_fd, -1);
        m_error = std::move(other.m_error);
        m_lockPath = std::move(other.m_lockPath);
    }
    return *this;
}

bool PresenceLock::Acquire(const std::string& databasePath, Mode mode)
{
    Release();
    m_error.clear();
    const std::string path = LockFilePath(databasePath);
    for (int round = 0; round < kMaxRounds; ++round) {
        bool created = false;
        int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) {
            fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            created = fd >= 0;
            if (fd < 0 && errno == EEXIST)
                continue; // another open made it a moment ago
        }
        if (fd < 0 && mode == Mode::Shared)
            fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC); // a read-only folder with the file in it
        if (fd < 0) {
            m_error = "cannot open the lock file " + path + ": " + std::strerror(errno);
            return false;
        }
        // The gate: a removal in progress ends before the presence byte is tried.
        if (LockByte(fd, kGateByte, F_RDLCK, true) != 0) {
            const int err = errno;
            ::close(fd);
            m_error = "cannot lock " + path + ": " + std::strerror(err);
            return false;
        }
        const int rc = LockByte(fd, kPresenceByte, mode == Mode::Shared ? F_RDLCK : F_WRLCK, false);
        const int err = errno;
        LockByte(fd, kGateByte, F_UNLCK, false);
        if (!StillAtPath(fd, path)) {
            ::close(fd); // removed by the last holder meanwhile: the next round takes the new file
            continue;
        }
        if (rc != 0) {
            ::close(fd);
            if (created)
                RemoveIfUnused(path);
            m_error = (err == EAGAIN || err == EACCES) ? "the database is in use by another workstation"
                                                       : "cannot lock " + path + ": " + std::strerror(err);
            return false;
        }
        m_fd = fd;
        m_lockPath = path;
        return true;
    }
    m_error = "cannot lock " + path + ": the lock file keeps being replaced";
    return false;
}

void PresenceLock::Release()
{
    if (m_fd >= 0) {
        ::close(m_fd); // closing the description drops its locks
        m_fd = -1;
        RemoveIfUnused(m_lockPath);
    }
}

void PresenceLock::RemoveIfUnused(const std::string& lockPath)
{
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return;
    // The gate is waited for (takers and removers hold it for a few instructions and wait
    // for nothing while they do), so of two releases at once the later one still removes the
    // file. The presence byte is not waited for: a holder keeps the file and removes it when
    // it lets go in turn.
    if (LockByte(fd, kGateByte, F_WRLCK, true) == 0 && LockByte(fd, kPresenceByte, F_WRLCK, false) == 0 &&
        StillAtPath(fd, lockPath))
        ::unlink(lockPath.c_str());
    ::close(fd);
}

bool TryExclusivePresence(const std::string& databasePath, PresenceLock& lock)
{
    return lock.Acquire(databasePath, PresenceLock::Mode::Exclusive);
}

} // namespace db
