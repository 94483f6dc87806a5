// The article commands of the spare-parts view in a stand-in main window, driving the real
// "Gestione Articolo" dialog: a new article, an edit with unit and photo, a refused write,
// deleting one or several articles with their load rows (one transaction, on both engines),
// the double click, the update rules and the units of measure command.
#include "FotoWnd.h"
#include "plants/ColumnLayouts.h"
#include "plants/MainMessages.h"
#include "res/resource.h"
#include "utl/ListObject.h"
#include "warehouse/ArticoliDialog.h"
#include "warehouse/MagazzinoView.h"
#include "warehouse/UnMisDlg.h"

#include "Gui.h"
#include "MessageBoxHook.h"
#include "PgTest.h"
#include "TestEnv.h"
#include "WarehouseFixture.h"
#include "WarehouseHost.h"
#include "HeldRow.h"
#include "OtherWorkstation.h"
#include "core/WriteRetry.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

namespace {

using warehousetest::WarehouseDb;
using Msg = WarehouseHost::Message;
using D = CArticoliDialog;

// The low word is 2 and the high word 1, so the value is 0x00010002. The tests expect exactly this
// wParam, with the article's key in lParam, whenever one article is selected or activated.
constexpr WPARAM kSelected = MAKELONG(2, 1);

// Owns the column entries that FillDefaults and Complete put in the array, and frees them when it
// goes. The view is opened on this array by reference, so a Layout has to outlive the host; the
// fixture keeps it as a member and destroys the host in TearDown, before members are destroyed.
struct Layout {
    CObArray a;
    Layout()
    {
        layouts::FillDefaults(layouts::Magazzino, a);
        layouts::Complete(layouts::Magazzino, a);
    }
    ~Layout() { layouts::Free(a); }
};

// Gives null when no control has this id or when the control is not a text field. Callers use the
// result unchecked, so an id has to belong to a text field of the dialog being driven.
wxTextCtrl* Edit(wxWindow& d, int id)
{
    return dynamic_cast<wxTextCtrl*>(d.FindWindow(id));
}

// Keys as the user types them: the edit's own handlers first, then the edit.
void TypeKeys(wxTextCtrl* edit, const wxString& keys)
{
    for (const wxUniChar c : keys) {
        wxKeyEvent event(wxEVT_CHAR);
        event.m_keyCode = static_cast<int>(c.GetValue());
        event.m_uniChar = static_cast<wxChar>(c.GetValue());
        event.SetEventObject(edit);
        // A true result means a handler consumed the key, perhaps writing its own version of the
        // character; writing it here too would enter it twice. A skipped or unhandled event
        // returns false, and then the character goes in as typed.
        if (!edit->ProcessWindowEvent(event))
            edit->WriteText(wxString(c));
    }
}

// A 64x48 picture with a red left half; the right half stays black, because wxImage clears new
// pixels. It only has to be a valid picture that the photo control can take and store.
wxImage Picture()
{
    wxImage picture(64, 48);
    picture.SetRGB(wxRect(0, 0, 32, 48), 200, 40, 40);
    return picture;
}

// The view over a small warehouse: units CF, KG, PZ (inserted out of order) and three articles.
class Articles : public ::testing::TestWithParam<bool> {
protected:
    // The parameter chooses the engine: true for PostgreSQL, false for SQLite. The server is
    // required before anything is opened, so host is still null if the set-up stops there.
    void SetUp() override
    {
        if (GetParam()) {
            REQUIRE_PG();
        }
        db = WarehouseDb::Open(GetParam());
        // The keys rise in the order PZ, KG, CF while the symbols sort as CF, KG, PZ. A list in
        // key order and one in Sigla order therefore start with different units, which the
        // new-article test relies on.
        pz = db->AddUnit("PZ");
        kg = db->AddUnit("KG");
        cf = db->AddUnit("CF");
        // The last number of each row is the stock that the list shows after the unit, so B1 reads
        // "KG 3". The keys come back in the order of the rows given here.
        const auto ids = db->Add({
            {"A1", "VALVOLA GAS", pz, 2, 1.5, "ROSSI", {}, 5},
            {"B1", "FILTRO ARIA", kg, {}, {}, {}, {}, 3},
            {"C1", "UGELLO", pz, {}, {}, {}, {}, 1},
        });
        a1 = ids[0], b1 = ids[1], c1 = ids[2];
        host = new WarehouseHost(db->session);
        host->OpenView(layout.a);
    }
    // gtest calls this even when SetUp stopped early, hence the test for null. Events are pumped
    // after Destroy so that a deferred destruction of the window finishes while the layout and the
    // database still exist.
    void TearDown() override
    {
        if (host) {
            host->Destroy();
            testenv::PumpEvents();
        }
    }

    CListCtrl& List() { return host->view->GetListCtrl(); }
    // Looks the row up by the article's key, since the position can change with each refill. The
    // result is -1 when the article is not listed.
    int RowOf(long id)
    {
        for (int r = 0; r < List().GetItemCount(); ++r)
            if (host->view->GetIDArticolo(r) == id)
                return r;
        return -1;
    }
    void Select(std::initializer_list<long> ids)
    {
        // Row -1 addresses all the rows, so this clears the old selection first, and Select({})
        // leaves nothing selected. For the same reason each id passed has to be in the list: RowOf
        // would otherwise give -1 and the loop would select everything.
        List().SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        for (long id : ids)
            List().SetItemState(RowOf(id), LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    void Command(int id)
    {
        // The event is handled synchronously, so a command that opens a modal dialog does not
        // return until the dialog has closed. It goes straight to the handler, without asking the
        // update rules first.
        wxCommandEvent e(wxEVT_MENU, id);
        host->view->ProcessEvent(e);
    }
    bool Enabled(int id)
    {
        wxUpdateUIEvent e(id);
        // The event starts out disabled, so the answer is true only when a handler of the view
        // enabled it. A command without an update handler reads as disabled.
        e.Enable(false);
        host->view->ProcessEvent(e);
        return e.GetEnabled();
    }
    // Runs the command with `drive` inside the article dialog's loop.
    void RunDialog(int command, const std::function<void(D&)>& drive)
    {
        // The drive has to be registered before the command, which blocks in the dialog's loop. If
        // the command opens no dialog the drive does not run, and its expectations are silently
        // skipped; this is why tests set a flag inside it.
        testenv::DriveNextModal<D>(hook, drive);
        Command(command);
    }
    // Reads the first column of the first row. Failure or no row gives -1 and a null gives -2, so
    // neither can pass for a count of 0 or for a key.
    std::int64_t Number(const std::string& sql)
    {
        std::unique_ptr<db::Statement> st;
        if (FAILED(db->session.GetConnection()->Prepare(sql, st)) || FAILED(st->Execute()) || st->MoveNext() != S_OK)
            return -1;
        return st->IsNull(0) ? -2 : st->GetInt(0);
    }
    long NewLoad(const std::string& numero)
    {
        EXPECT_TRUE(db->Exec("INSERT INTO Carichi (Numero) VALUES ('" + numero + "')"));
        // The highest key is that of the row just inserted, since keys rise and nobody else writes
        // load documents in these tests.
        return static_cast<long>(Number("SELECT MAX(IDCarico) FROM Carichi"));
    }
    void LoadRow(long carico, long article, double qt)
    {
        // The unit is PZ whatever the article's own unit is. The quantity is printed into the SQL
        // text, so pass whole numbers: 4 gives "4", while a fraction would depend on the locale's
        // decimal separator.
        EXPECT_TRUE(db->Exec(wxString::Format("INSERT INTO SottoCarichi (IDCarico, IDUM, IDArticolo, Qt) VALUES (%ld, %ld, %ld, %g)",
                                              carico, pz, article, qt)
                                 .utf8_string()));
    }
    // Deletes of the article with this code fail, as a locked row would.
    void RefuseDeleteOf(const std::string& codice)
    {
        // PostgreSQL needs a function, which tests the code itself and returns OLD for the other
        // articles, because a null from a BEFORE row trigger would silently skip their delete.
        // SQLite filters in the WHEN clause instead. The code is pasted into the SQL, so it must
        // not contain an apostrophe.
        if (db->postgres) {
            ASSERT_TRUE(db->Exec("CREATE FUNCTION refuse_delete() RETURNS trigger AS $$ BEGIN IF OLD.Codice = '" +
                                 codice + "' THEN RAISE EXCEPTION 'refused'; END IF; RETURN OLD; END $$ LANGUAGE plpgsql"));
            ASSERT_TRUE(db->Exec("CREATE TRIGGER refuse BEFORE DELETE ON Articoli FOR EACH ROW EXECUTE FUNCTION refuse_delete()"));
        } else {
            ASSERT_TRUE(db->Exec("CREATE TRIGGER refuse BEFORE DELETE ON Articoli WHEN OLD.Codice = '" + codice +
                                 "' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        }
    }

    std::unique_ptr<WarehouseDb> db;
    long pz = 0, kg = 0, cf = 0, a1 = 0, b1 = 0, c1 = 0;
    Layout layout;
    WarehouseHost* host = nullptr;
    testenv::MessageBoxHook hook;
};

TEST_P(Articles, ANewArticleIsStoredWithZeroStockAndSelected)
{
    // Proves that the dialog really opened. An ASSERT inside the drive leaves only the lambda, so
    // the test body goes on and has to check the flag itself.
    bool ran = false;
    RunDialog(IDCMAG_NEW, [&](D& d) {
        ran = true;
        EXPECT_EQ(d.GetLabel(), "Gestione Articolo");
        // The first unit in Sigla order.
        ASSERT_EQ(d.m_cbUnMis->GetCount(), 3u);
        EXPECT_EQ(d.m_cbUnMis->GetStringSelection(), "CF");
        EXPECT_EQ(Edit(d, D::IDC_CODICE)->GetValue(), "");
        // Each text takes its column's characters and refuses more, typed or pasted.
        for (const auto& [id, most] : {std::pair{D::IDC_CODICE, 20}, std::pair{D::IDC_DESCRIZIONE, 150},
                                       std::pair{D::IDC_MARCA, 100}, std::pair{D::IDC_FORNITORE, 100}}) {
            wxTextCtrl* edit = Edit(d, id);
            // Fills the field to its limit, 20 characters for the code, and then tries one more.
            // The value must still be the 20 letters, neither longer nor with its end replaced.
            edit->WriteText(wxString('A', static_cast<size_t>(most)));
            edit->WriteText("B");
            EXPECT_EQ(edit->GetValue(), wxString('A', static_cast<size_t>(most))) << id;
            edit->ChangeValue("");
        }
        // Typed key by key, because ChangeValue would bypass the character handlers. The
        // lower-case "z9x" has to be stored as "Z9X".
        TypeKeys(Edit(d, D::IDC_CODICE), "z9x");
        Edit(d, D::IDC_DESCRIZIONE)->ChangeValue("RACCORDO");
        Edit(d, D::IDC_SCORTAMIN)->ChangeValue("4");
        // The price is typed with a decimal comma. Stored as 2.5, it gives 250 when multiplied by
        // 100 and cast, which lets both engines be compared on an integer.
        Edit(d, D::IDC_PREZZO)->ChangeValue("2,50");
        d.m_cbUnMis->SetStringSelection("KG");
        EXPECT_TRUE(d.m_pFoto->SetPicture(Picture()));
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    ASSERT_TRUE(ran);
    const long id = static_cast<long>(Number("SELECT MAX(IDArticolo) FROM Articoli"));
    // A key above the last one of the fixture shows that a row was added, and that the highest key
    // is not simply that of C1.
    ASSERT_GT(id, c1);
    EXPECT_EQ(db->TextOf(id, "Codice"), "Z9X");
    EXPECT_EQ(db->TextOf(id, "Descrizione"), "RACCORDO");
    // The brand was left empty in the dialog and has to be stored as null, not as an empty text.
    EXPECT_EQ(db->TextOf(id, "Marca"), "<null>");
    EXPECT_EQ(Number("SELECT IDUM FROM Articoli WHERE IDArticolo = " + std::to_string(id)), kg);
    EXPECT_EQ(Number("SELECT CAST(Prezzo * 100 AS INTEGER) FROM Articoli WHERE IDArticolo = " + std::to_string(id)), 250);
    // The minimum stock of 4 typed above must not leak into the stock figures, which start at zero
    // for a new article.
    EXPECT_EQ(db->StockOf(id), (warehousetest::Stock{0, 0, 0, 0}));
    EXPECT_FALSE(db->FotoOf(id).empty());
    // Selected in the list, and reported: the movements pane follows the new article.
    ASSERT_GE(RowOf(id), 0);
    EXPECT_EQ(List().GetNextItem(-1, LVNI_SELECTED), RowOf(id));
    EXPECT_EQ(List().GetSelectedCount(), 1);
    EXPECT_EQ(host->messages.back(), (Msg{WM_SELECTRECORD, kSelected, id}));
    EXPECT_EQ(host->view->GetCellText(RowOf(id), 0), "Z9X");
}

TEST_P(Articles, CancelStoresNothingAndAnEmptyUnitListRefusesOk)
{
    // The drive ends without pressing a button. The dialog is closed all the same, and the three
    // articles of the fixture must still be the only ones.
    RunDialog(IDCMAG_NEW, [&](D& d) { Edit(d, D::IDC_CODICE)->ChangeValue("X"); });
    EXPECT_EQ(Number("SELECT COUNT(*) FROM Articoli"), 3);
    // Without units the unit is required: OK stays with the combo's message.
    ASSERT_TRUE(db->Exec("DELETE FROM UnMis"));
    bool stayed = false;
    RunDialog(IDCMAG_NEW, [&](D& d) {
        EXPECT_EQ(d.m_cbUnMis->GetCount(), 0u);
        testenv::ClickButton(&d, wxID_OK);
        // Read straight after the click: a dialog that accepted OK would have ended its modal loop
        // by now, so true means that OK was refused.
        stayed = d.IsModal();
    });
    EXPECT_TRUE(stayed);
    EXPECT_EQ(hook.messages().size(), 1u);
    EXPECT_EQ(Number("SELECT COUNT(*) FROM Articoli"), 3);
}

TEST_P(Articles, AnEditWritesBackUnitAndPhotoAndTheListShowsIt)
{
    Select({b1});
    bool ran = false;
    RunDialog(IDCMAG_OPEN, [&](D& d) {
        ran = true;
        EXPECT_EQ(Edit(d, D::IDC_CODICE)->GetValue(), "B1");
        EXPECT_EQ(Edit(d, D::IDC_DESCRIZIONE)->GetValue(), "FILTRO ARIA");
        // The article's own unit, not the first.
        EXPECT_EQ(d.m_cbUnMis->GetStringSelection(), "KG");
        EXPECT_FALSE(d.m_pFoto->HasPhoto());
        Edit(d, D::IDC_DESCRIZIONE)->ChangeValue("FILTRO OLIO");
        Edit(d, D::IDC_MARCA)->ChangeValue("BIANCHI");
        // Moves the article from KG to PZ. The list cell must then read "PZ 3": the unit changes
        // and the stock of 3 stays as it was.
        d.m_cbUnMis->SetStringSelection("PZ");
        EXPECT_TRUE(d.m_pFoto->SetPicture(Picture()));
        // "&Aiuto" does nothing: the dialog stays.
        EXPECT_TRUE(testenv::ClickButton(&d, D::IDC_AIUTO));
        EXPECT_TRUE(d.IsModal());
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    ASSERT_TRUE(ran);
    EXPECT_EQ(db->TextOf(b1, "Descrizione"), "FILTRO OLIO");
    EXPECT_EQ(db->TextOf(b1, "Marca"), "BIANCHI");
    EXPECT_EQ(Number("SELECT IDUM FROM Articoli WHERE IDArticolo = " + std::to_string(b1)), pz);
    const auto foto = db->FotoOf(b1);
    ASSERT_GE(foto.size(), 2u);
    EXPECT_EQ(foto[0], 0xFF); // JPEG
    EXPECT_EQ(foto[1], 0xD8);
    EXPECT_EQ(host->view->GetCellText(RowOf(b1), 1), "FILTRO OLIO");
    EXPECT_EQ(host->view->GetCellText(RowOf(b1), 2), "PZ 3");

    // Opened again, the photo is there; removing it stores null.
    RunDialog(IDCMAG_OPEN, [&](D& d) {
        // The command ran again without a new Select, so this also relies on the list keeping B1
        // selected after the first save.
        EXPECT_TRUE(d.m_pFoto->HasPhoto());
        d.m_pFoto->ClearPhoto();
        testenv::ClickButton(&d, wxID_OK);
    });
    EXPECT_TRUE(db->FotoOf(b1).empty());
    EXPECT_TRUE(hook.messages().empty());
}

TEST_P(Articles, AFailedWriteIsToldAndChangesNothing)
{
    // The trigger refuses every update of an article. The PostgreSQL function needs no RETURN
    // because it always raises.
    if (db->postgres) {
        ASSERT_TRUE(db->Exec("CREATE FUNCTION refuse_update() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; "
                             "END $$ LANGUAGE plpgsql"));
        ASSERT_TRUE(db->Exec("CREATE TRIGGER refuse BEFORE UPDATE ON Articoli FOR EACH ROW EXECUTE FUNCTION refuse_update()"));
    } else {
        ASSERT_TRUE(db->Exec("CREATE TRIGGER refuse BEFORE UPDATE ON Articoli BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }
    Select({a1});
    RunDialog(IDCMAG_OPEN, [&](D& d) {
        Edit(d, D::IDC_DESCRIZIONE)->ChangeValue("ALTRO");
        testenv::ClickButton(&d, wxID_OK);
    });
    EXPECT_EQ(hook.messages(), std::vector<wxString>{wxString::FromUTF8("Non è stato possibile salvare i dati!")});
    EXPECT_EQ(db->TextOf(a1, "Descrizione"), "VALVOLA GAS");
}

TEST_P(Articles, AnArticleGoneMeanwhileIsNotOpened)
{
    // The row is selected before the article is deleted behind the view's back, so the list still
    // shows it and the command starts from a key that no longer exists.
    Select({c1});
    ASSERT_TRUE(db->Exec("DELETE FROM Articoli WHERE Codice = 'C1'"));
    bool opened = false;
    RunDialog(IDCMAG_OPEN, [&](D&) { opened = true; });
    EXPECT_FALSE(opened);
    EXPECT_TRUE(hook.messages().empty());
}

TEST_P(Articles, DeletingRemovesLoadRowsAndEmptyDocumentsOnly)
{
    // Despite its name, the first document gets rows of both A1 and B1; the second gets B1 and C1.
    // Deleting A1 and B1 empties the first document and takes one row from the second, so of four
    // rows and two documents one of each remains.
    const long onlyA = NewLoad("1"), shared = NewLoad("2");
    LoadRow(onlyA, a1, 2);
    LoadRow(onlyA, b1, 1);
    LoadRow(shared, b1, 4);
    LoadRow(shared, c1, 5);
    db->Unload(a1, 1, pz);

    // One article, refused at the question: nothing happens.
    Select({c1});
    // Sets the answer for the next question. The second delete below sets none, so its box gets
    // the first button, which confirms.
    hook.Answer(wxID_NO);
    Command(IDCMAG_DELETE);
    EXPECT_EQ(hook.last(), wxString::FromUTF8("Si desidera eliminare l'articolo selezionato ed i suoi movimenti? "
                                              "Attenzione l'operazione non può essere annullata!"));
    EXPECT_EQ(Number("SELECT COUNT(*) FROM Articoli"), 3);

    // Two articles: their rows go, the document that held only theirs too; the other document
    // keeps the row of the article that stays, and the unloads stay.
    Select({a1, b1});
    Command(IDCMAG_DELETE);
    EXPECT_EQ(hook.last(), wxString::FromUTF8("Si desidera eliminare gli articoli selezionati ed i loro movimenti? "
                                              "Attenzione l'operazione non può essere annullata!"));
    EXPECT_EQ(Number("SELECT COUNT(*) FROM Articoli"), 1);
    EXPECT_EQ(Number("SELECT COUNT(*) FROM SottoCarichi"), 1);
    EXPECT_EQ(Number("SELECT IDArticolo FROM SottoCarichi"), c1);
    EXPECT_EQ(Number("SELECT COUNT(*) FROM Carichi"), 1);
    EXPECT_EQ(Number("SELECT IDCarico FROM Carichi"), shared);
    EXPECT_EQ(Number("SELECT COUNT(*) FROM Scarichi WHERE IDArticolo = " + std::to_string(a1)), 1);
    EXPECT_EQ(List().GetItemCount(), 1);
    EXPECT_EQ(host->view->GetCellText(0, 0), "C1");
    // One question for each of the two commands and nothing else: the successful delete reports no
    // error.
    EXPECT_EQ(hook.messages().size(), 2u);
}

TEST_P(Articles, AFailureMidwayLeavesEveryTableAsItWas)
{
    const long doc = NewLoad("1");
    LoadRow(doc, a1, 2);
    LoadRow(doc, b1, 1);
    // A1 can be deleted but B1 cannot. As both go in one transaction, the refusal of B1 has to
    // bring back A1, the two load rows and the document that they share.
    RefuseDeleteOf("B1");
    Select({a1, b1});
    Command(IDCMAG_DELETE);
    EXPECT_EQ(hook.last(), "Impossibile eliminare gli articoli selezionati!");
    EXPECT_EQ(Number("SELECT COUNT(*) FROM Articoli"), 3);
    EXPECT_EQ(Number("SELECT COUNT(*) FROM SottoCarichi"), 2);
    EXPECT_EQ(Number("SELECT COUNT(*) FROM Carichi"), 1);
    // A transaction left open after the failure would keep its locks and swallow the next
    // command's writes, so the rollback has to be complete before the message is checked.
    EXPECT_FALSE(db->session.IsTransactionActive());
    EXPECT_EQ(List().GetItemCount(), 3);

    Select({b1});
    Command(IDCMAG_DELETE);
    EXPECT_EQ(hook.last(), "Impossibile eliminare l'articolo selezionato!");
    EXPECT_EQ(Number("SELECT COUNT(*) FROM SottoCarichi"), 2);
}

// Another workstation holds the article past this one's wait: the delete offers "Riprova" and,
// once the other has let go, removes the article and its rows once.
TEST_P(Articles, ADeleteThatFindsTheArticleHeldOffersRiprova)
{
    LoadRow(NewLoad("1"), a1, 2);
    const testenv::LockWaitForTest shortWait(200);
    // Sets the unit to itself: the row is locked by the other session while its values stay the
    // same, so only the wait can make the delete fail.
    testenv::HeldRow other(db->Other(), "UPDATE Articoli SET IDUM = IDUM WHERE IDArticolo = " + std::to_string(a1));
    ASSERT_TRUE(other.IsHeld());
    // Has to be arranged before the command. The lock is let go when the busy message appears, so
    // the attempt after "Riprova" finds the row free.
    other.ReleaseAt(hook, writeretry::BusyMessage());
    Select({a1});
    // The question, then "Riprova": every message box gets its first button.
    Command(IDCMAG_DELETE);
    // The busy message came once: the first attempt ran into the lock and the second went through.
    // A higher count would mean that the retry was still blocked.
    EXPECT_EQ(other.Seen(), 1);
    EXPECT_EQ(hook.last(), writeretry::BusyMessage());
    EXPECT_EQ(Number("SELECT COUNT(*) FROM Articoli WHERE IDArticolo = " + std::to_string(a1)), 0);
    EXPECT_EQ(Number("SELECT COUNT(*) FROM Carichi"), 0);
    EXPECT_EQ(List().GetItemCount(), 2);
}

// Runs each Articles test twice. The generated names end in Sqlite or Postgres instead of an
// index, so a failure tells its engine.
INSTANTIATE_TEST_SUITE_P(Engines, Articles, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Postgres" : "Sqlite"; });

using ArticleCommands = Articles;

TEST_P(ArticleCommands, UpdateRulesAndTheDoubleClick)
{
    Select({});
    EXPECT_TRUE(Enabled(IDCMAG_NEW));
    EXPECT_TRUE(Enabled(ID_TABELLA_UNIMIS));
    EXPECT_FALSE(Enabled(IDCMAG_OPEN));
    EXPECT_FALSE(Enabled(IDCMAG_DELETE));
    // With two rows selected the delete command is disabled as well, although its handler can take
    // several articles. The deletion tests reach it because Command does not consult these rules.
    Select({a1, c1});
    EXPECT_FALSE(Enabled(IDCMAG_OPEN));
    EXPECT_FALSE(Enabled(IDCMAG_DELETE));
    Select({c1});
    EXPECT_TRUE(Enabled(IDCMAG_OPEN));
    EXPECT_TRUE(Enabled(IDCMAG_DELETE));

    // A double click edits the row and reports it again.
    host->messages.clear();
    wxString code;
    testenv::DriveNextModal<D>(hook, [&](D& d) {
        code = Edit(d, D::IDC_CODICE)->GetValue();
        testenv::ClickButton(&d, wxID_CANCEL);
    });
    // The activation is sent through the list's own event handlers, as a double click would
    // arrive, with the row in m_itemIndex. The messages were cleared before, so the report checked
    // at the end comes from this event.
    wxListEvent activate(wxEVT_LIST_ITEM_ACTIVATED, List().GetId());
    activate.SetEventObject(&List());
    activate.m_itemIndex = RowOf(c1);
    List().ProcessWindowEvent(activate);
    EXPECT_EQ(code, "C1");
    ASSERT_FALSE(host->messages.empty());
    EXPECT_EQ(host->messages.back(), (Msg{WM_SELECTRECORD, kSelected, c1}));
}

TEST_P(ArticleCommands, TheUnitsDialogRenamesAndTheCellsFollow)
{
    EXPECT_EQ(host->view->GetCellText(RowOf(b1), 2), "KG 3");
    testenv::DriveNextModal<CUnMisDlg>(hook, [&](CUnMisDlg& d) {
        // The list is read only once no timer of the dialog is pending, since a timer that fires
        // later could still change it. The second wait does the same after the selection, before
        // the symbol is typed.
        ASSERT_TRUE(testenv::PumpUntil([&] { return !d.IsTimerPending(); }));
        for (int r = 0; r < d.GetList()->GetItemCount(); ++r)
            if (d.GetList()->GetItemText(r, 0) == "KG")
                d.GetList()->SetItemState(r, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        ASSERT_TRUE(testenv::PumpUntil([&] { return !d.IsTimerPending(); }));
        Edit(d, CUnMisDlg::IDC_SIGLA)->ChangeValue("KGR");
        testenv::ClickButton(&d, wxID_OK);
    });
    Command(ID_TABELLA_UNIMIS);
    // The cell must show the new symbol without the view being reopened, so closing the units
    // dialog has to refresh the list.
    EXPECT_EQ(host->view->GetCellText(RowOf(b1), 2), "KGR 3");
    EXPECT_FALSE(db->session.IsTransactionActive());
}

// The alias gives these tests a suite name of their own, so they need their own instantiation.
// Here it holds SQLite alone, while the Articles suite above runs on both engines.
INSTANTIATE_TEST_SUITE_P(Sqlite, ArticleCommands, ::testing::Values(false));

} // namespace
