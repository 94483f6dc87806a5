// The Jet form of the program's SQL as MariaDB runs it; the server's own DDL left as written.
#include "db/Dialect.h"

#include <gtest/gtest.h>

namespace {

// Compares SQL text only, with no server involved: each Jet statement goes through db::RewriteSql
// for MariaDB and must match the expected string exactly, spacing included. Rows whose two texts
// are equal guard against rewriting too much.
TEST(MariaDbDialect, RewritesTheJetFormsItDoesNotUnderstand)
{
    // TOP 5 leaves the front and returns as LIMIT 5 after ORDER BY, while the same words inside
    // quotes stay put. A COUNTER column without PRIMARY KEY gains it, since MariaDB requires an
    // AUTO_INCREMENT column to be a key.
    const struct {
        const char* jet;
        const char* maria;
    } cases[] = {
        {"SELECT TOP 5 Nome FROM Clienti ORDER BY Nome", "SELECT Nome FROM Clienti ORDER BY Nome LIMIT 5"},
        {"SELECT INT(Prezzo) FROM Articoli WHERE INT(Qt) > 2", "SELECT FLOOR(Prezzo) FROM Articoli WHERE FLOOR(Qt) > 2"},
        {"SELECT [Data], [User] FROM [Order]", "SELECT `Data`, `User` FROM `Order`"},
        {"SELECT Nome + ' ' + Cognome FROM Clienti", "SELECT Nome || ' ' || Cognome FROM Clienti"},
        {"SELECT Nome & Cognome FROM Clienti WHERE Attivo = TRUE", "SELECT Nome || Cognome FROM Clienti WHERE Attivo = 1"},
        {"SELECT 'TOP 5 + INT(x) [y]' FROM t", "SELECT 'TOP 5 + INT(x) [y]' FROM t"},
        {"CREATE TABLE t (ID COUNTER PRIMARY KEY, Nome TEXT(50), Note MEMO, Ok BIT, Prezzo CURRENCY, Foto LONGBINARY, "
         "R REAL, F FLOAT, D DATETIME)",
         "CREATE TABLE t (ID INT AUTO_INCREMENT PRIMARY KEY, Nome VARCHAR(50), Note MEDIUMTEXT, Ok BOOLEAN, "
         "Prezzo DECIMAL(15,4), Foto MEDIUMBLOB, R FLOAT, F DOUBLE, D DATETIME)"},
        {"CREATE TABLE t (ID COUNTER, N INTEGER)", "CREATE TABLE t (ID INT AUTO_INCREMENT PRIMARY KEY, N INT)"},
        {"ALTER TABLE t ADD COLUMN Extra INTEGER", "ALTER TABLE t ADD COLUMN Extra INT"},
        // The server's own DDL: its FLOAT is single precision and stays so.
        {"CREATE TABLE t (ID INT AUTO_INCREMENT PRIMARY KEY, R FLOAT, T MEDIUMTEXT) ENGINE=InnoDB;",
         "CREATE TABLE t (ID INT AUTO_INCREMENT PRIMARY KEY, R FLOAT, T MEDIUMTEXT) ENGINE=InnoDB;"},
        {"CREATE DATABASE Gest", "CREATE DATABASE Gest"},
        {"SELECT Computer, DataAccesso, DataUscita, IDConn, IDDitta, IP, Utente FROM InfoConn",
         "SELECT Computer, DataAccesso, DataUscita, IDConn, IDDitta, IP, Utente FROM InfoConn"},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, and the streamed Jet text tells which row
    // failed.
    for (const auto& c : cases)
        EXPECT_EQ(db::RewriteSql(db::Engine::MariaDB, c.jet), c.maria) << c.jet;
    // The name is passed in already quoted, and the declaration matches what COUNTER PRIMARY KEY
    // becomes above.
    EXPECT_EQ(db::KeyColumnSql(db::Engine::MariaDB, "`ID`"), "`ID` INT AUTO_INCREMENT PRIMARY KEY");
}

} // namespace
