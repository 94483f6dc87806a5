/*
 * Prepares, binds and executes one statement per call on the session's connection. Both entry
 * points go through Run: Query hands the statement on, already standing on a row, while Execute
 * drops it after taking the count of changed rows and passes a failure through session.Failed.
 */
#include "interventions/SheetSql.h"

namespace sheetsql {

namespace {

std::unique_ptr<db::Statement> Run(const db::CSession& session, const char* sql,
                                   std::initializer_list<std::int64_t> params, HRESULT& hr)
{
    std::unique_ptr<db::Statement> st;
    // The result for a session without a connection; each later step overwrites it with its own.
    hr = E_FAIL;
    if (!session.GetConnection())
        return nullptr;
    if (FAILED(hr = session.GetConnection()->Prepare(sql, st)))
        return nullptr;
    // Parameters count from 1 in list order: {7, 12} binds 7 to the first ? and 12 to the second.
    int index = 1;
    for (std::int64_t value : params)
        if (FAILED(hr = st->BindInt(index++, value)))
            return nullptr;
    if (FAILED(hr = st->Execute()))
        return nullptr;
    return st;
}

} // namespace

std::unique_ptr<db::Statement> Query(const db::CSession& session, const char* sql,
                                     std::initializer_list<std::int64_t> params)
{
    HRESULT hr = S_OK;
    std::unique_ptr<db::Statement> st = Run(session, sql, params, hr);
    if (!st || st->MoveNext() != S_OK)
        return nullptr;
    return st;
}

HRESULT Execute(const db::CSession& session, const char* sql, std::initializer_list<std::int64_t> params,
                std::int64_t* rowsAffected)
{
    HRESULT hr = S_OK;
    std::unique_ptr<db::Statement> st = Run(session, sql, params, hr);
    if (!st)
        return session.Failed(hr);
    if (rowsAffected)
        *rowsAffected = st->RowsAffected();
    return S_OK;
}

} // namespace sheetsql
