// The refuelling causal editor through the caller's protocol, on both engines.
#include "CausaliFixture.h"

#include "ComboBoxExExt.h"
#include "Gui.h"
#include "TestFrame.h"
#include "ViewProtocol.h"
#include "tables/CauAutoDlg.h"
#include "tables/CausaleModel.h"
#include "framework/BoundQuery.h"
#include "tables/CausaliDialog.h"
#include "warehouses/MagChecks.h"

#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

namespace causalitest {
namespace {

using D = CCauAutoDlg;

// The cast is unchecked: the id must belong to a check box of this editor.
wxCheckBox* Box(D& d, int id)
{
    return static_cast<wxCheckBox*>(d.FindWindow(id));
}

// The field with the code of the chosen source, a supplier's or a warehouse's depending on the
// mode.
wxTextCtrl* CodFonte(D& d)
{
    return static_cast<wxTextCtrl*>(d.FindWindow(D::IDC_CODFONTE));
}

// The source entries as "text/indent/first,second", the selected one marked with '*'.
wxString Entries(D& d)
{
    CComboBoxExExt* combo = d.GetFonte();
    wxString text;
    for (unsigned i = 0; i < combo->GetCount(); ++i) {
        COMBOBOXEXITEM item;
        // GetItem is asked for the three parts named in the mask; the two numbers attached to an
        // entry are read separately below.
        item.mask = CBEIF_TEXT | CBEIF_INDENT | CBEIF_IMAGE;
        item.iItem = static_cast<int>(i);
        combo->GetItem(item);
        long a = 0, b = 0;
        combo->GetItemDataEx(static_cast<int>(i), a, b);
        // With a warehouse 5 and its department 7 selected, the text reads "Sede/0/0/5,0
        // *Officina/1/1/5,7": indent, image, then the pair of ids. A supplier carries its own id
        // and 0.
        text += wxString::Format("%s%s/%d/%d/%ld,%ld ", static_cast<int>(i) == combo->GetSelection() ? "*" : "",
                                 item.pszText, item.iIndent, item.iImage, a, b);
    }
    return text.Trim();
}

// Having no selection gives an empty text; without the check, wxNOT_FOUND would be cast to a huge
// index.
wxString Chosen(D& d)
{
    const int entry = d.GetFonte()->GetSelection();
    return entry == wxNOT_FOUND ? wxString() : d.GetFonte()->GetString(static_cast<unsigned>(entry));
}

// Setting a selection from code raises no event in wxWidgets, so the editor's handler is called by
// hand. Without it the code field would not follow the entry.
void Choose(D& d, int entry)
{
    d.GetFonte()->SetSelection(entry);
    d.OnFonteSelected();
}

// As with Choose, SetValue on a radio button raises no event, so the mode change is passed on
// explicitly.
void Mode(D& d, bool warehouse)
{
    auto* radio = static_cast<wxRadioButton*>(d.FindWindow(warehouse ? D::IDC_MAGAZZINO : D::IDC_FORNITORE));
    radio->SetValue(true);
    d.OnFonteMode(warehouse);
}

// Two companies' suppliers, warehouses and categories, so that a list or completion that ignores
// the company shows up in the tests. The editor runs for company 1; the rows of company 2 must
// never be offered or linked.
class CauAutoDlgTest : public CausaliTest {
protected:
    void SetUp() override
    {
        CausaliTest::SetUp();
        // Zeta is inserted before Alfa, so the expected order, Alfa first, cannot come from the
        // ids.
        zeta = Insert(L"Fornitori", L"IDFornitore", L"Codice, RagSoc, Nome, IDDitta", L"'F200', 'Zeta Petroli', NULL, 1");
        alfa = Insert(L"Fornitori", L"IDFornitore", L"Codice, RagSoc, Nome, IDDitta", L"'F100', 'Alfa', 'Carburanti', 1");
        // F000 sorts before the codes of company 1, which makes it the first match for a typed "F"
        // if the company is not filtered.
        Insert(L"Fornitori", L"IDFornitore", L"Codice, RagSoc, Nome, IDDitta", L"'F000', 'Altra ditta', NULL, 2");
        // This supplier of company 1 has no RagSoc, and the lists expected below do not contain
        // it.
        Insert(L"Fornitori", L"IDFornitore", L"Codice, RagSoc, Nome, IDDitta", L"'F300', NULL, 'Senza nome', 1");
        sede = Insert(L"Magazzini", L"IDMagazzino", L"Codice, Descrizione, IDDitta", L"'MS', 'Sede', 1");
        // IDParent 0 puts the department directly under its warehouse; Banco, below it, has
        // Officina as parent. The source list shows this as indents 1 and 2.
        officina = Insert(L"Reparti", L"IDReparto", L"Descrizione, IDMagazzino, IDParent",
                          wxString::Format(L"'Officina', %ld, 0", sede).ToStdWstring());
        banco = Insert(L"Reparti", L"IDReparto", L"Descrizione, IDMagazzino, IDParent",
                       wxString::Format(L"'Banco', %ld, %ld", sede, officina).ToStdWstring());
        // MA would be the first match for a typed "M", but it belongs to company 2.
        Insert(L"Magazzini", L"IDMagazzino", L"Codice, Descrizione, IDDitta", L"'MA', 'Altra', 2");
        cantiere = Insert(L"Magazzini", L"IDMagazzino", L"Codice, Descrizione, IDDitta", L"'MC', 'Cantiere', 1");
        // Murali is a child of Caldaie. Saving has to link both levels, and not the category of
        // company 2.
        caldaie = AddCategory(1, L"Caldaie");
        murali = AddCategory(1, L"Murali", caldaie);
        AddCategory(2, L"Altra ditta");
    }
    long zeta = 0, alfa = 0, sede = 0, officina = 0, banco = 0, cantiere = 0, caldaie = 0, murali = 0;
};

// Goes through a refused OK and then an accepted one in the same editor, to show that the refusal
// leaves it usable and writes no CauAuto row.
TEST_P(CauAutoDlgTest, ANewCausalFromASupplierWritesItsRowsAndEveryCategory)
{
    CausaleEdit edit;
    // A new causal has no id yet, so the kind comes from the caller.
    edit.kind = CAUSALE_AUTOMEZZI;
    const int result = Edit<D>(edit, [&](D& d) {
        EXPECT_FALSE(d.IsWarehouseMode());
        // The name joins RagSoc and Nome, and a null Nome leaves no trailing blank. The first
        // entry is selected from the start, which is why F100 already stands in the code field.
        EXPECT_EQ(Entries(d), wxString::Format("*Alfa Carburanti/0/3/%ld,0 Zeta Petroli/0/3/%ld,0", alfa, zeta));
        EXPECT_EQ(CodFonte(d)->GetValue(), L"F100");
        EXPECT_TRUE(d.GetFornitoriBar()->IsShown());
        EXPECT_FALSE(d.GetMagazziniBar()->IsShown());
        EXPECT_TRUE(d.GetFornitoriBar()->GetToolEnabled(D::ID_OPENFORNITORE));
        // No article type: refused, nothing written.
        d.GetCodice()->ChangeValue("RIF");
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
        EXPECT_EQ(hook.last(), L"Selezionare il tipo di articolo!");
        // Still modal means that the refusal did not close the editor, so the script can go on in
        // it.
        EXPECT_TRUE(d.IsModal());
        EXPECT_EQ(Rows(L"SELECT IDCausale FROM CauAuto"), L"");
        // Entry 1 is Zeta; its code must replace Alfa's.
        Choose(d, 1);
        EXPECT_EQ(CodFonte(d)->GetValue(), L"F200");
        Box(d, D::IDC_CARBURANTI)->SetValue(true);
        Box(d, D::IDC_FATTURARE)->SetValue(true);
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    ASSERT_EQ(result, wxID_OK);
    // The protocol hands the id of the new causal back through the edit structure.
    const std::wstring id = std::to_wstring(edit.idCausale);
    EXPECT_EQ(Rows((L"SELECT Codice, Tipo FROM Causali WHERE IDCausale = " + id).c_str()), L"RIF:3");
    // MagFor 0 marks a supplier as the source, IDMagFor then holds the supplier's id and the
    // department stays null. The last column is the Fatturare box.
    EXPECT_EQ(Rows((L"SELECT MagFor, IDMagFor, IDReparto, Fatturare FROM CauAuto WHERE IDCausale = " + id).c_str()),
              L"0:" + std::to_wstring(zeta) + L":-:1");
    // One box was ticked, so one type row is expected.
    EXPECT_EQ(Rows((L"SELECT Tipo FROM TypeInMov WHERE IDCausale = " + id).c_str()), L"3");
    // The script chose no category, yet both of company 1 are linked. Rows sorts as text, so the
    // two ids must also sort in this order as text.
    EXPECT_EQ(Rows((L"SELECT IDFamArt FROM CatInMov WHERE IDCausale = " + id).c_str()),
              std::to_wstring(caldaie) + L" " + std::to_wstring(murali));
}

// Starts from a causal stored with a supplier and moves it to a department, then to the warehouse
// itself, so that both the change of source and the clearing of the department are seen in the
// same row.
TEST_P(CauAutoDlgTest, WarehouseModeListsDepartmentsAndStoresThePair)
{
    const long causale = AddCausale(1, L"RIF", CAUSALE_AUTOMEZZI);
    Insert(L"CauAuto", L"IDCauAuto", L"IDCausale, MagFor, IDMagFor, IDReparto, Fatturare",
           wxString::Format(L"%ld, 0, %ld, NULL, 1", causale, alfa).ToStdWstring());
    Insert(L"TypeInMov", L"IDTypeInMov", L"IDCausale, Tipo", wxString::Format(L"%ld, 3", causale).ToStdWstring());
    // Just one of the two categories is linked beforehand; the check at the end expects the other
    // to have been added.
    Insert(L"CatInMov", L"IDCatInMov", L"IDCausale, IDFamArt", wxString::Format(L"%ld, %ld", causale, murali).ToStdWstring());
    // Opens the causal, switches to warehouse mode, picks an entry and saves. Entries 0 to 2 are
    // Sede, Officina and Banco, all with the code MS; entry 3 is Cantiere with MC.
    auto run = [&](int entry) {
        CausaleEdit edit;
        edit.idCausale = causale;
        return Edit<D>(edit, [&](D& d) {
            Mode(d, true);
            EXPECT_TRUE(d.IsWarehouseMode());
            // The row was stored with Fatturare 1. Warehouse mode clears the box as well as
            // disabling it, so the old value cannot be saved unseen.
            EXPECT_FALSE(Box(d, D::IDC_FATTURARE)->GetValue());
            EXPECT_FALSE(Box(d, D::IDC_FATTURARE)->IsEnabled());
            EXPECT_FALSE(d.GetFornitoriBar()->IsShown());
            EXPECT_TRUE(d.GetMagazziniBar()->IsShown());
            Choose(d, entry);
            EXPECT_EQ(CodFonte(d)->GetValue(), entry < 3 ? L"MS" : L"MC");
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
        });
    };
    ASSERT_EQ(run(2), wxID_OK);
    // MagFor 1 marks a warehouse: IDMagFor is Sede, IDReparto is Banco, and Fatturare has gone
    // from 1 to 0.
    EXPECT_EQ(Rows((L"SELECT MagFor, IDMagFor, IDReparto, Fatturare FROM CauAuto WHERE IDCausale = " +
                    std::to_wstring(causale)).c_str()),
              L"1:" + std::to_wstring(sede) + L":" + std::to_wstring(banco) + L":0");
    // Reopened in warehouse mode on the department, then the warehouse line stores no department.
    CausaleEdit edit;
    edit.idCausale = causale;
    // This script just looks and does not end the editor, so Edit cancels it and nothing is
    // stored.
    Edit<D>(edit, [&](D& d) {
        // A warehouse line carries its id and 0, a department line the warehouse's id and its own.
        // Banco is marked because the stored pair is matched, not the warehouse alone.
        EXPECT_EQ(Entries(d), wxString::Format("Sede/0/0/%ld,0 Officina/1/1/%ld,%ld *Banco/2/2/%ld,%ld Cantiere/0/0/%ld,0",
                                               sede, sede, officina, sede, banco, cantiere));
    });
    // Entry 0 has 0 as its department, which must be stored as null in place of Banco.
    ASSERT_EQ(run(0), wxID_OK);
    EXPECT_EQ(Rows((L"SELECT MagFor, IDMagFor, IDReparto FROM CauAuto WHERE IDCausale = " + std::to_wstring(causale))
                       .c_str()),
              L"1:" + std::to_wstring(sede) + L":-");
    // Two saves on the same causal update its row; a second one would mean an insert.
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM CauAuto"), 1);
    // Every category of the company is linked; none is removed.
    EXPECT_EQ(Rows((L"SELECT IDFamArt FROM CatInMov WHERE IDCausale = " + std::to_wstring(causale)).c_str()),
              std::to_wstring(caldaie) + L" " + std::to_wstring(murali));
}

// The script changes a box and the code and presses OK all the same. The editor has to close with
// Cancel and leave the snapshot untouched.
TEST_P(CauAutoDlgTest, ReadOnlyChangesNothing)
{
    const long causale = AddCausale(1, L"RIF", CAUSALE_AUTOMEZZI);
    // MagFor 1 with Officina makes the editor open in warehouse mode on entry 1, without a call to
    // Mode.
    Insert(L"CauAuto", L"IDCauAuto", L"IDCausale, MagFor, IDMagFor, IDReparto, Fatturare",
           wxString::Format(L"%ld, 1, %ld, %ld, 0", causale, sede, officina).ToStdWstring());
    const std::wstring before = Everything();
    CausaleEdit edit;
    edit.idCausale = causale;
    edit.readOnly = true;
    const int result = Edit<D>(edit, [&](D& d) {
        EXPECT_EQ(d.GetTitle(), L"Gestione Causale per Rifornimento Automezzi (Sola Lettura)");
        EXPECT_TRUE(d.IsWarehouseMode());
        EXPECT_EQ(d.GetFonte()->GetSelection(), 1);
        // Values set from code get through even where a user could not type, so this also tests
        // the OK itself.
        Box(d, D::IDC_OLII)->SetValue(true);
        d.GetCodice()->ChangeValue("ALTRO");
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(Everything(), before);
}

TEST_P(CauAutoDlgTest, TheToolsReachTheHostAndTheWarehousesDialog)
{
    // A top-level wxWidgets window is released through Destroy, not delete, and the deletion
    // happens later; pumping events at the end of the test lets it take place.
    auto* frame = new testenv::CTestFrame;
    frame->ServeViews();
    std::vector<std::pair<UINT, LPARAM>> asked;
    long created = 0;
    // The answer is the id of the record: an existing one comes back as it was given, a new one is
    // inserted here and its id returned.
    frame->SetCardOpener(D::kViewKindFornitori, [&](UINT message, LPARAM context) -> LRESULT {
        asked.emplace_back(message, context);
        if (message == WM_RECORDOPEN)
            return context;
        created = Insert(L"Fornitori", L"IDFornitore", L"Codice, RagSoc, IDDitta", L"'F150', 'Beta', 1");
        return created;
    });
    std::vector<std::pair<long, long>> handed;
    // The chooser is a static member shared by all editors in the process, so the original is kept
    // and put back after the run.
    const D::WarehouseChooser warehouses = D::s_chooseWarehouse;
    ASSERT_TRUE(warehouses); // the warehouses dialog, until the test stands in for it
    // The last two arguments work both ways: they arrive with the current warehouse and department
    // and leave with the choice. Returning true means that something was chosen.
    D::s_chooseWarehouse = [&](wxWindow*, db::CSession&, LONG company, LONG& mag, LONG& rep) {
        EXPECT_EQ(company, 1);
        handed.emplace_back(mag, rep);
        mag = sede;
        rep = officina;
        return true;
    };
    CausaleEdit edit;
    edit.kind = CAUSALE_AUTOMEZZI;
    Edit<D>(
        edit,
        [&](D& d) {
            // Beta did not exist when the list was filled, so the editor has to pick it up before
            // it can select it.
            d.OnCommand(D::ID_NEWFORNITORE);
            EXPECT_EQ(Chosen(d), L"Beta");
            EXPECT_EQ(CodFonte(d)->GetValue(), L"F150");
            d.OnCommand(D::ID_OPENFORNITORE);
            Mode(d, true);
            // Entry 3 is Cantiere, a warehouse line, so the chooser must receive its id and 0.
            Choose(d, 3);
            d.OnCommand(D::ID_MAGAZZINI);
            EXPECT_EQ(d.GetFonte()->GetSelection(), 1);
            EXPECT_EQ(CodFonte(d)->GetValue(), L"MS");
        },
        frame);
    // Restored before the assertions, since a failed ASSERT returns from the test at once.
    D::s_chooseWarehouse = warehouses;
    ASSERT_EQ(asked.size(), 2u);
    // A new card is asked for with 0 as context, an existing one with its id. The id is Beta's,
    // which proves that the open acted on the supplier just created.
    EXPECT_EQ(asked[0], std::make_pair(UINT(WM_RECORDNEW), LPARAM(0)));
    EXPECT_EQ(asked[1], std::make_pair(UINT(WM_RECORDOPEN), LPARAM(created)));
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0], std::make_pair(cantiere, 0L));
    frame->Destroy();
    testenv::PumpEvents();
}

// Completion starts from the text event. SetValue raises it, while ChangeValue, used for other
// fields, does not.
TEST_P(CauAutoDlgTest, TheSourceCodeCompletesWithinTheCompany)
{
    CausaleEdit edit;
    edit.kind = CAUSALE_AUTOMEZZI;
    Edit<D>(edit, [&](D& d) {
        // Another company's F000 comes first in code order; only ours are offered.
        CodFonte(d)->SetValue("F");
        EXPECT_EQ(CodFonte(d)->GetValue(), L"F100");
        EXPECT_EQ(Chosen(d), L"Alfa Carburanti");
        // "F2" is completed to "F200" and the selection starts at 2, after what was typed, so that
        // the next key replaces the added part.
        CodFonte(d)->SetValue("F2");
        EXPECT_EQ(CodFonte(d)->GetValue(), L"F200");
        long from = 0, to = 0;
        CodFonte(d)->GetSelection(&from, &to);
        EXPECT_EQ(from, 2);
        // The underscore stands for any one character in a SQL LIKE pattern. Taken literally, it
        // matches no code and the text stays as typed.
        CodFonte(d)->SetValue("F_");
        EXPECT_EQ(CodFonte(d)->GetValue(), L"F_");
        Mode(d, true);
        // The same field searches the warehouses in this mode: of MC and MS the first in code
        // order is offered, and MA is left out with its company.
        CodFonte(d)->SetValue("M");
        EXPECT_EQ(CodFonte(d)->GetValue(), L"MC");
        EXPECT_EQ(Chosen(d), L"Cantiere");
    });
}

// A trigger makes the CauAuto write fail while the writes to the other tables would succeed.
// Whatever the save had already written must be undone with it.
TEST_P(CauAutoDlgTest, AnOkFailingPartWayLeavesEveryTableAsItWas)
{
    const long causale = AddCausale(1, L"RIF", CAUSALE_AUTOMEZZI);
    Insert(L"TypeInMov", L"IDTypeInMov", L"IDCausale, Tipo", wxString::Format(L"%ld, 3", causale).ToStdWstring());
    // The trigger goes in after the rows above and before the snapshot, so the setup itself is not
    // hindered.
    ASSERT_TRUE(RefuseWrites(L"CauAuto"));
    const std::wstring before = Everything();
    // The first round saves an existing causal, the second, with id 0, a new one. After the second
    // no causal row may remain either.
    for (long id : {causale, 0L}) {
        CausaleEdit edit;
        edit.idCausale = id;
        edit.kind = CAUSALE_AUTOMEZZI;
        const int result = Edit<D>(edit, [&](D& d) {
            // Swapping the article type makes the save change TypeInMov too, where a partial save
            // would show.
            Box(d, D::IDC_CARBURANTI)->SetValue(false);
            Box(d, D::IDC_OLII)->SetValue(true);
            d.GetCodice()->ChangeValue("NEW");
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
            // A failed write closes the editor, unlike a refused choice, which keeps it open; the
            // caller receives Cancel.
            EXPECT_FALSE(d.IsModal());
        });
        EXPECT_EQ(result, wxID_CANCEL) << id;
        EXPECT_EQ(Everything(), before) << id;
    }
}

// The department the fuel comes from, chosen while another workstation deletes it (whose checks
// could not see this causal, not yet stored): OK refuses naming it, keeps the editor open and
// writes nothing. One still there is held from OK on: a delete that locks it before the causals'
// transaction ends waits for the commit, and then finds the causal.
TEST_P(CauAutoDlgTest, ADepartmentDeletedMeanwhileRefusesTheOkAndOneChosenIsHeld)
{
    if (GetParam() != db::Engine::PostgreSQL)
        GTEST_SKIP() << "the editor's transaction holds the whole file: no delete lands while it is open";
    const long causale = AddCausale(1, L"RIF", CAUSALE_AUTOMEZZI);
    Insert(L"CauAuto", L"IDCauAuto", L"IDCausale, MagFor, IDMagFor, IDReparto, Fatturare",
           wxString::Format(L"%ld, 0, %ld, NULL, 0", causale, alfa).ToStdWstring());
    Insert(L"TypeInMov", L"IDTypeInMov", L"IDCausale, Tipo", wxString::Format(L"%ld, 3", causale).ToStdWstring());
    // A second session on the same database plays the other workstation.
    db::CSession other;
    ASSERT_EQ(other.Open(m_dataSource), S_OK);
    const std::wstring before = Everything();
    CausaleEdit edit;
    edit.idCausale = causale;
    const int refused = Edit<D>(edit, [&](D& d) {
        Mode(d, true);
        // Entry 2 is Banco. The delete comes after the choice and before OK, so the list still
        // offers a department that is gone.
        Choose(d, 2);
        ASSERT_EQ(Chosen(d), L"Banco");
        ASSERT_EQ(other.Execute((L"DELETE FROM Reparti WHERE IDReparto = " + std::to_wstring(banco)).c_str()), S_OK);
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
        EXPECT_TRUE(d.IsModal());
        EXPECT_EQ(hook.last(), L"Mentre la causale era aperta, un'altra postazione ha eliminato il reparto o scaffale. "
                               L"La causale non è stata salvata: sceglierne un altro e salvare di nuovo.");
    });
    // The script leaves the editor open after the refusal, so Edit ends it with Cancel.
    EXPECT_EQ(refused, wxID_CANCEL);
    // The snapshot does not cover Reparti, so the other session's delete does not disturb the
    // comparison.
    EXPECT_EQ(Everything(), before);

    // NOWAIT makes a held row fail at once; a plain FOR UPDATE would block this single-threaded
    // test until a commit that it has yet to make.
    const std::wstring lockOfficina =
        L"SELECT IDReparto FROM Reparti WHERE IDReparto = " + std::to_wstring(officina) + L" FOR UPDATE NOWAIT";
    // The outer transaction keeps the editor's locks alive after its OK. Without it they could end
    // with the editor, and the next check would have nothing to find.
    ASSERT_EQ(m_session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK); // the causals list's
    const int stored = Edit<D>(edit, [&](D& d) {
        Mode(d, true);
        Choose(d, 1);
        ASSERT_EQ(Chosen(d), L"Officina");
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    EXPECT_EQ(stored, wxID_OK);
    // The same statement is run before and after the commit: it fails while the department is held
    // and works once it is released.
    EXPECT_NE(other.Execute(lockOfficina.c_str()), S_OK);
    ASSERT_EQ(m_session.Commit(), S_OK);
    EXPECT_EQ(other.Execute(lockOfficina.c_str()), S_OK);
    EXPECT_EQ(Rows((L"SELECT MagFor, IDMagFor, IDReparto FROM CauAuto WHERE IDCausale = " + std::to_wstring(causale))
                       .c_str()),
              L"1:" + std::to_wstring(sede) + L":" + std::to_wstring(officina));
}

// On a file the causals' list keeps its work in a draft, and the department the editor chose
// there reaches the file only with the list's "Chiudi": deleted meanwhile by another workstation
// (whose checks could not see the causal), it refuses the landing with the editor's message and
// nothing is written. Another one chosen lands, and then it is the department's own check that
// refuses its delete.
TEST_P(CauAutoDlgTest, ADepartmentDeletedBeforeTheCausalsLandIsRefusedThere)
{
    if (GetParam() != db::Engine::SQLite)
        GTEST_SKIP() << "the server holds the department from the editor's OK to the causals' commit";
    const long causale = AddCausale(1, L"RIF", CAUSALE_AUTOMEZZI);
    Insert(L"CauAuto", L"IDCauAuto", L"IDCausale, MagFor, IDMagFor, IDReparto, Fatturare",
           wxString::Format(L"%ld, 0, %ld, NULL, 0", causale, alfa).ToStdWstring());
    Insert(L"TypeInMov", L"IDTypeInMov", L"IDCausale, Tipo", wxString::Format(L"%ld, 3", causale).ToStdWstring());
    db::CSession other;
    ASSERT_EQ(other.Open(m_dataSource), S_OK);
    const std::wstring source = L"SELECT MagFor, IDMagFor, IDReparto FROM CauAuto WHERE IDCausale = " +
                                std::to_wstring(causale);
    // The script is armed before OnOpen, because OnOpen runs the editor modally and returns after
    // it has closed.
    const auto choose = [&](CCausaliDialog& b, int entry, const wchar_t* name) {
        testenv::DriveNextModal<D>(hook, [&](D& d) {
            Mode(d, true);
            Choose(d, entry);
            ASSERT_EQ(Chosen(d), name);
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
        });
        // Row 0 is the causal of this test, the one refuelling causal inserted.
        b.GetCausali()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        b.OnOpen();
    };
    testenv::DriveNextModal<CCausaliDialog>(hook, [&](CCausaliDialog& b) {
        b.OnCategory(CAUSALE_AUTOMEZZI);
        choose(b, 2, L"Banco");
        // The delete succeeds even though the editor has said OK: its choice is in the draft, and
        // the file is not locked by it.
        ASSERT_EQ(other.Execute((L"DELETE FROM Reparti WHERE IDReparto = " + std::to_wstring(banco)).c_str()), S_OK);
        // Landing is where the department is looked up again. The refusal must leave the list open
        // with its draft, so that the causal can be edited once more.
        b.OnExit();
        EXPECT_TRUE(b.IsModal());
        EXPECT_EQ(hook.last(), L"Mentre la causale era aperta, un'altra postazione ha eliminato il reparto o scaffale. "
                               L"La causale non è stata salvata: sceglierne un altro e salvare di nuovo.");
        std::vector<LONG> stored;
        // Read through the other session, which sees the file and not the draft.
        EXPECT_TRUE(shvw::ReadIds(other, L"SELECT IDMagFor FROM CauAuto WHERE IDCausale = ?",
                                  {static_cast<LONG>(causale)}, stored));
        EXPECT_EQ(stored, std::vector<LONG>{static_cast<LONG>(alfa)}); // as it was: from the supplier
        // Banco is gone from the list by now, but Officina keeps its place at entry 1.
        choose(b, 1, L"Officina");
        b.OnExit();
    });
    CCausaliDialog browser;
    browser.m_session = m_session;
    browser.m_nIDDitta = 1;
    EXPECT_EQ(browser.ShowModal(), wxID_OK);
    EXPECT_EQ(Rows(source.c_str()), L"1:" + std::to_wstring(sede) + L":" + std::to_wstring(officina));
    // The check for deleting a department, run from the other session, must now find the landed
    // causal and say no.
    EXPECT_FALSE(magazzini::VerifyReparto(other, 1, officina));
}

// Runs the suite once per engine; GetParam tells the tests which one they are on.
SHVW_ENGINES(CauAutoDlgTest);

} // namespace
} // namespace causalitest
