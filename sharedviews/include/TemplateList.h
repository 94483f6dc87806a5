// The templates saved for each entity, in the profile's section "Modelli": "t<entity>" holds
// their number, "t<entity>n<i>" (i from 1) their full paths. Card, list and document
// templates of one entity share one list.
#pragma once

#include <wx/string.h>

#include <vector>

class CProfile;

// The paths listed for the entity, in order (empty entries kept).
std::vector<wxString> GetTemplateList(int nEntity, CProfile& profile);
// The path is listed for the entity, spelt exactly so.
bool IsTemplateListed(int nEntity, const wxString& strPath, CProfile& profile);
// Appends the path as entry count + 1, then, only when that was written, the new count.
bool AddTemplateToList(int nEntity, const wxString& strPath, CProfile& profile);
