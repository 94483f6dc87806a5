// The intervention sheet on the server database: the whole edit is one transaction there too.
#include "SheetFixture.h"

#include "PropSheetEx.h"
#include "interventions/CaldLomb.h"
#include "interventions/DocumentNumber.h"
#include "interventions/ManSixth.h"
#include "interventions/ScarichiDlg.h"

#include "OtherWorkstation.h"
#include "PgTest.h"

#include <wx/datetime.h>
#include <wx/textctrl.h>

namespace {

class SheetOnServer : public SheetTest {
protected:
    void SetUp() override
    {
        REQUIRE_PG();
        SheetTest::SetUp();
        if (!HasFatalFailure())
            MoveToServer();
    }
};

TEST_F(SheetOnServer, CancelLeavesEveryTableAsItWasAndFinishWritesTheVisit)
{
    const long plant = AddPlant(0, 0, 20.0);
    Exec(L"INSERT INTO Interventi (IDImpianto, DataIntervento, NumeroDocumento) VALUES (" + std::to_wstring(plant) +
         L", '2025-02-03', '5')");
    const long old = Number(L"SELECT MAX(IDIntervento) FROM Interventi");
    Exec(L"INSERT INTO InterventiF (IDIntervento, LibCentrale) VALUES (" + std::to_wstring(old) + L", 1)");

    auto unload = [](CPropSheetEx& sheet) {
        if (Page(sheet)->GetCaption() != "Scarico Ricambi")
            return;
        auto* page = dynamic_cast<CScarichiDlg*>(Page(sheet));
        wxCommandEvent none;
        SetText(sheet, CScarichiDlg::IDC_QT, "2");
        page->OnInserisci(none);
        page->OnInserisci(none);
        page->OnRimuovi(none);
    };
    wxString typedAhead;
    Open(true, plant, 0, 0, [&](CPropSheetEx& sheet) {
        ASSERT_TRUE(GoTo(sheet, "Scarico Ricambi"));
        unload(sheet);
        // The code's LIKE pattern with its escape works on the server too.
        Ctrl<wxTextCtrl>(sheet, CScarichiDlg::IDC_CODICE)->SetValue("ug_");
        typedAhead = Ctrl<wxTextCtrl>(sheet, CScarichiDlg::IDC_CODICE)->GetValue();
        Ctrl<wxTextCtrl>(sheet, CScarichiDlg::IDC_CODICE)->SetValue("ug-");
        typedAhead += "|" + Ctrl<wxTextCtrl>(sheet, CScarichiDlg::IDC_CODICE)->GetValue();
        Press(sheet, wxID_CANCEL);
    });
    EXPECT_EQ(typedAhead, "ug_|UG-10");
    EXPECT_EQ(Number(L"SELECT COUNT(*) FROM Scarichi"), 0);
    EXPECT_EQ(Number(L"SELECT COUNT(*) FROM Interventi"), 1);
    EXPECT_FALSE(InTransaction());

    // The documentation row of a plant that no longer needs it: kept on Cancel, gone on OK.
    const std::wstring docs = L"SELECT COUNT(*) FROM InterventiF WHERE IDIntervento = " + std::to_wstring(old);
    Open(false, plant, old, 0, [](CPropSheetEx& sheet) { Press(sheet, wxID_CANCEL); });
    EXPECT_EQ(Number(docs), 1);
    Open(false, plant, old, 0, [](CPropSheetEx& sheet) { Press(sheet, wxID_OK); });
    EXPECT_EQ(Number(docs), 0);

    const long id = Open(true, plant, 0, 0, [&](CPropSheetEx& sheet) {
        for (int i = 0; i < 12 && Page(sheet)->GetCaption() != "Manutentore"; ++i) {
            unload(sheet);
            FillRequired(sheet);
            Press(sheet, ID_WIZNEXT);
        }
        Press(sheet, ID_WIZFINISH);
    });
    ASSERT_GT(id, 0) << hook.last();
    EXPECT_EQ(Number(L"SELECT COUNT(*) FROM Scarichi WHERE IDIntervento = " + std::to_wstring(id)), 1);
    EXPECT_EQ(One(L"SELECT NumeroDocumento FROM Interventi WHERE IDIntervento = " + std::to_wstring(id)), L"1");
    EXPECT_EQ(wxString(One(L"SELECT DichConf FROM Interventi WHERE IDIntervento = " + std::to_wstring(id))).Upper(),
              "SI");
    EXPECT_FALSE(InTransaction());
}

// The year's numbering lock is taken only in the short transaction after every dialog: another
// workstation's Finish does not wait while this one's regional dialog is open.
TEST_F(SheetOnServer, AnotherWorkstationNumbersWhileTheRegionalDataAreOpen)
{
    const long plant = AddPlant(0, 0, 20.0);
    // The other workstation waits at most a second for any lock: were this one's lock held
    // while its dialog is open, the other's Finish would fail.
    const testenv::LockWaitForTest secondAtMost(1000);
    db::CDataSource otherSource;
    db::CSession other;
    ASSERT_EQ(otherSource.OpenFromInitializationString(serverText.c_str()), S_OK);
    ASSERT_EQ(other.Open(otherSource), S_OK);

    HRESULT otherSaved = E_FAIL;
    int regional = 0;
    const long id = Open(true, plant, 0, 0, [](CPropSheetEx& sheet) {
        for (int i = 0; i < 12 && Page(sheet); ++i) {
            FillRequired(sheet);
            if (Page(sheet)->GetCaption() == "Manutentore")
                break;
            Press(sheet, ID_WIZNEXT);
        }
        SetCheck(sheet, CManSixth::IDC_ALTRIDATI, true);
        Press(sheet, ID_WIZFINISH);
    }, [&](wxDialog* dialog) {
        if (!dynamic_cast<CCaldLomb*>(dialog))
            return static_cast<int>(wxID_CANCEL);
        ++regional;
        // The other workstation's whole Finish: lock, check, insert, commit.
        const int year = wxDateTime::Now().GetYear();
        wxString next;
        const std::vector<wxString> seen = docnum::ReadYearNumbers(other, year);
        const wxString number = docnum::NextDocumentNumber(seen);
        otherSaved = other.StartTransaction();
        if (otherSaved == S_OK && docnum::ConfirmNumber(other, year, number, number, seen, next) != docnum::Check::Ok)
            otherSaved = E_FAIL;
        if (otherSaved == S_OK)
            otherSaved = other.Execute((L"INSERT INTO Interventi (IDImpianto, DataIntervento, NumeroDocumento) VALUES (" +
                                        std::to_wstring(plant) + L", CURRENT_TIMESTAMP, '" +
                                        number.ToStdWstring() + L"')").c_str());
        if (otherSaved == S_OK)
            otherSaved = other.Commit();
        else if (other.IsTransactionActive())
            other.Abort();
        return static_cast<int>(wxID_CANCEL);
    });
    EXPECT_EQ(regional, 1);
    EXPECT_EQ(otherSaved, S_OK);
    // This workstation's number, checked again under the lock, is the next one.
    ASSERT_GT(id, 0) << hook.last();
    EXPECT_EQ(One(L"SELECT NumeroDocumento FROM Interventi WHERE IDIntervento = " + std::to_wstring(id)), L"2");
    EXPECT_EQ(Number(L"SELECT COUNT(*) FROM Interventi"), 2);
    EXPECT_FALSE(InTransaction());
}

// A Finish the server refuses (here a trigger) is told and keeps the sheet as typed, its
// transaction rolled back; the next Finish stores it.
TEST_F(SheetOnServer, AFinishTheDatabaseRefusesKeepsTheSheetWithWhatWasTyped)
{
    ExpectARefusedFinishKeepsTheSheet({L"CREATE FUNCTION refuse_intervento() RETURNS trigger AS $$ BEGIN RAISE "
                                       L"EXCEPTION 'intervento rifiutato'; END $$ LANGUAGE plpgsql",
                                       L"CREATE TRIGGER Interventi_Refuse BEFORE INSERT ON Interventi FOR EACH ROW "
                                       L"EXECUTE FUNCTION refuse_intervento()"},
                                      L"DROP TRIGGER Interventi_Refuse ON Interventi");
}

} // namespace
