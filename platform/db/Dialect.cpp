/*
 * Builds or adapts SQL text for the engine in use. Statements are cut into tokens by TokenizeSql,
 * changed token by token and glued together again by JoinSql, so literals and comments keep their
 * text. Column declarations go through ReadJetType to a JetType and from there through MapJetType
 * to the engine's type name. The remaining functions compose fragments and paste their arguments
 * in as they are; only QuoteLiteral and QuoteIdentifier double the quotes inside a value. Nothing
 * is kept between calls, so each result depends on the arguments alone.
 */
#include "db/Dialect.h"
#include "db/ExpressionSql.h"

#include "win/nocase.h"

#include <algorithm>
#include <cctype>

namespace db {

namespace {

// Bytes from 0x80 up count as letters, so a UTF-8 name with accents stays one word. The cast to
// unsigned char is needed because isalpha is undefined for negative values.
bool IsWordStart(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return std::isalpha(u) || c == '_' || u >= 0x80;
}

bool IsWordChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || c == '$' || u >= 0x80;
}

// Index just past a delimited run that ends with `close`, where a doubled close stands for
// itself; an unterminated run ends at the end of the text.
size_t SkipDelimited(std::string_view s, size_t i, char close)
{
    ++i;
    while (i < s.size()) {
        if (s[i] == close) {
            // The doubled form works for quotes and backticks only: 'D''Amico' is one run, while a
            // bracketed name ends at its first ].
            if (i + 1 < s.size() && s[i + 1] == close && close != ']') {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return s.size();
}

} // namespace

bool SqlToken::isWord(std::string_view keyword) const
{
    return kind == Word && EqualsNoCase(text, keyword);
}

std::vector<SqlToken> TokenizeSql(std::string_view s)
{
    std::vector<SqlToken> out;
    size_t i = 0;
    // Copies the text from i up to end and then moves i there, so a branch must not advance i
    // itself.
    auto push = [&](SqlToken::Kind k, size_t end) {
        out.push_back({k, std::string(s.substr(i, end - i))});
        i = end;
    };
    while (i < s.size()) {
        const char c = s[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            size_t j = i;
            while (j < s.size() && std::isspace(static_cast<unsigned char>(s[j])))
                ++j;
            push(SqlToken::Space, j);
        } else if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
            size_t j = s.find('\n', i);
            // The line break stays outside the comment and becomes a Space token, so the text
            // after it remains on its own line.
            push(SqlToken::Comment, j == std::string_view::npos ? s.size() : j);
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            size_t j = s.find("*/", i + 2);
            push(SqlToken::Comment, j == std::string_view::npos ? s.size() : j + 2);
        } else if (c == '\'') {
            push(SqlToken::String, SkipDelimited(s, i, '\''));
        } else if (c == '"') {
            push(SqlToken::QuotedIdent, SkipDelimited(s, i, '"'));
        } else if (c == '`') {
            push(SqlToken::QuotedIdent, SkipDelimited(s, i, '`'));
        } else if (c == '[') {
            push(SqlToken::QuotedIdent, SkipDelimited(s, i, ']'));
        } else if (c == '?') {
            push(SqlToken::Param, i + 1);
        } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                   (c == '.' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            size_t j = i;
            while (j < s.size() && (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == '.'))
                ++j;
            if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
                size_t k = j + 1;
                if (k < s.size() && (s[k] == '+' || s[k] == '-'))
                    ++k;
                // An exponent is taken only if a digit follows it: 1.5e-3 is one number, but in 2e
                // the number ends at 2 and e starts a word.
                if (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) {
                    while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k])))
                        ++k;
                    j = k;
                }
            }
            push(SqlToken::Number, j);
        } else if (IsWordStart(c)) {
            size_t j = i;
            while (j < s.size() && IsWordChar(s[j]))
                ++j;
            push(SqlToken::Word, j);
        } else {
            // Two-character operators must stay whole, or CompareYesNoParams would take the = of
            // >= for an equality test. At the last character substr gives one character, which
            // matches no pair.
            static const char* const pairs[] = {"<=", ">=", "<>", "!=", "||", "::"};
            size_t len = 1;
            for (const char* p : pairs)
                if (s.substr(i, 2) == p)
                    len = 2;
            push(SqlToken::Punct, i + len);
        }
    }
    return out;
}

std::string JoinSql(const std::vector<SqlToken>& tokens)
{
    std::string out;
    for (const auto& t : tokens)
        out += t.text;
    return out;
}

// At most ten digits are read, so the 64-bit sum cannot overflow before it is compared with the
// limit: 1000000000 passes, 1000000001 does not. Leading zeros count towards the ten, and size is
// left alone on failure.
bool ParseDeclaredSize(std::string_view digits, std::uint32_t& size)
{
    if (digits.empty() || digits.size() > 10 ||
        !std::all_of(digits.begin(), digits.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
        return false;
    std::uint64_t value = 0;
    for (char ch : digits)
        value = value * 10 + static_cast<std::uint64_t>(ch - '0');
    if (value > kMaxDeclaredSize)
        return false;
    size = static_cast<std::uint32_t>(value);
    return true;
}

// The size is cut from between the parentheses and the name from before them, so " text ( 50 )"
// gives Text and 50, while DECIMAL(15,4) is Unknown because of the comma. size is reset to 0 once
// the call starts; type is written only when the result is Known.
JetDeclaration ReadJetType(std::string_view decl, JetType& type, int& size)
{
    // Trim and split "NAME(n)".
    auto trim = [](std::string_view v) {
        while (!v.empty() && std::isspace(static_cast<unsigned char>(v.front())))
            v.remove_prefix(1);
        while (!v.empty() && std::isspace(static_cast<unsigned char>(v.back())))
            v.remove_suffix(1);
        return v;
    };
    decl = trim(decl);
    size = 0;
    bool sizeInRange = true;
    std::string_view name = decl;
    const size_t open = decl.find('(');
    if (open != std::string_view::npos) {
        const size_t close = decl.find(')', open);
        if (close == std::string_view::npos)
            return JetDeclaration::Unknown;
        const std::string_view num = trim(decl.substr(open + 1, close - open - 1));
        if (num.empty() || !std::all_of(num.begin(), num.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
            return JetDeclaration::Unknown;
        std::uint32_t declared = 0;
        // An excessive size is only noted here, since the answer depends on the name:
        // TEXT(4000000000) is BadSize, but an unlisted name with the same size is Unknown.
        sizeInRange = ParseDeclaredSize(num, declared);
        size = sizeInRange ? static_cast<int>(declared) : 0;
        name = trim(decl.substr(0, open));
    }
    struct Entry {
        const char* name;
        JetType type;
    };
    static const Entry entries[] = {
        {"COUNTER", JetType::Counter},       {"AUTOINCREMENT", JetType::Counter}, {"TEXT", JetType::Text},
        {"VARCHAR", JetType::Text},          {"CHAR", JetType::Text},             {"MEMO", JetType::Memo},
        {"LONGTEXT", JetType::Memo},         {"BIT", JetType::Bit},               {"YESNO", JetType::Bit},
        {"LOGICAL", JetType::Bit},           {"BYTE", JetType::Byte},             {"TINYINT", JetType::Byte},
        {"SMALLINT", JetType::SmallInt},     {"SHORT", JetType::SmallInt},        {"INTEGER", JetType::Integer},
        {"LONG", JetType::Integer},          {"INT", JetType::Integer},           {"REAL", JetType::Real},
        {"SINGLE", JetType::Real},           {"FLOAT", JetType::Float},           {"DOUBLE", JetType::Float},
        {"CURRENCY", JetType::Currency},     {"MONEY", JetType::Currency},        {"DATETIME", JetType::DateTime},
        {"DATE", JetType::DateTime},         {"TIME", JetType::DateTime},         {"LONGBINARY", JetType::LongBinary},
        {"IMAGE", JetType::LongBinary},      {"OLEOBJECT", JetType::LongBinary},  {"BINARY", JetType::LongBinary},
        {"BLOB", JetType::LongBinary},
    };
    for (const auto& e : entries) {
        if (EqualsNoCase(name, e.name)) {
            if (!sizeInRange)
                return JetDeclaration::BadSize;
            type = e.type;
            // TEXT(0) takes this path too and becomes 255. Types other than Text keep whatever
            // size was declared, or 0.
            if (type == JetType::Text && size == 0)
                size = 255; // Jet's TEXT without a size
            return JetDeclaration::Known;
        }
    }
    return JetDeclaration::Unknown;
}

// Folds Unknown and BadSize into false; a caller that must tell them apart uses ReadJetType.
bool ParseJetType(std::string_view decl, JetType& type, int& size)
{
    return ReadJetType(decl, type, size) == JetDeclaration::Known;
}

// The returns after the switches serve values outside the enumeration and fall back to a text
// type. Only Text looks at size.
std::string MapJetType(Engine engine, JetType type, int size)
{
    if (engine == Engine::MariaDB) {
        switch (type) {
        case JetType::Counter:
        case JetType::Integer: return "INT";
        // TEXT(50) becomes VARCHAR(50); a size of 0 or above 256, such as TEXT(300), becomes
        // MEDIUMTEXT and the declared length is no longer enforced.
        case JetType::Text: return size > 0 && size <= 256 ? "VARCHAR(" + std::to_string(size) + ")" : "MEDIUMTEXT";
        case JetType::Memo: return "MEDIUMTEXT";
        case JetType::Bit: return "BOOLEAN";
        case JetType::Byte: return "TINYINT UNSIGNED";
        case JetType::SmallInt: return "SMALLINT";
        case JetType::Real: return "FLOAT";
        case JetType::Float: return "DOUBLE";
        case JetType::Currency: return "DECIMAL(15,4)";
        case JetType::DateTime: return "DATETIME";
        case JetType::LongBinary: return "MEDIUMBLOB";
        }
        return "MEDIUMTEXT";
    }
    if (engine == Engine::PostgreSQL) {
        switch (type) {
        case JetType::Counter: return "INTEGER";
        case JetType::Text:
        // citext compares without regard to case, as COLLATE NOCASE does on SQLite for ASCII
        // letters. It comes from an extension that the database must have installed, and the
        // declared size is dropped.
        case JetType::Memo: return "citext";
        case JetType::Bit:
        case JetType::Byte:
        case JetType::SmallInt: return "smallint";
        case JetType::Integer: return "integer";
        case JetType::Real: return "real";
        case JetType::Float: return "double precision";
        case JetType::Currency: return "numeric(19,4)";
        case JetType::DateTime: return "timestamp";
        case JetType::LongBinary: return "bytea";
        }
        return "citext";
    }
    // SQLite keeps the declared type as written, so the Jet name stays readable in the
    // schema (the column information reports type and text size from it). Every name here
    // gives the storage the engines agree on: TEXT(n) and LONGTEXT have text affinity,
    // SMALLINT/TINYINT/INTEGER integer affinity, REAL/DOUBLE real affinity; BIT, CURRENCY
    // and DATETIME numeric affinity, which keeps 0/1, amounts in units and the ISO date
    // text as they are stored.
    switch (type) {
    case JetType::Counter: return "INTEGER";
    case JetType::Text: return "TEXT(" + std::to_string(size > 0 ? size : 255) + ") COLLATE NOCASE";
    case JetType::Memo: return "LONGTEXT COLLATE NOCASE";
    case JetType::Bit: return "BIT";
    case JetType::Byte: return "TINYINT";
    case JetType::SmallInt: return "SMALLINT";
    case JetType::Integer: return "INTEGER";
    case JetType::Real: return "REAL";
    case JetType::Float: return "DOUBLE";
    case JetType::Currency: return "CURRENCY";
    case JetType::DateTime: return "DATETIME";
    case JetType::LongBinary: return "BLOB";
    }
    return "TEXT COLLATE NOCASE";
}

// The name is pasted in as given, so the caller quotes it first. BY DEFAULT lets an insert supply
// its own key on PostgreSQL, and SQLite accepts AUTOINCREMENT only after exactly INTEGER PRIMARY
// KEY.
std::string KeyColumnSql(Engine engine, std::string_view quotedName)
{
    if (engine == Engine::PostgreSQL)
        return std::string(quotedName) + " integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY";
    if (engine == Engine::MariaDB)
        return std::string(quotedName) + " INT AUTO_INCREMENT PRIMARY KEY";
    return std::string(quotedName) + " INTEGER PRIMARY KEY AUTOINCREMENT";
}

std::string RewriteSql(Engine engine, std::string_view sql)
{
    switch (engine) {
    case Engine::PostgreSQL: return RewriteForPostgres(sql);
    case Engine::MariaDB: return RewriteForMariaDb(sql);
    case Engine::SQLite: break;
    }
    return RewriteForSqlite(sql);
}

// Tokens are replaced in place and never added or removed, so indexes into the list stay valid
// during the walk. With truths {-1, 1}, "WHERE A = ? AND B = ?" becomes "WHERE A = ? AND B <> 0"
// and consumed holds 1.
std::string CompareYesNoParams(std::string_view sql, const std::vector<int>& truths, std::vector<int>& consumed)
{
    consumed.clear();
    std::vector<SqlToken> tokens = TokenizeSql(sql);
    std::size_t marker = 0;
    std::size_t previous = std::string::npos; // the last significant token before this one
    bool assigning = false;                    // in the SET list of an UPDATE: = gives a value
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        SqlToken& t = tokens[i];
        // Space and comments do not update previous, so the operator is found even when they stand
        // between it and the marker.
        if (t.is(SqlToken::Space) || t.is(SqlToken::Comment))
            continue;
        // In UPDATE T SET A = ? WHERE B = ? the first marker is a value to store and stays; WHERE
        // ends the list, so the second may be rewritten.
        if (t.is(SqlToken::Word) && (t.isWord("SET") || t.isWord("WHERE") || t.isWord("FROM") || t.isWord("SELECT")))
            assigning = t.isWord("SET");
        if (t.is(SqlToken::Param)) {
            const int truth = !assigning && marker < truths.size() ? truths[marker] : -1;
            SqlToken* op = previous == std::string::npos ? nullptr : &tokens[previous];
            const bool equals = op && op->is(SqlToken::Punct) && op->text == "=";
            const bool differs = op && op->is(SqlToken::Punct) && (op->text == "<>" || op->text == "!=");
            if (truth >= 0 && (equals || differs)) {
                // Yes is wanted for "= true" and for "<> false", no for the other two pairs. Yes
                // is written as <> 0 and no as = 0.
                const bool wantYes = (truth == 1) == equals;
                op->text = wantYes ? "<>" : "=";
                t = {SqlToken::Number, "0"};
                consumed.push_back(static_cast<int>(marker));
            }
            // Rewritten markers are counted too, so the indexes in consumed refer to the statement
            // as it came in.
            ++marker;
        }
        previous = i;
    }
    return JoinSql(tokens);
}

bool IsPlainIdentifier(std::string_view name)
{
    // The empty test comes first because front() must not be called on an empty view. PostgreSQL
    // cuts identifiers at 63 bytes by default, so a longer name would not survive whole.
    if (name.empty() || name.size() > 63 || (name.front() >= '0' && name.front() <= '9'))
        return false;
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!plain)
            return false;
    }
    return true;
}

// Amounts 2.5 and 0.1 become 25000 and 1000 and the result is 26000, so the reader divides by
// 10,000. The parentheses around the term matter: without them a + b would have only b multiplied.
std::string ExactSumSql(Engine engine, std::string_view expr)
{
    const std::string term(expr);
    // Each term is rounded to ten-thousandths before the sum on both engines, so that both
    // give the same figure for terms that are products (quantity by price) or REAL values.
    if (engine == Engine::PostgreSQL)
        return "CAST(COALESCE(SUM(ROUND(CAST((" + term + ") AS NUMERIC) * 10000)), 0) AS BIGINT)";
    if (engine == Engine::MariaDB) // DECIMAL arithmetic is exact; a DOUBLE term is rounded first
        return "CAST(COALESCE(SUM(ROUND((" + term + ") * 10000)), 0) AS SIGNED)";
    // The cast sits inside SUM because SQLite's ROUND returns a floating-point value; cast first,
    // the terms are added as integers.
    return "COALESCE(SUM(CAST(ROUND((" + term + ") * 10000) AS INTEGER)), 0)";
}

std::string RealSumSql(Engine engine, std::string_view expr)
{
    if (engine == Engine::PostgreSQL)
        return "SUM(CAST((" + std::string(expr) + ") AS DOUBLE PRECISION))";
    return "SUM(" + std::string(expr) + ")";
}

// The CASE lets only matching text reach the cast, so "12/A" and empty text give NULL, and "007"
// gives 7. Eighteen digits is the longest run that fits a 64-bit integer whatever the digits are.
std::string WholeNumberSql(Engine engine, std::string_view column)
{
    const std::string c(column);
    if (engine == Engine::PostgreSQL)
        return "CASE WHEN " + c + " ~ '^[0-9]{1,18}$' THEN CAST(" + c + " AS BIGINT) END";
    if (engine == Engine::MariaDB)
        return "CASE WHEN " + c + " REGEXP '^[0-9]{1,18}$' THEN CAST(" + c + " AS SIGNED) END";
    // GLOB finds a character that is not a digit. Empty text has none and would pass, hence the
    // separate test against ''.
    return "CASE WHEN " + c + " <> '' AND " + c + " NOT GLOB '*[^0-9]*' AND LENGTH(" + c + ") <= 18 THEN CAST(" + c +
           " AS INTEGER) END";
}

// MAX skips the NULLs and compares numbers: "9", "10" and "12/A" give 10, where a comparison as
// text would put "9" highest.
std::string MaxWholeNumberSql(Engine engine, std::string_view column)
{
    return "MAX(" + WholeNumberSql(engine, column) + ")";
}

// PostgreSQL uses an index on an expression only when the query has the same expression, so an
// ORDER BY meant to use the indexes of TextOrderIndexSql must take its key from here.
std::string TextSortKeySql(Engine engine, std::string_view column)
{
    if (engine == Engine::PostgreSQL)
        return "lower(CAST(" + std::string(column) + " AS text))";
    return std::string(column);
}

// The key is made of the leading columns, the text sort keys and the columns that break ties, in
// that order. With leading Anno, text Nome and after "Id, Data", the first index holds Anno, Nome,
// Id, Data on MariaDB, and the second Anno, Nome, Id DESC, Data DESC. Read backwards, the second
// gives years and names going down with Id and Data still going up. SQLite gets no statement.
std::vector<IndexStatement> TextOrderIndexSql(Engine engine, const TextOrderIndex& index)
{
    const bool server = engine == Engine::PostgreSQL || engine == Engine::MariaDB;
    if (!server || (index.mariaDbOnly && engine != Engine::MariaDB))
        return {};
    const auto statement = [&](const std::string& name, bool down) {
        std::string keys = index.leading ? index.leading : "";
        for (const char* text : index.texts)
            if (text)
                keys.append(keys.empty() ? "" : ", ").append(TextSortKeySql(engine, text));
        if (index.after) {
            // Going down, each column that breaks ties is held the other way.
            std::string after;
            // Takes one column per comma: "Id, Data" yields Id, then Data without its space. Each
            // comma splits, so the list must hold plain columns, not calls with several arguments.
            // Both min calls keep the last column, which has no comma after it, within the text.
            for (std::string_view rest = index.after; !rest.empty();) {
                const std::size_t comma = std::min(rest.find(','), rest.size());
                std::string_view column = rest.substr(0, comma);
                while (!column.empty() && column.front() == ' ')
                    column.remove_prefix(1);
                after.append(after.empty() ? "" : ", ").append(column).append(down ? " DESC" : "");
                rest.remove_prefix(std::min(comma + 1, rest.size()));
            }
            keys.append(keys.empty() ? "" : ", ").append(after);
        }
        std::string sql = "CREATE INDEX IF NOT EXISTS ";
        sql.append(name).append(" ON ").append(index.table).append(" (").append(keys).append(")");
        if (index.include && engine == Engine::PostgreSQL)
            sql.append(" INCLUDE (").append(index.include).append(")");
        return IndexStatement{name, index.table, keys, sql};
    };
    std::vector<IndexStatement> out{statement(index.name, false)};
    if (index.down && engine == Engine::MariaDB)
        out.push_back(statement(std::string(index.name) + "_Giu", true));
    return out;
}

// where and orderBy are appended directly, so each is empty or brings its leading space and
// keyword. Markers come in the same order in both forms, with the limit and then the offset last,
// provided orderBy has none: MariaDB's form writes it twice.
std::string ListWindowSql(Engine engine, std::string_view select, std::string_view table, std::string_view key,
                          std::string_view where, std::string_view orderBy)
{
    std::string sql(select);
    if (engine != Engine::MariaDB)
        return sql.append(" FROM ").append(table).append(where).append(orderBy).append(" LIMIT ? OFFSET ?");
    // USING leaves one key column, so the outer order names it as the inner one does.
    sql.append(" FROM (SELECT ").append(key).append(" FROM ").append(table).append(where).append(orderBy);
    // The inner query picks just the keys of the window, and the join then fetches the selected
    // columns for those rows alone.
    sql.append(" LIMIT ? OFFSET ?) AS Finestra INNER JOIN ").append(table).append(" USING (").append(key).append(")");
    // The order is repeated because a join does not promise to keep the order of its derived
    // table.
    return sql.append(orderBy);
}

// The result begins with a space so that it can follow the table name directly, and is empty where
// no hint applies. MariaDB rejects a statement that names an index the table lacks.
std::string OrderIndexHintSql(Engine engine, std::string_view index)
{
    if (engine != Engine::MariaDB || index.empty())
        return {};
    return " FORCE INDEX (" + std::string(index) + ")";
}

// On SQLite the year is the first four characters of the stored text, so "2024-03-05 00:00:00"
// gives the text "2024"; PostgreSQL gives a number. The empty result for MariaDB means there is no
// key, and a caller must not paste it in as a column.
std::string YearKeySql(Engine engine, std::string_view column)
{
    const std::string c(column);
    if (engine == Engine::PostgreSQL)
        return "date_part('year', " + c + ")";
    if (engine == Engine::MariaDB)
        return {};
    return "substr(" + c + ", 1, 4)";
}

std::string QuoteLiteral(std::string_view text)
{
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += '\'';
        out += c;
    }
    out += '\'';
    return out;
}

// A name such as a"b becomes "a""b", which TokenizeSql reads back as a single QuotedIdent.
std::string QuoteIdentifier(std::string_view name)
{
    std::string out = "\"";
    for (char c : name) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
    return out;
}

} // namespace db
