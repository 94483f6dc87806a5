// The database side of the plants commands on both engines: the new plant's defaults, the
// person blocks an edited plant completes, the deletion in one transaction, the notes.
#include "core/records/ImpiantiSet.h"
#include "plants/PlantCommands.h"

#include "CmdFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using plantstest::PlantsDb;

// A plant with two burners and two interventions, each with its documentation and regional
// rows and one piece of the newest article unloaded.
void AddRecorded(PlantsDb& db, long plant)
{
    db.AddBurners({{plant, "B1"}, {plant, "B2"}});
    // Each round adds one intervention, and the inserts that follow find it again as the highest
    // key. They therefore have to come before the next round.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(db.Exec("INSERT INTO Interventi (IDImpianto) VALUES (" + std::to_string(plant) + ")"));
        // The tail of a SELECT, shared by three inserts. In the last one it supplies the key after
        // the article and the quantity 1. With no article in the table the inner MAX gives NULL,
        // so the unload then names no article.
        const std::string last = " MAX(IDIntervento) FROM Interventi";
        ASSERT_TRUE(db.Exec("INSERT INTO InterventiF (IDIntervento) SELECT" + last));
        ASSERT_TRUE(db.Exec("INSERT INTO InterventiLomb (IDIntervento) SELECT" + last));
        ASSERT_TRUE(db.Exec("INSERT INTO Scarichi (IDArticolo, Qt, IDIntervento) SELECT (SELECT MAX(IDArticolo) FROM "
                            "Articoli), 1," + last));
    }
}

// The two tables of documents have no plant key of their own here and are reached through
// Interventi. Once a plant's interventions are gone this returns 0 for them even if their rows
// were left behind, which is why the deletion test also counts those tables as a whole.
long Rows(PlantsDb& db, const std::string& table, long plant)
{
    const std::string id = std::to_string(plant);
    if (table == "InterventiF" || table == "InterventiLomb")
        return db.CountRows(table + " WHERE IDIntervento IN (SELECT IDIntervento FROM Interventi WHERE IDImpianto = " +
                            id + ")");
    return db.CountRows(table + " WHERE IDImpianto = " + id);
}

// The body shared by both engines: three plants with the same rows on them, of which the first two
// are deleted and the third must keep everything.
void DeletesPlantsWithEverythingOnThem(PlantsDb& db)
{
    const std::vector<long> ids = db.Add({{"Anna", "Rossi"}, {"Bruno", "Bianchi"}, {"Carla", "Verdi"}});
    // An article loaded 10 times; each plant's interventions unload two.
    ASSERT_TRUE(db.Exec("INSERT INTO Articoli (Codice, Giacenza) VALUES ('R1', 4)"));
    ASSERT_TRUE(db.Exec("INSERT INTO Carichi (Numero) VALUES ('1')"));
    // The load of 10 pieces. Three plants with two unloads each take 6, which is where the stock
    // of 4 inserted above comes from.
    ASSERT_TRUE(db.Exec("INSERT INTO SottoCarichi (IDCarico, IDArticolo, Qt) SELECT MAX(IDCarico), (SELECT "
                        "MAX(IDArticolo) FROM Articoli), 10 FROM Carichi"));
    for (long id : ids)
        AddRecorded(db, id);
    const long documentsOfCarla = Rows(db, "InterventiF", ids[2]);
    ASSERT_EQ(documentsOfCarla, 2);

    ASSERT_EQ(plantcmd::DeletePlants(db.session, {ids[0], ids[1]}), S_OK);
    for (long gone : {ids[0], ids[1]})
        for (const char* table : {"Impianti", "Bruciatori", "Interventi"})
            EXPECT_EQ(Rows(db, table, gone), 0) << table;
    // Counted over the whole table: Rows would not see documents left without their intervention.
    // Three plants had two each, so 2 of the 6 are left.
    EXPECT_EQ(db.CountRows("InterventiF"), 2);    // Carla's only
    EXPECT_EQ(db.CountRows("InterventiLomb"), 2);
    // For Carla one row in Impianti and two in each of the other tables, the same as AddRecorded
    // made.
    for (const char* table : {"Impianti", "Bruciatori", "Interventi"})
        EXPECT_EQ(Rows(db, table, ids[2]), table == std::string("Impianti") ? 1 : 2) << table;
    EXPECT_EQ(Rows(db, "InterventiF", ids[2]), 2);
    // The unloads go with their interventions (none is left pointing at nothing) and the stock
    // is recomputed with them: 10 loaded, Carla's 2 unloaded.
    EXPECT_EQ(db.CountRows("Scarichi"), 2);
    EXPECT_EQ(db.CountRows("Scarichi WHERE IDIntervento NOT IN (SELECT IDIntervento FROM Interventi)"), 0);
    // 10 loaded less 2 unloaded gives 8. All three columns are compared, so the sums of loads and
    // unloads have to be right as well and not just their difference.
    EXPECT_EQ(db.CountRows("Articoli WHERE Giacenza = 8 AND Scarichi = 2 AND Carichi = 10"), 1);
    EXPECT_FALSE(db.session.IsTransactionActive());
}

TEST(PlantCommandsDb, DeletingPlantsRemovesTheirRowsEverywhereOnSqlite)
{
    auto db = PlantsDb::Sqlite();
    DeletesPlantsWithEverythingOnThem(*db);
}

TEST(PlantCommandsDb, DeletingPlantsRemovesTheirRowsEverywhereOnPostgres)
{
    // Has to stand before the database is created, which needs a server.
    REQUIRE_PG();
    auto db = PlantsDb::Postgres();
    DeletesPlantsWithEverythingOnThem(*db);
}

TEST(PlantCommandsDb, ADeletionThatFailsHalfwayLeavesEveryRow)
{
    auto db = PlantsDb::Sqlite();
    const std::vector<long> ids = db->Add({{"Anna", "Rossi"}, {"Bruno", "Bianchi"}});
    for (long id : ids)
        AddRecorded(*db, id);
    // The second plant cannot go: the first must come back with all its rows.
    ASSERT_TRUE(db->Exec("CREATE TRIGGER KeepBruno BEFORE DELETE ON Impianti WHEN OLD.IDImpianto = " +
                         std::to_string(ids[1]) + " BEGIN SELECT RAISE(ABORT, 'kept'); END"));
    // Anna comes first in `ids` and has already been worked on when the trigger stops Bruno's row,
    // so her rows can be back only if the whole transaction was undone.
    EXPECT_TRUE(FAILED(plantcmd::DeletePlants(db->session, ids)));
    // The failure must not leave the transaction open either, or the session could not start the
    // next one cleanly.
    EXPECT_FALSE(db->session.IsTransactionActive());
    for (long id : ids) {
        EXPECT_EQ(Rows(*db, "Impianti", id), 1);
        EXPECT_EQ(Rows(*db, "Bruciatori", id), 2);
        EXPECT_EQ(Rows(*db, "Interventi", id), 2);
        EXPECT_EQ(Rows(*db, "InterventiF", id), 2);
        EXPECT_EQ(Rows(*db, "InterventiLomb", id), 2);
    }
}

TEST(PlantCommandsDb, NewPlantDefaultsStoreTheEnginesYes)
{
    for (bool postgres : {false, true}) {
        SCOPED_TRACE(postgres ? "postgres" : "sqlite");
        // Without a server just this round is left out; the SQLite round has already run, so the
        // test still checks something.
        if (postgres && testenv::PgConnInfo().empty())
            continue;
        auto db = postgres ? PlantsDb::Postgres() : PlantsDb::Sqlite();
        auto set = std::make_unique<CImpiantiSet>();
        ASSERT_EQ(set->OpenRowset(db->session), S_OK);
        plantcmd::WriteNewPlantDefaults(*set);
        ASSERT_EQ(set->Insert(1), S_OK);
        // Read after the insert, which fills in the key of the new row.
        const std::string key = std::to_string(set->m_IDImpianto);
        // The program's queries compare yes with 1.
        EXPECT_EQ(db->CountRows("Impianti WHERE Riscaldamento = 1 AND AcquaCalda = 1 AND Progetto57 = 1 AND RelMat = 1 "
                                "AND SchemaImp = 1 AND DichConf = 1 AND Certificato = 1 AND AttConf = 1 AND "
                                "Progetto = 0 AND Normativa = 0 AND CompAdatti = 0 AND ImpSicurezza = 0 AND "
                                "TipoImp = 0 AND AnniVer = 1 AND IDImpianto = " + key),
                  1);
        // What has no default must be NULL and not 0 or an empty date: HasBurnerRows, for one,
        // goes by the status of category and power.
        EXPECT_EQ(db->CountRows("Impianti WHERE DataInstallazione IS NULL AND DataRealizzo IS NULL AND DataFumi IS "
                                "NULL AND EfficienzaEnergetica IS NULL AND CatImp IS NULL AND Potenza IS NULL AND "
                                "IDImpianto = " + key),
                  1);
    }
}

TEST(PlantCommandsDb, NotesSearchBindsItsPattern)
{
    auto db = PlantsDb::Sqlite();
    const std::vector<long> ids =
        db->Add({{"Anna", "Rossi", {}, {}, {}, {}, {}, {}, {}, 0, "caldaia a gas"},
                 {"Bruno", "Bianchi", {}, {}, {}, {}, {}, {}, {}, 0, "l'acqua; DROP TABLE Impianti"},
                 {"Carla", "Verdi", {}, {}, {}, {}, {}, {}, {}, 0, "sconto 50% sul pezzo"},
                 {"Dario", "Neri", {}, {}, {}, {}, {}, {}, {}, 0, "Caldaia nuova"}});
    // `text` is what the user types, `pattern` what the search makes of it, and `found` the plants
    // in key order, since the vectors are compared element by element.
    struct Case {
        const char* text;
        const char* pattern;
        std::vector<long> found;
    };
    // A star becomes % and the text gets % at both ends, without doubling one already there:
    // 'cal*gas' gives '%cal%gas%' and finds 'caldaia a gas', while '50%' gives '%50%'. 'caldaia*'
    // also finds 'Caldaia nuova', so upper and lower case do not matter. The quote and the
    // semicolon are plain text, because the pattern is bound.
    const Case cases[] = {
        {"caldaia*", "%caldaia%", {ids[0], ids[3]}},
        {"50%", "%50%", {ids[2]}},
        {"cal*gas", "%cal%gas%", {ids[0]}},
        {"l'acqua; DROP", "%l'acqua; DROP%", {ids[1]}},
        {"nessuno", "%nessuno%", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const wxString pattern = plantcmd::NotesPattern(wxString::FromUTF8(c.text));
        EXPECT_EQ(pattern, wxString::FromUTF8(c.pattern));
        std::vector<long> found;
        ASSERT_EQ(plantcmd::FindNotes(db->session, pattern, found), S_OK);
        EXPECT_EQ(found, c.found);
    }
    EXPECT_EQ(db->CountRows("Impianti"), 4);
}

TEST(PlantCommandsDb, SavingNotesStoresTheTextOrNull)
{
    auto db = PlantsDb::Sqlite();
    const long id = db->Add({{"Anna", "Rossi", {}, {}, {}, {}, {}, {}, {}, 0, "vecchie"}})[0];
    ASSERT_EQ(plantcmd::SaveNotes(db->session, id, wxString::FromUTF8("nuove note, città")), S_OK);
    EXPECT_EQ(db->NoteOf(id), "nuove note, città");
    ASSERT_EQ(plantcmd::SaveNotes(db->session, id, wxString()), S_OK);
    EXPECT_EQ(db->CountRows("Impianti WHERE Note IS NULL"), 1);
    // A text longer than the column keeps what fits.
    ASSERT_EQ(plantcmd::SaveNotes(db->session, id, wxString('x', 60000)), S_OK);
    // The text is cut to 49999 characters and the save still reports S_OK. Each x takes one byte,
    // so the size is also the number of characters.
    EXPECT_EQ(db->NoteOf(id).size(), 49999u);
}

TEST(PlantCommands, RepeatedNotesSearchGoesRoundTheMatches)
{
    // `rows` holds the list row of each match in the order found, or -1 for a match that is not
    // listed. `selected` is the selected row, or -1 for none, and the result is the row to select
    // next or -1.
    struct Case {
        std::vector<int> rows;
        int selected;
        int next;
    };
    // From row 7 in {4, 7, 9} the search goes on to 9, and from 9 round to 4. If the selected row
    // is no match, as 2 in {-1, 7}, it takes the first listed one, 7.
    const Case cases[] = {
        {{4, 7, 9}, -1, 4}, {{4, 7, 9}, 4, 7}, {{4, 7, 9}, 7, 9}, {{4, 7, 9}, 9, 4},
        {{-1, 7, -1}, 7, -1}, // the only listed match is the selected one
        {{-1, 7}, 2, 7},      {{-1, -1}, 2, -1}, {{5}, 3, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plantcmd::NextNotesMatch(c.rows, c.selected), c.next) << c.selected;
}

// ---- the person blocks ----------------------------------------------------------------------

template <std::size_t N>
void Put(wchar_t (&value)[N], DBLENGTH& length, DBSTATUS& status, const wchar_t* text)
{
    // wcsncpy fills the rest of the N - 1 characters with zeros, so a text shorter than the column
    // ends properly.
    std::wcsncpy(value, text, N - 1);
    // The length is counted in bytes at two for each character, so "Roma" gives 8.
    length = std::wcslen(value) * 2;
    status = DBSTATUS_S_OK;
}
// A column is three members, the value, its length and its status; the macro builds their names
// from one so that they are set together.
#define PUT(set, name, text) Put((set).m_##name, (set).m_##name##Length, (set).m_##name##Status, text)
// The status decides, not the text: a null column reads as "<null>" and so differs from one that
// holds an empty text.
#define GET(set, name) ((set).m_##name##Status == DBSTATUS_S_OK ? std::wstring((set).m_##name) : std::wstring(L"<null>"))

TEST(PlantCommands, EditedPlantsCompleteThePersonsLeftTheSame)
{
    // Each person different (1) or the same as the one before (0): who each block ends up as.
    struct Case {
        short occ, tr, amm;
        const wchar_t *occupant, *responsible, *administrator;
    };
    // Each block copies the one just before it after that one has been completed. With 1, 0, 0 the
    // TR block takes "Occ", and the Amm block then takes "Occ" from it; with 0, 1, 0 the owner
    // reaches the occupant only, and the Amm block takes "TR".
    const Case cases[] = {
        {1, 1, 1, L"Occ", L"TR", L"Amm"}, {0, 1, 1, L"Tit", L"TR", L"Amm"}, {1, 0, 1, L"Occ", L"Occ", L"Amm"},
        {1, 1, 0, L"Occ", L"TR", L"TR"},  {0, 0, 1, L"Tit", L"Tit", L"Amm"}, {0, 1, 0, L"Tit", L"TR", L"TR"},
        {1, 0, 0, L"Occ", L"Occ", L"Occ"}, {0, 0, 0, L"Tit", L"Tit", L"Tit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.occ << c.tr << c.amm);
        auto s = std::make_unique<CImpiantiSet>();
        PUT(*s, CognomeTit, L"Tit");
        PUT(*s, ComuneTit, L"Roma");
        PUT(*s, PianoTit, L"2");
        PUT(*s, InternoTit, L"B");
        PUT(*s, CognomeOcc, L"Occ");
        PUT(*s, PianoOcc, L"5");
        PUT(*s, CognomeTR, L"TR");
        PUT(*s, PianoTR, L"7");
        PUT(*s, CognomeAmm, L"Amm");
        // Only the owner has a ComuneTit. "Roma" can thus reach the Amm block only with all three
        // flags at 0; in the other cases it stays null.
        s->m_ComuneOccStatus = s->m_ComuneTRStatus = s->m_ComuneAmmStatus = DBSTATUS_S_ISNULL;
        s->m_Occupante = c.occ;
        s->m_TerzoResponsabile = c.tr;
        s->m_AmmDiverso = c.amm;
        plantcmd::CompletePersons(*s);
        EXPECT_EQ(GET(*s, CognomeOcc), c.occupant);
        EXPECT_EQ(GET(*s, CognomeTR), c.responsible);
        EXPECT_EQ(GET(*s, CognomeAmm), c.administrator);
        EXPECT_EQ(GET(*s, ComuneAmm), c.administrator == std::wstring(L"Tit") ? L"Roma" : L"<null>");
        // Floor and flat go from the owner to the occupant only.
        EXPECT_EQ(GET(*s, PianoOcc), c.occ ? L"5" : L"2");
        // InternoOcc is never set above. A fresh record reads as an empty text with a good status,
        // hence the empty string and not "<null>" when the occupant is different.
        EXPECT_EQ(GET(*s, InternoOcc), c.occ ? L"" : L"B");
        EXPECT_EQ(GET(*s, PianoTR), L"7");
    }
}

TEST(PlantCommands, BurnersAreKeptForModularOrLargePlants)
{
    struct Case {
        DBSTATUS catStatus;
        LONG cat;
        DBSTATUS powerStatus;
        double power;
        bool burners;
    };
    // Category 1 or a power of at least 35 is enough, each counted only if its status is good: 35
    // passes, 34.9 does not. In the row with both null, the 1 and the 50 left in the fields are
    // ignored. Category 2 brings no burners by itself.
    const Case cases[] = {
        {DBSTATUS_S_OK, 1, DBSTATUS_S_OK, 10, true},      {DBSTATUS_S_OK, 0, DBSTATUS_S_OK, 35, true},
        {DBSTATUS_S_OK, 0, DBSTATUS_S_OK, 34.9, false},   {DBSTATUS_S_ISNULL, 1, DBSTATUS_S_ISNULL, 50, false},
        {DBSTATUS_S_ISNULL, 0, DBSTATUS_S_OK, 35, true},  {DBSTATUS_S_OK, 2, DBSTATUS_S_ISNULL, 0, false},
    };
    for (const Case& c : cases) {
        auto s = std::make_unique<CImpiantiSet>();
        s->m_CatImpStatus = c.catStatus;
        s->m_CatImp = c.cat;
        s->m_PotenzaStatus = c.powerStatus;
        s->m_Potenza = c.power;
        EXPECT_EQ(plantcmd::HasBurnerRows(*s), c.burners) << c.cat << " " << c.power;
    }
}

} // namespace
