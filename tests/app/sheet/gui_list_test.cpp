// The interventions list's commands in the real main window: the context menu's rules, a new
// visit (the sheet, or "Verifica Bruciatori" with a new visit group), opening a row by its own
// kind, deleting the selected visits in one transaction, and printing through the active view.
#include "SheetFixture.h"

#include "PropSheetEx.h"
#include "interventions/ListMenu.h"
#include "interventions/VerBrucDialog.h"
#include "plants/MainFrame.h"
#include "plants/MainMessages.h"

#include "Gui.h"
#include "OtherWorkstation.h"
#include "core/WriteRetry.h"

#include <wx/docview.h>
#include <wx/menu.h>

#include <memory>

namespace {

class ListCommands : public SheetTest {
protected:
    // Selects one or more rows of the list, alone.
    void SelectRows(std::initializer_list<long> rows)
    {
        CListOut* list = List();
        for (long n = 0; n < list->GetItemCount(); ++n)
            list->SetItemState(n, 0, wxLIST_STATE_SELECTED);
        for (long n : rows)
            list->SetItemState(n, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
    void Command(int id)
    {
        wxCommandEvent command(wxEVT_MENU, id);
        command.SetEventObject(List());
        List()->ProcessWindowEvent(command);
    }
    // The visit group "Verifica Bruciatori" opened with, or -1 when it did not open.
    long BurnerVisitGroup(const std::function<void()>& action)
    {
        long group = -1;
        testenv::DriveNextModal<CVerBrucDialog>(hook, [&](CVerBrucDialog& d) { group = d.m_nIDGruppo; });
        action();
        hook.onDialog = [](wxDialog*) { return static_cast<int>(wxID_CANCEL); };
        return group;
    }
    // Whether the sheet opened (new or for editing), cancelled at once.
    bool SheetOpened(const std::function<void()>& action)
    {
        bool opened = false;
        testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx&) { opened = true; });
        action();
        hook.onDialog = [](wxDialog*) { return static_cast<int>(wxID_CANCEL); };
        return opened;
    }
    void AddVisit(long plant, long group, const wchar_t* day, long burner = 0)
    {
        Exec(L"INSERT INTO Interventi (IDImpianto, IDGruppo, DataIntervento, IDBruciatore) VALUES (" +
             std::to_wstring(plant) + L", " + std::to_wstring(group) + L", '" + day + L"', " +
             (burner ? std::to_wstring(burner) : L"NULL") + L")");
    }
};

TEST_F(ListCommands, TheMenuGreysOpenAndDeleteWithoutARowAndOpenWithSeveral)
{
    const long plant = AddPlant(0, 0, 20.0);
    AddVisit(plant, 0, L"2020-01-05");
    AddVisit(plant, 0, L"2021-01-05");
    SendMessage(List(), WM_SELECTRECORD, 1, plant);
    const struct {
        long row;
        std::initializer_list<long> selected;
        bool open, remove;
    } cases[] = {{-1, {}, false, false}, {0, {0}, true, true}, {1, {0, 1}, false, true}};
    for (const auto& c : cases) {
        SelectRows(c.selected);
        std::unique_ptr<wxMenu> menu(MakeListMenu(*List(), c.row));
        EXPECT_EQ(menu->IsEnabled(IDCP_OPEN), c.open) << c.row;
        EXPECT_EQ(menu->IsEnabled(IDCP_DELETE), c.remove) << c.row;
        EXPECT_TRUE(menu->IsEnabled(IDCP_NEW));
        EXPECT_EQ(menu->GetLabelText(IDCP_PRINT), "Stampa");
    }
    // From the keyboard nothing is shown (a shown menu would wait here for a choice).
    ShowListMenu(*List(), wxDefaultPosition);
    wxUpdateUIEvent print(IDCP_PRINT);
    SelectRows({});
    List()->ProcessWindowEvent(print);
    EXPECT_FALSE(print.GetEnabled());
}

TEST_F(ListCommands, NewOpensTheSheetOrTheBurnersWithTheNextVisitGroup)
{
    const long small = AddPlant(0, 0, 20.0);
    const long large = AddPlant(0, 0, 50.0);
    Exec(L"INSERT INTO Bruciatori (IDImpianto, Matricola) VALUES (" + std::to_wstring(large) + L", 'B1')");

    SendMessage(List(), WM_SELECTRECORD, 1, small);
    EXPECT_TRUE(SheetOpened([&] { Command(IDCP_NEW); }));
    SendMessage(List(), WM_SELECTRECORD, 1, large);
    EXPECT_EQ(BurnerVisitGroup([&] { Command(IDCP_NEW); }), 1); // an empty table
    AddVisit(small, 7, L"2020-01-05");
    EXPECT_EQ(BurnerVisitGroup([&] { Command(IDCP_NEW); }), 8);

    // Without a plant, "&Nuova" does nothing.
    SendMessage(List(), WM_SELECTRECORD, 0, 0);
    EXPECT_EQ(BurnerVisitGroup([&] { Command(IDCP_NEW); }), -1);
    EXPECT_FALSE(SheetOpened([&] { Command(IDCP_NEW); }));
}

TEST_F(ListCommands, ARowIsOpenedAndDeletedByItsOwnKind)
{
    // A plant that got burners after an ungrouped intervention, whose key equals the number of
    // a visit group of another plant.
    const long plant = AddPlant(0, 0, 50.0);
    const long other = AddPlant(0, 0, 50.0);
    Exec(L"INSERT INTO Bruciatori (IDImpianto, Matricola) VALUES (" + std::to_wstring(plant) + L", 'B1')");
    AddVisit(plant, 0, L"2019-01-05");
    const long single = Number(L"SELECT MAX(IDIntervento) FROM Interventi");
    AddVisit(other, single, L"2020-02-02");
    AddVisit(plant, 3, L"2021-03-03");
    AddVisit(plant, 3, L"2021-03-03");
    Exec(L"INSERT INTO InterventiF (IDIntervento) VALUES (" + std::to_wstring(single) + L")");
    Exec(L"INSERT INTO InterventiLomb (IDIntervento) SELECT IDIntervento FROM Interventi WHERE IDGruppo = 3");
    // A part loaded 10 times and unloaded once by every intervention.
    Exec(L"INSERT INTO Articoli (Codice) VALUES ('R1')");
    const long article = Number(L"SELECT MAX(IDArticolo) FROM Articoli");
    Exec(L"INSERT INTO SottoCarichi (IDArticolo, Qt) VALUES (" + std::to_wstring(article) + L", 10)");
    Exec(L"INSERT INTO Scarichi (IDArticolo, Qt, IDIntervento) SELECT " + std::to_wstring(article) +
         L", 1, IDIntervento FROM Interventi");
    SendMessage(List(), WM_SELECTRECORD, 1, plant);
    ASSERT_EQ(List()->GetItemCount(), 2); // the group of 2021, then the intervention of 2019

    EXPECT_EQ(BurnerVisitGroup([&] { List()->OnOpen(0); }), 3);
    bool sheet = false, burners = false;
    testenv::DriveNextModal<CPropSheetEx>(
        hook, [&](CPropSheetEx&) { sheet = true; },
        [&](wxDialog* d) {
            burners = burners || dynamic_cast<CVerBrucDialog*>(d);
            return static_cast<int>(wxID_CANCEL);
        });
    List()->OnOpen(1);
    hook.onDialog = [](wxDialog*) { return static_cast<int>(wxID_CANCEL); };
    EXPECT_TRUE(sheet);
    EXPECT_FALSE(burners);

    // A failure at the last statement leaves every selected visit in place, the rows deleted
    // before it included.
    Exec(L"CREATE TRIGGER refuse BEFORE DELETE ON Interventi WHEN OLD.IDIntervento = " + std::to_wstring(single) +
         L" BEGIN SELECT RAISE(ABORT, 'no'); END");
    SelectRows({0, 1});
    hook.Answer(wxID_YES);
    Command(IDCP_DELETE);
    EXPECT_TRUE(hook.saw("Si desidera eliminare le manutenzioni selezionate? Attenzione l'operazione non può essere "
                         "annullata!"));
    EXPECT_EQ(Number(L"SELECT COUNT(*) FROM Interventi"), 4);
    EXPECT_EQ(Number(L"SELECT COUNT(*) FROM InterventiF"), 1);
    EXPECT_EQ(Number(L"SELECT COUNT(*) FROM InterventiLomb"), 2);
    EXPECT_EQ(Number(L"SELECT COUNT(*) FROM Scarichi"), 4);
    EXPECT_EQ(List()->GetItemCount(), 2);

    Exec(L"DROP TRIGGER refuse");
    SelectRows({0, 1});
    hook.Answer(wxID_YES);
    SendMessage(List(), WM_DELETEINTERVENTI, 0, 0);
    EXPECT_EQ(List()->GetItemCount(), 0);
    EXPECT_EQ(Number(L"SELECT COUNT(*) FROM Interventi"), 1); // the other plant's visit group
    EXPECT_EQ(Number(L"SELECT IDGruppo FROM Interventi"), single);
    EXPECT_EQ(Number(L"SELECT COUNT(*) FROM InterventiF"), 0);
    EXPECT_EQ(Number(L"SELECT COUNT(*) FROM InterventiLomb"), 0);
    // The parts of the deleted interventions go with them, and the stock is recomputed.
    EXPECT_EQ(Number(L"SELECT COUNT(*) FROM Scarichi"), 1);
    EXPECT_EQ(Number(L"SELECT Giacenza FROM Articoli WHERE Codice = 'R1'"), 9);
}

// Another workstation (a process of its own) holds the file's write lock past this one's wait:
// a new visit group, read under its numbering lock, and a delete each offer "Riprova" and, chosen,
// go on once the lock is let go.
TEST_F(ListCommands, ANewGroupAndADeleteThatFindTheDatabaseBusyOfferRiprova)
{
    const long plant = AddPlant(0, 0, 50.0);
    Exec(L"INSERT INTO Bruciatori (IDImpianto, Matricola) VALUES (" + std::to_wstring(plant) + L", 'B1')");
    AddVisit(plant, 4, L"2021-03-03");
    SendMessage(List(), WM_SELECTRECORD, 1, plant);
    ASSERT_EQ(List()->GetItemCount(), 1);
    const testenv::LockWaitForTest shortWait(200);
    const struct {
        const char* name;
        std::function<void()> run;
    } cases[] = {
        {"Nuova", [&] { EXPECT_EQ(BurnerVisitGroup([&] { Command(IDCP_NEW); }), 5); }},
        {"Elimina",
         [&] {
             SelectRows({0});
             hook.Answer(wxID_YES);
             Command(IDCP_DELETE);
             EXPECT_EQ(Number(L"SELECT COUNT(*) FROM Interventi"), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = hook.messages().size();
        testenv::OtherWorkstation other(DatabaseFile());
        ASSERT_TRUE(other.HoldWriteLock(std::chrono::milliseconds(1200)));
        // Every message box left unplanned gets its first button: "Riprova".
        c.run();
        EXPECT_TRUE(other.Finished());
        ASSERT_GT(hook.messages().size(), before);
        EXPECT_EQ(hook.last(), writeretry::BusyMessage());
    }
}

TEST_F(ListCommands, PrintReachesTheActiveViewWithASelectedRow)
{
    const long plant = AddPlant(0, 0, 20.0);
    AddVisit(plant, 0, L"2020-01-05");
    SendMessage(List(), WM_SELECTRECORD, 1, plant);
    wxView* view = Frame()->GetView(Frame()->GetActiveMainView());
    ASSERT_NE(view, nullptr);
    int printed = 0;
    view->Bind(
        wxEVT_VMR_MESSAGE, [&](VmrMessageEvent& e) { ++printed, e.SetResult(0); },
        static_cast<int>(WM_PRINTMANUTENZIONE));
    wxUpdateUIEvent update(IDCP_PRINT);
    List()->ProcessWindowEvent(update);
    EXPECT_TRUE(update.GetEnabled());
    Command(IDCP_PRINT);
    EXPECT_EQ(printed, 1);
}

} // namespace
