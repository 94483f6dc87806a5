// ALTER TABLE t ALTER COLUMN c <Jet type> on SQLite, which cannot change a column's type:
// the table is created again under a new name with the column's new declaration, the rows
// copied, the old table dropped, the new one renamed, its indexes recreated and its key
// counter carried over (so a deleted key is still never given again). All of it under a
// savepoint: a failure leaves the table as it was.
#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"
#include "win/nocase.h"

#include <algorithm>
#include <cctype>

namespace db {

namespace {

using Tokens = std::vector<SqlToken>;

// Drops one character at each end, whichever quoting style was used: [Name] and "Name" both give
// Name. Other tokens come back as written.
std::string Unquote(const SqlToken& token)
{
    if (token.is(SqlToken::QuotedIdent) && token.text.size() >= 2)
        return token.text.substr(1, token.text.size() - 2);
    return token.text;
}

// Returns positions in `t` instead of copies, so callers can match on the words and still rebuild
// the text with its spaces and comments in place.
std::vector<size_t> Significant(const Tokens& t)
{
    std::vector<size_t> out;
    for (size_t i = 0; i < t.size(); ++i)
        if (!t[i].is(SqlToken::Space) && !t[i].is(SqlToken::Comment))
            out.push_back(i);
    return out;
}

// The names are held without their quotes, ready for comparing and for QuoteIdentifier.
struct AlterColumn {
    std::string table;
    std::string column;
    std::string type; // as written, e.g. "TEXT(100)"
};

// Matches by position among the significant tokens; six is the shortest form, as in ALTER TABLE t
// ALTER c LONG. `out` is filled only when the whole pattern fits.
bool ParseAlterColumn(std::string_view sql, AlterColumn& out)
{
    const Tokens t = TokenizeSql(sql);
    const auto s = Significant(t);
    // ALTER TABLE <name> ALTER [COLUMN] <column> <type ...>
    if (s.size() < 6 || !t[s[0]].isWord("ALTER") || !t[s[1]].isWord("TABLE") || !t[s[3]].isWord("ALTER"))
        return false;
    size_t k = 4;
    if (t[s[k]].isWord("COLUMN"))
        ++k;
    if (k + 1 >= s.size())
        return false;
    out.table = Unquote(t[s[2]]);
    out.column = Unquote(t[s[k]]);
    std::string type;
    // Takes the raw tokens, spaces included, up to a semicolon or the end, so a type of several
    // tokens such as TEXT(100) stays in one piece.
    for (size_t i = s[k + 1]; i < t.size(); ++i) {
        if (t[i].is(SqlToken::Punct) && t[i].text == ";")
            break;
        type += t[i].text;
    }
    while (!type.empty() && std::isspace(static_cast<unsigned char>(type.back())))
        type.pop_back();
    out.type = type;
    return true;
}

// Replaces the declaration of `column` in a CREATE TABLE text and renames the table.
bool RewriteCreate(const std::string& createSql, const std::string& newName, const std::string& column,
                   const std::string& newType, std::string& out)
{
    Tokens t = TokenizeSql(createSql);
    const auto s = Significant(t);
    if (s.size() < 4)
        return false;
    // SQLite stores the text of a table as CREATE TABLE followed by the name, so the third
    // significant token is the name.
    t[s[2]] = {SqlToken::QuotedIdent, QuoteIdentifier(newName)};
    // Walk the column definitions at depth 1.
    size_t open = 3;
    while (open < s.size() && !(t[s[open]].is(SqlToken::Punct) && t[s[open]].text == "("))
        ++open;
    int depth = 0;
    bool atStart = true;
    // Depth 0 is the inside of the column list. A comma there starts a new definition, while the
    // comma in DECIMAL(10,2) is at depth 1 and is passed over. Only the first token of a
    // definition is compared with the column's name.
    for (size_t k = open + 1; k < s.size(); ++k) {
        SqlToken& tok = t[s[k]];
        if (tok.is(SqlToken::Punct) && tok.text == "(") {
            ++depth;
            continue;
        }
        if (tok.is(SqlToken::Punct) && tok.text == ")") {
            if (depth-- == 0)
                break;
            continue;
        }
        if (depth == 0 && tok.is(SqlToken::Punct) && tok.text == ",") {
            atStart = true;
            continue;
        }
        if (!atStart || depth != 0)
            continue;
        atStart = false;
        if (!EqualsNoCase(Unquote(tok), column))
            continue;
        // Type: the words up to a constraint, a comma or the closing parenthesis, with
        // their "(n)"; a COLLATE of the old type goes too (the new type brings its own).
        size_t first = k + 1;
        // Starting at the name itself covers a column declared without a type: nothing is removed
        // and the new type is put right after the name.
        size_t last = k; // last significant index of the old type and collation
        int d = 0;
        for (size_t j = first; j < s.size(); ++j) {
            const SqlToken& x = t[s[j]];
            if (x.is(SqlToken::Punct) && x.text == "(") {
                ++d;
                last = j;
                continue;
            }
            if (x.is(SqlToken::Punct) && x.text == ")") {
                if (d == 0)
                    break;
                --d;
                last = j;
                continue;
            }
            if (d > 0) {
                last = j;
                continue;
            }
            if (x.is(SqlToken::Punct) && x.text == ",")
                break;
            if (x.isWord("COLLATE") && j + 1 < s.size()) {
                // Steps over the collation's name as well. For c VARCHAR(10) COLLATE NOCASE NOT
                // NULL, `last` ends on NOCASE and the scan stops at NOT, so the constraint
                // survives.
                last = ++j;
                continue;
            }
            if (x.isWord("CONSTRAINT") || x.isWord("PRIMARY") || x.isWord("NOT") || x.isWord("NULL") ||
                x.isWord("UNIQUE") || x.isWord("CHECK") || x.isWord("DEFAULT") || x.isWord("REFERENCES"))
                break;
            last = j;
        }
        // Joins three parts: everything through the column's name, the new type, and everything
        // after `last`. The tail keeps its own leading space, so only the type needs one added.
        Tokens rebuilt(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(s[k] + 1));
        rebuilt.push_back({SqlToken::Word, " " + newType});
        rebuilt.insert(rebuilt.end(), t.begin() + static_cast<std::ptrdiff_t>(s[last] + 1), t.end());
        out = JoinSql(rebuilt);
        return true;
    }
    // No definition begins with this name; `out` is untouched and the caller reports a missing
    // column.
    return false;
}

// Carries out one column change on a borrowed connection. Run gathers all it needs from the schema
// before it changes anything, because dropping the table also removes its indexes and its key
// counter.
class Rebuild {
public:
    Rebuild(SqliteConnection& c) : m_c(c) {}

    HRESULT Run(const AlterColumn& alter)
    {
        JetType type;
        int size = 0;
        // A change to a Counter column is refused here, before the schema is read.
        if (!ParseJetType(alter.type, type, size) || type == JetType::Counter)
            return m_c.Fail(DB_E_ERRORSINCOMMAND, "unsupported column type: " + alter.type, SQLITE_ERROR, "42000");
        const std::string newType = MapJetType(Engine::SQLite, type, size);

        std::string table, createSql;
        HRESULT hr = ReadTable(alter.table, table, createSql);
        if (FAILED(hr))
            return hr;
        const std::string temp = table + "__rebuild";
        std::string newCreate;
        if (!RewriteCreate(createSql, temp, alter.column, newType, newCreate))
            return m_c.Fail(DB_E_ERRORSINCOMMAND, "no such column: " + alter.column, SQLITE_ERROR, "42S22");

        // `sequence` stays -1 when the table has no key counter, and the restore step is then
        // skipped.
        std::vector<std::string> indexes, columns;
        std::int64_t sequence = -1;
        if (FAILED(hr = ReadRest(table, indexes, columns, sequence)))
            return hr;
        std::string list;
        for (const auto& name : columns)
            list += (list.empty() ? "" : ", ") + QuoteIdentifier(name);

        // SQLite will not drop a table while a statement is still reading, so open rowsets are
        // read to their end first. A savepoint also works inside a transaction the caller already
        // has open, where BEGIN would fail.
        if (FAILED(hr = m_c.DetachLiveRowsets(nullptr)) || FAILED(hr = m_c.ExecNative("SAVEPOINT alter_column")))
            return hr;
        // Each step runs only if the one before it succeeded, and the first failure stays in `hr`.
        // The columns are named on both sides of the copy, so values are matched by name.
        hr = m_c.ExecNative(newCreate);
        if (SUCCEEDED(hr))
            hr = m_c.ExecNative("INSERT INTO " + QuoteIdentifier(temp) + " (" + list + ") SELECT " + list +
                                " FROM " + QuoteIdentifier(table));
        if (SUCCEEDED(hr))
            hr = m_c.ExecNative("DROP TABLE " + QuoteIdentifier(table));
        if (SUCCEEDED(hr))
            hr = m_c.ExecNative("ALTER TABLE " + QuoteIdentifier(temp) + " RENAME TO " + QuoteIdentifier(table));
        // The saved index texts name the original table, so they can run only after the rename;
        // their own names became free when the old table was dropped.
        for (const auto& sql : indexes)
            if (SUCCEEDED(hr))
                hr = m_c.ExecNative(sql);
        if (SUCCEEDED(hr) && sequence >= 0)
            hr = RestoreSequence(table, sequence);
        if (FAILED(hr)) {
            // The error records are copied before the rollback, whose statements may replace them,
            // and the first message is then reported again. ROLLBACK TO undoes the work but leaves
            // the savepoint open, so it must be released too.
            const ErrorRecords errors = m_c.Errors();
            m_c.ExecNative("ROLLBACK TO alter_column");
            m_c.ExecNative("RELEASE alter_column");
            m_c.Fail(hr, errors.empty() ? "" : errors.front().message);
            return hr;
        }
        return m_c.ExecNative("RELEASE alter_column");
    }

private:
    // An empty `param` binds nothing. The caller receives an executed statement standing before
    // its first row.
    HRESULT Query(std::string_view sql, std::string_view param, std::unique_ptr<Statement>& st)
    {
        HRESULT hr = m_c.PrepareNative(sql, st);
        if (SUCCEEDED(hr) && !param.empty())
            hr = st->BindText(1, param);
        return SUCCEEDED(hr) ? st->Execute() : hr;
    }

    HRESULT ReadTable(const std::string& name, std::string& table, std::string& createSql)
    {
        std::unique_ptr<Statement> st;
        HRESULT hr = Query("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE",
                           name, st);
        if (FAILED(hr))
            return hr;
        if (st->MoveNext() != S_OK)
            return m_c.Fail(DB_E_NOTABLE, "no such table: " + name, SQLITE_ERROR, "42S02");
        // Returns the name as the schema spells it: a request for orders may find Orders. The
        // later lookups compare names exactly and depend on this spelling.
        table = std::string(st->GetText(0));
        createSql = std::string(st->GetText(1));
        return S_OK;
    }

    HRESULT ReadRest(const std::string& table, std::vector<std::string>& indexes, std::vector<std::string>& columns,
                     std::int64_t& sequence)
    {
        // Indexes without SQL text are the ones SQLite makes for UNIQUE and PRIMARY KEY; they come
        // back with the new table, so they are left out. A failed sqlite_sequence query is not an
        // error here.
        std::unique_ptr<Statement> st;
        HRESULT hr = Query("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL",
                           table, st);
        if (FAILED(hr))
            return hr;
        while (st->MoveNext() == S_OK)
            indexes.emplace_back(st->GetText(0));
        if (FAILED(hr = Query("SELECT name FROM pragma_table_info(?) ORDER BY cid", table, st)))
            return hr;
        while (st->MoveNext() == S_OK)
            columns.emplace_back(st->GetText(0));
        // sqlite_sequence exists only once some table has AUTOINCREMENT.
        if (SUCCEEDED(Query("SELECT seq FROM sqlite_sequence WHERE name = ?", table, st)) && st->MoveNext() == S_OK)
            sequence = st->GetInt(0);
        return S_OK;
    }

    HRESULT RestoreSequence(const std::string& table, std::int64_t sequence)
    {
        std::unique_ptr<Statement> st;
        // The copy sets the counter from the keys it inserts, which may be too low. If keys
        // reached 10 and row 10 was deleted, the copy gives 9; max(9, 10) restores 10 and the next
        // key is 11.
        HRESULT hr = m_c.PrepareNative("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?", st);
        if (SUCCEEDED(hr))
            hr = st->BindInt(1, sequence);
        if (SUCCEEDED(hr))
            hr = st->BindText(2, table);
        if (SUCCEEDED(hr))
            hr = st->Execute();
        // No counter row was there to update, so one is added. The parameters are in the other
        // order here: name first, then the number.
        if (SUCCEEDED(hr) && st->RowsAffected() == 0) {
            if (SUCCEEDED(hr = m_c.PrepareNative("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)", st)) &&
                SUCCEEDED(hr = st->BindText(1, table)) && SUCCEEDED(hr = st->BindInt(2, sequence)))
                hr = st->Execute();
        }
        return hr;
    }

    // Borrowed, not owned; the connection must outlive the Run call.
    SqliteConnection& m_c;
};

} // namespace

// Checks the form of the statement only. An unknown type or a missing table still returns true and
// is reported when the rebuild runs.
bool IsAlterColumn(std::string_view sql)
{
    AlterColumn alter;
    return ParseAlterColumn(sql, alter);
}

HRESULT AlterColumnByRebuild(SqliteConnection& connection, std::string_view sql)
{
    AlterColumn alter;
    if (!ParseAlterColumn(sql, alter))
        return connection.Fail(DB_E_ERRORSINCOMMAND, "not an ALTER COLUMN statement", SQLITE_ERROR, "42000");
    return Rebuild(connection).Run(alter);
}

} // namespace db
