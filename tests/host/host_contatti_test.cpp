// The contacts list opened by name in the test host, on a copy of the model with contacts
// stamped around a period's edges: the period with its time of day, and "Aggiungi a clienti"
// with the customer's card answered by the host's invisible customers view or cancelled.
#include "HostRun.h"

#include <gtest/gtest.h>

namespace {

using hosttest::HostRun;
using hosttest::RunHost;

class HostContatti : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(hosttest::SeedNewModel({
            L"INSERT INTO Contatti (IDContatto, IDDitta, RagSoc, DataLastCont, DescLastCont, PerSoc, Sesso, Clientato, "
            L"Nazione) VALUES (9001, 1, 'Prima', '2024-03-10 08:59:59', 'da anna dal computer pc', 0, 0, 0, 'IT')",
            L"INSERT INTO Contatti (IDContatto, IDDitta, RagSoc, TelUff, DataLastCont, DescLastCont, PerSoc, Sesso, "
            L"Clientato, Nazione) VALUES (9002, 1, 'Seconda', '0039 0371 555 1234 int 2', '2024-03-10 09:00:00', "
            L"'da anna dal computer pc', 0, 0, 0, 'IT')",
            L"INSERT INTO Contatti (IDContatto, IDDitta, RagSoc, DataLastCont, DescLastCont, PerSoc, Sesso, Clientato, "
            L"Nazione) VALUES (9003, 1, 'Terza', '2024-03-10 17:00:00', 'da anna dal computer pc', 0, 0, 1, 'IT')",
            L"INSERT INTO Contatti (IDContatto, IDDitta, RagSoc, PerSoc, Sesso, Clientato, Nazione) "
            L"VALUES (9004, 1, 'Mai contattata', 0, 0, 0, 'IT')",
            L"INSERT INTO AnaData (TipoAna, IDAna, Tipo, Data) VALUES (0, 9002, 3, 'o''neill@example.it')",
        }));
    }
    static std::vector<std::string> Run(std::vector<std::string> extra)
    {
        std::vector<std::string> args{"--engine", "sqlite", "contatti", "--dal", "10/03/2024", "--al", "10/03/2024",
                                      "--set", "dalle=09:00:00", "--set", "alle=17:00:00", "--set", "quit=1"};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
};

TEST_F(HostContatti, ListsThePeriodWithItsTimeOfDayAndReportsToTheFrame)
{
    const HostRun run = RunHost(Run({}));
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(run.Has("voci 2")) << run.out;
    EXPECT_TRUE(run.Has("riga Seconda | 10/03/2024 alle 09.00.00 da anna dal computer pc")) << run.out;
    EXPECT_TRUE(run.Has("riga Terza | 10/03/2024 alle 17.00.00 da anna dal computer pc")) << run.out;
    EXPECT_TRUE(run.Has("titolo Contatti - Ditta di Prova - Zorbenta ( shvw_host )")) << run.out;
    EXPECT_TRUE(run.Has("frame WM_UPDATENUMBER 18 0 -> 0")) << run.out;
}

TEST_F(HostContatti, AddToCustomersOpensTheNewCustomersCardThroughTheHost)
{
    // The card cancelled (scripted): nothing changes.
    HostRun run = RunHost(Run({"--set", "azione=clienti", "--answer-open", "1=0"}));
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(run.Has("frame WM_UPDATEALLDATA 1 0 -> 0")) << run.out;
    EXPECT_TRUE(run.Has("frame WM_ENDTRANSACTION 0 0 -> 0")) << run.out;
    EXPECT_TRUE(run.Has("acquisito Terza")) << run.out;
    EXPECT_FALSE(run.Has("acquisito Seconda")) << run.out;
    EXPECT_EQ(run.out.find("cliente Seconda"), std::string::npos) << run.out;

    // The real card of an invisible customers view, inside the contacts view's transaction,
    // with OK pressed; then the same cancelled with Annulla.
    for (const char* answer : {"annulla", "ok"}) {
        run = RunHost(Run({"--set", "azione=clienti", "--set", std::string("carta-cliente=") + answer}));
        ASSERT_EQ(run.code, 0) << run.err;
        const bool ok = std::string(answer) == "ok";
        EXPECT_EQ(run.Has("acquisito Seconda"), ok) << run.out;
        // The customer's telephone holds the first 15 characters of the contact's.
        EXPECT_EQ(run.Has("cliente Seconda 0039 0371 555 1"), ok) << run.out;
        EXPECT_TRUE(run.Has("acquisito Terza")) << run.out;
        const size_t open = run.out.find("frame WM_RECORDOPEN 1 ");
        ASSERT_NE(open, std::string::npos) << run.out;
        const std::string line = run.out.substr(open, run.out.find('\n', open) - open);
        EXPECT_EQ(line.substr(line.size() - 5) == " -> 0", !ok) << line;
        EXPECT_LT(run.out.find("frame WM_UPDATEALLDATA 1 0 -> 0"), open) << run.out;
    }
}

} // namespace
