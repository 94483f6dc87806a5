// The intervention sheet while other workstations write on the same database: a save that waits
// for one goes back to the sheet at "Annulla", what another deleted or changed meanwhile is
// found at the save and told, nothing written; on the file and on the server.
#include "SheetFixture.h"

#include "PropSheetEx.h"
#include "core/WriteRetry.h"
#include "db/Utf8.h"
#include "interventions/ScarichiDlg.h"

#include "OtherWorkstation.h"

#include <chrono>

namespace {

// The other workstation holds the file's write lock past this one's wait: "Annulla" at the busy
// message leaves the sheet open on its page with everything typed and nothing stored; once the
// other workstation lets go, Finish stores it all.
TEST_F(SheetTest, AnnullaAtTheBusyMessageGoesBackToTheSheetWithWhatWasTyped)
{
    const long plant = AddPlant(0, 0, 20.0);
    testenv::OtherWorkstation other(DatabaseFile());
    const testenv::LockWaitForTest shortWait(300);
    bool keptOpen = false;
    int pageBefore = -1, pageAfter = -2;
    long storedMeanwhile = -1;
    const long visits = Number(L"SELECT COUNT(*) FROM Interventi");
    const long id = Open(true, plant, 0, 0, [&](CPropSheetEx& sheet) {
        FillNewSheet(sheet);
        pageBefore = sheet.GetActiveIndex();
        ASSERT_TRUE(other.HoldWriteLock(std::chrono::milliseconds(3000)));
        hook.Answer(wxID_CANCEL);
        Press(sheet, ID_WIZFINISH);
        keptOpen = sheet.IsModal();
        pageAfter = sheet.GetActiveIndex();
        storedMeanwhile = Number(L"SELECT COUNT(*) FROM Interventi") - visits;
        EXPECT_FALSE(InTransaction());
        ASSERT_TRUE(other.Finished());
        Press(sheet, ID_WIZFINISH);
    });
    EXPECT_EQ(hook.last(), writeretry::BusyMessage());
    EXPECT_TRUE(keptOpen);
    EXPECT_EQ(pageAfter, pageBefore);
    EXPECT_EQ(storedMeanwhile, 0);
    ASSERT_GT(id, 0) << hook.last();
    EXPECT_EQ(One(L"SELECT NumeroDocumento FROM Interventi WHERE IDIntervento = " + std::to_wstring(id)), L"77/B");
    EXPECT_EQ(Number(L"SELECT COUNT(*) FROM Scarichi WHERE IDIntervento = " + std::to_wstring(id)), 1);
    EXPECT_FALSE(InTransaction());
}

// The same cases on the file (another process) and on the server (another session).
class Workstations : public SheetTest, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        if (GetParam()) {
            REQUIRE_PG();
        }
        SheetTest::SetUp();
        if (!HasFatalFailure() && GetParam())
            MoveToServer();
    }

    // Another workstation runs a statement and commits it.
    void Other(const std::wstring& sql)
    {
        if (!GetParam()) {
            testenv::OtherWorkstation other(DatabaseFile());
            ASSERT_TRUE(other.Run(db::ToUtf8(sql) + ";", std::chrono::milliseconds(5000))) << wxString(sql);
            return;
        }
        if (!other.IsOpen()) {
            ASSERT_EQ(otherSource.OpenFromInitializationString(serverText.c_str()), S_OK);
            ASSERT_EQ(other.Open(otherSource), S_OK);
        }
        ASSERT_EQ(other.Execute(sql.c_str()), S_OK) << wxString(sql);
    }

    db::CDataSource otherSource;
    db::CSession other;
};

// A plant deleted while its new visit is open: Finish stores no visit, no spare part and uses no
// number, and says what happened.
TEST_P(Workstations, ANewVisitOfAPlantDeletedMeanwhileStoresNothing)
{
    const long plant = AddPlant(0, 0, 20.0);
    const long visits = Number(L"SELECT COUNT(*) FROM Interventi");
    const long parts = Number(L"SELECT COUNT(*) FROM Scarichi");
    const long id = Open(true, plant, 0, 0, [&](CPropSheetEx& sheet) {
        FillNewSheet(sheet, [&] { Other(L"DELETE FROM Impianti WHERE IDImpianto = " + std::to_wstring(plant)); });
        Press(sheet, ID_WIZFINISH);
    });
    EXPECT_EQ(id, 0);
    EXPECT_TRUE(hook.saw(wxString::FromUTF8(
        "L'impianto è stato eliminato da un'altra postazione: l'intervento non è stato salvato.")))
        << hook.last();
    EXPECT_EQ(Number(L"SELECT COUNT(*) FROM Interventi"), visits);
    EXPECT_EQ(Number(L"SELECT COUNT(*) FROM Scarichi"), parts);
    EXPECT_FALSE(InTransaction());
}

// A spare part's article deleted meanwhile: nothing stored, the sheet stays on its spare parts;
// with the row taken out, Finish stores the visit.
TEST_P(Workstations, ASparePartDeletedMeanwhileKeepsTheSheetAndStoresNothing)
{
    const long plant = AddPlant(0, 0, 20.0);
    bool keptOpen = false;
    wxString shown;
    long storedMeanwhile = -1;
    const long visits = Number(L"SELECT COUNT(*) FROM Interventi");
    const long parts = Number(L"SELECT COUNT(*) FROM Scarichi");
    const long id = Open(true, plant, 0, 0, [&](CPropSheetEx& sheet) {
        FillNewSheet(sheet, [&] { Other(L"DELETE FROM Articoli WHERE Codice = 'UG-10'"); });
        Press(sheet, ID_WIZFINISH);
        keptOpen = sheet.IsModal();
        shown = Page(sheet) ? Page(sheet)->GetCaption() : wxString();
        storedMeanwhile = Number(L"SELECT COUNT(*) FROM Interventi") - visits;
        auto* spareParts = dynamic_cast<CScarichiDlg*>(Page(sheet));
        ASSERT_NE(spareParts, nullptr);
        wxCommandEvent none;
        spareParts->OnRimuovi(none);
        ASSERT_TRUE(GoTo(sheet, "Manutentore"));
        Press(sheet, ID_WIZFINISH);
    });
    EXPECT_TRUE(hook.saw(wxString::FromUTF8("L'articolo \"Ugello 10\" è stato eliminato da un'altra postazione: "
                                            "l'intervento non è stato salvato. Togliere la riga dalla scheda "
                                            "\"Scarico Ricambi\" e salvare di nuovo.")))
        << hook.last();
    EXPECT_TRUE(keptOpen);
    EXPECT_EQ(shown, "Scarico Ricambi");
    EXPECT_EQ(storedMeanwhile, 0);
    ASSERT_GT(id, 0) << hook.last();
    EXPECT_EQ(Number(L"SELECT COUNT(*) FROM Scarichi"), parts);
}

// Two editors of one visit: the later OK finds the other's save, asks, and neither overwrites
// silently nor loses what was typed: "Annulla" goes back to the sheet, "Sì" overwrites knowingly,
// "No" opens the sheet again on what the other stored. A visit deleted meanwhile is told.
TEST_P(Workstations, TheLaterOfTwoEditorsIsAskedBeforeOverwriting)
{
    const long plant = AddPlant(0, 0, 20.0);
    Exec(L"INSERT INTO Interventi (IDImpianto, DataIntervento, NumeroDocumento, Totale) VALUES (" +
         std::to_wstring(plant) + L", '2025-02-03', '5', 80)");
    const long id = Number(L"SELECT MAX(IDIntervento) FROM Interventi");
    const std::wstring where = L" WHERE IDIntervento = " + std::to_wstring(id);
    const wxString changed = wxString::FromUTF8(
        "L'intervento è stato modificato da un'altra postazione dopo l'apertura della scheda.");

    bool keptOpen = false;
    long totalMeanwhile = -1;
    Open(false, plant, id, 0, [&](CPropSheetEx& sheet) {
        Other(L"UPDATE Interventi SET Totale = 95" + where);
        hook.Answer(wxID_CANCEL);
        Press(sheet, wxID_OK);
        keptOpen = sheet.IsModal();
        totalMeanwhile = Number(L"SELECT Totale FROM Interventi" + where);
        hook.Answer(wxID_YES);
        Press(sheet, wxID_OK);
    });
    EXPECT_TRUE(hook.last().StartsWith(changed)) << hook.last();
    EXPECT_TRUE(keptOpen);
    EXPECT_EQ(totalMeanwhile, 95);
    EXPECT_EQ(Number(L"SELECT Totale FROM Interventi" + where), 80); // overwritten knowingly

    int opened = 0;
    Open(false, plant, id, 0, [&](CPropSheetEx& sheet) {
        if (++opened == 1) {
            Other(L"UPDATE Interventi SET Totale = 96" + where);
            hook.Answer(wxID_NO);
        }
        Press(sheet, wxID_OK);
    });
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(Number(L"SELECT Totale FROM Interventi" + where), 96); // reloaded, then saved as read

    Open(false, plant, id, 0, [&](CPropSheetEx& sheet) {
        Other(L"DELETE FROM Interventi" + where);
        Press(sheet, wxID_OK);
    });
    EXPECT_EQ(hook.last(), wxString::FromUTF8("L'intervento è stato eliminato da un'altra postazione: le modifiche "
                                              "non sono state salvate."));
    EXPECT_EQ(Number(L"SELECT COUNT(*) FROM Interventi" + where), 0);
    EXPECT_FALSE(InTransaction());
}

INSTANTIATE_TEST_SUITE_P(Engines, Workstations, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Postgres" : "Sqlite");
                         });

} // namespace
