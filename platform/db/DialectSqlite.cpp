// The Jet form of the program's SQL, rewritten for SQLite:
//   TRUE / FALSE            1 / 0
//   SELECT TOP n ...        SELECT ... LIMIT n (at the end of the same SELECT)
//   a & b                   a || b (Jet's text concatenation; SQLite's & is bitwise)
//   'x' + b, a + 'x'        || where one side is a text literal. Jet also joins two text
//                           columns with +, but telling them from numbers needs the schema;
//                           the program's SQL does not do it, so only the certain case is
//                           rewritten.
//   CREATE TABLE / ALTER TABLE ... ADD [COLUMN]: Jet types through MapJetType, and
//                           COUNTER [PRIMARY KEY] as INTEGER PRIMARY KEY AUTOINCREMENT so a
//                           deleted key is never given again.
// ALTER TABLE ... ALTER COLUMN is not a rewrite: the SQLite provider rebuilds the table.
//
// MariaDB runs the same Jet form through the same rewrite (|| joins texts in the session's
// PIPES_AS_CONCAT mode), with the types of its own (MapJetType), COUNTER as
// INT AUTO_INCREMENT, and two more: [name] becomes `name` (brackets are no quotes there) and
// Jet's INT(x), the integer part, becomes FLOOR(x). A CREATE TABLE with an ENGINE clause is
// MariaDB's own DDL (its FLOAT is single precision, Jet's is double) and is left as written.
#include "db/Dialect.h"

#include "db/TextMemo.h"

#include <cstddef>

namespace db {

namespace {

using Tokens = std::vector<SqlToken>;

bool Insignificant(const SqlToken& t)
{
    return t.is(SqlToken::Space) || t.is(SqlToken::Comment);
}

// Index of the next significant token at or after i; tokens.size() when none.
size_t NextSig(const Tokens& t, size_t i)
{
    while (i < t.size() && Insignificant(t[i]))
        ++i;
    return i;
}

// Index of the previous significant token before i; npos when none.
size_t PrevSig(const Tokens& t, size_t i)
{
    while (i > 0) {
        --i;
        if (!Insignificant(t[i]))
            return i;
    }
    return std::string::npos;
}

bool IsPunct(const Tokens& t, size_t i, const char* text)
{
    return i < t.size() && t[i].is(SqlToken::Punct) && t[i].text == text;
}

void RewriteBooleans(Tokens& t)
{
    for (size_t i = 0; i < t.size(); ++i) {
        if (!(t[i].isWord("TRUE") || t[i].isWord("FALSE")))
            continue;
        const size_t p = PrevSig(t, i);
        if (p != std::string::npos && IsPunct(t, p, "."))
            continue; // a column that happens to be called True
        t[i] = {SqlToken::Number, t[i].isWord("TRUE") ? "1" : "0"};
    }
}

void RewriteConcatenation(Tokens& t)
{
    for (size_t i = 0; i < t.size(); ++i) {
        if (IsPunct(t, i, "&")) {
            t[i].text = "||";
        } else if (IsPunct(t, i, "+")) {
            const size_t p = PrevSig(t, i);
            const size_t n = NextSig(t, i + 1);
            const bool textBefore = p != std::string::npos && t[p].is(SqlToken::String);
            const bool textAfter = n < t.size() && t[n].is(SqlToken::String);
            if (textBefore || textAfter)
                t[i].text = "||";
        }
    }
}

// End of the SELECT that starts at `start`: the ')' closing the level it stands on, or the
// end of the statement (before a final ';' and trailing blanks).
size_t EndOfSelect(const Tokens& t, size_t start)
{
    int depth = 0;
    for (size_t i = start; i < t.size(); ++i) {
        if (IsPunct(t, i, "("))
            ++depth;
        else if (IsPunct(t, i, ")")) {
            if (depth == 0)
                return i;
            --depth;
        } else if (depth == 0 && IsPunct(t, i, ";"))
            return i;
    }
    size_t end = t.size();
    while (end > start && Insignificant(t[end - 1]))
        --end;
    return end;
}

void RewriteTop(Tokens& t)
{
    for (size_t i = 0; i < t.size(); ++i) {
        if (!t[i].isWord("SELECT"))
            continue;
        size_t k = NextSig(t, i + 1);
        if (k < t.size() && (t[k].isWord("DISTINCT") || t[k].isWord("ALL") || t[k].isWord("DISTINCTROW")))
            k = NextSig(t, k + 1);
        if (k >= t.size() || !t[k].isWord("TOP"))
            continue;
        const size_t n = NextSig(t, k + 1);
        if (n >= t.size() || !t[n].is(SqlToken::Number))
            continue;
        const size_t after = NextSig(t, n + 1);
        if (after < t.size() && t[after].isWord("PERCENT"))
            continue; // no LIMIT form; the engine reports the statement
        const std::string count = t[n].text;
        // Drop "TOP n" and the blank after it.
        t.erase(t.begin() + static_cast<std::ptrdiff_t>(k), t.begin() + static_cast<std::ptrdiff_t>(n + 1));
        if (k < t.size() && t[k].is(SqlToken::Space))
            t.erase(t.begin() + static_cast<std::ptrdiff_t>(k));
        const size_t end = EndOfSelect(t, k);
        t.insert(t.begin() + static_cast<std::ptrdiff_t>(end), {SqlToken::Word, " LIMIT " + count});
    }
}

bool IsConstraintWord(const SqlToken& tok)
{
    static const char* const words[] = {"CONSTRAINT", "PRIMARY", "NOT",     "NULL",       "UNIQUE",    "CHECK",
                                        "DEFAULT",    "COLLATE", "REFERENCES", "GENERATED", "AS"};
    for (const char* w : words)
        if (tok.isWord(w))
            return true;
    return false;
}

// Rewrites the type of one column definition that starts at `i` (the column name) and ends
// before `end`. Returns the new end (the token count may change).
size_t RewriteColumnDefinition(Tokens& t, size_t i, size_t end, Engine engine)
{
    const size_t typeStart = NextSig(t, i + 1);
    if (typeStart >= end || !t[typeStart].is(SqlToken::Word) || IsConstraintWord(t[typeStart]))
        return end;
    size_t typeEnd = typeStart + 1; // one past the type's last token
    std::string declaration = t[typeStart].text;
    const size_t open = NextSig(t, typeEnd);
    if (IsPunct(t, open, "(")) {
        size_t close = open + 1;
        while (close < end && !IsPunct(t, close, ")"))
            ++close;
        if (close >= end)
            return end;
        declaration += JoinSql(Tokens(t.begin() + static_cast<std::ptrdiff_t>(open),
                                      t.begin() + static_cast<std::ptrdiff_t>(close + 1)));
        typeEnd = close + 1;
    }
    JetType type;
    int size = 0;
    std::string mapped;
    if (t[typeStart].isWord("COUNTER") || t[typeStart].isWord("AUTOINCREMENT")) {
        // Counter seeds "(1,1)" have no SQLite form; the key is always numbered from 1.
        bool hasPrimaryKey = false;
        for (size_t k = typeEnd; k < end; ++k)
            if (t[k].isWord("PRIMARY"))
                hasPrimaryKey = true;
        if (engine == Engine::MariaDB) {
            mapped = hasPrimaryKey ? "INT AUTO_INCREMENT" : "INT AUTO_INCREMENT PRIMARY KEY";
        } else {
            mapped = hasPrimaryKey ? "INTEGER" : "INTEGER PRIMARY KEY AUTOINCREMENT";
        }
        if (hasPrimaryKey && engine == Engine::SQLite) {
            for (size_t k = typeEnd; k < end; ++k) {
                if (t[k].isWord("KEY")) {
                    t.insert(t.begin() + static_cast<std::ptrdiff_t>(k + 1), {SqlToken::Word, " AUTOINCREMENT"});
                    ++end;
                    break;
                }
            }
        }
    } else if (ParseJetType(declaration, type, size)) {
        mapped = MapJetType(engine, type, size);
        // A definition already in this engine's form carries its own collation: the text
        // may be rewritten twice without the clause doubling.
        const std::string collate = " COLLATE NOCASE";
        if (mapped.size() > collate.size() && mapped.compare(mapped.size() - collate.size(), collate.size(), collate) == 0)
            for (size_t k = typeEnd; k < end; ++k)
                if (t[k].isWord("COLLATE")) {
                    mapped.resize(mapped.size() - collate.size());
                    break;
                }
    } else {
        return end; // already an SQLite type, or unknown: the engine decides
    }
    t.erase(t.begin() + static_cast<std::ptrdiff_t>(typeStart), t.begin() + static_cast<std::ptrdiff_t>(typeEnd));
    t.insert(t.begin() + static_cast<std::ptrdiff_t>(typeStart), {SqlToken::Word, mapped});
    return end - (typeEnd - typeStart) + 1;
}

void RewriteCreateTable(Tokens& t, size_t first, Engine engine)
{
    size_t i = first;
    while (i < t.size() && !IsPunct(t, i, "("))
        ++i;
    if (i >= t.size())
        return;
    // Column definitions are separated by commas at depth 1.
    size_t defStart = i + 1;
    int depth = 0;
    for (size_t k = i + 1; k < t.size(); ++k) {
        if (IsPunct(t, k, "(")) {
            ++depth;
            continue;
        }
        const bool closeAll = IsPunct(t, k, ")") && depth == 0;
        if (IsPunct(t, k, ")") && depth > 0) {
            --depth;
            continue;
        }
        if (closeAll || (depth == 0 && IsPunct(t, k, ","))) {
            const size_t name = NextSig(t, defStart);
            if (name < k && !IsConstraintWord(t[name]) && !t[name].isWord("FOREIGN")) {
                const size_t newEnd = RewriteColumnDefinition(t, name, k, engine);
                k = newEnd;
            }
            if (closeAll)
                return;
            defStart = k + 1;
        }
    }
}

void RewriteAlterTableAdd(Tokens& t, size_t addIndex, Engine engine)
{
    size_t name = NextSig(t, addIndex + 1);
    if (name < t.size() && t[name].isWord("COLUMN"))
        name = NextSig(t, name + 1);
    if (name >= t.size())
        return;
    size_t end = t.size();
    for (size_t k = name; k < t.size(); ++k)
        if (IsPunct(t, k, ";"))
            end = k;
    RewriteColumnDefinition(t, name, end, engine);
}

// A CREATE TABLE that names the storage engine is written in the server's own DDL.
bool NamesStorageEngine(const Tokens& t)
{
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i].isWord("ENGINE") && IsPunct(t, NextSig(t, i + 1), "="))
            return true;
    return false;
}

void RewriteDdl(Tokens& t, Engine engine)
{
    const size_t first = NextSig(t, 0);
    const size_t second = NextSig(t, first + 1);
    if (second >= t.size())
        return;
    if (t[first].isWord("CREATE") && t[second].isWord("TABLE")) {
        if (engine == Engine::MariaDB && NamesStorageEngine(t))
            return;
        RewriteCreateTable(t, second, engine);
    } else if (t[first].isWord("ALTER") && t[second].isWord("TABLE")) {
        const size_t table = NextSig(t, second + 1);
        const size_t action = NextSig(t, table + 1);
        if (action < t.size() && t[action].isWord("ADD"))
            RewriteAlterTableAdd(t, action, engine);
    }
}

// [name] as `name`, and Jet's INT(x) as FLOOR(x).
void RewriteForMariaDbOnly(Tokens& t)
{
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].is(SqlToken::QuotedIdent) && t[i].text.size() >= 2 && t[i].text.front() == '[') {
            std::string name = t[i].text.substr(1, t[i].text.size() - 2);
            std::string quoted = "`";
            for (char c : name)
                quoted += c == '`' ? std::string("``") : std::string(1, c);
            t[i].text = quoted + "`";
        } else if (t[i].isWord("INT") && IsPunct(t, NextSig(t, i + 1), "(")) {
            const size_t p = PrevSig(t, i);
            // Not a column type: INT(11) after a column name in DDL is preceded by a word.
            const bool inExpression = p == std::string::npos || t[p].is(SqlToken::Punct) || t[p].isWord("SELECT") ||
                                      t[p].isWord("WHERE") || t[p].isWord("AND") || t[p].isWord("OR") ||
                                      t[p].isWord("BY") || t[p].isWord("THEN") || t[p].isWord("ELSE") ||
                                      t[p].isWord("WHEN");
            if (inExpression)
                t[i].text = "FLOOR";
        }
    }
}

std::string Rewrite(std::string_view sql, Engine engine)
{
    Tokens tokens = TokenizeSql(sql);
    RewriteBooleans(tokens);
    RewriteConcatenation(tokens);
    RewriteTop(tokens);
    if (engine == Engine::MariaDB)
        RewriteForMariaDbOnly(tokens);
    RewriteDdl(tokens, engine);
    return JoinSql(tokens);
}

std::string RewriteSqliteForm(std::string_view sql)
{
    return Rewrite(sql, Engine::SQLite);
}

std::string RewriteMariaDbForm(std::string_view sql)
{
    return Rewrite(sql, Engine::MariaDB);
}

} // namespace

std::string RewriteForSqlite(std::string_view sql)
{
    thread_local TextMemo<std::string> rewritten;
    return rewritten.Get(sql, RewriteSqliteForm);
}

std::string RewriteForMariaDb(std::string_view sql)
{
    thread_local TextMemo<std::string> rewritten;
    return rewritten.Get(sql, RewriteMariaDbForm);
}

} // namespace db
