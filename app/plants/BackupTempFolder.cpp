#include "plants/BackupTempFolder.h"

#include "win/folders.h"

#include <wx/filename.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

CBackupTempFolder::CBackupTempFolder()
{
    const wxString parent = GetPrivateTempFolder("Velmora", "Brivolta");
    if (parent.empty()) {
        m_strError = "no private temporary folder";
        return;
    }
    std::string name = std::string(wxFileName(parent, "backup-XXXXXX").GetFullPath().fn_str());
    if (!::mkdtemp(name.data())) {
        m_strError = "cannot make a temporary folder in " + parent + ": " + wxString::FromUTF8(std::strerror(errno));
        return;
    }
    m_strPath = wxString(name.c_str(), wxConvFile);
}

CBackupTempFolder::~CBackupTempFolder()
{
    if (!m_strPath.empty())
        wxFileName::Rmdir(m_strPath, wxPATH_RMDIR_RECURSIVE);
}

wxString CBackupTempFolder::File(const wxString& name) const
{
    return wxFileName(m_strPath, name).GetFullPath();
}
