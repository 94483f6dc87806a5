// An invoice posted through the host while only the invoices list is shown: the entry comes with
// its summary, and the frame's WM_UPDATEREG (15, entry) reaches an invisible journal, which leaves
// it so. On a copy of the SQLite model and on a database of the test cluster made from the model.
#include "HostModelDb.h"

#include <gtest/gtest.h>

namespace {

using hosttest::HostRun;
using hosttest::RunHost;

// Company 1: a customer under a customers' account, a VAT register, a revenues account, a sale
// causal posting the taxable amount, the VAT and the customer's total, and an invoice of 2025
// with one row of 100 at 22%.
::testing::AssertionResult SeedInvoice(hosttest::ModelDatabase& model)
{
    if (auto opened = model.Open(); !opened)
        return opened;
    return model.Execute({
        L"INSERT INTO Conti (IDConto, IDDitta, Codice, Nome, Descrizione, IDMastro, Type, Tipo) VALUES "
        L"(99001, 1, 'Z10', 'Clienti', 'Clienti', 0, 0, 65537), "
        L"(99002, 1, 'Z01', 'Clienti Italia', 'Clienti Italia', 99001, 0, 65537), "
        L"(99003, 1, 'Z20', 'Iva vendite', 'Iva vendite', 0, 0, 196610), "
        L"(99004, 1, 'Z40', 'Ricavi', 'Ricavi', 0, 0, 3)",
        L"INSERT INTO Clienti (IDCliente, IDDitta, Codice, RagSoc, IDConto) VALUES (99101, 1, 'ZC1', 'Rossi', 99002)",
        L"INSERT INTO Iva (IDIva, IDDitta, Codice, Descrizione, Valore) VALUES (99201, 1, 'Z22', 'IVA 22', 0.22)",
        L"INSERT INTO Causali (IDCausale, IDDitta, Codice, Descrizione, Numerazione, Tipo) VALUES "
        L"(99301, 1, 'ZK1', 'Vendita', 0, 2)",
        L"INSERT INTO CauFatt (IDCauFatt, IDCausale, TipoFatt, CauMag, IDCauMag) VALUES (99401, 99301, 3, 0, 2)",
        L"INSERT INTO CauConti (IDCauFatt, IDConto, DarAve, Arrotondamento, TipoTot) VALUES "
        L"(99401, 99004, 0, 0, 0), (99401, 99003, 0, 0, 0), (99401, 99001, 1, 0, 0)",
        L"INSERT INTO Fatture (IDFattura, IDDitta, Numero, Data, Descrizione, IDCausale, IDA) VALUES "
        L"(99501, 1, '7', '2025-03-10 00:00:00', 'Fattura di prova', 99301, 99101)",
        L"INSERT INTO SottoFatture (IDFattura, Prezzo, Qt, IDIva) VALUES (99501, 100, 1, 99201)",
    });
}

class HostPosting : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        if (GetParam() && !std::getenv("BRIVOLTA_TEST_PG"))
            GTEST_SKIP() << "BRIVOLTA_TEST_PG not set";
    }
};

TEST_P(HostPosting, APostedInvoiceReachesTheJournalWhenNoneIsShown)
{
    hosttest::ModelDatabase model(GetParam());
    ASSERT_TRUE(SeedInvoice(model));
    std::vector<std::string> args = model.EngineArgs();
    args.insert(args.end(), {"--dal", "01/01/2025", "--al", "31/12/2025", "--set", "quit=1", "--view", "fatture", "--set",
                             "contabilizza=99501"});
    const HostRun run = RunHost(args);
    ASSERT_EQ(run.code, 0) << run.err;
    const size_t at = run.out.find("contabilizzata 99501 -> ");
    ASSERT_NE(at, std::string::npos) << run.out;
    const long entry = std::stol(run.out.substr(at + 24));
    ASSERT_GT(entry, 0) << run.out;
    EXPECT_TRUE(run.Has("frame WM_UPDATEREG 15 " + std::to_string(entry) + " -> 1")) << run.out;
    EXPECT_NE(run.out.find("riepilogo prima nota |"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(" |122.00 |122.00 |0.00\n"), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Engines, HostPosting, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "PostgreSQL" : "SQLite"; });

} // namespace
