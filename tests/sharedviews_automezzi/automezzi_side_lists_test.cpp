// The side lists of the selected vehicle on both engines: building sites and employees of the
// exported work plans with their hours, goods on board (loads less unloads, in the base unit,
// variants by name), refuellings with consumption and cost per kilometre; empty with two
// vehicles selected; double clicks asking the frame for the record's card.
#include "AutomezziFixture.h"

#include "registers/PlanHours.h"

#include <map>

namespace {

TEST(PlanHours, WholeHoursMinutesAndSeconds)
{
    const struct {
        double days;
        const char* text;
    } rows[] = {
        {1.5, "36.00.00"},
        {0, "0.00.00"},
        {1.0 / 24 / 60 * 61.5, "1.01.30"},
        {0.4999 / 86400, "0.00.00"},   // under half a second
        {0.5 / 86400 + 1e-12, "0.00.01"}, // half a second rounds up
        {-1.25, "-30.00.00"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(FormatPlanHours(r.days), r.text) << r.days;
}

class AutomezziSideListsTest : public automezzitest::AutomezziTest {
protected:
    void SetUp() override
    {
        AutomezziTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const std::wstring a = std::to_wstring(ab1);
        // Work plans: an exported day in the period, one not exported, one out of the period.
        const long cantiere = Insert(L"Cantieri", L"IDCantiere", L"IDDitta, Codice, Descrizione, DataInit",
                                     L"1, 'CA01', 'Scuola di Lodi', '2024-02-01 00:00:00'");
        site = cantiere;
        const long rossi = Insert(L"Dipendenti", L"IDDipendente", L"IDDitta, Codice, Cognome, Nome, Tipo",
                                  L"1, 'D01', 'Rossi', 'Mario', 1");
        employee = rossi;
        const auto plan = [&](const wchar_t* day, int exported, double ore) {
            const long p = Insert(L"Pianificazioni", L"IDPianificazione", L"IDDitta, Data, Esportato",
                                  L"1, '" + std::wstring(day) + L"', " + std::to_wstring(exported));
            Insert(L"SottoPiani", L"IDSottoPiano", L"IDPianificazione, IDDipendente, IDCantiere, IDAutomezzo, Ore, TipoCant",
                   std::to_wstring(p) + L", " + std::to_wstring(rossi) + L", " + std::to_wstring(cantiere) + L", " + a +
                       L", " + std::to_wstring(ore) + L", 1");
        };
        plan(L"2024-03-01 00:00:00", -1, 1.0);
        plan(L"2024-03-02 00:00:00", -1, 0.5);
        plan(L"2024-03-03 00:00:00", 0, 4.0);
        plan(L"2023-12-31 00:00:00", -1, 4.0);

        // Units and articles: fuel in litres; a paint with a variant; a liquid bought by the
        // litre and kept in kilograms, shown per tonne (PesoSpec above 50).
        const long lt = Insert(L"UnMis", L"IDUM", L"IDDitta, Sigla", L"1, 'lt'");
        const long kg = Insert(L"UnMis", L"IDUM", L"IDDitta, Sigla", L"1, 'kg'");
        const long t = Insert(L"UnMis", L"IDUM", L"IDDitta, Sigla", L"1, 't'");
        const auto article = [&](const wchar_t* values) {
            return Insert(L"Articoli", L"IDArticolo", L"IDDitta, Codice, Descrizione, IDUMBase, IDUMSecondo, PesoSpec",
                          std::wstring(L"1, ") + values);
        };
        gasolio = article((L"'GAS', 'Gasolio', " + std::to_wstring(lt) + L", NULL, NULL").c_str());
        vernice = article((L"'VER', 'Vernice', " + std::to_wstring(lt) + L", NULL, NULL").c_str());
        adblue = article((L"'ADB', 'Additivo', " + std::to_wstring(kg) + L", " + std::to_wstring(t) + L", 1000").c_str());
        olio = article((L"'OLI', 'Olio motore', " + std::to_wstring(lt) + L", NULL, NULL").c_str());
        const long rossa = Insert(L"VarArt", L"IDVarArt", L"IDArticolo, Codice, Descrizione",
                                  std::to_wstring(vernice) + L", 'VER-R', 'Rossa'");

        // Loads onto the vehicle and unloads from it.
        const long carico = Causale(L"Carico automezzo", 1);
        Insert(L"CauMag", L"IDCauMag", L"IDCausale, TipoDa, TipoA", std::to_wstring(carico) + L", 0, 3");
        const long scarico = Causale(L"Scarico automezzo", 1);
        Insert(L"CauMag", L"IDCauMag", L"IDCausale, TipoDa, TipoA", std::to_wstring(scarico) + L", 4, 0");
        const long load = Document(carico, L"IDA", ab1, L"2024-04-01 00:00:00");
        Row(load, gasolio, L"NULL", lt, 100, L"NULL", L"NULL");
        Row(load, vernice, std::to_wstring(rossa), lt, 5, L"NULL", L"NULL");
        Row(Document(scarico, L"IDDa", ab1, L"2024-04-02 00:00:00"), gasolio, L"NULL", lt, 30, L"NULL", L"NULL");
        Row(Document(carico, L"IDA", ab1, L"2025-01-05 00:00:00"), gasolio, L"NULL", lt, 1000, L"NULL", L"NULL"); // after the period

        // Refuellings: causal kind 3 with its refuelling details.
        const long rifornimento = Causale(L"Rifornimento", 3);
        Insert(L"CauAuto", L"IDCauAuto", L"IDCausale", std::to_wstring(rifornimento));
        const long r1 = Document(rifornimento, nullptr, 0, L"2024-05-01 00:00:00");
        const long r2 = Document(rifornimento, nullptr, 0, L"2024-05-20 00:00:00");
        Row(r1, gasolio, L"NULL", lt, 40, L"10000", L"1.8", ab1);
        Row(r2, gasolio, L"NULL", lt, 35, L"10600", L"1.8", ab1);
        Row(r1, adblue, L"NULL", lt, 1000, L"10000", L"0.5", ab1);
        Row(r2, adblue, L"NULL", lt, 1000, L"10600", L"0.5", ab1);
        Row(r1, olio, L"NULL", lt, 4, L"10000", L"NULL", ab1); // one reading: no distance
        Row(r1, gasolio, L"NULL", lt, 50, L"20000", L"1.8", ab2); // another vehicle's
        // An invoice row of the additive priced by the kilogram.
        Insert(L"SottoFatture", L"IDSottoFattura", L"IDFattura, IDArticolo, IDUM, Qt, Prezzo",
               L"1, " + std::to_wstring(adblue) + L", " + std::to_wstring(kg) + L", 1, 400");
    }

    long Causale(const wchar_t* descrizione, int tipo)
    {
        return Insert(L"Causali", L"IDCausale", L"IDDitta, Descrizione, Tipo",
                      L"1, '" + std::wstring(descrizione) + L"', " + std::to_wstring(tipo));
    }
    long Document(long causale, const wchar_t* side, long vehicle, const wchar_t* day)
    {
        return Insert(L"Bolle", L"IDBolla", std::wstring(L"IDDitta, IDCausale, Data") + (side ? L", " + std::wstring(side) : L""),
                      L"1, " + std::to_wstring(causale) + L", '" + day + L"'" +
                          (side ? L", " + std::to_wstring(vehicle) : L""));
    }
    void Row(long bolla, long articolo, const std::wstring& variante, long um, double qt, const std::wstring& km,
             const std::wstring& prezzo, long vehicle = 0)
    {
        Insert(L"SottoBolle", L"IDSottoBolla", L"IDBolla, IDArticolo, IDVariante, IDUM, Qt, Sconto1, Prezzo, IDAutoCant",
               std::to_wstring(bolla) + L", " + std::to_wstring(articolo) + L", " + variante + L", " + std::to_wstring(um) +
                   L", " + std::to_wstring(qt) + L", " + km + L", " + prezzo + L", " +
                   (vehicle ? std::to_wstring(vehicle) : std::wstring(L"NULL")));
    }

    void ShowWithSideLists()
    {
        Show();
        for (CListCtrl** list : {&commesse, &dipendenti, &articoli, &rifornimenti}) {
            *list = new CListCtrl(frame, wxID_ANY, wxDefaultPosition, wxSize(300, 100), LVS_REPORT);
            for (int c = 0; c < 6; ++c)
                (*list)->InsertColumn(c, "c");
        }
        view->ReselectIds({ab1});
        view->SetListCommesse(commesse);
        view->SetListDipendenti(dipendenti);
        view->SetListArticoli(articoli);
        view->SetListRifornimenti(rifornimenti);
    }
    void TearDown() override
    {
        if (view) {
            view->SetListCommesse(nullptr);
            view->SetListDipendenti(nullptr);
            view->SetListArticoli(nullptr);
            view->SetListRifornimenti(nullptr);
        }
        AutomezziTest::TearDown();
    }

    static std::vector<std::vector<wxString>> Rows(CListCtrl& list, int columns)
    {
        std::vector<std::vector<wxString>> out;
        for (int r = 0; r < list.GetItemCount(); ++r) {
            std::vector<wxString> row;
            for (int c = 0; c < columns; ++c)
                row.push_back(list.GetItemText(r, c));
            out.push_back(row);
        }
        return out;
    }

    CListCtrl *commesse = nullptr, *dipendenti = nullptr, *articoli = nullptr, *rifornimenti = nullptr;
    long site = 0, employee = 0, gasolio = 0, vernice = 0, adblue = 0, olio = 0;
};

using Rows_ = std::vector<std::vector<wxString>>;

TEST_P(AutomezziSideListsTest, ShowTheSelectedVehiclesPlansGoodsAndRefuellings)
{
    ShowWithSideLists();
    // Exported planning days of the period only: a day and a half.
    EXPECT_EQ(Rows(*commesse, 5), (Rows_{{"CA01", "Scuola di Lodi", "01/02/2024", "", "36.00.00"}}));
    EXPECT_EQ(commesse->GetItemData(0), site);
    EXPECT_EQ(Rows(*dipendenti, 4), (Rows_{{"D01", "Rossi Mario", "Operaio", "36.00.00"}}));
    EXPECT_EQ(dipendenti->GetItemData(0), employee);
    // On board up to the period's end: 100 loaded, 30 unloaded; the variant by name.
    EXPECT_EQ(Rows(*articoli, 3), (Rows_{{"GAS", "Gasolio", "lt 70"}, {"VER-R", "Vernice --> Rossa", "lt 5"}}));
    EXPECT_EQ(articoli->GetItemData(0), gasolio);
    // Refuellings: 75 litres over 600 km at 1,80 a litre; the additive, 2000 litres that are
    // 2 kg, per tonne; the oil, one reading, has no distance and no cost.
    const Rows_ refuels = Rows(*rifornimenti, 6);
    ASSERT_EQ(refuels.size(), 3u);
    std::map<wxString, std::vector<wxString>> byCode;
    for (const auto& r : refuels)
        byCode[r[0]] = r;
    EXPECT_EQ(byCode["GAS"], (std::vector<wxString>{"GAS", "Gasolio", "lt 75", "600", "lt 0,125", "0,23"}));
    // Prices: 0,50 a litre is 500 a kilogram, with 400 from the invoices: 450 × 2 / 600.
    EXPECT_EQ(byCode["ADB"], (std::vector<wxString>{"ADB", "Additivo", "kg 2", "600", "t 3,3333", "1,50"}));
    EXPECT_EQ(byCode["OLI"], (std::vector<wxString>{"OLI", "Olio motore", "lt 4", "0", "lt 4", ""}));

    // Two vehicles selected: every side list is empty.
    view->ReselectIds({ab1, ab2});
    for (CListCtrl* list : {commesse, dipendenti, articoli, rifornimenti})
        EXPECT_EQ(list->GetItemCount(), 0);
    // A filter that leaves no vehicle empties them too.
    view->ReselectIds({ab1});
    EXPECT_EQ(commesse->GetItemCount(), 1);
    ApplyFilter(0, "QQ");
    for (CListCtrl* list : {commesse, dipendenti, articoli, rifornimenti})
        EXPECT_EQ(list->GetItemCount(), 0);
}

TEST_P(AutomezziSideListsTest, DoubleClicksAskTheFrameForTheCard)
{
    frame->ServeViews();
    ShowWithSideLists();
    struct Case {
        WPARAM list;
        int kind;
        CListCtrl* side;
        long id;
    };
    const Case cases[] = {{1, VIEW_KIND_CANTIERI, commesse, site},
                          {2, VIEW_KIND_DIPENDENTI, dipendenti, employee},
                          {3, VIEW_KIND_ARTICOLI, articoli, gasolio}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // A refusal leaves the list as it is; a card stored refills it.
        frame->ScriptAnswer(WM_RECORDOPEN, c.kind, 0);
        c.side->SetItemText(0, 0, "changed");
        SendMessage(&List(), WM_LISTDBLCLK, c.list, 0);
        EXPECT_EQ(Count(WM_RECORDOPEN, static_cast<WPARAM>(c.kind), c.id), 1);
        EXPECT_EQ(c.side->GetItemText(0, 0), "changed");
        frame->ScriptAnswer(WM_RECORDOPEN, c.kind, 1);
        SendMessage(&List(), WM_LISTDBLCLK, c.list, 0);
        EXPECT_NE(c.side->GetItemText(0, 0), "changed");
    }
    // The refuellings only refill.
    const size_t before = frame->GetMessages().size();
    rifornimenti->DeleteAllItems();
    SendMessage(&List(), WM_LISTDBLCLK, 4, 0);
    EXPECT_EQ(rifornimenti->GetItemCount(), 3);
    EXPECT_EQ(frame->GetMessages().size(), before);
}

SHVW_ENGINES(AutomezziSideListsTest);

} // namespace
