/*
 * Answers registry-style reads from profile files: OpenKey splits a key path into a file and a
 * section, and the value getters then query that pair. The profile is kept once both file and
 * section are found to exist.
 */
#include "utl/RegEx.h"

#include "win/profile.h"

#include <wx/tokenzr.h>

#include <vector>

CRegEx::CRegEx() = default;
CRegEx::~CRegEx() = default;

bool CRegEx::SetKey(const wxString& strSubKey, bool bCurrentUser, bool /*bReadOnly*/)
{
    return OpenKey(bCurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE, strSubKey);
}

bool CRegEx::OpenKey(HKEY hRoot, const wxString& strSubKey)
{
    // Closing first means that a failed open does not leave the previous key readable.
    CloseKey();
    std::vector<wxString> levels;
    wxStringTokenizer tokens(strSubKey, "\\", wxTOKEN_STRTOK);
    while (tokens.HasMoreTokens())
        levels.push_back(tokens.GetNextToken());
    if (levels.size() < 3 || !levels[0].IsSameAs("Software", false))
        return false;

    wxString section;
    // The levels after the product are joined again: "Software\V\P\A\B" gives the section "A\B",
    // and "Software\V\P" gives an empty one.
    for (size_t i = 3; i < levels.size(); ++i)
        section += (section.empty() ? "" : "\\") + levels[i];

    // Read-only in both hives: the per-user file is only read here, never created.
    const wxString file = hRoot == HKEY_LOCAL_MACHINE ? CProfile::FindMachineFile(levels[1], levels[2])
                                                      : CProfile::UserFile(levels[1], levels[2]);
    if (file.empty())
        return false;
    auto profile = std::make_unique<CProfile>(file, true);
    if (!profile->FileExists() || !profile->HasSection(section))
        return false;

    m_profile = std::move(profile);
    m_strSection = section;
    m_hRoot = hRoot;
    return true;
}

wxString CRegEx::GetKeyValueString(const wxString& strName)
{
    return m_profile ? m_profile->GetProfileString(m_strSection, strName) : wxString();
}

int CRegEx::GetKeyValueInt(const wxString& strName)
{
    return m_profile ? m_profile->GetProfileInt(m_strSection, strName, 0) : 0;
}

void CRegEx::CloseKey()
{
    m_profile.reset();
    m_strSection.clear();
}
