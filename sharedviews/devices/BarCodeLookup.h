// An article found by its bar code: the code as a reader or the user gives it, what is
// searched, and the answer shown.
#pragma once

#include "Lookups.h"
#include "db/Session.h"

#include <wx/string.h>

#include <string>
#include <vector>

namespace devices {

// The code to search for in the text of the code field: only its digits (a reader's text
// is not filtered as typing is); unless in manual mode, an 8- or 13-digit EAN code loses its
// check digit. True when the code (12 or 7 digits) is to be searched.
bool BarCodeToSearch(const wxString& strText, bool bManuale, wxString& strCode);

// The article (and variant) of a company whose stored code is this one: the article's own
// code first, then its variants'. False when none has it or the query fails.
bool FindArticleByBarCode(db::CSession& session, long nIDDitta, const wxString& strCode, long& nIDArticolo,
                          long& nIDVarArt);

// The two statements of the search for a code of nLength characters (the article's own code,
// then its variants'), and the values both take for a company and a code: the company, the
// code, then the pieces of the code that let the engine find it through an index.
std::wstring ArticleBarCodeQuery(size_t nLength);
std::wstring VariantBarCodeQuery(size_t nLength);
std::vector<SqlParam> BarCodeValues(long nIDDitta, const std::wstring& strCode);

// The answer to a search: the message, and the beep (MB_ICONINFORMATION, MB_ICONWARNING, or
// 0 for none).
struct BarCodeAnswer {
    wxString strMessage;
    long nBeep = 0;
};
BarCodeAnswer AnswerFor(bool bFound, size_t nLength);

} // namespace devices
