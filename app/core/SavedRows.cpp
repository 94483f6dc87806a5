#include "core/SavedRows.h"

#include <memory>

namespace savedrows {

namespace {

// The lock that keeps a row read in a transaction as it is until the end: the file's write lock
// already does on SQLite.
const char* LockClause(const db::CSession& session, bool exclusive)
{
    switch (session.GetEngine()) {
    case db::Engine::PostgreSQL:
        return exclusive ? " FOR UPDATE" : " FOR SHARE";
    case db::Engine::MariaDB:
        return exclusive ? " FOR UPDATE" : " LOCK IN SHARE MODE";
    default:
        return "";
    }
}

HRESULT Query(const db::CSession& session, const std::string& sql, LONG id, std::unique_ptr<db::Statement>& st)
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

} // namespace

HRESULT Read(const db::CSession& session, const char* table, const char* key, LONG id, bool lock, Row& out)
{
    out.clear();
    std::unique_ptr<db::Statement> st;
    const std::string sql = std::string("SELECT * FROM ") + table + " WHERE " + key + " = ?" +
                            (lock ? LockClause(session, true) : "");
    const HRESULT hr = Query(session, sql, id, st);
    if (hr != S_OK)
        return hr;
    for (int col = 0; col < st->ColumnCount(); ++col) {
        if (st->IsNull(col)) {
            out.emplace_back();
        } else if (st->Column(col).type == db::DBTYPE_BYTES) {
            const auto bytes = st->GetBytes(col);
            out.emplace_back(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        } else {
            out.emplace_back(std::string(st->GetText(col)));
        }
    }
    return S_OK;
}

HRESULT Exists(const db::CSession& session, const char* table, const char* key, LONG id)
{
    std::unique_ptr<db::Statement> st;
    const std::string sql =
        std::string("SELECT ") + key + " FROM " + table + " WHERE " + key + " = ?" + LockClause(session, false);
    return Query(session, sql, id, st);
}

} // namespace savedrows

#include "PropSheetEx.h"
#include "win/msgbox.h"

#include <wx/string.h>

namespace savedrows {

HRESULT CEditedRow::Remember(const db::CSession& session)
{
    const HRESULT hr = Read(session, m_table, m_key, m_id, false, m_read);
    return FAILED(hr) ? hr : S_OK;
}

HRESULT CEditedRow::Check(const db::CSession& session)
{
    m_gone = false;
    const HRESULT hr = Read(session, m_table, m_key, m_id, true, m_found);
    if (FAILED(hr))
        return hr;
    m_gone = hr == S_FALSE;
    return !m_gone && m_found == m_read ? S_OK : S_FALSE;
}

std::optional<int> CEditedRow::Resolve(wxWindow* window, const wxString& deleted, const wxString& changed,
                                       bool& reload)
{
    if (m_gone) {
        AfxMessageBox(deleted, MB_ICONWARNING, window);
        return CPropSheetEx::kFinishAbandon;
    }
    const wxString question =
        changed + wxString::FromUTF8("\n\nSì: salvare i dati inseriti, sostituendo quelli salvati dall'altra "
                                     "postazione.\nNo: riaprire la scheda con i dati salvati dall'altra postazione "
                                     "(i dati inseriti andranno persi).\nAnnulla: tornare alla scheda.");
    switch (AfxMessageBox(question, MB_YESNOCANCEL | MB_ICONWARNING, window)) {
    case IDYES:
        m_read = m_found;
        return std::nullopt;
    case IDNO:
        reload = true;
        return CPropSheetEx::kFinishAbandon;
    default:
        return CPropSheetEx::kFinishStay;
    }
}

} // namespace savedrows
