// The document lists opened together in the test host on a new copy of the model: what each
// lists (a document without its summary row is not), its icons and formats, the side list of
// the selected document's rows, the frame's title and count reports, and WM_UPDATEEVASIONE
// answered by the orders view, shown or not; the selected documents printed, printed directly
// and previewed, the invoices' side list hidden during their preview.
#include "HostRun.h"
#include "PdfText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using hosttest::HostRun;
using hosttest::RunHost;
using hosttest::SeedNewModel;

// Company 1: an order, a delivery note and an invoice of 2024 with their summary rows and one
// row each (a variant, a row without article, discounts in cascade with VAT), an order without
// its summary row and an invoice of 2023.
::testing::AssertionResult SeedDocuments()
{
    return SeedNewModel({
        L"INSERT INTO Articoli (IDArticolo, IDDitta, Codice, Descrizione) VALUES (9501, 1, 'ART1', 'Caldaia')",
        L"INSERT INTO Fornitori (IDFornitore, IDDitta, Codice, RagSoc, Nome) VALUES "
        L"(9901, 1, 'F1', 'Idraulica L''Aquila', 'Ugo')",
        L"INSERT INTO VarArt (IDVarArt, IDArticolo, Codice, Descrizione) VALUES (9601, 9501, 'VAR1', 'Bianca')",
        L"INSERT INTO UnMis (IDUM, IDDitta, Sigla, Descrizione) VALUES (9701, 1, 'pz', 'Pezzi')",
        L"INSERT INTO Iva (IDIva, IDDitta, Codice, Valore) VALUES (9801, 1, 'I22', 0.22)",
        L"INSERT INTO Ordini (IDOrdine, IDDitta, Numero, Data, Descrizione) VALUES "
        L"(1, 1, 'O1', '2024-02-01 00:00:00', 'Ordine caldaia'), (2, 1, 'O2', '2024-02-02 00:00:00', 'Senza riepilogo')",
        L"INSERT INTO AppOrd (IDOrdine, CliFor, RagSoc, Evasione, TipoSped) VALUES "
        L"(1, 'Cliente', 'Rossi', 'Parziale', 'Corriere')",
        L"INSERT INTO SottoOrdini (IDOrdine, IDArticolo, IDVariante, IDUM, Qt) VALUES (1, 9501, 9601, 9701, 2)",
        L"INSERT INTO Bolle (IDBolla, IDDitta, Numero, Data, Descrizione) VALUES "
        L"(1, 1, 'B1', '2024-03-01 00:00:00', 'Consegna')",
        L"INSERT INTO AppBolle (IDBolla, Da, A, Causale, Imponibile, Imposta, Totale, Numerazione, Fatturare) VALUES "
        L"(1, 'Magazzino', 'Rossi', 'Vendita', 100, 22, 122, 1, 1)",
        L"INSERT INTO SottoBolle (IDBolla, Descrizione, IDUM, Qt) VALUES (1, 'Trasporto', 9701, 1)",
        L"INSERT INTO Fatture (IDFattura, IDDitta, Numero, Data, Descrizione) VALUES "
        L"(1, 1, 'F1', '2024-04-01 00:00:00', 'Fattura caldaia'), (2, 1, 'F0', '2023-12-01 00:00:00', 'Anno prima')",
        L"INSERT INTO AppFatture (IDFattura, Da, A, Causale, Imponibile, Imposta, Totale, Numerazione) VALUES "
        L"(1, 'Ditta', 'Rossi', 'Vendita', 25.65, 5.64, 31.29, 2), (2, 'Ditta', 'Bianchi', 'Vendita', 1, 0, 1, 1)",
        L"INSERT INTO SottoFatture (IDFattura, IDArticolo, IDUM, Qt, Prezzo, Sconto1, Sconto2, IDIva) VALUES "
        L"(1, 9501, 9701, 3, 10, 0.1, 0.05, 9801)",
    });
}

HostRun RunDocuments(std::vector<std::string> views, std::vector<std::string> more = {})
{
    std::vector<std::string> args{"--engine", "sqlite", "--dal", "01/01/2024", "--al", "31/12/2024", "--set", "quit=1"};
    for (const std::string& view : views) {
        args.push_back("--view");
        args.push_back(view);
    }
    args.insert(args.end(), more.begin(), more.end());
    return RunHost(args);
}

TEST(HostDocumenti, ThreeListsTogetherWithTheirSideListsTitleAndCounts)
{
    ASSERT_TRUE(SeedDocuments());
    const HostRun run = RunDocuments({"ordini", "bolle", "fatture"});
    ASSERT_EQ(run.code, 0) << run.err;
    for (const char* line : {
             "vista ordini voci 1",
             "riga ordini icona 13 |O1 |01/02/2024 |Ordine caldaia |Cliente |Rossi |Parziale |Corriere",
             "selezionata ordini 1",
             "lato ordini |VAR1 |Caldaia --> Bianca |pz 2",
             "vista bolle voci 1",
             "riga bolle icona 11 |B1 |01/03/2024 |Consegna |Magazzino |Rossi |Vendita |100,00 |22,00 |122,00 "
             "|Numerazione 1 | ",
             "lato bolle | |Trasporto |pz 1",
             "vista fatture voci 1",
             "riga fatture icona 12 |F1 |01/04/2024 |Fattura caldaia |Ditta |Rossi |Vendita |25,65 |5,64 |31,29 "
             "|Numerazione 2",
             "lato fatture |ART1 |Caldaia |10,00 |pz 3 |25,65 |5,64 |31,29",
             "titolo Fatturazione - Ditta di Prova - Zorbenta ( shvw_host )",
             "frame WM_UPDATENUMBER 13 0 -> 0",
             "frame WM_UPDATENUMBER 8 0 -> 0",
             "frame WM_UPDATENUMBER 9 0 -> 0",
         })
        EXPECT_TRUE(run.Has(line)) << line << "\n" << run.out;
}

TEST(HostDocumenti, TheFulfilmentReportReachesTheOrdersViewShownOrNot)
{
    ASSERT_TRUE(SeedDocuments());
    for (const char* view : {"ordini", "bolle"}) {
        HostRun run = RunDocuments({view}, {"--set", "evasione=1:1"});
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_TRUE(run.Has("frame WM_UPDATEEVASIONE 1 1 -> 1")) << run.out;
        // A kind that is neither a delivery note nor an invoice is refused.
        run = RunDocuments({view}, {"--set", "evasione=3:1"});
        EXPECT_TRUE(run.Has("frame WM_UPDATEEVASIONE 3 1 -> 0")) << run.out;
    }
    EXPECT_NE(RunDocuments({"preventivi"}).code, 0);
}

// Occurrences of a text in the host's output.
size_t Count(const std::string& out, const std::string& text)
{
    size_t n = 0;
    for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1))
        ++n;
    return n;
}

TEST(HostDocumenti, TheOrdersPrintedPrintedDirectlyAndPreviewedThroughADocumentTemplate)
{
    ASSERT_TRUE(SeedDocuments());
    testenv::TempDir dir("hostdocstampa");
    const HostRun run = RunDocuments({"ordini"}, {"--set", "stampa=stampa,diretta,anteprima", "--set", "modello=documento",
                                                  "--set", "campi=1400,47", "--set", "righe=1421,1419", "--set",
                                                  "cartella=" + dir.path().string()});
    ASSERT_EQ(run.code, 0) << run.err;
    for (const char* line : {"stampa abilitato 1", "diretta abilitato 1", "anteprima abilitato 1", "dialogo di stampa 1",
                             "dialogo di stampa 0", "anteprima aperta", "stampa finito, modello Nessun Modello Aperto",
                             "diretta finito, modello Nessun Modello Aperto",
                             "anteprima finito, modello Nessun Modello Aperto", "frame WM_UPDATENUMBER 13 1 -> 0"})
        EXPECT_TRUE(run.Has(line)) << line << "\n" << run.out;
    for (const char* pdf : {"stampa-1.pdf", "stampa-2.pdf"}) {
        SCOPED_TRACE(pdf);
        const auto pages = testenv::ReadPdfWords((dir.path() / pdf).string());
        ASSERT_EQ(pages.size(), 1u);
        for (const char* word : {"O1", "Pagina", "Caldaia", "-->", "Bianca"})
            EXPECT_NE(pages[0].Find(word), nullptr) << word;
    }
    // Besides the list's own: each job's page count (one) and its end, and the preview's end once more.
    const HostRun plain = RunDocuments({"ordini"});
    EXPECT_EQ(Count(run.out, "frame WM_UPDATENUMBER 13 1 "), Count(plain.out, "frame WM_UPDATENUMBER 13 1 ") + 3) << run.out;
    EXPECT_EQ(Count(run.out, "frame WM_UPDATENUMBER 13 0 "), Count(plain.out, "frame WM_UPDATENUMBER 13 0 ") + 4) << run.out;
}

TEST(HostDocumenti, TheInvoicesHideTheirSideListDuringAPreviewAndCountNoPages)
{
    ASSERT_TRUE(SeedDocuments());
    testenv::TempDir dir("hostfattstampa");
    const HostRun run = RunDocuments({"fatture"}, {"--set", "stampa=anteprima,stampa", "--set", "modello=lista", "--set",
                                                   "campi=44,45", "--set", "righe=43,800", "--set",
                                                   "cartella=" + dir.path().string()});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::string expected = "riquadro 1 nascosto\nriquadro 2 nascosto\nanteprima aperta\nlato fatture visibile 0\n"
                                 "riquadro 1 visibile\nriquadro 2 visibile\n";
    EXPECT_NE(run.out.find(expected), std::string::npos) << run.out;
    for (const char* line : {"frame WM_SHOWPANE 1 0 -> 0", "frame WM_SHOWPANE 2 0 -> 0", "frame WM_SHOWPANE 1 1 -> 0",
                             "frame WM_SHOWPANE 2 1 -> 0", "anteprima finito, modello Nessun Modello Aperto",
                             "stampa finito, modello Nessun Modello Aperto"})
        EXPECT_TRUE(run.Has(line)) << line << "\n" << run.out;
    // Printed without a preview: no pane hidden again; no page count reported.
    EXPECT_EQ(Count(run.out, "riquadro 1 nascosto"), 1u);
    const HostRun plain = RunDocuments({"fatture"});
    EXPECT_EQ(Count(run.out, "frame WM_UPDATENUMBER 9 "), Count(plain.out, "frame WM_UPDATENUMBER 9 ")) << run.out;
    const auto pages = testenv::ReadPdfWords((dir.path() / "stampa-2.pdf").string());
    ASSERT_EQ(pages.size(), 1u);
    for (const char* word : {"1", "F1"})
        EXPECT_NE(pages[0].Find(word), nullptr) << word;
}

// A new order through the host's orders view: a period without today dates it at the period's
// end, at midnight once saved, with the first number of that year and its summary row (the
// party's name with its apostrophe); cancelled, nothing is left and the frame is told. On the
// server, the documents' fixture gives the host's scratch database its parties.
TEST(HostDocumenti, ANewOrderIsDatedNumberedAndSummarisedOrCancelled)
{
    struct Case {
        const char* engine;
        const char* fixture;
        const char* summary;
    };
    ASSERT_TRUE(SeedDocuments());
    for (const Case& c : {Case{"sqlite", "", "riepilogo |Idraulica L'Aquila Ugo |Nessuna | |Fornitore"},
                          Case{"pg", "documenti", "riepilogo |Autotrasporti L'Aquila Mario |Nessuna | |Fornitore"}}) {
        if (std::string(c.engine) == "pg" && !std::getenv("BRIVOLTA_TEST_PG"))
            continue;
        SCOPED_TRACE(c.engine);
        auto order = [&](const char* end) {
            return RunHost({"--engine", c.engine, "--dal", "01/01/2025", "--al", "31/12/2025", "--set", "quit=1",
                            "--view", "ordini", "--set", std::string("fixture=") + c.fixture, "--set",
                            std::string("ordine=") + end});
        };
        HostRun run = order("annulla");
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_TRUE(run.Has("ordine nuovo 0")) << run.out;
        EXPECT_TRUE(run.Has("frame WM_ENDTRANSACTION 0 0 -> 0")) << run.out;

        run = order("fine");
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_TRUE(run.Has("proposto 1")) << run.out;
        EXPECT_TRUE(run.out.find(" numero 1 data 31/12/2025 00:00:00\n") != std::string::npos) << run.out;
        EXPECT_TRUE(run.Has(c.summary)) << run.out;
        EXPECT_FALSE(run.Has("frame WM_ENDTRANSACTION 0 0 -> 0")) << run.out;
    }
}

// Two workstations on one SQLite file create an order each in the same year: while the first's
// sheet is open, ready to finish, the second stores its order, which takes the number both were
// proposed; the first then gives way to the next number.
TEST(HostDocumenti, TwoWorkstationsOnOneFileNeverShareAnOrderNumber)
{
    ASSERT_TRUE(SeedDocuments());
    testenv::TempDir dir("ordini");
    const std::string pause = (dir / "primo").string();
    auto args = [&](std::vector<std::string> more) {
        std::vector<std::string> all{"--engine", "sqlite", "--dal", "01/01/2025", "--al", "31/12/2025",
                                     "--set", "quit=1", "--view", "ordini", "--set", "ordine=fine"};
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    HostRun one, two;
    std::thread first([&] { one = RunHost(args({"--set", "pausa=" + pause})); });
    for (int i = 0; i < 600 && !std::filesystem::exists(pause + ".pronto"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const bool ready = std::filesystem::exists(pause + ".pronto");
    two = RunHost(args({}));
    std::ofstream(pause + ".via").close();
    first.join();
    ASSERT_TRUE(ready) << one.out;
    ASSERT_EQ(one.code, 0) << one.err;
    ASSERT_EQ(two.code, 0) << two.err;
    EXPECT_TRUE(two.out.find(" numero 1 data 31/12/2025") != std::string::npos) << two.out;
    EXPECT_TRUE(one.out.find(" numero 2 data 31/12/2025") != std::string::npos) << one.out;
}

} // namespace
