// The shared generator's invoices on a new file database: stored in date order, as a firm stores
// them (their keys, and their rows' keys, follow their dates), each invoice keeping its own
// number, date, description, summary row and rows whatever key it gets.
#include "SharedSchema.h"

#include "GenShared.h"

#include "TestEnv.h"
#include "db/ConnectionString.h"
#include "db/DataSource.h"
#include "db/Utf8.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

TEST(InvoiceGenerator, StoresInvoicesInDateOrderEachKeepingItsOwnRows)
{
    testenv::TempDir dir("invoicegen");
    const std::filesystem::path file = dir.path() / "shared.mdb";
    std::filesystem::copy_file(shvwtest::EmptySqliteSchema(), file);
    db::CDataSource source;
    db::CSession session;
    ASSERT_EQ(source.OpenFromInitializationString(db::JetConnectionString(db::FromUtf8(file.string())).c_str()), S_OK);
    ASSERT_EQ(session.Open(source), S_OK);
    benchgen::SharedOptions options;
    options.customers = 10;
    options.suppliers = 10;
    options.articles = 10;
    options.deliveryNotes = 0;
    options.photoBytes = 10;
    options.notesChars = 10;
    options.warehouses = 2;
    options.invoices = 2000; // several blocks of 336 over three years
    options.rowsPerInvoice = 2;
    options.invoiceSummaries = true;
    options.firstYear = 2021;
    options.years = 3;
    options.series = 3;
    std::string error;
    ASSERT_TRUE(benchgen::GenerateShared(session, BRIVOLTA_DATA_DIR, options, error)) << error;

    const auto count = [&](const char* sql) {
        std::unique_ptr<db::Statement> st;
        if (FAILED(session.GetConnection()->Prepare(sql, st)) || FAILED(st->Execute()) || st->MoveNext() != S_OK)
            return std::int64_t{-1};
        return st->GetInt(0);
    };
    EXPECT_EQ(count("SELECT COUNT(*) FROM Fatture"), 2000);
    EXPECT_EQ(count("SELECT COUNT(*) FROM AppFatture"), 2000);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SottoFatture"), 4000);
    // Every year holds invoices, and no invoice has a later key than one of a later date.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT strftime('%Y', Data)) FROM Fatture"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Fatture a JOIN Fatture b ON b.IDFattura > a.IDFattura WHERE b.Data < a.Data"), 0);
    // Rows stored with their invoice: their keys follow the invoices'.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SottoFatture a JOIN SottoFatture b ON b.IDSottoFattura = a.IDSottoFattura + 1 "
                    "WHERE b.IDFattura < a.IDFattura"),
              0);
    // The invoice numbered n (the n-th made) keeps its date, description, kind, warehouse and
    // series, and its rows their prices (every seventh row of the run without one).
    EXPECT_EQ(count("SELECT COUNT(*) FROM Fatture f JOIN AppFatture a ON a.IDFattura = f.IDFattura "
                    "WHERE f.Descrizione <> 'Fattura ' || f.Numero "
                    "OR CAST(strftime('%m', f.Data) AS INTEGER) <> 1 + (f.Numero - 1) % 12 "
                    "OR CAST(strftime('%d', f.Data) AS INTEGER) <> 1 + (f.Numero - 1) % 28 "
                    "OR CAST(strftime('%Y', f.Data) AS INTEGER) <> 2021 + (f.Numero - 1) / 336 % 3 "
                    "OR (f.Numero % 2 = 1) <> (a.Causale = 'Fattura accompagnatoria') "
                    "OR (CASE WHEN f.Numero % 2 = 1 THEN a.Da ELSE a.A END) <> 'Magazzino ' || (1 + (f.Numero - 1) % 7) "
                    "OR a.Numerazione <> 1 + (f.Numero - 1) % 3"),
              0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SottoFatture s JOIN Fatture f ON f.IDFattura = s.IDFattura "
                    "WHERE (s.Prezzo IS NULL) <> (((f.Numero - 1) * 2 + CAST(substr(s.Descrizione, 6) AS INTEGER) - 1) % 7 = 0)"),
              0);
}

} // namespace
