/*
 * Carries typed values to the '?' markers of a statement by two routes. For a CBoundQuery the
 * values are copied into slots that the command's parameter bindings point to, and OpenBound does
 * this before opening; ReadIds is built on it. For a plain statement RunBound prepares, binds and
 * executes, with BindParams setting each value directly. ExecuteBound adds the session's error
 * handling to RunBound, while QueryBound moves on to the first row and reports failure only as
 * null. Search patterns and the wait cursor are helpers beside these.
 */
#include "BoundQuery.h"

#include "db/Provider.h"
#include "db/Utf8.h"
#include "win/hostapp.h"

#include <wx/app.h>
#include <wx/utils.h>

namespace shvw {

std::wstring LikePattern(const std::wstring& typed)
{
    // For example, 5%*a becomes 5\%%a%: the typed percent sign is escaped, the star turns into a
    // wild card and the last one is appended. An empty text gives a lone %, which matches any text
    // that is not null.
    std::wstring pattern;
    for (wchar_t c : typed) {
        if (c == L'*') {
            pattern += L'%';
            continue;
        }
        if (c == L'%' || c == L'_' || c == L'\\')
            pattern += L'\\';
        pattern += c;
    }
    return pattern + L'%';
}

void CBoundValueSlots::BindValues(db::CommandCore* core, const std::vector<SqlParam>& values)
{
    m_slots.clear();
    m_slots.resize(values.size()); // sized once: the bindings point into the slots
    std::vector<db::Binding> bindings;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Each binding holds the address of a member of this slot, so the values must stay in the
        // slots, unmoved, for as long as the command may read its parameters.
        Slot& slot = m_slots[i];
        db::Binding b;
        if (const auto* v = std::get_if<LONG>(&values[i])) {
            slot.integer = *v;
            b = db::detail::MakeBinding(slot.integer, db::DBTYPE_EMPTY);
        } else if (const auto* r = std::get_if<double>(&values[i])) {
            slot.real = *r;
            b = db::detail::MakeBinding(slot.real, db::DBTYPE_EMPTY);
        } else if (const auto* t = std::get_if<std::wstring>(&values[i])) {
            slot.text.assign(t->begin(), t->end());
            // The capacity counts the terminator too: "ab" takes three characters.
            slot.text.push_back(L'\0');
            b.type = db::BindType::WStr;
            b.value = slot.text.data();
            b.capacity = slot.text.size();
        } else if (const auto* d = std::get_if<COleDateTime>(&values[i])) {
            // A date shares the slot's double with plain numbers; the explicit DBTYPE_DATE is what
            // tells the two apart.
            slot.real = static_cast<DATE>(*d);
            b = db::detail::MakeBinding(slot.real, db::DBTYPE_DATE);
        } else if (const auto* w = std::get_if<std::int64_t>(&values[i])) {
            slot.wide = *w;
            b = db::detail::MakeBinding(slot.wide, db::DBTYPE_EMPTY);
        } else if (const auto* a = std::get_if<COleCurrency>(&values[i])) {
            slot.amount = CURRENCY(*a);
            b = db::detail::MakeBinding(slot.amount, db::DBTYPE_EMPTY);
        } else {
            // The last alternative left; a type added to SqlParam needs a branch of its own above,
            // or std::get throws here.
            slot.stamp = std::get<DBTIMESTAMP>(values[i]);
            b = db::detail::MakeBinding(slot.stamp, db::DBTYPE_EMPTY);
        }
        // Ordinals count from 1, the vector from 0.
        b.ordinal = static_cast<int>(i) + 1;
        bindings.push_back(std::move(b));
    }
    if (core)
        core->Map().params = std::move(bindings);
}

HRESULT BindParams(db::Statement& statement, const std::vector<SqlParam>& values)
{
    HRESULT hr = S_OK;
    // Stops at the first failure, leaving the later markers unbound, so the statement must not be
    // executed unless the result is a success. Amounts go over as the scaled integer of CURRENCY,
    // 12.34 as 123400.
    for (std::size_t i = 0; SUCCEEDED(hr) && i < values.size(); ++i) {
        const int index = static_cast<int>(i) + 1;
        const SqlParam& value = values[i];
        if (const auto* v = std::get_if<LONG>(&value))
            hr = statement.BindInt(index, *v);
        else if (const auto* r = std::get_if<double>(&value))
            hr = statement.BindDouble(index, *r);
        else if (const auto* t = std::get_if<std::wstring>(&value))
            hr = statement.BindText(index, db::ToUtf8(*t));
        else if (const auto* d = std::get_if<COleDateTime>(&value)) {
            DBTIMESTAMP stamp{};
            hr = d->GetAsDBTIMESTAMP(stamp) ? statement.BindDate(index, stamp) : E_INVALIDARG; // an invalid date
        } else if (const auto* w = std::get_if<std::int64_t>(&value))
            hr = statement.BindInt(index, *w);
        else if (const auto* a = std::get_if<COleCurrency>(&value))
            hr = statement.BindCurrency(index, CURRENCY(*a).int64);
        else
            hr = statement.BindDate(index, std::get<DBTIMESTAMP>(value));
    }
    return hr;
}

HRESULT OpenBound(CBoundQuery& query, db::CSession& session, const wchar_t* sql, const std::vector<SqlParam>& values)
{
    // Has to come before Open, so that the parameters are in place when the command runs. The
    // values are copied into the query, so a temporary list will do.
    query.BindValues(values);
    return query.Open(session, sql);
}

bool ReadIds(db::CSession& session, const wchar_t* sql, const std::vector<SqlParam>& values, std::vector<LONG>& out)
{
    CBoundQuery query;
    if (OpenBound(query, session, sql, values) != S_OK)
        return false;
    HRESULT hr = query.MoveFirst();
    for (; hr == S_OK; hr = query.MoveNext()) {
        LONG id = 0;
        if (query.GetValue(1, id) != DBSTATUS_S_OK)
            id = 0;
        // Appended without clearing: a caller that reuses its vector keeps the earlier ids, and a
        // read that fails midway leaves those already fetched.
        out.push_back(id);
    }
    // Running out of rows is a success code other than S_OK, so an empty result returns true and
    // only a failed move returns false.
    return !FAILED(hr);
}

HRESULT RunBound(const db::CSession& session, std::string_view sql, const std::vector<SqlParam>& values,
                 std::unique_ptr<db::Statement>& statement)
{
    const auto& connection = session.GetConnection();
    if (!connection)
        return E_UNEXPECTED;
    HRESULT hr = connection->Prepare(sql, statement);
    if (SUCCEEDED(hr))
        hr = BindParams(*statement, values);
    if (SUCCEEDED(hr))
        hr = statement->Execute();
    // Drops a statement that was prepared but could not be bound or executed, so that a caller
    // holds either an executed statement or null.
    if (FAILED(hr))
        statement.reset();
    return hr;
}

HRESULT ExecuteBound(const db::CSession& session, std::string_view sql, const std::vector<SqlParam>& values,
                     std::unique_ptr<db::Statement>& rows)
{
    // The failure passes through the session, which is the difference from calling RunBound
    // directly.
    if (const HRESULT hr = RunBound(session, sql, values, rows); FAILED(hr))
        return session.Failed(hr);
    return S_OK;
}

HRESULT ExecuteBound(const db::CSession& session, std::string_view sql, const std::vector<SqlParam>& values,
                     std::int64_t* rowsAffected)
{
    std::unique_ptr<db::Statement> statement;
    if (const HRESULT hr = ExecuteBound(session, sql, values, statement); FAILED(hr))
        return hr;
    if (rowsAffected)
        *rowsAffected = statement->RowsAffected();
    return S_OK;
}

HRESULT ExecuteBound(const db::CSession& session, const wchar_t* sql, const std::vector<SqlParam>& values,
                     std::int64_t* rowsAffected)
{
    return ExecuteBound(session, db::ToUtf8(sql), values, rowsAffected);
}

std::unique_ptr<db::Statement> QueryBound(const db::CSession& session, std::string_view sql,
                                          const std::vector<SqlParam>& values)
{
    std::unique_ptr<db::Statement> statement;
    // The order matters: the statement is touched only once RunBound has succeeded, as it is null
    // otherwise. A failure and an empty result look the same to the caller.
    if (FAILED(RunBound(session, sql, values, statement)) || statement->MoveNext() != S_OK)
        return nullptr;
    return statement;
}

CWaitCursor::CWaitCursor()
{
    if (HostHasToolkit()) {
        wxBeginBusyCursor();
        // Remembered so that the destructor ends only a busy cursor begun here. wxWidgets counts
        // nested calls, so a filler that calls another with its own wait cursor keeps it until the
        // outer one ends.
        m_shown = true;
    }
}

CWaitCursor::~CWaitCursor()
{
    if (m_shown)
        wxEndBusyCursor();
}

} // namespace shvw
