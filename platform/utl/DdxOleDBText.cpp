// The text exchanges: an edit, an editable combo's edit or a drop list's entry to a wide
// text column and back.
#include "utl/DdxOleDB.h"

#include "utl/DdxSupport.h"

#include <algorithm>
#include <cwchar>

void DDX_OleDBTextBuffer(CDataExchange* pDX, int nIDC, wchar_t* value, std::size_t capacity, DBLENGTH& length,
                         DBSTATUS& status, int maxChars, BOOL bAllowNull, BOOL bRequired,
                         const wxString& caption, const wxString& message)
{
    wxWindow* ctrl = pDX->PrepareEditCtrl(nIDC);
    if (!ctrl || !value || capacity == 0)
        return;
    // The column never takes more than its buffer holds, whatever the caller says.
    const std::size_t room = capacity - 1;
    const std::size_t limit = maxChars > 0 ? std::min<std::size_t>(static_cast<std::size_t>(maxChars), room) : room;

    if (!pDX->m_bSaveAndValidate) {
        // The terminator bounds the text, not the length, which a caller may have left stale.
        ddx::ShowText(ctrl, ddx::IsNull(status) ? wxString() : wxString(value, wcsnlen(value, room)),
                      static_cast<int>(limit));
        return;
    }

    wxString text;
    if (!ddx::ReadText(ctrl, text))
        return;
    if (text.empty()) {
        if (!bAllowNull && bRequired) {
            if (!message.empty())
                pDX->Fail(message, caption);
            pDX->Fail(ddx::MsgRequired(), caption);
        }
        value[0] = L'\0';
        length = 0;
        status = DBSTATUS_S_ISNULL;
        return;
    }
    if (text.length() > limit)
        pDX->Fail(ddx::MsgTooLong(static_cast<int>(limit)));

    const std::wstring wide = text.ToStdWstring();
    std::copy(wide.begin(), wide.end(), value);
    value[wide.size()] = L'\0';
    length = static_cast<DBLENGTH>(wide.size() * 2);
    status = DBSTATUS_S_OK;
}
