/*
 * Maps database column types to field kinds and finds the kind of a named column by asking the
 * database. The probe checks the table name against the schema, then the column name against that
 * table, then opens an empty query and hands its column type to the mapping. The caller's kind is
 * written only after the last check has passed.
 */
#include "export/TipoCampo.h"

#include "db/Command.h"
#include "db/Dialect.h"
#include "db/Session.h"
#include "db/Utf8.h"
#include "win/nocase.h"

#include <algorithm>

TipoCampo TipoCampoOfDbType(db::DBTYPE type)
{
    switch (type) {
    case db::DBTYPE_I2:
    case db::DBTYPE_I4: return TipoCampo::Intero;
    case db::DBTYPE_R4:
    case db::DBTYPE_R8: return TipoCampo::Decimale;
    case db::DBTYPE_CY: return TipoCampo::Valuta;
    case db::DBTYPE_DATE:
    case db::DBTYPE_DBDATE:
    case db::DBTYPE_DBTIMESTAMP: return TipoCampo::Data;
    case db::DBTYPE_BOOL: return TipoCampo::VeroFalso;
    case db::DBTYPE_STR:
    case db::DBTYPE_WSTR:
    case db::DBTYPE_BSTR: return TipoCampo::Testo;
    // Speciale stands for no column type, so this mapping does not return it; a type outside the
    // cases above, such as DBTYPE_EMPTY, gives Altro.
    default: return TipoCampo::Altro;
    }
}

bool ProbeTipoCampo(const db::CSession& session, const wxString& table, const wxString& column, TipoCampo& kind)
{
    // The names come from a catalogue row anyone could have edited: only a table and a
    // column the schema really has reach the command, spelt as the schema spells them.
    db::CSession s = session;
    std::vector<db::SchemaTable> tables;
    if (FAILED(s.GetTables(tables)))
        return false;
    const std::string wantedTable = table.utf8_string();
    const auto t = std::find_if(tables.begin(), tables.end(),
                                [&](const db::SchemaTable& x) { return EqualsNoCase(x.name, wantedTable); });
    if (t == tables.end())
        return false;
    std::vector<db::SchemaColumn> columns;
    if (FAILED(s.GetColumns(db::FromUtf8(t->name).c_str(), columns)))
        return false;
    const std::string wantedColumn = column.utf8_string();
    const auto c = std::find_if(columns.begin(), columns.end(),
                                [&](const db::SchemaColumn& x) { return EqualsNoCase(x.name, wantedColumn); });
    if (c == columns.end())
        return false;

    // The condition 1 = 0 holds for no row, yet the result still describes its one column. If the
    // caller asks for "impianti" and the schema has "Impianti", the second spelling is the one
    // quoted.
    const std::string sql =
        "SELECT " + db::QuoteIdentifier(c->name) + " FROM " + db::QuoteIdentifier(t->name) + " WHERE 1 = 0";
    db::CCommand<db::CDynamicAccessor> probe;
    if (probe.Open(s, db::FromUtf8(sql).c_str()) != S_OK)
        return false;
    db::DBTYPE type = db::DBTYPE_EMPTY;
    if (!probe.GetColumnType(1, &type))
        return false;
    kind = TipoCampoOfDbType(type);
    return true;
}
