// The intervention sheet in the real main window: a new intervention walked through its pages
// and saved, the documentation pages of large plants, cancel and the outcome fill, and another
// workstation (a process of its own) writing the same file while the sheet is open or saved.
#include "SheetFixture.h"

#include "PropSheetEx.h"
#include "interventions/ManFirst.h"
#include "interventions/ScarichiDlg.h"

#include "core/WriteRetry.h"
#include "db/Provider.h"

#include "OtherWorkstation.h"

#include <wx/datetime.h>
#include <wx/textctrl.h>

namespace {

// Drives the intervention sheet from opening to Finish, OK or Cancel and checks page order,
// proposed values and the rows that result. Entries stay in the sheet until it is confirmed, so
// several tests count the tables while it is still open as well as afterwards. Open runs the given
// callback on the live sheet and returns the key of the stored visit. The last tests make the save
// itself fail, once through a second process that holds the file and once through a trigger, and
// expect what was typed to survive. The list here is the page order of a plant below the size that
// needs documentation pages.
const std::vector<wxString> kPagesSmall = {"Dati Intervento", "Controllo Impianto", "Combustione", "Verifica Energetica",
                                           "Prova Fumi", "Miglioramenti", "Altri Dati", "Scarico Ricambi", "Manutentore"};

// Walks the pages by index instead of by caption, so a missing, extra or misplaced page shows as a
// difference from kPagesSmall.
TEST_F(SheetTest, ANewInterventionOfASmallPlantWalksNinePagesAndFinishInsertsOneRow)
{
    // Just under the limit: 34.9 gives nine pages, while the 35.0 of the large plant's test gives
    // eleven.
    const long plant = AddPlant(0, 0, 34.9);
    std::vector<wxString> captions, strips;
    const long id = Open(true, plant, 0, 0, [&](CPropSheetEx& sheet) {
        for (size_t i = 0; i < kPagesSmall.size(); ++i) {
            // Caption and strip are taken on arrival, before the page is filled and left.
            captions.push_back(Page(sheet)->GetCaption());
            strips.push_back(Strip(sheet));
            FillRequired(sheet);
            // Next is pressed eight times for nine pages; the last one has Finish instead.
            if (i + 1 < kPagesSmall.size())
                Press(sheet, ID_WIZNEXT);
        }
        Press(sheet, ID_WIZFINISH);
    });
    EXPECT_EQ(captions, kPagesSmall);
    // The strip counts from 1 while the index starts at 0. The cast is there because %d needs an
    // int and size_t is wider on 64-bit platforms.
    for (size_t i = 0; i < strips.size(); ++i)
        EXPECT_EQ(strips[i], wxString::Format("Scheda %d di 9", static_cast<int>(i + 1)));
    ASSERT_GT(id, 0) << hook.last();
    const std::wstring where = L" FROM Interventi WHERE IDIntervento = " + std::to_wstring(id);
    EXPECT_EQ(Number(L"SELECT COUNT(*) FROM Interventi"), 1);
    EXPECT_EQ(Number(L"SELECT IDImpianto" + where), plant);
    // A visit to the plant as a whole stores 0 for burner and group, not NULL.
    EXPECT_EQ(Number(L"SELECT IDBruciatore" + where), 0);
    EXPECT_EQ(Number(L"SELECT IDGruppo" + where), 0);
    // No visit exists yet, so the year's numbering starts at 1.
    EXPECT_EQ(One(L"SELECT NumeroDocumento" + where), L"1");
    EXPECT_EQ(Number(L"SELECT IDManutentore" + where), Number(L"SELECT IDManutentore FROM Manutentori WHERE RagSoc = 'Termica Srl'"));
    EXPECT_EQ(One(L"SELECT DurezzaAcqua" + where), L"12");
    EXPECT_EQ(One(L"SELECT ImpVersamento" + where), L"Gratuito");
    // Just the first four characters are compared, which leaves the day and the time of the run
    // out of the test.
    EXPECT_EQ(wxString(One(L"SELECT DataIntervento" + where)).Left(4), wxString::Format("%d", wxDateTime::Now().GetYear()));
    EXPECT_EQ(Number(L"SELECT COUNT(*) FROM InterventiF"), 0);
    // One save must give one update, not one for each page or table.
    EXPECT_EQ(m_nUpdates, 1);
    EXPECT_FALSE(InTransaction());
}

} // namespace

namespace {

// Walks a new intervention to Finish, running `onPage` on every page first.
std::function<void(CPropSheetEx&)> WalkAndFinish(std::function<void(CPropSheetEx&)> onPage = nullptr)
{
    return [onPage](CPropSheetEx& sheet) {
        // The longest walk here has 11 pages, so 12 passes are enough. A page that refuses Next is
        // met again on each pass, and the limit ends the walk instead of letting it hang.
        for (int i = 0; i < 12 && Page(sheet); ++i) {
            if (onPage)
                onPage(sheet);
            // Comes after the hook, so the hook sees each page as the sheet proposed it. A choice
            // made by the hook has to survive this call.
            FillRequired(sheet);
            // The last page is filled before the loop ends, but Next is not pressed on it.
            if (Page(sheet)->GetCaption() == "Manutentore")
                break;
            Press(sheet, ID_WIZNEXT);
        }
        Press(sheet, ID_WIZFINISH);
    };
}

// The two documentation pages go between "Miglioramenti" and "Altri Dati", which moves the last
// three pages to 9, 10 and 11. Their answers go into a row of InterventiF under the visit's key.
TEST_F(SheetTest, ALargePlantGetsTheDocumentationPagesAndOneInterventiFRow)
{
    // Exactly on the limit: 35.0 already counts as large.
    const long plant = AddPlant(0, 0, 35.0);
    std::vector<wxString> strips;
    const long id = Open(true, plant, 0, 0, WalkAndFinish([&](CPropSheetEx& sheet) {
        // The hook also runs on the last page, before the loop breaks, so all eleven strips are
        // collected.
        strips.push_back(Page(sheet)->GetCaption() + ": " + Strip(sheet));
        if (Page(sheet)->GetCaption() == "Documentazione I") {
            // The first entry of this choice is stored as 1 in LibCentrale, and the text beside it
            // as its note.
            SetChoice(sheet, 388, 0);
            SetText(sheet, 390, "in centrale");
        }
    }));
    const std::vector<wxString> expected = {
        "Dati Intervento: Scheda 1 di 11",   "Controllo Impianto: Scheda 2 di 11", "Combustione: Scheda 3 di 11",
        "Verifica Energetica: Scheda 4 di 11", "Prova Fumi: Scheda 5 di 11",       "Miglioramenti: Scheda 6 di 11",
        "Documentazione I: Scheda 7 di 11",  "Documentazione II: Scheda 8 di 11", "Altri Dati: Scheda 9 di 11",
        "Scarico Ricambi: Scheda 10 di 11",  "Manutentore: Scheda 11 di 11"};
    EXPECT_EQ(strips, expected);
    ASSERT_GT(id, 0) << hook.last();
    const std::wstring key = std::to_wstring(id);
    EXPECT_EQ(Number(L"SELECT COUNT(*) FROM InterventiF WHERE IDIntervento = " + key), 1);
    EXPECT_EQ(Number(L"SELECT LibCentrale FROM InterventiF WHERE IDIntervento = " + key), 1);
    EXPECT_EQ(One(L"SELECT NoteLibCentrale FROM InterventiF WHERE IDIntervento = " + key), L"in centrale");
    // An answer left alone is stored as 0 and its note as NULL, which One returns as "<null>".
    EXPECT_EQ(Number(L"SELECT LibCaldaia FROM InterventiF WHERE IDIntervento = " + key), 0);
    EXPECT_EQ(One(L"SELECT NoteLibCaldaia FROM InterventiF WHERE IDIntervento = " + key), L"<null>");
}

// Runs the two outcomes against the two kinds of draught. The outcome is chosen on the first page
// and the stored row is checked for everything that should follow from it.
TEST_F(SheetTest, TheOutcomeFillsTheChecksAndTheDraughtOfThePlant)
{
    struct Case {
        bool positive;
        const wchar_t* tiraggio;
        const wchar_t* naturale;
        const wchar_t* forzato;
        // Compared below just as zero or not zero, since a true value may be stored as -1 or as 1.
        long funzionante;
        const wchar_t* check;
        const wchar_t* fughe;
    };
    const Case cases[] = {
        {true, L"Naturale", L"SI", L"<null>", -1, L"SI", L"P"},
        {false, L"Naturale", L"NO", L"<null>", 0, L"NO", L"N"},
        {true, L"Forzato", L"<null>", L"SI", -1, L"SI", L"P"},
        {false, L"Forzato", L"<null>", L"NO", 0, L"NO", L"N"},
    };
    for (const Case& c : cases) {
        // A new plant for each case, so no earlier visit of the same plant can affect what the
        // sheet proposes.
        const long plant = AddPlant(0, 0, 20.0, c.tiraggio);
        const long id = Open(true, plant, 0, 0, WalkAndFinish([&](CPropSheetEx& sheet) {
            if (Page(sheet)->GetCaption() == "Dati Intervento")
                SetRadio(sheet, c.positive ? CManFirst::IDC_POSITIVO : CManFirst::IDC_NEGATIVO);
        }));
        ASSERT_GT(id, 0) << hook.last();
        const std::wstring where = L" FROM Interventi WHERE IDIntervento = " + std::to_wstring(id);
        // The stored yes and no may differ in case, so both sides are compared in capitals.
        auto upper = [&](const wchar_t* column) {
            return wxString(One(std::wstring(L"SELECT ") + column + where)).Upper().ToStdWstring();
        };
        SCOPED_TRACE(wxString(c.tiraggio) + (c.positive ? " positivo" : " negativo"));
        // The outcome goes into the column of the plant's own draught and the other stays NULL:
        // "Forzato" with a negative outcome gives NULL for TiraggioNaturale and NO for
        // TiraggioForzato.
        EXPECT_EQ(upper(L"TiraggioNaturale"), wxString(c.naturale).Upper().ToStdWstring());
        EXPECT_EQ(upper(L"TiraggioForzato"), wxString(c.forzato).Upper().ToStdWstring());
        EXPECT_EQ(Number(L"SELECT Funzionante" + where) != 0, c.funzionante != 0);
        // These eight checks follow the outcome directly, SI for positive and NO for negative.
        for (const wchar_t* column : {L"DichConf", L"LibImp", L"Pendenza", L"Ugelli", L"Guarnizione", L"LibCompilato",
                                      L"UNI10389", L"TenutaImp"})
            EXPECT_EQ(upper(column), c.check) << wxString(column);
        // These three chimney values are the same in all four cases, so neither the outcome nor
        // the draught may change them.
        EXPECT_EQ(upper(L"CaminoSingolo"), L"SI");
        EXPECT_EQ(upper(L"ScaricoParete"), L"NO");
        EXPECT_EQ(upper(L"AppCannaRamificata"), L"NO");
        // These columns take the outcome as P or N instead of SI or NO.
        for (const wchar_t* column : {L"AssFughe", L"VerificaVisiva", L"EffEvacFumi"})
            EXPECT_EQ(upper(column), c.fughe) << wxString(column);
    }
}

// The year's highest number is "002/<year>": only its own digits change, with their width; the
// year in the text stays. Numbers written year first ("<year>/16") go on after the year.
TEST_F(SheetTest, TheSheetProposesTheNextNumberInTheYearsOwnForm)
{
    const long plant = AddPlant(0, 0, 20.0);
    // Taken from the clock because a new visit is numbered within the current year; a fixed year
    // would stop matching when the year changes.
    const std::wstring year = std::to_wstring(wxDateTime::Now().GetYear());
    struct Case {
        std::vector<std::wstring> numbers;
        std::wstring next;
    };
    // In the first case 2 is the highest number, so 002 becomes 003 and keeps its three digits. In
    // the second the leading year is not the counter: 16 becomes 17 and the year is left alone.
    const Case cases[] = {
        {{L"1/" + year, L"002/" + year}, L"003/" + year},
        {{year + L"/15", year + L"/16"}, year + L"/17"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.next).utf8_string());
        // Removes the visit saved by the case before as well as its prepared ones; otherwise
        // numbers of both forms would be mixed in the same year.
        Exec(L"DELETE FROM Interventi WHERE IDImpianto = " + std::to_wstring(plant));
        for (const std::wstring& number : c.numbers)
            Exec(L"INSERT INTO Interventi (IDImpianto, DataIntervento, NumeroDocumento) VALUES (" +
                 std::to_wstring(plant) + L", '" + year + L"-01-15', '" + number + L"')");
        // Read on the first page before FillRequired runs, so it is the sheet's own proposal. It
        // is then compared with the stored number too, which shows that Finish did not change it.
        wxString proposed;
        const long id = Open(true, plant, 0, 0, WalkAndFinish([&](CPropSheetEx& sheet) {
            if (Page(sheet)->GetCaption() == "Dati Intervento")
                proposed = Ctrl<wxTextCtrl>(sheet, CManFirst::IDC_NUMERO)->GetValue();
        }));
        EXPECT_EQ(proposed, c.next);
        ASSERT_GT(id, 0) << hook.last();
        EXPECT_EQ(One(L"SELECT NumeroDocumento FROM Interventi WHERE IDIntervento = " + std::to_wstring(id)), c.next);
    }
}

// The outcome choice would overwrite the checks of a stored visit, so an edit hides it and OK must
// write the old values back.
TEST_F(SheetTest, AnEditShowsNoOutcomeChoiceAndOkKeepsTheChecks)
{
    const long plant = AddPlant(0, 0, 20.0);
    // "No" is in mixed case on purpose: the exact comparison at the end would notice a check that
    // had been filled in again as "NO".
    Exec(L"INSERT INTO Interventi (IDImpianto, DataIntervento, DichConf, NumeroDocumento) VALUES (" +
         std::to_wstring(plant) + L", '2026-02-03', 'No', '5')");
    const long id = Number(L"SELECT MAX(IDIntervento) FROM Interventi");
    // Starts true, so the test fails if the callback never looks at the controls.
    bool outcomeShown = true;
    Open(false, plant, id, 0, [&](CPropSheetEx& sheet) {
        // All three buttons must be hidden; one still visible is enough to make this true.
        outcomeShown = Ctrl<wxWindow>(sheet, CManFirst::IDC_POSITIVO)->IsShown() ||
                       Ctrl<wxWindow>(sheet, CManFirst::IDC_NEGATIVO)->IsShown() ||
                       Ctrl<wxWindow>(sheet, CManFirst::IDC_INVARIATI)->IsShown();
        Press(sheet, wxID_OK);
    });
    EXPECT_FALSE(outcomeShown);
    EXPECT_EQ(One(L"SELECT DichConf FROM Interventi WHERE IDIntervento = " + std::to_wstring(id)), L"No");
    EXPECT_EQ(One(L"SELECT NumeroDocumento FROM Interventi WHERE IDIntervento = " + std::to_wstring(id)), L"5");
    EXPECT_EQ(m_nUpdates, 1);
}

// Uses insert, save and remove on the unloads page before cancelling, so that each of them is
// shown to leave the database alone.
TEST_F(SheetTest, CancelAfterUnloadsLeavesEveryTableAsItWas)
{
    const long plant = AddPlant(0, 0, 20.0);
    Open(true, plant, 0, 0, [&](CPropSheetEx& sheet) {
        ASSERT_TRUE(GoTo(sheet, "Scarico Ricambi"));
        auto* page = dynamic_cast<CScarichiDlg*>(Page(sheet));
        ASSERT_NE(page, nullptr);
        wxCommandEvent none;
        // Two unloads of 2 are entered, a quantity of 3 is saved, and one row is removed, so the
        // list is not empty when Cancel is pressed.
        SetText(sheet, CScarichiDlg::IDC_QT, "2");
        page->OnInserisci(none);
        page->OnInserisci(none);
        SetText(sheet, CScarichiDlg::IDC_QT, "3");
        page->OnSalva(none);
        page->OnRimuovi(none);
        // Kept in memory: nothing written, no lock held while the sheet is open.
        EXPECT_EQ(Number(L"SELECT COUNT(*) FROM Scarichi"), 0);
        // Checked inside the callback, because after Open returns it could no longer tell whether
        // a transaction had been open during the editing.
        EXPECT_FALSE(InTransaction());
        Press(sheet, wxID_CANCEL);
    });
    EXPECT_EQ(Number(L"SELECT COUNT(*) FROM Scarichi"), 0);
    EXPECT_EQ(Number(L"SELECT COUNT(*) FROM Interventi"), 0);
    EXPECT_FALSE(InTransaction());
    EXPECT_EQ(m_nUpdates, 0);
}

TEST_F(SheetTest, AnEditOfAPlantThatNoLongerNeedsFormFDropsItsRowOnOkOnly)
{
    // At 20.0 the plant is below the limit for the documentation pages, yet its visit is given an
    // InterventiF row, as if the plant had been larger when it was stored.
    const long plant = AddPlant(0, 0, 20.0);
    Exec(L"INSERT INTO Interventi (IDImpianto, DataIntervento, NumeroDocumento) VALUES (" + std::to_wstring(plant) +
         L", '2026-02-03', '5')");
    const long id = Number(L"SELECT MAX(IDIntervento) FROM Interventi");
    Exec(L"INSERT INTO InterventiF (IDIntervento, LibCentrale) VALUES (" + std::to_wstring(id) + L", 1)");
    const std::wstring count = L"SELECT COUNT(*) FROM InterventiF WHERE IDIntervento = " + std::to_wstring(id);
    // Cancel has to come first: once OK has dropped the row there is nothing left to show that
    // Cancel keeps it.
    Open(false, plant, id, 0, [&](CPropSheetEx& sheet) { Press(sheet, wxID_CANCEL); });
    EXPECT_EQ(Number(count), 1);
    Open(false, plant, id, 0, [&](CPropSheetEx& sheet) { Press(sheet, wxID_OK); });
    EXPECT_EQ(Number(count), 0);
    EXPECT_FALSE(InTransaction());
}

// While the sheet is open the visit has no key, so the unload waits in memory and must get the new
// key when Finish stores both.
TEST_F(SheetTest, TheUnloadsOfANewInterventionCarryItsKeyAfterFinish)
{
    const long plant = AddPlant(0, 0, 20.0);
    bool insertEnabledAtZero = true;
    const long id = Open(true, plant, 0, 0, WalkAndFinish([&](CPropSheetEx& sheet) {
        if (Page(sheet)->GetCaption() != "Scarico Ricambi")
            return;
        auto* page = dynamic_cast<CScarichiDlg*>(Page(sheet));
        // Read before a quantity is typed, when inserting must still be disabled.
        insertEnabledAtZero = page->CanInsert();
        SetText(sheet, CScarichiDlg::IDC_QT, "1,5");
        wxCommandEvent none;
        page->OnInserisci(none);
        // OnInserisci adds the unload to the page, not to the table.
        EXPECT_EQ(Number(L"SELECT COUNT(*) FROM Scarichi"), 0);
    }));
    EXPECT_FALSE(insertEnabledAtZero);
    ASSERT_GT(id, 0);
    // No WHERE clause is needed: this is the one unload in the database, and its key must be the
    // one Open returned.
    EXPECT_EQ(Number(L"SELECT IDIntervento FROM Scarichi"), id);
    // The quantity is typed with a comma and read back with a point. Comparing three characters
    // allows for zeros after 1.5.
    EXPECT_EQ(One(L"SELECT Qt FROM Scarichi").substr(0, 3), L"1.5");
}

// An open sheet holds no lock: another workstation saves a new plant at once. Finish while that
// workstation is writing keeps everything typed, says so, and "Riprova" saves it all.
TEST_F(SheetTest, AnOpenSheetLetsAnotherWorkstationWriteAndABusySaveKeepsWhatWasTyped)
{
    const long plant = AddPlant(0, 0, 20.0);
    // The other workstation is a separate process, so it needs the path of the file to open the
    // same database.
    const std::string file = DatabaseFile();
    ASSERT_FALSE(file.empty());
    testenv::OtherWorkstation other(file);
    // This side gives up on a lock after 300 ms while the other holds it for 1500 ms, so the first
    // attempt to save is sure to find the file busy. The short wait lasts until the end of the
    // test.
    const testenv::LockWaitForTest shortWait(300);
    bool savedMeanwhile = false;
    const long id = Open(true, plant, 0, 0, [&](CPropSheetEx& sheet) {
        // The write runs from inside the filling of the sheet, so it meets a sheet that is really
        // open and partly worked on.
        FillNewSheet(sheet, [&] {
            // The other workstation's new plant, while this sheet is open with its unloads: it
            // waits at most a second for any lock, and gets through.
            savedMeanwhile = other.Run("BEGIN IMMEDIATE; INSERT INTO Impianti (CognomeTit) VALUES ('Altra'); COMMIT;",
                                       std::chrono::milliseconds(1000));
        });
        // The other workstation now writes for longer than this one waits.
        ASSERT_TRUE(other.HoldWriteLock(std::chrono::milliseconds(1500)));
        // Pressed while the other process still holds its lock, so this single press has to go
        // through the busy message and the repeated attempts before the sheet can close.
        Press(sheet, ID_WIZFINISH);
    });
    EXPECT_TRUE(savedMeanwhile);
    EXPECT_EQ(Number(L"SELECT COUNT(*) FROM Impianti WHERE CognomeTit = 'Altra'"), 1);
    // The other process has to have ended its write properly; otherwise the save might have got
    // through for some other reason.
    EXPECT_TRUE(other.Finished());
    // Told, answered "Riprova" until the file was free, and saved whole.
    EXPECT_TRUE(hook.saw(writeretry::BusyMessage()));
    ASSERT_GT(id, 0) << hook.last();
    // The number typed into the sheet, not a newly proposed one, so it came through the refused
    // attempts unchanged.
    EXPECT_EQ(One(L"SELECT NumeroDocumento FROM Interventi WHERE IDIntervento = " + std::to_wstring(id)), L"77/B");
    // One unload, however many attempts were made: a refused attempt must leave no row behind for
    // the next one to double.
    EXPECT_EQ(Number(L"SELECT COUNT(*) FROM Scarichi WHERE IDIntervento = " + std::to_wstring(id)), 1);
    EXPECT_FALSE(InTransaction());
}

// A Finish the file refuses (here a trigger) is told and keeps the sheet as typed; the next Finish
// stores it.
TEST_F(SheetTest, AFinishTheDatabaseRefusesKeepsTheSheetWithWhatWasTyped)
{
    // The helper takes a list of statements that set up the refusal and one that lifts it. SQLite
    // needs a single trigger, while the server database needs a function as well.
    ExpectARefusedFinishKeepsTheSheet({L"CREATE TRIGGER Interventi_Refuse BEFORE INSERT ON Interventi BEGIN "
                                       L"SELECT RAISE(ABORT, 'intervento rifiutato'); END"},
                                      L"DROP TRIGGER Interventi_Refuse");
}

} // namespace
