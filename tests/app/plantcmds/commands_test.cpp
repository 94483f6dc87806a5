// The plants commands run on the plants view in a stand-in main window: the new-plant wizard,
// editing, deleting, the notes, columns, refresh and filters, selection, help, the double
// click and the context menu; what they did is read back from the database and the list.
#include "CmdFixture.h"

#include "PropSheetEx.h"
#include "core/WriteRetry.h"
#include "PropertiesDlg.h"
#include "plants/ImpFDialog.h"
#include "plants/ImpiantoPage.h"
#include "plants/MainMessages.h"
#include "plants/PersonPage.h"
#include "plants/RicercaNoteDlg.h"
#include "res/resource.h"
#include "utl/ListObject.h"
#include "win/profile.h"

#include "Gui.h"
#include "OtherWorkstation.h"

#include <wx/checklst.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <chrono>

namespace {

using plantstest::Plant;
using Msg = PlantsHost::Message;
// 65537 is 0x10001, so its high word and its low word are both 1. The notes search also sees a
// plain wParam of 1, whose high word is 0; SelectAllAndInvertReportNoPlantLeft tells the two apart
// by that word.
constexpr WPARAM kSelected = 65537;

// Fills a field silently: ChangeValue sends no text event, so no handler of the page reacts to it.
// An unknown id, or a window that holds no text, fails the test, but the ASSERT leaves only this
// helper and the caller goes on.
void Put(wxWindow* page, int id, const wxString& text)
{
    auto* entry = dynamic_cast<wxTextEntry*>(page->FindWindow(id));
    ASSERT_NE(entry, nullptr) << id;
    entry->ChangeValue(text);
}

// Unlike Put, SetValue also sends the text event, as typing does, so handlers bound to the field
// run. WalkWizard uses it for the power alone.
void Type(wxWindow* page, int id, const wxString& text)
{
    auto* entry = dynamic_cast<wxTextEntry*>(page->FindWindow(id));
    ASSERT_NE(entry, nullptr) << id;
    entry->SetValue(text);
}

// The control id of a person field comes from the definition its page carries, not from a fixed
// constant. `page` must be the index of a CPersonPage; the callers here pass 0, the owner's page.
int PersonId(CPropSheetEx& sheet, int page, CPersonPage::Field f)
{
    return dynamic_cast<CPersonPage*>(sheet.GetPage(page))->GetDefinition().ids[f];
}

// Walks the wizard of a new plant: an owner, the codes and the power, then (with `finish`) Finish.
void WalkWizard(CPropSheetEx& sheet, const wxString& power, bool finish = true)
{
    testenv::PumpEvents();
    CPropertyPage* owner = sheet.GetPage(0);
    Put(owner, PersonId(sheet, 0, CPersonPage::RAGSOC), "Zeta Srl");
    Put(owner, PersonId(sheet, 0, CPersonPage::INDIRIZZO), "Garibaldi");
    Put(owner, PersonId(sheet, 0, CPersonPage::NUMCIV), "1");
    Put(owner, PersonId(sheet, 0, CPersonPage::COMUNE), "Roma");
    Put(owner, PersonId(sheet, 0, CPersonPage::PROVINCIA), "RM");
    // Four clicks lead from page 0 to page 4, with nothing entered on pages 1 to 3. The events are
    // pumped after each click so that the next one meets the page already changed.
    for (int n = 0; n < 4; ++n) {
        ASSERT_TRUE(testenv::ClickButton(&sheet, ID_WIZNEXT));
        testenv::PumpEvents();
    }
    ASSERT_EQ(sheet.GetActiveIndex(), 4);
    CPropertyPage* data = sheet.GetPage(4);
    Put(data, CImpiantoPage::IDC_CODGRUPPO, "G9");
    Put(data, CImpiantoPage::IDC_CODCAT, "C9");
    Type(data, CImpiantoPage::IDC_POTENZA, power);
    // Three more clicks, for n = 4, 5 and 6, end on page 7, where Finish is clicked.
    for (int n = 4; n < 7; ++n) {
        ASSERT_TRUE(testenv::ClickButton(&sheet, ID_WIZNEXT));
        testenv::PumpEvents();
    }
    ASSERT_EQ(sheet.GetActiveIndex(), 7);
    // Without `finish` the sheet stays open on page 7, and the caller decides when Finish is
    // clicked and under which conditions.
    if (finish) {
        ASSERT_TRUE(testenv::ClickButton(&sheet, ID_WIZFINISH));
    }
}

// The plants are added as Carla, Anna, Bruno, Elena, so the order of the keys differs from the
// order of the names in the list. The notes search depends on this: its matches go by key, while
// the rows are Anna 0, Bruno 1 and Carla 2.
class PlantCommandsView : public PlantsCommandsTest {
protected:
    void SetUp() override
    {
        // The base goes first, as the rows are added to the `db` of the base fixture.
        PlantsCommandsTest::SetUp();
        // Sorted by name: Anna, Bruno, Carla; Elena is no boiler and never listed.
        ids = db->Add({{"Carla", "Verdi", {}, {}, {}, {}, {}, {}, {}, 0, "caldaia murale"},
                       {"Anna", "Rossi", {}, {}, {}, {}, {}, {}, {}, 0, "Caldaia nuova"},
                       {"Bruno", "Bianchi"},
                       {"Elena", "Gialli", {}, {}, {}, {}, {}, {}, {}, 2, "caldaia di Elena"}});
        // The keys come back in the order of the rows passed in, not in the order of the names.
        carla = ids[0], anna = ids[1], bruno = ids[2], elena = ids[3];
    }
    std::vector<long> ids;
    long carla = 0, anna = 0, bruno = 0, elena = 0;
};

TEST_F(PlantCommandsView, NewPlantWizardInsertsThePlantAndSelectsIt)
{
    Open();
    const long before = db->CountRows("Impianti");
    // The three handlers serve the property sheet, the burner dialog and the remaining dialogs, in
    // this order; {} is for a kind this test does nothing with. They have to be set before Run,
    // which returns only when the command and its dialogs are done.
    DriveDialogs(hook, {[](CPropSheetEx& sheet) { WalkWizard(sheet, "20"); }, {}, {}});
    ASSERT_TRUE(Run(IDCM_NEW));
    ASSERT_EQ(db->CountRows("Impianti"), before + 1);
    // The key of the new plant is not known beforehand, so it is read back as the highest one. The
    // check above makes this sound: exactly one row was added.
    const long added = [&] {
        std::unique_ptr<db::Statement> st;
        db->session.GetConnection()->Prepare("SELECT MAX(IDImpianto) FROM Impianti", st);
        st->Execute();
        st->MoveNext();
        return static_cast<long>(st->GetInt(0));
    }();
    const std::string key = std::to_string(added);
    EXPECT_EQ(Column(added, "RagSocTit"), "Zeta Srl");
    EXPECT_EQ(Column(added, "CodGruppo"), "G9");
    // The defaults, the engines' yes, and the columns nobody entered.
    EXPECT_EQ(db->CountRows("Impianti WHERE Riscaldamento = 1 AND AcquaCalda = 1 AND Progetto57 = 1 AND AttConf = 1 "
                            "AND Progetto = 0 AND TipoImp = 0 AND AnniVer = 1 AND DataRealizzo IS NULL AND "
                            "DataFumi IS NULL AND IDImpianto = " + key),
              1);
    // The person blocks left the same take the owner's.
    EXPECT_EQ(Column(added, "RagSocAmm"), "Zeta Srl");
    // A small plant of category 0: no burners asked for.
    EXPECT_EQ(db->CountRows("Bruciatori"), 0);
    // Three plants were listed and the new one makes four; Elena is in the table but still not
    // counted here.
    EXPECT_EQ(List().GetItemCount(), 4);
    EXPECT_EQ(SelectedIds(), std::vector<long>{added});
    EXPECT_EQ(host->messages.back(), (Msg{WM_SELECTRECORD, kSelected, added}));

    // Cancel leaves the table as it was.
    DriveDialogs(hook, {[](CPropSheetEx&) {}, {}, {}});
    ASSERT_TRUE(Run(IDCM_NEW));
    EXPECT_EQ(db->CountRows("Impianti"), before + 1);
}

// Power 40 lies above the limit of 35 that BurnersAreKeptForModularOrLargePlants pins down in
// logic_test.cpp, so the burner dialog follows the wizard. The handler first tries to close it
// empty, then adds one burner and closes it.
TEST_F(PlantCommandsView, ANewLargePlantGetsItsBurnersAfterTheInsert)
{
    Open();
    // Set only inside the handler, so the test also fails if the burner dialog never opens and
    // none of the checks in there run.
    bool asked = false;
    DriveDialogs(hook, {[](CPropSheetEx& sheet) { WalkWizard(sheet, "40"); },
                        [&](CImpFDialog& dlg) {
                            asked = true;
                            auto value = [&](int id) { return dynamic_cast<wxTextCtrl*>(dlg.FindWindow(id))->GetValue(); };
                            EXPECT_EQ(value(CImpFDialog::IDC_POTENZATERM), "40");
                            // Closing without a burner is refused.
                            EXPECT_TRUE(testenv::ClickButton(&dlg, CImpFDialog::IDC_CHIUDI));
                            EXPECT_TRUE(dlg.IsModal());
                            Put(&dlg, CImpFDialog::IDC_MATRICOLA, "BR-1");
                            // The insert command is sent straight to the dialog as a menu event.
                            // It has to come after the Matricola is filled in and before the
                            // second close, which succeeds only because the burner is now there.
                            wxCommandEvent insert(wxEVT_MENU, CImpFDialog::ID_INSERISCI);
                            dlg.ProcessWindowEvent(insert);
                            EXPECT_TRUE(testenv::ClickButton(&dlg, CImpFDialog::IDC_CHIUDI));
                            EXPECT_FALSE(dlg.IsModal());
                        },
                        {}});
    ASSERT_TRUE(Run(IDCM_NEW));
    EXPECT_TRUE(asked);
    EXPECT_TRUE(hook.saw("L'impianto deve avere almeno un bruciatore associato!"));
    // The burner must be both in the table and in the host's burner list, which shows that the
    // list was loaded again after the dialog.
    ASSERT_EQ(db->CountRows("Bruciatori WHERE Matricola = 'BR-1'"), 1);
    ASSERT_EQ(host->burners->GetItemCount(), 1);
    EXPECT_EQ(host->burners->GetItemText(0), "BR-1");
}

class PlantEdit : public PlantCommandsView {
protected:
    // `flags` is a piece of SQL, assignments joined by commas with none at either end, set between
    // the owner's columns and Potenza. RagSocOcc 'Altro' and PianoTR '9' differ from the owner's
    // 'Verdi Spa' and '1', so a copied value can be told from an untouched one. The tests call
    // this before Open, so the list and the sheet read the changed row.
    void Prepare(long plant, const std::string& flags, double power, int category)
    {
        ASSERT_TRUE(db->Exec("UPDATE Impianti SET RagSocTit = 'Verdi Spa', TipoIndTit = 'Via', IndirizzoTit = 'Roma', "
                             "NumCivTit = '3', ComuneTit = 'Roma', ProvinciaTit = 'RM', CapTit = '00100', "
                             "PianoTit = '1', InternoTit = 'A', RagSocOcc = 'Altro', PianoTR = '9', " + flags +
                             ", Potenza = " + std::to_string(power) + ", CatImp = " + std::to_string(category) +
                             " WHERE IDImpianto = " + std::to_string(plant)));
        db->AddBurners({{plant, "OLD-1"}, {plant, "OLD-2"}});
    }
};

// A flag of 0 means that the person is the same as the one before, so the owner's data pass down
// the chain: to the occupant, from there to the TR block and from there to the Amm block. Power 20
// with category 0 meets neither condition for burners, so OLD-1 and OLD-2 go when the sheet is
// closed with OK.
TEST_F(PlantEdit, EditingCopiesThePersonsLeftTheSameAndDropsTheBurnersOfASmallPlant)
{
    Prepare(carla, "Occupante = 0, TerzoResponsabile = 0, AmmDiverso = 0", 20, 0);
    Open();
    Select({carla});
    DriveDialogs(hook, {[](CPropSheetEx& sheet) {
                            testenv::PumpEvents();
                            EXPECT_TRUE(testenv::ClickButton(&sheet, wxID_OK));
                        },
                        {}, {}});
    ASSERT_TRUE(Run(IDCM_OPEN));
    for (const char* column : {"RagSocOcc", "RagSocTR", "RagSocAmm"})
        EXPECT_EQ(Column(carla, column), "Verdi Spa") << column;
    EXPECT_EQ(Column(carla, "ComuneAmm"), "Roma");
    EXPECT_EQ(Column(carla, "PianoOcc"), "1");
    EXPECT_EQ(Column(carla, "InternoOcc"), "A");
    EXPECT_EQ(Column(carla, "PianoTR"), "9"); // floor and flat only from owner to occupant
    EXPECT_EQ(db->CountRows("Bruciatori WHERE IDImpianto = " + std::to_string(carla)), 0);
    EXPECT_EQ(host->burners->GetItemCount(), 0);
}

// Category 1 is enough to keep the burners, even at power 20. Occupante = 1 leaves the occupant
// 'Altro', and TerzoResponsabile = 0 copies the person just before it, so RagSocTR becomes 'Altro'
// too and not the owner's 'Verdi Spa'.
TEST_F(PlantEdit, EditingAModularPlantOpensItsBurnersInstead)
{
    Prepare(carla, "Occupante = 1, TerzoResponsabile = 0, AmmDiverso = 1", 20, 1);
    Open();
    Select({carla});
    // No item count can be -1, so the value shows when the burner dialog was never opened.
    int listed = -1;
    DriveDialogs(hook, {[](CPropSheetEx& sheet) {
                            testenv::PumpEvents();
                            EXPECT_TRUE(testenv::ClickButton(&sheet, wxID_OK));
                        },
                        [&](CImpFDialog& dlg) {
                            listed = dlg.GetList()->GetItemCount();
                            EXPECT_TRUE(testenv::ClickButton(&dlg, CImpFDialog::IDC_CHIUDI));
                        },
                        {}});
    ASSERT_TRUE(Run(IDCM_OPEN));
    EXPECT_EQ(listed, 2);
    EXPECT_EQ(Column(carla, "RagSocOcc"), "Altro");
    EXPECT_EQ(Column(carla, "RagSocTR"), "Altro");
    EXPECT_EQ(db->CountRows("Bruciatori WHERE IDImpianto = " + std::to_string(carla)), 2);
    EXPECT_EQ(host->burners->GetItemCount(), 2);
}

TEST_F(PlantCommandsView, DoubleClickOpensThePlantAndReselectsIt)
{
    Open();
    Select({anna});
    int sheets = 0;
    DriveDialogs(hook, {[&](CPropSheetEx& sheet) {
                            ++sheets;
                            EXPECT_EQ(sheet.GetLabel(), "Impianto");
                        },
                        {}, {}});
    // The activation is built by hand and sent through the list's event handler, so the test needs
    // no mouse. The index has to be the plant's row, which depends on the sorting and is therefore
    // looked up.
    wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, List().GetId());
    activated.SetEventObject(&List());
    activated.SetIndex(RowOf(anna));
    List().GetEventHandler()->ProcessEvent(activated);
    EXPECT_EQ(sheets, 1);
    EXPECT_EQ(SelectedIds(), std::vector<long>{anna});
    EXPECT_EQ(host->messages.back(), (Msg{WM_SELECTRECORD, kSelected, anna}));
}

TEST_F(PlantCommandsView, DeletingAsksAndRemovesTheSelectedPlants)
{
    Open();
    db->AddBurners({{anna, "A1"}, {bruno, "B1"}, {carla, "C1"}});
    Select({anna});
    // The answer is set before the command, because Run comes back only after the message box has
    // been closed. With "No" all four plants must still be there.
    hook.Answer(wxID_NO);
    ASSERT_TRUE(Run(IDCM_DELETE));
    EXPECT_EQ(hook.last(), wxString::FromUTF8("Si desidera eliminare l'impianto selezionato e le sue manutenzioni? "
                                              "Attenzione l'operazione non può essere annullata!"));
    EXPECT_EQ(db->CountRows("Impianti"), 4);

    Select({anna, carla});
    EXPECT_FALSE(Enabled(IDCM_DELETE)); // the key and the ribbon: one plant at a time
    hook.Answer(wxID_YES);
    // Run carries the command out although it counts as disabled for two plants: the limit to one
    // lies in the enabled state, while the deletion itself handles several and words its question
    // in the plural.
    ASSERT_TRUE(Run(IDCM_DELETE));
    EXPECT_EQ(hook.last(), wxString::FromUTF8("Si desidera eliminare gli impianti selezionati e le loro manutenzioni? "
                                              "Attenzione l'operazione non può essere annullata!"));
    // Bruno and Elena are left of the four plants, and B1 of the three burners. The list shows one
    // row only, as Elena is never in it.
    EXPECT_EQ(db->CountRows("Impianti"), 2);
    EXPECT_EQ(db->CountRows("Bruciatori"), 1);
    EXPECT_EQ(List().GetItemCount(), 1);
    EXPECT_EQ(host->view->GetPlantId(0), bruno);
}

TEST_F(PlantCommandsView, NotesAreSavedIntoTheSelectedPlant)
{
    Open();
    Select({bruno});
    EXPECT_TRUE(Enabled(ID_SALVA_NOTE));
    host->note->ChangeValue(wxString::FromUTF8("chiamare prima, è sordo"));
    ASSERT_TRUE(Run(ID_SALVA_NOTE));
    EXPECT_EQ(db->NoteOf(bruno), "chiamare prima, è sordo");
    // An empty pane is stored as NULL and not as an empty text, which the query below checks.
    host->note->ChangeValue(wxString());
    ASSERT_TRUE(Run(ID_SALVA_NOTE));
    EXPECT_EQ(db->CountRows("Impianti WHERE Note IS NULL AND IDImpianto = " + std::to_string(bruno)), 1);
    Select({anna, bruno});
    EXPECT_FALSE(Enabled(ID_SALVA_NOTE));
}

// Another workstation (another process) holds the file's write lock: "Salva note" keeps the
// text and writes it at "Riprova"; at "Annulla" the text stays in the pane, unwritten.
TEST_F(PlantCommandsView, NotesSavedWhileAnotherWorkstationWritesAreKeptForRiprova)
{
    Open();
    Select({bruno});
    // The wait set here has to be shorter than the time the other process holds the lock, 1000 or
    // 1200 milliseconds; otherwise the save would simply go through late and no busy message would
    // appear.
    const testenv::LockWaitForTest shortWait(200);
    // "Annulla" has to come first: it expects Bruno's note to be still empty, and the "Riprova"
    // round leaves 'citofono rotto' in the table.
    for (const bool retry : {false, true}) {
        SCOPED_TRACE(retry ? "Riprova" : "Annulla");
        const wxString text = retry ? wxString::FromUTF8("citofono rotto") : wxString::FromUTF8("chiamare prima");
        host->note->ChangeValue(text);
        testenv::OtherWorkstation other(db->file);
        ASSERT_TRUE(other.HoldWriteLock(std::chrono::milliseconds(retry ? 1200 : 1000)));
        // Only the "Annulla" round sets an answer for the busy message.
        if (!retry)
            hook.Answer(wxID_CANCEL);
        // Otherwise every message box is answered with its first button: "Riprova".
        ASSERT_TRUE(Run(ID_SALVA_NOTE));
        EXPECT_TRUE(other.Finished());
        EXPECT_EQ(hook.last(), writeretry::BusyMessage());
        EXPECT_EQ(host->note->GetValue(), text);
        EXPECT_EQ(db->NoteOf(bruno), retry ? "citofono rotto" : ""); // Bruno had no notes
    }
}

// Another workstation holds the file past this one's wait at Finish: "Annulla" at the busy
// message goes back to the wizard on its page with every value typed, nothing stored; once the
// other workstation lets go, Finish stores the plant.
TEST_F(PlantCommandsView, AnnullaAtTheBusyMessageGoesBackToTheWizard)
{
    Open();
    const long before = db->CountRows("Impianti");
    // 300 against the 3000 milliseconds for which the lock is held below: the first Finish is sure
    // to run into the busy message.
    const testenv::LockWaitForTest shortWait(300);
    // Declared outside the sheet's handler, as it has to live from the lock taken in there until
    // the second Finish.
    testenv::OtherWorkstation other(db->file);
    // The handler only gathers these values and they are checked after Run. They start out as
    // values that fail those checks (false, -1, 0), so a handler that stops early is noticed: an
    // ASSERT inside the lambda leaves just the lambda, not the test.
    bool keptOpen = false;
    int page = -1, paints = 0, paintedWhileWaiting = 0;
    wxString group;
    long storedMeanwhile = -1;
    DriveDialogs(hook, {[&](CPropSheetEx& sheet) {
                            WalkWizard(sheet, "20", false);
                            // The lock is taken only after the wizard has been filled in, so the
                            // 3000 milliseconds are not used up by walking through the pages.
                            ASSERT_TRUE(other.HoldWriteLock(std::chrono::milliseconds(3000)));
                            hook.Answer(wxID_CANCEL);
                            // Painted while the save waits: the page is invalidated before Finish,
                            // which returns only after the busy message.
                            auto* shown = reinterpret_cast<wxWindow*>(sheet.GetActivePage());
                            // The handler just counts; Skip passes the paint on, so the page still
                            // draws itself. `paints` is a local of the test and outlives the page,
                            // because the sheet is gone when Run returns.
                            shown->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
                                ++paints;
                                event.Skip();
                            });
                            // Paints still pending are worked off first and the count goes back to
                            // 0, so that what is counted from here on comes from the Refresh and
                            // the wait in Finish.
                            testenv::PumpEvents();
                            paints = 0;
                            shown->Refresh();
                            ASSERT_TRUE(testenv::ClickButton(&sheet, ID_WIZFINISH));
                            // Read before the next PumpEvents, which could deliver paints that
                            // only came after the wait.
                            paintedWhileWaiting = paints;
                            testenv::PumpEvents();
                            keptOpen = sheet.IsModal();
                            page = sheet.GetActiveIndex();
                            auto* entry = dynamic_cast<wxTextEntry*>(
                                sheet.GetPage(4)->FindWindow(CImpiantoPage::IDC_CODGRUPPO));
                            group = entry ? entry->GetValue() : wxString();
                            // Counted while the wizard is still open, between the cancelled save
                            // and the second Finish: no row may have been left behind by the first
                            // try.
                            storedMeanwhile = db->CountRows("Impianti");
                            // The second Finish is clicked only once the other process is done;
                            // with the lock still held it would meet the busy message again.
                            ASSERT_TRUE(other.Finished());
                            ASSERT_TRUE(testenv::ClickButton(&sheet, ID_WIZFINISH));
                        },
                        {}, {}});
    ASSERT_TRUE(Run(IDCM_NEW));
    EXPECT_TRUE(hook.saw(writeretry::BusyMessage()));
    EXPECT_TRUE(keptOpen);
    EXPECT_GT(paintedWhileWaiting, 0);
    EXPECT_EQ(page, 7);
    EXPECT_EQ(group, "G9");
    EXPECT_EQ(storedMeanwhile, before);
    ASSERT_EQ(db->CountRows("Impianti"), before + 1);
    EXPECT_EQ(db->CountRows("Impianti WHERE RagSocTit = 'Zeta Srl' AND CodGruppo = 'G9'"), 1);
}

// Two editors of one plant: the later OK finds the other's save and asks; "Annulla" goes back to
// the sheet, "Sì" overwrites knowingly, "No" opens the sheet again on what the other stored. A
// plant deleted meanwhile is told and not stored again.
class TwoEditors : public PlantEdit, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        // The parameter is true for the server and false for the file. The check for a server has
        // to come before the base's SetUp, which prepares the database.
        if (GetParam()) {
            REQUIRE_PG();
        }
        PlantEdit::SetUp();
    }
    bool OnServer() const override { return GetParam(); }
};

// Types the owner's street number on the sheet's first page, as the user would change the plant.
void TypeNumber(CPropSheetEx& sheet, const wxString& number)
{
    Put(sheet.GetPage(0), PersonId(sheet, 0, CPersonPage::NUMCIV), number);
}

// The first round types nothing and is asked all the same: with the flags at 0, OK completes the
// other persons, RagSocOcc goes from 'Altro' to 'Verdi Spa', and so there is something to write.
// The later rounds find the persons already completed and therefore type a street number to have a
// change of their own.
TEST_P(TwoEditors, TheLaterOfTwoEditorsIsAskedBeforeOverwriting)
{
    Prepare(carla, "Occupante = 0, TerzoResponsabile = 0, AmmDiverso = 0", 20, 0);
    Open();
    Select({carla});
    const std::string where = " WHERE IDImpianto = " + std::to_string(carla);
    // Another workstation: a process of its own on the file, a session of its own on the server.
    auto otherSaves = [&](const std::string& sql) {
        if (GetParam()) {
            EXPECT_EQ(db->Other().Execute(wxString(sql + where).wc_str()), S_OK) << sql;
            return;
        }
        testenv::OtherWorkstation other(db->file);
        EXPECT_TRUE(other.Run(sql + where + ";", std::chrono::milliseconds(5000))) << sql;
    };
    bool keptOpen = false;
    std::string meanwhile;
    DriveDialogs(hook, {[&](CPropSheetEx& sheet) {
                            testenv::PumpEvents();
                            // This has to happen after the sheet has read the plant and before OK,
                            // so that the sheet holds the older data when it comes to save.
                            otherSaves("UPDATE Impianti SET CodGruppo = 'ALTRA'");
                            hook.Answer(wxID_CANCEL);
                            EXPECT_TRUE(testenv::ClickButton(&sheet, wxID_OK));
                            keptOpen = sheet.IsModal();
                            meanwhile = Column(carla, "CodGruppo");
                            // The same sheet is still open after "Annulla", so its second OK meets
                            // the same conflict and gets the other answer.
                            hook.Answer(wxID_YES);
                            EXPECT_TRUE(testenv::ClickButton(&sheet, wxID_OK));
                        },
                        {}, {}});
    ASSERT_TRUE(Run(IDCM_OPEN));
    // Only the beginning of the message is compared; how the question goes on is not fixed here.
    EXPECT_TRUE(hook.last().StartsWith(
        wxString::FromUTF8("L'impianto è stato modificato da un'altra postazione dopo l'apertura della scheda.")))
        << hook.last();
    EXPECT_TRUE(keptOpen);
    EXPECT_EQ(meanwhile, "ALTRA");
    EXPECT_NE(Column(carla, "CodGruppo"), "ALTRA"); // overwritten knowingly

    int opened = 0;
    // The handler runs again for the sheet that "No" opens, hence the counter: the first sheet
    // types 22 and meets the other's save, the second only clicks OK. Without the test on `opened`
    // each new sheet would cause another conflict.
    DriveDialogs(hook, {[&](CPropSheetEx& sheet) {
                            testenv::PumpEvents();
                            if (++opened == 1) {
                                TypeNumber(sheet, "22");
                                otherSaves("UPDATE Impianti SET CodGruppo = 'SECONDA'");
                                hook.Answer(wxID_NO);
                            }
                            EXPECT_TRUE(testenv::ClickButton(&sheet, wxID_OK));
                        },
                        {}, {}});
    ASSERT_TRUE(Run(IDCM_OPEN));
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(Column(carla, "CodGruppo"), "SECONDA"); // reloaded, then closed with nothing changed
    EXPECT_EQ(Column(carla, "NumCivTit"), "3"); // what was typed went with "No"

    DriveDialogs(hook, {[&](CPropSheetEx& sheet) {
                            testenv::PumpEvents();
                            TypeNumber(sheet, "33");
                            // otherSaves appends the WHERE with Carla's key, so just this one
                            // plant is deleted and not the whole table.
                            otherSaves("DELETE FROM Impianti");
                            EXPECT_TRUE(testenv::ClickButton(&sheet, wxID_OK));
                        },
                        {}, {}});
    ASSERT_TRUE(Run(IDCM_OPEN));
    EXPECT_EQ(hook.last(), wxString::FromUTF8("L'impianto è stato eliminato da un'altra postazione: le modifiche non "
                                              "sono state salvate."));
    EXPECT_EQ(db->CountRows("Impianti" + where), 0);
}

// The sheet of a plant whose persons are all its own, closed with OK and nothing changed, while
// another workstation saved the plant: nothing asked, nothing written, the other's save kept.
TEST_P(TwoEditors, APlainOkAsksNothingAndWritesNothing)
{
    // With all flags at 1 no person is copied at OK, so the row stays as it was read. This is the
    // difference from the test above, where flags of 0 made an untouched sheet write.
    Prepare(carla, "Occupante = 1, TerzoResponsabile = 1, AmmDiverso = 1", 20, 0);
    Open();
    Select({carla});
    const std::string where = " WHERE IDImpianto = " + std::to_string(carla);
    std::size_t told = 0;
    bool closed = false;
    DriveDialogs(hook, {[&](CPropSheetEx& sheet) {
                            testenv::PumpEvents();
                            const std::string sql = "UPDATE Impianti SET CodGruppo = 'ALTRA'" + where;
                            if (GetParam()) {
                                EXPECT_EQ(db->Other().Execute(wxString(sql).wc_str()), S_OK);
                            } else {
                                testenv::OtherWorkstation other(db->file);
                                EXPECT_TRUE(other.Run(sql + ";", std::chrono::milliseconds(5000)));
                            }
                            // Taken right before OK, so messages from the opening of the sheet do
                            // not matter; the same number afterwards means that nothing was asked
                            // or told.
                            told = hook.messages().size();
                            EXPECT_TRUE(testenv::ClickButton(&sheet, wxID_OK));
                            closed = !sheet.IsModal();
                        },
                        {}, {}});
    ASSERT_TRUE(Run(IDCM_OPEN));
    EXPECT_TRUE(closed);
    EXPECT_EQ(hook.messages().size(), told) << hook.last();
    EXPECT_EQ(Column(carla, "CodGruppo"), "ALTRA");
}

// The generator turns the parameter into a readable suffix, so the tests end in /Sqlite and
// /Postgres instead of /0 and /1.
INSTANTIATE_TEST_SUITE_P(Engines, TwoEditors, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Postgres" : "Sqlite");
                         });

TEST_F(PlantCommandsView, NotesSearchMovesThroughTheMatches)
{
    Open();
    Select({anna});
    // The search box is handled as one of the remaining dialogs, hence the third place. The
    // messages are cleared just before the command, so afterwards they hold those of this one
    // search only.
    auto search = [&](const wxString& text) {
        DriveDialogs(hook, {{}, {}, [text](wxDialog& dlg) {
                                ASSERT_NE(dynamic_cast<CRicercaNoteDlg*>(&dlg), nullptr);
                                Put(&dlg, CRicercaNoteDlg::IDC_TESTO, text);
                                EXPECT_TRUE(testenv::ClickButton(&dlg, wxID_OK));
                            }});
        host->messages.clear();
        EXPECT_TRUE(Run(ID_RICERCA_NOTE));
    };
    // The matches in key order: Carla, Anna (Elena is not listed). Anna is selected: Carla next.
    search("caldaia*");
    EXPECT_EQ(SelectedIds(), std::vector<long>{carla});
    // The order counts: first the plant that loses the selection, with wParam 1, then the one that
    // gains it, with kSelected.
    EXPECT_EQ(host->messages, (std::vector<Msg>{{WM_SELECTRECORD, 1, anna}, {WM_SELECTRECORD, kSelected, carla}}));
    EXPECT_EQ(GetAppProfile().GetProfileInt("Settings", "LastClient", 0), carla);
    // The star makes no difference at the end, as NotesPattern gives '%caldaia%' for both texts.
    // Carla is selected by now, so the next match is Anna.
    search("caldaia");
    EXPECT_EQ(SelectedIds(), std::vector<long>{anna});

    const size_t shown = hook.messages().size();
    search("niente del genere");
    EXPECT_EQ(hook.messages().size(), shown + 1);
    EXPECT_EQ(hook.last(), "Nessun cliente trovato!");
    // Elena's note matches in the table, but she has no row in the list. That gives a message of
    // its own, and the selection stays on Anna.
    search("di Elena");
    EXPECT_EQ(hook.last(), wxString::FromUTF8("Il cliente è stato trovato, ma non è presente al momento nella lista!"));
    EXPECT_EQ(SelectedIds(), std::vector<long>{anna});
}

TEST_F(PlantCommandsView, ColumnsRefreshAndFilters)
{
    Open();
    // The column chooser: one more column, and the list reloads.
    DriveDialogs(hook, {{}, {}, [](wxDialog& dlg) {
                            auto* chooser = dynamic_cast<CPropertiesDlg*>(&dlg);
                            ASSERT_NE(chooser, nullptr);
                            wxCheckListBox* list = chooser->GetList();
                            for (unsigned i = 0; i < list->GetCount(); ++i)
                                if (list->GetString(i) == "Tipo Caldaia")
                                    list->Check(i, true);
                            EXPECT_TRUE(testenv::ClickButton(&dlg, wxID_OK));
                        }});
    // Taken before the command runs; DriveDialogs above has only set the handler that ticks the
    // column.
    const int columns = List().GetColumnCount();
    ASSERT_TRUE(Run(IDCM_PROPERTIES));
    EXPECT_EQ(List().GetColumnCount(), columns + 1);
    EXPECT_EQ(List().GetItemCount(), 3);

    // Refresh keeps the selected plant.
    Select({bruno});
    ASSERT_TRUE(Run(ID_FILE_AGGIORNA));
    EXPECT_EQ(SelectedIds(), std::vector<long>{bruno});

    // Filters off: every plant, the texts stay in the bar.
    List().GetHeaderCtrl()->SetFilterText(0, "An");
    // The event of the header's filter button is built by hand for column 0, after the text has
    // been set there, and the list then shows one plant.
    CHeaderEvent button(wxEVT_HDN_FILTERBTNCLICK, List().GetHeaderCtrl()->GetId());
    button.SetEventObject(List().GetHeaderCtrl());
    button.SetItem(0);
    List().GetHeaderCtrl()->GetEventHandler()->ProcessEvent(button);
    ASSERT_EQ(List().GetItemCount(), 1);
    ASSERT_TRUE(Run(IDIMP_REMOVE_FILTER));
    EXPECT_EQ(List().GetItemCount(), 3);
    EXPECT_EQ(List().GetHeaderCtrl()->GetFilterText(0), "An");
    // Removing the filters only turns the column's flag off; the text in the bar is kept apart
    // from it.
    EXPECT_FALSE(layout[0].m_bFilterActive);
}

TEST_F(PlantCommandsView, SelectAllAndInvertReportNoPlantLeft)
{
    Open();
    Select({anna});
    host->messages.clear();
    EXPECT_TRUE(Enabled(IDCM_SELECTALL));
    ASSERT_TRUE(Run(IDCM_SELECTALL));
    EXPECT_EQ(List().GetSelectedCount(), 3);
    Select({bruno});
    // Cleared once more, so the loop below looks only at what the inversion sends. Inverting from
    // Bruno selects Anna and Carla, and Bruno must not be reported as left with a high word of 0.
    host->messages.clear();
    ASSERT_TRUE(Run(IDCM_INVERTSEL));
    EXPECT_EQ(SelectedIds(), (std::vector<long>{anna, carla}));
    for (const Msg& m : host->messages)
        EXPECT_FALSE(m.message == WM_SELECTRECORD && HIWORD(m.wParam) == 0) << m.wParam << " " << m.lParam;
    // Two plants are selected after the inversion, and opening needs exactly one.
    EXPECT_FALSE(Enabled(IDCM_OPEN));
    Select({bruno});
    EXPECT_TRUE(Enabled(IDCM_OPEN));
}

TEST_F(PlantCommandsView, HelpAsksTheFrameForTheRegistersTopic)
{
    Open();
    ASSERT_TRUE(Run(ID_AIUTO));
    EXPECT_EQ(helpTopics, std::vector<long>{1});
}

TEST_F(PlantCommandsView, ContextMenuOffersWhatThePointAllows)
{
    Open();
    Select({anna});
    // The list has to be laid out before its row rectangles and its client size are read.
    testenv::PumpEvents();
    wxRect row;
    ASSERT_TRUE(List().GetItemRect(RowOf(bruno), row, LVIR_BOUNDS));
    // BuildContextMenu gets screen coordinates, so both points are converted from the list's own.
    // (5, 3) from the row's corner is inside Bruno's row; the other point, 3 pixels above the
    // lower edge, has to lie under the last of the three rows.
    const wxPoint onRow = List().ClientToScreen(row.GetPosition() + wxPoint(5, 3));
    const wxPoint below = List().ClientToScreen(wxPoint(5, List().GetClientSize().y - 3));

    struct Expect {
        int id;
        const char* label;
    };
    const Expect items[] = {{IDCM_NEW, "&Nuovo\tF7"},
                            {IDCM_OPEN, "&Apri\tCtrl+O"},
                            {IDCM_DELETE, "E&limina\tCtrl+D"},
                            {IDCM_SELECTALL, "Sele&ziona tutti"},
                            {IDCM_INVERTSEL, "In&verti selezione"},
                            {IDIMP_REMOVE_FILTER, "Rimuovi &filtri"},
                            {IDCM_NEW_CONTROL, "Nuova &manutenzione\tF2"},
                            {IDCM_PROPERTIES, "&Personalizza lista\tF4"}};
    // The caller owns the menu that BuildContextMenu returns; each reset below takes over the next
    // one and deletes the one before.
    std::unique_ptr<wxMenu> menu(host->view->BuildContextMenu(onRow));
    // Eight commands and two separators. The separators at 6 and 8 enclose the new intervention,
    // alone at position 7, with the six plant and list commands before it and the list's settings
    // after it.
    ASSERT_EQ(menu->GetMenuItemCount(), 10u);
    EXPECT_TRUE(menu->FindItemByPosition(6)->IsSeparator());
    EXPECT_TRUE(menu->FindItemByPosition(8)->IsSeparator());
    for (const Expect& e : items) {
        SCOPED_TRACE(e.label);
        ASSERT_NE(menu->FindItem(e.id), nullptr);
        EXPECT_EQ(menu->FindItem(e.id)->GetItemLabel(), e.label);
        EXPECT_TRUE(menu->IsEnabled(e.id));
    }

    // No row under the point: open, delete and a new intervention are off.
    menu.reset(host->view->BuildContextMenu(below));
    for (int id : {IDCM_OPEN, IDCM_DELETE, IDCM_NEW_CONTROL})
        EXPECT_FALSE(menu->IsEnabled(id)) << id;
    EXPECT_TRUE(menu->IsEnabled(IDCM_NEW));

    // Several rows selected: open and a new intervention are off, delete stays.
    Select({anna, bruno});
    menu.reset(host->view->BuildContextMenu(onRow));
    EXPECT_FALSE(menu->IsEnabled(IDCM_OPEN));
    EXPECT_FALSE(menu->IsEnabled(IDCM_NEW_CONTROL));
    EXPECT_TRUE(menu->IsEnabled(IDCM_DELETE));
}

} // namespace
