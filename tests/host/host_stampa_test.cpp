// The print commands sent to a register list in the test host: the print through the dialog,
// the direct print without it and the preview, each through a card template of the list's
// entity, with the host's template document back as it was after each.
#include "HostRun.h"
#include "PdfText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using hosttest::HostRun;
using hosttest::RunHost;

TEST(HostStampa, PrintDirectPrintAndPreviewOfTheSelectedCustomers)
{
    ASSERT_TRUE(hosttest::SeedNewModel({
        L"INSERT INTO Clienti (IDCliente, IDDitta, Codice, RagSoc, PerSoc, Sesso) VALUES (9001, 1, 'C1', 'Alfa', 0, 0)",
        L"INSERT INTO Clienti (IDCliente, IDDitta, Codice, RagSoc, PerSoc, Sesso) VALUES (9002, 1, 'C2', 'Beta', 0, 0)",
        L"INSERT INTO Clienti (IDCliente, IDDitta, Codice, RagSoc, PerSoc, Sesso) VALUES (9003, 1, 'C3', 'Gamma', 0, 0)",
    }));
    testenv::TempDir dir("hoststampa");
    const HostRun run =
        RunHost({"--engine", "sqlite", "clienti", "--set", "quit=1", "--set", "stampa=stampa,diretta,anteprima",
                 "--set", "cartella=" + dir.path().string(), "--set", "campi=102,47"});
    ASSERT_EQ(run.code, 0) << run.err;

    struct Case {
        const char* command;
        const char* dialog; // the printer's line; none for the preview
        bool pdf;
    };
    const Case cases[] = {
        {"stampa", "dialogo di stampa 1", true},
        {"diretta", "dialogo di stampa 0", true},
        {"anteprima", nullptr, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_TRUE(run.Has(std::string(c.command) + " abilitato 1")) << run.out;
        if (c.dialog) {
            EXPECT_TRUE(run.Has(c.dialog)) << run.out;
        }
        // The host's document holds again no template once the job is over.
        EXPECT_TRUE(run.Has(std::string(c.command) + " finito, modello Nessun Modello Aperto")) << run.out;
        const std::string pdf = (dir.path() / ("stampa-" + std::to_string(++n) + ".pdf")).string();
        if (!c.pdf) {
            EXPECT_TRUE(run.Has("anteprima aperta")) << run.out;
            EXPECT_FALSE(std::filesystem::exists(pdf));
            continue;
        }
        const auto pages = testenv::ReadPdfWords(pdf);
        ASSERT_EQ(pages.size(), 3u);
        const char* names[] = {"Alfa", "Beta", "Gamma"};
        for (size_t p = 0; p < pages.size(); ++p) {
            EXPECT_NE(pages[p].Find(names[p]), nullptr) << p;
            EXPECT_NE(pages[p].Find(std::to_string(p + 1)), nullptr) << p; // "Pagina n di 3"
        }
    }
    // Three pages counted for each job, and the count given back after each.
    for (const char* line : {"frame WM_UPDATENUMBER 1 3 -> 0", "frame WM_UPDATENUMBER 1 0 -> 0"})
        EXPECT_TRUE(run.Has(line)) << run.out;
}

// The employees list prints its own fields: code and surname of each selected employee, a page
// each, without the print dialog.
TEST(HostStampa, TheEmployeesListPrintsTheirFieldsDirectly)
{
    ASSERT_TRUE(hosttest::SeedNewModel({
        L"INSERT INTO Dipendenti (IDDipendente, IDDitta, Codice, Cognome, Nome, Tipo) VALUES (9101, 1, 'D1', 'Rossi', 'Anna', 1)",
        L"INSERT INTO Dipendenti (IDDipendente, IDDitta, Codice, Cognome, Nome, Tipo) VALUES (9102, 1, 'D2', 'Verdi', 'Bruno', 1)",
    }));
    testenv::TempDir dir("hoststampadip");
    const HostRun run = RunHost({"--engine", "sqlite", "dipendenti", "--set", "quit=1", "--set", "stampa=diretta",
                                 "--set", "cartella=" + dir.path().string(), "--set", "campi=400,402"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(run.Has("dialogo di stampa 0")) << run.out;
    const auto pages = testenv::ReadPdfWords((dir.path() / "stampa-1.pdf").string());
    ASSERT_EQ(pages.size(), 2u);
    const char* rows[][2] = {{"D1", "Rossi"}, {"D2", "Verdi"}};
    for (size_t p = 0; p < pages.size(); ++p)
        for (const char* word : rows[p])
            EXPECT_NE(pages[p].Find(word), nullptr) << p << " " << word;
}

} // namespace
