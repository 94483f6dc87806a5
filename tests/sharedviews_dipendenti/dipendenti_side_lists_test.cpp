// The side lists of the selected employee on both engines over a work-plan fixture: the sites
// with their days and the total, ordinary and overtime hours over every exported planning day;
// the vehicles and operations of the period with their hours; the summary of the period by kind
// of activity; empty with two employees selected or none listed; double clicks asking the frame
// for the site's or the vehicle's card.
#include "DipendentiFixture.h"

#include "data/DipendentiSet.h"
#include "db/Session.h"

namespace {

constexpr double kHour = 1.0 / 24;

class DipendentiSideListsTest : public dipendentitest::DipendentiTest {
protected:
    void SetUp() override
    {
        DipendentiTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Rossi works 8 hours a day; D'Angelo has no working time.
        ASSERT_EQ(m_session.Execute((L"UPDATE Dipendenti SET OreLav = " + Real(8 * kHour) + L" WHERE IDDipendente = " +
                                     std::to_wstring(d02))
                                        .c_str()),
                  S_OK);
        site = Insert(L"Cantieri", L"IDCantiere", L"IDDitta, Codice, Descrizione, DataInit",
                      L"1, 'CA01', 'Scuola di Lodi', '2024-02-01 00:00:00'");
        // A site started before the period is not listed, though worked in it.
        const long old = Insert(L"Cantieri", L"IDCantiere", L"IDDitta, Codice, Descrizione, DataInit, DataScad",
                                L"1, 'CA00', 'Vecchio', '2023-05-01 00:00:00', '2024-12-31 00:00:00'");
        vehicle = Insert(L"Automezzi", L"IDAutomezzo", L"IDDitta, Codice, Nome, Targa, Tipo, Dismesso",
                         L"1, 'V1', 'Furgone', 'AB123CD', 1, 0");
        const long crane =
            Insert(L"Automezzi", L"IDAutomezzo", L"IDDitta, Codice, Nome, Tipo, Dismesso", L"1, 'V2', 'Gru', 6, 0");
        const long posa = Insert(L"Operazioni", L"IDOperazione", L"IDDitta, Codice, Descrizione", L"1, 'OP1', 'Posa'");
        const long collaudo =
            Insert(L"Operazioni", L"IDOperazione", L"IDDitta, Codice, Descrizione", L"1, 'OP2', 'Collaudo'");

        const long march1 = Day(L"2024-03-01", 1), march2 = Day(L"2024-03-02", 1), march3 = Day(L"2024-03-03", 0);
        const long dec31 = Day(L"2023-12-31", 1), april1 = Day(L"2024-04-01", 1), may2 = Day(L"2024-05-02", 1);
        // Site work: 10 and 6 hours in the period, 8 before it, 4 on a day not exported.
        Row(march1, d02, site, vehicle, posa, Real(10 * kHour), 1);
        Row(march2, d02, site, vehicle, posa, Real(6 * kHour), 1);
        Row(march3, d02, site, vehicle, posa, Real(4 * kHour), 1);
        Row(dec31, d02, site, vehicle, posa, Real(8 * kHour), 1);
        Row(march1, d02, old, 0, 0, Real(1 * kHour), 1);
        // Other activities on 1 April; a span that rounds to the second.
        Row(april1, d02, 0, 0, 0, Real(8 * kHour), 3);
        Row(april1, d02, 0, 0, 0, Real(4 * kHour), 5);
        Row(april1, d02, 0, crane, 0, L"NULL", 4);
        Row(april1, d02, 0, 0, 0, Real(2 * kHour), 2);
        Row(april1, d02, 0, 0, 0, Real(1 * kHour), 7);
        Row(april1, d02, 0, 0, 0, Real(3 * kHour), 10);
        Row(april1, d02, 0, 0, collaudo, Real((3600 + 29.6) / 86400), 9);
        // D'Angelo: one long day on the site.
        Row(may2, d01, site, 0, 0, Real(10 * kHour), 1);
    }

    static std::wstring Real(double value)
    {
        wchar_t text[40];
        swprintf(text, 40, L"%.17g", value);
        return text;
    }
    long Day(const std::wstring& day, int exported)
    {
        return Insert(L"Pianificazioni", L"IDPianificazione", L"IDDitta, Data, Esportato",
                      L"1, '" + day + L" 00:00:00', " + std::to_wstring(exported));
    }
    void Row(long plan, long employee, long cantiere, long automezzo, long lavoro, const std::wstring& ore, int tipo)
    {
        const auto id = [](long value) { return value ? std::to_wstring(value) : std::wstring(L"NULL"); };
        Insert(L"SottoPiani", L"IDSottoPiano", L"IDPianificazione, IDDipendente, IDCantiere, IDAutomezzo, IDLavoro, Ore, TipoCant",
               std::to_wstring(plan) + L", " + std::to_wstring(employee) + L", " + id(cantiere) + L", " + id(automezzo) +
                   L", " + id(lavoro) + L", " + ore + L", " + std::to_wstring(tipo));
    }

    void ShowWithSideLists(long selected)
    {
        Show();
        for (CListCtrl** list : {&commesse, &automezzi, &lavori, &altro}) {
            *list = new CListCtrl(frame, wxID_ANY, wxDefaultPosition, wxSize(300, 100), LVS_REPORT);
            for (int c = 0; c < 15; ++c)
                (*list)->InsertColumn(c, "c");
        }
        view->ReselectIds({selected});
        view->SetListCommesse(commesse);
        view->SetListAutomezzi(automezzi);
        view->SetListLavori(lavori);
        view->SetListAltro(altro);
    }
    void TearDown() override
    {
        if (view) {
            view->SetListCommesse(nullptr);
            view->SetListAutomezzi(nullptr);
            view->SetListLavori(nullptr);
            view->SetListAltro(nullptr);
        }
        DipendentiTest::TearDown();
    }

    using Rows_ = std::vector<std::vector<wxString>>;
    static Rows_ Rows(CListCtrl& list, int columns)
    {
        Rows_ out;
        for (int r = 0; r < list.GetItemCount(); ++r) {
            std::vector<wxString> row;
            for (int c = 0; c < columns; ++c)
                row.push_back(list.GetItemText(r, c));
            out.push_back(row);
        }
        return out;
    }

    CListCtrl *commesse = nullptr, *automezzi = nullptr, *lavori = nullptr, *altro = nullptr;
    long site = 0, vehicle = 0;
};

using Rows_ = std::vector<std::vector<wxString>>;

TEST_P(DipendentiSideListsTest, ShowTheSelectedEmployeesWorkPlans)
{
    ShowWithSideLists(d02);
    // The site over every exported day: 10, 6 and 8 hours against 8 a day.
    EXPECT_EQ(Rows(*commesse, 8),
              (Rows_{{"CA01", "Scuola di Lodi", "01/02/2024", "", "3", "24.00.00", "22.00.00", "2.00.00"}}));
    EXPECT_EQ(commesse->GetItemData(0), site);
    // Vehicles of the period; a vehicle whose rows have no hours shows none.
    EXPECT_EQ(Rows(*automezzi, 4), (Rows_{{"V1", "Furgone", "AB123CD", "16.00.00"}, {"V2", "Gru", "", "00.00.00"}}));
    EXPECT_EQ(automezzi->GetItemData(0), vehicle);
    // Operations of the period by description; the span rounded to the second.
    EXPECT_EQ(Rows(*lavori, 3), (Rows_{{"OP2", "Collaudo", "1.00.30"}, {"OP1", "Posa", "16.00.00"}}));
    // The summary: days and hours of kinds 3, 5, 4, 6, 10, the grouped kinds, then the site,
    // holiday and leave hours split day by day: 11, 6 and 10 hours (8 + 2) against 8 a day.
    EXPECT_EQ(Rows(*altro, 15),
              (Rows_{{"1", "8.00.00", "1", "4.00.00", "1", "0.00.00", "0", "0.00.00", "1", "3.00.00", "3", "3.00.00",
                      "27.00.00", "22.00.00", "5.00.00"}}));

    // Without a working time: 8 hours a day for the sites, none in the summary.
    view->ReselectIds({d01});
    EXPECT_EQ(Rows(*commesse, 8), (Rows_{{"CA01", "Scuola di Lodi", "01/02/2024", "", "1", "10.00.00", "8.00.00", "2.00.00"}}));
    const Rows_ summary = Rows(*altro, 15);
    ASSERT_EQ(summary.size(), 1u);
    EXPECT_EQ((std::vector<wxString>(summary[0].begin() + 12, summary[0].end())),
              (std::vector<wxString>{"10.00.00", "0.00.00", "10.00.00"}));
    EXPECT_EQ(automezzi->GetItemCount(), 0);

    // Two employees selected: every side list is empty; so is a filter that lists nobody.
    view->ReselectIds({d01, d02});
    for (CListCtrl* list : {commesse, automezzi, lavori, altro})
        EXPECT_EQ(list->GetItemCount(), 0);
    view->ReselectIds({d02});
    EXPECT_EQ(commesse->GetItemCount(), 1);
    ApplyFilter(0, "QQ");
    for (CListCtrl* list : {commesse, automezzi, lavori, altro})
        EXPECT_EQ(list->GetItemCount(), 0);
}

TEST_P(DipendentiSideListsTest, DoubleClicksAskTheFrameForTheSiteOrTheVehicle)
{
    frame->ServeViews();
    ShowWithSideLists(d02);
    struct Case {
        WPARAM list;
        int kind;
        CListCtrl* side;
        long id;
    };
    const Case cases[] = {{1, CDipendentiView::kViewKindCantieri, commesse, site},
                          {2, CDipendentiView::kViewKindAutomezzi, automezzi, vehicle}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // A refusal leaves the list as it is; a card stored refills it.
        frame->ScriptAnswer(WM_RECORDOPEN, c.kind, 0);
        c.side->SetItemText(0, 0, "changed");
        EXPECT_EQ(SendMessage(&List(), WM_LISTDBLCLK, c.list, 0), 1);
        EXPECT_EQ(Count(WM_RECORDOPEN, static_cast<WPARAM>(c.kind), c.id), 1);
        EXPECT_EQ(c.side->GetItemText(0, 0), "changed");
        frame->ScriptAnswer(WM_RECORDOPEN, c.kind, 1);
        SendMessage(&List(), WM_LISTDBLCLK, c.list, 0);
        EXPECT_NE(c.side->GetItemText(0, 0), "changed");
    }
    // The operations and the summary open nothing.
    const size_t before = frame->GetMessages().size();
    EXPECT_EQ(SendMessage(&List(), WM_LISTDBLCLK, 3, 0), 1);
    EXPECT_EQ(SendMessage(&List(), WM_LISTDBLCLK, 4, 0), 1);
    EXPECT_EQ(frame->GetMessages().size(), before);
}

SHVW_ENGINES(DipendentiSideListsTest);

} // namespace
