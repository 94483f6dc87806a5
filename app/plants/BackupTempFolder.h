// A fresh folder of its own inside the program's private temporary folder, for the copies a
// backup or a restore works on; removed with everything in it when it goes, on every path.
#pragma once

#include <wx/string.h>

class CBackupTempFolder {
public:
    CBackupTempFolder();
    ~CBackupTempFolder();
    CBackupTempFolder(const CBackupTempFolder&) = delete;
    CBackupTempFolder& operator=(const CBackupTempFolder&) = delete;

    bool IsOk() const { return !m_strPath.empty(); }
    const wxString& GetPath() const { return m_strPath; }
    const wxString& GetError() const { return m_strError; }
    // A file of the folder by its bare name.
    wxString File(const wxString& name) const;

private:
    wxString m_strPath;
    wxString m_strError;
};
