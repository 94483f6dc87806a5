/*
 * Reads the test server's address from one environment variable and uses it to build connection
 * strings and to run single statements through the C client. The variable is parsed anew on each
 * call, and each statement gets its own connection, so no session state carries over between
 * statements. A scratch database is one CREATE and one DROP sent that way, tied to its object's
 * life.
 */
#include "MariaTest.h"
#include "ScratchName.h"

#include "db/ConnectionString.h"
#include "db/Utf8.h"

#include <mysql.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace testenv {

MariaServer MariaServerInfo()
{
    MariaServer s;
    const char* info = std::getenv("BRIVOLTA_TEST_MARIADB");
    std::istringstream in(info ? info : "");
    std::string pair;
    // Blanks separate the pairs, so a value cannot hold one; only the first '=' splits, so
    // "user=a=b" gives the user "a=b".
    while (in >> pair) {
        const auto eq = pair.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = pair.substr(0, eq), value = pair.substr(eq + 1);
        if (key == "host") s.host = value;
        else if (key == "port") s.port = value;
        else if (key == "user") s.user = value;
        else if (key == "password") s.password = value;
    }
    return s;
}

std::wstring MariaConnectionString(const std::string& database)
{
    const MariaServer s = MariaServerInfo();
    return db::BuildConnectionString({{L"Provider", L"MyZor.MyZorProv.1"},
                                      {L"Password", db::FromUtf8(s.password)},
                                      {L"ID utente", db::FromUtf8(s.user)},
                                      {L"Origine dati", db::FromUtf8(s.host)},
                                      {L"Percorso", db::FromUtf8(s.port)},
                                      {L"Catalogo iniziale", db::FromUtf8(database)}},
                                     false);
}

std::string RunOnMaria(const std::string& sql)
{
    const MariaServer s = MariaServerInfo();
    // Closes the handle on the throwing paths too; the result below, declared later, is freed
    // before it.
    std::unique_ptr<MYSQL, decltype(&mysql_close)> conn(mysql_init(nullptr), &mysql_close);
    if (!mysql_real_connect(conn.get(), s.host.c_str(), s.user.c_str(), s.password.c_str(), nullptr,
                            static_cast<unsigned>(std::atoi(s.port.c_str())), nullptr, 0))
        throw std::runtime_error(std::string("cannot reach the test server: ") + mysql_error(conn.get()));
    if (mysql_query(conn.get(), sql.c_str()) != 0)
        throw std::runtime_error(sql + ": " + mysql_error(conn.get()));
    std::unique_ptr<MYSQL_RES, decltype(&mysql_free_result)> result(mysql_store_result(conn.get()),
                                                                    &mysql_free_result);
    // A statement that yields no rows, such as CREATE DATABASE, ends here.
    if (!result)
        return {};
    MYSQL_ROW row = mysql_fetch_row(result.get());
    return row && row[0] ? row[0] : "";
}

ScratchMariaDatabase::ScratchMariaDatabase()
{
    m_name = testenv::ScratchDatabaseName();
    RunOnMaria("CREATE DATABASE " + m_name + " CHARACTER SET utf8mb4 COLLATE utf8mb4_uca1400_as_ci");
}

ScratchMariaDatabase::~ScratchMariaDatabase()
{
    // An exception leaving a destructor would end the whole test run, so a failed drop just leaves
    // the database on the server.
    try {
        RunOnMaria("DROP DATABASE IF EXISTS " + m_name);
    } catch (...) {
    }
}

} // namespace testenv
