// Look-ups in the shared schema, its creation and its upgrade.
#include "data/schema/SharedSchema.h"
#include "data/schema/ExpressionIndexes.h"

#include "db/Dialect.h"
#include "db/ExpressionSql.h"
#include "db/LockWait.h"
#include "db/NumberingLock.h"
#include "db/Utf8.h"
#include "win/nocase.h"

#include <memory>
#include <vector>

namespace shschema {

const TableDef* FindTable(std::string_view name)
{
    return db::FindTable(SharedSchema(), name);
}

std::string DocNumberIndexName(bool invoice)
{
    return invoice ? "Fatture_Numeri" : "Bolle_Numeri";
}

std::string DocNumberIndexKeys(db::Engine engine)
{
    if (engine == db::Engine::MariaDB) {
        const std::string year(kDocYearColumn), number(kDocWholeNumberColumn);
        return "IDDitta, IDCausale, " + year + ", " + number;
    }
    const std::string year = db::YearKeySql(engine, "Data");
    if (year.empty())
        return {};
    return "IDDitta, IDCausale, " + year + ", (" + db::WholeNumberSql(engine, "Numero") + ")";
}

namespace {

// The connections of this thread on which the numbers' index of a table was found.
struct IndexSeen {
    std::weak_ptr<db::Connection> connection;
    bool invoice = false;
};
thread_local std::vector<IndexSeen> g_indexSeen;

bool IndexSeenOn(const std::shared_ptr<db::Connection>& connection, bool invoice)
{
    std::erase_if(g_indexSeen, [](const IndexSeen& seen) { return seen.connection.expired(); });
    for (const IndexSeen& seen : g_indexSeen)
        if (seen.invoice == invoice && seen.connection.lock() == connection)
            return true;
    return false;
}

// The year and the whole number as MariaDB's virtual columns, computed as the other engines'
// index computes them (db::WholeNumberSql): the same numbers count, and the same texts do not.
std::string MariaDocNumberColumnsSql(bool invoice)
{
    return std::string("ALTER TABLE ") + (invoice ? "Fatture" : "Bolle") + " ADD COLUMN IF NOT EXISTS " +
           kDocYearColumn + " SMALLINT AS (YEAR(Data)) VIRTUAL INVISIBLE, ADD COLUMN IF NOT EXISTS " +
           kDocWholeNumberColumn + " BIGINT AS (" + db::WholeNumberSql(db::Engine::MariaDB, "Numero") +
           ") VIRTUAL INVISIBLE";
}

} // namespace

bool HasDocNumberIndex(db::CSession& session, bool invoice)
{
    if (session.GetEngine() != db::Engine::MariaDB)
        return true;
    const std::shared_ptr<db::Connection>& connection = session.GetConnection();
    if (!connection)
        return false;
    if (IndexSeenOn(connection, invoice))
        return true;
    if (!db::HasIndex(session, DocNumberIndexName(invoice)))
        return false;
    g_indexSeen.push_back({connection, invoice});
    return true;
}

namespace {

// The server's indexes of the lists' own orders by texts (db::TextOrderIndex): the banks' by
// name, the parties' by company name then name (the documents' choice of a party). On MariaDB
// every text order of the banks' dialog and of the customers', suppliers' and articles' lists as
// well, each way, the key breaking ties.
constexpr db::TextOrderIndex kTextOrderIndexes[] = {
    {"Banche_Banca_Testo", "Banche", nullptr, {"Banca", nullptr}, "IDBanca", nullptr, false, true},
    {"Clienti_RagSoc_Testo", "Clienti", "IDDitta", {"RagSoc", "Nome"}, nullptr, nullptr, false, false},
    {"Fornitori_RagSoc_Testo", "Fornitori", "IDDitta", {"RagSoc", "Nome"}, nullptr, nullptr, false, false},
    {"Banche_Agenzia_Testo", "Banche", nullptr, {"Agenzia", nullptr}, "IDBanca", nullptr, true, true},
    {"Banche_Comune_Testo", "Banche", nullptr, {"Comune", nullptr}, "IDBanca", nullptr, true, true},
    {"Banche_ABI_Testo", "Banche", nullptr, {"ABI", nullptr}, "IDBanca", nullptr, true, true},
    {"Banche_CAB_Testo", "Banche", nullptr, {"CAB", nullptr}, "IDBanca", nullptr, true, true},
#define PARTY_ORDERS(Table, Key)                                                                              \
    {Table "_Codice_Testo", Table, "IDDitta", {"Codice", nullptr}, Key, nullptr, true, true},                 \
        {Table "_RagSocSola_Testo", Table, "IDDitta", {"RagSoc", nullptr}, Key, nullptr, true, true},         \
        {Table "_Nome_Testo", Table, "IDDitta", {"Nome", nullptr}, Key, nullptr, true, true},                 \
        {Table "_Indirizzo_Testo", Table, "IDDitta", {"Indirizzo", nullptr}, Key, nullptr, true, true},       \
        {Table "_PartIva_Testo", Table, "IDDitta", {"PartIva", nullptr}, Key, nullptr, true, true},           \
        {Table "_CodFisc_Testo", Table, "IDDitta", {"CodFisc", nullptr}, Key, nullptr, true, true},           \
        {Table "_TelUff_Testo", Table, "IDDitta", {"TelUff", nullptr}, Key, nullptr, true, true},             \
        {Table "_TelCel_Testo", Table, "IDDitta", {"TelCel", nullptr}, Key, nullptr, true, true}
    PARTY_ORDERS("Clienti", "IDCliente"),
    PARTY_ORDERS("Fornitori", "IDFornitore"),
#undef PARTY_ORDERS
    {"Giacenze_Codice_Testo", "Giacenze", "IDDitta", {"Codice", nullptr}, "IDArticolo", nullptr, true, true},
    {"Giacenze_Descrizione_Testo", "Giacenze", "IDDitta", {"Descrizione", nullptr}, "IDArticolo", nullptr, true, true},
    {"Giacenze_FamArt_Testo", "Giacenze", "IDDitta", {"FamArt", nullptr}, "IDArticolo", nullptr, true, true},
    {"Giacenze_Stato_Testo", "Giacenze", "IDDitta", {"Stato", nullptr}, "IDArticolo", nullptr, true, true},
    {"Giacenze_Tipo_Testo", "Giacenze", "IDDitta", {"Tipo", nullptr}, "IDArticolo", nullptr, true, true},
    // Not a text order: the customers' and suppliers' keys by bank, as the definition's index by
    // town holds them by town, so that a list sorted by the bank's name reads them from the index
    // alone (JoinOrderIndexName).
    {"Clienti_IDBanca", "Clienti", nullptr, {"IDBanca", "IDDitta"}, "IDCliente", nullptr, true, false},
    {"Fornitori_IDBanca", "Fornitori", nullptr, {"IDBanca", "IDDitta"}, "IDFornitore", nullptr, true, false},
};

// The indexes that hold a list's keys by the key of a table it joins: the definition's by town,
// those above by bank.
struct JoinOrderIndex {
    const char* table;
    const char* column;
    const char* name;
};
constexpr JoinOrderIndex kJoinOrderIndexes[] = {
    {"Clienti", "IDComune", "Clienti_IDComune"},
    {"Clienti", "IDBanca", "Clienti_IDBanca"},
    {"Fornitori", "IDComune", "Fornitori_IDComune"},
    {"Fornitori", "IDBanca", "Fornitori_IDBanca"},
};

} // namespace

std::string TextOrderIndexName(db::Engine engine, std::string_view table, std::string_view column, bool ascending)
{
    for (const db::TextOrderIndex& index : kTextOrderIndexes) {
        if (table != index.table || !index.texts[0] || column != index.texts[0] || index.texts[1] || !index.after)
            continue;
        // The file has none; PostgreSQL neither those of MariaDB alone nor any twin going down.
        const bool maria = engine == db::Engine::MariaDB;
        if (engine == db::Engine::SQLite || (!maria && index.mariaDbOnly) || (!ascending && !(maria && index.down)))
            return {};
        return ascending ? std::string(index.name) : std::string(index.name) + "_Giu";
    }
    return {};
}

std::string JoinOrderIndexName(db::Engine engine, std::string_view table, std::string_view column)
{
    if (engine != db::Engine::MariaDB)
        return {};
    for (const JoinOrderIndex& index : kJoinOrderIndexes)
        if (table == index.table && column == index.column)
            return index.name;
    return {};
}

std::vector<std::string> TextOrderIndexNames(db::Engine engine, std::string_view table)
{
    std::vector<std::string> names;
    const bool maria = engine == db::Engine::MariaDB;
    for (const db::TextOrderIndex& index : kTextOrderIndexes) {
        if (table != index.table || engine == db::Engine::SQLite || (!maria && index.mariaDbOnly))
            continue;
        names.emplace_back(index.name);
        if (maria && index.down)
            names.push_back(std::string(index.name) + "_Giu");
    }
    // And those by a joined table's key that its texts' orders walk.
    for (const JoinOrderIndex& index : kJoinOrderIndexes)
        if (maria && table == index.table)
            names.emplace_back(index.name);
    return names;
}

bool CreateExpressionIndexes(db::CSession& session)
{
    bool ok = db::CreateTextOrderIndexes(session, kTextOrderIndexes);
    for (const bool invoice : {false, true}) {
        const std::string keys = DocNumberIndexKeys(session.GetEngine());
        // Looked for first: the statement below would wait for every workstation writing the
        // table (a sheet open on the server) even with the index there.
        if (keys.empty() || db::HasIndex(session, DocNumberIndexName(invoice)))
            continue;
        const bool maria = session.GetEngine() == db::Engine::MariaDB;
        if (maria && FAILED(session.Execute(db::FromUtf8(MariaDocNumberColumnsSql(invoice)).c_str()))) {
            ok = false;
            continue;
        }
        std::string sql = "CREATE INDEX IF NOT EXISTS " + DocNumberIndexName(invoice);
        sql.append(" ON ").append(invoice ? "Fatture" : "Bolle").append(" (").append(keys).append(")");
        ok = SUCCEEDED(session.Execute(db::FromUtf8(sql).c_str())) && ok;
    }
    return ok;
}

HRESULT CreateSharedTables(db::CSession& session)
{
    HRESULT hr = db::CreateTables(session, SharedSchema());
    if (SUCCEEDED(hr) && !CreateExpressionIndexes(session))
        hr = E_FAIL;
    return FAILED(hr) ? hr : db::CreateNumberingTable(session);
}

namespace {

// MariaDB makes a table definition wait for every transaction that has read the table, and by
// default for a year: while it lives, that wait is the program's bound for other workstations.
class MariaDefinitionWait {
public:
    explicit MariaDefinitionWait(const db::CSession& session)
        : m_connection(session.GetEngine() == db::Engine::MariaDB ? session.GetConnection() : nullptr)
    {
        if (m_connection)
            m_connection->Execute("SET SESSION lock_wait_timeout = " +
                                  std::to_string(db::LockWaitBoundMs(db::Engine::MariaDB, db::LockWaitMs()) / 1000));
    }
    ~MariaDefinitionWait()
    {
        if (m_connection)
            m_connection->Execute("SET SESSION lock_wait_timeout = DEFAULT");
    }
    MariaDefinitionWait(const MariaDefinitionWait&) = delete;
    MariaDefinitionWait& operator=(const MariaDefinitionWait&) = delete;

private:
    std::shared_ptr<db::Connection> m_connection;
};

} // namespace

HRESULT UpgradeSharedTables(db::CSession& session)
{
    const MariaDefinitionWait wait(session);
    // The indexes added to the definition since the database was made, on every engine. An
    // index changes no result: one that cannot be made now (another workstation holds its
    // table) is made at a later connection.
    db::CreateMissingIndexes(session, SharedSchema());
    CreateExpressionIndexes(session);
    // A MariaDB database made before numbers documents under row locks of a table of its own.
    if (const HRESULT hr = db::CreateNumberingTable(session); FAILED(hr))
        return hr;
    // Only the server keeps single precision in a `real` column; the file database stores
    // every real in eight bytes whatever the declaration says.
    if (session.GetEngine() != db::Engine::PostgreSQL)
        return S_OK;
    std::vector<std::string> statements;
    for (const auto& table : SharedSchema()) {
        std::string alter;
        std::vector<db::SchemaColumn> columns;
        for (const auto& column : table.columns) {
            if (column.type != ColumnType::R8)
                continue;
            if (columns.empty()) {
                const HRESULT hr = session.GetColumns(db::FromUtf8(table.name).c_str(), columns);
                if (FAILED(hr))
                    return hr;
                if (columns.empty())
                    break; // a table this database does not have
            }
            for (const auto& existing : columns)
                if (EqualsNoCase(existing.name, column.name) && existing.type == db::DBTYPE_R4)
                    alter += (alter.empty() ? "ALTER TABLE " + std::string(table.name) + " " : std::string(", ")) +
                             "ALTER COLUMN " + column.name + " TYPE double precision";
        }
        if (!alter.empty())
            statements.push_back(alter);
    }
    if (statements.empty())
        return S_OK;
    // All or nothing: a database left half widened would be told apart by nobody.
    HRESULT hr = session.StartTransaction();
    if (FAILED(hr))
        return hr;
    for (const auto& sql : statements)
        if (FAILED(hr = session.Execute(db::FromUtf8(sql).c_str()))) {
            session.Abort();
            return hr;
        }
    if (FAILED(hr = session.Commit()) && session.IsTransactionActive())
        session.Abort();
    return hr;
}

} // namespace shschema
