/*
 * Reads stored rows by a 64-bit key and turns them into column images. Each public function writes
 * a SELECT ending in the lock clause for the asked lock and hands it to Query, which binds the id,
 * executes and steps to the first row. Values then copies the columns while the statement still
 * stands on that row. Table and column names are joined into the SQL as they are; only the id is
 * bound.
 */
#include "db/RowImage.h"

#include <memory>

namespace db {

namespace {

// Leaves `st` on the first row, so a caller must read it before calling MoveNext.
HRESULT Query(const CSession& session, const std::string& sql, std::int64_t id, std::unique_ptr<Statement>& st)
{
    if (!session.GetConnection())
        return E_FAIL;
    HRESULT hr = session.GetConnection()->Prepare(sql, st);
    if (SUCCEEDED(hr))
        hr = st->BindInt(1, id);
    if (SUCCEEDED(hr))
        hr = st->Execute();
    if (SUCCEEDED(hr))
        hr = st->MoveNext();
    return FAILED(hr) ? session.Failed(hr) : (hr == S_OK ? S_OK : S_FALSE);
}

// The current row's columns from `first` on.
RowImage Values(Statement& st, int first)
{
    RowImage out;
    for (int col = first; col < st.ColumnCount(); ++col) {
        // Tested first, so that null stays apart from an empty text.
        if (st.IsNull(col)) {
            out.emplace_back();
        } else if (st.Column(col).type == DBTYPE_BYTES) {
            // Copied by length, so zero bytes inside the value survive.
            const auto bytes = st.GetBytes(col);
            out.emplace_back(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        } else {
            out.emplace_back(std::string(st.GetText(col)));
        }
    }
    return out;
}

} // namespace

HRESULT ReadRow(const CSession& session, const char* table, const char* key, std::int64_t id, RowLock lock,
                RowImage& out)
{
    out.clear();
    std::unique_ptr<Statement> st;
    const std::string sql =
        std::string("SELECT * FROM ") + table + " WHERE " + key + " = ?" + LockClause(session, lock);
    const HRESULT hr = Query(session, sql, id, st);
    if (hr != S_OK)
        return hr;
    out = Values(*st, 0);
    return S_OK;
}

HRESULT ReadRowsOf(const CSession& session, const char* table, const char* key, const char* parent,
                   std::int64_t parentId, RowLock lock, std::map<std::int64_t, RowImage>& out)
{
    out.clear();
    std::unique_ptr<Statement> st;
    const std::string sql = std::string("SELECT ") + key + ", " + table + ".* FROM " + table + " WHERE " + parent +
                            " = ?" + LockClause(session, lock);
    HRESULT hr = Query(session, sql, parentId, st);
    if (FAILED(hr))
        return hr;
    // Column 0 is the key put before the table's own columns, so the image starts at 1 and matches
    // what ReadRow gives. With no rows the loop is skipped and the result is S_OK with an empty
    // map.
    for (; hr == S_OK; hr = st->MoveNext())
        out[st->GetInt(0)] = Values(*st, 1);
    return FAILED(hr) ? session.Failed(hr) : S_OK;
}

HRESULT RowExists(const CSession& session, const char* table, const char* key, std::int64_t id, RowLock lock)
{
    std::unique_ptr<Statement> st;
    const std::string sql =
        std::string("SELECT ") + key + " FROM " + table + " WHERE " + key + " = ?" + LockClause(session, lock);
    return Query(session, sql, id, st);
}

} // namespace db
