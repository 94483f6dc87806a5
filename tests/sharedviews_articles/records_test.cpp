// The fixed-asset and employee records on both engines: the updatable ones insert through
// accessor 1 and read the key back through accessor 0, and every column comes back with its
// value and status; the read-only ones read the fixture's rows with their own parameter order.
#include "RecordValues.h"
#include "Records.h"

#include "data/CespitiList.h"
#include "data/CespitiSet.h"
#include "data/DipendentiList.h"
#include "data/DipendentiSelPiani.h"
#include "data/DipendentiSet.h"
#include "data/FillDipAltroSet.h"
#include "data/FillDipAutoSet.h"
#include "data/FillDipComSet.h"
#include "data/FillDipLavSet.h"
#include "data/MovCespSet.h"
#include "data/NumDipendentiSet.h"
#include "data/SottoPNSet.h"
#include "db/Utf8.h"

#include <cstring>
#include <functional>
#include <set>
#include <tuple>
#include <vector>

namespace {

using namespace recordstest;
using shvwtest::AnyClass;
using shvwtest::Make;

struct WriteCase {
    const char* name;
    const wchar_t* table;
    const char* scope; // the column that selects the row besides the key: kept when the rest is null
    std::function<std::unique_ptr<AnyClass>()> make;
};

void CopyValues(AnyClass& from, AnyClass& to)
{
    for (std::size_t k = 0; k < to.Map().columns.size(); ++k)
        std::memcpy(to.Map().columns[k].value, from.Map().columns[k].value, from.Map().columns[k].ValueBytes());
}

class AssetAndEmployeeRecords : public RecordsDb {};

TEST_P(AssetAndEmployeeRecords, InsertThroughAccessorOneReadsTheKeyAndEveryColumnBack)
{
    using ANAGRAFICHE::CCespitiSet;
    using ANAGRAFICHE::CDipendentiSet;
    using MOVIMENTI::CMovCespSet;
    using MOVIMENTI::CSottoPNSet;
    const WriteCase cases[] = {
        {"CCespitiSet", L"Cespiti", "IDDitta", Make<CCespitiSet>([](CCespitiSet& s, LONG k) {
             s.m_IDDittaParam = s.m_IDDitta;
             s.m_IDCespiteParam = k;
         })},
        {"CDipendentiSet", L"Dipendenti", "IDDitta", Make<CDipendentiSet>([](CDipendentiSet& s, LONG k) {
             s.m_IDDittaParam = s.m_IDDitta;
             s.m_IDDipendenteParam = k;
         })},
        {"CMovCespSet", L"MovCesp", "IDCespite",
         Make<CMovCespSet>([](CMovCespSet& s, LONG k) { s.m_IDCespiteParam = k == 0 ? 0 : s.m_IDCespite; })},
        {"CSottoPNSet", L"SottoPrimaNota", "IDPrimaNota",
         Make<CSottoPNSet>([](CSottoPNSet& s, LONG k) { s.m_IDPrimaNotaParam = k == 0 ? 0 : s.m_IDPrimaNota; })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool nulls : {false, true}) {
            SCOPED_TRACE(nulls ? "null columns" : "every column set");
            auto written = c.make();
            ASSERT_EQ(written->Open(m_session, 0), S_OK); // key 0: an empty rowset for a new row
            EXPECT_NE(written->MoveFirst(), S_OK);
            int i = 0;
            for (const auto& b : written->Map().columns)
                if (b.accessor == 1) {
                    shvwtest::Fill(b, i++);
                    if (nulls && b.name != c.scope)
                        b.SetStatus(DBSTATUS_S_ISNULL);
                }
            ASSERT_EQ(written->Insert(), S_OK);
            const LONG key = *static_cast<const LONG*>(written->Map().columns.front().value);
            const std::wstring keyName = db::FromUtf8(written->Map().columns.front().name);
            EXPECT_EQ(key, Scalar((L"SELECT MAX(" + keyName + L") FROM " + c.table).c_str()));

            auto read = c.make();
            CopyValues(*written, *read);
            ASSERT_EQ(read->Open(m_session, key), S_OK);
            ASSERT_EQ(read->MoveFirst(), S_OK);
            for (std::size_t k = 0; k < read->Map().columns.size(); ++k) {
                const db::Binding& w = written->Map().columns[k];
                const db::Binding& r = read->Map().columns[k];
                // An employee's balances (accessor 2) are the postings' to write: an insert leaves them empty.
                if (w.Status() == DBSTATUS_S_ISNULL || w.accessor == 2)
                    EXPECT_EQ(r.Status(), DBSTATUS_S_ISNULL) << r.name;
                else
                    EXPECT_TRUE(shvwtest::Same(w, r));
            }
            ASSERT_EQ(m_session.Execute((L"DELETE FROM " + std::wstring(c.table)).c_str()), S_OK);
        }
    }
}

TEST_P(AssetAndEmployeeRecords, TheAssetsListJoinsTheSummaryForTheCompanysAssetsOfThePeriod)
{
    const LONG caldaia = Insert(L"Cespiti", L"IDCespite", L"IDDitta, Codice, Descrizione, DataUtil, Categoria, Valore",
                                L"1, 'C1', 'Caldaia', '2024-03-01 00:00:00', 'Impianti', 1000.5");
    Insert(L"AppCespiti", L"IDCespite", L"IDCespite, Accantonato, Residuo",
           std::to_wstring(caldaia) + L", 200.25, 800.25");
    const LONG vecchio = Insert(L"Cespiti", L"IDCespite", L"IDDitta, Codice, DataUtil", L"1, 'C2', '2019-03-01 00:00:00'");
    Insert(L"AppCespiti", L"IDCespite", L"IDCespite", std::to_wstring(vecchio));
    const LONG altrui = Insert(L"Cespiti", L"IDCespite", L"IDDitta, Codice, DataUtil", L"2, 'C3', '2024-03-01 00:00:00'");
    Insert(L"AppCespiti", L"IDCespite", L"IDCespite", std::to_wstring(altrui));

    auto list = std::make_unique<ANAGRAFICHE::CCespitiList>();
    list->m_IDDittaParam = 1;
    list->m_DataDaParam = Day(2024, 1, 1);
    list->m_DataAParam = Day(2024, 12, 31, 23, 59, 59);
    ASSERT_EQ(list->OpenRowset(m_session), S_OK);
    ASSERT_EQ(list->MoveFirst(), S_OK);
    EXPECT_EQ(list->m_IDCespite, caldaia);
    EXPECT_STREQ(list->m_Codice, L"C1");
    EXPECT_STREQ(list->m_Descrizione, L"Caldaia");
    EXPECT_STREQ(list->m_Categoria, L"Impianti");
    EXPECT_EQ(list->m_DataUtil, Day(2024, 3, 1));
    EXPECT_EQ(list->m_Valore.int64, 10005000);
    EXPECT_EQ(list->m_Accantonato.int64, 2002500);
    EXPECT_EQ(list->m_Residuo.int64, 8002500);
    EXPECT_EQ(list->m_MinPlusStatus, DBSTATUS_S_ISNULL);
    EXPECT_NE(list->MoveNext(), S_OK);
}

constexpr wchar_t kDipendentiListText[] =
    L"SELECT Dipendenti.IDDipendente, Dipendenti.Codice, Dipendenti.Cognome, Dipendenti.Nome, Dipendenti.Indirizzo, "
    L"Comuni.Comune, Dipendenti.CodFisc, Dipendenti.Qualifica, Dipendenti.Telefono, Dipendenti.Cellulare, "
    L"Dipendenti.Tipo, Dipendenti.DataLic, Dipendenti.DataAss, Dipendenti.Dare, Dipendenti.Avere, Dipendenti.Saldo "
    L"FROM Dipendenti LEFT JOIN Comuni ON Dipendenti.IDComune = Comuni.IDComune WHERE Dipendenti.IDDitta = ? AND "
    L"(Dipendenti.DataLic > ? OR Dipendenti.DataLic IS NULL) AND (Dipendenti.DataLic > ? OR Dipendenti.DataLic IS "
    L"NULL) AND (Dipendenti.DataAss > ? OR Dipendenti.DataAss IS NULL) AND (Dipendenti.DataAss > ? OR "
    L"Dipendenti.DataAss IS NULL) ORDER BY Dipendenti.Cognome ASC";

TEST_P(AssetAndEmployeeRecords, TheEmployeesListCountAndSelectionReadTheirColumnsByName)
{
    const LONG bergamo = Insert(L"Comuni", L"IDComune", L"Comune", L"'Bergamo'");
    const LONG rossi = Insert(L"Dipendenti", L"IDDipendente",
                              L"IDDitta, Codice, Cognome, Nome, Indirizzo, IDComune, CodFisc, Qualifica, Telefono, "
                              L"Cellulare, Tipo, DataAss, Dare, Avere, Saldo",
                              L"1, 'D1', 'Rossi', 'Anna', 'Via Roma 1', " + std::to_wstring(bergamo) +
                                  L", 'RSSNNA80A41A794X', 'Tecnico', '035 1', '333 1', 2, '2020-02-01 00:00:00', 10, "
                                  L"4.5, 5.5");
    const LONG bianchi = Insert(L"Dipendenti", L"IDDipendente", L"IDDitta, Cognome, DataLic",
                                L"1, 'Bianchi', '2023-05-31 00:00:00'");
    Insert(L"Dipendenti", L"IDDipendente", L"IDDitta, Cognome", L"2, 'Altrui'");

    auto list = std::make_unique<ANAGRAFICHE::CDipendentiList>();
    list->m_IDDittaParam = 1;
    for (DATE* d : {&list->m_DataLic1Param, &list->m_DataLic2Param, &list->m_DataAss1Param, &list->m_DataAss2Param})
        *d = Day(1800, 1, 1);
    ASSERT_EQ(list->OpenRowset(m_session, kDipendentiListText), S_OK);
    ASSERT_EQ(list->MoveFirst(), S_OK);
    EXPECT_EQ(list->m_IDDipendente, bianchi);
    EXPECT_EQ(list->m_ComuneStatus, DBSTATUS_S_ISNULL);
    EXPECT_EQ(list->m_CodiceStatus, DBSTATUS_S_ISNULL);
    EXPECT_EQ(list->m_DataLic, Day(2023, 5, 31));
    ASSERT_EQ(list->MoveNext(), S_OK);
    EXPECT_EQ(list->m_IDDipendente, rossi);
    EXPECT_STREQ(list->m_Codice, L"D1");
    EXPECT_STREQ(list->m_Nome, L"Anna");
    EXPECT_STREQ(list->m_Indirizzo, L"Via Roma 1");
    EXPECT_STREQ(list->m_Comune, L"Bergamo");
    EXPECT_STREQ(list->m_CodFisc, L"RSSNNA80A41A794X");
    EXPECT_STREQ(list->m_Qualifica, L"Tecnico");
    EXPECT_STREQ(list->m_Telefono, L"035 1");
    EXPECT_STREQ(list->m_Cellulare, L"333 1");
    EXPECT_EQ(list->m_Tipo, 2);
    EXPECT_EQ(list->m_DataAss, Day(2020, 2, 1));
    EXPECT_EQ(list->m_DataLicStatus, DBSTATUS_S_ISNULL);
    EXPECT_EQ(list->m_Dare.int64, 100000);
    EXPECT_EQ(list->m_Avere.int64, 45000);
    EXPECT_EQ(list->m_Saldo.int64, 55000);
    EXPECT_NE(list->MoveNext(), S_OK);

    // The count takes the same five values.
    auto count = std::make_unique<CNumDipendentiSet>();
    static_cast<ANAGRAFICHE::DipendentiListParams&>(*count) = *list;
    const std::wstring where = std::wstring(kDipendentiListText).substr(std::wstring(kDipendentiListText).find(L"WHERE"));
    const std::wstring countText = L"SELECT COUNT(Dipendenti.IDDipendente) AS Tot FROM Dipendenti LEFT JOIN Comuni ON "
                                   L"Dipendenti.IDComune = Comuni.IDComune " +
                                   where.substr(0, where.find(L"ORDER"));
    ASSERT_EQ(count->OpenRowset(m_session, countText.c_str()), S_OK);
    ASSERT_EQ(count->MoveFirst(), S_OK);
    EXPECT_EQ(count->m_Tot, 2);

    // A text without Comune, whatever else it gives, does not open the list record.
    std::wstring noTown = kDipendentiListText;
    noTown.replace(noTown.find(L"Comuni.Comune, "), 15, L"");
    EXPECT_NE(list->OpenRowset(m_session, noTown.c_str()), S_OK);
    EXPECT_NE(list->OpenRowset(m_session), S_OK); // the default text lacks it too

    auto sel = std::make_unique<ANAGRAFICHE::CDipendentiSelPiani>();
    sel->m_IDParam = 1;
    sel->m_Data1Param = Day(2024, 1, 1);
    sel->m_Data2Param = Day(2024, 1, 1);
    ASSERT_EQ(sel->OpenRowset(m_session, L"SELECT IDDipendente, Codice, Cognome, Nome, Tipo, Foto FROM Dipendenti "
                                         L"WHERE IDDitta = ? AND (DataAss <= ? OR DataAss IS NULL) AND "
                                         L"(DataLic > ? OR DataLic IS NULL) ORDER BY Cognome"),
              S_OK);
    ASSERT_EQ(sel->MoveFirst(), S_OK);
    EXPECT_EQ(sel->m_IDDipendente, rossi);
    EXPECT_STREQ(sel->m_Cognome, L"Rossi");
    EXPECT_EQ(sel->m_Tipo, 2);
    EXPECT_EQ(sel->m_FotoStatus, DBSTATUS_S_ISNULL);
    EXPECT_NE(sel->MoveNext(), S_OK); // Bianchi left before the day
}

// One employee's plan: May 2 exported, May 3 not, July 1 exported but out of the period; a
// colleague on May 2.
class WorkPlan : public RecordsDb {
protected:
    void SetUp() override
    {
        RecordsDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        furgone = Insert(L"Automezzi", L"IDAutomezzo", L"IDDitta, Codice, Nome, Targa", L"1, 'A1', 'Furgone', 'AB123CD'");
        posa = Insert(L"Operazioni", L"IDOperazione", L"IDDitta, Codice, Descrizione", L"1, 'OP1', 'Posa'");
        cantiere = Insert(L"Cantieri", L"IDCantiere", L"IDDitta, Codice, Descrizione, DataInit",
                          L"1, 'K1', 'Scuola', '2024-04-01 00:00:00'");
        const LONG vecchio = Insert(L"Cantieri", L"IDCantiere", L"IDDitta, Codice, DataInit", L"1, 'K0', '2023-04-01 00:00:00'");
        const LONG may2 = Plan(L"2024-05-02 08:00:00", true), may3 = Plan(L"2024-05-03 08:00:00", false),
                   july = Plan(L"2024-07-01 08:00:00", true);
        Sub(may2, dipendente, cantiere, 1, 3);
        Sub(may2, dipendente, 0, 3, 2);
        Sub(may2, dipendente, vecchio, 1, 1);
        Sub(may3, dipendente, cantiere, 1, 4);
        Sub(july, dipendente, cantiere, 1, 7);
        Sub(may2, collega, cantiere, 1, 11);
    }
    LONG Plan(const wchar_t* data, bool esportato)
    {
        return Insert(L"Pianificazioni", L"IDPianificazione", L"IDDitta, Data, Esportato",
                      std::wstring(L"1, '") + data + L"', " + (esportato ? L"TRUE" : L"FALSE"));
    }
    void Sub(LONG plan, LONG employee, LONG site, int tipoCant, double ore)
    {
        Insert(L"SottoPiani", L"IDSottoPiano", L"IDPianificazione, IDDipendente, IDCantiere, IDAutomezzo, IDLavoro, Ore, TipoCant",
               std::to_wstring(plan) + L", " + std::to_wstring(employee) + L", " +
                   (site ? std::to_wstring(site) : L"NULL") + L", " + std::to_wstring(furgone) + L", " +
                   std::to_wstring(posa) + L", " + std::to_wstring(ore) + L", " + std::to_wstring(tipoCant));
    }
    template <class Set>
    void Period(Set& set)
    {
        set.m_DataDaParam = Day(2024, 5, 1);
        set.m_DataAParam = Day(2024, 5, 31, 23, 59, 59);
    }

    const LONG dipendente = 7, collega = 8;
    LONG furgone = 0, posa = 0, cantiere = 0;
};

TEST_P(WorkPlan, ThePositionBoundRecordsSumTheExportedDaysOfThePeriodInTheirOwnParameterOrder)
{
    for (const short esportato : {short{-1}, short{0}}) {
        SCOPED_TRACE(esportato ? "exported" : "not exported");
        const double want = esportato ? 6 : 4;
        auto vehicles = std::make_unique<CFillDipAutoSet>();
        vehicles->m_IDDipendenteParam = dipendente;
        vehicles->m_EsportatoParam = esportato;
        Period(*vehicles);
        ASSERT_EQ(vehicles->OpenRowset(m_session), S_OK);
        ASSERT_EQ(vehicles->MoveFirst(), S_OK);
        EXPECT_EQ(vehicles->m_IDAutomezzo, furgone);
        EXPECT_STREQ(vehicles->m_Codice, L"A1");
        EXPECT_STREQ(vehicles->m_Nome, L"Furgone");
        EXPECT_STREQ(vehicles->m_Targa, L"AB123CD");
        EXPECT_EQ(vehicles->m_Tot, want);
        EXPECT_NE(vehicles->MoveNext(), S_OK);

        auto works = std::make_unique<CFillDipLavSet>();
        works->m_EsportatoParam = esportato;
        works->m_IDDipendenteParam = dipendente;
        Period(*works);
        ASSERT_EQ(works->OpenRowset(m_session), S_OK);
        ASSERT_EQ(works->MoveFirst(), S_OK);
        EXPECT_EQ(works->m_IDOperazione, posa);
        EXPECT_STREQ(works->m_Codice, L"OP1");
        EXPECT_STREQ(works->m_Descrizione, L"Posa");
        EXPECT_EQ(works->m_Tot, want);
        EXPECT_NE(works->MoveNext(), S_OK);
    }

    auto sites = std::make_unique<CFillDipComSet>();
    sites->m_IDDipendenteParam = dipendente;
    sites->m_EsportatoParam = -1;
    Period(*sites);
    sites->m_InizioDaParam = Day(2024, 1, 1);
    sites->m_InizioAParam = Day(2024, 12, 31);
    ASSERT_EQ(sites->OpenRowset(m_session), S_OK);
    ASSERT_EQ(sites->MoveFirst(), S_OK); // the site started in 2023 is left out
    EXPECT_EQ(sites->m_IDCantiere, cantiere);
    EXPECT_STREQ(sites->m_Codice, L"K1");
    EXPECT_STREQ(sites->m_Descrizione, L"Scuola");
    EXPECT_EQ(sites->m_DataInit, Day(2024, 4, 1));
    EXPECT_EQ(sites->m_DataScadStatus, DBSTATUS_S_ISNULL);
    EXPECT_NE(sites->MoveNext(), S_OK);

    // The other hours and days, with the view's texts: kind 3 on the exported day only.
    struct Case {
        const wchar_t* text;
        double want;
    };
    const Case others[] = {
        {L"SELECT Sum(SottoPiani.Ore) AS Tot FROM Pianificazioni LEFT JOIN SottoPiani ON Pianificazioni.IDPianificazione "
         L"= SottoPiani.IDPianificazione WHERE SottoPiani.TipoCant = 3 AND SottoPiani.IDDipendente = ? AND "
         L"(Pianificazioni.Data BETWEEN ? AND ?) AND Pianificazioni.Esportato = 1",
         2},
        {L"SELECT COUNT(Pianificazioni.Data) AS Tot FROM Pianificazioni LEFT JOIN SottoPiani ON "
         L"Pianificazioni.IDPianificazione = SottoPiani.IDPianificazione WHERE SottoPiani.TipoCant = 1 AND "
         L"SottoPiani.IDDipendente = ? AND (Pianificazioni.Data BETWEEN ? AND ?) AND Pianificazioni.Esportato = 1",
         2},
    };
    for (const Case& c : others) {
        auto other = std::make_unique<CFillDipAltroSet>();
        other->m_IDDipendenteParam = dipendente;
        Period(*other);
        ASSERT_EQ(other->OpenRowset(m_session, c.text), S_OK);
        ASSERT_EQ(other->MoveFirst(), S_OK);
        EXPECT_EQ(other->m_Tot, c.want);
    }
}

SHVW_ENGINES(AssetAndEmployeeRecords);
SHVW_ENGINES(WorkPlan);

} // namespace
