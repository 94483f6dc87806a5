#include "PresenceLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace db {

PresenceLock::PresenceLock(PresenceLock&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_error(std::move(other.m_error))
{
}

PresenceLock& PresenceLock::operator=(PresenceLock&& other) noexcept
{
    if (this != &other) {
        Release();
        m_fd = std::exchange(other.m_fd, -1);
        m_error = std::move(other.m_error);
    }
    return *this;
}

bool PresenceLock::Acquire(const std::string& databasePath, Mode mode)
{
    Release();
    m_error.clear();
    const std::string path = LockFilePath(databasePath);
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0 && mode == Mode::Shared)
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC); // a read-only folder with the file in it
    if (fd < 0) {
        m_error = "cannot open the lock file " + path + ": " + std::strerror(errno);
        return false;
    }
    struct flock fl {};
    fl.l_type = mode == Mode::Shared ? F_RDLCK : F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    if (::fcntl(fd, F_OFD_SETLK, &fl) != 0) {
        const int err = errno;
        ::close(fd);
        m_error = (err == EAGAIN || err == EACCES) ? "the database is in use by another workstation"
                                                   : "cannot lock " + path + ": " + std::strerror(err);
        return false;
    }
    m_fd = fd;
    return true;
}

void PresenceLock::Release()
{
    if (m_fd >= 0) {
        ::close(m_fd); // closing the description drops its lock
        m_fd = -1;
    }
}

bool TryExclusivePresence(const std::string& databasePath, PresenceLock& lock)
{
    return lock.Acquire(databasePath, PresenceLock::Mode::Exclusive);
}

} // namespace db
