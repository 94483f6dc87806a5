// The news page of the maker's site: a title and a body of three fields separated by colons,
// the news number, the link (without "https://"; "nolink" for none) and the text.
#pragma once

#include <wx/string.h>

struct NewsItem {
    int nNumber = 0;
    wxString strLink; // empty: no link
    wxString strText;
    wxString strTitle;
};

// The page's item when it is one newer than the last followed (Application\NewsInfo); false for
// an older item, an unexpected page or the site's "no news" answer.
bool ReadNewsPage(const wxString& page, int nLastFollowed, NewsItem& item);

// A news link is opened only as "https://" + link, and not at all when it is empty or holds
// blanks or control characters.
bool IsSafeNewsLink(const wxString& link);

// The news page's address on the maker's site.
wxString NewsPageAddress();
