// A query of any select list whose '?' markers take values bound as parameters, never
// spliced into the text: the lookups' own statements and the uniqueness test's safe form.
#pragma once

#include "Lookups.h"
#include "db/Command.h"

#include <cwchar>
#include <memory>
#include <vector>

#include <wx/string.h>

namespace shvw {

class CBoundDynamicAccessor : public db::CDynamicAccessor {
public:
    void AttachCore(db::CommandCore& core)
    {
        db::CDynamicAccessor::AttachCore(core);
        m_boundCore = &core;
    }
    // The values of the markers, in order; kept here until the next call.
    void BindValues(const std::vector<SqlParam>& values);

private:
    struct Slot {
        LONG integer = 0;
        double real = 0;
        std::vector<wchar_t> text;
    };
    db::CommandCore* m_boundCore = nullptr;
    std::vector<Slot> m_slots;
};

using CBoundQuery = db::CCommand<CBoundDynamicAccessor>;

// Opens `sql` with the values bound; S_OK or the failing result.
HRESULT OpenBound(CBoundQuery& query, db::CSession& session, const wchar_t* sql, const std::vector<SqlParam>& values);

// The first column of every row as an integer (null as 0); false when the query cannot be
// opened or read.
bool ReadIds(db::CSession& session, const wchar_t* sql, const std::vector<SqlParam>& values, std::vector<LONG>& out);

// A text member of a record, at most its buffer's characters.
template <std::size_t N>
wxString Text(const wchar_t (&buffer)[N])
{
    return wxString(buffer, wcsnlen(buffer, N - 1));
}

// The wait cursor while an object lives, where there is a display to show it on.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    bool m_shown = false;
};

} // namespace shvw
