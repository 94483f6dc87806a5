// The intervention sheet while other workstations write on the same database: a save that waits
// for one goes back to the sheet at "Annulla", what another deleted or changed meanwhile is
// found at the save and told, nothing written; on the file and on the server.
#include "SheetFixture.h"

#include "PropSheetEx.h"
#include "core/WriteRetry.h"
#include "db/Utf8.h"
#include "db/ConnectionString.h"
#include "interventions/CaldLomb.h"
#include "interventions/ManFifth.h"
#include "interventions/ManSixth.h"
#include "interventions/ScarichiDlg.h"
#include "plants/ImpiantiView.h"
#include "plants/MainFrame.h"
#include "plants/MainMessages.h"
#include "res/resource.h"
#include "win/message.h"

#include "Gui.h"
#include "OtherWorkstation.h"

#include <wx/choice.h>
#include <wx/textctrl.h>

#include <chrono>
#include <cwchar>
#include <functional>
#include <vector>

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

// After a save refused for a spare part that another workstation deleted: whether the sheet
// stayed open on "Scarico Ricambi"; there the selected row is then taken out.
bool StayedOnSparePartsAndRemovedTheRow(CPropSheetEx& sheet)
{
    auto* spareParts = sheet.IsModal() ? dynamic_cast<CScarichiDlg*>(Page(sheet)) : nullptr;
    if (!spareParts)
        return false;
    wxCommandEvent none;
    spareParts->OnRimuovi(none);
    return Page(sheet)->GetCaption() == "Scarico Ricambi";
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

    // The other workstation's own sheet on a stored visit, driven by `drive` while this one's
    // may be open: the same program on a session of its own (a second connection to the file,
    // a second session on the server).
    void OtherSheet(long plant, long id, const std::function<void(CPropSheetEx&)>& drive)
    {
        if (!sheetSession.IsOpen()) {
            const std::wstring text = GetParam() ? serverText : db::JetConnectionString(db::FromUtf8(DatabaseFile()));
            ASSERT_EQ(sheetSource.OpenFromInitializationString(text.c_str()), S_OK);
            ASSERT_EQ(sheetSession.Open(sheetSource), S_OK);
        }
        const db::CSession mine = App().m_session;
        const auto onDialog = hook.onDialog;
        App().m_session = sheetSession;
        Open(false, plant, id, 0, drive);
        App().m_session = mine;
        hook.onDialog = onDialog;
    }

    // A visit of the plant on 3 February 2025; with `saved`, as a sheet stores it (a sheet's OK
    // then writes its row unchanged).
    long AddVisit(long plant, bool saved = false)
    {
        Exec(L"INSERT INTO Interventi (IDImpianto, DataIntervento, NumeroDocumento) VALUES (" +
             std::to_wstring(plant) + L", '2025-02-03', '5')");
        const long id = Number(L"SELECT MAX(IDIntervento) FROM Interventi");
        if (saved)
            Open(false, plant, id, 0, [](CPropSheetEx& sheet) { Press(sheet, wxID_OK); });
        return id;
    }

    db::CDataSource otherSource;
    db::CSession other;
    db::CDataSource sheetSource;
    db::CSession sheetSession;
};

const wxString kChanged =
    wxString::FromUTF8("L'intervento è stato modificato da un'altra postazione dopo l'apertura della scheda.");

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
    long storedMeanwhile = -1;
    const long visits = Number(L"SELECT COUNT(*) FROM Interventi");
    const long parts = Number(L"SELECT COUNT(*) FROM Scarichi");
    const long id = Open(true, plant, 0, 0, [&](CPropSheetEx& sheet) {
        FillNewSheet(sheet, [&] { Other(L"DELETE FROM Articoli WHERE Codice = 'UG-10'"); });
        Press(sheet, ID_WIZFINISH);
        storedMeanwhile = Number(L"SELECT COUNT(*) FROM Interventi") - visits;
        keptOpen = StayedOnSparePartsAndRemovedTheRow(sheet);
        ASSERT_TRUE(keptOpen);
        ASSERT_TRUE(GoTo(sheet, "Manutentore"));
        Press(sheet, ID_WIZFINISH);
    });
    EXPECT_TRUE(hook.saw(wxString::FromUTF8("L'articolo \"Ugello 10\" è stato eliminato da un'altra postazione: "
                                            "l'intervento non è stato salvato. Togliere la riga dalla scheda "
                                            "\"Scarico Ricambi\" e salvare di nuovo.")))
        << hook.last();
    EXPECT_TRUE(keptOpen);
    EXPECT_EQ(storedMeanwhile, 0);
    ASSERT_GT(id, 0) << hook.last();
    EXPECT_EQ(Number(L"SELECT COUNT(*) FROM Scarichi"), parts);
}

// The maintainer chosen on the sheet's "Manutentore" page deleted by another workstation before
// Finish: told, nothing stored, the sheet stays on that page; with another maintainer chosen,
// Finish stores the visit with it.
TEST_P(Workstations, AMaintainerDeletedMeanwhileKeepsTheSheetAndStoresNothing)
{
    const long plant = AddPlant(0, 0, 20.0);
    Exec(L"INSERT INTO Manutentori (RagSoc) VALUES ('Caldaie Snc')");
    const long chosen = Number(L"SELECT IDManutentore FROM Manutentori WHERE RagSoc = 'Caldaie Snc'");
    const long other = Number(L"SELECT IDManutentore FROM Manutentori WHERE RagSoc = 'Termica Srl'");
    const long visits = Number(L"SELECT COUNT(*) FROM Interventi");
    bool keptOpen = false;
    wxString pageAfter;
    long storedMeanwhile = -1;
    const long id = Open(true, plant, 0, 0, [&](CPropSheetEx& sheet) {
        FillNewSheet(sheet);
        ASSERT_EQ(Page(sheet)->GetCaption(), "Manutentore");
        ASSERT_EQ(Ctrl<wxChoice>(sheet, CManSixth::IDC_MANUTENTORE)->GetStringSelection(), "Caldaie Snc");
        Other(L"DELETE FROM Manutentori WHERE IDManutentore = " + std::to_wstring(chosen));
        Press(sheet, ID_WIZFINISH);
        keptOpen = sheet.IsModal();
        storedMeanwhile = Number(L"SELECT COUNT(*) FROM Interventi") - visits;
        if (!keptOpen)
            return;
        pageAfter = Page(sheet)->GetCaption();
        SetChoice(sheet, CManSixth::IDC_MANUTENTORE, 1);
        Press(sheet, ID_WIZFINISH);
    });
    EXPECT_TRUE(hook.saw(wxString::FromUTF8("Il manutentore scelto è stato eliminato da un'altra postazione: "
                                            "l'intervento non è stato salvato. Sceglierne un altro nella scheda "
                                            "\"Manutentore\" e salvare di nuovo.")))
        << hook.last();
    EXPECT_TRUE(keptOpen);
    EXPECT_EQ(storedMeanwhile, 0);
    EXPECT_EQ(pageAfter, "Manutentore");
    ASSERT_GT(id, 0) << hook.last();
    EXPECT_EQ(Number(L"SELECT IDManutentore FROM Interventi WHERE IDIntervento = " + std::to_wstring(id)), other);
    EXPECT_EQ(Number(L"SELECT COUNT(*) FROM Interventi WHERE IDManutentore = " + std::to_wstring(chosen)), 0);
    EXPECT_FALSE(InTransaction());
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

    bool keptOpen = false;
    long totalMeanwhile = -1;
    Open(false, plant, id, 0, [&](CPropSheetEx& sheet) {
        ASSERT_TRUE(ShowPage(sheet, "Prova Fumi"));
        SetText(sheet, CManFifth::IDC_OSSERVAZIONI, "bruciatore pulito");
        Other(L"UPDATE Interventi SET Totale = 95" + where);
        hook.Answer(wxID_CANCEL);
        Press(sheet, wxID_OK);
        keptOpen = sheet.IsModal();
        totalMeanwhile = Number(L"SELECT Totale FROM Interventi" + where);
        hook.Answer(wxID_YES);
        Press(sheet, wxID_OK);
    });
    EXPECT_TRUE(hook.last().StartsWith(kChanged)) << hook.last();
    EXPECT_TRUE(keptOpen);
    EXPECT_EQ(totalMeanwhile, 95);
    EXPECT_EQ(Number(L"SELECT Totale FROM Interventi" + where), 80); // overwritten knowingly

    int opened = 0;
    Open(false, plant, id, 0, [&](CPropSheetEx& sheet) {
        if (++opened == 1) {
            ASSERT_TRUE(ShowPage(sheet, "Prova Fumi"));
            SetText(sheet, CManFifth::IDC_OSSERVAZIONI, "bruciatore lavato");
            Other(L"UPDATE Interventi SET Totale = 96" + where);
            hook.Answer(wxID_NO);
        }
        Press(sheet, wxID_OK);
    });
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(Number(L"SELECT Totale FROM Interventi" + where), 96); // reloaded, then saved with what was typed
    EXPECT_EQ(One(L"SELECT Osservazioni FROM Interventi" + where), L"bruciatore lavato");

    Open(false, plant, id, 0, [&](CPropSheetEx& sheet) {
        Other(L"DELETE FROM Interventi" + where);
        Press(sheet, wxID_OK);
    });
    EXPECT_EQ(hook.last(), wxString::FromUTF8("L'intervento è stato eliminato da un'altra postazione: le modifiche "
                                              "non sono state salvate."));
    EXPECT_EQ(Number(L"SELECT COUNT(*) FROM Interventi" + where), 0);
    EXPECT_FALSE(InTransaction());
}

// A stored visit's sheet closed with OK and nothing changed, while another workstation saved the
// visit: nothing asked, nothing written, the other's save kept; on a large plant's visit the
// documentation row it read is kept as well.
TEST_P(Workstations, APlainOkAsksNothingAndWritesNothing)
{
    for (const double power : {20.0, 40.0}) {
        SCOPED_TRACE(power);
        const long plant = AddPlant(0, 0, power);
        const long id = AddVisit(plant, true);
        const std::wstring where = L" WHERE IDIntervento = " + std::to_wstring(id);
        const std::size_t told = hook.messages().size();
        Open(false, plant, id, 0, [&](CPropSheetEx& sheet) {
            Other(L"UPDATE Interventi SET Totale = 95" + where);
            if (power > 35)
                Other(L"UPDATE InterventiF SET NoteLibCentrale = 'in centrale'" + where);
            Press(sheet, wxID_OK);
            EXPECT_FALSE(sheet.IsModal());
        });
        EXPECT_EQ(hook.messages().size(), told) << hook.last();
        EXPECT_EQ(Number(L"SELECT Totale FROM Interventi" + where), 95);
        if (power > 35) {
            EXPECT_EQ(One(L"SELECT NoteLibCentrale FROM InterventiF" + where), L"in centrale");
        }
        EXPECT_FALSE(InTransaction());
    }
}

// The documentation pages of a large plant's visit, saved by another workstation's sheet while
// this one's is open: OK here, which changed only the observations, asks before it writes the
// pages as it read them. "Annulla" goes back to the sheet; "No" opens it again on what the
// other stored, which stays, with the observations typed here.
TEST_P(Workstations, DocumentationSavedByAnotherSheetIsAskedAboutNotWrittenOver)
{
    const long plant = AddPlant(0, 0, 40.0);
    const long id = AddVisit(plant, true);
    const std::wstring where = L" WHERE IDIntervento = " + std::to_wstring(id);
    Exec(L"UPDATE InterventiF SET LibCentrale = 0, NoteLibCentrale = NULL" + where);
    auto docs = [&] {
        return One(L"SELECT LibCentrale FROM InterventiF" + where) + L"|" +
               One(L"SELECT NoteLibCentrale FROM InterventiF" + where);
    };

    int opened = 0;
    bool keptOpen = false;
    std::wstring docsMeanwhile;
    wxString reopenedNote;
    wxString reopenedObservations;
    Open(false, plant, id, 0, [&](CPropSheetEx& sheet) {
        if (++opened > 1) {
            ASSERT_TRUE(ShowPage(sheet, "Documentazione I"));
            reopenedNote = Ctrl<wxChoice>(sheet, 388)->GetStringSelection() + "|" +
                           Ctrl<wxTextCtrl>(sheet, 390)->GetValue();
            ASSERT_TRUE(ShowPage(sheet, "Prova Fumi"));
            reopenedObservations = Ctrl<wxTextCtrl>(sheet, CManFifth::IDC_OSSERVAZIONI)->GetValue();
            Press(sheet, wxID_CANCEL);
            return;
        }
        OtherSheet(plant, id, [&](CPropSheetEx& theirs) {
            ASSERT_TRUE(ShowPage(theirs, "Documentazione I"));
            SetChoice(theirs, 388, 0);
            SetText(theirs, 390, "in centrale termica");
            Press(theirs, wxID_OK);
        });
        ASSERT_TRUE(ShowPage(sheet, "Prova Fumi"));
        SetText(sheet, CManFifth::IDC_OSSERVAZIONI, "bruciatore pulito");
        hook.Answer(wxID_CANCEL);
        Press(sheet, wxID_OK);
        keptOpen = sheet.IsModal();
        docsMeanwhile = docs();
        hook.Answer(wxID_NO);
        Press(sheet, wxID_OK);
    });
    EXPECT_TRUE(hook.saw(kChanged + wxString::FromUTF8("\n\nSì: salvare i dati inseriti, sostituendo quelli "
                                                       "salvati dall'altra postazione.\nNo: riaprire la scheda con "
                                                       "i dati salvati dall'altra postazione, tenendo i dati "
                                                       "inseriti qui.\nAnnulla: tornare alla scheda.")))
        << hook.last();
    EXPECT_TRUE(keptOpen);
    EXPECT_EQ(docsMeanwhile, L"1|in centrale termica");
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(reopenedNote, "Presente|in centrale termica");
    EXPECT_EQ(reopenedObservations, "bruciatore pulito");
    EXPECT_EQ(docs(), L"1|in centrale termica");
    EXPECT_EQ(One(L"SELECT Osservazioni FROM Interventi" + where), L"<null>");
    EXPECT_FALSE(InTransaction());
}

// Every row the sheet writes with the visit is compared with what it read: the documentation,
// the regional data and the spare parts that another workstation changed meanwhile are asked
// about, and "Sì" replaces them knowingly with what this sheet holds.
TEST_P(Workstations, EveryRowTheSheetWritesIsComparedWithWhatItRead)
{
    // This sheet changes a spare part's quantity to 5 and the regional CO to 15, and keeps the
    // documentation as it read it (the central-plant booklet absent). The regional row is
    // compared with what its dialog showed: the other workstation changes it while the dialog
    // is open.
    struct Case {
        const char* name;
        const wchar_t* theirs; // the other workstation's change, {id} for the visit
        const wchar_t* stored; // the changed value, {id} for the visit
        const wchar_t* ours;   // what this sheet writes there
        bool inDialog;         // the change is made while the regional dialog is open
    };
    const Case cases[] = {
        {"documentation", L"UPDATE InterventiF SET LibCentrale = 1 WHERE IDIntervento = {id}",
         L"SELECT LibCentrale FROM InterventiF WHERE IDIntervento = {id}", L"0", false},
        {"regional", L"UPDATE InterventiLomb SET COSecco = '40' WHERE IDIntervento = {id}",
         L"SELECT COSecco FROM InterventiLomb WHERE IDIntervento = {id}", L"15", true},
        {"spare part", L"UPDATE Scarichi SET Qt = 7 WHERE IDIntervento = {id}",
         L"SELECT Qt FROM Scarichi WHERE IDIntervento = {id}", L"5", false},
    };
    const long plant = AddPlant(0, 0, 40.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const long id = AddVisit(plant);
        auto withId = [id](std::wstring sql) {
            return sql.replace(sql.find(L"{id}"), 4, std::to_wstring(id));
        };
        const std::wstring key = std::to_wstring(id);
        Exec(L"INSERT INTO InterventiF (IDIntervento, LibCentrale) VALUES (" + key + L", 0)");
        Exec(L"INSERT INTO InterventiLomb (IDIntervento, COSecco) VALUES (" + key + L", '12')");
        Exec(L"INSERT INTO Scarichi (IDIntervento, IDUM, IDArticolo, Qt) SELECT " + key +
             L", 1, IDArticolo, 2 FROM Articoli");
        const long asked = static_cast<long>(hook.messages().size());
        std::wstring meanwhile;
        auto theirs = [&] {
            Other(withId(c.theirs));
            meanwhile = One(withId(c.stored));
        };
        Open(false, plant, id, 0, [&](CPropSheetEx& sheet) {
            ASSERT_TRUE(ShowPage(sheet, "Scarico Ricambi"));
            SetText(sheet, CScarichiDlg::IDC_QT, "5");
            wxCommandEvent none;
            dynamic_cast<CScarichiDlg*>(Page(sheet))->OnSalva(none);
            if (!c.inDialog)
                theirs();
            hook.Answer(wxID_YES);
            Press(sheet, wxID_OK);
        }, [&](wxDialog* dialog) {
            auto* lomb = dynamic_cast<CCaldLomb*>(dialog);
            if (!lomb)
                return static_cast<int>(wxID_CANCEL);
            lomb->CallAfter([lomb, &c, &theirs] {
                if (c.inDialog)
                    theirs();
                static_cast<wxTextCtrl*>(lomb->FindWindow(718))->SetValue("15");
                wxCommandEvent none;
                lomb->OnOK(none);
            });
            return static_cast<int>(wxID_NONE);
        });
        EXPECT_NE(meanwhile.substr(0, wcslen(c.ours)), c.ours);
        ASSERT_EQ(static_cast<long>(hook.messages().size()), asked + 1);
        EXPECT_TRUE(hook.last().StartsWith(kChanged)) << hook.last();
        EXPECT_EQ(One(withId(c.stored)).substr(0, wcslen(c.ours)), c.ours);
        for (const wchar_t* table : {L"InterventiF", L"InterventiLomb", L"Scarichi"})
            EXPECT_EQ(Number(std::wstring(L"SELECT COUNT(*) FROM ") + table + L" WHERE IDIntervento = " + key), 1)
                << wxString(table);
        EXPECT_FALSE(InTransaction());
    }
}

// The regional dialog that OK opens shows the visit's regional row as it is then: what another
// workstation saved there while the sheet was open is on the user's screen, and "Chiudi" stores
// what the dialog holds without asking whether to write over it.
TEST_P(Workstations, RegionalDataTheDialogShowedAreNotAskedAbout)
{
    const long plant = AddPlant(0, 0, 20.0);
    const long id = AddVisit(plant);
    const std::wstring where = L" WHERE IDIntervento = " + std::to_wstring(id);
    Exec(L"INSERT INTO InterventiLomb (IDIntervento, COSecco, Portata) VALUES (" + std::to_wstring(id) +
         L", '12', '2')");
    const size_t asked = hook.messages().size();
    wxString shown;
    bool dialogShown = false;
    Open(false, plant, id, 0, [&](CPropSheetEx& sheet) {
        ASSERT_TRUE(ShowPage(sheet, "Prova Fumi"));
        SetText(sheet, CManFifth::IDC_OSSERVAZIONI, "bruciatore pulito");
        Other(L"UPDATE InterventiLomb SET COSecco = '40', Portata = '3'" + where);
        Press(sheet, wxID_OK);
    }, [&](wxDialog* dialog) {
        auto* lomb = dynamic_cast<CCaldLomb*>(dialog);
        if (!lomb)
            return static_cast<int>(wxID_CANCEL);
        lomb->CallAfter([&, lomb] {
            dialogShown = true;
            shown = static_cast<wxTextCtrl*>(lomb->FindWindow(718))->GetValue() + "|" +
                    static_cast<wxTextCtrl*>(lomb->FindWindow(719))->GetValue();
            static_cast<wxTextCtrl*>(lomb->FindWindow(719))->SetValue("5");
            wxCommandEvent none;
            lomb->OnOK(none);
        });
        return static_cast<int>(wxID_NONE);
    });
    EXPECT_TRUE(dialogShown);
    EXPECT_EQ(shown, "40|3");
    EXPECT_EQ(hook.messages().size(), asked) << hook.last();
    EXPECT_EQ(One(L"SELECT COSecco FROM InterventiLomb" + where) + L"|" +
                  One(L"SELECT Portata FROM InterventiLomb" + where),
              L"40|5");
    EXPECT_EQ(One(L"SELECT Osservazioni FROM Interventi" + where), L"bruciatore pulito");
    EXPECT_EQ(Number(L"SELECT COUNT(*) FROM InterventiLomb" + where), 1);
    EXPECT_FALSE(InTransaction());
}

// "No" at the question opens the sheet again on the visit as another workstation stored it,
// with everything typed here kept over it: the observations, a spare part's quantity and the
// regional CO typed in the dialog; OK there stores both workstations' work (the other's total
// and fuel flow).
TEST_P(Workstations, NoOpensTheSheetAgainWithWhatWasTyped)
{
    const long plant = AddPlant(0, 0, 20.0);
    const long id = AddVisit(plant);
    const std::wstring key = std::to_wstring(id);
    const std::wstring where = L" WHERE IDIntervento = " + key;
    Exec(L"UPDATE Interventi SET Totale = 80" + where);
    Exec(L"INSERT INTO InterventiLomb (IDIntervento, COSecco, Portata) VALUES (" + key + L", '12', '2')");
    Exec(L"INSERT INTO Scarichi (IDIntervento, IDUM, IDArticolo, Qt) SELECT " + key +
         L", 1, IDArticolo, 2 FROM Articoli");
    int opened = 0;
    wxString reopenedObservations;
    std::vector<wxString> dialogShowed;
    Open(false, plant, id, 0, [&](CPropSheetEx& sheet) {
        if (++opened > 1) {
            ASSERT_TRUE(ShowPage(sheet, "Prova Fumi"));
            reopenedObservations = Ctrl<wxTextCtrl>(sheet, CManFifth::IDC_OSSERVAZIONI)->GetValue();
            Press(sheet, wxID_OK);
            return;
        }
        ASSERT_TRUE(ShowPage(sheet, "Prova Fumi"));
        SetText(sheet, CManFifth::IDC_OSSERVAZIONI, "bruciatore pulito");
        ASSERT_TRUE(ShowPage(sheet, "Scarico Ricambi"));
        SetText(sheet, CScarichiDlg::IDC_QT, "5");
        wxCommandEvent none;
        dynamic_cast<CScarichiDlg*>(Page(sheet))->OnSalva(none);
        Other(L"UPDATE Interventi SET Totale = 95" + where);
        Other(L"UPDATE InterventiLomb SET Portata = '3'" + where);
        hook.Answer(wxID_NO);
        Press(sheet, wxID_OK);
    }, [&](wxDialog* dialog) {
        auto* lomb = dynamic_cast<CCaldLomb*>(dialog);
        if (!lomb)
            return static_cast<int>(wxID_CANCEL);
        lomb->CallAfter([&, lomb] {
            auto* co = static_cast<wxTextCtrl*>(lomb->FindWindow(718));
            dialogShowed.push_back(co->GetValue() + "|" +
                                   static_cast<wxTextCtrl*>(lomb->FindWindow(719))->GetValue());
            if (dialogShowed.size() == 1)
                co->SetValue("15");
            wxCommandEvent none;
            lomb->OnOK(none);
        });
        return static_cast<int>(wxID_NONE);
    });
    EXPECT_EQ(opened, 2);
    EXPECT_TRUE(hook.saw(kChanged + wxString::FromUTF8("\n\nSì: salvare i dati inseriti, sostituendo quelli "
                                                       "salvati dall'altra postazione.\nNo: riaprire la scheda con "
                                                       "i dati salvati dall'altra postazione, tenendo i dati "
                                                       "inseriti qui.\nAnnulla: tornare alla scheda.")))
        << hook.last();
    EXPECT_EQ(reopenedObservations, "bruciatore pulito");
    EXPECT_EQ(dialogShowed, (std::vector<wxString>{"12|3", "15|3"}));
    EXPECT_EQ(One(L"SELECT Osservazioni FROM Interventi" + where), L"bruciatore pulito");
    EXPECT_EQ(Number(L"SELECT Totale FROM Interventi" + where), 95);
    EXPECT_EQ(One(L"SELECT COSecco FROM InterventiLomb" + where) + L"|" +
                  One(L"SELECT Portata FROM InterventiLomb" + where),
              L"15|3");
    EXPECT_EQ(Number(L"SELECT Qt FROM Scarichi" + where), 5);
    EXPECT_EQ(Number(L"SELECT COUNT(*) FROM Scarichi" + where), 1);
    EXPECT_FALSE(InTransaction());
}

// A spare part changed here and deleted by another workstation meanwhile is told, not skipped:
// nothing is stored and the sheet stays on its spare parts; with the row taken out, OK stores
// the rest.
TEST_P(Workstations, ASparePartChangedHereAndDeletedThereIsTold)
{
    const long plant = AddPlant(0, 0, 20.0);
    const long id = AddVisit(plant);
    const std::wstring where = L" WHERE IDIntervento = " + std::to_wstring(id);
    Exec(L"INSERT INTO Scarichi (IDIntervento, IDUM, IDArticolo, Qt) SELECT " + std::to_wstring(id) +
         L", 1, IDArticolo, 2 FROM Articoli");
    bool keptOpen = false;
    std::wstring notesMeanwhile;
    Open(false, plant, id, 0, [&](CPropSheetEx& sheet) {
        ASSERT_TRUE(ShowPage(sheet, "Prova Fumi"));
        SetText(sheet, CManFifth::IDC_OSSERVAZIONI, "bruciatore pulito");
        ASSERT_TRUE(ShowPage(sheet, "Scarico Ricambi"));
        SetText(sheet, CScarichiDlg::IDC_QT, "5");
        wxCommandEvent none;
        dynamic_cast<CScarichiDlg*>(Page(sheet))->OnSalva(none);
        Other(L"DELETE FROM Scarichi" + where);
        Press(sheet, wxID_OK);
        notesMeanwhile = One(L"SELECT Osservazioni FROM Interventi" + where);
        keptOpen = StayedOnSparePartsAndRemovedTheRow(sheet);
        ASSERT_TRUE(keptOpen);
        Press(sheet, wxID_OK);
    });
    EXPECT_TRUE(hook.saw(wxString::FromUTF8("La riga del ricambio \"Ugello 10\" è stata eliminata da un'altra "
                                            "postazione: l'intervento non è stato salvato. Togliere la riga dalla "
                                            "scheda \"Scarico Ricambi\" e salvare di nuovo.")))
        << hook.last();
    EXPECT_TRUE(keptOpen);
    EXPECT_EQ(notesMeanwhile, L"<null>");
    EXPECT_EQ(One(L"SELECT Osservazioni FROM Interventi" + where), L"bruciatore pulito");
    EXPECT_EQ(Number(L"SELECT COUNT(*) FROM Scarichi" + where), 0);
    EXPECT_FALSE(InTransaction());
}

// A visit recorded before its plant reached 35 kW has no documentation row. Two workstations
// open it and press OK without changing anything: the second is asked about the row the first
// stored, and "Sì" writes over it; the visit keeps one row, and the database refuses a second.
TEST_P(Workstations, TwoSheetsOfAVisitWithoutItsDocumentationStoreOneRow)
{
    const long plant = AddPlant(0, 0, 20.0);
    const long id = AddVisit(plant, true);
    Exec(L"UPDATE Impianti SET Potenza = 40 WHERE IDImpianto = " + std::to_wstring(plant));
    const std::wstring count = L"SELECT COUNT(*) FROM InterventiF WHERE IDIntervento = " + std::to_wstring(id);
    long rowsMeanwhile = -1;
    Open(false, plant, id, 0, [&](CPropSheetEx& sheet) {
        OtherSheet(plant, id, [](CPropSheetEx& theirs) { Press(theirs, wxID_OK); });
        rowsMeanwhile = Number(count);
        hook.Answer(wxID_YES);
        Press(sheet, wxID_OK);
    });
    EXPECT_EQ(rowsMeanwhile, 1);
    ASSERT_EQ(Number(count), 1);
    EXPECT_TRUE(hook.last().StartsWith(kChanged)) << hook.last();
    EXPECT_FALSE(InTransaction());
    EXPECT_TRUE(FAILED(Session().Execute(
        (L"INSERT INTO InterventiF (IDIntervento) VALUES (" + std::to_wstring(id) + L")").c_str())));
    EXPECT_EQ(Number(count), 1);
}

// The notes pane while another workstation changes or deletes the plant shown: leaving the plant
// with nothing typed writes nothing; notes typed over the other's are asked about (No keeps the
// other's, Yes writes them); a plant deleted meanwhile is told.
TEST_P(Workstations, NotesLeftAfterAnotherWorkstationsChangeAreAskedAboutNotWrittenOver)
{
    struct Case {
        const char* name;
        const wchar_t* theirs; // {id} for the plant
        const wchar_t* typed;  // null: nothing typed
        int answer;
        const char* told;      // a piece of what is told; null: nothing
        const wchar_t* stored; // the notes stored; null: the plant is gone
    };
    const Case cases[] = {
        {"nothing typed", L"UPDATE Impianti SET Note = 'dal vicino' WHERE IDImpianto = {id}", nullptr, wxID_OK, nullptr,
         L"dal vicino"},
        {"typed, No", L"UPDATE Impianti SET Note = 'dal vicino' WHERE IDImpianto = {id}", L"citofono", wxID_NO,
         "modificate da un'altra postazione", L"dal vicino"},
        {"typed, Yes", L"UPDATE Impianti SET Note = 'dal vicino' WHERE IDImpianto = {id}", L"citofono", wxID_YES,
         "modificate da un'altra postazione", L"citofono"},
        {"deleted", L"DELETE FROM Impianti WHERE IDImpianto = {id}", L"citofono", wxID_OK,
         "eliminato da un'altra postazione", nullptr},
    };
    wxTextCtrl* notes = Frame()->GetNoteEdit();
    CImpiantiView* view = Frame()->GetImpiantiView();
    ASSERT_NE(notes, nullptr);
    ASSERT_NE(view, nullptr);
    // The view reads the plants on the session the test moved the program to.
    view->AttachFrame(Frame());
    // The notes are stored as the plant is left, or with "Salva Note" on the plants view.
    for (const bool salva : {false, true})
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (salva ? " (Salva Note)" : " (left)"));
        const long plant = AddPlant(0, 0, 20.0);
        const std::wstring id = std::to_wstring(plant);
        Exec(L"UPDATE Impianti SET Note = 'in cantina' WHERE IDImpianto = " + id);
        if (salva) {
            view->LoadList();
            CListCtrl& list = view->GetListCtrl();
            list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
            testenv::PumpEvents();
            for (int row = 0; row < list.GetItemCount(); ++row)
                if (view->GetPlantId(row) == plant)
                    list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            testenv::PumpEvents();
        } else {
            SendMessage(Frame(), WM_SELECTRECORD, MAKELONG(1, 1), plant);
        }
        ASSERT_EQ(notes->GetValue(), "in cantina");
        if (c.typed)
            notes->SetValue(c.typed);
        std::wstring theirs = c.theirs;
        theirs.replace(theirs.find(L"{id}"), 4, id);
        Other(theirs);
        const std::size_t told = hook.messages().size();
        if (c.told)
            hook.Answer(c.answer);
        if (salva) {
            wxCommandEvent save(wxEVT_MENU, ID_SALVA_NOTE);
            view->ProcessEvent(save);
        } else {
            SendMessage(Frame(), WM_SELECTRECORD, 1, plant);
        }
        if (c.told) {
            EXPECT_EQ(hook.messages().size(), told + 1);
            EXPECT_TRUE(hook.messages().size() > told && hook.messages()[told].Contains(wxString::FromUTF8(c.told)))
                << hook.last();
        } else {
            EXPECT_EQ(hook.messages().size(), told) << hook.last();
        }
        if (c.stored) {
            EXPECT_EQ(One(L"SELECT Note FROM Impianti WHERE IDImpianto = " + id), c.stored);
        } else {
            EXPECT_EQ(Number(L"SELECT COUNT(*) FROM Impianti WHERE IDImpianto = " + id), 0);
        }
        EXPECT_FALSE(InTransaction());
        notes->ChangeValue(wxString());
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, Workstations, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Postgres" : "Sqlite");
                         });

} // namespace
