// The engine-neutral provider interface under the record-class layer.
//
// One provider per engine is written directly on the engine's own client library
// (ProviderSqlite.cpp on libsqlite3, the PostgreSQL provider on libpq). The consumer layer
// (data source, session, commands, accessors) talks to the engines only through the three
// classes below, so everything an engine does differently stays inside its provider.
//
// Conventions shared by every function here:
//   - Results are HRESULT codes of win/types.h: S_OK on success, a negative code on failure.
//     A failure never throws; it leaves its error records on the connection (Errors()).
//   - Texts cross the interface as UTF-8.
//   - Columns of a result are numbered from 0, parameters from 1 (marker order).
//   - A connection and its statements are used by one thread at a time; each thread that
//     needs the database opens its own connection.
//   - SQL handed to Prepare/Execute is the program's SQL: the Jet form on SQLite, the server
//     form on PostgreSQL, with '?' parameter markers. The provider rewrites it for its engine
//     through RewriteSql (Dialect.h) and turns the markers into whatever the engine wants.
#pragma once

#include "db/Dialect.h"
#include "win/oledate.h"
#include "win/types.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace db {

// ---- OLE DB type codes ------------------------------------------------------------------
// How a column's values are exchanged, as the column information reports it. The numbers
// are the ones the program's readers compare with.
using DBTYPE = std::uint16_t;
constexpr DBTYPE DBTYPE_EMPTY = 0;
constexpr DBTYPE DBTYPE_I2 = 2;
constexpr DBTYPE DBTYPE_I4 = 3;
constexpr DBTYPE DBTYPE_R4 = 4;
constexpr DBTYPE DBTYPE_R8 = 5;
constexpr DBTYPE DBTYPE_CY = 6;
constexpr DBTYPE DBTYPE_DATE = 7;
constexpr DBTYPE DBTYPE_BSTR = 8;
constexpr DBTYPE DBTYPE_BOOL = 11;
constexpr DBTYPE DBTYPE_UI1 = 17;
constexpr DBTYPE DBTYPE_I8 = 20;
constexpr DBTYPE DBTYPE_BYTES = 128;
constexpr DBTYPE DBTYPE_STR = 129;
constexpr DBTYPE DBTYPE_WSTR = 130;
constexpr DBTYPE DBTYPE_NUMERIC = 131;
constexpr DBTYPE DBTYPE_DBDATE = 133;
constexpr DBTYPE DBTYPE_DBTIME = 134;
constexpr DBTYPE DBTYPE_DBTIMESTAMP = 135;

// The OLE DB type of a Jet column type (Counter and Integer: I4, Bit: BOOL, Memo: WSTR ...).
DBTYPE DbTypeOfJet(JetType type);

// ---- Plain data -------------------------------------------------------------------------

// One error record, as the program's error helper shows them.
struct ErrorRecord {
    std::string message;       // the engine's message, UTF-8
    std::int32_t nativeError = 0; // the engine's own code (SQLite result code; 0 on PostgreSQL)
    std::string sqlState;      // five-character SQL state ("" when the engine gives none)
};
using ErrorRecords = std::vector<ErrorRecord>;

// What a provider needs to open a connection. The consumer layer fills it from the
// program's connection string (ConnectionString.h); providers never parse strings.
struct ConnectParams {
    // SQLite: the database file; it must exist (a provider never creates one).
    std::string path;
    // PostgreSQL: server, port ("" = the default), database ("" = the server's
    // maintenance database, to list or create databases), user and password. With
    // integratedSecurity the user and password are empty: the OS user logs in through
    // peer authentication or ~/.pgpass.
    std::string host;
    std::string port;
    std::string database;
    std::string user;
    std::string password;
    bool integratedSecurity = false;
    // Read-only session (a worker thread's reads); writes then fail.
    bool readOnly = false;
};

// Column information of a result.
struct ColumnInfo {
    std::string name;          // as the engine reports it (PostgreSQL folds unquoted names to lower case)
    DBTYPE type = DBTYPE_WSTR; // how the values are exchanged
    std::uint32_t size = 0;    // texts: most characters (0 unbounded); bytes: most bytes (0 unbounded)
    bool nullable = true;
    bool autoKey = false;      // the column is a key the database numbers
};

// Schema rowsets. Only user tables are reported (no system tables, no views).
struct SchemaTable {
    std::string name;
};

struct SchemaColumn {
    std::string name;
    std::string declaredType; // the engine's declaration, e.g. "TEXT(50)", "DATETIME", "citext"
    DBTYPE type = DBTYPE_WSTR;
    std::uint32_t size = 0;   // as ColumnInfo::size
    bool nullable = true;
    bool autoKey = false;
    int ordinal = 0;          // 1-based position in the table
};

struct SchemaIndex {
    std::string name;
    bool unique = false;
    bool primaryKey = false;
    std::vector<std::string> columns; // in key order
};

enum class Isolation { Default, ReadCommitted };

// ---- Statement --------------------------------------------------------------------------
// A prepared statement with positional parameters and, once executed, its rowset.
// A statement keeps its connection alive; it may be executed any number of times.
class Statement {
public:
    virtual ~Statement() = default;

    // Number of '?' markers.
    virtual int ParamCount() const = 0;

    // Parameter values, index 1..ParamCount(). Bindings stay until rebound, across
    // executions. Text and bytes are NOT copied: the memory must stay valid and unchanged
    // until the Execute that uses it has returned. Currency is in ten-thousandths of a unit;
    // a date is stored the engine's way (SQLite: "YYYY-MM-DD HH:MM:SS" text, PostgreSQL:
    // timestamp). E_INVALIDARG for an index out of range.
    virtual HRESULT BindNull(int index) = 0;
    virtual HRESULT BindInt(int index, std::int64_t value) = 0;
    virtual HRESULT BindDouble(int index, double value) = 0;
    virtual HRESULT BindText(int index, std::string_view utf8) = 0;
    virtual HRESULT BindBytes(int index, const void* data, std::size_t size) = 0;
    virtual HRESULT BindCurrency(int index, std::int64_t tenThousandths) = 0;
    virtual HRESULT BindDate(int index, const DBTIMESTAMP& value) = 0;

    // Runs the statement with the current bindings, discarding the rowset of an earlier
    // execution. A statement that returns rows is left before its first row. Inside a
    // transaction a failure does not end the transaction (PostgreSQL: the provider runs
    // each statement under a savepoint); the transaction goes on.
    virtual HRESULT Execute() = 0;
    // Rows changed by the last execution of an INSERT, UPDATE or DELETE.
    virtual std::int64_t RowsAffected() const = 0;

    // ---- Rowset of the last execution (valid after Execute until Close or the next Execute)
    virtual int ColumnCount() const = 0;
    virtual const ColumnInfo& Column(int index) const = 0;

    // Moves: S_OK on a row; DB_S_ENDOFROWSET when there is none (the rowset then stands after
    // the last row, or before the first for a negative position); a failure code on an
    // engine error. The rowset is scrollable: MoveTo goes to any 0-based row, forward or
    // back. The forward path (MoveNext) allocates nothing per row.
    virtual HRESULT MoveNext() = 0;
    virtual HRESULT MoveTo(std::int64_t row) = 0;
    // Number of rows of the rowset (may read it to its end; the position is kept).
    virtual HRESULT GetRowCount(std::int64_t& count) = 0;
    // 0-based current row; -1 before the first row; the row count after the last.
    virtual std::int64_t CurrentRow() const = 0;

    // Values of the current row. Undefined off a row. Each converts as the engine does
    // (a text "12" read as an integer is 12); IsNull is tested first by the caller.
    virtual bool IsNull(int col) = 0;
    virtual std::int64_t GetInt(int col) = 0;
    virtual double GetDouble(int col) = 0;
    // Valid until the next move, Execute or Close.
    virtual std::string_view GetText(int col) = 0;
    virtual std::span<const BYTE> GetBytes(int col) = 0;
    virtual std::int64_t GetCurrency(int col) = 0;
    // False when the value is not a date or time.
    virtual bool GetDate(int col, DBTIMESTAMP& value) = 0;

    // Frees the rowset (and whatever the engine holds for it: locks, memory). The statement
    // stays prepared and bound.
    virtual void Close() = 0;
};

// ---- Connection -------------------------------------------------------------------------
class Connection : public std::enable_shared_from_this<Connection> {
public:
    virtual ~Connection() = default;

    virtual Engine engine() const = 0;

    // Prepares one statement of the program's SQL (see the conventions above). On SQLite
    // "ALTER TABLE t ALTER COLUMN c <Jet type>" (the provider rebuilds the table) and
    // "SELECT * INTO t IN '<file>' FROM s" (the table copied into another file) are accepted
    // too. Fails with DB_E_ERRORSINCOMMAND (syntax, unknown table or column) or DB_E_NOTABLE.
    virtual HRESULT Prepare(std::string_view sql, std::unique_ptr<Statement>& out) = 0;
    // Prepares and runs one statement without parameters; rows changed in *rowsAffected.
    virtual HRESULT Execute(std::string_view sql, std::int64_t* rowsAffected = nullptr) = 0;

    // The session's local transaction. Begin fails with E_UNEXPECTED when one is running,
    // Commit and Rollback with DB_E_NOTRANSACTION when none is. Rowsets open when the
    // transaction ends stay readable (they keep the rows they had) after both.
    virtual HRESULT BeginTransaction(Isolation isolation) = 0;
    virtual HRESULT Commit() = 0;
    virtual HRESULT Rollback() = 0;
    virtual bool InTransaction() const = 0;

    // Savepoints of the running transaction (DB_E_NOTRANSACTION without one). The name is a
    // plain identifier the caller keeps unique among the savepoints it has open; they nest as
    // the engines nest them: rolling back to or releasing one ends those set after it.
    // Rowsets open at a rollback stay readable, as at the end of a transaction.
    virtual HRESULT SetSavepoint(std::string_view name) = 0;
    virtual HRESULT RollbackToSavepoint(std::string_view name) = 0;
    virtual HRESULT ReleaseSavepoint(std::string_view name) = 0;

    // A name for a savepoint guard: the lowest not held by a live guard of this connection, so
    // that no two live guards share one while the same few statement texts come back (and the
    // engine's prepared statements are reused). Given back when the guard ends.
    std::string HoldSavepointName();
    void LetSavepointNameGo(std::string_view name);

    // The key the database gave the last row this connection inserted into `table`, whose
    // numbered key column is `keyColumn`.
    virtual HRESULT LastInsertedKey(std::string_view table, std::string_view keyColumn, std::int64_t& key) = 0;

    // Schema rowsets. Tables in name order; columns in ordinal order; indexes in name order,
    // the primary key included (primaryKey set). An unknown table gives an empty list.
    virtual HRESULT GetTables(std::vector<SchemaTable>& out) = 0;
    virtual HRESULT GetColumns(std::string_view table, std::vector<SchemaColumn>& out) = 0;
    virtual HRESULT GetIndexes(std::string_view table, std::vector<SchemaIndex>& out) = 0;
    // Databases: on PostgreSQL those of the server the user may connect to; on SQLite the
    // one database ("main").
    virtual HRESULT GetCatalogs(std::vector<std::string>& out) = 0;

    // The error records of the most recent failure on this connection or one of its
    // statements; a failing call replaces them, a succeeding call leaves them.
    virtual const ErrorRecords& Errors() const = 0;
    // Forgets them, so that what a piece of work leaves there is its own failure's.
    virtual void ClearErrors() = 0;

private:
    std::vector<bool> m_savepointNamesHeld; // by number, from 1
};

// ---- Factory ----------------------------------------------------------------------------
// Opens a connection of the engine. E_NOTIMPL when the engine's provider is not built in;
// E_FAIL (file missing, not a database, server unreachable), DB_SEC_E_AUTH_FAILED (login
// refused) otherwise, with the engine's messages in *errors when given.
HRESULT OpenConnection(Engine engine, const ConnectParams& params, std::shared_ptr<Connection>& out,
                       ErrorRecords* errors = nullptr);

// Each provider's entry point (SqliteConnection.cpp; the PostgreSQL provider's PgProvider.cpp,
// which the factory uses when the header PgProvider.h is present; MariaProvider.cpp). Same
// contract as above.
HRESULT OpenSqliteConnection(const ConnectParams& params, std::shared_ptr<Connection>& out, ErrorRecords* errors);
HRESULT OpenPgConnection(const ConnectParams& params, std::shared_ptr<Connection>& out, ErrorRecords* errors);
// The MariaDB provider's entry point (MariaProvider.cpp): host, port ("" = 3306), database
// ("" = none, to list or create databases), user and password of ConnectParams.
HRESULT OpenMariaConnection(const ConnectParams& params, std::shared_ptr<Connection>& out, ErrorRecords* errors);

} // namespace db
