/*
 * Turns down every SQLite connection request with E_NOTIMPL, leaving the caller no connection.
 */
#include "Provider.h"

namespace db {

HRESULT OpenSqliteConnection(const ConnectParams&, std::shared_ptr<Connection>& out, ErrorRecords*)
{
    out.reset();
    return E_NOTIMPL;
}

} // namespace db
