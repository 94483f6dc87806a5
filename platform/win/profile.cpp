#include "profile.h"

#include "folders.h"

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
    wxLogNull quiet; // a damaged line is skipped, not shown to the user
    m_stamp = StampOf(m_strFile);
    if (m_strFile.empty()) {
        wxMemoryInputStream empty("", 0);
        m_config = std::make_unique<wxFileConfig>(empty);
    } else {
        m_config = std::make_unique<wxFileConfig>(wxString(), wxString(), m_strFile, wxString(),
                                                  wxCONFIG_USE_LOCAL_FILE);
    }
    m_config->SetExpandEnvVars(false); // values are taken as written ("$" in a path or a password)
    m_config->SetUmask(0077);          // per-user values are the user's alone
}

void CProfile::RefreshLocked()
{
    if (!m_strFile.empty() && StampOf(m_strFile) != m_stamp)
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
    if (m_strFile.empty())
        return m_config->Write(key, value) ? TRUE : FALSE;

    const wxString folder = wxFileName(m_strFile).GetPath();
    if (!wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL))
        return FALSE;
    FolderLock lock(folder);
    RefreshLocked();
    wxLogNull quiet; // the caller reports a failed write as the class library does: FALSE
    if (!m_config->Write(key, value) || !m_config->Flush())
        return FALSE;
    m_stamp = StampOf(m_strFile);
    return TRUE;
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
