#include "core/update/SetupFolder.h"

#include "win/durable.h"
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

// Downloads in progress carry the durable writer's temporary names beside the package
// ("<package>.XXXXXX.tmp"); earlier versions of the program named them "<package>.part-XXXXXX".
const char* const kTemporarySuffix = ".tmp";
const char* const kEarlierTemporaryTag = ".part-";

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
    // Made with mode 0600 in a private folder: no one else can have put it there or open it.
    const wxString temp = MakeTempFileBeside(Package());
    if (temp.empty())
        return -1;
    const int fd = open(temp.fn_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        RemoveFile(temp);
        return -1;
    }
    strPath = temp;
    return fd;
}

bool CSetupFolder::Publish(const wxString& strTemporary, const std::string& signature) const
{
    if (!DurableWriteFile(Signature(), signature.data(), signature.size())) {
        RemoveFile(strTemporary);
        return false;
    }
    if (!DurableReplaceFile(strTemporary, Package())) {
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
    std::vector<wxString> leftovers;
    for (bool more = dir.IsOpened() && dir.GetFirst(&name, wxString(), wxDIR_FILES | wxDIR_HIDDEN); more;
         more = dir.GetNext(&name))
        if ((name.StartsWith(m_strName + ".") && name.EndsWith(kTemporarySuffix))
            || name.StartsWith(m_strName + kEarlierTemporaryTag))
            leftovers.push_back(m_strFolder + "/" + name);
    for (const wxString& path : leftovers)
        RemoveFile(path);
}
