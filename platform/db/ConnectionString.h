// The program's connection strings: "keyword=value;" pairs as the profile stores them.
//
//   "Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=<file>;Mode=Share Deny None;"
//       opens the SQLite file <file> (it must exist). "Mode=Read" opens it read-only.
//   "Provider=SQLOLEDB.1;Initial Catalog=<db>;Data Source=<server>;User ID=<u>;Password=<p>"
//   "Provider=SQLOLEDB.1;Integrated Security=SSPI;Initial Catalog=<db>;Data Source=<server>"
//       opens the PostgreSQL database <db> ("SQLOLEDB" without ".1" too). <server> is "host",
//       "host,port" (the server form) or "host:port". Integrated security logs in as the
//       operating-system user with no password (peer authentication or ~/.pgpass). An empty
//       Initial Catalog connects to the server alone, to list or create databases.
//   "Provider=MyZor.MyZorProv.1;Password=<p>;ID utente=<u>;Origine dati=<host>;Percorso=<port>;
//       Catalogo iniziale=<db>" opens the MariaDB (MySQL) database <db> ("" = the server alone);
//       the port is 3306 when "Percorso" is absent or empty. Other keys are ignored.
//
// Parsing follows the rules of such strings: keywords ignore case and surrounding blanks
// ("==" in a keyword stands for "="); a value may be quoted with " or ' (the quote doubled
// inside stands for itself), so a ";" or "=" inside a quoted value never starts another
// keyword; when a keyword repeats, the last value counts.
#pragma once

#include "db/Provider.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace db {

using ConnectionPairs = std::vector<std::pair<std::wstring, std::wstring>>;

// Splits a string into its pairs, in order. False on a malformed string (a keyword without
// "=", an unterminated quote, text after a closing quote).
bool ParseConnectionString(std::wstring_view text, ConnectionPairs& pairs);

// The value of a keyword (last one wins), case-insensitive; empty when absent.
std::wstring FindConnectionValue(const ConnectionPairs& pairs, std::wstring_view keyword);

// Joins pairs into a string. A value holding ; = " ' or leading/trailing blanks is quoted
// so that it cannot add keywords. `finalSemicolon` ends the string with ";".
std::wstring BuildConnectionString(const ConnectionPairs& pairs, bool finalSemicolon);

// One value as BuildConnectionString writes it: as it is, or quoted when it holds ; = " ' or
// leading/trailing blanks, for strings composed in a fixed form around typed values.
std::wstring QuoteConnectionValue(std::wstring_view value);

// The two forms the program stores.
std::wstring JetConnectionString(std::wstring_view path);
// Integrated security when user and password are both empty.
std::wstring ServerConnectionString(std::wstring_view database, std::wstring_view server, std::wstring_view user,
                                    std::wstring_view password);

// A server address into host and port: "host", "host,port" (the server form), "host:port",
// "[v6 address]" or "[v6 address]:port"; blanks around either part are dropped. The port is
// empty when the address names none.
void SplitServerAddress(std::string_view server, std::string& host, std::string& port);

// Engine and connection parameters of a string. E_FAIL with a message for a malformed
// string, a missing provider or an unknown one.
HRESULT ConnectParamsFromString(std::wstring_view text, Engine& engine, ConnectParams& params, std::string& error);

} // namespace db
