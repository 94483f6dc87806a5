// A query of any select list whose '?' markers take values bound as parameters, never
// spliced into the text: the lookups' own statements and the uniqueness test's safe form.
#pragma once

#include "Lookups.h"
#include "db/Command.h"
#include "db/Provider.h"

#include <cstdint>
#include <cwchar>
#include <memory>
#include <string_view>
#include <vector>

#include <wx/string.h>

namespace shvw {

// Values for the '?' markers of a command whose SQL is composed at run time, in place of
// the markers the accessor binds itself: a dynamic accessor's, or a record's own columns
// read over a statement with as many markers as the filters in force.
class CBoundValueSlots {
public:
    // The values of the markers, in order; kept here until the next call.
    void BindValues(db::CommandCore* core, const std::vector<SqlParam>& values);

private:
    struct Slot {
        LONG integer = 0;
        double real = 0;
        std::vector<wchar_t> text;
        std::int64_t wide = 0;
        CURRENCY amount{};
        DBTIMESTAMP stamp{};
    };
    std::vector<Slot> m_slots;
};

template <class TBase>
class CBoundValues : public TBase {
public:
    void AttachCore(db::CommandCore& core)
    {
        TBase::AttachCore(core);
        m_boundCore = &core;
    }
    void BindValues(const std::vector<SqlParam>& values) { m_slots.BindValues(m_boundCore, values); }

private:
    db::CommandCore* m_boundCore = nullptr;
    CBoundValueSlots m_slots;
};

using CBoundDynamicAccessor = CBoundValues<db::CDynamicAccessor>;

using CBoundQuery = db::CCommand<CBoundDynamicAccessor>;

// Opens `sql` with the values bound; S_OK or the failing result.
HRESULT OpenBound(CBoundQuery& query, db::CSession& session, const wchar_t* sql, const std::vector<SqlParam>& values);

// The first column of every row as an integer (null as 0); false when the query cannot be
// opened or read.
bool ReadIds(db::CSession& session, const wchar_t* sql, const std::vector<SqlParam>& values, std::vector<LONG>& out);

// Binds the values to the statement's markers in order from the first; S_OK or the first
// failure (E_INVALIDARG for an invalid date). The one binder of the program's own statements.
HRESULT BindParams(db::Statement& statement, const std::vector<SqlParam>& values);

// Runs a statement without results (an update, a delete) with the values bound; S_OK or the
// failing result, the session's error records set. Rows changed in *rowsAffected.
HRESULT ExecuteBound(const db::CSession& session, std::string_view sql, const std::vector<SqlParam>& values,
                     std::int64_t* rowsAffected = nullptr);
HRESULT ExecuteBound(const db::CSession& session, const wchar_t* sql, const std::vector<SqlParam>& values,
                     std::int64_t* rowsAffected = nullptr);
// The same for a query: `rows` gets its statement before the first row (null on failure).
HRESULT ExecuteBound(const db::CSession& session, std::string_view sql, const std::vector<SqlParam>& values,
                     std::unique_ptr<db::Statement>& rows);

// Runs a statement with the values bound; `statement` gets it before its first row (null on
// failure). S_OK or the failing result, the session's error records left as they were.
HRESULT RunBound(const db::CSession& session, std::string_view sql, const std::vector<SqlParam>& values,
                 std::unique_ptr<db::Statement>& statement);

// Runs a query with the values bound and stands on its first row; null when it cannot be run
// or has no row (the session's error records are left as they were).
std::unique_ptr<db::Statement> QueryBound(const db::CSession& session, std::string_view sql,
                                          const std::vector<SqlParam>& values);

// A typed search text as a bound LIKE pattern, compared with ESCAPE '\': "*", the one wild
// card the search fields' hints name, becomes "%"; a typed "%", "_" or "\" matches itself;
// "%" is appended, so that the text finds what begins with it.
std::wstring LikePattern(const std::wstring& typed);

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
