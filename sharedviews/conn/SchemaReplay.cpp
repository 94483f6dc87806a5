/*
 * Builds the tables and indexes of one open database on another, without copying a row.
 * ReplaySchema lists the model's tables and hands each to ReplayTable, which takes column types
 * from a query on the table and nullability from the catalog, has ColumnDeclaration word each
 * column, and sends every statement through Run. The first failure ends the replay, and nothing
 * here rolls back, so tables already created stay in the target.
 */
#include "conn/SchemaReplay.h"

#include "db/ErrorInfo.h"
#include "db/Session.h"
#include "db/Utf8.h"
#include "win/nocase.h"

#include <memory>

namespace shvw::conn {

namespace {

bool IsText(db::DBTYPE type)
{
    return type == db::DBTYPE_BSTR || type == db::DBTYPE_STR || type == db::DBTYPE_WSTR;
}

// A text of at most 256 characters has a size; a memo (unbounded: size 0) has none.
bool IsSizedText(const db::ColumnInfo& column)
{
    return column.size > 0 && column.size <= 256;
}

// The MySQL column of a model column.
std::string MySqlTypeName(const db::ColumnInfo& column)
{
    switch (column.type) {
    case db::DBTYPE_I2: return "SMALLINT";
    case db::DBTYPE_I4: return "INT";
    case db::DBTYPE_R4: return "FLOAT";
    case db::DBTYPE_R8:
    case db::DBTYPE_NUMERIC:
    // Precision and scale are not carried over: numeric and decimal columns become binary doubles,
    // while currency keeps its four exact decimals.
    case 14: return "DOUBLE"; // DBTYPE_DECIMAL
    case db::DBTYPE_CY: return "DECIMAL(15,4)";
    case db::DBTYPE_DATE:
    case db::DBTYPE_DBTIMESTAMP: return "DATETIME";
    case db::DBTYPE_DBDATE: return "DATE";
    case db::DBTYPE_DBTIME: return "TIME";
    case db::DBTYPE_BOOL: return "BOOLEAN";
    // The one type chosen by column name, compared with case. A BLOB holds up to 65,535 bytes, a
    // MEDIUMBLOB about 16 million.
    case db::DBTYPE_BYTES: return column.name == "FixDays" ? "BLOB" : "MEDIUMBLOB";
    default: break;
    }
    if (IsText(column.type))
        return IsSizedText(column) ? "VARCHAR(" + std::to_string(column.size) + ")" : "MEDIUMTEXT";
    return {};
}

std::string TypeName(DdlForm form, const db::ColumnInfo& column)
{
    if (form == DdlForm::MySql)
        return MySqlTypeName(column);
    const bool jet = form == DdlForm::Jet;
    switch (column.type) {
    case db::DBTYPE_I2: return jet ? "SHORT" : "SMALLINT";
    case db::DBTYPE_I4: return "INT";
    // The server reads the number in FLOAT(4) as bits of mantissa, and up to 24 bits gives a
    // four-byte single.
    case db::DBTYPE_R4: return jet ? "SINGLE" : "FLOAT(4)";
    // Double precision stays double on the server too (FLOAT is the server's double).
    case db::DBTYPE_R8:
    case db::DBTYPE_NUMERIC: return jet ? "DOUBLE" : "FLOAT";
    case db::DBTYPE_CY: return jet ? "CURRENCY" : "MONEY";
    case db::DBTYPE_DATE:
    case db::DBTYPE_DBDATE:
    case db::DBTYPE_DBTIME:
    case db::DBTYPE_DBTIMESTAMP: return jet ? "DATE" : "DATETIME";
    case db::DBTYPE_BOOL: return jet ? "YESNO" : "BIT";
    case db::DBTYPE_BYTES: return "IMAGE";
    default: break;
    }
    if (column.type == 14) // DBTYPE_DECIMAL
        return jet ? "DOUBLE" : "FLOAT";
    if (IsText(column.type)) {
        // Size 50 gives VARCHAR(50) in the file form and NVARCHAR(50) on the server; size 0 or 257
        // gives MEMO or NTEXT.
        if (IsSizedText(column))
            return (jet ? "VARCHAR(" : "NVARCHAR(") + std::to_string(column.size) + ")";
        return jet ? "MEMO" : "NTEXT";
    }
    return {};
}

// The result points into the given vector, so it lasts only as long as that vector is unchanged;
// null when no name matches.
const db::SchemaColumn* FindColumn(const std::vector<db::SchemaColumn>& columns, const std::string& name)
{
    for (const auto& c : columns)
        if (EqualsNoCase(c.name, name))
            return &c;
    return nullptr;
}

} // namespace

std::string ColumnDeclaration(DdlForm form, const db::ColumnInfo& column, bool notNull)
{
    // The key declaration already carries PRIMARY KEY, so ReplayTable must not create that index
    // again, and notNull is not consulted. An automatic key of another type than I4 is declared as
    // an ordinary column.
    if (column.autoKey && column.type == db::DBTYPE_I4) {
        switch (form) {
        case DdlForm::Jet: return column.name + " AUTOINCREMENT NOT NULL UNIQUE PRIMARY KEY";
        case DdlForm::Server: return column.name + " INT IDENTITY PRIMARY KEY";
        case DdlForm::MySql: return column.name + " INT AUTO_INCREMENT PRIMARY KEY";
        }
    }
    return column.name + " " + TypeName(form, column) + (notNull ? " NOT NULL" : "");
}

namespace {

HRESULT Run(db::CSession& target, const std::string& sql, const ReplayHooks& hooks)
{
    // A refused statement never reaches the target, but leaves an error record and a failing code,
    // so callers handle it like a refusal by the engine.
    if (hooks.refused && hooks.refused(sql)) {
        db::SetLastErrorRecords({{"statement refused: " + sql, 0, "42000"}});
        return E_FAIL;
    }
    const HRESULT hr = target.GetConnection()->Execute(sql);
    return FAILED(hr) ? target.Failed(hr) : hr;
}

HRESULT ReplayTable(db::CSession& model, db::CSession& target, DdlForm form, const std::string& table,
                    const ReplayHooks& hooks, std::string& failed)
{
    // Run only for the description of its columns; no row is fetched.
    const std::string select = "SELECT * FROM " + table;
    std::unique_ptr<db::Statement> rows;
    HRESULT hr = model.GetConnection()->Prepare(select, rows);
    if (SUCCEEDED(hr))
        hr = rows->Execute();
    std::vector<db::SchemaColumn> schema;
    if (SUCCEEDED(hr))
        hr = model.GetColumns(db::FromUtf8(table).c_str(), schema);
    // The three steps share one report, so the query is named even when it was the column list
    // that failed.
    if (FAILED(hr)) {
        failed = select;
        return model.Failed(hr);
    }
    std::string sql = "CREATE TABLE " + table + " (";
    for (int c = 0; c < rows->ColumnCount(); ++c) {
        const db::ColumnInfo& column = rows->Column(c);
        // A column the catalog does not describe is declared nullable. A described, not-null I4 in
        // second place adds ",IDKit INT NOT NULL".
        const db::SchemaColumn* described = FindColumn(schema, column.name);
        sql += (c ? "," : "") + ColumnDeclaration(form, column, described && !described->nullable);
    }
    sql += form == DdlForm::MySql ? ") ENGINE=InnoDB;" : ")";
    // Closes the query on the model before the target is changed; the column references taken from
    // it are dead from here on.
    rows.reset();
    if (hooks.onTable)
        hooks.onTable(table);
    if (FAILED(hr = Run(target, sql, hooks))) {
        failed = sql;
        return hr;
    }
    // Each index whole, its columns in key order: a unique pair stays a unique pair.
    std::vector<db::SchemaIndex> indexes;
    if (FAILED(hr = model.GetIndexes(db::FromUtf8(table).c_str(), indexes))) {
        failed = "indexes of " + table;
        return model.Failed(hr);
    }
    // A unique index K over A and B of table T becomes "CREATE UNIQUE INDEX K ON T (A, B)".
    for (const db::SchemaIndex& index : indexes) {
        // An index the file engine made for a constraint (a file made here holds one for its
        // key's UNIQUE) comes back with the constraint; its reserved name cannot be created.
        if (index.primaryKey || index.columns.empty() || index.name.rfind("sqlite_", 0) == 0)
            continue;
        std::string statement = (index.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") + index.name + " ON " +
                                table + " (";
        for (std::size_t i = 0; i < index.columns.size(); ++i)
            statement += (i ? ", " : "") + index.columns[i];
        statement += ")";
        if (FAILED(hr = Run(target, statement, hooks))) {
            failed = statement;
            return hr;
        }
    }
    // Reached only when every statement succeeded, so a failed table has its onTable call without
    // this one.
    if (hooks.onTableDone)
        hooks.onTableDone();
    return S_OK;
}

} // namespace

HRESULT ReplaySchema(db::CSession& model, db::CSession& target, DdlForm form, const ReplayHooks& hooks,
                     std::string& failed)
{
    std::vector<db::SchemaTable> tables;
    HRESULT hr = model.GetTables(tables);
    if (FAILED(hr)) {
        failed = "tables";
        return model.Failed(hr);
    }
    // No foreign keys are written, so the tables can be created in whatever order the catalog
    // lists them.
    for (const db::SchemaTable& table : tables)
        if (FAILED(hr = ReplayTable(model, target, form, table.name, hooks, failed)))
            return hr;
    return S_OK;
}

} // namespace shvw::conn
