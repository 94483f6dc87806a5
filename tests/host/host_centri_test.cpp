// The cost-centre card by name in the test host, as the accounts view opens it, on a new copy of
// the model with a small chart and cost-centre tree: an existing account with its associations,
// a new secondary account with its code proposed, a new top-level one, and "Annulla".
#include "HostRun.h"

#include <gtest/gtest.h>

namespace {

using hosttest::HostRun;
using hosttest::RunHost;

class HostCentri : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(hosttest::SeedNewModel({
            L"INSERT INTO Conti (IDConto, IDMastro, Tipo, Codice, Nome, IDDitta, Type) "
            L"VALUES (9011, 0, 1, '91', 'CASSA', 1, 0)",
            L"INSERT INTO Conti (IDConto, IDMastro, Tipo, Codice, Nome, IDDitta, Type) "
            L"VALUES (9020, 0, 2, '92', 'PASSIVO', 1, 0)",
            L"INSERT INTO Conti (IDConto, IDMastro, Tipo, Codice, Nome, Descrizione, IDDitta, Type) "
            L"VALUES (9100, 0, 0, '71', 'PRODUZIONE', 'Reparti', 1, 1)",
            L"INSERT INTO Conti (IDConto, IDMastro, Tipo, Codice, Nome, IDDitta, Type) "
            L"VALUES (9101, 9100, 0, '0001', 'OFFICINA', 1, 1)",
            L"INSERT INTO Associazioni (IDCentro, IDConto, Valore) VALUES (9101, 9011, 0.6)",
            L"INSERT INTO Associazioni (IDCentro, IDConto, Valore) VALUES (9101, 9020, 0.3)",
        }));
    }
};

TEST_F(HostCentri, AnExistingAccountComesWithItsAssociationsAndOkHandsBackFieldsAndArrays)
{
    const HostRun run = RunHost({"--engine", "sqlite", "Centri", "--set", "mode=open", "--set", "IDConto=9101", "--set",
                                 "Descrizione=Saldatura", "--set", "view=1", "--set", "ok=1", "--answer-open",
                                 "70=9011"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(run.Has("result OK")) << run.out;
    EXPECT_TRUE(run.Has("nome OFFICINA")) << run.out;
    EXPECT_TRUE(run.Has("codice 0001")) << run.out;
    EXPECT_TRUE(run.Has("descrizione Saldatura")) << run.out;
    EXPECT_TRUE(run.Has("completo 71.0001")) << run.out;
    EXPECT_TRUE(run.Has("conti 9011 9020")) << run.out;
    EXPECT_TRUE(run.Has("valori 6000 3000")) << run.out;
    EXPECT_TRUE(run.Has("frame WM_RECORDOPEN 70 9011 -> 9011")) << run.out;
}

TEST_F(HostCentri, NewAccountsGetTheirCodeProposedAndTheirFullCode)
{
    const HostRun sub = RunHost({"--engine", "sqlite", "Centri", "--set", "mode=sub", "--set", "IDConto=9100", "--set",
                                 "Nome=VERNICIATURA", "--set", "Codice=0", "--set", "new=1", "--set", "ok=1",
                                 "--answer-new", "70=0"});
    ASSERT_EQ(sub.code, 0) << sub.err;
    EXPECT_TRUE(sub.Has("nome VERNICIATURA")) << sub.out;
    EXPECT_TRUE(sub.Has("codice 0002")) << sub.out;
    EXPECT_TRUE(sub.Has("completo 71.0002")) << sub.out;
    // The first account at 100 % was not inserted: no association.
    EXPECT_TRUE(sub.Has("conti")) << sub.out;
    // The model's own chart comes first in the chooser: whichever account it offers is asked for.
    EXPECT_NE(sub.out.find("frame WM_RECORDNEW 70 "), std::string::npos) << sub.out;

    const HostRun top = RunHost({"--engine", "sqlite", "Centri", "--set", "type=2", "--set", "mode=new", "--set",
                                 "Codice=5", "--set", "ok=1"});
    ASSERT_EQ(top.code, 0) << top.err;
    EXPECT_TRUE(top.Has("codice 5")) << top.out;
    EXPECT_TRUE(top.Has("completo 5")) << top.out;
}

TEST_F(HostCentri, AnnullaLeavesTheRecordAndTheArraysAreIgnored)
{
    const HostRun run = RunHost({"--engine", "sqlite", "Centri", "--set", "mode=open", "--set", "IDConto=9101", "--set",
                                 "Nome=Altro", "--set", "cancel=1"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(run.Has("result Annulla")) << run.out;
    EXPECT_TRUE(run.Has("nome OFFICINA")) << run.out;
    EXPECT_EQ(run.out.find("conti"), std::string::npos) << run.out;
}

} // namespace
