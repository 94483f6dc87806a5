/*
 * Looks up a value by key in a text file of base64 pairs, and writes such files. Reading checks
 * the first line, then decodes keys line by line until one matches; a value is decoded only for
 * that match. Since base64 has no blanks or line ends, those inside a key or value can't break the
 * layout.
 */
#include "utl/CertValue.h"

#include <wx/base64.h>
#include <wx/ffile.h>
#include <wx/file.h>
#include <wx/log.h>
#include <wx/tokenzr.h>

#include <optional>
#include <string>

namespace {

const char* const kMagic = "VMRCERT 1";

std::optional<wxString> DecodeText(const wxString& base64)
{
    const wxScopedCharBuffer ascii = base64.utf8_str();
    // Sized for the largest possible result; the count of bytes really written trims it below.
    std::string bytes(wxBase64DecodedSize(ascii.length()), '\0');
    const size_t n = wxBase64Decode(bytes.data(), bytes.size(), ascii.data(), ascii.length());
    if (n == wxCONV_FAILED)
        return std::nullopt;
    bytes.resize(n);
    wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    // FromUTF8 answers bad bytes with an empty string, so empty text counts as an error only when
    // there were bytes; an empty value is valid.
    if (text.empty() && n > 0)
        return std::nullopt; // not UTF-8
    return text;
}

wxString EncodeText(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return wxBase64Encode(utf8.data(), utf8.length());
}

} // namespace

BOOL GetCertValue(CERTITEM* pItem, const wxString& strFile)
{
    if (!pItem)
        return FALSE;
    pItem->strValue.clear();

    wxLogNull quiet;
    wxFFile file(strFile, "rb");
    wxString content;
    if (!file.IsOpened() || !file.ReadAll(&content, wxConvUTF8))
        return FALSE;

    wxStringTokenizer lines(content, "\r\n", wxTOKEN_STRTOK);
    if (!lines.HasMoreTokens() || lines.GetNextToken().Trim() != kMagic)
        return FALSE;
    while (lines.HasMoreTokens()) {
        const wxString line = lines.GetNextToken();
        const int blank = line.Find(' ');
        if (blank == wxNOT_FOUND)
            continue;
        const auto key = DecodeText(line.Left(blank));
        // A line whose key does not decode is skipped. Of duplicate keys the first decides, even
        // when its value turns out malformed.
        if (!key || *key != pItem->strKey)
            continue;
        const auto value = DecodeText(line.Mid(blank + 1).Trim());
        if (!value)
            return FALSE;
        pItem->strValue = *value;
        return TRUE;
    }
    return FALSE;
}

bool WriteCertFile(const wxString& strFile, const std::vector<CERTITEM>& items)
{
    wxString content = wxString(kMagic) + "\n";
    for (const CERTITEM& item : items)
        content += EncodeText(item.strKey) + " " + EncodeText(item.strValue) + "\n";

    wxLogNull quiet;
    // If a write fails, the temporary is dropped and the old file stays as it was.
    wxTempFile file(strFile);
    return file.IsOpened() && file.Write(content, wxConvUTF8) && file.Commit();
}
