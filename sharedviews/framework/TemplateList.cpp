/*
 * Keeps numbered lists of template paths in the profile, one list per entity. Entity 3 with two
 * paths has the count in "t3" and the paths in "t3n1" and "t3n2".
 */
#include "TemplateList.h"

#include "win/profile.h"

namespace {
const char* const kSection = "Modelli";

wxString CountEntry(int nEntity)
{
    return wxString::Format("t%d", nEntity);
}

wxString PathEntry(int nEntity, int i)
{
    return wxString::Format("t%dn%d", nEntity, i);
}
} // namespace

std::vector<wxString> GetTemplateList(int nEntity, CProfile& profile)
{
    std::vector<wxString> paths;
    const int count = profile.GetProfileInt(kSection, CountEntry(nEntity), 0);
    for (int i = 1; i <= count; ++i)
        paths.push_back(profile.GetProfileString(kSection, PathEntry(nEntity, i)));
    return paths;
}

bool IsTemplateListed(int nEntity, const wxString& strPath, CProfile& profile)
{
    // Blank entries are passed over, so an empty path is not found.
    for (const wxString& path : GetTemplateList(nEntity, profile))
        if (!path.empty() && path == strPath)
            return true;
    return false;
}

bool AddTemplateToList(int nEntity, const wxString& strPath, CProfile& profile)
{
    const int count = profile.GetProfileInt(kSection, CountEntry(nEntity), 0);
    // The path goes in before the count, so a failed write leaves readers with the old list.
    if (!profile.WriteProfileString(kSection, PathEntry(nEntity, count + 1), strPath))
        return false;
    return profile.WriteProfileInt(kSection, CountEntry(nEntity), count + 1) != FALSE;
}
