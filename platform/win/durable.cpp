#include "win/durable.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Native(const wxString& path)
{
    return std::string(path.utf8_str().data());
}

wxString FromNative(const std::string& path)
{
    return wxString::FromUTF8(path.c_str());
}

wxString Errno(const wxString& what, const std::string& path)
{
    return wxString::Format("%s %s: %s", what, FromNative(path), wxString::FromUTF8(std::strerror(errno)));
}

// A target that is a symbolic link is replaced where the link points, so that the link stays.
std::string ResolveTarget(const std::string& target)
{
    struct stat st;
    if (lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (realpath(target.c_str(), resolved))
            return resolved;
    }
    return target;
}

std::string FolderOf(const std::string& file)
{
    const auto slash = file.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return file.substr(0, slash);
}

// The process's umask, read without changing it (umask() itself would race other threads).
mode_t CurrentUmask()
{
    FILE* status = std::fopen("/proc/self/status", "r");
    mode_t mask = 022;
    if (!status)
        return mask;
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
        unsigned value;
        if (std::sscanf(line, "Umask: %o", &value) == 1) {
            mask = static_cast<mode_t>(value);
            break;
        }
    }
    std::fclose(status);
    return mask;
}

// Gives the new file the replaced file's mode and group, or for a new file the given mode
// within the umask. A group the user does not belong to cannot be given; that is not an error.
bool ApplyMode(int fd, const std::string& target, mode_t newFileMode)
{
    struct stat st;
    if (stat(target.c_str(), &st) == 0) {
        if (fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0 && errno != EPERM)
            return false;
        return fchmod(fd, st.st_mode & 07777) == 0;
    }
    return fchmod(fd, newFileMode & ~CurrentUmask() & 07777) == 0;
}

int OpenTempBeside(const std::string& target, std::string& temp)
{
    std::string pattern = target + ".XXXXXX.tmp";
    std::string buffer = pattern;
    const int fd = mkostemps(buffer.data(), 4, O_CLOEXEC);
    if (fd >= 0)
        temp = buffer;
    return fd;
}

bool SyncFolderNative(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Some file systems cannot flush a folder (EINVAL): the rename is then as durable as they allow.
    const bool ok = fsync(fd) == 0 || errno == EINVAL;
    close(fd);
    return ok;
}

bool WriteAll(int fd, const void* data, size_t bytes)
{
    const char* p = static_cast<const char*>(data);
    while (bytes > 0) {
        const ssize_t n = write(fd, p, bytes);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        bytes -= static_cast<size_t>(n);
    }
    return true;
}

// Flushes, sets mode and group, closes, renames and flushes the folder; removes the
// temporary file on failure.
bool PutInPlace(int fd, const std::string& temp, const std::string& target, mode_t newFileMode, wxString& error)
{
    bool ok = true;
    if (fsync(fd) != 0) {
        error = Errno("cannot flush", temp);
        ok = false;
    } else if (!ApplyMode(fd, target, newFileMode)) {
        error = Errno("cannot set the mode of", temp);
        ok = false;
    }
    if (close(fd) != 0 && ok) {
        error = Errno("cannot close", temp);
        ok = false;
    }
    if (ok && rename(temp.c_str(), target.c_str()) != 0) {
        error = Errno("cannot replace", target);
        ok = false;
    }
    if (!ok) {
        unlink(temp.c_str());
        return false;
    }
    if (!SyncFolderNative(FolderOf(target))) {
        error = Errno("cannot flush the folder of", target);
        return false;
    }
    return true;
}

} // namespace

CDurableFile::CDurableFile(const wxString& strTarget)
    : m_strTarget(strTarget)
{
    std::string temp;
    m_fd = OpenTempBeside(ResolveTarget(Native(strTarget)), temp);
    if (m_fd < 0)
        m_strError = Errno("cannot create a temporary file beside", Native(strTarget));
    else
        m_strTemp = FromNative(temp);
}

CDurableFile::~CDurableFile()
{
    Abandon();
}

bool CDurableFile::Fail(const wxString& strWhy)
{
    m_bFailed = true;
    if (m_strError.empty())
        m_strError = strWhy;
    return false;
}

bool CDurableFile::Write(const void* pData, size_t nBytes)
{
    if (m_fd < 0 || m_bFailed)
        return Fail("the temporary file is not open: " + m_strTarget);
    if (!WriteAll(m_fd, pData, nBytes))
        return Fail(Errno("cannot write", Native(m_strTemp)));
    return true;
}

bool CDurableFile::Commit()
{
    if (m_fd < 0 || m_bDone) {
        return Fail("the temporary file is not open: " + m_strTarget);
    }
    if (m_bFailed) {
        Abandon();
        return false;
    }
    wxString error;
    const int fd = m_fd;
    m_fd = -1;
    m_bDone = true;
    if (!PutInPlace(fd, Native(m_strTemp), ResolveTarget(Native(m_strTarget)), 0666, error))
        return Fail(error);
    return true;
}

void CDurableFile::Abandon()
{
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    if (!m_bDone && !m_strTemp.empty())
        unlink(Native(m_strTemp).c_str());
    m_bDone = true;
}

bool DurableReplaceFile(const wxString& strTemp, const wxString& strTarget, wxString* pError)
{
    const std::string temp = Native(strTemp);
    const std::string target = ResolveTarget(Native(strTarget));
    wxString error;
    const int fd = open(temp.c_str(), O_RDONLY | O_CLOEXEC);
    bool ok = false;
    if (fd < 0) {
        error = Errno("cannot open", temp);
        unlink(temp.c_str());
    } else {
        // A new target gets the mode a plain creation would give it, whatever the writer chose.
        ok = PutInPlace(fd, temp, target, 0666, error);
    }
    if (!ok && pError)
        *pError = error;
    return ok;
}

bool DurableCopyFile(const wxString& strSource, const wxString& strTarget, wxString* pError)
{
    const std::string source = Native(strSource);
    const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        if (pError)
            *pError = Errno("cannot open", source);
        return false;
    }
    struct stat st;
    const mode_t sourceMode = fstat(in, &st) == 0 ? (st.st_mode & 0666) : 0666;
    const std::string target = ResolveTarget(Native(strTarget));
    std::string temp;
    const int out = OpenTempBeside(target, temp);
    wxString error;
    bool ok = out >= 0;
    if (!ok)
        error = Errno("cannot create a temporary file beside", target);
    char buffer[1 << 16];
    while (ok) {
        const ssize_t n = read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = Errno("cannot read", source);
            ok = false;
        } else if (n == 0) {
            break;
        } else if (!WriteAll(out, buffer, static_cast<size_t>(n))) {
            error = Errno("cannot write", temp);
            ok = false;
        }
    }
    close(in);
    if (out >= 0) {
        if (ok) {
            ok = PutInPlace(out, temp, target, sourceMode, error);
        } else {
            close(out);
            unlink(temp.c_str());
        }
    }
    if (!ok && pError)
        *pError = error;
    return ok;
}

bool DurableWriteFile(const wxString& strTarget, const void* pData, size_t nBytes, wxString* pError)
{
    CDurableFile file(strTarget);
    const bool ok = file.IsOpen() && file.Write(pData, nBytes) && file.Commit();
    if (!ok && pError)
        *pError = file.GetError();
    return ok;
}

wxString MakeTempFileBeside(const wxString& strTarget)
{
    std::string temp;
    const int fd = OpenTempBeside(ResolveTarget(Native(strTarget)), temp);
    if (fd < 0)
        return wxString();
    close(fd);
    return FromNative(temp);
}

bool SyncFolder(const wxString& strFolder)
{
    return SyncFolderNative(Native(strFolder));
}

bool SyncFolderOf(const wxString& strFile)
{
    return SyncFolderNative(FolderOf(Native(strFile)));
}
