// A fresh folder of its own inside the program's private temporary folder, for the copies a
// backup or a restore works on; removed with everything in it when it goes, on every path.
// A process killed meanwhile leaves it behind: a later start removes it (RemoveLeftovers).
#pragma once

#include <wx/string.h>

#include <chrono>
#include <vector>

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

    // Removes the folders that processes killed before `before` left (and that no process
    // holds); returns them.
    static std::vector<wxString> RemoveLeftovers(std::chrono::system_clock::time_point before);

private:
    wxString m_strPath;
    wxString m_strError;
    int m_fd = -1; // held open while the folder lives, so that no sweep takes it as left over
};
