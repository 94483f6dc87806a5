// The warehouses dialog in a real window on both engines: the list, inserting a warehouse with its
// departments, the tree's label edits and commands, the deletes and their checks, OK and "Annulla".
#include "TreeDialogFixture.h"
#include "WarehouseFixture.h"

#include "ComuniDialog.h"
#include "Gui.h"
#include "OtherWorkstation.h"
#include "OwnServer.h"
#include "RepartiLabel.h"
#include "SaveRetry.h"
#include "WhenShown.h"
#include "data/BolleSet.h"
#include "docpages/DocReferences.h"
#include "framework/BoundQuery.h"
#include "ui/ListCtrl.h"
#include "warehouses/MagazziniDlg.h"

#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include <algorithm>

namespace {

using namespace magtest;

class MagazziniDlgTest : public WarehouseRows<tablestest::TreeDialogTest> {
protected:
    void SetUp() override
    {
        WarehouseRows::SetUp();
        comune = Insert(L"Comuni", L"IDComune", L"Comune, Provincia, Regione, CAP", L"'Milano', 'MI', 'Lombardia', '20100'");
        centrale = Insert(L"Magazzini", L"IDMagazzino", L"IDDitta, Codice, Descrizione, IDComune, Grandezza",
                          L"1, 'MAG001', 'Centrale', " + N(comune) + L", 1250.5");
        deposito = Magazzino(L"MAG002", L"Deposito");
        Magazzino(L"MAG001", L"Altrui", 2);
        repartoA = Reparto(centrale, 0, L"Reparto A");
        scaffale = Reparto(centrale, repartoA, L"Scaffale 1");
        ripiano = Reparto(centrale, scaffale, L"Ripiano 1");
        repartoB = Reparto(centrale, 0, L"Reparto B");
        // 10 at 2.50 in, 4 at 3.00 out: 13.00.
        RigaBolla(Bolla(CausaleMag(kNessuno, kVersoMagazzino), 0, centrale), L"10", L"2.5");
        uscita = CausaleMag(kDaMagazzino, kNessuno);
        RigaBolla(Bolla(uscita, centrale, 0), L"4", L"3");
    }

    void Open(CMagazziniDlg& dialog, long magazzino = 0, long reparto = 0)
    {
        dialog.m_session = m_session;
        dialog.m_nIDDitta = kDitta;
        dialog.m_nIDMagazzino = magazzino;
        dialog.m_nIDReparto = reparto;
    }

    static wxString TreeText(wxTreeCtrl* tree, wxTreeItemId parent = wxTreeItemId())
    {
        if (!parent.IsOk())
            parent = tree->GetRootItem();
        wxString text;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = tree->GetFirstChild(parent, cookie); child.IsOk(); child = tree->GetNextChild(parent, cookie)) {
            text += (text.empty() ? L"" : L",") + tree->GetItemText(child);
            if (tree->GetChildrenCount(child, false) > 0)
                text += L"[" + TreeText(tree, child) + L"]";
        }
        return text;
    }
    static wxTreeItemId Find(wxTreeCtrl* tree, const wxString& text, wxTreeItemId parent = wxTreeItemId())
    {
        if (!parent.IsOk())
            parent = tree->GetRootItem();
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = tree->GetFirstChild(parent, cookie); child.IsOk(); child = tree->GetNextChild(parent, cookie)) {
            if (tree->GetItemText(child) == text)
                return child;
            const wxTreeItemId below = Find(tree, text, child);
            if (below.IsOk())
                return below;
        }
        return wxTreeItemId();
    }
    static void SelectRow(CMagazziniDlg& dialog, int row)
    {
        dialog.GetList()->SelectItem(row);
        dialog.FlushLoad();
    }
    static bool TypeLabel(CMagazziniDlg& dialog, const wxString& name, int key)
    {
        return warehousestest::TypeLabel(dialog, name, key);
    }
    wxString Value(CMagazziniDlg& dialog)
    {
        return static_cast<wxStaticText*>(dialog.FindWindow(CMagazziniDlg::IDC_VALORE))->GetLabel();
    }

    long comune = 0, centrale = 0, deposito = 0, repartoA = 0, scaffale = 0, ripiano = 0, repartoB = 0, uscita = 0;
};

TEST_P(MagazziniDlgTest, ListFieldsValueAndSort)
{
    CMagazziniDlg dialog;
    Open(dialog, deposito);
    Run<CMagazziniDlg>(dialog, [&](CMagazziniDlg& d) {
        CListCtrl* list = d.GetList();
        ASSERT_EQ(list->GetColumnCount(), 6);
        const wxString titles[] = {L"Codice", L"Descrizione", L"Comune", L"Provincia", L"Regione", L"Superficie"};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(list->GetColumnText(i), titles[i]);
        ASSERT_EQ(list->GetItemCount(), 2); // the company's only
        EXPECT_EQ(Selected(d), 1);          // the warehouse handed in
        const std::vector<wxString> centraleRow = {L"MAG001", L"Centrale", L"Milano", L"MI", L"Lombardia", L"MQ. 1.250,5"};
        const std::vector<wxString> depositoRow = {L"MAG002", L"Deposito", L"", L"", L"", L""};
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(list->GetItemText(0, i), centraleRow[static_cast<size_t>(i)]);
            EXPECT_EQ(list->GetItemText(1, i), depositoRow[static_cast<size_t>(i)]);
        }
        d.FlushLoad();
        EXPECT_EQ(Edit(d, CMagazziniDlg::IDC_DESCRIZIONE), L"Deposito");
        EXPECT_EQ(Value(d), L"Valore del magazzino: 0,00");
        EXPECT_EQ(TreeText(d.GetTree()), L"");
        SelectRow(d, 0);
        EXPECT_EQ(Edit(d, CMagazziniDlg::IDC_COMUNE), L"Milano");
        EXPECT_EQ(Edit(d, CMagazziniDlg::IDC_PROVINCIA), L"MI");
        EXPECT_EQ(Value(d), L"Valore del magazzino: 13,00");
        EXPECT_EQ(TreeText(d.GetTree()), L"Reparto A[Scaffale 1[Ripiano 1]],Reparto B");
        // A title click sorts and keeps the warehouse selected; a second one reverses the order.
        ClickTitle(d, 1);
        EXPECT_EQ(Column(d, 1), (std::vector<wxString>{L"Centrale", L"Deposito"}));
        ClickTitle(d, 1);
        EXPECT_EQ(Column(d, 1), (std::vector<wxString>{L"Deposito", L"Centrale"}));
        EXPECT_EQ(list->GetItemData(Selected(d)), static_cast<LPARAM>(centrale));
        ClickTitle(d, 2); // ascending by town: the warehouse without one first
        EXPECT_EQ(Column(d, 1), (std::vector<wxString>{L"Deposito", L"Centrale"}));
        ClickTitle(d, 0);
        EXPECT_EQ(Column(d, 0), (std::vector<wxString>{L"MAG001", L"MAG002"}));
        EXPECT_EQ(list->GetItemData(Selected(d)), static_cast<LPARAM>(centrale));
        d.FlushLoad();
        EXPECT_EQ(Value(d), L"Valore del magazzino: 13,00");
    });
    // With no warehouse, or one that is not listed, handed in: the first row.
    for (long key : {0L, 999L}) {
        CMagazziniDlg other;
        Open(other, key);
        Run<CMagazziniDlg>(other, [&](CMagazziniDlg& d) { EXPECT_EQ(Selected(d), 0); });
    }
}

TEST_P(MagazziniDlgTest, InsertWithDepartmentsThenAnother)
{
    CMagazziniDlg dialog;
    Open(dialog, centrale);
    Run<CMagazziniDlg>(dialog, [&](CMagazziniDlg& d) {
        d.FlushLoad();
        d.OnTool(CMagazziniDlg::ID_ADD_MAG);
        ASSERT_TRUE(d.IsInserting());
        EXPECT_FALSE(d.GetList()->IsEnabled());
        EXPECT_EQ(TreeText(d.GetTree()), L"");
        EXPECT_EQ(Value(d), L"Valore del magazzino: 0,00");
        // The code proposal: MAG001 and MAG002 are the company's.
        auto* codice = static_cast<wxTextCtrl*>(d.FindWindow(CMagazziniDlg::IDC_CODICE));
        codice->SetValue(L"M");
        EXPECT_EQ(codice->GetValue(), L"MAG003");
        long from = 0, to = 0;
        codice->GetSelection(&from, &to);
        EXPECT_EQ(from, 1);
        codice->SetValue(L"1");
        EXPECT_EQ(codice->GetValue(), L"1");
        codice->ChangeValue(L"MAG003");
        SetEdit(d, CMagazziniDlg::IDC_DESCRIZIONE, L"Nuovo");
        // A department and a shelf before the first save: no warehouse yet.
        d.OnTool(CMagazziniDlg::ID_ADD_ROOT);
        ASSERT_TRUE(TypeLabel(d, L"Reparto nuovo", WXK_RETURN));
        testenv::PumpEvents();
        d.GetTree()->SelectItem(Find(d.GetTree(), L"Reparto nuovo"));
        d.OnTool(CMagazziniDlg::ID_ADD_REP);
        ASSERT_TRUE(TypeLabel(d, L"Scaffale nuovo", WXK_RETURN));
        testenv::PumpEvents();
        EXPECT_EQ(TreeText(d.GetTree()), L"Reparto nuovo[Scaffale nuovo]");
        EXPECT_EQ(d.GetPending().size(), 2u);
        EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Reparti WHERE IDMagazzino IS NULL"), 2);
        Tool(d, CMagazziniDlg::ID_SAVE_MAG);
        ASSERT_FALSE(d.IsInserting());
        const long nuovo = static_cast<long>(Scalar(L"SELECT IDMagazzino FROM Magazzini WHERE Codice = 'MAG003'"));
        EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Reparti WHERE IDMagazzino = " + N(nuovo)).c_str()), 2);
        EXPECT_EQ(d.GetList()->GetItemData(Selected(d)), static_cast<LPARAM>(nuovo));
        EXPECT_TRUE(d.GetPending().empty());
        // A second new warehouse takes none of them; a saved code proposes nothing.
        d.FlushLoad();
        codice->SetValue(L"M");
        EXPECT_EQ(codice->GetValue(), L"M");
        d.OnTool(CMagazziniDlg::ID_ADD_MAG);
        codice->ChangeValue(L"MAG004");
        Tool(d, CMagazziniDlg::ID_SAVE_MAG);
        const long secondo = static_cast<long>(Scalar(L"SELECT IDMagazzino FROM Magazzini WHERE Codice = 'MAG004'"));
        EXPECT_GT(secondo, nuovo);
        EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Reparti WHERE IDMagazzino = " + N(secondo)).c_str()), 0);
        EXPECT_EQ(d.GetList()->GetItemCount(), 4);
    });
}

TEST_P(MagazziniDlgTest, TownFromTheTownsDialogKeepsTheTypedFields)
{
    CMagazziniDlg dialog;
    Open(dialog, deposito);
    Run<CMagazziniDlg>(dialog, [&](CMagazziniDlg& d) {
        d.FlushLoad();
        SetEdit(d, CMagazziniDlg::IDC_DESCRIZIONE, L"Deposito rinominato");
        testenv::DriveNextModal<CComuniDialog>(hook, [&](CComuniDialog& towns) {
            towns.m_nIDComune = comune;
            towns.EndModal(wxID_OK);
        });
        d.OnTool(CMagazziniDlg::ID_GEST_COM);
        EXPECT_EQ(Edit(d, CMagazziniDlg::IDC_COMUNE), L"Milano");
        EXPECT_EQ(Edit(d, CMagazziniDlg::IDC_PROVINCIA), L"MI");
        EXPECT_EQ(Edit(d, CMagazziniDlg::IDC_DESCRIZIONE), L"Deposito rinominato");
        Tool(d, CMagazziniDlg::ID_SAVE_MAG);
        EXPECT_EQ(Scalar((L"SELECT IDComune FROM Magazzini WHERE IDMagazzino = " + N(deposito)).c_str()), comune);
        EXPECT_EQ(d.GetList()->GetItemText(Selected(d), 2), L"Milano");
    });
}

TEST_P(MagazziniDlgTest, FailedSaveAfterTheInsertLeavesNoWarehouseAndARetryInsertsOne)
{
    // Linking the pending departments fails: the warehouse inserted before it goes again.
    if (GetParam() == db::Engine::PostgreSQL) {
        ASSERT_EQ(m_session.Execute(L"CREATE FUNCTION refuse_update() RETURNS trigger AS $$ BEGIN "
                                    L"RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql"),
                  S_OK);
        ASSERT_EQ(m_session.Execute(L"CREATE TRIGGER refuse_update BEFORE UPDATE ON Reparti FOR EACH ROW "
                                    L"EXECUTE FUNCTION refuse_update()"),
                  S_OK);
    } else {
        ASSERT_EQ(m_session.Execute(L"CREATE TRIGGER refuse_update BEFORE UPDATE ON Reparti "
                                    L"BEGIN SELECT RAISE(ABORT, 'refused'); END"),
                  S_OK);
    }
    // On a file the dialog would keep its work in a draft, which meets the file's trigger only at
    // OK: here it works in the host's transaction, where the trigger refuses at once.
    const bool hosted = GetParam() == db::Engine::SQLite;
    if (hosted) {
        ASSERT_EQ(m_session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
    }
    CMagazziniDlg dialog;
    Open(dialog, centrale);
    Run<CMagazziniDlg>(dialog, [&](CMagazziniDlg& d) {
        d.FlushLoad();
        d.OnTool(CMagazziniDlg::ID_ADD_MAG);
        SetEdit(d, CMagazziniDlg::IDC_CODICE, L"MAG007");
        d.OnTool(CMagazziniDlg::ID_ADD_ROOT);
        ASSERT_TRUE(TypeLabel(d, L"In attesa", WXK_RETURN));
        testenv::PumpEvents();
        const size_t shown = hook.messages().size();
        Tool(d, CMagazziniDlg::ID_SAVE_MAG);
        EXPECT_GT(hook.messages().size(), shown); // the engine's error
        EXPECT_TRUE(d.IsInserting());
        EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Magazzini WHERE Codice = 'MAG007'"), 0);
        EXPECT_EQ(d.GetList()->GetItemCount(), 2);
        EXPECT_EQ(d.GetPending().size(), 1u);
        // The retry, with the trigger gone, inserts the warehouse once and links its department.
        const std::wstring drop = GetParam() == db::Engine::PostgreSQL ? L"DROP TRIGGER refuse_update ON Reparti"
                                                                       : L"DROP TRIGGER refuse_update";
        ASSERT_EQ(m_session.Execute(drop.c_str()), S_OK);
        Tool(d, CMagazziniDlg::ID_SAVE_MAG);
        EXPECT_FALSE(d.IsInserting());
        EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Magazzini WHERE Codice = 'MAG007'"), 1);
        const long nuovo = static_cast<long>(Scalar(L"SELECT IDMagazzino FROM Magazzini WHERE Codice = 'MAG007'"));
        EXPECT_EQ(Scalar(L"SELECT IDMagazzino FROM Reparti WHERE Descrizione = 'In attesa'"), nuovo);
        EXPECT_EQ(d.GetList()->GetItemCount(), 3);
    });
    if (hosted)
        m_session.Abort();
}

TEST_P(MagazziniDlgTest, CancelledInsertDeletesItsDepartments)
{
    CMagazziniDlg dialog;
    Open(dialog, deposito);
    Run<CMagazziniDlg>(dialog, [&](CMagazziniDlg& d) {
        d.FlushLoad();
        d.OnTool(CMagazziniDlg::ID_ADD_MAG);
        d.OnTool(CMagazziniDlg::ID_ADD_ROOT);
        ASSERT_TRUE(TypeLabel(d, L"Provvisorio", WXK_RETURN));
        testenv::PumpEvents();
        EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Reparti WHERE IDMagazzino IS NULL"), 1);
        d.OnTool(CMagazziniDlg::ID_ADD_MAG); // "Annulla"
        EXPECT_FALSE(d.IsInserting());
        EXPECT_TRUE(d.GetList()->IsEnabled());
        EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Reparti WHERE IDMagazzino IS NULL"), 0);
        d.FlushLoad();
        EXPECT_EQ(Edit(d, CMagazziniDlg::IDC_DESCRIZIONE), L"Deposito");
        EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Magazzini"), 3);
    });
}

TEST_P(MagazziniDlgTest, LabelEditsEnterEscAndEmpty)
{
    CMagazziniDlg dialog;
    Open(dialog, centrale);
    Run<CMagazziniDlg>(dialog, [&](CMagazziniDlg& d) {
        d.FlushLoad();
        wxTreeCtrl* tree = d.GetTree();
        // Esc stores the typed name too.
        d.OnTool(CMagazziniDlg::ID_ADD_ROOT);
        ASSERT_TRUE(TypeLabel(d, L"Reparto C", WXK_ESCAPE));
        testenv::PumpEvents();
        ASSERT_TRUE(d.IsModal());
        // A shelf under the right-clicked item, not under the selected one.
        tree->SelectItem(Find(tree, L"Reparto B"));
        std::unique_ptr<wxMenu> menu(d.CreateTreeMenu(Find(tree, L"Scaffale 1")));
        ASSERT_TRUE(menu);
        EXPECT_TRUE(menu->IsEnabled(CMagazziniDlg::ID_ADD_REP));
        d.OnTool(CMagazziniDlg::ID_ADD_REP);
        ASSERT_TRUE(TypeLabel(d, L"Ripiano 2", WXK_RETURN));
        testenv::PumpEvents();
        EXPECT_EQ(TreeText(tree), L"Reparto A[Scaffale 1[Ripiano 1,Ripiano 2]],Reparto B,Reparto C");
        EXPECT_EQ(Sorted({L"Reparto C:" + N(centrale), L"Ripiano 2:" + N(centrale)}),
                  Rows((L"SELECT Descrizione, IDMagazzino FROM Reparti WHERE IDReparto > " + N(repartoB)).c_str()));
        EXPECT_EQ(Scalar(L"SELECT IDParent FROM Reparti WHERE Descrizione = 'Ripiano 2'"), scaffale);
        EXPECT_EQ(Scalar(L"SELECT IDParent FROM Reparti WHERE Descrizione = 'Reparto C'"), 0);
        // The empty area: only a new department.
        menu.reset(d.CreateTreeMenu(wxTreeItemId()));
        EXPECT_TRUE(menu->IsEnabled(CMagazziniDlg::ID_ADD_ROOT));
        EXPECT_FALSE(menu->IsEnabled(CMagazziniDlg::ID_ADD_REP));
        EXPECT_FALSE(menu->IsEnabled(CMagazziniDlg::ID_DEL_REP));
        // An empty name removes a new item and keeps an old item's name.
        d.OnTool(CMagazziniDlg::ID_ADD_ROOT);
        ASSERT_TRUE(TypeLabel(d, L"", WXK_RETURN));
        testenv::PumpEvents();
        tree->SelectItem(Find(tree, L"Reparto B"));
        d.OnTool(CMagazziniDlg::ID_UPT_REP);
        ASSERT_TRUE(TypeLabel(d, L"", WXK_RETURN));
        testenv::PumpEvents();
        EXPECT_EQ(TreeText(tree), L"Reparto A[Scaffale 1[Ripiano 1,Ripiano 2]],Reparto B,Reparto C");
        EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Reparti"), 6);
        // A rename stores the name on its row.
        tree->SelectItem(Find(tree, L"Reparto B"));
        d.OnTool(CMagazziniDlg::ID_UPT_REP);
        ASSERT_TRUE(TypeLabel(d, L"Reparto Bis", WXK_RETURN));
        testenv::PumpEvents();
        EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Reparti WHERE Descrizione = 'Reparto Bis' AND IDReparto = " + N(repartoB)).c_str()), 1);
        EXPECT_EQ(d.GetTree()->GetEditControl(), nullptr);
    });
}

TEST_P(MagazziniDlgTest, DepartmentDeleteAsksChecksAndRemovesTheSubTree)
{
    CMagazziniDlg dialog;
    Open(dialog, centrale);
    Run<CMagazziniDlg>(dialog, [&](CMagazziniDlg& d) {
        d.FlushLoad();
        wxTreeCtrl* tree = d.GetTree();
        // A shelf two levels down named by a document: the department is refused as a whole.
        Bolla(uscita, centrale, 0, ripiano);
        tree->SelectItem(Find(tree, L"Reparto A"));
        hook.Answer(wxID_YES);
        d.OnTool(CMagazziniDlg::ID_DEL_REP);
        EXPECT_EQ(hook.last(), L"Reparto o scaffale utilizzato, eliminare tutti i movimenti e riprovare!");
        EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Reparti"), 4);
        ASSERT_EQ(m_session.Execute(L"DELETE FROM Bolle WHERE IDDaOther <> 0"), S_OK);
        // No keeps everything; Yes takes the department out of the tree, and OK deletes it at every
        // depth.
        hook.Answer(wxID_NO);
        d.OnTool(CMagazziniDlg::ID_DEL_REP);
        EXPECT_EQ(hook.last(), L"Si desidera eliminare il reparto o scaffale selezionato e tutti i sotto-reparti?");
        EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Reparti"), 4);
        hook.Answer(wxID_YES);
        d.OnTool(CMagazziniDlg::ID_DEL_REP);
        EXPECT_EQ(TreeText(tree), L"Reparto B");
        d.FlushLoad();
        EXPECT_EQ(TreeText(tree), L"Reparto B");
        EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Reparti"), 4);
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    EXPECT_EQ(Rows(L"SELECT Descrizione, IDParent FROM Reparti"), L"Reparto B:0 ");
}

// A department's delete lands at OK, where it is checked again with the department and everything
// under it locked: one that another workstation's note named meanwhile (a shelf two levels down)
// stays, with the dialog open and the refusal told; the free one goes at the next OK. The note
// was either stored before OK or is being stored when OK comes (holding what it names), and OK
// then waits for it.
TEST_P(MagazziniDlgTest, ADepartmentUsedMeanwhileIsKeptAtOk)
{
    int round = 0;
    for (const bool beingStored : {false, true}) {
        SCOPED_TRACE(beingStored ? "being stored at OK" : "stored before OK");
        const std::wstring n = N(++round);
        const long used = Reparto(centrale, 0, L"Usato " + n);
        const long shelf = Reparto(centrale, Reparto(centrale, used, L"Scaffale U" + n), L"Ripiano U" + n);
        const long free = Reparto(centrale, 0, L"Libero " + n);
        const std::wstring count = L"SELECT COUNT(*) FROM Reparti WHERE IDMagazzino = " + N(centrale);
        const long long before = Scalar(count.c_str());

        testenv::LockWaitForTest shortWait(300);
        db::CSession mine; // the dialog's, opened under the shorter wait
        ASSERT_EQ(mine.Open(m_dataSource), S_OK);
        db::CSession other;
        ASSERT_EQ(other.Open(m_dataSource), S_OK);
        CMagazziniDlg dialog;
        Open(dialog, centrale);
        dialog.m_session = mine;
        int busy = 0;
        const int result = Run<CMagazziniDlg>(dialog, [&](CMagazziniDlg& d) {
            d.FlushLoad();
            wxTreeCtrl* tree = d.GetTree();
            for (const wxString name : {L"Usato " + n, L"Libero " + n}) {
                tree->SelectItem(Find(tree, name));
                hook.Answer(wxID_YES);
                d.OnTool(CMagazziniDlg::ID_DEL_REP);
                EXPECT_EQ(hook.last(), L"Si desidera eliminare il reparto o scaffale selezionato e tutti i sotto-reparti?");
                EXPECT_FALSE(Find(tree, name).IsOk());
            }
            // Both free when asked; nothing leaves the table before OK.
            EXPECT_EQ(Scalar(count.c_str()), before);
            const std::wstring note = L"INSERT INTO Bolle (IDDitta, IDCausale, IDDa, IDA, IDDaOther, IDAOther) VALUES (" +
                                      N(kDitta) + L", " + N(uscita) + L", " + N(centrale) + L", 0, " + N(shelf) + L", 0)";
            if (!beingStored) {
                ASSERT_EQ(other.Execute(note.c_str()), S_OK);
            } else {
                // What a note's Finish does before its commit: written, and what it names held.
                ASSERT_EQ(other.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
                ASSERT_EQ(other.Execute(note.c_str()), S_OK);
                std::vector<LONG> last;
                ASSERT_TRUE(shvw::ReadIds(other, L"SELECT MAX(IDBolla) FROM Bolle", {}, last));
                MOVIMENTI::CBolleSet header;
                header.m_IDBollaParam = last.at(0);
                ASSERT_EQ(header.Open(other), S_OK);
                ASSERT_EQ(header.MoveFirst(), S_OK);
                std::vector<docpages::DocReference> refs;
                ASSERT_EQ(docpages::DocumentReferences(other, header, false, last.at(0), refs), S_OK);
                ASSERT_TRUE(std::any_of(refs.begin(), refs.end(), [&](const docpages::DocReference& r) {
                    return r.kind == docpages::DocReference::Kind::Department && r.id == shelf;
                }));
                wxString refusal;
                ASSERT_EQ(docpages::HoldReferences(other, refs, refusal), S_OK) << refusal;
            }
            testenv::WhenShown when;
            when.On(saveretry::BusyMessage(), [&] {
                ++busy;
                ASSERT_EQ(other.Commit(), S_OK);
            });
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
            testenv::PumpEvents();
            ASSERT_TRUE(d.IsModal());
            EXPECT_EQ(hook.last(), L"Usato " + n +
                                       L": Reparto o scaffale utilizzato, eliminare tutti i movimenti e riprovare!\n\n"
                                       L"Le altre modifiche non sono ancora state salvate: premere OK per salvarle.");
            EXPECT_TRUE(Find(tree, L"Ripiano U" + n).IsOk());
            EXPECT_FALSE(Find(tree, L"Libero " + n).IsOk());
            EXPECT_EQ(Scalar(count.c_str()), before);
            // The next OK lands the delete nobody objected to.
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
        });
        EXPECT_EQ(result, wxID_OK);
        EXPECT_EQ(busy, beingStored ? 1 : 0);
        EXPECT_EQ(Scalar(count.c_str()), before - 1);
        EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Reparti WHERE IDReparto IN (" + N(used) + L", " + N(shelf) + L")").c_str()),
                  2);
        EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Reparti WHERE IDReparto = " + N(free)).c_str()), 0);
        EXPECT_FALSE(mine.IsTransactionActive());
        if (other.IsTransactionActive())
            other.Abort();
    }
}

TEST_P(MagazziniDlgTest, WarehouseDeleteChecksAndFailures)
{
    const long vuoto = Magazzino(L"MAG005", L"Vuoto");
    const long padre = Reparto(vuoto, 0, L"Padre");
    Reparto(vuoto, padre, L"Bloccato");
    ASSERT_TRUE(RefuseDelete(L"Reparti", L"Bloccato"));
    CMagazziniDlg dialog;
    Open(dialog, centrale);
    Run<CMagazziniDlg>(dialog, [&](CMagazziniDlg& d) {
        d.FlushLoad();
        // A warehouse a note takes from is refused with its name.
        Tool(d, CMagazziniDlg::ID_DEL_MAG);
        EXPECT_EQ(hook.last(), L"Centrale utilizzato nei d.d.t., impossibile continuare!");
        // A department's delete leaves the tree at once and the table only at OK, where it meets
        // the refusal half-way and OK then keeps nothing of the dialog's work (below).
        SelectRow(d, d.GetDataRow(vuoto));
        d.GetTree()->SelectItem(Find(d.GetTree(), L"Padre"));
        hook.Answer(wxID_YES);
        d.OnTool(CMagazziniDlg::ID_DEL_REP);
        EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Reparti WHERE IDMagazzino = " + N(vuoto)).c_str()), 2);
        EXPECT_EQ(TreeText(d.GetTree()), L"");
        // A warehouse's delete leaves the list at once and the database at OK, with the others'.
        SelectRow(d, d.GetDataRow(deposito));
        hook.Answer(wxID_YES);
        Tool(d, CMagazziniDlg::ID_DEL_MAG);
        SelectRow(d, d.GetDataRow(vuoto));
        hook.Answer(wxID_YES);
        Tool(d, CMagazziniDlg::ID_DEL_MAG);
        EXPECT_EQ(hook.last(), L"Eliminare definitivamente il magazzino: Vuoto?");
        EXPECT_EQ(d.GetList()->GetItemCount(), 1);
        EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Magazzini WHERE IDMagazzino = " + N(deposito)).c_str()), 1);
        // Vuoto's department refuses its delete at OK: nothing of the dialog's deletes is kept.
        testenv::ClickButton(&d, wxID_OK);
        testenv::PumpEvents();
        if (d.IsModal())
            testenv::ClickButton(&d, wxID_CANCEL);
    });
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Magazzini WHERE IDMagazzino = " + N(vuoto)).c_str()), 1);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Reparti WHERE IDMagazzino = " + N(vuoto)).c_str()), 2);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Magazzini WHERE IDMagazzino = " + N(deposito)).c_str()), 1);
    EXPECT_FALSE(m_session.IsTransactionActive());
    // A free warehouse goes with its departments at OK.
    CMagazziniDlg again;
    Open(again, centrale);
    Run<CMagazziniDlg>(again, [&](CMagazziniDlg& d) {
        d.FlushLoad();
        SelectRow(d, d.GetDataRow(deposito));
        hook.Answer(wxID_YES);
        Tool(d, CMagazziniDlg::ID_DEL_MAG);
        EXPECT_EQ(d.GetList()->GetItemCount(), 2);
        testenv::ClickButton(&d, wxID_OK);
    });
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Magazzini WHERE IDMagazzino = " + N(deposito)).c_str()), 0);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Reparti WHERE IDMagazzino = " + N(deposito)).c_str()), 0);
}

TEST_P(MagazziniDlgTest, OkReturnsThePairAnnullaUndoes)
{
    {
        // The department handed in is selected, also after a second load of its warehouse, so
        // that OK without touching the tree returns it.
        CMagazziniDlg dialog;
        Open(dialog, centrale, ripiano);
        EXPECT_EQ(Run<CMagazziniDlg>(dialog, [&](CMagazziniDlg& d) {
                      d.FlushLoad();
                      d.FlushLoad();
                      testenv::ClickButton(&d, wxID_OK);
                  }),
                  wxID_OK);
        EXPECT_EQ(dialog.m_nIDMagazzino, centrale);
        EXPECT_EQ(dialog.m_nIDReparto, ripiano);
        EXPECT_FALSE(m_session.IsTransactionActive());
    }
    {
        // "Annulla" returns (0, 0) and undoes a save and a delete.
        CMagazziniDlg dialog;
        Open(dialog, deposito);
        EXPECT_EQ(Run<CMagazziniDlg>(dialog, [&](CMagazziniDlg& d) {
                      d.FlushLoad();
                      SetEdit(d, CMagazziniDlg::IDC_DESCRIZIONE, L"Deposito nuovo");
                      Tool(d, CMagazziniDlg::ID_SAVE_MAG);
                      EXPECT_EQ(d.GetList()->GetItemText(Selected(d), 1), L"Deposito nuovo") << hook.last();
                      hook.Answer(wxID_YES);
                      Tool(d, CMagazziniDlg::ID_DEL_MAG);
                      // The delete waits for OK.
                      EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Magazzini WHERE IDDitta = 1"), 2);
                      testenv::ClickButton(&d, wxID_CANCEL);
                  }),
                  wxID_CANCEL);
        EXPECT_EQ(dialog.m_nIDMagazzino, 0);
        EXPECT_EQ(dialog.m_nIDReparto, 0);
        EXPECT_EQ(Rows(L"SELECT Codice, Descrizione FROM Magazzini WHERE IDDitta = 1"), L"MAG001:Centrale MAG002:Deposito ");
    }
    {
        // OK during an insertion saves and returns the new warehouse with its selected department;
        // the caller's transaction is left running.
        ASSERT_EQ(m_session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
        CMagazziniDlg dialog;
        Open(dialog, centrale);
        EXPECT_EQ(Run<CMagazziniDlg>(dialog, [&](CMagazziniDlg& d) {
                      d.FlushLoad();
                      d.OnTool(CMagazziniDlg::ID_ADD_MAG);
                      SetEdit(d, CMagazziniDlg::IDC_CODICE, L"MAG010");
                      d.OnTool(CMagazziniDlg::ID_ADD_ROOT);
                      ASSERT_TRUE(TypeLabel(d, L"Primo", WXK_RETURN));
                      testenv::PumpEvents();
                      testenv::ClickButton(&d, wxID_OK);
                  }),
                  wxID_OK);
        const long nuovo = static_cast<long>(Scalar(L"SELECT IDMagazzino FROM Magazzini WHERE Codice = 'MAG010'"));
        EXPECT_EQ(dialog.m_nIDMagazzino, nuovo);
        EXPECT_EQ(dialog.m_nIDReparto, Scalar(L"SELECT IDReparto FROM Reparti WHERE Descrizione = 'Primo'"));
        EXPECT_TRUE(m_session.IsTransactionActive());
        CMagazziniDlg cancelled;
        Open(cancelled, centrale);
        Run<CMagazziniDlg>(cancelled, [&](CMagazziniDlg& d) { testenv::ClickButton(&d, wxID_CANCEL); });
        EXPECT_TRUE(m_session.IsTransactionActive());
        m_session.Abort();
    }
}

SHVW_ENGINES(MagazziniDlgTest);

// On a server of the test's own, restarted or stopped while the dialog is open.
class MagazziniRestartTest : public MagazziniDlgTest {
protected:
    std::wstring OwnDatabase() override
    {
        server = std::make_unique<testenv::OwnServer>(GetParam());
        return server->IsRunning() ? server->CreateDatabase("magazzini") : std::wstring();
    }
    void TearDown() override
    {
        MagazziniDlgTest::TearDown();
        server.reset();
    }

    std::unique_ptr<testenv::OwnServer> server;
};

// With nothing written yet, Salva after a restart stores at once on the connection opened again;
// stopped, it offers Riprova with the fields kept, and stores once the server is back. Once the
// dialog has written (a department), or the towns dialog has worked in its transaction, the
// connection kept what was written across a restart and the next Salva goes in after it, nothing
// to tell, and Annulla still stores nothing.
TEST_P(MagazziniRestartTest, ASaveAfterTheServerRestartsStoresWhatWasTypedAndOnlyLostWorkIsToldLost)
{
    ASSERT_TRUE(server && server->IsRunning());
    // Both servers' connections keep the window's work across a restart.
    const bool kept = true;
    {
        CMagazziniDlg dialog;
        Open(dialog, deposito);
        const int result = Run<CMagazziniDlg>(dialog, [&](CMagazziniDlg& d) {
            d.FlushLoad();
            ASSERT_TRUE(server->Restart());
            SetEdit(d, CMagazziniDlg::IDC_DESCRIZIONE, L"Deposito nord");
            Tool(d, CMagazziniDlg::ID_SAVE_MAG);
            EXPECT_TRUE(hook.messages().empty()) << hook.last();
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
        });
        EXPECT_EQ(result, wxID_OK) << hook.last();
        EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Magazzini WHERE Descrizione = 'Deposito nord' AND IDMagazzino = " +
                          N(deposito))
                             .c_str()),
                  1);
    }
    {
        int lost = 0;
        hook.onMessage = [&](const wxString& message) {
            if (message == saveretry::LostMessage() && ++lost == 1) {
                EXPECT_TRUE(server->Resume());
            }
        };
        CMagazziniDlg dialog;
        Open(dialog, deposito);
        const int result = Run<CMagazziniDlg>(dialog, [&](CMagazziniDlg& d) {
            d.FlushLoad();
            SetEdit(d, CMagazziniDlg::IDC_DESCRIZIONE, L"Deposito sud");
            ASSERT_TRUE(server->Halt());
            Tool(d, CMagazziniDlg::ID_SAVE_MAG);
            EXPECT_EQ(Edit(d, CMagazziniDlg::IDC_DESCRIZIONE), L"Deposito sud");
            EXPECT_EQ(d.GetList()->GetItemText(Selected(d), 1), L"Deposito sud");
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
        });
        hook.onMessage = nullptr;
        EXPECT_EQ(result, wxID_OK) << hook.last();
        EXPECT_EQ(lost, 1);
        EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Magazzini WHERE Descrizione = 'Deposito sud' AND IDMagazzino = " +
                          N(deposito))
                             .c_str()),
                  1);
        EXPECT_EQ(hook.messages(), std::vector<wxString>{saveretry::LostMessage()});
    }
    for (const bool towns : {false, true}) {
        CMagazziniDlg dialog;
        Open(dialog, centrale);
        Run<CMagazziniDlg>(dialog, [&](CMagazziniDlg& d) {
            d.FlushLoad();
            if (towns) {
                testenv::DriveNextModal<CComuniDialog>(hook, [](CComuniDialog& t) { t.EndModal(wxID_CANCEL); });
                d.OnTool(CMagazziniDlg::ID_GEST_COM);
            } else {
                d.OnTool(CMagazziniDlg::ID_ADD_ROOT);
                ASSERT_TRUE(TypeLabel(d, L"Reparto C", WXK_RETURN));
                testenv::PumpEvents();
            }
            ASSERT_TRUE(server->Restart());
            SetEdit(d, CMagazziniDlg::IDC_DESCRIZIONE, L"Centrale nuovo");
            Tool(d, CMagazziniDlg::ID_SAVE_MAG);
            EXPECT_EQ(hook.last(), kept ? saveretry::LostMessage() : saveretry::LostWorkMessage()) << towns;
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
        });
    }
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Reparti WHERE Descrizione = 'Reparto C'"), 0);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Magazzini WHERE Descrizione = 'Centrale nuovo'"), 0);
    EXPECT_EQ(hook.messages().size(), kept ? 1u : 3u) << hook.last();
}

SHVW_SERVERS(MagazziniRestartTest);

} // namespace
