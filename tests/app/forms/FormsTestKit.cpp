/*
 * Checks printed pages in two ways: RenderPage runs pdftoppm and the pixel counters look for ink
 * in the image, while LineText picks words by position from an already parsed page. Both take form
 * coordinates, where y runs downwards as negative numbers.
 */
#include "FormsTestKit.h"

#include "PdfText.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace formstest {

wxImage RenderPage(const wxString& pdf, int page)
{
    // Only the unique name is wanted: the file created with it is removed, and pdftoppm adds .png
    // to the root, with no page number because of -singlefile.
    const wxString root = wxFileName::CreateTempFileName("formpage");
    wxRemoveFile(root);
    const wxString number = wxString::Format("%d", page);
    // Without anti-aliasing a line of one unit is one row of dark pixels, not two grey ones.
    const wchar_t* argv[] = {L"pdftoppm", L"-r", L"254", L"-gray", L"-png", L"-aa", L"no", L"-aaVector", L"no",
                             L"-singlefile", L"-f", number.wc_str(),
                             L"-l", number.wc_str(), pdf.wc_str(), root.wc_str(), nullptr};
    const long rc = wxExecute(const_cast<wchar_t**>(argv), wxEXEC_SYNC | wxEXEC_NOEVENTS);
    wxImage image;
    if (rc == 0) {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        image.LoadFile(root + ".png", wxBITMAP_TYPE_PNG);
    }
    wxRemoveFile(root + ".png");
    return image;
}

int DarkPixels(const wxImage& image, int left, int top, int right, int bottom)
{
    // -1 keeps a page that failed to render apart from an empty area, which gives 0.
    if (!image.IsOk())
        return -1;
    int dark = 0;
    for (int y = std::max(0, -top); y < std::min(image.GetHeight(), -bottom); ++y)
        for (int x = std::max(0, left); x < std::min(image.GetWidth(), right); ++x)
            if (image.GetRed(x, y) < 128)
                ++dark;
    return dark;
}

int MarkPixels(const wxImage& image, int x, int y)
{
    // For a box at (100, -200) this counts columns 108 to 126 and rows 208 to 226, 361 pixels in
    // all.
    return DarkPixels(image, x + 8, y - 8, x + 27, y - 27);
}

} // namespace formstest

namespace formstest {

wxString Decoded(wxString text)
{
    text.Replace("&apos;", "'");
    text.Replace("&quot;", "\"");
    text.Replace("&lt;", "<");
    text.Replace("&gt;", ">");
    // The ampersand comes last, so that &amp;lt; ends as the text &lt; and is not decoded twice.
    text.Replace("&amp;", "&");
    return text;
}

wxString LineText(const testenv::PdfPage& page, int x, int y, int toX)
{
    std::vector<const testenv::PdfWord*> words;
    // Both x limits are moved left by one point, so ranges that meet at toX neither share a word
    // nor lose one.
    for (const auto& w : page.words)
        if (std::abs(w.yMin - Py(y)) < 2.0 && w.xMin >= Px(x) - 1.0 && w.xMin < Px(toX) - 1.0)
            words.push_back(&w);
    std::sort(words.begin(), words.end(), [](auto* a, auto* b) { return a->xMin < b->xMin; });
    wxString text;
    for (const auto* w : words)
        text += (text.empty() ? "" : " ") + Decoded(w->text);
    return text;
}

} // namespace formstest
