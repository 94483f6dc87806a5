// The connection dialog's strings: reading the kinds' forms back, building them from fields
// with values that must not add keywords, and the column declarations the creation of a new
// database composes, as each engine's dialect takes them.
#include "conn/BaseCopy.h"
#include "conn/ConnStrings.h"
#include "conn/SchemaReplay.h"

#include "db/ConnectionString.h"
#include "db/Dialect.h"

#include <gtest/gtest.h>

using namespace shvw::conn;

namespace {

// Gathers what ParseConnString returns through its reference arguments, so that each test can
// compare the fields by name.
struct Parsed {
    bool ok = false;
    // -2 is neither a kind (0 to 2) nor the -1 of an unknown provider, so a kind the parser did
    // not set cannot pass for a result.
    int kind = -2;
    wxString source, user, password, catalog, port;
};

Parsed Parse(const wxString& text)
{
    Parsed p;
    // The first argument works both ways: it carries the whole string in and the data source out.
    // Without a data source the string stays there, so the source alone does not tell whether one
    // was found.
    p.source = text;
    p.ok = ParseConnString(p.source, p.kind, p.user, p.password, p.catalog, p.port);
    return p;
}

TEST(ConnStrings, ParsesTheKindsFormsByContainedKeys)
{
    struct Case {
        const char* text;
        int kind;
        const char* source; // null: the string has no data source and stays as it was
        const char* user;
        const char* password;
        const char* catalog;
        const char* port;
    };
    // The rows also fix some quieter rules. Mode and the other extra keys are ignored, a password
    // written as "" is read as empty, Integrated Security gives no user, and "host,5433" stays in
    // the source with the port empty. The MyZor form is read by its Italian keys, with Percorso as
    // the port.
    const Case cases[] = {
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/dati/shared.mdb;User ID=Admin;Password=;Mode=Share Deny None",
         0, "/dati/shared.mdb", "Admin", "", "", ""},
        {"Provider=SQLOLEDB.1;Initial Catalog=Ditta;Data Source=srv;User ID=mario;Password=\"\"", 1, "srv", "mario", "",
         "Ditta", ""},
        {"Provider=SQLOLEDB.1;Integrated Security=SSPI;Initial Catalog=Gest;Data Source=host,5433", 1, "host,5433", "",
         "", "Gest", ""},
        {"Provider=MyZor.MyZorProv.1;Password=pw;Mantieni informazioni di protezione=True;ID utente=u;"
         "Origine dati=my;Percorso=3307;Proprietà estese='';Catalogo iniziale=cat",
         2, "my", "u", "pw", "cat", "3307"},
        // Any key holding the word sets the field; the provider's value is searched for its word.
        {"provider=xx-MICROSOFT.JET-yy;Old Password=z;Initial Catalogue=q;", 0, nullptr, "", "z", "q", ""},
        // A provider none of the three: the kind stays unknown.
        {"Provider=OraOLEDB;Data Source=x", -1, "x", "", "", "", ""},
        // A quoted value keeps its ";" and "=".
        {"Provider=SQLOLEDB.1;Data Source=s;User ID=u;Password=\"a;b=c\"", 1, "s", "u", "a;b=c", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The texts are UTF-8 and one holds an accented key, so they are converted explicitly
        // rather than through the current locale.
        const Parsed p = Parse(wxString::FromUTF8(c.text));
        // True is expected even for the unknown provider: the result says only that the string
        // could be read, and a caller must check the kind too.
        EXPECT_TRUE(p.ok);
        EXPECT_EQ(p.kind, c.kind);
        EXPECT_EQ(p.source, wxString::FromUTF8(c.source ? c.source : c.text));
        EXPECT_EQ(p.user, c.user);
        EXPECT_EQ(p.password, c.password);
        EXPECT_EQ(p.catalog, c.catalog);
        EXPECT_EQ(p.port, c.port);
    }
}

TEST(ConnStrings, EmptyAndProviderOnlyStringsAreNotRecognised)
{
    EXPECT_FALSE(Parse("").ok);
    // A provider with nothing after it leaves the kind at -1, and so does a leading semicolon,
    // even though a provider and a data source both follow it.
    for (const char* text : {"Provider=SQLOLEDB.1", ";Provider=SQLOLEDB.1;Data Source=x"}) {
        const Parsed p = Parse(text);
        EXPECT_TRUE(p.ok) << text;
        EXPECT_EQ(p.kind, -1) << text;
    }
}

TEST(ConnStrings, BuildsEachKindsForm)
{
    // The same fields are filled in step by step, so each expected string also depends on what was
    // set for the one before it.
    ConnFields f;
    f.dataSource = "srv";
    f.catalog = "Gest";
    // With no user this kind asks for integrated security and writes neither User ID nor Password.
    // Once a user is set the two keys take its place, and Password is written even when empty.
    EXPECT_EQ(BuildConnString(1, f), "Provider=SQLOLEDB.1;Integrated Security=SSPI;Initial Catalog=Gest;Data Source=srv");
    f.user = "mario";
    EXPECT_EQ(BuildConnString(1, f), "Provider=SQLOLEDB.1;Initial Catalog=Gest;Data Source=srv;User ID=mario;Password=");
    f.dataSource = "/d/x.mdb";
    // The catalog is still "Gest" here, but the Jet form has no key for it and drops it.
    EXPECT_EQ(BuildConnString(0, f),
              "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/d/x.mdb;User ID=mario;Password=;Mode=Share Deny None");
    f.dataSource = "my";
    f.port = "3306";
    f.password = "pw";
    EXPECT_EQ(BuildConnString(2, f),
              wxString::FromUTF8("Provider=MyZor.MyZorProv.1;Password=pw;Mantieni informazioni di protezione=True;"
                                 "ID utente=mario;Origine dati=my;Percorso=3306;Proprietà estese='';"
                                 "Catalogo iniziale=Gest"));
    // An unknown kind gives an empty string, which ParseConnString refuses in its turn.
    EXPECT_EQ(BuildConnString(-1, f), "");
}

TEST(ConnStrings, TypedValuesRoundTripAndAddNoKeyword)
{
    ConnFields f;
    // Each value is a trap of its own. The source and the password carry a ";" followed by a real
    // keyword, the user has blanks at both ends that plain trimming would lose, and the password
    // and the catalog hold a double and a single quote.
    f.dataSource = "srv;Integrated Security=SSPI";
    f.user = " mario ";
    f.password = "p\"w;Provider=x";
    f.catalog = "it's=1";
    for (int kind : {0, 1, 2}) {
        SCOPED_TRACE(kind);
        const wxString built = BuildConnString(kind, f);
        db::ConnectionPairs pairs;
        ASSERT_TRUE(db::ParseConnectionString(built.ToStdWstring(), pairs));
        // Counting the pairs shows that no typed value has become a keyword. Jet writes Provider,
        // Data Source, User ID, Password and Mode; SQLOLEDB has Initial Catalog in place of Mode;
        // MyZor writes eight, among them Percorso even though no port is set.
        EXPECT_EQ(pairs.size(), kind == 0 ? 5u : kind == 1 ? 5u : 8u);
        const Parsed p = Parse(built);
        EXPECT_EQ(p.kind, kind);
        EXPECT_EQ(p.source, f.dataSource);
        EXPECT_EQ(p.user, f.user);
        EXPECT_EQ(p.password, f.password);
        // The Jet form does not carry the catalog, so there is nothing to read back for kind 0.
        if (kind != 0) {
            EXPECT_EQ(p.catalog, f.catalog);
        }
    }
}

// The MySQL kind reaches the MariaDB provider with each field whole: a typed value holding
// ";" or "=" stays a value and adds no setting.
TEST(ConnStrings, TheMySqlKindGivesTheServerItsFieldsWhole)
{
    db::Engine engine;
    db::ConnectParams params;
    std::string error;
    ConnFields f;
    f.dataSource = "db.example";
    f.user = "mario;ssl=0";
    f.password = "p\"w;Percorso=1";
    f.catalog = "Gest";
    ASSERT_EQ(db::ConnectParamsFromString(BuildConnString(2, f).ToStdWstring(), engine, params, error), S_OK)
        << error;
    EXPECT_EQ(engine, db::Engine::MariaDB);
    EXPECT_EQ(params.host, "db.example");
    // A port left out stays empty at this level; no default is put in its place.
    EXPECT_EQ(params.port, "");
    EXPECT_EQ(params.user, "mario;ssl=0");
    EXPECT_EQ(params.password, "p\"w;Percorso=1");
    EXPECT_EQ(params.database, "Gest");
    f.port = "3307";
    // BuildServerString takes the same fields but leaves the catalog out. The parameters are
    // reused from the call above, so the empty database also shows that the earlier "Gest" was
    // replaced.
    ASSERT_EQ(db::ConnectParamsFromString(BuildServerString(2, f).ToStdWstring(), engine, params, error), S_OK);
    EXPECT_EQ(params.port, "3307");
    EXPECT_EQ(params.database, "");
}

// Builds the column for one row of the table. The default size of 0 suits types without a length;
// for text it means no limit and leads to a memo type.
db::ColumnInfo Column(const char* name, db::DBTYPE type, std::uint32_t size = 0, bool autoKey = false)
{
    db::ColumnInfo c;
    c.name = name;
    c.type = type;
    c.size = size;
    c.autoKey = autoKey;
    return c;
}

TEST(ConnStrings, ColumnDeclarationsOfBothFormsReachTheEnginesTypes)
{
    struct Case {
        db::ColumnInfo column;
        bool notNull;
        const char* jet;
        const char* server;
        const char* sqlite; // as the SQLite dialect writes the Jet form
        const char* pg;     // as the PostgreSQL dialect writes the server form
        const char* mysql;  // the MySQL form, which the MariaDB dialect runs as written
    };
    // The auto key is NOT NULL in the Jet form although the flag passed is false. FLOAT(4) and
    // FLOAT must stay apart in the server form, since PostgreSQL makes them real and double
    // precision. Text changes type with its size: 256 is still VARCHAR, while 257 and 0 become
    // MEMO, NTEXT or MEDIUMTEXT. PostgreSQL's citext takes no length, so the limit of 256 becomes
    // a CHECK named after the column in lower case.
    const Case cases[] = {
        {Column("ID", db::DBTYPE_I4, 0, true), false, "ID AUTOINCREMENT NOT NULL UNIQUE PRIMARY KEY",
         "ID INT IDENTITY PRIMARY KEY", "ID INTEGER NOT NULL UNIQUE PRIMARY KEY AUTOINCREMENT",
         "ID integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY",
         "ID INT AUTO_INCREMENT PRIMARY KEY"},
        {Column("N", db::DBTYPE_I4), true, "N INT NOT NULL", "N INT NOT NULL", "N INTEGER NOT NULL", "N integer NOT NULL",
         "N INT NOT NULL"},
        {Column("S", db::DBTYPE_I2), false, "S SHORT", "S SMALLINT", "S SMALLINT", "S smallint",
         "S SMALLINT"},
        {Column("R", db::DBTYPE_R4), false, "R SINGLE", "R FLOAT(4)", "R REAL", "R real",
         "R FLOAT"},
        {Column("D", db::DBTYPE_R8), false, "D DOUBLE", "D FLOAT", "D DOUBLE", "D double precision",
         "D DOUBLE"},
        {Column("C", db::DBTYPE_CY), false, "C CURRENCY", "C MONEY", "C CURRENCY", "C numeric(19,4)",
         "C DECIMAL(15,4)"},
        {Column("T", db::DBTYPE_DATE), false, "T DATE", "T DATETIME", "T DATETIME", "T timestamp",
         "T DATETIME"},
        {Column("B", db::DBTYPE_BOOL), false, "B YESNO", "B BIT", "B BIT", "B yesno",
         "B BOOLEAN"},
        {Column("F", db::DBTYPE_BYTES), false, "F IMAGE", "F IMAGE", "F BLOB", "F bytea",
         "F MEDIUMBLOB"},
        {Column("V", db::DBTYPE_WSTR, 256), false, "V VARCHAR(256)", "V NVARCHAR(256)",
         "V TEXT(256) COLLATE NOCASE", "V citext CONSTRAINT \"v_len\" CHECK (char_length(V) <= 256)",
         "V VARCHAR(256)"},
        {Column("M", db::DBTYPE_WSTR, 257), false, "M MEMO", "M NTEXT", "M LONGTEXT COLLATE NOCASE", "M citext",
         "M MEDIUMTEXT"},
        {Column("U", db::DBTYPE_WSTR, 0), false, "U MEMO", "U NTEXT", "U LONGTEXT COLLATE NOCASE", "U citext",
         "U MEDIUMTEXT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jet);
        EXPECT_EQ(ColumnDeclaration(DdlForm::Jet, c.column, c.notNull), c.jet);
        EXPECT_EQ(ColumnDeclaration(DdlForm::Server, c.column, c.notNull), c.server);
        // The dialects are given the expected text of the table, not the output of
        // ColumnDeclaration, so a failure tells which of the two steps is wrong. Everything
        // outside the column declaration must come out unchanged.
        EXPECT_EQ(db::RewriteForSqlite(std::string("CREATE TABLE t (") + c.jet + ")"),
                  std::string("CREATE TABLE t (") + c.sqlite + ")");
        EXPECT_EQ(db::RewriteForPostgres(std::string("CREATE TABLE t (") + c.server + ")"),
                  std::string("CREATE TABLE t (") + c.pg + ")");
        EXPECT_EQ(ColumnDeclaration(DdlForm::MySql, c.column, c.notNull), c.mysql);
        const std::string mysqlTable = std::string("CREATE TABLE t (") + c.mysql + ") ENGINE=InnoDB;";
        // The MySQL form is already in the server's own language, so the rewriting must return it
        // untouched, engine clause and final semicolon included.
        EXPECT_EQ(db::RewriteForMariaDb(mysqlTable), mysqlTable);
    }
    // Dates, days and times keep apart on MySQL; only a column named FixDays is a plain BLOB.
    EXPECT_EQ(ColumnDeclaration(DdlForm::MySql, Column("G", db::DBTYPE_DBDATE), false), "G DATE");
    EXPECT_EQ(ColumnDeclaration(DdlForm::MySql, Column("O", db::DBTYPE_DBTIME), false), "O TIME");
    EXPECT_EQ(ColumnDeclaration(DdlForm::MySql, Column("FixDays", db::DBTYPE_BYTES), false), "FixDays BLOB");
    // The exception for FixDays compares the name with its capitals, so "fixdays" gets the
    // ordinary MEDIUMBLOB.
    EXPECT_EQ(ColumnDeclaration(DdlForm::MySql, Column("fixdays", db::DBTYPE_BYTES), false), "fixdays MEDIUMBLOB");
    // A type outside the map gets no type name.
    EXPECT_EQ(ColumnDeclaration(DdlForm::Jet, Column("X", db::DBTYPE_I8), false), "X ");
}

TEST(ConnStrings, NameCaseTrimsAndLowersAllButTheFirst)
{
    EXPECT_EQ(NameCase("  SAN GIOVANNI "), "San giovanni");
    // The first letter is kept as typed and not raised: a name that starts in lower case stays so,
    // and only the letters after it change.
    EXPECT_EQ(NameCase("dOMODOSSOLA"), "domodossola");
    // Trimming may leave nothing, and then there is no first letter to keep; the result is an
    // empty name.
    EXPECT_EQ(NameCase("   "), "");
}

TEST(ConnStrings, ANewServerDatabasesNameIsRefusedWithItsReason)
{
    // The rule follows every reason and starts with its own line break, so each row of the table
    // holds only the sentence that differs.
    const wxString rule = L"\nUn nome valido inizia con una lettera o con il trattino basso (_) e contiene solo lettere "
                          L"senza accenti, cifre e trattini bassi, al massimo 63 caratteri: ad esempio Ditta_2024.";
    // 63 characters is the longest name PostgreSQL keeps whole. The table tries this length, which
    // is taken, and one letter more, which is refused as 64.
    const wxString longest(63, 'a');
    // A name with more than one fault gets a single reason, and the order of the checks decides
    // which: "1bad;DROP" starts with a digit, like "9lives", but is refused for its ";". A space
    // has its own wording, while other characters are quoted in the message.
    const struct {
        wxString name;
        wxString why; // empty: the name is taken
    } cases[] = {
        {"Ditta_2024", ""},
        {"_prova", ""},
        {"z9", ""},
        {longest, ""},
        {"", L"Manca il nome del nuovo database."},
        {"9lives", L"Il nome \"9lives\" non è valido per un nuovo database: inizia con una cifra."},
        {"nuova ditta", L"Il nome \"nuova ditta\" non è valido per un nuovo database: contiene uno spazio."},
        {"1bad;DROP", L"Il nome \"1bad;DROP\" non è valido per un nuovo database: contiene il carattere \";\"."},
        {"ditta-2", L"Il nome \"ditta-2\" non è valido per un nuovo database: contiene il carattere \"-\"."},
        {L"Societ\u00e0", L"Il nome \"Societ\u00e0\" non è valido per un nuovo database: contiene il carattere \"\u00e0\"."},
        {longest + "a", L"Il nome \"" + longest + L"a\" non è valido per un nuovo database: è lungo 64 caratteri."},
    };
    for (const auto& c : cases) {
        const wxString refusal = CatalogNameRefusal(c.name);
        // An empty refusal means the name is taken, so the rule is expected only after a reason
        // and never on its own.
        if (c.why.empty())
            EXPECT_TRUE(refusal.empty()) << c.name << ": " << refusal;
        else
            EXPECT_EQ(refusal, c.why + rule) << c.name;
    }
}

} // namespace
