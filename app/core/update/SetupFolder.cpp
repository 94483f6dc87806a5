#include "core/update/SetupFolder.h"

#include "win/folders.h"

#include <wx/dir.h>
#include <wx/filename.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const char* const kTemporaryTag = ".part-";

// One more level inside the private temporary folder, so that nothing else that cleans
// that folder takes a package waiting for the next start. It must be a real folder of
// this user, private, not a link put in its place.
wxString MakePrivateSubfolder(const wxString& parent, const wxString& name)
{
    const wxString path = parent + "/" + name;
    const wxScopedCharBuffer native = path.fn_str();
    if (mkdir(native.data(), 0700) != 0 && errno != EEXIST)
        return wxString();
    struct stat st;
    if (lstat(native.data(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
        return wxString();
    if ((st.st_mode & 07777) != 0700 && chmod(native.data(), 0700) != 0)
        return wxString();
    return path;
}

bool RemoveFile(const wxString& path)
{
    return unlink(path.fn_str()) == 0 || errno == ENOENT;
}

bool WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

CSetupFolder::CSetupFolder(const wxString& strSetupName)
    : m_strName(strSetupName)
{
    if (!IsPlainName(strSetupName))
        return;
    const wxString temp = GetPrivateTempFolder("Velmora", "Brivolta");
    if (!temp.empty())
        m_strFolder = MakePrivateSubfolder(temp, "update");
}

wxString CSetupFolder::Path(const wxString& suffix) const
{
    return m_strFolder + "/" + m_strName + suffix;
}

wxString CSetupFolder::Package() const
{
    return Path(wxString());
}

wxString CSetupFolder::Signature() const
{
    return Path(".sig");
}

wxString CSetupFolder::StartedMark() const
{
    return Path(".started");
}

bool CSetupFolder::HasPackage() const
{
    return IsOk() && wxFileName::FileExists(Package());
}

bool CSetupFolder::WasStarted() const
{
    return IsOk() && wxFileName::FileExists(StartedMark());
}

bool CSetupFolder::MarkStarted() const
{
    if (!IsOk())
        return false;
    const int fd = open(StartedMark().fn_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    return fd >= 0 && close(fd) == 0;
}

bool CSetupFolder::ReadSignature(std::string& signature) const
{
    signature.clear();
    if (!IsOk())
        return false;
    FILE* file = std::fopen(Signature().fn_str(), "rb");
    if (!file)
        return false;
    char buffer[256];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0 && signature.size() < 4096)
        signature.append(buffer, n);
    std::fclose(file);
    return true;
}

int CSetupFolder::CreateTemporary(wxString& strPath) const
{
    if (!IsOk())
        return -1;
    std::string pattern = Path(kTemporaryTag).utf8_string() + "XXXXXX";
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0)
        strPath = wxString::FromUTF8(pattern);
    return fd;
}

bool CSetupFolder::Publish(const wxString& strTemporary, const std::string& signature) const
{
    wxString strSigTemp;
    const int fd = CreateTemporary(strSigTemp);
    if (fd < 0)
        return false;
    const bool written = WriteAll(fd, signature) && fsync(fd) == 0;
    if (close(fd) != 0 || !written || rename(strSigTemp.fn_str(), Signature().fn_str()) != 0) {
        RemoveFile(strSigTemp);
        return false;
    }
    if (rename(strTemporary.fn_str(), Package().fn_str()) != 0) {
        RemoveFile(Signature());
        return false;
    }
    return true;
}

bool CSetupFolder::RemovePackage() const
{
    if (!IsOk())
        return false;
    const bool removed = RemoveFile(Package()) && RemoveFile(Signature());
    RemoveFile(StartedMark());
    return removed;
}

void CSetupFolder::RemoveLeftovers() const
{
    if (!IsOk())
        return;
    wxDir dir(m_strFolder);
    wxString name;
    const wxString prefix = m_strName + kTemporaryTag;
    std::vector<wxString> leftovers;
    for (bool more = dir.IsOpened() && dir.GetFirst(&name, wxString(), wxDIR_FILES | wxDIR_HIDDEN); more;
         more = dir.GetNext(&name))
        if (name.StartsWith(prefix))
            leftovers.push_back(m_strFolder + "/" + name);
    for (const wxString& path : leftovers)
        RemoveFile(path);
}
