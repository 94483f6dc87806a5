// SQL dialects. The program writes its SQL in the file-database (Jet) form and, where it
// must, in the server form; each engine's rewrite of those forms lives here and nowhere else.
//
//   Engine::SQLite      runs the Jet form (TRUE/FALSE, TOP n, & and + between strings,
//                       Jet DDL types, the Jet functions registered on the connection).
//   Engine::PostgreSQL  runs the server form (0/1 booleans, CAST(x AS INT), TOP n, +
//                       between strings, identity keys) and the Jet DDL types; every ORDER BY
//                       key sorts nulls as the file database does (first going up, last going
//                       down), so "newest first" never starts with a row without a date.
//   Engine::MariaDB     runs the Jet form as SQLite does (TRUE/FALSE, TOP n, & and + between
//                       strings, Jet DDL types), plus [name] as `name` and INT(x) as FLOOR(x).
//                       A CREATE TABLE that names its ENGINE is the server's own DDL and runs
//                       as written (the column types of the shared database's creation).
//
// Rewrites work on tokens, never inside string literals, so a value such as 'TOP 5' or
// 'D''Amico' passes through untouched.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace db {

enum class Engine { SQLite, PostgreSQL, MariaDB };

struct SqlToken {
    enum Kind {
        Word,        // identifier or keyword, possibly dotted pieces are separate tokens
        QuotedIdent, // [name], `name` or "name" (text keeps the delimiters)
        String,      // '...' with doubled quotes kept as written
        Number,
        Param,       // ?
        Punct,       // one character, or one of <= >= <> != || ::
        Space,       // white space (kept so that the text round-trips)
        Comment,     // -- to end of line, or /* ... */
    };
    Kind kind;
    std::string text;

    bool is(Kind k) const { return kind == k; }
    // Case-insensitive keyword test for Word tokens.
    bool isWord(std::string_view keyword) const;
};

// Splits SQL text into tokens; JoinSql(TokenizeSql(s)) == s for every input.
std::vector<SqlToken> TokenizeSql(std::string_view sql);
std::string JoinSql(const std::vector<SqlToken>& tokens);

// The Jet column types the schema and the upgrade statements declare.
enum class JetType {
    Counter,    // COUNTER / AUTOINCREMENT (key numbered by the database)
    Text,       // TEXT(n), VARCHAR(n), CHAR(n)
    Memo,       // MEMO, LONGTEXT
    Bit,        // BIT, YESNO, LOGICAL
    Byte,       // BYTE, TINYINT
    SmallInt,   // SMALLINT, SHORT
    Integer,    // INTEGER, LONG, INT
    Real,       // REAL, SINGLE
    Float,      // FLOAT, DOUBLE
    Currency,   // CURRENCY, MONEY
    DateTime,   // DATETIME, DATE, TIME
    LongBinary, // LONGBINARY, IMAGE, OLEOBJECT, BINARY
};

// The largest declared text size taken: SQLite's own limit on the length of a value, so no
// text a file can hold is refused, and every size fits an int.
constexpr std::uint32_t kMaxDeclaredSize = 1000000000;

// Decimal digits (nothing else) as a size of at most kMaxDeclaredSize. False otherwise.
bool ParseDeclaredSize(std::string_view digits, std::uint32_t& size);

// Reads a Jet type declaration such as "TEXT(50)", "COUNTER", "DateTime" (case-insensitive);
// size is the text length or 0. Unknown for a declaration it does not know; BadSize for a
// Jet type whose size is beyond kMaxDeclaredSize (a damaged or crafted file).
enum class JetDeclaration { Known, Unknown, BadSize };
JetDeclaration ReadJetType(std::string_view declaration, JetType& type, int& size);
// ReadJetType(...) == Known.
bool ParseJetType(std::string_view declaration, JetType& type, int& size);

// The engine's column type for a Jet type. Counter gives only the type part; the key
// clause is added by the caller (see KeyColumnSql).
// SQLite keeps the Jet name as the declared type so that the schema rowsets give type and
// size back: "TEXT(n) COLLATE NOCASE", "LONGTEXT COLLATE NOCASE" (memo), "BIT", "TINYINT",
// "SMALLINT", "INTEGER", "REAL", "DOUBLE", "CURRENCY", "DATETIME", "BLOB". ParseJetType
// reads every one of them back.
std::string MapJetType(Engine engine, JetType type, int size);

// "<name> <type> PRIMARY KEY ..." for a key numbered by the database.
std::string KeyColumnSql(Engine engine, std::string_view quotedName);

// Rewrites one statement of the program's SQL for the engine.
std::string RewriteSql(Engine engine, std::string_view sql);

// Yes/no parameters (DBTYPE_BOOL) compared with `= ?` or `<> ?`. A stored yes is any value
// but 0 (rows copied from the file engine hold -1), so the test is written against 0 with
// the bound truth: `Chiuso = ?` with true becomes `Chiuso <> 0`, with false `Chiuso = 0`
// (`<> ?` the other way round). truths holds one entry per marker in order: -1 not yes/no,
// 0 false, 1 true. The markers rewritten leave the text; `consumed` gets their 0-based
// indexes, so that the caller binds the others in order. Markers compared otherwise, and
// the values an UPDATE's SET list gives, stay.
// Both engines: this runs before the engine's own rewrite.
std::string CompareYesNoParams(std::string_view sql, const std::vector<int>& truths, std::vector<int>& consumed);

// Per-engine rewrites (DialectSqlite.cpp, DialectPg.cpp).
std::string RewriteForSqlite(std::string_view sql);
std::string RewriteForPostgres(std::string_view sql);
std::string RewriteForMariaDb(std::string_view sql);

// An identifier the program writes into a statement of its own (a savepoint's name): ASCII
// letters, digits and '_', not starting with a digit, at most 63 characters.
bool IsPlainIdentifier(std::string_view name);

// An exact total of amounts: the SQL text of the sum of expr in integer ten-thousandths, the
// same figure on both engines. SQLite keeps currency as REAL, whose plain SUM drifts once
// totals grow (the fourth decimal first, whole units later); each term is rounded to
// ten-thousandths and summed as an integer. PostgreSQL sums numeric exactly. The column
// reads as an integer (a CURRENCY's int64), 0 when no row adds to it. expr is program SQL
// (columns and arithmetic), never user text.
std::string ExactSumSql(Engine engine, std::string_view expr);

// A total of quantities kept in single-precision (REAL) columns, added in double precision on
// every engine. The server's SUM of a `real` is itself a `real`, whose 24 bits lose the
// hundredths long before the units (10,000 times 2.7 adds up to 26,997.76) and every odd unit
// past 16,777,216; so each term is widened first there (a no-op on a double precision column,
// for the quantities a database made before may still keep in single precision). MariaDB's SUM
// of a FLOAT already adds in double, and SQLite's REAL is eight bytes. The column reads as a
// double, NULL where no row adds to it, as SUM's does. expr is program SQL (columns and
// arithmetic), never user text.
std::string RealSumSql(Engine engine, std::string_view expr);

// The highest of a text column's values that are whole numbers made of digits only, as an
// integer (NULL when none is): the numbering of documents and orders, where a number typed
// with a letter or a slash ("12/A") must neither stop the statement (a cast fails on the
// server) nor count as its leading digits. column is program SQL, never user text.
std::string MaxWholeNumberSql(Engine engine, std::string_view column);

// A text value as a literal of the engine, for the few places where only a literal will
// do (DDL defaults); everything else binds parameters.
std::string QuoteLiteral(std::string_view text);
// An identifier quoted for the engine ("name" with doubled quotes).
std::string QuoteIdentifier(std::string_view name);

} // namespace db
