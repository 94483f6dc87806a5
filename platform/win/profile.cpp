#include "win/profile.h"

#include "win/durable.h"
#include "win/folders.h"

#include <wx/app.h>
#include <wx/base64.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/tokenzr.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// wxFileConfig reserves '/' for paths and a leading '!', and loses trailing blanks of names;
// every character beyond the plain ones is therefore written as %XX of its UTF-8 bytes.
// Letters stay letters, so that the file's own case-blind lookup still applies.
wxString EncodeName(const wxString& name)
{
    wxString out;
    const wxScopedCharBuffer utf8 = name.utf8_str();
    for (size_t i = 0; i < utf8.length(); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8.data()[i]);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.'
            || c == '-')
            out += wxUniChar(c);
        else
            out += wxString::Format("%%%02X", c);
    }
    return out;
}

// A section "A\B" is the group A/B; empty levels (doubled or outer backslashes) are dropped.
wxString GroupPath(const wxString& section)
{
    wxString path;
    wxStringTokenizer levels(section, "\\", wxTOKEN_STRTOK);
    while (levels.HasMoreTokens())
        path += "/" + EncodeName(levels.GetNextToken());
    return path;
}

// Whole numbers as the registry keeps them: 32 bits, written signed, also read when written
// unsigned; anything else is not a number.
bool ParseInt(const wxString& text, int& value)
{
    wxString t = text;
    t.Trim(true).Trim(false);
    if (t.empty())
        return false;
    const wxScopedCharBuffer s = t.utf8_str();
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(s.data(), &end, 10);
    if (errno != 0 || end == s.data() || *end != '\0' || v < INT_MIN || v > static_cast<long long>(UINT_MAX))
        return false;
    value = static_cast<int>(static_cast<std::uint32_t>(v));
    return true;
}

// How a whole file was read.
enum class FileRead { Read, Missing, Failed };

// The whole file, with the stamp of exactly what was read (of the file opened, which a
// writer's rename cannot change under the reader).
FileRead ReadWholeFile(const wxString& file, std::string& bytes, struct stat& st)
{
    bytes.clear();
    const int fd = open(file.utf8_str().data(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? FileRead::Missing : FileRead::Failed;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    char buffer[1 << 14];
    while (ok) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return ok ? FileRead::Read : FileRead::Failed;
}

// Text the profile could have written: UTF-8 without NUL bytes.
bool IsProfileText(const std::string& bytes)
{
    if (std::memchr(bytes.data(), '\0', bytes.size()))
        return false;
    return bytes.empty() || wxConvUTF8.ToWChar(nullptr, 0, bytes.data(), bytes.size()) != wxCONV_FAILED;
}

// A line the file configuration cannot take: a section without its closing bracket, or a
// line that is neither a comment nor "name=value" (the same reading as its own parser, where
// a backslash escapes the next character).
bool IsBadLine(const wxString& line)
{
    wxString::const_iterator p = line.begin();
    while (p != line.end() && wxIsspace(*p))
        ++p;
    if (p == line.end() || *p == ';' || *p == '#')
        return false;
    const wxUniChar end = *p == '[' ? wxUniChar(']') : wxUniChar('=');
    if (*p == '[')
        ++p;
    for (; p != line.end(); ++p) {
        if (*p == '\\') {
            if (++p == line.end())
                return true;
        } else if (*p == end) {
            return false;
        }
    }
    return true;
}

// The lines the file configuration can take; false when some had to be left out.
bool KeepGoodLines(const std::string& bytes, std::string& good)
{
    good.clear();
    bool all = true;
    wxStringTokenizer lines(wxString::FromUTF8(bytes.data(), bytes.size()), "\r\n", wxTOKEN_STRTOK);
    while (lines.HasMoreTokens()) {
        const wxString line = lines.GetNextToken();
        if (IsBadLine(line)) {
            all = false;
            continue;
        }
        good += line.utf8_string();
        good += '\n';
    }
    return all;
}

std::unique_ptr<wxFileConfig> ConfigFromText(const std::string& bytes)
{
    wxMemoryInputStream in(bytes.data(), bytes.size());
    auto config = std::make_unique<wxFileConfig>(in, wxConvUTF8);
    config->SetExpandEnvVars(false); // values are taken as written ("$" in a path or a password)
    return config;
}

// Serialises writers of different processes around the read-again, change and rewrite of a
// profile: a lock on the profile's folder.
class FolderLock {
public:
    explicit FolderLock(const wxString& folder)
        : m_fd(open(folder.utf8_str().data(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (m_fd >= 0)
            while (flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~FolderLock()
    {
        if (m_fd >= 0)
            close(m_fd); // releases the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int m_fd;
};

std::mutex g_appMutex;
std::unique_ptr<CProfile> g_appProfile;

} // namespace

CProfile::CProfile(const wxString& strFile, bool bReadOnly)
    : m_strFile(strFile), m_bReadOnly(bReadOnly)
{
    std::lock_guard lock(m_mutex);
    LoadLocked();
}

CProfile::~CProfile() = default;

wxString CProfile::UserFile(const wxString& strVendor, const wxString& strProduct)
{
    if (!IsPlainName(strVendor) || !IsPlainName(strProduct))
        return wxString();
    return GetUserConfigFolder() + "/" + strVendor + "/" + strProduct + ".conf";
}

wxString CProfile::FindMachineFile(const wxString& strVendor, const wxString& strProduct)
{
    if (!IsPlainName(strVendor) || !IsPlainName(strProduct))
        return wxString();
    for (const wxString& folder : GetSystemConfigFolders()) {
        const wxString file = folder + "/" + strVendor + "/" + strProduct + ".conf";
        if (wxFileName::FileExists(file))
            return file;
    }
    return wxString();
}

std::unique_ptr<CProfile> CProfile::OpenUser(const wxString& strVendor, const wxString& strProduct)
{
    const wxString file = UserFile(strVendor, strProduct);
    if (file.empty())
        return nullptr;
    return std::make_unique<CProfile>(file, false);
}

std::unique_ptr<CProfile> CProfile::OpenMachine(const wxString& strVendor, const wxString& strProduct)
{
    const wxString file = FindMachineFile(strVendor, strProduct);
    if (file.empty())
        return nullptr;
    return std::make_unique<CProfile>(file, true);
}

bool CProfile::FileExists() const
{
    return !m_strFile.empty() && wxFileName::FileExists(m_strFile);
}

CProfile::Stamp CProfile::StampOf(const wxString& file)
{
    Stamp stamp;
    struct stat st;
    if (file.empty() || stat(file.utf8_str().data(), &st) != 0)
        return stamp;
    stamp.exists = true;
    stamp.dev = st.st_dev;
    stamp.ino = st.st_ino;
    stamp.size = st.st_size;
    stamp.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return stamp;
}

wxString CProfile::KeyPath(const wxString& section, const wxString& entry)
{
    if (entry.empty())
        return wxString();
    return GroupPath(section) + "/" + EncodeName(entry);
}

void CProfile::LoadLocked()
{
    wxLogNull quiet; // what cannot be read is reported through GetLoadState, not in a log window
    m_bStale = false;
    if (m_strFile.empty()) {
        m_stamp = Stamp();
        m_config = ConfigFromText(std::string());
        return;
    }
    std::string bytes;
    struct stat st;
    switch (ReadWholeFile(m_strFile, bytes, st)) {
    case FileRead::Missing:
        m_stamp = Stamp();
        m_config = ConfigFromText(std::string());
        m_state = LoadState::Ok;
        m_bWritable = true;
        return;
    case FileRead::Failed:
        // Keep what was read before (or the defaults) and never write over the file.
        m_stamp = StampOf(m_strFile);
        if (!m_config)
            m_config = ConfigFromText(std::string());
        m_state = LoadState::Unreadable;
        m_bWritable = false;
        return;
    case FileRead::Read:
        break;
    }
    m_stamp.exists = true;
    m_stamp.dev = st.st_dev;
    m_stamp.ino = st.st_ino;
    m_stamp.size = st.st_size;
    m_stamp.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    LoadTextLocked(bytes);
}

void CProfile::LoadTextLocked(const std::string& bytes)
{
    // Not text at all: nothing in it can be trusted, every value takes its default. Lines
    // that are no value are left out, so that the next write leaves a sound file.
    std::string good;
    const bool sound = IsProfileText(bytes) && KeepGoodLines(bytes, good);
    m_config = ConfigFromText(sound ? bytes : good);
    if (sound) {
        m_state = LoadState::Ok;
        m_bWritable = true;
        return;
    }
    m_state = LoadState::Damaged;
    if (m_stamp != m_damagedStamp) {
        m_strDamagedCopy.clear();
        if (!m_bReadOnly)
            KeepDamagedCopyLocked(bytes);
        m_damagedStamp = m_stamp;
    }
    // The next write leaves out what could not be read: only once it is kept aside.
    m_bWritable = !m_strDamagedCopy.empty();
}

void CProfile::KeepDamagedCopyLocked(const std::string& bytes)
{
    // A name no earlier damaged copy has, taken at once (0600: it holds the user's values).
    for (int n = 1; n <= 1000; ++n) {
        const wxString name = m_strFile + ".damaged" + (n > 1 ? wxString::Format("-%d", n) : wxString());
        const int fd = open(name.utf8_str().data(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return;
        }
        close(fd);
        if (DurableWriteFile(name, bytes.data(), bytes.size()))
            m_strDamagedCopy = name;
        else
            unlink(name.utf8_str().data());
        return;
    }
}

void CProfile::RefreshLocked()
{
    if (!m_strFile.empty() && (m_bStale || m_state == LoadState::Unreadable || StampOf(m_strFile) != m_stamp))
        LoadLocked();
}

bool CProfile::ReadLocked(const wxString& section, const wxString& entry, wxString& value)
{
    const wxString key = KeyPath(section, entry);
    if (key.empty())
        return false;
    RefreshLocked();
    return m_config->HasEntry(key) && m_config->Read(key, &value);
}

BOOL CProfile::WriteLocked(const wxString& section, const wxString& entry, const wxString& value)
{
    const wxString key = KeyPath(section, entry);
    if (m_bReadOnly || key.empty())
        return FALSE;
    wxLogNull quiet; // the caller reports a failed write as the class library does: FALSE
    if (m_strFile.empty())
        return m_config->Write(key, value) ? TRUE : FALSE;

    const wxString folder = wxFileName(m_strFile).GetPath();
    if (!wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL))
        return FALSE;
    FolderLock lock(folder);
    RefreshLocked();
    if (!m_bWritable)
        return FALSE;
    // A value the file holds already is not written again: a list's widths are saved at every
    // change of its layout, and each write replaces the whole file durably.
    wxString stored;
    if (m_state == LoadState::Ok && m_stamp.exists && m_config->HasEntry(key) && m_config->Read(key, &stored) &&
        stored == value)
        return TRUE;
    m_bStale = true; // until the file holds what memory holds
    if (!m_config->Write(key, value))
        return FALSE;
    wxMemoryOutputStream out;
    if (!m_config->Save(out, wxConvUTF8))
        return FALSE;
    std::string text(out.GetLength(), '\0');
    out.CopyTo(text.data(), text.size());
    if (!m_stamp.exists) {
        // A new profile is the user's alone: made 0600 first, the replacement keeps the mode.
        const int fd = open(m_strFile.utf8_str().data(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0)
            close(fd);
    }
    if (!DurableWriteFile(m_strFile, text.data(), text.size()))
        return FALSE;
    m_stamp = StampOf(m_strFile);
    m_bStale = false;
    return TRUE;
}

CProfile::LoadState CProfile::GetLoadState()
{
    std::lock_guard lock(m_mutex);
    return m_state;
}

wxString CProfile::GetDamagedCopy()
{
    std::lock_guard lock(m_mutex);
    return m_strDamagedCopy;
}

bool CProfile::HasSection(const wxString& strSection)
{
    std::lock_guard lock(m_mutex);
    RefreshLocked();
    const wxString path = GroupPath(strSection);
    if (path.empty())
        return m_strFile.empty() || m_stamp.exists;
    return m_config->HasGroup(path);
}

bool CProfile::HasEntry(const wxString& strSection, const wxString& strEntry)
{
    std::lock_guard lock(m_mutex);
    const wxString key = KeyPath(strSection, strEntry);
    if (key.empty())
        return false;
    RefreshLocked();
    return m_config->HasEntry(key);
}

int CProfile::GetProfileInt(const wxString& strSection, const wxString& strEntry, int nDefault)
{
    std::lock_guard lock(m_mutex);
    wxString text;
    int value = nDefault;
    if (!ReadLocked(strSection, strEntry, text) || !ParseInt(text, value))
        return nDefault;
    return value;
}

BOOL CProfile::WriteProfileInt(const wxString& strSection, const wxString& strEntry, int nValue)
{
    std::lock_guard lock(m_mutex);
    return WriteLocked(strSection, strEntry, wxString::Format("%d", nValue));
}

wxString CProfile::GetProfileString(const wxString& strSection, const wxString& strEntry,
                                    const wxString& strDefault)
{
    std::lock_guard lock(m_mutex);
    wxString value;
    if (!ReadLocked(strSection, strEntry, value))
        return strDefault;
    return value;
}

BOOL CProfile::WriteProfileString(const wxString& strSection, const wxString& strEntry, const wxString& strValue)
{
    std::lock_guard lock(m_mutex);
    return WriteLocked(strSection, strEntry, strValue);
}

bool CProfile::GetProfileBinary(const wxString& strSection, const wxString& strEntry, std::vector<BYTE>& data)
{
    data.clear();
    wxString text;
    {
        std::lock_guard lock(m_mutex);
        if (!ReadLocked(strSection, strEntry, text))
            return false;
    }
    const wxScopedCharBuffer ascii = text.utf8_str();
    data.resize(wxBase64DecodedSize(ascii.length()));
    const size_t n = wxBase64Decode(data.data(), data.size(), ascii.data(), ascii.length());
    if (n == wxCONV_FAILED) {
        data.clear();
        return false;
    }
    data.resize(n);
    return true;
}

BOOL CProfile::WriteProfileBinary(const wxString& strSection, const wxString& strEntry, const BYTE* pData,
                                  UINT nBytes)
{
    if (!pData && nBytes > 0)
        return FALSE;
    const wxString text = nBytes ? wxBase64Encode(pData, nBytes) : wxString();
    std::lock_guard lock(m_mutex);
    return WriteLocked(strSection, strEntry, text);
}

void SetAppProfile(std::unique_ptr<CProfile> profile)
{
    std::lock_guard lock(g_appMutex);
    g_appProfile = std::move(profile);
}

CProfile& GetAppProfile()
{
    std::lock_guard lock(g_appMutex);
    if (!g_appProfile) {
        // The console application object is enough here (tests without windows have only it).
        const wxAppConsole* app = wxAppConsole::GetInstance();
        if (app && !app->GetVendorName().empty() && !app->GetAppName().empty())
            g_appProfile = CProfile::OpenUser(app->GetVendorName(), app->GetAppName());
        if (!g_appProfile)
            g_appProfile = std::make_unique<CProfile>();
    }
    return *g_appProfile;
}
