// The indexes of the current schema on a database that was made without some of them.
#include "core/schema/SchemaIndexes.h"

#include "core/schema/Schema.h"

#include "db/Session.h"
#include "db/Utf8.h"

#include <wx/log.h>
#include <wx/string.h>

#include <memory>
#include <string>

namespace schema {

namespace {

// An index that databases made before hold plain: the value column it keys and the table's
// numbered key, whose highest value marks the newest row.
struct UniqueLater {
    const char* table;
    const char* index;
    const char* column;
    const char* key;
};

constexpr UniqueLater kUniqueLater[] = {
    {"InterventiF", "InterventiF_IDIntervento", "IDIntervento", "IDInterventoF"},
};

// A column's name as the schema spells it (a server reports it folded to lower case).
wxString SchemaName(const TableDef* table, const std::string& name)
{
    const ColumnDef* column = table ? table->Column(name) : nullptr;
    return wxString::FromUTF8(column ? column->name : name.c_str());
}

// The rows that a newer row of the same value follows are deleted; `removed` tells each one,
// with the newest row's key and the values it held.
bool RemoveOlderRepeats(db::CSession& session, const UniqueLater& u, std::vector<wxString>& removed)
{
    const std::string table = u.table, column = u.column, key = u.key;
    const std::string select = "SELECT newest.Kept, " + table + ".* FROM " + table + " INNER JOIN (SELECT " + column +
                               ", MAX(" + key + ") AS Kept FROM " + table + " WHERE " + column + " IS NOT NULL GROUP BY " +
                               column + " HAVING COUNT(*) > 1) newest ON " + table + "." + column + " = newest." +
                               column + " WHERE " + table + "." + key + " < newest.Kept ORDER BY " + table + "." + key;
    const std::shared_ptr<db::Connection>& connection = session.GetConnection();
    std::unique_ptr<db::Statement> st;
    if (!connection || FAILED(connection->Prepare(select, st)) || FAILED(st->Execute()))
        return false;
    const TableDef* def = FindTable(MainSchema(), u.table);
    std::vector<LONG> older;
    HRESULT hr;
    while ((hr = st->MoveNext()) == S_OK) {
        wxString values;
        wxString value;
        for (int col = 1; col < st->ColumnCount(); ++col) {
            const std::string name = st->Column(col).name;
            const wxString text = st->IsNull(col) ? wxString("vuoto") : wxString::FromUTF8(std::string(st->GetText(col)));
            if (wxString(name).IsSameAs(key, false))
                older.push_back(static_cast<LONG>(st->GetInt(col)));
            if (wxString(name).IsSameAs(column, false))
                value = text;
            values += (values.empty() ? "" : "; ") + SchemaName(def, name) + "=" + text;
        }
        removed.push_back(wxString::Format(wxString::FromUTF8("%s: eliminata la riga %s %ld, che ripeteva %s %s; "
                                                              "tenuta la più recente (%s %ld). Valori eliminati: %s"),
                                           u.table, u.key, static_cast<long>(older.back()), u.column, value, u.key,
                                           static_cast<long>(st->GetInt(0)), values));
    }
    if (FAILED(hr))
        return false;
    st.reset();
    std::unique_ptr<db::Statement> remove;
    if (!older.empty() && FAILED(connection->Prepare("DELETE FROM " + table + " WHERE " + key + " = ?", remove)))
        return false;
    for (LONG row : older)
        if (FAILED(remove->BindInt(1, row)) || FAILED(remove->Execute()))
            return false;
    return true;
}

bool MakeUnique(db::CSession& session, const UniqueLater& u)
{
    const std::wstring name = db::FromUtf8(u.table);
    std::vector<db::SchemaColumn> columns;
    std::vector<db::SchemaIndex> present;
    if (FAILED(session.GetColumns(name.c_str(), columns)) || columns.empty() ||
        FAILED(session.GetIndexes(name.c_str(), present)))
        return true; // no such table here
    const db::SchemaIndex* plain = nullptr;
    for (const db::SchemaIndex& p : present)
        if (wxString(p.name).IsSameAs(u.index, false)) {
            if (p.unique)
                return true;
            plain = &p;
        }
    const TableDef* def = FindTable(MainSchema(), u.table);
    if (!def || session.IsTransactionActive() || FAILED(session.StartTransaction()))
        return false;
    TableDef index{def->name, {}, {}};
    for (const IndexDef& i : def->indexes)
        if (wxString(i.name).IsSameAs(u.index, false))
            index.indexes.push_back(i);
    const std::string drop = std::string("DROP INDEX ") + u.index +
                             (session.GetEngine() == db::Engine::MariaDB ? std::string(" ON ") + u.table : "");
    std::vector<wxString> removed;
    bool ok = RemoveOlderRepeats(session, u, removed) &&
              (!plain || SUCCEEDED(session.Execute(db::FromUtf8(drop).c_str())));
    for (const std::string& sql : CreateIndexSql(index))
        ok = ok && SUCCEEDED(session.Execute(db::FromUtf8(sql).c_str()));
    if (ok && SUCCEEDED(session.Commit())) {
        for (const wxString& line : removed)
            wxLogWarning("%s", line);
        return true;
    }
    if (session.IsTransactionActive())
        session.Abort();
    return false;
}

} // namespace

bool MakeIndexesUnique(db::CSession& session)
{
    bool ok = true;
    for (const UniqueLater& u : kUniqueLater)
        ok = MakeUnique(session, u) && ok;
    return ok;
}

bool UniqueOnOpening(std::string_view index)
{
    for (const UniqueLater& u : kUniqueLater)
        if (wxString::FromUTF8(index.data(), index.size()).IsSameAs(u.index, false))
            return true;
    return false;
}

bool CreateMissingIndexes(db::CSession& session)
{
    const bool unique = MakeIndexesUnique(session);
    return db::CreateMissingIndexes(session, MainSchema()) && unique;
}

} // namespace schema
