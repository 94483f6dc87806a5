// Read access to registry keys: the per-user profiles and the installer's machine-wide values.
//
// A key "Software\<vendor>\<product>[\<section>...]" is the profile file of that product (see
// win/profile.h): in the current user's hive the per-user file, in the machine hive the
// machine-wide one. The rest of the key is the section. Keys outside that form do not exist
// here. Names are compared without regard to case.
#pragma once

#include "win/types.h"

#include <wx/string.h>

#include <memory>

class CProfile;

// The registry roots the program reads from.
enum HKEY : int {
    HKEY_CURRENT_USER = 1,
    HKEY_LOCAL_MACHINE = 2,
};

class CRegEx {
public:
    CRegEx();
    ~CRegEx();
    CRegEx(const CRegEx&) = delete;
    CRegEx& operator=(const CRegEx&) = delete;

    // Opens a key of the current user (bCurrentUser true) or of the machine (false); true when
    // the key exists. Every access is a read: bReadOnly is accepted for the callers' sake.
    bool SetKey(const wxString& strSubKey, bool bCurrentUser, bool bReadOnly = true);
    bool OpenKey(HKEY hRoot, const wxString& strSubKey);
    bool IsOpen() const { return m_profile != nullptr; }
    HKEY GetRoot() const { return m_hRoot; }

    // "" when the value is absent or no key is open.
    wxString GetKeyValueString(const wxString& strName);
    // 0 when the value is absent, not a whole number, or no key is open.
    int GetKeyValueInt(const wxString& strName);

    void CloseKey();

private:
    std::unique_ptr<CProfile> m_profile;
    wxString m_strSection;
    HKEY m_hRoot = HKEY_CURRENT_USER;
};
