// The accounting causal editor and its accounting lines, through the caller's protocol, on both
// engines.
#include "CausaliFixture.h"
#include "ChooseAnother.h"

#include "ComboBoxExExt.h"
#include "Gui.h"
#include "OtherWorkstation.h"
#include "TestFrame.h"
#include "ViewProtocol.h"
#include "data/ContoTexts.h"
#include "tables/CauFattDlg.h"
#include "tables/CauMagDlg.h"
#include "tables/CausaleModel.h"
#include "tables/CausaliDialog.h"
#include "tables/CollCauDlg.h"
#include "ui/ListCtrl.h"

#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <functional>
#include <string>
#include <vector>

namespace causalitest {
namespace {

using D = CCauFattDlg;

// The cast is unchecked: the id must be that of a radio button.
wxRadioButton* Radio(D& d, int id)
{
    return static_cast<wxRadioButton*>(d.FindWindow(id));
}

// A click on a radio button, as the user makes it.
void Click(D& d, int id)
{
    // SetValue changes the button without raising an event, so the event is built and sent through
    // the button itself, and the editor's own handler runs as on a real click.
    wxRadioButton* radio = Radio(d, id);
    radio->SetValue(true);
    wxCommandEvent event(wxEVT_RADIOBUTTON, id);
    event.SetEventObject(radio);
    event.SetInt(1);
    radio->ProcessWindowEvent(event);
}

// The cast is unchecked: the id must be that of a text field.
wxTextCtrl* Field(D& d, int id)
{
    return static_cast<wxTextCtrl*>(d.FindWindow(id));
}

// The model entries as "text/kind", the selected one marked with '*'.
wxString Models(D& d)
{
    // GetTipiModello runs parallel to the entries of the combo and is read with the same index. In
    // these tests 1 goes with a warehouse causal and 0 with a refuelling one.
    wxString text;
    for (unsigned i = 0; i < d.GetModello()->GetCount(); ++i)
        text += wxString::Format("%s%s/%d ", static_cast<int>(i) == d.GetModello()->GetSelection() ? "*" : "",
                                 d.GetModello()->GetString(i), d.GetTipiModello()[i]);
    return text.Trim();
}

// The line rows as "debit(image)|credit(image)|link".
wxString Lines(D& d)
{
    CListCtrl* list = d.GetRighe();
    wxString text;
    for (int row = 0; row < list->GetItemCount(); ++row) {
        // Images are fetched with an item structure for each column, the texts by GetItemText. The
        // number in brackets is therefore the cell's image, and a side without text still shows
        // one.
        LVITEM debit, credit;
        debit.mask = credit.mask = LVIF_IMAGE;
        debit.iItem = credit.iItem = row;
        credit.iSubItem = 1;
        list->GetItem(debit);
        list->GetItem(credit);
        text += wxString::Format("%s(%d)|%s(%d)|%s; ", list->GetItemText(row, 0), debit.iImage,
                                 list->GetItemText(row, 1), credit.iImage, list->GetItemText(row, 2));
    }
    return text;
}

// Selects and focuses the row, as a click would. The tools for saving, linking and removing a line
// act on the selected row.
void SelectLine(D& d, int row)
{
    d.GetRighe()->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// Finds the account by the id attached to the entry, since its position depends on the sorting.
// SetSelection raises no event, hence the call to the handler; an id that is not listed changes
// nothing.
void ChooseConto(D& d, long id)
{
    for (int i = 0; i < static_cast<int>(d.GetConti()->GetCount()); ++i)
        if (static_cast<long>(d.GetConti()->GetItemData(i)) == id) {
            d.GetConti()->SetSelection(i);
            d.OnContoSelected();
        }
}

// Adds a small chart of accounts and helpers for the rows behind warehouse, refuelling and
// accounting causals, so that a test can state in one line which of them should be offered as
// models.
class CauFattDlgTest : public CausaliTest {
protected:
    void SetUp() override
    {
        CausaliTest::SetUp();
        // A small chart: a master (assets) with one sub-account, and a cost account.
        cassa = Insert(L"Conti", L"IDConto", L"Codice, Nome, Tipo, Type, IDMastro, IDDitta", L"'10', 'Attivo', 1, 0, 0, 1");
        // IDMastro names the master account, which makes this a sub-account; the other two have 0
        // and stand on their own.
        banca = Insert(L"Conti", L"IDConto", L"Codice, Nome, Tipo, Type, IDMastro, IDDitta",
                       wxString::Format(L"'01', 'Banca', 1, 0, %ld, 1", cassa).ToStdWstring());
        costi = Insert(L"Conti", L"IDConto", L"Codice, Nome, Tipo, Type, IDMastro, IDDitta", L"'60', 'Costi', 4, 0, 0, 1");
    }
    // The two flags decide whether the causal is offered as a model: it must be billable and not
    // marked with ContoLav.
    long AddCauMag(long causale, int fatturare, int contoLav)
    {
        return Insert(L"CauMag", L"IDCauMag",
                      L"IDCausale, TipoDa, TipoA, Fatturare, DatiBolla, DescGen, ImmArt, Lettore, ContoLav",
                      wxString::Format(L"%ld, 2, 2, %d, 0, 0, 0, 0, %d", causale, fatturare, contoLav).ToStdWstring());
    }
    // The parameters come in another order than the columns: magFor is stored before fatturare.
    long AddCauAuto(long causale, int fatturare, int magFor)
    {
        return Insert(L"CauAuto", L"IDCauAuto", L"IDCausale, MagFor, IDMagFor, Fatturare",
                      wxString::Format(L"%ld, %d, 0, %d", causale, magFor, fatturare).ToStdWstring());
    }
    // IDCauMag is left null, as for a causal that has neither model nor party yet.
    long AddCauFatt(long causale, short tipo)
    {
        return Insert(L"CauFatt", L"IDCauFatt", L"IDCausale, TipoFatt, CauMag",
                      wxString::Format(L"%ld, %d, 1", causale, tipo).ToStdWstring());
    }
    // The link and the VAT code are SQL text, so that NULL can be passed. Despite its column name
    // the link holds the id of a causal, not of a CauFatt row. For dare, 1 is the debit side and 0
    // the credit side.
    long AddLine(long cauFatt, long conto, int dare, const wchar_t* link = L"NULL", const wchar_t* iva = L"NULL")
    {
        return Insert(L"CauConti", L"IDCauConti", L"IDCauFatt, IDConto, DarAve, Arrotondamento, TipoTot, IDCauFattColl, IDIva",
                      wxString::Format(L"%ld, %ld, %d, 0, 1, %s, %s", cauFatt, conto, dare, link, iva).ToStdWstring());
    }
    // Gives "kind:model or party:model table", for example "2:-:1" for a plain accounting
    // movement.
    std::wstring CauFatt(long causale)
    {
        return Rows((L"SELECT TipoFatt, IDCauMag, CauMag FROM CauFatt WHERE IDCausale = " + std::to_wstring(causale)).c_str());
    }

    long cassa = 0, banca = 0, costi = 0;
};

// Six causals stand as possible models and two qualify. The kind is then switched twice, to follow
// which controls appear and how the same column comes to hold a party in place of a model.
TEST_P(CauFattDlgTest, ANewCausalIsAnAccountingMovementAndTheInvoiceKindsStoreTheParty)
{
    // Vendita is billable and has no ContoLav, so it is offered. V02 fails on ContoLav, V03 is not
    // billable, R02 takes its fuel from a warehouse, and V04 belongs to company 2.
    const long vendita = AddCausale(1, L"V01", CAUSALE_MAGAZZINO, 0, L"Vendita");
    AddCauMag(vendita, 1, 0);
    AddCauMag(AddCausale(1, L"V02", CAUSALE_MAGAZZINO, 0, L"Lavorazione"), 1, 1);
    AddCauMag(AddCausale(1, L"V03", CAUSALE_MAGAZZINO, 0, L"Interno"), 0, 0);
    AddCauAuto(AddCausale(1, L"R01", CAUSALE_AUTOMEZZI, 0, L"Gasolio"), 1, 0);
    AddCauAuto(AddCausale(1, L"R02", CAUSALE_AUTOMEZZI, 0, L"Da magazzino"), 1, 1);
    AddCauMag(AddCausale(2, L"V04", CAUSALE_MAGAZZINO, 0, L"Altra ditta"), 1, 0);
    CausaleEdit edit;
    edit.kind = CAUSALE_FATTURA;
    long idCausale = 0;
    const int result = Edit<D>(edit, [&](D& d) {
        // The id is taken from the editor itself, because the row is already queried while the
        // editor is open.
        idCausale = d.IDCausale();
        // The CauFatt row exists from the opening on.
        EXPECT_EQ(CauFatt(idCausale), L"2:-:1");
        EXPECT_TRUE(Radio(d, D::IDC_MOVIMENTO)->GetValue());
        EXPECT_TRUE(d.GetModello()->IsShown());
        // For a movement the model list is visible but disabled, so its preselected entry must not
        // be stored; the null in the row above shows the same.
        EXPECT_FALSE(d.GetModello()->IsEnabled());
        EXPECT_FALSE(Radio(d, D::IDC_FORNITORI)->IsShown());
        EXPECT_FALSE(d.GetModelloBar()->GetToolEnabled(D::ID_NEWCAUSALE));
        EXPECT_FALSE(d.GetTotali()->IsEnabled());
        EXPECT_EQ(d.GetNumerazione()->GetStringSelection(), L"Standard");
        // Gasolio is refuelling from a supplier and billable, which makes it the second model.
        EXPECT_EQ(Models(d), L"*Vendita/1 Gasolio/0");
        Click(d, D::IDC_FATTURA);
        // Invoice kinds show the party buttons where the model list was, and allow the totals.
        EXPECT_FALSE(d.GetModello()->IsShown());
        EXPECT_TRUE(Radio(d, D::IDC_FORNITORI)->IsShown());
        EXPECT_TRUE(d.GetTotali()->IsEnabled());
        Click(d, D::IDC_CLIENTI);
        Field(d, D::IDC_CODICE)->ChangeValue(L"FV");
        Field(d, D::IDC_DESCRIZIONE)->ChangeValue(L"Fattura vendita");
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    ASSERT_EQ(result, wxID_OK);
    // Kind 3 is the invoice. IDCauMag holds the party here, 2 for customers, and is not the id of
    // a warehouse causal.
    EXPECT_EQ(CauFatt(idCausale), L"3:2:1");
    EXPECT_EQ(edit.codice, L"FV");

    // "Fattura da D.D.T." with "Fornitori".
    CausaleEdit again;
    again.idCausale = idCausale;
    ASSERT_EQ(Edit<D>(again,
                      [&](D& d) {
                          EXPECT_TRUE(Radio(d, D::IDC_FATTURA)->GetValue());
                          EXPECT_TRUE(Radio(d, D::IDC_CLIENTI)->GetValue());
                          EXPECT_TRUE(d.GetTotali()->IsEnabled());
                          Click(d, D::IDC_DADDT);
                          Click(d, D::IDC_FORNITORI);
                          EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
                      }),
              wxID_OK);
    // Kind 0 is the invoice from delivery notes, and 1 in the second column stands for suppliers.
    EXPECT_EQ(CauFatt(idCausale), L"0:1:1");
}

// The model may come from two tables, so the row stores its id together with a flag for the table.
// Both values of the flag are saved and read back.
TEST_P(CauFattDlgTest, AnAccompanyingInvoiceStoresItsModelAndKind)
{
    const long vendita = AddCausale(1, L"VEN", CAUSALE_MAGAZZINO, 0, L"Vendita");
    AddCauMag(vendita, 1, 0);
    const long gasolio = AddCausale(1, L"GAS", CAUSALE_AUTOMEZZI, 0, L"Gasolio");
    AddCauAuto(gasolio, 1, 0);
    AddCauMag(AddCausale(2, L"VZZ", CAUSALE_MAGAZZINO, 0, L"Altra ditta"), 1, 0);
    // This causal has no CauFatt row when the editor opens, unlike the ones that other tests
    // prepare with AddCauFatt.
    const long causale = AddCausale(1, L"FA", CAUSALE_FATTURA, 0, L"Accompagnatoria");
    CausaleEdit edit;
    edit.idCausale = causale;
    ASSERT_EQ(Edit<D>(edit,
                      [&](D& d) {
                          Click(d, D::IDC_ACCOMPAGNATORIA);
                          EXPECT_TRUE(d.GetModello()->IsEnabled());
                          // Choosing the kind makes the preselected first model count, so its code
                          // and the tool to open it appear at once.
                          EXPECT_EQ(Field(d, D::IDC_CODMODELLO)->GetValue(), L"VEN");
                          EXPECT_TRUE(d.GetModelloBar()->GetToolEnabled(D::ID_OPENCAUSALE));
                          // The completion stays within the company and among warehouse causals.
                          Field(d, D::IDC_CODMODELLO)->SetValue(L"V");
                          EXPECT_EQ(Field(d, D::IDC_CODMODELLO)->GetValue(), L"VEN");
                          // The selection is set from code and raises no event, so the handler is
                          // called to bring code and tools up to date.
                          d.GetModello()->SetSelection(1);
                          d.OnModelloSelected();
                          EXPECT_EQ(Field(d, D::IDC_CODMODELLO)->GetValue(), L"GAS");
                          // The warehouse editor must not open a refuelling causal.
                          EXPECT_FALSE(d.GetModelloBar()->GetToolEnabled(D::ID_OPENCAUSALE));
                          EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
                      }),
              wxID_OK);
    // Kind 1 with the model's id; the last 0 says that the id belongs to a refuelling causal.
    EXPECT_EQ(CauFatt(causale), wxString::Format(L"1:%ld:0", gasolio).ToStdWstring());
    ASSERT_EQ(Edit<D>(edit,
                      [&](D& d) {
                          EXPECT_EQ(Models(d), L"Vendita/1 *Gasolio/0");
                          d.GetModello()->SetSelection(0);
                          d.OnModelloSelected();
                          EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
                      }),
              wxID_OK);
    // Back on Vendita, both the id and the flag must change. A flag left at 0 would tie a
    // warehouse id to the refuelling causals.
    EXPECT_EQ(CauFatt(causale), wxString::Format(L"1:%ld:1", vendita).ToStdWstring());
}

// Creating a model opens a second editor on top of the first. Cancelling the inner one must take
// the outer one down without a trace, while its OK makes the new causal the model.
TEST_P(CauFattDlgTest, NewCausalRunsTheWarehouseEditorAndItsCancelCancelsThisOne)
{
    const long causale = AddCausale(1, L"FA", CAUSALE_FATTURA, 0, L"Accompagnatoria");
    AddCauFatt(causale, FATT_ACCOMPAGNATORIA);
    // CauFatt is added by hand because Everything does not cover it.
    const std::wstring before = Everything() + Rows(L"SELECT IDCausale, TipoFatt FROM CauFatt");
    CausaleEdit edit;
    edit.idCausale = causale;
    const int cancelled = Edit<D>(edit, [&](D& d) {
        // The inner script is armed from within the outer one and before the command, which opens
        // the warehouse editor modally.
        testenv::DriveNextModal<CCauMagDlg>(hook, [](CCauMagDlg& m) { m.EndModal(wxID_CANCEL); });
        d.OnCommand(D::ID_NEWCAUSALE);
    });
    EXPECT_EQ(cancelled, wxID_CANCEL);
    EXPECT_EQ(Everything() + Rows(L"SELECT IDCausale, TipoFatt FROM CauFatt"), before);

    ASSERT_EQ(Edit<D>(edit,
                      [&](D& d) {
                          testenv::DriveNextModal<CCauMagDlg>(hook, [](CCauMagDlg& m) {
                              m.GetCodice()->ChangeValue(L"NUOVA");
                              // An article type is ticked along with the code before the warehouse
                              // editor is confirmed.
                              m.GetTipi()->Check(0);
                              EXPECT_TRUE(testenv::ClickButton(&m, wxID_OK));
                          });
                          d.OnCommand(D::ID_NEWCAUSALE);
                          EXPECT_EQ(Field(d, D::IDC_CODMODELLO)->GetValue(), L"NUOVA");
                          EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
                      }),
              wxID_OK);
    // The test does not know the id of the new causal, so the join checks it by its code.
    EXPECT_EQ(Rows((L"SELECT f.TipoFatt, c.Codice, f.CauMag FROM CauFatt f INNER JOIN Causali c ON c.IDCausale = "
                    L"f.IDCauMag WHERE f.IDCausale = " + std::to_wstring(causale)).c_str()),
              L"1:NUOVA:1");
}

// Takes one line through its whole life: inserted, moved to the other side, linked, unlinked and
// removed. The queries in between run while the editor is still open, so they see that each step
// is written without waiting for OK.
TEST_P(CauFattDlgTest, LinesAreInsertedSavedAndRemovedAtOnce)
{
    const long causale = AddCausale(1, L"MC", CAUSALE_FATTURA, 0, L"Movimento");
    const long cauFatt = AddCauFatt(causale, FATT_MOVIMENTO);
    // A link needs another accounting movement to point to, and this is the one that the choice
    // dialog will list.
    const long other = AddCausale(1, L"IVA", CAUSALE_FATTURA, 0, L"Giroconto");
    AddCauFatt(other, FATT_MOVIMENTO);
    CausaleEdit edit;
    edit.idCausale = causale;
    const int result = Edit<D>(edit, [&](D& d) {
        EXPECT_EQ(d.GetRighe()->GetItemCount(), 0);
        EXPECT_FALSE(d.GetRigheBar()->GetToolEnabled(D::ID_SALVA));
        // Typing a sub-account's code selects it.
        Field(d, D::IDC_CODCONTO)->SetValue(GetContoCodice(banca, &m_session, 1).Left(3));
        EXPECT_EQ(static_cast<long>(d.GetConti()->GetItemData(d.GetConti()->GetSelection())), banca);
        // The side is read from the radio buttons when the line is inserted, so it is chosen
        // first.
        Click(d, D::IDC_AVERE);
        d.OnCommand(D::ID_INSERISCI);
        const wxString banks = wxString::Format(L"[%s] %s", GetContoCodice(banca, &m_session, 1),
                                                GetContoDescrizione(banca, &m_session, 1));
        EXPECT_EQ(Lines(d), wxString::Format(L"(10)|%s(5)|; ", banks));
        // Saving applies the fields to the selected line, and the tool stays disabled until there
        // is one.
        SelectLine(d, 0);
        EXPECT_TRUE(d.GetRigheBar()->GetToolEnabled(D::ID_SALVA));
        Click(d, D::IDC_DARE);
        d.OnCommand(D::ID_SALVA);
        // The account has moved from the credit to the debit column and there is still one row:
        // saving changed the line and did not add another.
        EXPECT_EQ(Lines(d), wxString::Format(L"%s(5)|(-1)|; ", banks));
        EXPECT_EQ(Rows(L"SELECT DarAve, IDConto FROM CauConti"), wxString::Format(L"1:%ld", banca).ToStdWstring());
        // Linking to the other accounting movement, then back to none.
        testenv::DriveNextModal<CCollCauDlg>(hook, [&](CCollCauDlg& c) {
            // The entry is found by its text because its position in the dialog is not fixed here.
            for (unsigned i = 0; i < c.GetList()->GetCount(); ++i)
                if (c.GetList()->GetString(i).Contains(L"Giroconto"))
                    c.GetList()->SetSelection(static_cast<int>(i));
            EXPECT_TRUE(testenv::ClickButton(&c, wxID_OK));
        });
        d.OnCommand(D::ID_COLLEGA);
        EXPECT_TRUE(Lines(d).Contains(L"[IVA] Giroconto"));
        testenv::DriveNextModal<CCollCauDlg>(hook, [&](CCollCauDlg& c) {
            // Entry 0 stands for no link, and choosing it must put null back in the column, not a
            // 0.
            c.GetList()->SetSelection(0);
            EXPECT_TRUE(testenv::ClickButton(&c, wxID_OK));
        });
        d.OnCommand(D::ID_COLLEGA);
        EXPECT_EQ(Lines(d), wxString::Format(L"%s(5)|(-1)|; ", banks));
        EXPECT_EQ(Rows(L"SELECT IDCauFattColl FROM CauConti"), L"-");
        d.OnCommand(D::ID_RIMUOVI);
        EXPECT_EQ(d.GetRighe()->GetItemCount(), 0);
        // Annulla keeps what the lines wrote.
        d.EndModal(wxID_CANCEL);
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(Rows((L"SELECT COUNT(*) FROM CauConti WHERE IDCauFatt = " + std::to_wstring(cauFatt)).c_str()), L"0");
}

// Links form chains from causal to causal, and a chain that returns to its start would never end
// when followed. Tested with a loop through a second causal and with a link to itself.
TEST_P(CauFattDlgTest, LinksThatComeBackAreRefusedAndAnOnlyMovementHasNothingToLink)
{
    const long causale = AddCausale(1, L"A", CAUSALE_FATTURA, 0, L"Prima");
    const long fattA = AddCauFatt(causale, FATT_MOVIMENTO);
    const long line = AddLine(fattA, costi, 1);
    CausaleEdit edit;
    edit.idCausale = causale;
    Edit<D>(edit, [&](D& d) {
        SelectLine(d, 0);
        // No script is armed for the choice dialog here: with nothing to offer, a message takes
        // its place.
        d.OnCommand(D::ID_COLLEGA);
        EXPECT_EQ(hook.last(), L"Non ci sono causali da collegare!");
        d.EndModal(wxID_CANCEL);
    });
    // B links to A: linking A's line to B would close the chain; so would A to itself.
    const long b = AddCausale(1, L"B", CAUSALE_FATTURA, 0, L"Seconda");
    // B's line already points to A, so B as a target would give A to B to A.
    AddLine(AddCauFatt(b, FATT_MOVIMENTO), costi, 0, std::to_wstring(causale).c_str());
    // The target is put straight into the dialog's result, past its list. The editor has to check
    // the answer itself, whatever the dialog offers.
    for (long target : {b, causale}) {
        Edit<D>(edit, [&](D& d) {
            SelectLine(d, 0);
            testenv::DriveNextModal<CCollCauDlg>(hook, [&](CCollCauDlg& c) {
                c.m_nIDCausale = target;
                c.EndModal(wxID_OK);
            });
            d.OnCommand(D::ID_COLLEGA);
            EXPECT_EQ(hook.last(), L"Collegamento non valido: la causale scelta rimanda a questa causale!");
            d.EndModal(wxID_CANCEL);
        });
        // The line still has no link, so the refusal came before the write.
        EXPECT_EQ(Rows((L"SELECT IDCauFattColl FROM CauConti WHERE IDCauConti = " + std::to_wstring(line)).c_str()), L"-");
    }
}

// Only a movement's lines keep a VAT code, so switching to an invoice clears it at once in the
// table, not at OK.
TEST_P(CauFattDlgTest, InvoiceKindsClearTheVatCodesAndTheTotalsFollowTheKind)
{
    const long causale = AddCausale(1, L"MC", CAUSALE_FATTURA, 0, L"Movimento");
    const long cauFatt = AddCauFatt(causale, FATT_MOVIMENTO);
    const long iva = Insert(L"Iva", L"IDIva", L"Codice, Descrizione, IDDitta", L"'22', 'Ordinaria', 1");
    AddLine(cauFatt, costi, 1, L"NULL", std::to_wstring(iva).c_str());
    CausaleEdit edit;
    edit.idCausale = causale;
    Edit<D>(edit, [&](D& d) {
        EXPECT_FALSE(d.GetTotali()->IsEnabled());
        // The line is stored with TipoTot 1, yet a movement shows entry 0; the invoice opened
        // further down shows entry 1.
        EXPECT_EQ(d.GetTotali()->GetSelection(), 0);
        Click(d, D::IDC_FATTURA);
        EXPECT_EQ(Rows(L"SELECT IDIva FROM CauConti"), L"-");
        d.EndModal(wxID_CANCEL);
    });
    // Cancel does not bring the code back, as with the other changes to lines.
    EXPECT_EQ(Rows(L"SELECT IDIva FROM CauConti"), L"-");
    // The click above was cancelled and its kind not stored, so the kind is set in the table
    // before reopening.
    ASSERT_EQ(m_session.Execute((L"UPDATE CauFatt SET TipoFatt = 3 WHERE IDCausale = " + std::to_wstring(causale)).c_str()),
              S_OK);
    Edit<D>(edit, [&](D& d) {
        // An invoice opens on the first line's total, ready to be saved.
        EXPECT_TRUE(d.GetTotali()->IsEnabled());
        EXPECT_EQ(d.GetTotali()->GetSelection(), 1);
        d.EndModal(wxID_CANCEL);
    });
}

// Read-only here is not a plain Cancel: OK succeeds and stores the description, while the click on
// another kind must leave the CauFatt row alone.
TEST_P(CauFattDlgTest, AccountToolsReachTheHostAndReadOnlyWritesCodeAndDescriptionOnly)
{
    auto* frame = new testenv::CTestFrame;
    frame->ServeViews();
    std::vector<std::pair<UINT, LPARAM>> asked;
    // Opening gives back the id received; a request for a new account is answered with 0, meaning
    // that none was created.
    frame->SetCardOpener(D::kViewKindConto, [&](UINT message, LPARAM context) -> LRESULT {
        asked.emplace_back(message, context);
        return message == WM_RECORDOPEN ? context : 0;
    });
    const long causale = AddCausale(1, L"MC", CAUSALE_FATTURA, 0, L"Movimento");
    AddCauFatt(causale, FATT_MOVIMENTO);
    CausaleEdit edit;
    edit.idCausale = causale;
    edit.readOnly = true;
    const int result = Edit<D>(
        edit,
        [&](D& d) {
            EXPECT_TRUE(d.GetTitle().EndsWith(L" (Sola Lettura)"));
            // Gives both tools a known account: the new card receives it as context, and the open
            // one as the record to show.
            ChooseConto(d, costi);
            d.OnCommand(D::ID_NEWCONTO);
            d.OnCommand(D::ID_OPENCONTO);
            Click(d, D::IDC_FATTURA);
            // An empty code must not replace the stored one; the row checked below still has "MC"
            // beside the new description.
            Field(d, D::IDC_CODICE)->ChangeValue(wxString());
            Field(d, D::IDC_DESCRIZIONE)->ChangeValue(L"Nuovo nome");
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
        },
        frame);
    ASSERT_EQ(result, wxID_OK);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], std::make_pair(UINT(WM_RECORDNEW), LPARAM(costi)));
    EXPECT_EQ(asked[1], std::make_pair(UINT(WM_RECORDOPEN), LPARAM(costi)));
    EXPECT_EQ(Rows((L"SELECT Codice, Descrizione FROM Causali WHERE IDCausale = " + std::to_wstring(causale)).c_str()),
              L"MC:Nuovo nome");
    // Still a movement without model, although the invoice button was clicked.
    EXPECT_EQ(CauFatt(causale), L"2:-:1");
    frame->Destroy();
}

// Runs the suite once per engine. Tests that suit one engine skip themselves through GetParam.
SHVW_ENGINES(CauFattDlgTest);

// On a server the editor works inside a transaction of its own (on a file it holds the whole file:
// no delete lands while it is open), and another workstation may delete an account or VAT code
// that a line names meanwhile (its delete's checks cannot see the lines until the commit): OK
// refuses, naming it, with the editor kept and nothing written; a line's codes still there are
// held from OK to the commit, so that such a delete waits.
class CauFattDlgElsewhereTest : public CauFattDlgTest {};

TEST_P(CauFattDlgElsewhereTest, ALinesAccountOrVatCodeDeletedMeanwhileRefusesTheOk)
{
    // The delete is a function because the ids it needs are created anew in each round, after this
    // table is built.
    struct Case {
        const char* name;
        std::function<std::wstring(long conto, long iva)> remove;
        const wchar_t* named;
    };
    const std::vector<Case> cases{
        {"account", [](long conto, long) { return L"DELETE FROM Conti WHERE IDConto = " + std::to_wstring(conto); },
         L"il conto di una riga"},
        {"VAT code", [](long, long iva) { return L"DELETE FROM Iva WHERE IDIva = " + std::to_wstring(iva); },
         L"l'aliquota I.V.A. di una riga"},
    };
    db::CSession other;
    ASSERT_EQ(other.Open(m_dataSource), S_OK);
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring n = std::to_wstring(++round);
        const long conto = Insert(L"Conti", L"IDConto", L"Codice, Nome, Tipo, Type, IDMastro, IDDitta",
                                  wxString::Format(L"'0%s', 'Cassa %s', 1, 0, %ld, 1", n, n, cassa).ToStdWstring());
        const long iva = Insert(L"Iva", L"IDIva", L"IDDitta, Codice, Descrizione, Valore",
                                L"1, 'I" + n + L"', 'Aliquota " + n + L"', 0.22");
        const long causale = AddCausale(1, (L"M" + n).c_str(), CAUSALE_FATTURA, 0, (L"Movimento " + n).c_str());
        const long cauFatt = AddCauFatt(causale, FATT_MOVIMENTO);
        // The line names both the account and the VAT code. A round deletes one of them, so the
        // message must name the right one.
        AddLine(cauFatt, conto, 1, L"NULL", std::to_wstring(iva).c_str());
        const std::wstring before = Everything();
        CausaleEdit edit;
        edit.idCausale = causale;
        bool kept = false;
        const int refused = Edit<D>(edit, [&](D& d) {
            ASSERT_EQ(other.Execute(c.remove(conto, iva).c_str()), S_OK);
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
            // Noted inside the script, since the editor is ended by the time Edit returns.
            kept = d.IsModal();
        });
        EXPECT_EQ(refused, wxID_CANCEL);
        EXPECT_TRUE(kept) << "stored naming a row deleted elsewhere";
        // The advice in the second half depends on what was deleted, so it is built from the same
        // words as the first half.
        EXPECT_EQ(hook.last(), wxString::Format(L"Mentre la causale era aperta, un'altra postazione ha eliminato %s. La "
                                                L"causale non è stata salvata: %s e salvare di nuovo.",
                                                c.named, testenv::ChooseAnother(c.named)));
        // Conti and Iva are outside the snapshot, so the other session's delete does not count as
        // a change.
        EXPECT_EQ(Everything(), before);
    }

    // Both there: held from OK to the commit of the causals' list.
    const long conto = Insert(L"Conti", L"IDConto", L"Codice, Nome, Tipo, Type, IDMastro, IDDitta",
                              wxString::Format(L"'09', 'Cassa 9', 1, 0, %ld, 1", cassa).ToStdWstring());
    const long causale = AddCausale(1, L"M9", CAUSALE_FATTURA, 0, L"Movimento 9");
    AddLine(AddCauFatt(causale, FATT_MOVIMENTO), conto, 1);
    // PostgreSQL can be told to fail at once on a held row. Elsewhere the statement waits, and the
    // shorter lock wait below bounds it.
    const std::wstring lockConto = L"SELECT IDConto FROM Conti WHERE IDConto = " + std::to_wstring(conto) + L" FOR UPDATE" +
                                   (GetParam() == db::Engine::PostgreSQL ? L" NOWAIT" : L"");
    // Keeps the editor's locks past its OK until the commit further down, as when the editor is
    // opened from the list.
    ASSERT_EQ(m_session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK); // the causals list's
    CausaleEdit edit;
    edit.idCausale = causale;
    EXPECT_EQ(Edit<D>(edit, [&](D& d) { EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK)); }), wxID_OK);
    {
        testenv::LockWaitForTest shortWait(300);
        db::CSession waiting; // opened under the shorter wait
        ASSERT_EQ(waiting.Open(m_dataSource), S_OK);
        ASSERT_EQ(waiting.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
        EXPECT_NE(waiting.Execute(lockConto.c_str()), S_OK);
        // Ends the transaction in which the lock was refused, before the session goes out of
        // scope.
        waiting.Abort();
    }
    ASSERT_EQ(m_session.Commit(), S_OK);
    // Within a transaction the lock is really held until Abort, so the second attempt is made
    // under the same conditions as the first.
    ASSERT_EQ(other.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
    EXPECT_EQ(other.Execute(lockConto.c_str()), S_OK);
    other.Abort();
}

// Runs on the servers alone. The tests of the base suite are not repeated, as GoogleTest registers
// them under the base fixture's name.
SHVW_SERVERS(CauFattDlgElsewhereTest);

// On a file the causals' list keeps its work in a draft, and the lines' codes reach the file only
// with the list's "Chiudi": an account a line names, deleted meanwhile by another workstation
// (whose checks could not see the lines), refuses the landing with the editor's message and
// nothing is written; the line removed, the causal lands.
TEST_P(CauFattDlgTest, ALinesAccountDeletedBeforeTheCausalsLandIsRefusedThere)
{
    if (GetParam() != db::Engine::SQLite)
        GTEST_SKIP() << "the server holds the codes from the editor's OK to the causals' commit";
    const long conto = Insert(L"Conti", L"IDConto", L"Codice, Nome, Tipo, Type, IDMastro, IDDitta",
                              wxString::Format(L"'05', 'Cassa 5', 1, 0, %ld, 1", cassa).ToStdWstring());
    const long causale = AddCausale(1, L"M5", CAUSALE_FATTURA, 0, L"Movimento 5");
    const long cauFatt = AddCauFatt(causale, FATT_MOVIMENTO);
    // This line is the one thing that ties the causal to the account; removing it later is enough
    // to let the causal land.
    AddLine(cauFatt, conto, 1);
    db::CSession other;
    ASSERT_EQ(other.Open(m_dataSource), S_OK);
    // Opens the first causal of the list and confirms it, removing its line beforehand if asked.
    // The script is armed before OnOpen, which returns once the editor has closed.
    const auto edit = [&](CCausaliDialog& b, bool removeLine) {
        testenv::DriveNextModal<D>(hook, [&, removeLine](D& d) {
            if (removeLine) {
                SelectLine(d, 0);
                d.OnCommand(D::ID_RIMUOVI);
            }
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
        });
        b.GetCausali()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        b.OnOpen();
    };
    testenv::DriveNextModal<CCausaliDialog>(hook, [&](CCausaliDialog& b) {
        b.OnCategory(CAUSALE_FATTURA);
        edit(b, false);
        // The draft does not lock the file, so the delete goes through between the editor's OK and
        // the landing.
        ASSERT_EQ(other.Execute((L"DELETE FROM Conti WHERE IDConto = " + std::to_wstring(conto)).c_str()), S_OK);
        // Landing checks the codes of the lines again. The list stays open after the refusal, so
        // the same draft can be corrected and landed.
        b.OnExit();
        EXPECT_TRUE(b.IsModal());
        EXPECT_EQ(hook.last(), L"Mentre la causale era aperta, un'altra postazione ha eliminato il conto di una riga. "
                               L"La causale non è stata salvata: sceglierne un altro e salvare di nuovo.");
        edit(b, true);
        b.OnExit();
    });
    CCausaliDialog browser;
    browser.m_session = m_session;
    browser.m_nIDDitta = 1;
    EXPECT_EQ(browser.ShowModal(), wxID_OK);
    // The line was removed in the draft; finding none here shows that the second exit carried the
    // removal into the file.
    EXPECT_EQ(Rows((L"SELECT COUNT(*) FROM CauConti WHERE IDCauFatt = " + std::to_wstring(cauFatt)).c_str()), L"0");
}

} // namespace
} // namespace causalitest
