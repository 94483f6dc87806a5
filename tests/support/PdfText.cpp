/*
 * Turns a PDF into words with positions by running pdftotext and scanning its HTML output with
 * regular expressions. The text is first cut into one chunk per page, then each chunk is searched
 * for words, which keep the order of the output. The temporary file is removed whether or not the
 * tool succeeded.
 */
#include "PdfText.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/regex.h>
#include <wx/utils.h>

namespace testenv {

const PdfWord* PdfPage::Find(const wxString& text) const
{
    // The match is exact and case-sensitive; the pointer refers into words and lasts only until
    // that vector changes.
    for (const PdfWord& w : words)
        if (w.text == text)
            return &w;
    return nullptr;
}

namespace {

double Number(const wxRegEx& re, const wxString& text, int n)
{
    double v = 0;
    // The text must be the one last matched by re. ToCDouble expects a decimal point whatever the
    // locale.
    re.GetMatch(text, n).ToCDouble(&v);
    return v;
}

// A word as printed: the file writes &, <, >, " and ' as entities.
wxString Unescaped(wxString text)
{
    // The ampersand comes last: a printed &lt; arrives as &amp;lt; and must end as &lt;, not as a
    // bare less-than sign.
    for (const auto& [entity, ch] : {std::pair{"&lt;", "<"}, std::pair{"&gt;", ">"}, std::pair{"&quot;", "\""},
                                     std::pair{"&apos;", "'"}, std::pair{"&amp;", "&"}})
        text.Replace(entity, ch);
    return text;
}

} // namespace

std::vector<PdfPage> ReadPdfWords(const wxString& pdf)
{
    std::vector<PdfPage> pages;
    wxString html = wxFileName::CreateTempFileName("pdfwords");
    const wchar_t* argv[] = {L"pdftotext", L"-bbox", pdf.wc_str(), html.wc_str(), nullptr};
    const long rc = wxExecute(const_cast<wchar_t**>(argv), wxEXEC_SYNC | wxEXEC_NOEVENTS);
    wxString text;
    if (rc == 0)
        wxFFile(html).ReadAll(&text, wxConvUTF8);
    wxRemoveFile(html);
    if (rc != 0)
        return pages;

    wxRegEx page("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">");
    wxRegEx word("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
    size_t start = 0, len = 0;
    // Each page's text runs to the next page's opening tag.
    std::vector<wxString> chunks;
    // Chunks lag one behind pages: the text before the first page is dropped, the second match
    // stores chunk 0, and the remainder after the loop becomes the last page's chunk.
    while (page.Matches(text)) {
        page.GetMatch(&start, &len, 0);
        if (!pages.empty())
            chunks.push_back(text.Left(start));
        PdfPage p;
        p.width = Number(page, text, 1);
        p.height = Number(page, text, 2);
        pages.push_back(p);
        text = text.Mid(start + len);
    }
    chunks.push_back(text);
    for (size_t i = 0; i < pages.size(); ++i) {
        wxString chunk = chunks[i];
        while (word.Matches(chunk)) {
            PdfWord w;
            w.xMin = Number(word, chunk, 1);
            w.yMin = Number(word, chunk, 2);
            w.xMax = Number(word, chunk, 3);
            w.yMax = Number(word, chunk, 4);
            w.text = Unescaped(word.GetMatch(chunk, 5));
            pages[i].words.push_back(w);
            word.GetMatch(&start, &len, 0);
            chunk = chunk.Mid(start + len);
        }
    }
    return pages;
}

} // namespace testenv
