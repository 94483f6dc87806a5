#include "win/durable.h"

#include <wx/log.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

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

std::string FolderOf(const std::string& file)
{
    const auto slash = file.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return file.substr(0, slash);
}

// A target that is a symbolic link is replaced where the link points, so that the link stays;
// a link to a file not made yet (dangling) is written through too, creating that file.
std::string ResolveTarget(const std::string& target)
{
    struct stat st;
    if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return target;
    char resolved[PATH_MAX];
    if (realpath(target.c_str(), resolved))
        return resolved;
    // Follow the chain by hand to the name it ends at, as the kernel would.
    std::string path = target;
    for (int hops = 0; hops < 40; ++hops) {
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        char buffer[PATH_MAX];
        const ssize_t n = readlink(path.c_str(), buffer, sizeof buffer);
        if (n <= 0 || n == static_cast<ssize_t>(sizeof buffer))
            return target;
        const std::string link(buffer, static_cast<size_t>(n));
        path = link[0] == '/' ? link : FolderOf(path) + "/" + link;
    }
    return target; // a loop of links: nothing to write through to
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

enum class FolderSync { Done, CannotOpen, Failed };

FolderSync SyncFolderNow(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return FolderSync::CannotOpen;
    // Some file systems cannot flush a folder (EINVAL): the rename is then as durable as they allow.
    const bool ok = fsync(fd) == 0 || errno == EINVAL;
    const int saved = errno;
    close(fd);
    errno = saved;
    return ok ? FolderSync::Done : FolderSync::Failed;
}

bool SyncFolderNative(const std::string& folder)
{
    return SyncFolderNow(folder) == FolderSync::Done;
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
    switch (SyncFolderNow(FolderOf(target))) {
    case FolderSync::Done:
        return true;
    case FolderSync::CannotOpen:
        // A folder the user may write but not read (list): the file is in place, and the
        // rename reaches the disk with the folder's next flush. Not a failed save.
        wxLogDebug("%s", Errno("replaced, but cannot open the folder to flush it:", target));
        return true;
    case FolderSync::Failed:
        break;
    }
    error = Errno("cannot flush the folder of", target);
    return false;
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

// ---- Leftovers

namespace {

using TimePoint = std::chrono::system_clock::time_point;

const TimePoint g_processStart = std::chrono::system_clock::now();

// The side files SQLite and the presence lock keep beside a database written under a
// temporary name.
const char* const kSideSuffixes[] = {"-journal", "-wal", "-shm", ".lck"};

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The name a temporary name was made for: "<name>.XXXXXX.tmp" (repeated when a temporary file
// was itself written durably), with or without a side-file suffix, gives "<name>"; a name that
// is no temporary name gives "".
std::string TargetOfTemp(std::string name)
{
    for (const char* side : kSideSuffixes)
        if (EndsWith(name, side)) {
            name.erase(name.size() - std::strlen(side));
            break;
        }
    constexpr size_t kTail = 11; // ".XXXXXX.tmp"
    bool temporary = false;
    while (name.size() > kTail && EndsWith(name, ".tmp") && name[name.size() - kTail] == '.') {
        const size_t first = name.size() - kTail + 1;
        for (size_t i = first; i < first + 6; ++i)
            if (!std::isalnum(static_cast<unsigned char>(name[i])))
                return temporary ? name : std::string();
        name.erase(name.size() - kTail);
        temporary = true;
    }
    return temporary ? name : std::string();
}

TimePoint ModifiedAt(const struct stat& st)
{
    return TimePoint(std::chrono::duration_cast<TimePoint::duration>(std::chrono::seconds(st.st_mtim.tv_sec) +
                                                                      std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
}

// The files that processes of this user have open or work in, read from /proc once, when
// first asked. When /proc cannot be read every file counts as held.
class FilesInUse {
public:
    bool Holds(const struct stat& st)
    {
        if (!m_read) {
            m_read = true;
            m_known = Read();
        }
        return !m_known || m_ids.count({st.st_dev, st.st_ino}) > 0;
    }

private:
    void Add(const std::string& path)
    {
        struct stat st;
        if (stat(path.c_str(), &st) == 0)
            m_ids.emplace(st.st_dev, st.st_ino);
    }

    bool Read()
    {
        DIR* proc = opendir("/proc");
        if (!proc)
            return false;
        while (const dirent* process = readdir(proc)) {
            if (!std::isdigit(static_cast<unsigned char>(process->d_name[0])))
                continue;
            const std::string base = std::string("/proc/") + process->d_name;
            Add(base + "/cwd");
            // Other users' processes cannot be read, and cannot hold this user's temporary files.
            DIR* fds = opendir((base + "/fd").c_str());
            if (!fds)
                continue;
            while (const dirent* fd = readdir(fds))
                if (fd->d_name[0] != '.')
                    Add(base + "/fd/" + fd->d_name);
            closedir(fds);
        }
        closedir(proc);
        return true;
    }

    bool m_read = false;
    bool m_known = false;
    std::set<std::pair<dev_t, ino_t>> m_ids;
};

// A file or a folder (with everything in it) that no one has touched since `before` and no
// process holds.
bool IsLeftOver(const std::string& path, const struct stat& st, TimePoint before, FilesInUse& inUse, int depth = 0)
{
    if (ModifiedAt(st) >= before || inUse.Holds(st))
        return false;
    if (!S_ISDIR(st.st_mode))
        return true;
    if (depth > 32)
        return false;
    DIR* dir = opendir(path.c_str());
    if (!dir)
        return false;
    bool left = true;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string child = path + "/" + name;
        struct stat cst;
        if (lstat(child.c_str(), &cst) != 0 || !IsLeftOver(child, cst, before, inUse, depth + 1)) {
            left = false;
            break;
        }
    }
    closedir(dir);
    return left;
}

// Removes the entries of `folder` that `wanted` picks by name and lstat, when they are left over.
template <class Wanted>
std::vector<wxString> RemoveLeftovers(const std::string& folder, TimePoint before, Wanted wanted)
{
    std::vector<wxString> removed;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return removed;
    std::vector<std::pair<std::string, struct stat>> candidates;
    while (const dirent* entry = readdir(dir)) {
        const std::string path = folder + "/" + entry->d_name;
        struct stat st;
        if (lstat(path.c_str(), &st) == 0 && wanted(std::string(entry->d_name), st))
            candidates.emplace_back(path, st);
    }
    closedir(dir);
    FilesInUse inUse;
    for (const auto& [path, st] : candidates) {
        if (!IsLeftOver(path, st, before, inUse))
            continue;
        std::error_code ec;
        if (S_ISDIR(st.st_mode) ? std::filesystem::remove_all(path, ec) != static_cast<std::uintmax_t>(-1) && !ec
                                : unlink(path.c_str()) == 0)
            removed.push_back(FromNative(path));
    }
    if (!removed.empty())
        SyncFolderNative(folder);
    return removed;
}

} // namespace

std::chrono::system_clock::time_point ProcessStartTime()
{
    return g_processStart;
}

std::vector<wxString> RemoveLeftoverTemps(const wxString& strTarget, std::chrono::system_clock::time_point before)
{
    const std::string target = ResolveTarget(Native(strTarget));
    const std::string name = target.substr(target.rfind('/') == std::string::npos ? 0 : target.rfind('/') + 1);
    return RemoveLeftovers(FolderOf(target), before, [&](const std::string& entry, const struct stat& st) {
        return S_ISREG(st.st_mode) && !name.empty() && TargetOfTemp(entry) == name;
    });
}

std::vector<wxString> RemoveLeftoverTempsIn(const wxString& strFolder, std::chrono::system_clock::time_point before)
{
    return RemoveLeftovers(Native(strFolder), before, [](const std::string& entry, const struct stat& st) {
        return S_ISREG(st.st_mode) && !TargetOfTemp(entry).empty();
    });
}

std::vector<wxString> RemoveLeftoverTempFolders(const wxString& strFolder, const wxString& strPrefix,
                                                std::chrono::system_clock::time_point before)
{
    const std::string prefix = Native(strPrefix);
    return RemoveLeftovers(Native(strFolder), before, [&](const std::string& entry, const struct stat& st) {
        if (!S_ISDIR(st.st_mode) || prefix.empty() || entry.size() != prefix.size() + 6 ||
            entry.compare(0, prefix.size(), prefix) != 0)
            return false;
        for (size_t i = prefix.size(); i < entry.size(); ++i)
            if (!std::isalnum(static_cast<unsigned char>(entry[i])))
                return false;
        return true;
    });
}
