/*
 * Gives each backup or restore its own uniquely named folder under the private temporary folder.
 * The constructor creates it and opens a descriptor on it, the destructor removes both, and
 * RemoveLeftovers looks in the same parent for the same prefix.
 */
#include "plants/BackupTempFolder.h"

#include "win/durable.h"
#include "win/folders.h"

#include <wx/filename.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {
const char* const kPrefix = "backup-";
}

CBackupTempFolder::CBackupTempFolder()
{
    const wxString parent = GetPrivateTempFolder("Velmora", "Brivolta");
    if (parent.empty()) {
        m_strError = "no private temporary folder";
        return;
    }
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer, which
    // afterwards holds the real path.
    std::string name = std::string(wxFileName(parent, wxString(kPrefix) + "XXXXXX").GetFullPath().fn_str());
    if (!::mkdtemp(name.data())) {
        m_strError = "cannot make a temporary folder in " + parent + ": " + wxString::FromUTF8(std::strerror(errno));
        return;
    }
    m_fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    m_strPath = wxString(name.c_str(), wxConvFile);
}

CBackupTempFolder::~CBackupTempFolder()
{
    // The descriptor is closed after the removal, so the folder still counts as held while it is
    // being emptied.
    if (!m_strPath.empty())
        wxFileName::Rmdir(m_strPath, wxPATH_RMDIR_RECURSIVE);
    if (m_fd >= 0)
        ::close(m_fd);
}

std::vector<wxString> CBackupTempFolder::RemoveLeftovers(std::chrono::system_clock::time_point before)
{
    const wxString parent = GetPrivateTempFolder("Velmora", "Brivolta");
    if (parent.empty())
        return {};
    return RemoveLeftoverTempFolders(parent, kPrefix, before);
}

wxString CBackupTempFolder::File(const wxString& name) const
{
    // Only builds the path and creates nothing; call it once IsOk is true, since the folder part
    // is otherwise empty.
    return wxFileName(m_strPath, name).GetFullPath();
}
