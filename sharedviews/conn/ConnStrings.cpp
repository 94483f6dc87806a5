/*
 * Converts between connection strings and the separate fields of the dialog, for the Jet, SQL
 * Server and MySQL kinds. Reading recognises keys and providers by the words they contain, in
 * English or Italian, so that it accepts what the builders write. The builders quote each field
 * value and differ in which database they name: the chosen one, none, or the one just created. A
 * separate check explains to the user why the name of a new database is refused.
 */
#include "conn/ConnStrings.h"

#include "db/ConnectionString.h"
#include "db/PgProvider.h"

#include <algorithm>
#include <string>

namespace shvw::conn {

namespace {

// Field values must pass through here before being joined: without quoting, a password such as
// "a;b" would be cut at the semicolon when the string is read back.
wxString Q(const wxString& value)
{
    return wxString(db::QuoteConnectionValue(value.ToStdWstring()));
}

// The field a key sets, by the words it contains, in the order they are tested.
enum class Key { None, Provider, User, Password, Catalog, DataSource, Port };

// Expects the key in lower case. The first entry whose word occurs in the key wins, so "initial
// catalog" and "catalogo iniziale" both give Catalog. "percorso" carries the port, as MySqlString
// writes it. Keys with none of the words, such as "mode", are ignored by the caller.
Key KeyOf(const wxString& lowerKey)
{
    struct Entry {
        const wchar_t* word;
        Key key;
    };
    static const Entry entries[] = {
        {L"provider", Key::Provider}, {L"user id", Key::User},         {L"id utente", Key::User},
        {L"password", Key::Password}, {L"catalog", Key::Catalog},      {L"catalogo", Key::Catalog},
        {L"data source", Key::DataSource}, {L"origine dati", Key::DataSource}, {L"percorso", Key::Port},
    };
    for (const Entry& e : entries)
        if (lowerKey.Contains(e.word))
            return e.key;
    return Key::None;
}

// Matching a part of the name accepts any version suffix: "SQLOLEDB" and "SQLOLEDB.1" are the same
// kind. An unknown provider leaves the kind as it was.
int KindOfProvider(const wxString& value, int current)
{
    const wxString lower = value.Lower();
    if (lower.Contains("microsoft.jet"))
        return CONN_JET;
    if (lower.Contains("sqloledb"))
        return CONN_MSSQL;
    if (lower.Contains("myzor"))
        return CONN_MYSQL;
    return current;
}

// The catalog is a parameter of its own, so that CreationServerString can leave it blank while the
// rest comes from the fields.
wxString MySqlString(const ConnFields& f, const wxString& catalog)
{
    return "Provider=MyZor.MyZorProv.1;Password=" + Q(f.password) +
           ";Mantieni informazioni di protezione=True;ID utente=" + Q(f.user) + ";Origine dati=" + Q(f.dataSource) +
           ";Percorso=" + Q(f.port) + wxString::FromUTF8(";Proprietà estese='';Catalogo iniziale=") + Q(catalog);
}

} // namespace

// Returns false only for an empty string; a text that is not a connection string gives true with
// CONN_NONE, so callers must check both. str is replaced by the data source if there is one, and
// the other outputs change only when their key is present. "Provider=SQLOLEDB.1;Initial
// Catalog=Ditta;Data Source=srv" gives CONN_MSSQL, catalog "Ditta" and str "srv".
bool ParseConnString(wxString& str, int& nKind, wxString& strUser, wxString& strPassword, wxString& strCatalog,
                     wxString& strPort)
{
    if (str.empty())
        return false;
    nKind = CONN_NONE;
    const wxString text = str;
    if (!text.Contains(";") || text.StartsWith(";"))
        return true;
    // The layer's reader splits the pairs: a quoted value keeps its ";" and "=". A string it
    // cannot read names no provider either.
    db::ConnectionPairs pairs;
    if (!db::ParseConnectionString(text.ToStdWstring(), pairs))
        return true;
    // Pairs are applied in order: if two keys stand for the same field, the later one wins.
    for (const auto& [keyText, valueText] : pairs) {
        const wxString value(valueText);
        switch (KeyOf(wxString(keyText).Lower())) {
        case Key::Provider: nKind = KindOfProvider(value, nKind); break;
        case Key::User: strUser = value; break;
        case Key::Password: strPassword = value; break;
        case Key::Catalog: strCatalog = value; break;
        case Key::DataSource: str = value; break;
        case Key::Port: strPort = value; break;
        case Key::None: break;
        }
    }
    return true;
}

wxString BuildConnString(int nKind, const ConnFields& f)
{
    switch (nKind) {
    case CONN_JET:
        // "Share Deny None" lets other workstations open the same file at the same time.
        return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + Q(f.dataSource) + ";User ID=" + Q(f.user) +
               ";Password=" + Q(f.password) + ";Mode=Share Deny None";
    case CONN_MSSQL:
        // Windows authentication is used only when both fields are empty; a user without a
        // password still logs in by name.
        if (f.user.empty() && f.password.empty())
            return "Provider=SQLOLEDB.1;Integrated Security=SSPI;Initial Catalog=" + Q(f.catalog) +
                   ";Data Source=" + Q(f.dataSource);
        return "Provider=SQLOLEDB.1;Initial Catalog=" + Q(f.catalog) + ";Data Source=" + Q(f.dataSource) +
               ";User ID=" + Q(f.user) + ";Password=" + Q(f.password);
    case CONN_MYSQL: return MySqlString(f, f.catalog);
    default: return wxString();
    }
}

// Works on a copy, so the caller's catalog is kept.
wxString BuildServerString(int nKind, const ConnFields& fields)
{
    ConnFields server = fields;
    server.catalog.clear();
    return BuildConnString(nKind, server);
}

// The connection used to create a catalog, which cannot name that catalog yet. Jet has no server,
// hence the empty string.
wxString CreationServerString(int nKind, const ConnFields& f)
{
    if (nKind == CONN_MYSQL)
        return MySqlString(f, wxString());
    if (nKind != CONN_MSSQL)
        return wxString();
    if (f.user.empty() && f.password.empty())
        return "Provider=SQLOLEDB;Data Source=" + Q(f.dataSource) + ";Integrated Security=SSPI";
    return "Provider=SQLOLEDB;Data Source=" + Q(f.dataSource) + ";User ID=" + Q(f.user) + ";Password=" + Q(f.password);
}

// Must reach the database that was just created, so the catalog is named here. Jet and MySQL use
// the ordinary string.
wxString CreationDatabaseString(int nKind, const ConnFields& f)
{
    if (nKind != CONN_MSSQL)
        return BuildConnString(nKind, f);
    if (f.user.empty() && f.password.empty())
        return "Provider=SQLOLEDB;Initial Catalog=" + Q(f.catalog) + ";Data Source=" + Q(f.dataSource) +
               ";Integrated Security=SSPI";
    return "Provider=SQLOLEDB;Initial Catalog=" + Q(f.catalog) + ";Data Source=" + Q(f.dataSource) + ";User ID=" +
           Q(f.user) + ";Password=" + Q(f.password);
}

wxString ModelString(const wxString& path, const wxString& user, const wxString& password)
{
    // Mode=Read because the model is only a source to copy from.
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + Q(path) + ";User ID=" + Q(user) + ";Password=" +
           Q(password) + ";Mode=Read";
}

// Returns an empty string for an accepted name, otherwise the full text for the user. The same
// rule holds for whichever server is to receive the database.
wxString CatalogNameRefusal(const wxString& name)
{
    const std::string utf8(name.utf8_str());
    // The test for an empty name comes first because name[0] needs a character.
    if (!name.empty() && !wxIsdigit(name[0]) && db::IsValidPgDatabaseName(utf8))
        return wxString();
    wxString why;
    if (name.empty()) {
        why = "Manca il nome del nuovo database.";
    } else {
        why = wxString::Format(L"Il nome \"%s\" non è valido per un nuovo database: ", name);
        // The ASCII test is needed because wxIsalnum may accept accented letters: "Città" is
        // refused for its "à".
        const auto bad = std::find_if(name.begin(), name.end(), [](wxUniChar c) {
            return !(c.IsAscii() && (wxIsalnum(c) || c == '_'));
        });
        // One reason is given, the first that applies: "2024 Ditta" is told about the space, not
        // the digit. With no bad character and no leading digit, the length is given as the
        // reason.
        if (bad != name.end())
            why += *bad == ' ' ? wxString("contiene uno spazio.")
                               : wxString::Format("contiene il carattere \"%s\".", wxString(*bad));
        else if (wxIsdigit(name[0]))
            why += "inizia con una cifra.";
        else
            why += wxString::Format(L"è lungo %zu caratteri.", name.length());
    }
    return why + "\nUn nome valido inizia con una lettera o con il trattino basso (_) e contiene solo lettere "
                 "senza accenti, cifre e trattini bassi, al massimo 63 caratteri: ad esempio Ditta_2024.";
}

} // namespace shvw::conn
