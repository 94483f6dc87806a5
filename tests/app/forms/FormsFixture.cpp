/*
 * Builds a fresh Jet database in a temporary folder and fills it with the rows the form tests
 * print. The constructor works from parents to children, because LastId reads back a new key and
 * later INSERT texts splice it in. Checks go through EXPECT, which records a failure and carries
 * on, so one broken step can bring a run of later failures.
 */
#include "FormsFixture.h"

#include "core/records/TemplateDatabase.h"
#include "core/schema/Schema.h"
#include "db/ConnectionString.h"
#include "db/Utf8.h"

#include <gtest/gtest.h>

#include <fstream>

namespace formstest {

FormsDb::FormsDb()
{
    const std::string file = (dir.path() / "Brivolta.mdb").string();
    // Leaves a zero-length file at the path, so the connection string names a file that exists;
    // the tables come from CreateTables below.
    std::ofstream(file).close();
    EXPECT_EQ(m_source.OpenFromInitializationString(db::JetConnectionString(db::FromUtf8(file)).c_str()), S_OK);
    EXPECT_EQ(session.Open(m_source), S_OK);
    EXPECT_EQ(records::CreateTables(session, schema::MainSchema(), schema::kCurrentVersion), S_OK);

    Exec("INSERT INTO Manutentori (Nome, Cognome) VALUES ('Luca', 'Bianchi')");
    maintainer = LastId("Manutentori", "IDManutentore");

    // A 24 kW plant of category 0: the owner responsible, heating and hot water, an unknown fuel.
    Exec("INSERT INTO Impianti (TipoImp, CatImp, Potenza, CodCat, ComuneOcc, ProvinciaOcc, TipoIndOcc, IndirizzoOcc, "
         "NumCivOcc, Palazzo, Scala, InternoOcc, CognomeTit, NomeTit, CodFiscTit, RagSocTit, PartIvaTit, TipoIndTit, "
         "IndirizzoTit, NumCivTit, ComuneTit, ProvinciaTit, Occupante, AmmDiverso, TerzoResponsabile, Riscaldamento, "
         "AcquaCalda, Combustibile, Tiraggio, CodGruppo, DataInstallazione, Costruttore, Modello, Matricola, PotFoc, "
         "PotUtile, AnniVer) VALUES (0, 0, 24.5, 'CAT-001', 'Bergamo', 'BG', 'Via', 'Roma', '12', 'B', 'C', '4', "
         "'Rossi', 'Mario', 'RSSMRA70A01A794Z', NULL, NULL, 'Piazza', 'Dante', '3', 'Bergamo', 'BG', 0, 0, 0, 1, 1, "
         "'Metano Bio', 'Naturale', 'G1', '2015-05-10 00:00:00', 'Riello', 'R20', 'M123', '26,5', '24', 1)");
    // Read before the next plant goes in: LastId takes the table's maximum, which would then be
    // the large plant's key.
    smallPlant = LastId("Impianti", "IDImpianto");

    // A 120 kW plant of category 1 with two burners: administrator and occupant both set.
    Exec("INSERT INTO Impianti (TipoImp, CatImp, Potenza, CodCat, ComuneOcc, CognomeAmm, NomeAmm, CognomeOcc, "
         "Occupante, AmmDiverso, TerzoResponsabile, Riscaldamento, AcquaCalda, Combustibile, Tiraggio, CodGruppo, "
         "AnniVer) VALUES (0, 1, 120, 'CAT-002', 'Brescia', 'Verdi', 'Anna', 'Neri', 1, 1, 0, 1, 0, 'GPL', 'forzato', "
         "'G2', 60)");
    largePlant = LastId("Impianti", "IDImpianto");
    // GT1 carries maker, model and outputs, while GT2 below names only its plant and code: one
    // full burner and one bare one.
    Exec("INSERT INTO Bruciatori (IDImpianto, Codice, CostruttoreGen, ModelloGen, MatricolaGen, PotenzaFocGen, "
         "PotenzaTermGen) VALUES (" +
         std::to_string(largePlant) + ", 'GT1', 'Viessmann', 'V1', 'S1', '60', '55')");
    burner1 = LastId("Bruciatori", "IDBruciatore");
    Exec("INSERT INTO Bruciatori (IDImpianto, Codice) VALUES (" + std::to_string(largePlant) + ", 'GT2')");
    burner2 = LastId("Bruciatori", "IDBruciatore");

    // The small plant's visit, every value of the report filled in.
    Exec("INSERT INTO Interventi (IDImpianto, IDManutentore, DataIntervento, OraArrivo, OraPartenza, DichConf, LibImp, "
         "LibUso, LibCompilato, DurezzaAcqua, TrattRiscaldamento, TrattACS, IdoLocInst, GenIdonei, ApVentLib, "
         "AdApVent, ScarIdonei, RegTempAmb, AssCombustibile, TenutaImp, Dispositivi, DispSicManomessi, Valvola, "
         "Scambiatore, TiraggioNaturale, TiraggioForzato, UNI10389, DepressioneFumo, TempFumi, TempAmb, O2, CO2, "
         "Bacharach, CO, RendCombPotNom, RendLegge, ModTermico, AdozValvole, IsolRete, IntroSistema, SostSistema, "
         "Osservazioni, Raccomandazioni, Prescrizioni, Funzionante) VALUES (" +
         std::to_string(smallPlant) + ", " + std::to_string(maintainer) +
         ", '2024-03-01 00:00:00', '1899-12-30 09:15:00', '1899-12-30 10:40:00', 'SI', 'no', NULL, 'Si', '15', 2, 4, "
         "'si', 'no', 'nc', NULL, 'Si', 'NO', 'x', 'si', 'si', 'no', 'nc', 'si', 'no', 'si', 'si', '12', '180', "
         "'20', '3,5', '10,2', '1', '50', '92', '88', '1', 1, 0, 1, NULL, 'Tutto regolare', NULL, 'Nessuna %s', 1)");
    // The answers above mix SI, Si, si, NO, no, nc, x and NULL, so code reading them meets
    // differing case and missing values. Times sit on 1899-12-30, the zero day of OLE dates. The
    // %s is plain text that would be altered if used as a format string.
    smallVisit = LastId("Interventi", "IDIntervento");

    // The large plant's visit: group 7, one intervention per burner, the second without a documents row.
    const std::string large = std::to_string(largePlant);
    Exec("INSERT INTO Interventi (IDImpianto, IDBruciatore, IDGruppo, DataIntervento, Funzionante) VALUES (" + large +
         ", " + std::to_string(burner1) + ", 7, '2024-06-03 00:00:00', 0)");
    groupVisit1 = LastId("Interventi", "IDIntervento");
    Exec("INSERT INTO InterventiF (IDIntervento) VALUES (" + std::to_string(groupVisit1) + ")");
    Exec("INSERT INTO Interventi (IDImpianto, IDBruciatore, IDGruppo, DataIntervento) VALUES (" + large + ", " +
         std::to_string(burner2) + ", 7, '2024-06-03 00:00:00')");
    groupVisit2 = LastId("Interventi", "IDIntervento");
    // IDGruppo is left out here and set to 0 in the next INSERT, which gives the tests both an
    // unset group and a zero one.
    Exec("INSERT INTO Interventi (IDImpianto, IDBruciatore, DataIntervento) VALUES (" + large + ", " +
         std::to_string(burner2) + ", '2024-07-01 00:00:00')");
    ungroupedVisit = LastId("Interventi", "IDIntervento");
    Exec("INSERT INTO Interventi (IDImpianto, IDBruciatore, IDGruppo, DataIntervento) VALUES (" + large + ", " +
         std::to_string(burner1) + ", 0, '2024-07-02 00:00:00')");
    zeroGroupVisit = LastId("Interventi", "IDIntervento");
}

void FormsDb::Exec(const std::string& sql)
{
    EXPECT_TRUE(SUCCEEDED(session.GetConnection()->Execute(sql))) << sql;
}

// Takes the largest key, which is the newest row only while identity keys grow. A failure returns
// 0 without failing the test here.
long FormsDb::LastId(const std::string& table, const std::string& key)
{
    std::unique_ptr<db::Statement> st;
    // The order matters: || stops at the first failure, so st is used only once Prepare has
    // succeeded. MoveNext must give exactly S_OK, since the end of a rowset can also be reported
    // as a success code.
    if (FAILED(session.GetConnection()->Prepare("SELECT MAX(" + key + ") FROM " + table, st)) || FAILED(st->Execute()) ||
        st->MoveNext() != S_OK)
        return 0;
    return static_cast<long>(st->GetInt(0));
}

} // namespace formstest
