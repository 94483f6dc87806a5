// The journal generator on two new file databases: the same rows twice, and a journal whose
// entries balance, whose summaries match their lines and which holds VAT and rounding lines.
#include "SharedSchema.h"

#include "GenJournal.h"

#include "TestEnv.h"
#include "db/ConnectionString.h"
#include "db/DataSource.h"
#include "db/Utf8.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

struct GeneratedDb {
    db::CDataSource source;
    db::CSession session;
    benchgen::Journal journal;
    std::string error;

    GeneratedDb(const std::filesystem::path& file, const benchgen::JournalOptions& options)
    {
        std::filesystem::copy_file(shvwtest::EmptySqliteSchema(), file);
        if (source.OpenFromInitializationString(db::JetConnectionString(db::FromUtf8(file.string())).c_str()) != S_OK ||
            session.Open(source) != S_OK)
            error = "cannot open";
        else
            benchgen::GenerateJournal(session, BRIVOLTA_DATA_DIR, options, journal, error);
    }
    // Every row of a statement, one line each.
    std::string Rows(const char* sql)
    {
        std::unique_ptr<db::Statement> st;
        std::string out;
        if (FAILED(session.GetConnection()->Prepare(sql, st)) || FAILED(st->Execute()))
            return "failed";
        while (st->MoveNext() == S_OK) {
            for (int c = 0; c < st->ColumnCount(); ++c)
                out += (st->IsNull(c) ? std::string("NULL") : std::string(st->GetText(c))) + "|";
            out += "\n";
        }
        return out;
    }
};

TEST(JournalGenerator, MakesTheSameBalancedJournalEveryTime)
{
    testenv::TempDir dir("journalgen");
    benchgen::JournalOptions options;
    options.entries = 600;
    options.customers = 50;
    options.years = 2;
    GeneratedDb one(dir.path() / "one.mdb", options), two(dir.path() / "two.mdb", options);
    ASSERT_EQ(one.error, "");
    ASSERT_EQ(two.error, "");
    EXPECT_EQ(one.journal.entries, 600);
    const char* const tables[] = {
        "SELECT * FROM PrimaNota ORDER BY IDPrimaNota",
        "SELECT * FROM SottoPrimaNota ORDER BY IDSottoPrimaNota",
        "SELECT * FROM AppPN ORDER BY IDPN",
        "SELECT * FROM Conti ORDER BY IDConto",
    };
    for (const char* sql : tables)
        EXPECT_EQ(one.Rows(sql), two.Rows(sql)) << sql;
    // No entry outside two to four lines, unbalanced, or with a summary that differs from them.
    EXPECT_EQ(one.Rows("SELECT p.IDPrimaNota FROM PrimaNota p JOIN SottoPrimaNota s ON s.IDPrimaNota = p.IDPrimaNota "
                       "JOIN AppPN a ON a.IDPN = p.IDPrimaNota GROUP BY p.IDPrimaNota, a.Dare, a.Avere, a.Saldo "
                       "HAVING COUNT(*) NOT BETWEEN 2 AND 4 "
                       "OR ROUND(SUM(CASE WHEN s.DarAve = 1 THEN s.Importo ELSE -s.Importo END), 2) <> 0 "
                       "OR ROUND(SUM(CASE WHEN s.DarAve = 1 THEN s.Importo ELSE 0 END) - a.Dare, 2) <> 0 "
                       "OR ROUND(a.Dare - a.Avere - a.Saldo, 2) <> 0"),
              "");
    EXPECT_EQ(one.Rows("SELECT COUNT(*) FROM AppPN"), "600|\n");
    EXPECT_NE(one.Rows("SELECT COUNT(*) FROM SottoPrimaNota WHERE Arrotondamento = 1"), "0|\n");
    EXPECT_EQ(one.Rows("SELECT COUNT(*) FROM PrimaNota WHERE NumProt IS NOT NULL"), "200|\n");
    // The entries follow their dates over the years given.
    EXPECT_EQ(one.Rows("SELECT MIN(Data), MAX(Data) FROM PrimaNota"), "2020-01-01 00:00:00|2021-12-30 00:00:00|\n");
}

} // namespace
