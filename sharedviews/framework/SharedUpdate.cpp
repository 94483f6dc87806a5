#include "SharedUpdate.h"

#include "SaveRetry.h"
#include "data/schema/SharedSchema.h"
#include "db/NumberingLock.h"
#include "win/msgbox.h"

#include <wx/utils.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace shvw {

namespace {

// The connections whose database was brought up to date or found unable to be (told once).
std::mutex g_doneMutex;
std::vector<std::weak_ptr<db::Connection>> g_done;

// Takes the connection for the upgrade: false when it was taken before (its upgrade done, told,
// or running further up this thread's stack).
bool Take(const std::shared_ptr<db::Connection>& connection)
{
    const std::lock_guard<std::mutex> lock(g_doneMutex);
    std::erase_if(g_done, [](const std::weak_ptr<db::Connection>& c) { return c.expired(); });
    if (std::any_of(g_done.begin(), g_done.end(),
                    [&](const std::weak_ptr<db::Connection>& c) { return c.lock() == connection; }))
        return false;
    g_done.push_back(connection);
    return true;
}

// The connections whose database, inside a transaction, has the numbering's table (or needs none).
std::vector<std::weak_ptr<db::Connection>> g_numbered;

bool Listed(std::vector<std::weak_ptr<db::Connection>>& list, const std::shared_ptr<db::Connection>& connection)
{
    std::erase_if(list, [](const std::weak_ptr<db::Connection>& c) { return c.expired(); });
    return std::any_of(list.begin(), list.end(),
                       [&](const std::weak_ptr<db::Connection>& c) { return c.lock() == connection; });
}

// Whether the database is a shared one (the program's own has no InfoConn); false when that
// cannot be read.
bool IsSharedDatabase(db::CSession& work, bool& read)
{
    std::vector<db::SchemaColumn> infoConn;
    read = SUCCEEDED(work.GetColumns(L"InfoConn", infoConn));
    return read && !infoConn.empty();
}

// Inside a window's transaction nothing of the definition can change on MariaDB (a table's
// definition would commit the transaction, an index wait for it), but every numbered save needs
// the numbering's table: it is made on a connection of its own (db::CreateNumberingTable), the
// rest left for a call outside a transaction. Nothing is told: a save that still misses it says so.
void EnsureNumberingTable(const db::CSession& session)
{
    const std::shared_ptr<db::Connection>& connection = session.GetConnection();
    if (session.GetEngine() != db::Engine::MariaDB)
        return;
    {
        const std::lock_guard<std::mutex> lock(g_doneMutex);
        if (Listed(g_done, connection) || Listed(g_numbered, connection))
            return;
    }
    db::CSession work(session);
    bool read = false;
    const bool shared = IsSharedDatabase(work, read);
    if (!read || (shared && FAILED(db::CreateNumberingTable(work))))
        return; // tried again at the next call
    const std::lock_guard<std::mutex> lock(g_doneMutex);
    g_numbered.push_back(connection);
}

void Give(const std::shared_ptr<db::Connection>& connection)
{
    const std::lock_guard<std::mutex> lock(g_doneMutex);
    std::erase_if(g_done, [&](const std::weak_ptr<db::Connection>& c) { return c.expired() || c.lock() == connection; });
}

} // namespace

wxString NotUpToDateMessage()
{
    return wxString::FromUTF8("Il database non è stato aggiornato alla versione del programma: l'utente della "
                              "connessione non ha i permessi di modificarne le tabelle, oppure un'altra postazione le "
                              "sta usando. Finché non viene aggiornato, alcuni salvataggi non saranno possibili: "
                              "riaprire il database con un utente che abbia quei permessi.");
}

bool BringUpToDate(const db::CSession& session, wxWindow* parent)
{
    const std::shared_ptr<db::Connection>& connection = session.GetConnection();
    if (!connection)
        return true;
    if (session.IsTransactionActive()) {
        EnsureNumberingTable(session);
        return true;
    }
    if (!Take(connection))
        return true;
    db::CSession work(session);
    // Only the shared database is brought up to this definition: the program's own database,
    // whose windows save through the same loop, has a schema of its own (and no InfoConn).
    bool read = false;
    const bool shared = IsSharedDatabase(work, read);
    if (!read) {
        Give(connection); // asked again at the next call
        return true;
    }
    if (!shared)
        return true;
    bool busy = false;
    HRESULT hr = S_OK;
    {
        wxBusyCursor wait;
        hr = saveretry::Run(work, parent, [&] { return shschema::UpgradeSharedTables(work); }, &busy);
    }
    if (SUCCEEDED(hr))
        return true;
    if (busy) {
        // "Annulla" after another workstation held a table: asked again at the next call.
        Give(connection);
        return false;
    }
    AfxMessageBox(NotUpToDateMessage(), MB_OK | MB_ICONWARNING, parent);
    return false;
}

} // namespace shvw
