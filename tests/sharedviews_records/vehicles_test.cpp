// Vehicles, their movement totals, the planning selection, the vehicles view's queries and
// the deadlines, on both engines.
#include "Records.h"

#include "data/AutomezziSet.h"

#include <cwchar>
#include <set>
#include <tuple>
#include <vector>

namespace {

using namespace recordstest;

// Stores vehicles, delivery notes, plannings and deadlines, then checks which rows the totals,
// selections and lists give back. Each test places a few rows that should count beside near misses
// that break a single condition, such as a date one day late, another company or another kind of
// causal. The helpers return keys, which tie the rows together and serve as the expected results.
// A second fixture further down does the same for deadlines, and both work on the session
// inherited from RecordsDb.
class Vehicles : public RecordsDb {
protected:
    // A vehicle of the company written through CAutomezziSet; purchase date 0 leaves it null.
    LONG Vehicle(LONG ditta, const wchar_t* nome, short tipo, DATE acquisto = 0)
    {
        auto set = std::make_unique<ANAGRAFICHE::CAutomezziSet>();
        EXPECT_EQ(set->OpenRowset(m_session), S_OK);
        NullAccessorOne(*set);
        Put(set->m_IDDitta, set->m_IDDittaStatus, ditta);
        Put(set->m_Tipo, set->m_TipoStatus, tipo);
        // Stored as an explicit 0 and not left null, so a new vehicle counts as in service when
        // the planning selection filters on this flag.
        Put(set->m_Dismesso, set->m_DismessoStatus, short{0});
        if (acquisto != 0)
            Put(set->m_DataAcq, set->m_DataAcqStatus, acquisto);
        // At most 100 characters are copied while the length is taken from nome itself, so names
        // have to be shorter than that. The length is in bytes: "Gru" gives 6.
        std::wcsncpy(set->m_Nome, nome, 100);
        set->m_NomeLength = static_cast<DBLENGTH>(std::wcslen(nome) * 2);
        set->m_NomeStatus = DBSTATUS_S_OK;
        EXPECT_EQ(set->Insert(1), S_OK);
        // After Insert the member holds the key the database gave the new row.
        return set->m_IDAutomezzo;
    }
    // A causal with its warehouse part: where its goods come from and go to.
    LONG WarehouseCausal(short tipoDa, short tipoA)
    {
        // The causal comes first because its warehouse row carries its key.
        const LONG causale = Causale(1, 1);
        Insert(L"CauMag", L"IDCauMag", L"IDCausale, TipoDa, TipoA",
               std::to_wstring(causale) + L", " + std::to_wstring(tipoDa) + L", " + std::to_wstring(tipoA));
        return causale;
    }
};

TEST_P(Vehicles, UnloadAndLoadTotalsCountTheirCausalsUpToTheDateIncluded)
{
    const LONG furgone = 5, altro = 6;
    // The unload total takes causals whose goods come from kind 4, the load total those whose
    // goods go to kind 3. The internal causal, 1 to 1, belongs to neither.
    const LONG scarico = WarehouseCausal(4, 0), carico = WarehouseCausal(0, 3), interno = WarehouseCausal(1, 1);
    // The last two arguments are the destination and the origin. The van is passed as idda when
    // goods leave it and as ida when they arrive.
    const auto note = [&](LONG causale, DATE data, LONG ida, LONG idda) {
        return Document<MOVIMENTI::CBolleSet>(1, causale, L"1", data, ida, idda);
    };
    // Unloads from the van: two up to the day (the day's own included), one after, one of
    // another kind, one of another van.
    LONG n = note(scarico, Day(2024, 5, 10), 0, furgone);
    // For article 10 in unit 1 this 2 and the 3 of the 20th make 5; unit 2 keeps its own total of
    // 1. Article 11 is not asked for.
    NoteRow(n, 10, 2.0f, 0, 0, 1);
    NoteRow(n, 10, 1.0f, 0, 0, 2);
    NoteRow(n, 11, 7.0f, 0, 0, 1);
    NoteRow(note(scarico, Day(2024, 5, 20), 0, furgone), 10, 3.0f, 0, 0, 1);
    // One day past the limit. Its 100, like the 50 and the 60 below, is large enough to stand out
    // if it were added by mistake.
    NoteRow(note(scarico, Day(2024, 5, 21), 0, furgone), 10, 100.0f, 0, 0, 1);
    NoteRow(note(interno, Day(2024, 5, 10), 0, furgone), 10, 50.0f, 0, 0, 1);
    NoteRow(note(scarico, Day(2024, 5, 10), 0, altro), 10, 60.0f, 0, 0, 1);
    // Loads onto the van, alike.
    n = note(carico, Day(2024, 5, 1), furgone, 0);
    // For article 10 this 4 and the 1 of the 20th make 5. The 6 of article 12 in variant 3 forms a
    // row of its own.
    NoteRow(n, 10, 4.0f, 0, 0, 1);
    NoteRow(n, 12, 6.0f, 0, 0, 1, 3);
    NoteRow(note(carico, Day(2024, 5, 20), furgone, 0), 10, 1.0f, 0, 0, 1);
    NoteRow(note(carico, Day(2024, 5, 21), furgone, 0), 10, 100.0f, 0, 0, 1);
    NoteRow(note(interno, Day(2024, 5, 1), furgone, 0), 10, 50.0f, 0, 0, 1);

    // The unload query is asked for a single article and variant and groups by unit. The load
    // query below has no such parameters and returns article, variant and unit with each total.
    auto sca = std::make_unique<ANAGRAFICHE::CFillAutoScaSet>();
    sca->m_IDDaParam = furgone;
    sca->m_DataParam = Day(2024, 5, 20);
    sca->m_IDArticoloParam = 10;
    sca->m_IDVarianteParam = 0;
    ASSERT_EQ(sca->OpenRowset(m_session), S_OK);
    // A set is used because the order of the units is not part of what is checked; the loads go
    // into a vector, so there the order counts.
    std::set<std::pair<LONG, double>> unloaded;
    for (HRESULT hr = sca->MoveFirst(); hr == S_OK; hr = sca->MoveNext())
        unloaded.emplace(sca->m_IDUM, sca->m_Tot);
    EXPECT_EQ(unloaded, (std::set<std::pair<LONG, double>>{{1, 5.0}, {2, 1.0}}));

    auto car = std::make_unique<ANAGRAFICHE::CFillAutoCarSet>();
    car->m_IDAParam = furgone;
    car->m_DataParam = Day(2024, 5, 20);
    ASSERT_EQ(car->OpenRowset(m_session), S_OK);
    std::vector<std::tuple<LONG, LONG, LONG, double>> loaded;
    for (HRESULT hr = car->MoveFirst(); hr == S_OK; hr = car->MoveNext())
        loaded.emplace_back(car->m_IDArticolo, car->m_IDVariante, car->m_IDUM, car->m_Tot);
    EXPECT_EQ(loaded, (std::vector<std::tuple<LONG, LONG, LONG, double>>{{10, 0, 1, 5.0}, {12, 3, 1, 6.0}}));
}

TEST_P(Vehicles, RefuellingTotalsTakeTheVehiclesRowsOfRefuellingCausalsInThePeriod)
{
    const LONG furgone = 5;
    // A refuelling needs both the causal's kind 3 and a CauAuto row. The two causals that follow
    // have one of these each, so neither may count.
    const LONG rifornimento = Causale(1, 1, 3);
    Insert(L"CauAuto", L"IDCauAuto", L"IDCausale, MagFor", std::to_wstring(rifornimento) + L", 0");
    const LONG senzaDettagli = Causale(1, 1, 3); // a refuelling kind without its vehicle part
    const LONG vendita = Causale(1, 1, 0);
    Insert(L"CauAuto", L"IDCauAuto", L"IDCausale, MagFor", std::to_wstring(vendita) + L", 0");
    const auto note = [&](LONG causale, DATE data) { return Document<MOVIMENTI::CBolleSet>(1, causale, L"1", data); };
    // Row arguments after the quantity are the vehicle, its kilometres and the unit. The two rows
    // that count are 40 at 1000 km and 30 at 1500 km.
    NoteRow(note(rifornimento, Day(2024, 2, 1)), 20, 40.0f, furgone, 1000.0f, 1);
    const LONG second = note(rifornimento, Day(2024, 12, 31));
    NoteRow(second, 20, 30.0f, furgone, 1500.0f, 1);
    NoteRow(second, 20, 9.0f, furgone + 1, 9000.0f, 1); // another vehicle
    // The first day after the period; counted, it would raise the highest kilometres to 2000.
    NoteRow(note(rifornimento, Day(2025, 1, 1)), 20, 99.0f, furgone, 2000.0f, 1);
    // The 500 km here and in the next row lie below the true minimum, so counting either would
    // show in m_MinKm as well as in the total.
    NoteRow(note(senzaDettagli, Day(2024, 3, 1)), 20, 99.0f, furgone, 500.0f, 1);
    NoteRow(note(vendita, Day(2024, 3, 1)), 20, 99.0f, furgone, 500.0f, 1);

    auto rif = std::make_unique<ANAGRAFICHE::CFillRifAutoSet>();
    rif->m_IDAutoCantParam = furgone;
    rif->m_DataInizioParam = Day(2024, 1, 1);
    // The end carries the last second of the day, so a note with a time on 31 December would still
    // fall inside.
    rif->m_DataFineParam = Day(2024, 12, 31, 23, 59, 59);
    ASSERT_EQ(rif->OpenRowset(m_session), S_OK);
    ASSERT_EQ(rif->MoveFirst(), S_OK);
    EXPECT_EQ(rif->m_IDArticolo, 20);
    EXPECT_EQ(rif->m_IDUM, 1);
    // 40 plus 30. The rows share article and unit, so they come back as one row and the next move
    // finds nothing.
    EXPECT_EQ(rif->m_Tot, 70.0);
    EXPECT_EQ(rif->m_MinKm, 1000.0f);
    EXPECT_EQ(rif->m_MaxKm, 1500.0f);
    EXPECT_NE(rif->MoveNext(), S_OK);
}

TEST_P(Vehicles, PlanningOffersKindsZeroToFourBoughtByTheDayOrWithoutPurchaseDate)
{
    const DATE giorno = Day(2024, 6, 1);
    // Kinds 0 and 4 are the two ends of the accepted range; 5 and 9 below fall outside it.
    const LONG furgone = Vehicle(1, L"Furgone", 0, Day(2024, 1, 1));
    // No purchase date is given, so the column is null, and the crane must still be offered: a
    // plain comparison with the day would drop it.
    const LONG gru = Vehicle(1, L"Gru", 4);
    Vehicle(1, L"Escavatore", 5, Day(2020, 1, 1));
    Vehicle(1, L"Muletto", 9);
    // Its kind is accepted, but it is bought a month after the planning day.
    Vehicle(1, L"Nuovo", 1, Day(2024, 7, 1));
    const LONG vecchio = Vehicle(1, L"Vecchio", 2, Day(2010, 1, 1));
    Vehicle(2, L"Altrui", 0);
    // Out of service, as a row copied from the file engine stores it.
    ASSERT_EQ(m_session.Execute((L"UPDATE Automezzi SET Dismesso = -1 WHERE IDAutomezzo = " +
                                 std::to_wstring(vecchio)).c_str()),
              S_OK);

    // Collects the keys offered for one value of the out-of-service flag. The result is a set, so
    // the order of the rows does not matter.
    const auto offered = [&](short dismesso) {
        auto sel = std::make_unique<ANAGRAFICHE::CAutomezziSelPiani>();
        sel->m_IDDittaParam = 1;
        sel->m_DismessoParam = dismesso;
        sel->m_GiornoParam = giorno;
        EXPECT_EQ(sel->OpenRowset(m_session), S_OK);
        std::set<LONG> keys;
        for (HRESULT hr = sel->MoveFirst(); hr == S_OK; hr = sel->MoveNext())
            keys.insert(sel->m_IDAutomezzo);
        return keys;
    };
    // Of the seven vehicles, two fail on kind, one on purchase date, one on company, and the old
    // one is out of service.
    EXPECT_EQ(offered(0), (std::set<LONG>{furgone, gru}));
    EXPECT_EQ(offered(-1), (std::set<LONG>{vecchio}));
    EXPECT_EQ(offered(1), (std::set<LONG>{vecchio})); // any true
}

TEST_P(Vehicles, TheListBindsByPositionAndATextOfOtherTypesFailsTheFetch)
{
    const LONG furgone = Vehicle(1, L"Furgone", 1, Day(2023, 4, 5));
    const LONG auto2 = Vehicle(1, L"Auto", 0);
    Vehicle(2, L"Altrui", 0);
    // Only the van gets a row with tax date, inspection date and kilometres. The other vehicle has
    // none and must still be listed, with a null m_DataBollo.
    Insert(L"AutoGiac", L"IDAutomezzo", L"IDAutomezzo, DataBollo, DataRev, TotKm",
           std::to_wstring(furgone) + L", '2025-02-03 00:00:00', '2026-01-01 00:00:00', 12345");

    auto list = std::make_unique<ANAGRAFICHE::CAutomezziList>();
    list->m_IDDittaParam = 1;
    // The list filters on five dates, each with a lower and an upper bound, and all are set wide
    // here. Vehicles without one of these dates stay listed, as Auto does without a purchase date.
    for (DATE* from : {&list->m_DataAcqDaParam, &list->m_DataImmDaParam, &list->m_DataBolloDaParam,
                       &list->m_DataAssDaParam, &list->m_DataRevDaParam})
        *from = Day(2000, 1, 1);
    for (DATE* to : {&list->m_DataAcqAParam, &list->m_DataImmAParam, &list->m_DataBolloAParam, &list->m_DataAssAParam,
                     &list->m_DataRevAParam})
        *to = Day(2030, 12, 31);
    ASSERT_EQ(list->OpenRowset(m_session, kAutomezziListText), S_OK);
    ASSERT_EQ(list->MoveFirst(), S_OK); // by name: Auto, then Furgone
    EXPECT_EQ(list->m_IDAutomezzo, auto2);
    EXPECT_EQ(list->m_DataBolloStatus, DBSTATUS_S_ISNULL);
    ASSERT_EQ(list->MoveNext(), S_OK);
    EXPECT_EQ(list->m_IDAutomezzo, furgone);
    EXPECT_STREQ(list->m_Nome, L"Furgone");
    EXPECT_EQ(list->m_DataAcq, Day(2023, 4, 5));
    EXPECT_EQ(list->m_DataBollo, Day(2025, 2, 3));
    EXPECT_EQ(list->m_DataRev, Day(2026, 1, 1));
    EXPECT_EQ(list->m_TotKM, 12345.0f);
    EXPECT_EQ(list->m_Tipo, 1);
    EXPECT_NE(list->MoveNext(), S_OK);

    auto count = std::make_unique<CTotAutomezziSet>();
    // Copies only the parameter part shared by the list and the count, so both queries run with
    // the same filters and the count has to equal the two rows just listed.
    static_cast<ANAGRAFICHE::AutomezziListParams&>(*count) = *list;
    ASSERT_EQ(count->OpenRowset(m_session, kTotAutomezziText), S_OK);
    ASSERT_EQ(count->MoveFirst(), S_OK);
    EXPECT_EQ(count->m_Tot, 2);

    // The name where the purchase date stands: the value does not convert.
    std::wstring swapped = kAutomezziListText;
    // 14 and 17 are the lengths of the names being replaced. If a name were not found, replace
    // would throw and the test would fail there.
    swapped.replace(swapped.find(L"Automezzi.Nome"), 14, L"Automezzi.DataAcq");
    // The search includes the column that follows, so it finds the original purchase date and not
    // the one the previous line has just put in place of the name.
    swapped.replace(swapped.find(L"Automezzi.DataAcq, Automezzi.DataImm"), 17, L"Automezzi.Nome");
    ASSERT_EQ(list->OpenRowset(m_session, swapped.c_str()), S_OK);
    // The fetch itself still succeeds. Only the status of the single column tells that the text
    // "Auto" did not become a date, so readers have to check the column's status too.
    ASSERT_EQ(list->MoveFirst(), S_OK);
    EXPECT_EQ(list->m_DataAcqStatus, DBSTATUS_E_CANTCONVERTVALUE);
}

TEST_P(Vehicles, PlannedSitesAndEmployeesOfAVehicleFollowTheExportedFlag)
{
    const LONG furgone = 5;
    const LONG cantiere = Insert(L"Cantieri", L"IDCantiere", L"Codice, Descrizione, IDDitta, DataInit",
                                 L"'K1', 'Centrale termica', 1, '2024-05-01 00:00:00'");
    const LONG rossi = Insert(L"Dipendenti", L"IDDipendente", L"IDDitta, Codice, Cognome, Nome, Tipo",
                              L"1, 'D1', 'Rossi', 'Mario', 0");
    // Two plannings on different days, one open with 0 and one exported with -1, hold the hours
    // for the same vehicle, employee and site.
    const LONG aperta = Insert(L"Pianificazioni", L"IDPianificazione", L"IDDitta, Data, Esportato",
                               L"1, '2024-06-10 00:00:00', 0");
    const LONG esportata = Insert(L"Pianificazioni", L"IDPianificazione", L"IDDitta, Data, Esportato",
                                  L"1, '2024-06-11 00:00:00', -1");
    // The open planning gets 3.5 and 2 hours, which add up to 5.5, and the exported one gets 8.
    // These values are exact in binary, so the totals can be compared without a tolerance.
    for (const auto& [piano, ore] : {std::pair{aperta, 3.5}, std::pair{aperta, 2.0}, std::pair{esportata, 8.0}})
        Insert(L"SottoPiani", L"IDSottoPiano", L"IDPianificazione, IDDipendente, IDCantiere, IDAutomezzo, Ore, TipoCant",
               std::to_wstring(piano) + L", " + std::to_wstring(rossi) + L", " + std::to_wstring(cantiere) + L", " +
                   std::to_wstring(furgone) + L", " + std::to_wstring(ore) + L", 1");

    // Each value of the flag must find only its own planning: a query that ignored it would give
    // 13.5 both times.
    for (const short esportato : {short{0}, short{-1}}) {
        SCOPED_TRACE(esportato);
        const double ore = esportato ? 8.0 : 5.5;
        auto siti = std::make_unique<CCommesseAutoSet>();
        siti->m_IDAutomezzoParam = furgone;
        siti->m_DataInizioParam = Day(2024, 6, 1);
        siti->m_DataFineParam = Day(2024, 6, 30);
        siti->m_EsportatoParam = esportato;
        // These bounds apply to the start date of the site, 1 May, and not to the planning. The
        // June period above would not contain that date, so the two ranges must not be confused.
        siti->m_DataInitDaParam = Day(2024, 1, 1);
        siti->m_DataInitAParam = Day(2024, 12, 31);
        ASSERT_EQ(siti->OpenRowset(m_session), S_OK);
        ASSERT_EQ(siti->MoveFirst(), S_OK);
        EXPECT_EQ(siti->m_IDCantiere, cantiere);
        EXPECT_STREQ(siti->m_Codice, L"K1");
        EXPECT_EQ(siti->m_Tot, ore);
        // The two rows of the open planning concern the same site, so they come back as one row
        // with their sum.
        EXPECT_NE(siti->MoveNext(), S_OK);

        // The same hours grouped by employee. This query has no bounds on the site's start date.
        auto dipendenti = std::make_unique<CDipendentiAutoSet>();
        dipendenti->m_IDAutomezzoParam = furgone;
        dipendenti->m_EsportatoParam = esportato;
        dipendenti->m_DataInizioParam = Day(2024, 6, 1);
        dipendenti->m_DataFineParam = Day(2024, 6, 30);
        ASSERT_EQ(dipendenti->OpenRowset(m_session), S_OK);
        ASSERT_EQ(dipendenti->MoveFirst(), S_OK);
        EXPECT_EQ(dipendenti->m_IDDipendente, rossi);
        EXPECT_STREQ(dipendenti->m_Cognome, L"Rossi");
        EXPECT_EQ(dipendenti->m_Tot, ore);
        EXPECT_NE(dipendenti->MoveNext(), S_OK);
    }
}

// Stores deadlines, each with a first and a last day and a closed flag, and returns their keys.
class Deadlines : public RecordsDb {
protected:
    LONG Deadline(LONG ditta, DATE inizio, DATE fine, short chiuso)
    {
        auto set = std::make_unique<MOVIMENTI::CScadenzeSet>();
        EXPECT_EQ(set->OpenRowset(m_session), S_OK);
        NullAccessorOne(*set);
        Put(set->m_IDDitta, set->m_IDDittaStatus, ditta);
        Put(set->m_DataInit, set->m_DataInitStatus, inizio);
        Put(set->m_DataEnd, set->m_DataEndStatus, fine);
        Put(set->m_Chiuso, set->m_ChiusoStatus, chiuso);
        // All deadlines get the same kind, so it cannot decide which of them are found.
        Put(set->m_Tipo, set->m_TipoStatus, short{2});
        EXPECT_EQ(set->Insert(1), S_OK);
        return set->m_IDScadenza;
    }
};

TEST_P(Deadlines, OneDateAsBothBoundsGivesThePeriodsThatContainItOpenOrClosedAsAsked)
{
    // The first period ends on the day asked for, 15 March, so the last day counts as inside.
    const LONG marzo = Deadline(1, Day(2024, 3, 1), Day(2024, 3, 15), 0);
    const LONG chiusa = Deadline(1, Day(2024, 3, 10), Day(2024, 4, 10), 1);
    // A period of a single day, which starts and ends on the day asked for: both ends are
    // inclusive.
    const LONG finoAl15 = Deadline(1, Day(2024, 3, 15), Day(2024, 3, 15), 0);
    Deadline(1, Day(2024, 3, 16), Day(2024, 4, 30), 0); // starts after
    Deadline(1, Day(2024, 2, 1), Day(2024, 3, 14), 0);  // ends before
    Deadline(2, Day(2024, 3, 1), Day(2024, 3, 31), 0);  // another company
    // Written as open, then set to -1 in SQL, so the closed deadlines include both a 1 and a -1.
    const LONG copiata = Deadline(1, Day(2024, 3, 1), Day(2024, 3, 31), 0);
    ASSERT_EQ(m_session.Execute((L"UPDATE Scadenze SET Chiuso = -1 WHERE IDScadenza = " +
                                 std::to_wstring(copiata)).c_str()),
              S_OK);

    // Passes 15 March as both bounds, which leaves the periods that start by that day and end on
    // it or later.
    const auto found = [&](short chiuso) {
        auto scad = std::make_unique<MOVIMENTI::CScadSet>();
        scad->m_IDDittaParam = 1;
        scad->m_DataInitParam = Day(2024, 3, 15);
        scad->m_DataEndParam = Day(2024, 3, 15);
        scad->m_ChiusoParam = chiuso;
        EXPECT_EQ(scad->OpenRowset(m_session), S_OK);
        std::vector<LONG> keys;
        for (HRESULT hr = scad->MoveFirst(); hr == S_OK; hr = scad->MoveNext())
            keys.push_back(scad->m_IDScadenza);
        return keys;
    };
    // The keys are compared as a vector, so their order is checked as well. The period starting on
    // the 16th and the one ending on the 14th miss by one day.
    EXPECT_EQ(found(0), (std::vector<LONG>{marzo, finoAl15}));
    EXPECT_EQ(found(-1), (std::vector<LONG>{chiusa, copiata})); // key order; a stored -1 is closed
}

// Each fixture is a suite of its own and needs its own instantiation, or its tests would not run.
SHVW_ENGINES(Vehicles);
SHVW_ENGINES(Deadlines);

} // namespace
