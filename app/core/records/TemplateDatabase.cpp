/*
 * Builds a database file under a temporary name and moves it into place once its content is
 * committed. WriteTemplateDatabase supplies a filler that creates the tables and inserts the base
 * rows; WriteDatabaseFile chooses the file names and cleans up; Fill owns the connection and the
 * transaction around the filler. Errors travel up as a false result with a text, which the filler
 * must set itself when it fails.
 */
#include "core/records/TemplateDatabase.h"

#include "core/schema/SchemaIndexes.h"

#include "db/ConnectionString.h"
#include "db/DataSource.h"
#include "db/Utf8.h"
#include "win/durable.h"

#include <memory>
#include <variant>

namespace records {

namespace {

std::string LastError(const db::CSession& session, const std::string& what)
{
    // Only the first error record is used; with none, the caller's text stands alone, without the
    // colon.
    const auto& records = session.GetErrorRecords();
    return what + (records.empty() ? std::string() : ": " + records.front().message);
}

HRESULT Run(db::CSession& session, const std::string& sql)
{
    return session.Execute(db::FromUtf8(sql).c_str());
}

// Removes the files an interrupted write leaves: the database, its rollback journal and the
// presence-lock file the provider keeps beside it (nobody else ever opens a temporary file).
void RemoveWithSideFiles(const std::filesystem::path& file)
{
    // The error_code overloads do not throw, so a side file that was never created does not stop
    // the removal of the others.
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    std::filesystem::remove(file.string() + "-journal", ignored);
    std::filesystem::remove(file.string() + ".lck", ignored);
}

bool Fill(const std::filesystem::path& file, const DatabaseFiller& fill, std::string& error)
{
    // Declared before the session, so it is destroyed after it; both are gone on return, before
    // the caller removes or moves the file.
    db::CDataSource dataSource;
    if (dataSource.OpenFromInitializationString(db::JetConnectionString(db::FromUtf8(file.string())).c_str()) !=
        S_OK) {
        const auto& records = dataSource.GetErrorRecords();
        error = "cannot open " + file.string() + (records.empty() ? "" : ": " + records.front().message);
        return false;
    }
    db::CSession session;
    if (session.Open(dataSource) != S_OK || session.StartTransaction() != S_OK) {
        error = LastError(session, "cannot start a transaction on " + file.string());
        return false;
    }
    // The filler runs inside the transaction opened above and must neither commit nor abort it, as
    // both happen here.
    if (!fill(session, error)) {
        session.Abort();
        return false;
    }
    if (session.Commit() != S_OK) {
        error = LastError(session, "cannot commit " + file.string());
        return false;
    }
    return true;
}

} // namespace

std::string JetCreateTableSql(const schema::TableDef& table)
{
    return db::CreateTableSql(table);
}

HRESULT CreateTables(db::CSession& session, const std::vector<schema::TableDef>& tables, int version)
{
    HRESULT hr = db::CreateTables(session, tables);
    if (FAILED(hr))
        return hr;
    // The indexes need their tables, so they come second; this call gives only a bool, hence the
    // general E_FAIL.
    if (!schema::CreateExpressionIndexes(session, tables))
        return E_FAIL;
    return Run(session, "INSERT INTO Informazioni (Versione) VALUES (" + std::to_string(version) + ")");
}

HRESULT InsertBaseRows(db::CSession& session, const std::vector<schema::BaseRows>& sets)
{
    // Checked first because the connection is dereferenced on the next line.
    if (!session.IsOpen())
        return E_UNEXPECTED;
    db::Connection& connection = *session.GetConnection();
    for (const auto& set : sets) {
        std::unique_ptr<db::Statement> insert;
        HRESULT hr = connection.Prepare(schema::InsertSql(set), insert);
        if (FAILED(hr))
            return session.Failed(hr);
        for (const auto& row : set.rows) {
            // Parameters count from 1, so row[0] goes to parameter 1. Nulls are bound explicitly
            // too, because the same statement serves every row of the set and each value has to be
            // given anew.
            for (std::size_t i = 0; i < row.size(); ++i) {
                const int index = static_cast<int>(i) + 1;
                if (const auto* text = std::get_if<std::string>(&row[i]))
                    hr = insert->BindText(index, *text);
                else if (const auto* number = std::get_if<double>(&row[i]))
                    hr = insert->BindDouble(index, *number);
                else
                    hr = insert->BindNull(index);
                if (FAILED(hr))
                    return session.Failed(hr);
            }
            if (FAILED(hr = insert->Execute()))
                return session.Failed(hr);
        }
    }
    return S_OK;
}

bool WriteDatabaseFile(const std::filesystem::path& file, const DatabaseFiller& fill, std::string& error)
{
    std::error_code ec;
    // A bare file name has no parent to create. The result in ec is not examined: if the folder is
    // missing, making the temporary file below fails and reports it.
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ec);
    const wxString target = wxString::FromUTF8(file.string());
    // An empty file is an empty database to the engine; the provider opens only existing files.
    const wxString temporaryName = MakeTempFileBeside(target);
    if (temporaryName.empty()) {
        error = "cannot create a temporary file beside " + file.string();
        return false;
    }
    const std::filesystem::path temporary(temporaryName.utf8_string());
    if (!Fill(temporary, fill, error)) {
        RemoveWithSideFiles(temporary);
        return false;
    }
    // The replacement moves only the database, so the lock file under the temporary name would
    // otherwise stay behind.
    std::filesystem::remove(temporary.string() + ".lck", ec);
    wxString why;
    if (!DurableReplaceFile(temporaryName, target, &why)) {
        error = "cannot put " + temporary.string() + " in place of " + file.string() + ": " + why.utf8_string();
        RemoveWithSideFiles(temporary);
        return false;
    }
    return true;
}

bool WriteTemplateDatabase(const std::filesystem::path& file, const std::vector<schema::TableDef>& tables,
                           int version, const std::vector<schema::BaseRows>& rows, std::string& error)
{
    // The lambda captures by reference, which holds because it runs before this call returns. A
    // false from either step makes Fill abort, so tables without their base rows are never
    // committed.
    return WriteDatabaseFile(
        file,
        [&](db::CSession& session, std::string& why) {
            if (FAILED(CreateTables(session, tables, version))) {
                why = LastError(session, "cannot create the tables");
                return false;
            }
            if (FAILED(InsertBaseRows(session, rows))) {
                why = LastError(session, "cannot insert the base rows");
                return false;
            }
            return true;
        },
        error);
}

} // namespace records
