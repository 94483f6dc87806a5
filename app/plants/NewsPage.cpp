/*
 * Turns the news page's text into a NewsItem and decides whether it is worth showing. The body is
 * split at its first two colons, and an item whose number does not exceed the last one followed is
 * refused. The page's address and the test a link must pass are here too.
 */
#include "plants/NewsPage.h"

#include "MakerSite.h"

#include <wx/wxcrt.h>

namespace {

const char* const kNewsPath = "/script/notizie.php?idprod=2";
// The site's answer when it has nothing to say.
const char* const kNoNews = "HTTP:2256";

// The text between two tags, or false when either is missing.
bool Between(const wxString& page, const wxString& open, const wxString& close, wxString& out)
{
    const size_t start = page.find(open);
    if (start == wxString::npos)
        return false;
    const size_t from = start + open.length();
    const size_t end = page.find(close, from);
    if (end == wxString::npos)
        return false;
    out = page.Mid(from, end - from);
    return true;
}

} // namespace

bool ReadNewsPage(const wxString& page, int nLastFollowed, NewsItem& item)
{
    wxString body;
    // The seven characters are the paragraph's own; with fewer, the unsigned length below would
    // wrap around.
    if (!Between(page, "<body>", "</body>", body) || body.length() < 7)
        return false;
    // The site wraps the text in a paragraph: its three leading and four trailing characters go.
    body = body.Mid(3, body.length() - 7).Strip(wxString::both);
    if (body == kNoNews)
        return false;
    // "12:nolink:Orari: nuovi" gives number 12, no link and the text "Orari: nuovi": later colons
    // belong to the text.
    const size_t first = body.find(':');
    const size_t second = first == wxString::npos ? wxString::npos : body.find(':', first + 1);
    if (second == wxString::npos)
        return false;
    long number = 0;
    if (!body.Left(first).Strip(wxString::both).ToLong(&number) || nLastFollowed >= number)
        return false;
    // The item is first written here, so a refused page leaves it untouched.
    item.nNumber = static_cast<int>(number);
    item.strLink = body.Mid(first + 1, second - first - 1);
    if (item.strLink == "nolink")
        item.strLink.clear();
    item.strText = body.Mid(second + 1);
    wxString title;
    // A page without a title is still accepted, with an empty one.
    Between(page, "<title>", "</title>", title);
    item.strTitle = title.Strip(wxString::both);
    return true;
}

bool IsSafeNewsLink(const wxString& link)
{
    if (link.empty())
        return false;
    for (const wxUniChar c : link) {
        const wxUniChar::value_type v = c.GetValue();
        // wxIsspace adds the blanks beyond the ranges tested by number.
        if (v <= 0x20 || v == 0x7F || (v >= 0x80 && v < 0xA0) || wxIsspace(c))
            return false;
    }
    return true;
}

wxString NewsPageAddress()
{
    return MakeMakerAddress(kNewsPath);
}
