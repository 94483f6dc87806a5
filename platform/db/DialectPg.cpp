// The program's SQL on PostgreSQL. What changes, and why:
//   [Name], `Name`          -> "name": tables and columns are created unquoted, so they are
//                              stored folded to lower case; a bracketed name is quoted only
//                              to keep reserved words (Data, User, Order) usable.
//   TRUE / FALSE            -> 1 / 0: yes/no columns are smallint 0/1.
//   SELECT TOP n ...        -> SELECT ... LIMIT n, at the end of the same SELECT.
//   'text' + x, x + 'text'  -> ||, only where a side is a string literal; "+" between two text
//                              columns is served by the citext "+" operator of the helpers.
//   INT(x)                  -> jet_int(x), a helper function (Jet's integer part).
//   #d/m/yyyy [h:m[:s]]#    -> TIMESTAMP 'yyyy-mm-dd hh:mm:ss' (the program writes the day
//                              first); #yyyy-mm-dd# is read too.
//   x LIKE 'p' / x LIKE ?   -> ... ESCAPE '': Jet and SQL Server have no escape character,
//                              PostgreSQL's default backslash would change what a pattern typed
//                              by the user finds.
//   CREATE TABLE, ALTER TABLE ... ADD [COLUMN], ALTER TABLE ... ALTER COLUMN x <type>: the
//                              Jet and SQL Server column types become the engine's (PgTypeOfJet),
//                              COUNTER / INT IDENTITY an identity key, text lengths a CHECK.
//                              The engine's own type names (integer, citext ...) pass as written.
//   ORDER BY keys           -> NULLS FIRST going up, NULLS LAST going down, as the file
//                              database sorts nulls; CREATE INDEX keys the same way. Not on
//                              a first key that reads a primary key (or another column
//                              without nulls leading an index in the server's own order),
//                              when the connection says which columns those are.
// Everything else (CAST(x AS INT), SELECT ... INTO) runs as written.
#include "db/Dialect.h"
#include "db/PgDialect.h"
#include "win/oledate.h"

#include <cctype>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace db {

namespace {

using Tokens = std::vector<SqlToken>;
constexpr size_t npos = static_cast<size_t>(-1);

bool Significant(const SqlToken& t)
{
    return t.kind != SqlToken::Space && t.kind != SqlToken::Comment;
}

bool IsPunct(const SqlToken& t, std::string_view p)
{
    return t.kind == SqlToken::Punct && t.text == p;
}

// First significant token at or after i (tokens.size() when none).
size_t NextSig(const Tokens& t, size_t i)
{
    while (i < t.size() && !Significant(t[i]))
        ++i;
    return i;
}

// Last significant token before i (npos when none).
size_t PrevSig(const Tokens& t, size_t i)
{
    while (i > 0) {
        --i;
        if (Significant(t[i]))
            return i;
    }
    return npos;
}

bool WordAt(const Tokens& t, size_t i, std::string_view word)
{
    return i < t.size() && t[i].isWord(word);
}

std::string Upper(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The name inside [..], `..` or "..", or the word itself.
std::string BareName(const SqlToken& t)
{
    if (t.kind != SqlToken::QuotedIdent || t.text.size() < 2)
        return t.text;
    return t.text.substr(1, t.text.size() - 2);
}

// [Name] and `Name` as PostgreSQL must see them to find the unquoted (folded) name.
std::string IdentifierText(const SqlToken& t)
{
    if (t.kind == SqlToken::QuotedIdent && !t.text.empty() && (t.text[0] == '[' || t.text[0] == '`'))
        return QuoteIdentifier(PgFoldIdentifier(BareName(t)));
    return t.text;
}

std::string Join(const Tokens& t, size_t b, size_t e)
{
    std::string out;
    for (size_t i = b; i < e && i < t.size(); ++i)
        out += t[i].text;
    return out;
}

// Index of the ')' that closes the '(' at `open` (t.size() when unbalanced).
size_t MatchParen(const Tokens& t, size_t open)
{
    int depth = 0;
    for (size_t i = open; i < t.size(); ++i) {
        if (IsPunct(t[i], "("))
            ++depth;
        else if (IsPunct(t[i], ")") && --depth == 0)
            return i;
    }
    return t.size();
}

// Splits [b, e) at commas outside parentheses.
std::vector<std::pair<size_t, size_t>> SplitTopLevel(const Tokens& t, size_t b, size_t e)
{
    std::vector<std::pair<size_t, size_t>> parts;
    int depth = 0;
    size_t start = b;
    for (size_t i = b; i < e; ++i) {
        if (IsPunct(t[i], "("))
            ++depth;
        else if (IsPunct(t[i], ")"))
            --depth;
        else if (depth == 0 && IsPunct(t[i], ",")) {
            parts.emplace_back(start, i);
            start = i + 1;
        }
    }
    parts.emplace_back(start, e);
    return parts;
}

// ---- Column types -------------------------------------------------------------------

struct PgColumnType {
    std::string sql;     // the engine's type
    bool identity = false;
    int textLength = 0;  // declared length of a text, 0 for none
};

// Reads a declared type starting at token i: a word, "DOUBLE PRECISION", an optional
// "(n)" or "(p,s)", and SQL Server's IDENTITY [(seed, step)]. `end` receives the index
// after it. False for a type this dialect does not know (left as written).
bool ReadColumnType(const Tokens& t, size_t i, size_t& end, PgColumnType& out)
{
    if (i >= t.size() || t[i].kind != SqlToken::Word)
        return false;
    const std::string word = Upper(t[i].text);
    size_t next = NextSig(t, i + 1);
    bool precision = false;
    if (word == "DOUBLE" && WordAt(t, next, "PRECISION")) {
        precision = true;
        next = NextSig(t, next + 1);
    }
    std::string args;
    if (next < t.size() && IsPunct(t[next], "(")) {
        const size_t close = MatchParen(t, next);
        if (close >= t.size())
            return false;
        args = Join(t, next + 1, close);
        next = NextSig(t, close + 1);
    }
    std::string trimmedArgs;
    for (char c : args)
        if (!std::isspace(static_cast<unsigned char>(c)))
            trimmedArgs += c;

    bool identity = false;
    if (WordAt(t, next, "IDENTITY")) {
        identity = true;
        size_t after = NextSig(t, next + 1);
        if (after < t.size() && IsPunct(t[after], "(")) {
            const size_t close = MatchParen(t, after);
            if (close >= t.size())
                return false;
            after = close + 1;
        } else {
            after = next + 1;
        }
        end = after;
    } else {
        // Keep the blank that followed the type: it separates it from the constraints.
        end = next < t.size() ? next : t.size();
        while (end > i + 1 && !Significant(t[end - 1]))
            --end;
    }

    JetType jet{};
    int size = 0;
    if (word == "NVARCHAR" || word == "NCHAR" || word == "VARCHAR" || word == "CHAR" || word == "TEXT") {
        if (Upper(trimmedArgs) == "MAX")
            jet = JetType::Memo;
        else if (!ParseJetType("TEXT" + (trimmedArgs.empty() ? std::string() : "(" + trimmedArgs + ")"), jet, size))
            return false;
    } else if (word == "NTEXT") {
        jet = JetType::Memo;
    } else if (word == "SMALLDATETIME" || word == "DATETIME2") {
        jet = JetType::DateTime;
    } else if (word == "VARBINARY") {
        jet = JetType::LongBinary;
    } else if (word == "FLOAT" && !trimmedArgs.empty()) {
        // FLOAT(p): single precision up to 24 bits of mantissa, as both servers read it.
        std::uint32_t p = 0;
        if (!ParseDeclaredSize(trimmedArgs, p))
            return false;
        jet = p >= 1 && p <= 24 ? JetType::Real : JetType::Float;
    } else if (precision) {
        jet = JetType::Float;
    } else if (!ParseJetType(word, jet, size)) {
        return false;
    } else if (jet == JetType::Text) {
        if (!trimmedArgs.empty() && !ParseJetType("TEXT(" + trimmedArgs + ")", jet, size))
            return false;
    } else if (!trimmedArgs.empty() && jet != JetType::Counter) {
        return false; // DECIMAL(p,s) and the like: the engine's own
    }

    if (identity && jet != JetType::Integer)
        return false;
    out.identity = identity || jet == JetType::Counter;
    out.sql = out.identity ? "integer" : PgTypeOfJet(jet);
    out.textLength = jet == JetType::Text ? size : 0;
    return true;
}

// " CONSTRAINT name_len CHECK (char_length(name) <= n)"; `sqlName` is the name as the
// statement writes it, `bareName` without brackets or quotes.
std::string LengthCheck(std::string_view sqlName, std::string_view bareName, int length)
{
    return " CONSTRAINT " + QuoteIdentifier(PgLengthConstraintName(bareName)) + " CHECK (char_length(" +
           std::string(sqlName) + ") <= " + std::to_string(length) + ")";
}

std::string LengthCheck(const SqlToken& name, int length)
{
    return LengthCheck(IdentifierText(name), BareName(name), length);
}

// One column definition "name type constraints..." in [b, e).
std::string RewriteColumnDef(const Tokens& t, size_t b, size_t e)
{
    const size_t name = NextSig(t, b);
    if (name >= e)
        return Join(t, b, e);
    static const char* const tableConstraints[] = {"CONSTRAINT", "PRIMARY", "UNIQUE", "FOREIGN", "CHECK"};
    for (const char* k : tableConstraints)
        if (t[name].isWord(k))
            return Join(t, b, e);
    if (t[name].kind != SqlToken::Word && t[name].kind != SqlToken::QuotedIdent)
        return Join(t, b, e);

    const size_t typeAt = NextSig(t, name + 1);
    size_t typeEnd = 0;
    PgColumnType type;
    if (typeAt >= e || !ReadColumnType(t, typeAt, typeEnd, type) || typeEnd > e)
        return Join(t, b, e);

    std::string out = Join(t, b, name) + IdentifierText(t[name]) + Join(t, name + 1, typeAt) + type.sql;
    if (type.identity)
        out += " GENERATED BY DEFAULT AS IDENTITY";
    // Trailing blanks stay after the check, so "...(50) )" keeps its look.
    size_t restEnd = e;
    while (restEnd > typeEnd && !Significant(t[restEnd - 1]))
        --restEnd;
    out += Join(t, typeEnd, restEnd);
    if (type.textLength > 0)
        out += LengthCheck(t[name], type.textLength);
    out += Join(t, restEnd, e);
    return out;
}

std::string RewriteCreateTable(const Tokens& t, size_t tableWord)
{
    size_t open = tableWord + 1;
    while (open < t.size() && !IsPunct(t[open], "("))
        ++open;
    if (open >= t.size())
        return JoinSql(t);
    const size_t close = MatchParen(t, open);
    std::string out = Join(t, 0, open + 1);
    bool first = true;
    for (const auto& [b, e] : SplitTopLevel(t, open + 1, close)) {
        if (!first)
            out += ",";
        first = false;
        out += RewriteColumnDef(t, b, e);
    }
    return out + Join(t, close, t.size());
}

// Skips ADD / COLUMN words at the start of [b, e).
size_t SkipAddColumn(const Tokens& t, size_t b, size_t e)
{
    size_t i = NextSig(t, b);
    if (i < e && t[i].isWord("ADD"))
        i = NextSig(t, i + 1);
    if (i < e && t[i].isWord("COLUMN"))
        i = NextSig(t, i + 1);
    return i;
}

// ALTER TABLE t ADD [COLUMN] a TYPE [, b TYPE ...]  (SQL Server has no COLUMN keyword).
std::string RewriteAddColumns(const Tokens& t, size_t addWord)
{
    const size_t first = SkipAddColumn(t, addWord, t.size());
    static const char* const constraints[] = {"CONSTRAINT", "PRIMARY", "UNIQUE", "FOREIGN", "CHECK"};
    for (const char* k : constraints)
        if (WordAt(t, first, k))
            return JoinSql(t);
    std::string out = Join(t, 0, addWord);
    bool firstDef = true;
    for (const auto& [b, e] : SplitTopLevel(t, addWord, t.size())) {
        const size_t def = SkipAddColumn(t, b, e);
        if (!firstDef)
            out += ", ";
        firstDef = false;
        out += "ADD COLUMN " + RewriteColumnDef(t, def, e);
    }
    return out;
}

// ALTER TABLE t ALTER [COLUMN] c TYPE [NULL | NOT NULL]: the new type, and the length
// constraint replaced.
std::string RewriteAlterColumn(const Tokens& t, size_t alterWord)
{
    size_t name = NextSig(t, alterWord + 1);
    if (WordAt(t, name, "COLUMN"))
        name = NextSig(t, name + 1);
    if (name >= t.size())
        return JoinSql(t);
    const size_t typeAt = NextSig(t, name + 1);
    if (WordAt(t, typeAt, "TYPE") || WordAt(t, typeAt, "SET") || WordAt(t, typeAt, "DROP"))
        return JoinSql(t); // already the engine's form
    size_t typeEnd = 0;
    PgColumnType type;
    if (!ReadColumnType(t, typeAt, typeEnd, type))
        return JoinSql(t);

    const std::string col = IdentifierText(t[name]);
    const std::string constraint = QuoteIdentifier(PgLengthConstraintName(BareName(t[name])));
    std::string out = Join(t, 0, alterWord);
    out += "DROP CONSTRAINT IF EXISTS " + constraint + ", ALTER COLUMN " + col + " TYPE " + type.sql + " USING " +
           col + "::" + type.sql;
    if (type.textLength > 0)
        out += ", ADD" + LengthCheck(t[name], type.textLength);
    size_t i = NextSig(t, typeEnd);
    if (WordAt(t, i, "NOT") && WordAt(t, NextSig(t, i + 1), "NULL"))
        out += ", ALTER COLUMN " + col + " SET NOT NULL";
    else if (WordAt(t, i, "NULL"))
        out += ", ALTER COLUMN " + col + " DROP NOT NULL";
    return out;
}

std::string RewriteDdl(const Tokens& t, bool& handled)
{
    handled = false;
    const size_t first = NextSig(t, 0);
    const size_t second = NextSig(t, first + 1);
    if (WordAt(t, first, "CREATE") && WordAt(t, second, "TABLE")) {
        handled = true;
        return RewriteCreateTable(t, second);
    }
    if (WordAt(t, first, "ALTER") && WordAt(t, second, "TABLE")) {
        // The table name, possibly dotted, then the action.
        size_t action = NextSig(t, NextSig(t, second + 1) + 1);
        while (action < t.size() && IsPunct(t[action], "."))
            action = NextSig(t, NextSig(t, action + 1) + 1);
        if (WordAt(t, action, "ADD")) {
            handled = true;
            return RewriteAddColumns(t, action);
        }
        if (WordAt(t, action, "ALTER")) {
            handled = true;
            return RewriteAlterColumn(t, action);
        }
    }
    return JoinSql(t);
}

// ---- Expressions ------------------------------------------------------------------

// The text between two '#' as a timestamp literal; empty when it is not a date.
std::string DateLiteral(const std::string& inner)
{
    int a = 0, b = 0, c = 0, h = 0, mi = 0, s = 0;
    char tail = 0;
    int y = 0, mo = 0, d = 0;
    auto tryTime = [&](const char* rest) {
        h = mi = s = 0;
        if (!*rest)
            return true;
        return std::sscanf(rest, " %d:%d:%d %c", &h, &mi, &s, &tail) == 3 ||
               (s = 0, std::sscanf(rest, " %d:%d %c", &h, &mi, &tail) == 2);
    };
    int used = 0;
    if (std::sscanf(inner.c_str(), " %d/%d/%d%n", &a, &b, &c, &used) == 3) {
        d = a, mo = b, y = c;
    } else if (std::sscanf(inner.c_str(), " %d-%d-%d%n", &a, &b, &c, &used) == 3) {
        y = a, mo = b, d = c;
    } else {
        return {};
    }
    std::string rest = inner.substr(static_cast<size_t>(used));
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back())))
        rest.pop_back();
    if (DATE checked = 0; !tryTime(rest.c_str()) || !OleDateFromParts(y, mo, d, h, mi, s, checked))
        return {};
    char buf[48];
    std::snprintf(buf, sizeof buf, "TIMESTAMP '%04d-%02d-%02d %02d:%02d:%02d'", y, mo, d, h, mi, s);
    return buf;
}

// Rewrites one token at a time; tokens it replaces are consumed through `i`.
Tokens RewriteExpressions(const Tokens& t)
{
    Tokens out;
    out.reserve(t.size());
    for (size_t i = 0; i < t.size(); ++i) {
        const SqlToken& tok = t[i];
        const size_t prev = PrevSig(t, i);
        const size_t next = NextSig(t, i + 1);
        const bool afterDot = prev != npos && IsPunct(t[prev], ".");

        if (tok.kind == SqlToken::QuotedIdent) {
            out.push_back({SqlToken::QuotedIdent, IdentifierText(tok)});
        } else if (!afterDot && (tok.isWord("TRUE") || tok.isWord("FALSE"))) {
            out.push_back({SqlToken::Number, tok.isWord("TRUE") ? "1" : "0"});
        } else if (!afterDot && tok.isWord("INT") && next < t.size() && IsPunct(t[next], "(") &&
                   !(prev != npos && t[prev].isWord("AS"))) {
            out.push_back({SqlToken::Word, "jet_int"});
        } else if (IsPunct(tok, "+") && ((prev != npos && t[prev].is(SqlToken::String)) ||
                                         (next < t.size() && t[next].is(SqlToken::String)))) {
            out.push_back({SqlToken::Punct, "||"});
        } else if (IsPunct(tok, "#")) {
            size_t close = i + 1;
            while (close < t.size() && close < i + 16 && !IsPunct(t[close], "#"))
                ++close;
            const std::string literal = close < t.size() && IsPunct(t[close], "#") ? DateLiteral(Join(t, i + 1, close))
                                                                                   : std::string();
            if (literal.empty()) {
                out.push_back(tok);
            } else {
                out.push_back({SqlToken::Word, literal});
                i = close;
            }
        } else if (tok.isWord("LIKE") && next < t.size() &&
                   (t[next].is(SqlToken::String) || t[next].is(SqlToken::Param)) &&
                   !WordAt(t, NextSig(t, next + 1), "ESCAPE") &&
                   !(NextSig(t, next + 1) < t.size() && (IsPunct(t[NextSig(t, next + 1)], "+") ||
                                                        IsPunct(t[NextSig(t, next + 1)], "||")))) {
            // Only a pattern of one token: its end is certain.
            out.push_back(tok);
            for (size_t k = i + 1; k <= next; ++k)
                out.push_back(t[k]);
            out.push_back({SqlToken::Word, " ESCAPE ''"});
            i = next;
        } else {
            out.push_back(tok);
        }
    }
    return out;
}

// SELECT [DISTINCT] TOP n ... -> SELECT [DISTINCT] ... LIMIT n, for each SELECT that has it.
Tokens RewriteTop(Tokens t)
{
    for (int guard = 0; guard < 64; ++guard) {
        size_t top = npos;
        for (size_t i = 0; i < t.size(); ++i) {
            if (!t[i].isWord("TOP"))
                continue;
            size_t p = PrevSig(t, i);
            if (p != npos && (t[p].isWord("DISTINCT") || t[p].isWord("ALL")))
                p = PrevSig(t, p);
            if (p != npos && t[p].isWord("SELECT")) {
                top = i;
                break;
            }
        }
        if (top == npos)
            return t;
        // n, or (n)
        size_t n = NextSig(t, top + 1);
        size_t last = n;
        std::string count;
        if (n < t.size() && IsPunct(t[n], "(")) {
            const size_t close = MatchParen(t, n);
            if (close >= t.size())
                return t;
            count = Join(t, n + 1, close);
            last = close;
        } else if (n < t.size() && (t[n].is(SqlToken::Number) || t[n].is(SqlToken::Param))) {
            count = t[n].text;
        } else {
            return t;
        }
        if (WordAt(t, NextSig(t, last + 1), "PERCENT"))
            return t;
        // End of this SELECT: the ')' that closes its level, a ';', or the end.
        int depth = 0;
        size_t stop = t.size();
        for (size_t i = last + 1; i < t.size(); ++i) {
            if (IsPunct(t[i], "("))
                ++depth;
            else if (IsPunct(t[i], ")") && depth-- == 0) {
                stop = i;
                break;
            } else if (depth == 0 && IsPunct(t[i], ";")) {
                stop = i;
                break;
            }
        }
        const size_t insertAfter = PrevSig(t, stop);
        Tokens out;
        for (size_t i = 0; i < t.size(); ++i) {
            if (i >= top && i <= last)
                continue;
            if (i == last + 1 && t[i].is(SqlToken::Space))
                continue; // the blank after "TOP n"
            out.push_back(t[i]);
            if (i == insertAfter)
                out.push_back({SqlToken::Word, " LIMIT " + count});
        }
        t = std::move(out);
    }
    return t;
}

// Words that end an ORDER BY list at its own level.
bool EndsOrderList(const SqlToken& t)
{
    for (std::string_view w : {"LIMIT", "OFFSET", "FETCH", "FOR", "UNION", "EXCEPT", "INTERSECT", "ROWS", "RANGE",
                               "GROUPS"})
        if (t.isWord(w))
            return true;
    return false;
}

// The key list of CREATE [UNIQUE] INDEX name ON table (...): the index of its "(" (npos when
// the statement is not one).
size_t IndexKeyList(const Tokens& t)
{
    size_t i = NextSig(t, 0);
    if (!WordAt(t, i, "CREATE"))
        return npos;
    i = NextSig(t, i + 1);
    if (WordAt(t, i, "UNIQUE"))
        i = NextSig(t, i + 1);
    if (!WordAt(t, i, "INDEX"))
        return npos;
    for (; i < t.size(); ++i)
        if (IsPunct(t[i], "("))
            return i;
    return npos;
}

// ---- The column a sort key reads -------------------------------------------------------

bool IsName(const SqlToken& t)
{
    return t.kind == SqlToken::Word || (t.kind == SqlToken::QuotedIdent && t.text.size() > 2);
}

// A name as the server compares it: plain and bracketed names fold to lower case, a name in
// double quotes is kept as written.
std::string ServerName(const SqlToken& t)
{
    if (t.kind == SqlToken::QuotedIdent && t.text[0] == '"')
        return BareName(t);
    return PgFoldIdentifier(BareName(t));
}

// Words that start a join.
bool StartsJoin(const SqlToken& t)
{
    for (std::string_view w : {"JOIN", "INNER", "LEFT", "RIGHT", "FULL", "CROSS", "NATURAL"})
        if (t.isWord(w))
            return true;
    return false;
}

// Words after which the FROM list is over, or that a FROM list may hold without being names.
bool IsClauseWord(const SqlToken& t)
{
    if (StartsJoin(t))
        return true;
    for (std::string_view w : {"ON", "USING", "OUTER", "AS", "WHERE", "GROUP", "HAVING", "ORDER", "WINDOW", "LIMIT",
                               "OFFSET", "FETCH", "FOR", "UNION", "EXCEPT", "INTERSECT", "INTO", "LATERAL", "ONLY",
                               "TABLESAMPLE", "SELECT", "FROM", "VALUES", "WITH"})
        if (t.isWord(w))
            return true;
    return false;
}

// One table of a FROM list, as a sort key may name it.
struct FromItem {
    std::string table; // as the server keeps it; empty for a sub-select or a table named with its schema
    std::string alias; // empty when none
    bool nullable;     // on the side an outer join fills with nulls
};

// Reads the tables of a FROM list and which of them an outer join may fill with nulls. Any
// form it does not know makes it give up (a right or full join, a function, an alias over a
// parenthesised join): the caller then knows nothing of the list.
class FromReader {
public:
    explicit FromReader(const Tokens& t) : m_t(t) {}

    bool ReadList(size_t& i, std::vector<FromItem>& items)
    {
        for (;;) {
            if (!ReadJoined(i, false, items))
                return false;
            const size_t j = NextSig(m_t, i);
            if (j >= m_t.size() || !IsPunct(m_t[j], ","))
                return true;
            i = j + 1;
        }
    }

private:
    // A table or parenthesised join, then the joins that follow it.
    bool ReadJoined(size_t& i, bool nullable, std::vector<FromItem>& items)
    {
        if (!ReadPrimary(i, nullable, items))
            return false;
        for (;;) {
            size_t j = NextSig(m_t, i);
            if (j >= m_t.size() || !StartsJoin(m_t[j]))
                return true;
            bool outer = false;
            bool cross = false;
            if (m_t[j].isWord("INNER")) {
                j = NextSig(m_t, j + 1);
            } else if (m_t[j].isWord("CROSS")) {
                cross = true;
                j = NextSig(m_t, j + 1);
            } else if (m_t[j].isWord("LEFT")) {
                outer = true;
                j = NextSig(m_t, j + 1);
                if (WordAt(m_t, j, "OUTER"))
                    j = NextSig(m_t, j + 1);
            }
            if (!WordAt(m_t, j, "JOIN"))
                return false; // RIGHT, FULL, NATURAL: not read
            i = j + 1;
            if (!ReadPrimary(i, nullable || outer, items))
                return false;
            if (!cross && !SkipCondition(i))
                return false;
        }
    }

    // ON <condition> up to the next join or the end of the list; USING (...).
    bool SkipCondition(size_t& i)
    {
        size_t j = NextSig(m_t, i);
        if (WordAt(m_t, j, "USING")) {
            j = NextSig(m_t, j + 1);
            if (j >= m_t.size() || !IsPunct(m_t[j], "("))
                return false;
            i = MatchParen(m_t, j);
            if (i >= m_t.size())
                return false;
            ++i;
            return true;
        }
        if (!WordAt(m_t, j, "ON"))
            return false;
        int depth = 0;
        for (i = j + 1; i < m_t.size(); ++i) {
            const SqlToken& tok = m_t[i];
            if (IsPunct(tok, "("))
                ++depth;
            else if (IsPunct(tok, ")") && depth-- == 0)
                return true;
            else if (depth == 0 && (IsPunct(tok, ",") || IsPunct(tok, ";") || StartsJoin(tok) ||
                                    (IsClauseWord(tok) && !tok.isWord("ON") && !tok.isWord("AS") &&
                                     !tok.isWord("SELECT") && !tok.isWord("FROM"))))
                return true;
        }
        return true;
    }

    bool ReadPrimary(size_t& i, bool nullable, std::vector<FromItem>& items)
    {
        const size_t j = NextSig(m_t, i);
        if (j >= m_t.size())
            return false;
        if (IsPunct(m_t[j], "(")) {
            const size_t inner = NextSig(m_t, j + 1);
            if (WordAt(m_t, inner, "SELECT") || WordAt(m_t, inner, "VALUES") || WordAt(m_t, inner, "WITH")) {
                i = MatchParen(m_t, j);
                if (i >= m_t.size())
                    return false;
                ++i;
                FromItem item{"", "", nullable};
                return ReadAlias(i, item.alias) && (items.push_back(item), true);
            }
            i = j + 1;
            if (!ReadJoined(i, nullable, items))
                return false;
            const size_t close = NextSig(m_t, i);
            if (close >= m_t.size() || !IsPunct(m_t[close], ")"))
                return false;
            i = close + 1;
            std::string alias;
            return ReadAlias(i, alias) && alias.empty();
        }
        if (!IsName(m_t[j]) || IsClauseWord(m_t[j]))
            return false;
        FromItem item{ServerName(m_t[j]), "", nullable};
        i = j + 1;
        size_t k = NextSig(m_t, i);
        if (k < m_t.size() && IsPunct(m_t[k], "(")) // a function's rows
            return false;
        if (k < m_t.size() && IsPunct(m_t[k], ".")) { // schema.table: not looked up
            k = NextSig(m_t, k + 1);
            if (k >= m_t.size() || !IsName(m_t[k]))
                return false;
            item.table.clear();
            i = k + 1;
        }
        if (!ReadAlias(i, item.alias))
            return false;
        items.push_back(std::move(item));
        return true;
    }

    // [AS] alias, when there is one; false for an alias with a column list.
    bool ReadAlias(size_t& i, std::string& alias)
    {
        size_t j = NextSig(m_t, i);
        const bool as = WordAt(m_t, j, "AS");
        if (as)
            j = NextSig(m_t, j + 1);
        if (j >= m_t.size() || !IsName(m_t[j]) || IsClauseWord(m_t[j]))
            return !as;
        alias = ServerName(m_t[j]);
        i = j + 1;
        const size_t k = NextSig(m_t, i);
        return k >= m_t.size() || !IsPunct(m_t[k], "(");
    }

    const Tokens& m_t;
};

// A column reference: [qualifier .] name, read from the significant tokens of [b, e).
struct ColumnRef {
    std::string qualifier; // empty when none
    std::string name;
};

bool ReadColumnRef(const Tokens& t, size_t b, size_t e, ColumnRef& out)
{
    std::vector<size_t> sig;
    for (size_t i = b; i < e; ++i)
        if (Significant(t[i]))
            sig.push_back(i);
    if (sig.size() == 1 && IsName(t[sig[0]]) && !IsClauseWord(t[sig[0]])) {
        out = {"", ServerName(t[sig[0]])};
        return true;
    }
    if (sig.size() == 3 && IsName(t[sig[0]]) && IsPunct(t[sig[1]], ".") && IsName(t[sig[2]])) {
        out = {ServerName(t[sig[0]]), ServerName(t[sig[2]])};
        return true;
    }
    return false;
}

// The SELECT a sort key belongs to: the tables of its FROM list and its output columns.
struct SelectLevel {
    std::vector<FromItem> from;
    std::vector<std::pair<size_t, size_t>> outputs; // each output column's tokens
};

// The SELECT whose ORDER BY starts at `order`, read at its own level of parentheses; false
// for a sort that is not one of a plain SELECT (a window's, a set operation's, a statement
// with common table expressions, grouping sets).
bool ReadSelectLevel(const Tokens& t, size_t order, SelectLevel& out)
{
    if (WordAt(t, NextSig(t, 0), "WITH"))
        return false;
    // The start of the level: the '(' that opens it, or the statement's start.
    size_t begin = 0;
    int depth = 0;
    for (size_t i = order; i-- > 0;) {
        if (IsPunct(t[i], ")"))
            ++depth;
        else if (IsPunct(t[i], "(") && depth-- == 0) {
            begin = i + 1;
            break;
        }
    }
    size_t select = npos, from = npos;
    depth = 0;
    for (size_t i = begin; i < order; ++i) {
        if (IsPunct(t[i], "("))
            ++depth;
        else if (IsPunct(t[i], ")"))
            --depth;
        else if (depth == 0) {
            if (t[i].isWord("UNION") || t[i].isWord("EXCEPT") || t[i].isWord("INTERSECT") || t[i].isWord("ROLLUP") ||
                t[i].isWord("CUBE") || t[i].isWord("GROUPING"))
                return false;
            if (t[i].isWord("SELECT")) {
                select = i;
                from = npos;
            } else if (select != npos && from == npos && t[i].isWord("FROM")) {
                from = i;
            }
        }
    }
    if (select == npos || from == npos)
        return false;
    size_t list = NextSig(t, select + 1);
    if (WordAt(t, list, "DISTINCT") || WordAt(t, list, "ALL"))
        list = NextSig(t, list + 1);
    if (WordAt(t, list, "DISTINCT") && WordAt(t, NextSig(t, list + 1), "ON"))
        return false;
    if (WordAt(t, list, "TOP")) {
        const size_t n = NextSig(t, list + 1);
        if (n >= t.size() || !(t[n].is(SqlToken::Number) || t[n].is(SqlToken::Param)))
            return false;
        list = n + 1;
    }
    out.outputs = SplitTopLevel(t, list, from);
    size_t i = from + 1;
    FromReader reader(t);
    if (!reader.ReadList(i, out.from))
        return false;
    // The list must end where the SELECT's next clause starts.
    const size_t next = NextSig(t, i);
    return next <= order && (next == order || IsClauseWord(t[next]) || IsPunct(t[next], ";"));
}

// Whether `ref` reads a column of a table the FROM list never fills with nulls, that
// `indexedNotNull` knows.
bool ReadsIndexedNotNull(const SelectLevel& level, const ColumnRef& ref, const PgIndexedNotNull& indexedNotNull)
{
    int found = 0;
    for (const FromItem& item : level.from) {
        const bool named = ref.qualifier.empty() ||
                           (item.alias.empty() ? item.table == ref.qualifier : item.alias == ref.qualifier);
        if (!named)
            continue;
        if (!ref.qualifier.empty()) {
            // The one table the qualifier names.
            if (++found > 1 || item.table.empty() || item.nullable || !indexedNotNull(item.table, ref.name))
                return false;
        } else if (!item.table.empty() && !item.nullable && indexedNotNull(item.table, ref.name)) {
            // A plain name found in two tables is refused by the server as ambiguous.
            ++found;
        }
    }
    return found == 1;
}

// Whether a sort key is a column that never holds null and leads an index in the server's own
// null order (a primary key): its null placement changes nothing, and leaving it out lets the
// server read the order from that index.
bool KeyNeedsNoNullPlacement(const Tokens& t, size_t order, size_t b, size_t e, const PgIndexedNotNull& indexedNotNull)
{
    if (!indexedNotNull)
        return false;
    size_t last = PrevSig(t, e);
    if (last == npos || last < b)
        return false;
    if (t[last].isWord("ASC") || t[last].isWord("DESC"))
        e = last;
    ColumnRef ref;
    if (!ReadColumnRef(t, b, e, ref))
        return false;
    SelectLevel level;
    if (!ReadSelectLevel(t, order, level))
        return false;
    if (ref.qualifier.empty()) {
        // A plain name is first an output column's: one of the same name must be that very column.
        int outputs = 0;
        ColumnRef shown;
        for (const auto& [ob, oe] : level.outputs) {
            ColumnRef column;
            size_t end = oe;
            std::string alias;
            const size_t lastTok = PrevSig(t, oe);
            if (lastTok != npos && lastTok >= ob && IsName(t[lastTok]) && !IsClauseWord(t[lastTok])) {
                const size_t before = PrevSig(t, lastTok);
                if (before != npos && before >= ob && WordAt(t, before, "AS")) {
                    alias = ServerName(t[lastTok]);
                    end = before;
                } else if (before != npos && before >= ob && IsName(t[before])) {
                    alias = ServerName(t[lastTok]); // an alias without AS
                    end = lastTok;
                }
            }
            if (ReadColumnRef(t, ob, end, column)) {
                if ((alias.empty() ? column.name : alias) == ref.name) {
                    ++outputs;
                    shown = column;
                }
                continue;
            }
            // Any other expression is called by its alias; without one, by a name inside it
            // (a cast's column, a function's name): any name of it like the key's is refused.
            if (!alias.empty() ? alias == ref.name : [&] {
                    for (size_t i = ob; i < oe; ++i)
                        if (IsName(t[i]) && ServerName(t[i]) == ref.name)
                            return true;
                    return false;
                }())
                return false;
        }
        if (outputs > 1)
            return false;
        if (outputs == 1)
            ref = shown;
    }
    return ReadsIndexedNotNull(level, ref, indexedNotNull);
}

// Every key of every ORDER BY gets the null placement of the file database: nulls sort below
// every value, so first going up and last going down. The server sorts them above every value,
// which made "newest first" start with a row that has no date at all. The keys of an index get
// the same placement, so that the server can read such an order from the index instead of
// sorting (a list of 100,000 plants by name). The first key of a SELECT's order that reads a
// column without nulls leading an index in the server's own order gets none (see
// KeyNeedsNoNullPlacement); the keys after it keep theirs, as the program's indexes carry them.
Tokens RewriteNullOrder(const Tokens& t, const PgIndexedNotNull& indexedNotNull)
{
    std::vector<std::pair<size_t, const char*>> inserts; // after token index, text
    const size_t indexKeys = IndexKeyList(t);
    for (size_t i = 0; i < t.size(); ++i) {
        size_t listStart = npos;
        if (i == indexKeys) {
            listStart = i + 1;
        } else if (t[i].isWord("ORDER")) {
            const size_t by = NextSig(t, i + 1);
            if (WordAt(t, by, "BY"))
                listStart = by + 1;
        }
        if (listStart == npos)
            continue;
        const bool orderBy = i != indexKeys;
        int depth = 0;
        bool hasNulls = false;
        bool firstKey = true;
        size_t start = listStart;
        for (size_t j = start; j <= t.size(); ++j) {
            const bool atEnd = j == t.size();
            bool endOfKey = atEnd;
            bool endOfList = atEnd;
            if (!atEnd) {
                if (IsPunct(t[j], "("))
                    ++depth;
                else if (IsPunct(t[j], ")") && depth-- == 0)
                    endOfKey = endOfList = true;
                else if (depth == 0 && (IsPunct(t[j], ";") || EndsOrderList(t[j])))
                    endOfKey = endOfList = true;
                else if (depth == 0 && IsPunct(t[j], ","))
                    endOfKey = true;
                else if (depth == 0 && t[j].isWord("NULLS"))
                    hasNulls = true;
            }
            if (endOfKey) {
                const size_t last = PrevSig(t, j);
                if (!hasNulls && last != npos && last >= start &&
                    !(orderBy && firstKey && KeyNeedsNoNullPlacement(t, i, start, j, indexedNotNull)))
                    inserts.emplace_back(last, t[last].isWord("DESC") ? " NULLS LAST" : " NULLS FIRST");
                hasNulls = false;
                firstKey = false;
                start = j + 1;
            }
            if (endOfList)
                break;
        }
    }
    if (inserts.empty())
        return t;
    Tokens out;
    out.reserve(t.size() + inserts.size());
    for (size_t i = 0; i < t.size(); ++i) {
        out.push_back(t[i]);
        for (const auto& [after, text] : inserts)
            if (after == i)
                out.push_back({SqlToken::Word, text});
    }
    return out;
}

} // namespace

std::string PgFoldIdentifier(std::string_view name)
{
    std::string out(name);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string PgTypeOfJet(JetType type)
{
    switch (type) {
    case JetType::Counter:
    case JetType::Integer: return "integer";
    case JetType::Text:
    case JetType::Memo: return "citext";
    case JetType::Bit: return kPgYesNoType;
    case JetType::Byte: return kPgByteType;
    case JetType::SmallInt: return "smallint";
    case JetType::Real: return "real";
    case JetType::Float: return "double precision";
    case JetType::Currency: return "numeric(19,4)";
    case JetType::DateTime: return "timestamp";
    case JetType::LongBinary: return "bytea";
    }
    return "citext";
}

std::string PgColumnDefinition(std::string_view name, JetType type, int size)
{
    if (type == JetType::Counter)
        return KeyColumnSql(Engine::PostgreSQL, name);
    std::string out = std::string(name) + " " + PgTypeOfJet(type);
    if (type == JetType::Text)
        out += LengthCheck(name, name, size > 0 ? size : 255);
    return out;
}

std::string PgLengthConstraintName(std::string_view column)
{
    return PgFoldIdentifier(column) + "_len";
}

std::string RewriteForPostgres(std::string_view sql)
{
    return RewriteForPostgres(sql, PgIndexedNotNull());
}

const char* const kPgIndexedNotNullSql =
    "SELECT c.relname, a.attname FROM pg_catalog.pg_index i "
    "JOIN pg_catalog.pg_class c ON c.oid = i.indrelid "
    "JOIN pg_catalog.pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = i.indkey[0] "
    "WHERE a.attnotnull AND i.indisvalid AND i.indpred IS NULL "
    "AND i.indoption[0] IN (0, 3) AND c.relkind IN ('r', 'p') "
    "AND c.relnamespace <> 'pg_catalog'::regnamespace "
    "AND c.relnamespace <> 'information_schema'::regnamespace "
    "AND pg_catalog.pg_table_is_visible(c.oid)";

std::string RewriteForPostgres(std::string_view sql, const PgIndexedNotNull& indexedNotNull)
{
    bool ddl = false;
    const std::string afterDdl = RewriteDdl(TokenizeSql(sql), ddl);
    Tokens t = RewriteExpressions(TokenizeSql(afterDdl));
    if (!ddl)
        t = RewriteTop(RewriteNullOrder(t, indexedNotNull));
    return JoinSql(t);
}

std::string NumberPgParameters(std::string_view sql, int& count)
{
    count = 0;
    std::string out;
    for (const SqlToken& t : TokenizeSql(sql)) {
        if (t.is(SqlToken::Param))
            out += "$" + std::to_string(++count);
        else
            out += t.text;
    }
    return out;
}

std::vector<std::string> PgHelperStatements()
{
    // Each object is made only when missing, so any user of the database may run this (the
    // replacement of a function would need its owner).
    return {
        "CREATE EXTENSION IF NOT EXISTS citext",
        "DO $$ BEGIN "
        // Yes/no and byte columns are smallint; the names keep what they were declared as for
        // the schema rowsets.
        "IF to_regtype('yesno') IS NULL THEN CREATE DOMAIN yesno AS smallint; END IF; "
        "IF to_regtype('tinyint') IS NULL THEN CREATE DOMAIN tinyint AS smallint; END IF; "
        // INT(x) of Jet: the integer part towards minus infinity, of a number or of a text that
        // holds one.
        "IF to_regprocedure('jet_int(double precision)') IS NULL THEN "
        "CREATE FUNCTION jet_int(double precision) RETURNS integer LANGUAGE sql IMMUTABLE STRICT "
        "AS 'SELECT floor($1)::integer'; END IF; "
        "IF to_regprocedure('jet_int(text)') IS NULL THEN "
        "CREATE FUNCTION jet_int(text) RETURNS integer LANGUAGE sql IMMUTABLE STRICT "
        "AS 'SELECT floor(trim($1)::numeric)::integer'; END IF; "
        // "+" between two texts concatenates, as on SQL Server (null when either side is).
        "IF to_regprocedure('jet_concat(citext, citext)') IS NULL THEN "
        "CREATE FUNCTION jet_concat(citext, citext) RETURNS citext LANGUAGE sql IMMUTABLE STRICT "
        "AS 'SELECT ($1::text || $2::text)::citext'; END IF; "
        "IF NOT EXISTS (SELECT 1 FROM pg_operator WHERE oprname = '+' "
        "AND oprleft = 'citext'::regtype AND oprright = 'citext'::regtype) THEN "
        "CREATE OPERATOR + (LEFTARG = citext, RIGHTARG = citext, FUNCTION = jet_concat); END IF; "
        "END $$",
    };
}

} // namespace db
