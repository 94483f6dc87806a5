// Invoices made through the test host's invoices view on the documents' fixture, its sale causals
// posting to a VAT register: new ones (also from an order, and a cancelled wizard), the frame told
// in order; documents another program prepared completed by the delivery-notes and invoices
// views; and two workstations on the server saving an invoice with the same proposed number. On a
// copy of the SQLite model and on a database of the test cluster.
#include "HostWorkstations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hosttest {
namespace {

constexpr LONG kCustomers = 99001, kCustomerAccount = 99002, kVatRegister = 99003, kRevenues = 99004;

// The fixture's company with a chart for its sales: both customers on an account under the
// customers' master, a VAT register and revenues; the sale causals post the taxable amount, the
// VAT and the customer's total, so that each entry gets a protocol of the one register; the
// customers' payment terms fall due in two monthly instalments.
::testing::AssertionResult BuildWithSalesPosting(SharedDatabase& base)
{
    if (auto built = base.Build(); !built)
        return built;
    db::CSession& session = base.session();
    const LONG ditta = base.fixture.ditta;
    const auto exec = [&session](const wchar_t* sql, const std::vector<SqlParam>& values) {
        return shvw::ExecuteBound(session, sql, values) == S_OK;
    };
    const wchar_t* account = L"INSERT INTO Conti (IDConto, IDDitta, Codice, Nome, Descrizione, IDMastro, Type, Tipo) "
                             L"VALUES (?, ?, ?, ?, ?, ?, 0, ?)";
    if (!exec(account, {kCustomers, ditta, std::wstring(L"Z10"), std::wstring(L"Clienti"), std::wstring(L"Clienti"),
                        LONG(0), LONG(65537)}) ||
        !exec(account, {kCustomerAccount, ditta, std::wstring(L"Z01"), std::wstring(L"Clienti Italia"),
                        std::wstring(L"Clienti Italia"), kCustomers, LONG(65537)}) ||
        !exec(account, {kVatRegister, ditta, std::wstring(L"Z20"), std::wstring(L"Iva vendite"),
                        std::wstring(L"Iva vendite"), LONG(0), LONG(196610)}) ||
        !exec(account, {kRevenues, ditta, std::wstring(L"Z40"), std::wstring(L"Ricavi"), std::wstring(L"Ricavi"),
                        LONG(0), LONG(3)}) ||
        !exec(L"UPDATE Clienti SET IDConto = ? WHERE IDDitta = ?", {kCustomerAccount, ditta}) ||
        // Two monthly instalments: two reminders for each invoice.
        !exec(L"UPDATE Pagamenti SET AggScad = 1, Rate = 2, TipoRate = 1 WHERE IDPagamento = ?",
              {LONG(base.fixture.pagamento)}))
        return ::testing::AssertionFailure() << "chart of accounts";
    for (const char* name : {"fatturaClienti", "ddtClienti", "accompagnatoria"})
        for (const auto& [conto, dare] : {std::pair{kRevenues, 0}, std::pair{kVatRegister, 0}, std::pair{kCustomers, 1}})
            if (!exec(L"INSERT INTO CauConti (IDCauFatt, IDConto, DarAve, Arrotondamento, TipoTot) "
                      L"SELECT IDCauFatt, ?, ?, 0, 0 FROM CauFatt WHERE IDCausale = ?",
                      {conto, LONG(dare), LONG(base.fixture.causali.at(name))}))
                return ::testing::AssertionFailure() << "posting rows of " << name;
    return ::testing::AssertionSuccess();
}

// Where a whole line stands in the output (npos when it is not there).
size_t LineAt(const HostRun& run, const std::string& line)
{
    const size_t at = run.out.find("\n" + line + "\n");
    return at == std::string::npos ? at : at + 1;
}

class HostFatture : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        if (GetParam() && !std::getenv("BRIVOLTA_TEST_PG"))
            GTEST_SKIP() << "BRIVOLTA_TEST_PG not set";
        ASSERT_TRUE(BuildWithSalesPosting(base));
    }

    std::string Causal(const char* name) const { return std::to_string(base.fixture.causali.at(name)); }
    // The host on the invoices view in 2025 (no date of the period is today: the period's end).
    HostRun Host(std::vector<std::string> more) { return RunHost(base.Args(2025, more)); }
    long long Count(const std::wstring& from, LONG id) { return base.Count(from, {id}); }

    SharedDatabase base{GetParam()};
};

// A cancelled wizard leaves nothing and tells the frame; then each invoice saved takes the next
// number, and so do its entry and its protocol. After the commit the frame hears of the
// reminders, then of the fulfilment for an accompanying invoice only, and of the journal entry.
TEST_P(HostFatture, NewInvoicesAreNumberedPostedAndTellTheFrameInOrder)
{
    const HostRun cancelled =
        Host({"--view", "fatture", "--set", "fattura=annulla", "--set", "causale=" + Causal("fatturaClienti")});
    ASSERT_EQ(cancelled.code, 0) << cancelled.err;
    EXPECT_TRUE(cancelled.Has("proposto 1")) << cancelled.out;
    EXPECT_TRUE(cancelled.Has("fattura nuova 0")) << cancelled.out;
    EXPECT_TRUE(cancelled.Has("frame WM_ENDTRANSACTION 0 0")) << cancelled.out;
    EXPECT_EQ(After(cancelled.out, "frame WM_UPDATESCADENZE "), "") << cancelled.out;
    EXPECT_EQ(Count(L"Fatture WHERE IDDitta = ?", base.fixture.ditta), 1); // the fixture's own

    const struct {
        const char* causal;
        bool fromOrder;
        bool accompanying;
    } cases[] = {{"fatturaClienti", false, false}, {"accompagnatoria", false, true}, {"accompagnatoria", true, true}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.causal);
        const std::string number = std::to_string(++n);
        std::vector<std::string> args{"--view", "fatture", "--set", "fattura=fine", "--set",
                                      "causale=" + Causal(c.causal)};
        const std::string order = std::to_string(base.fixture.ordineCliente);
        if (c.fromOrder)
            args.insert(args.end(), {"--set", "comando=nuovo:" + order});
        const HostRun run = Host(args);
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_TRUE(run.Has("proposto " + number)) << run.out;
        const std::string id = After(run.out, "fattura nuova ");
        ASSERT_FALSE(id.empty() || id == "0") << run.out;
        if (c.fromOrder) {
            EXPECT_TRUE(run.Has("comando nuovo:" + order + " -> " + id)) << run.out;
        }
        EXPECT_TRUE(run.Has("fattura " + id + " numero " + number)) << run.out;
        const std::string entry = After(run.out, "prima nota ");
        ASSERT_NE(entry.find(" numero " + number + " protocollo " + number), std::string::npos) << run.out;
        const std::string entryId = entry.substr(0, entry.find(' '));

        const size_t deadlines = LineAt(run, "frame WM_UPDATESCADENZE 0 0 transazione 0");
        const size_t fulfilment = run.out.find("\nframe WM_UPDATEEVASIONE 2 " + id + " -> ");
        const size_t journal = LineAt(run, "frame WM_UPDATEREG 15 " + entryId);
        ASSERT_NE(deadlines, std::string::npos) << run.out;
        ASSERT_NE(journal, std::string::npos) << run.out;
        EXPECT_LT(deadlines, journal) << run.out;
        if (c.accompanying) {
            EXPECT_LT(deadlines, fulfilment) << run.out;
            EXPECT_LT(fulfilment, journal) << run.out;
        } else {
            EXPECT_EQ(fulfilment, std::string::npos) << run.out;
        }
        EXPECT_FALSE(run.Has("frame WM_ENDTRANSACTION 0 0")) << run.out;
        // One reminder on the invoice's date, or one for each instalment of its terms.
        const long long terms = Count(L"Fatture WHERE IDFattura = ? AND IDPagamento IS NOT NULL", std::stol(id));
        EXPECT_EQ(Count(L"Scadenze WHERE Tipo = 2 AND IDHelper = ?", std::stol(id)), terms ? 2 : 1) << run.out;
    }
}

// A delivery note and an invoice another program prepared are completed in place, the invoice
// twice with one entry and one set of reminders; a key without a row and another company's
// invoice give 0 and leave no transaction open.
TEST_P(HostFatture, DocumentsPreparedElsewhereAreCompletedInPlace)
{
    const testenv::DocumentsFixture& fx = base.fixture;
    constexpr LONG kInvoice = 99601, kOtherCompany = 99602, kNote = 99701;
    const auto exec = [this](const wchar_t* sql, const std::vector<SqlParam>& values) {
        ASSERT_EQ(shvw::ExecuteBound(base.session(), sql, values), S_OK);
    };
    const COleDateTime prepared(2025, 6, 4, 10, 30, 0);
    exec(L"INSERT INTO Fatture (IDFattura, IDDitta, IDCausale, IDA, IDPagamento, Data, Valuta, NumColli) "
         L"VALUES (?, ?, ?, ?, ?, ?, 1, 1)",
         {kInvoice, LONG(fx.ditta), LONG(fx.causali.at("ddtClienti")), LONG(fx.clienti.at("C1")), LONG(fx.pagamento),
          prepared});
    exec(L"INSERT INTO Fatture (IDFattura, IDDitta, Data, Valuta, NumColli) VALUES (?, ?, ?, 1, 1)",
         {kOtherCompany, LONG(fx.dittaVuota), prepared});
    exec(L"INSERT INTO SottoFatture (IDFattura, IDArticolo, Descrizione, IDUM, Qt, Prezzo, IDIva) "
         L"VALUES (?, ?, 'Caldaia murale', ?, 1, 1200, ?)",
         {kInvoice, LONG(fx.articolo), LONG(fx.umPezzi), LONG(fx.iva)});
    exec(L"INSERT INTO Bolle (IDBolla, IDDitta, IDCausale, IDDa, IDA, Data, Valuta, NumColli) "
         L"VALUES (?, ?, ?, ?, ?, ?, 1, 1)",
         {kNote, LONG(fx.ditta), LONG(fx.causali.at("semplice")), LONG(fx.clienti.at("C1")), LONG(fx.magazzino),
          prepared});
    exec(L"INSERT INTO SottoBolle (IDBolla, IDArticolo, Descrizione, IDUM, Qt) VALUES (?, ?, 'Caldaia murale', ?, 2)",
         {kNote, LONG(fx.articolo), LONG(fx.umPezzi)});
    if (HasFatalFailure())
        return;

    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(time);
        const HostRun run = Host({"--view", "fatture", "--set", "altro=fatture:" + std::to_string(kInvoice)});
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_TRUE(run.Has("completato 99601 -> 99601")) << run.out;
        EXPECT_NE(After(run.out, "prima nota ").find(" numero 1 protocollo 1"), std::string::npos) << run.out;
        EXPECT_TRUE(run.Has("transazione aperta 0")) << run.out;
        EXPECT_EQ(Count(L"PrimaNota WHERE IDFattura = ?", kInvoice), 1);
        EXPECT_EQ(Count(L"Scadenze WHERE Tipo = 2 AND IDHelper = ?", kInvoice), 2);
    }

    // The delivery note, through the invisible view while the invoices are shown.
    HostRun run = Host({"--view", "fatture", "--set", "altro=bolle:" + std::to_string(kNote)});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(run.Has("completato 99701 -> 99701")) << run.out;
    EXPECT_NE(After(run.out, "bolla 99701 numero "), "") << run.out;
    EXPECT_TRUE(run.Has("transazione aperta 0")) << run.out;

    // Refused: no row (the engine's message), another company's (none).
    for (const LONG key : {LONG(99999), kOtherCompany}) {
        SCOPED_TRACE(key);
        run = Host({"--view", "fatture", "--set", "altro=fatture:" + std::to_string(key)});
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_TRUE(run.Has("completato " + std::to_string(key) + " -> 0")) << run.out;
        EXPECT_EQ(After(run.out, "messaggio ").empty(), key == kOtherCompany) << run.out;
        EXPECT_TRUE(run.Has("transazione aperta 0")) << run.out;
        EXPECT_FALSE(run.Has("frame WM_ENDTRANSACTION 0 0")) << run.out;
    }
    EXPECT_EQ(Count(L"PrimaNota WHERE IDFattura = ?", kOtherCompany), 0);
}

// The notice of a saved invoice comes once it is committed and the journal told: while the
// notice waits for the user, another workstation finds the invoice, its entry listed by the
// journal and its customer's balance counting it, and saves an invoice of the same series
// without waiting; the program killed there keeps the invoice it said was registered.
TEST_P(HostFatture, WhileTheNoticeWaitsTheInvoiceIsKeptAndOthersWork)
{
    testenv::TempDir dir("avviso");
    const std::string pause = (dir.path() / "avviso").string();
    const std::vector<std::string> sale{"--view", "fatture", "--set", "fattura=fine", "--set",
                                        "causale=" + Causal("fatturaClienti")};
    std::vector<std::string> first = sale;
    first.insert(first.end(), {"--set", "avviso-pausa=" + pause});
    const LONG ditta = base.fixture.ditta;
    // The newest invoice of the company, as another workstation reads it.
    const std::wstring newest = L"(SELECT MAX(IDFattura) FROM Fatture WHERE IDDitta = ?)";
    long long invoices = -1, listed = -1, balanced = -1;
    HostRun other;
    bool killed = false;
    const HostRun run = RunHostKilledAtPause(
        base.Args(2025, first), pause,
        [&] {
            invoices = Count(L"Fatture WHERE IDDitta = ?", ditta);
            listed = Count(L"PrimaNota INNER JOIN AppPN ON PrimaNota.IDPrimaNota = AppPN.IDPN WHERE PrimaNota.IDFattura "
                           L"= " + newest,
                           ditta);
            // Its customer's debit is the sum of the customer's debit lines.
            balanced = Count(L"Clienti c INNER JOIN Fatture f ON f.IDA = c.IDCliente WHERE f.IDFattura = " + newest +
                                 L" AND c.Dare > 0 AND ABS(c.Dare - (SELECT SUM(s.Importo) FROM SottoPrimaNota s WHERE "
                                 L"s.IDAna = c.IDCliente AND s.IDConto = " +
                                 std::to_wstring(kCustomerAccount) + L" AND s.DarAve <> 0)) < 0.005",
                             ditta);
            other = Host(sale);
        },
        killed);
    ASSERT_TRUE(killed) << run.out << run.err;
    EXPECT_EQ(invoices, 2) << run.out; // the fixture's and the new one
    EXPECT_EQ(listed, 1) << run.out;
    EXPECT_EQ(balanced, 1) << run.out;

    // Under the notice no transaction is open, and the journal has heard of the entry.
    EXPECT_TRUE(run.Has("avviso transazione aperta 0")) << run.out;
    const std::string entry = After(run.out, "frame WM_UPDATEREG 15 ");
    ASSERT_FALSE(entry.empty() || entry == "0") << run.out;
    const size_t told = LineAt(run, "frame WM_UPDATEREG 15 " + entry);
    const size_t notice = run.out.find("\navviso La Fattura è stata registrata con successo. | Data: ");
    ASSERT_NE(notice, std::string::npos) << run.out;
    EXPECT_LT(told, notice) << run.out;

    // The other workstation went on with the next numbers, nothing to tell.
    ASSERT_EQ(other.code, 0) << other.err;
    EXPECT_NE(After(other.out, "prima nota ").find(" numero 2 protocollo 2"), std::string::npos) << other.out;
    EXPECT_TRUE(After(other.out, "messaggio ").empty()) << other.out;

    // After the kill: the invoice, its entry and its summary are there.
    EXPECT_EQ(Count(L"Fatture WHERE IDDitta = ?", ditta), 3);
    EXPECT_EQ(Count(L"PrimaNota INNER JOIN AppPN ON PrimaNota.IDPrimaNota = AppPN.IDPN WHERE PrimaNota.IDPrimaNota = ?",
                    std::stol(entry)),
              1);
}

INSTANTIATE_TEST_SUITE_P(Engines, HostFatture, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "PostgreSQL" : "SQLite"; });

// Two workstations save an invoice each with the same proposed number, the second while the
// first's sheet is open (within a short lock wait on one SQLite file): the one that finishes first
// keeps it, the other takes the next, and their entries and protocols follow in the same order; on
// both engines.
TEST(HostFattureWorkstations, TwoHostsNumberInvoicesEntriesAndProtocolsInTurn)
{
    for (const bool server : {false, true}) {
        if (server && !std::getenv("BRIVOLTA_TEST_PG"))
            continue;
        SCOPED_TRACE(server ? "pg" : "sqlite");
        SharedDatabase base(server);
        ASSERT_TRUE(BuildWithSalesPosting(base));
        const std::vector<std::string> invoice =
            base.Args(2025, {"--view", "fatture", "--set", "fattura=fine", "--set",
                             "causale=" + std::to_string(base.fixture.causali.at("fatturaClienti"))});
        std::vector<std::string> second = invoice;
        second.insert(second.end(), {"--set", "attesa=1000"});
        auto [waited, quick] = TwoWorkstations(invoice, second);
        ASSERT_EQ(waited.code, 0) << waited.err;
        ASSERT_EQ(quick.code, 0) << quick.err;
        EXPECT_TRUE(quick.Has("proposto 1")) << quick.out;
        EXPECT_TRUE(waited.Has("proposto 1")) << waited.out;
        for (const auto& [run, number] : {std::pair{&quick, "1"}, std::pair{&waited, "2"}}) {
            const std::string id = After(run->out, "fattura nuova ");
            EXPECT_TRUE(run->Has("fattura " + id + " numero " + number)) << run->out;
            EXPECT_NE(After(run->out, "prima nota ").find(std::string(" numero ") + number + " protocollo " + number),
                      std::string::npos)
                << run->out;
            EXPECT_TRUE(After(run->out, "messaggio ").empty()) << run->out;
        }
        EXPECT_EQ(base.Count(L"Fatture WHERE IDDitta = ?", {LONG(base.fixture.ditta)}), 3);
    }
}

} // namespace
} // namespace hosttest
