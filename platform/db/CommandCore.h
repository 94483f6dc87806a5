// The work behind every command class (Command.h): open a statement on a session with the
// record's parameters, match the column map to the rowset, move, fill the record, and write
// rows back.
//
// Writes go through statements of their own, with bound parameters, on the table the command
// text reads (the first table after its FROM):
//   Insert(n)   INSERT of accessor n's columns (status 0 value, 3 or any other null; an
//               empty text is NULL; status DBSTATUS_S_IGNORE/DEFAULT leaves the column out;
//               a key the database numbers is never written). Then the new key is read back
//               into the accessor-0 key member (classes with two accessors) or into the
//               member bound to the numbered key column.
//   SetData(n)  UPDATE of accessor n's columns on the current row.
//   Delete()    DELETE of the current row.
// The row is found by its key: the accessor-0 column of a class with two accessors, the
// columns marked Key() in a class with one, or else every column the class binds except
// bytes (each compared with the value it had when read, NULL matching NULL). Right after an
// Insert the "current row" is the inserted one. A write that finds no row fails with
// DB_E_DELETEDROW. A row found by marked or by all columns is written only when it is the
// one row holding those values; when several do, nothing is written and the write fails
// with DB_E_NOTSUPPORTED (SQL state 21000). The rowset itself keeps the values it read.
#pragma once

#include "db/ColumnMap.h"
#include "db/DBPropSet.h"
#include "db/Session.h"

#include <map>

namespace db {

class CommandCore {
public:
    CommandCore() = default;
    CommandCore(const CommandCore&) = delete;
    CommandCore& operator=(const CommandCore&) = delete;

    RecordMap& Map() { return m_map; }
    const RecordMap& Map() const { return m_map; }

    // Prepares `command` on the session, binds the parameters, executes, and (bindColumns)
    // matches the column map to the rowset: E_FAIL when a mapped column is missing. The
    // rowset stands before its first row.
    HRESULT Open(const CSession& session, const wchar_t* command, const CDBPropSet* properties, bool bindColumns);
    // Releases the rowset and clears the record's values.
    void Close();
    // Releases the rowset, leaving the record as it is.
    void Release();
    bool IsOpen() const { return m_statement != nullptr; }

    HRESULT MoveFirst();
    HRESULT MoveNext();
    HRESULT MovePrev();
    HRESULT MoveLast();
    HRESULT MoveToRow(std::int64_t row); // 0-based
    HRESULT GetRowCount(std::int64_t& count);
    std::int64_t GetRowPosition() const { return m_statement ? m_statement->CurrentRow() : -1; }
    bool IsOnRow() const { return m_onRow; }

    HRESULT GetData(int accessor);
    HRESULT SetData(int accessor);
    HRESULT Insert(int accessor);
    HRESULT Delete();
    // Rows the last Insert, SetData or Delete changed (0 when it failed): never more than one.
    std::int64_t RowsAffected() const { return m_rowsAffected; }
    // A text column written with status OK and no characters is written as NULL (the rule of
    // every record) unless this is turned off: rows copied as they are keep an empty text.
    void SetEmptyTextIsNull(bool bNull) { m_emptyTextIsNull = bNull; }
    // Every text of one accessor (all for -1) that has a status made NULL, so that a record
    // filled column by column writes NULL where nothing was put.
    void NullTexts(int accessor);
    // Zeroes the values of one accessor (all for -1); lengths and statuses stay.
    void ClearRecord(int accessor);

    Statement* GetStatement() const { return m_statement.get(); }
    // Records an error of the layer itself as the thread's last error; returns hr.
    static HRESULT Fail(HRESULT hr, std::string message, std::string sqlState = "HY000");

private:
    HRESULT FailFromConnection(HRESULT hr);
    HRESULT AfterMove(HRESULT hr);
    HRESULT ResolveColumns();
    // The command text with its yes/no comparisons written against 0 (Dialect.h).
    std::string TextWithYesNoParams();
    HRESULT BindParams(Statement& st);
    void ReadValue(const Binding& b);
    HRESULT BindValue(Statement& st, int index, const Binding& b, bool column, std::string& scratch);
    HRESULT BindFromRow(Statement& st, int index, int column);
    std::string TableName() const;
    static std::string ReadTableName(std::string_view commandText);
    const std::string& ColumnName(const Binding& b) const;
    bool IsBitColumn(const Binding& b) const;
    bool IsAutoKey(const Binding& b) const;
    const Binding* KeyBinding() const;
    bool Writable(const Binding& b, int accessor) const;
    HRESULT Writer(const std::string& sql, Statement*& out);
    HRESULT CheckUpdatable(LONG bit);
    struct WhereTerm {
        const Binding* binding;
        bool nullSafe;
    };
    // How the row a write changes is found.
    struct RowMatch {
        std::vector<WhereTerm> terms;
        bool fromBuffer = false;     // values from the record (right after an Insert)
        bool useInsertedKey = false; // the key the database gave the inserted row
        bool guarded = false;        // no unique key: written only when one row matches
    };
    HRESULT RowCondition(RowMatch& match);
    HRESULT BindCondition(Statement& st, int first, const RowMatch& match);
    std::string ConditionSql(const RowMatch& match) const;
    HRESULT RunWrite(Statement& st, const RowMatch& match);
    HRESULT NoRowWritten(const RowMatch& match);

    RecordMap m_map;
    std::shared_ptr<Connection> m_connection;
    std::unique_ptr<Statement> m_statement;
    std::string m_commandText;
    LONG m_updatability = 0;
    bool m_onRow = false;
    bool m_afterInsert = false;
    bool m_haveInsertedKey = false;
    bool m_emptyTextIsNull = true;
    std::int64_t m_insertedKey = 0;
    std::int64_t m_rowsAffected = 0;
    std::vector<std::string> m_columnScratch; // UTF-8 of texts being written, one per column binding
    std::vector<std::string> m_paramScratch;
    std::vector<int> m_consumedParams; // parameters compared in the text, not bound
    std::map<std::string, std::unique_ptr<Statement>> m_writers;
    std::string m_insertSql[2];
    std::vector<bool> m_insertMask[2];
    std::vector<std::string> m_lowered; // rowset column names in lower case, for binding by name
    std::vector<int> m_order;
    // The rowset's column names at the last matching, and the column each member got then.
    std::vector<std::string> m_resolvedNames;
    std::vector<int> m_resolved;
};

} // namespace db
