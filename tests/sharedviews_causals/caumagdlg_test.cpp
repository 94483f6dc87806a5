// The warehouse causal editor through the caller's protocol, on both engines.
#include "CausaliFixture.h"

#include "Gui.h"
#include "tables/CauMagDlg.h"
#include "tables/CausaleModel.h"
#include "tables/CheckTree.h"
#include "win/profile.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>


namespace causalitest {
namespace {

using D = CCauMagDlg;

// The cast is unchecked, so the id must belong to a checkbox of this dialog; with an unknown id
// FindWindow returns null and the caller's next call goes through a null pointer.
wxCheckBox* Box(D& d, int id)
{
    return static_cast<wxCheckBox*>(d.FindWindow(id));
}

// Reads a single-selection list. With nothing selected it returns an empty string, because
// GetString must not be given wxNOT_FOUND as an index.
wxString ListText(wxListBox* list)
{
    const int selected = list->GetSelection();
    return selected == wxNOT_FOUND ? wxString() : list->GetString(static_cast<unsigned>(selected));
}

void SelectText(wxListBox* list, const wxString& text)
{
    // Selecting from code sends no event. A label that isn't in the list makes FindString return
    // wxNOT_FOUND, which clears the selection instead of failing here, so a misspelt text only
    // shows up in a later expectation.
    list->SetSelection(list->FindString(text));
}

// Depth-first search below from, which is itself not compared. The first item with this text wins,
// so test categories need distinct names. Without a match the returned id is invalid.
wxTreeItemId FindItem(wxTreeCtrl* tree, const wxTreeItemId& from, const wxString& text)
{
    // The cookie holds the position among the children of one parent, so each level of the
    // recursion needs its own.
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(from, cookie); child.IsOk(); child = tree->GetNextChild(from, cookie)) {
        if (tree->GetItemText(child) == text)
            return child;
        const wxTreeItemId below = FindItem(tree, child, text);
        if (below.IsOk())
            return below;
    }
    return wxTreeItemId();
}

// "text+" for a checked item, "text-" otherwise, depth first.
wxString TreeChecks(wxTreeCtrl* tree, const wxTreeItemId& from)
{
    // The root is left out and the nesting isn't marked: Caldaie checked, with an unchecked child
    // A terra, reads "Caldaie+ A terra- ". Each item leaves a trailing blank, which the expected
    // strings must contain too.
    wxString text;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(from, cookie); child.IsOk(); child = tree->GetNextChild(from, cookie)) {
        text += tree->GetItemText(child) + (IsTreeItemChecked(*tree, child) ? "+ " : "- ");
        text += TreeChecks(tree, child);
    }
    return text;
}

// Joins the indexes of the checked article types in list order, so types 0 and 3 give "03". The
// result is unambiguous only while the indexes have one digit.
wxString Types(D& d)
{
    wxString text;
    for (unsigned i = 0; i < d.GetTipi()->GetCount(); ++i)
        if (d.GetTipi()->IsChecked(i))
            text += wxString::Format("%u", i);
    return text;
}

// The whole text arrives in one change event, not one per key. Tests that want to set a code
// without waking the proposal use ChangeValue instead, which sends no event.
void Type(wxTextCtrl* edit, const wxString& text)
{
    edit->SetValue(text); // the change event follows, as with the keyboard
}

void Click(D& d, int id)
{
    wxCheckBox* box = Box(d, id);
    // SetValue on a checkbox sends no event, so the command event is built by hand below. The box
    // is toggled first because a handler has to find the new state, as after a real click.
    box->SetValue(!box->GetValue());
    wxCommandEvent event(wxEVT_CHECKBOX, id);
    event.SetEventObject(box);
    event.SetInt(box->GetValue());
    box->ProcessWindowEvent(event);
}

class CauMagDlgTest : public CausaliTest {
protected:
    // Adds the detail row of a causal. Apart from the movement kinds and the reader, the values
    // are fixed: ImmArt is 1 and the other options are 0. Tests that toggle boxes count on these
    // starting values.
    long AddCauMag(long causale, short da, short a, int lettore = 0)
    {
        return Insert(L"CauMag", L"IDCauMag",
                      L"IDCausale, TipoDa, TipoA, Fatturare, DatiBolla, DescGen, ImmArt, Lettore, ContoLav",
                      wxString::Format(L"%ld, %d, %d, 0, 0, 0, 1, %d, 0", causale, da, a, lettore).ToStdWstring());
    }
};

// Follows a new causal from its defaults to the stored rows. The codes are seeded so that the
// proposal can be told apart by kind: two warehouse causals lead to CA003, although a causal of
// another kind already bears that code.
TEST_P(CauMagDlgTest, ANewCausalOpensWithTheDefaultsAndOkWritesItsRows)
{
    AddCausale(1, L"CA001", CAUSALE_MAGAZZINO);
    AddCausale(1, L"CA002", CAUSALE_MAGAZZINO);
    AddCausale(1, L"CA003", CAUSALE_AUTOMEZZI);
    CausaleEdit edit;
    const int result = Edit<D>(edit, [&](D& d) {
        EXPECT_EQ(ListText(d.GetMovDa()), L"Carico Iniziale");
        EXPECT_EQ(ListText(d.GetMovA()), L"Magazzini");
        EXPECT_EQ(Types(d), "0");
        EXPECT_TRUE(Box(d, D::IDC_DESCGEN)->GetValue());
        // Inserting an article is disabled here because the generic description is checked by
        // default.
        EXPECT_FALSE(Box(d, D::IDC_IMMART)->IsEnabled());
        for (int id : {int(D::IDC_CONTOLAV), int(D::IDC_TIPODEST)})
            EXPECT_FALSE(d.FindWindow(id)->IsEnabled());
        EXPECT_EQ(TreeChecks(d.GetCategorie(), d.GetCategorie()->GetRootItem()), "Tutte le Categorie+ ");
        EXPECT_EQ(d.GetNumerazione()->GetStringSelection(), L"Standard");
        // The proposal counts the warehouse causals only, and typing on overwrites it.
        Type(d.GetCodice(), "C");
        EXPECT_EQ(d.GetCodice()->GetValue(), L"CA003");
        long from = 0, to = 0;
        d.GetCodice()->GetSelection(&from, &to);
        // The typed "C" stays and the proposed "A003", positions 1 to 5, is selected, so the next
        // key replaces just the proposed part.
        EXPECT_EQ(from, 1);
        EXPECT_EQ(to, 5);
        Type(d.GetCodice(), "1");
        EXPECT_EQ(d.GetCodice()->GetValue(), L"1");
        Type(d.GetCodice(), "NUOVA");
        EXPECT_EQ(d.GetCodice()->GetValue(), L"NUOVA");
        Type(static_cast<wxTextCtrl*>(d.FindWindow(D::IDC_DESCRIZIONE)), "Carico d'apertura");
        d.GetTipi()->Check(3);
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    // An ASSERT, since the queries below need the key that a successful OK has put into
    // edit.idCausale.
    ASSERT_EQ(result, wxID_OK);
    EXPECT_EQ(edit.codice, L"NUOVA");
    EXPECT_EQ(edit.descrizione, L"Carico d'apertura");
    const std::wstring id = std::to_wstring(edit.idCausale);
    EXPECT_EQ(Rows((L"SELECT Codice, Descrizione, Numerazione, Tipo FROM Causali WHERE IDCausale = " + id).c_str()),
              L"NUOVA:Carico d'apertura:0:1");
    // TipoDa 0 is "Carico Iniziale" and TipoA 2 is "Magazzini". Rows joins columns with a colon
    // and rows with a blank, as the two type rows "0 3" below show: the default type 0 and the
    // added 3.
    EXPECT_EQ(Rows((L"SELECT TipoDa, TipoA, DescGen, ImmArt, ContoLav FROM CauMag WHERE IDCausale = " + id).c_str()),
              L"0:2:1:0:0");
    EXPECT_EQ(Rows((L"SELECT Tipo FROM TypeInMov WHERE IDCausale = " + id).c_str()), L"0 3");
    // With "Tutte le Categorie" checked, no category rows are stored; an empty table stands for
    // all of them.
    EXPECT_EQ(Rows(L"SELECT IDFamArt FROM CatInMov"), L"");
}

TEST_P(CauMagDlgTest, NoProposalWhileErasingForAnExistingCausalOrOnceACodeWasStored)
{
    AddCausale(1, L"CA001", CAUSALE_MAGAZZINO);
    AddCausale(1, L"DOPPIO", CAUSALE_FATTURA);
    const long causale = AddCausale(1, L"ESISTE", CAUSALE_MAGAZZINO);
    AddCauMag(causale, MOVDA_MAGAZZINI, MOVA_CLIENTI);
    CausaleEdit existing;
    existing.idCausale = causale;
    // The same "C" that brings a proposal for a new causal stays as typed here, because the causal
    // already has a row.
    Edit<D>(existing, [&](D& d) {
        Type(d.GetCodice(), "C");
        EXPECT_EQ(d.GetCodice()->GetValue(), L"C");
    });
    CausaleEdit edit;
    Edit<D>(edit, [&](D& d) {
        // While Backspace is down the proposal has to stay away, or the erased text would be
        // filled in again at once. The key-up event ends this state, so both events must be sent.
        wxKeyEvent down(wxEVT_KEY_DOWN);
        down.m_keyCode = WXK_BACK;
        d.GetCodice()->ProcessWindowEvent(down);
        Type(d.GetCodice(), "C");
        EXPECT_EQ(d.GetCodice()->GetValue(), L"C");
        wxKeyEvent up(wxEVT_KEY_UP);
        up.m_keyCode = WXK_BACK;
        d.GetCodice()->ProcessWindowEvent(up);
        Type(d.GetCodice(), "C");
        // CA001 leads to CA002. ESISTE is a warehouse causal as well, but its code doesn't raise
        // the number.
        EXPECT_EQ(d.GetCodice()->GetValue(), L"CA002");
        // A refused OK has stored the code: no proposal any more.
        d.GetCodice()->ChangeValue("DOPPIO");
        // DOPPIO belongs to an invoice causal, so the duplicate check reaches across the kinds,
        // unlike the proposal.
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
        EXPECT_EQ(hook.last(), L"Codice della causale ripetuto!");
        Type(d.GetCodice(), "C");
        EXPECT_EQ(d.GetCodice()->GetValue(), L"C");
    });
    // The three causals seeded above are all there is: neither the refused OK nor leaving the
    // dialog has added one.
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Causali"), 3);
}

// Walks through the refusals in one session of the dialog, so each step starts from the selections
// left by the one before. Their order matters when steps are added or moved.
TEST_P(CauMagDlgTest, RefusalsShowTheirMessageAndFocusAndAnnullaLeavesEverything)
{
    const long cat = AddCategory(1, L"Caldaie");
    AddCategory(1, L"Bruciatori");
    const long causale = AddCausale(1, L"VEN", CAUSALE_MAGAZZINO);
    AddCauMag(causale, MOVDA_MAGAZZINI, MOVA_CLIENTI);
    Insert(L"TypeInMov", L"IDTypeInMov", L"IDCausale, Tipo", wxString::Format(L"%ld, 0", causale).ToStdWstring());
    Insert(L"CatInMov", L"IDCatInMov", L"IDCausale, IDFamArt", wxString::Format(L"%ld, %ld", causale, cat).ToStdWstring());
    AddCausale(1, L"USATO", CAUSALE_AUTOMEZZI);
    // The snapshot is taken after all seeding; the comparisons below, one with the dialog still
    // open and one after it, are both made against it.
    const std::wstring before = Everything();
    CausaleEdit edit;
    edit.idCausale = causale;
    const int result = Edit<D>(edit, [&](D& d) {
        // The items come in name order, not in the order they were added.
        EXPECT_EQ(TreeChecks(d.GetCategorie(), d.GetCategorie()->GetRootItem()), "Bruciatori- Caldaie+ ");
        EXPECT_EQ(ListText(d.GetMovDa()), L"Magazzini");
        EXPECT_EQ(ListText(d.GetMovA()), L"Clienti");
        // What OK writes first is taken back with each refusal.
        d.GetTipi()->Check(0, false);
        d.GetTipi()->Check(4);
        d.OnCategoryClicked(FindItem(d.GetCategorie(), d.GetCategorie()->GetRootItem(), "Bruciatori"));
        d.OnCategoryClicked(FindItem(d.GetCategorie(), d.GetCategorie()->GetRootItem(), "Caldaie"));
        // "Carico Iniziale" can't go to "Clienti", which is still the selected destination, so OK
        // refuses the pair. Both lists do have a selection at this point; the missing one is tried
        // next.
        SelectText(d.GetMovDa(), "Carico Iniziale");
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
        EXPECT_EQ(hook.last(), L"Selezionare una destinazione valida della merce!");
        EXPECT_EQ(wxWindow::FindFocus(), d.GetMovA());
        d.GetMovA()->SetSelection(wxNOT_FOUND);
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
        EXPECT_EQ(hook.last(), L"Occorre selezionare almeno un valore dalla lista!");
        SelectText(d.GetMovA(), "Magazzini");
        // USATO belongs to a causal of another kind and is refused all the same. ChangeValue keeps
        // the proposal out of the way.
        d.GetCodice()->ChangeValue("USATO");
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
        EXPECT_EQ(hook.last(), L"Codice della causale ripetuto!");
        EXPECT_EQ(wxWindow::FindFocus(), d.GetCodice());
        EXPECT_TRUE(d.IsModal());
        // Compared while the dialog is still modal, so the rows have to be restored by the refusal
        // itself and not by the later cancel.
        EXPECT_EQ(Everything(), before);
        // No type, then no category: nothing written, the focus on the list concerned.
        d.GetTipi()->Check(4, false);
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
        EXPECT_EQ(hook.last(), L"Selezionare almeno un tipo di articolo!");
        EXPECT_EQ(wxWindow::FindFocus(), d.GetTipi());
        d.GetTipi()->Check(4);
        // Bruciatori was the only checked category, so this click leaves none.
        d.OnCategoryClicked(FindItem(d.GetCategorie(), d.GetCategorie()->GetRootItem(), "Bruciatori"));
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
        EXPECT_EQ(hook.last(), L"Selezionare almeno una categoria di articolo!");
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(Everything(), before);
}

// Changes every part of an existing causal and checks the stored rows. The category of company 2
// is there to show that the tree leaves it out.
TEST_P(CauMagDlgTest, OkWritesTypesCategoriesAndTheDetailRow)
{
    const long caldaie = AddCategory(1, L"Caldaie");
    const long murali = AddCategory(1, L"Murali", caldaie);
    AddCategory(1, L"A terra", caldaie);
    const long bruciatori = AddCategory(1, L"Bruciatori");
    AddCategory(2, L"Altra ditta");
    const long causale = AddCausale(1, L"VEN", CAUSALE_MAGAZZINO);
    AddCauMag(causale, MOVDA_MAGAZZINI, MOVA_CLIENTI);
    Insert(L"CatInMov", L"IDCatInMov", L"IDCausale, IDFamArt",
           wxString::Format(L"%ld, %ld", causale, bruciatori).ToStdWstring());
    Insert(L"TypeInMov", L"IDTypeInMov", L"IDCausale, Tipo", wxString::Format(L"%ld, 2", causale).ToStdWstring());
    CausaleEdit edit;
    edit.idCausale = causale;
    const int result = Edit<D>(edit, [&](D& d) {
        wxTreeCtrl* tree = d.GetCategorie();
        EXPECT_EQ(TreeChecks(tree, tree->GetRootItem()), "Bruciatori+ Caldaie- A terra- Murali- ");
        EXPECT_EQ(Types(d), "2");
        d.OnCategoryClicked(FindItem(tree, tree->GetRootItem(), "Murali"));
        d.OnCategoryClicked(FindItem(tree, tree->GetRootItem(), "Bruciatori"));
        // Checking Murali also checks its parent Caldaie but not its sibling A terra. Bruciatori,
        // checked from the stored row, is toggled off.
        EXPECT_EQ(TreeChecks(tree, tree->GetRootItem()), "Bruciatori- Caldaie+ A terra- Murali+ ");
        d.GetTipi()->Check(1);
        d.GetTipi()->Check(2, false);
        // Invoicing implies the transport data; a generic description leaves no article to insert.
        Click(d, D::IDC_FATTURARE);
        EXPECT_TRUE(Box(d, D::IDC_DATIBOLLA)->GetValue());
        EXPECT_FALSE(Box(d, D::IDC_DATIBOLLA)->IsEnabled());
        // Switching invoicing off clears the transport data and frees its box again; the third
        // click restores the invoicing state that is stored in the end.
        Click(d, D::IDC_FATTURARE);
        EXPECT_FALSE(Box(d, D::IDC_DATIBOLLA)->GetValue());
        EXPECT_TRUE(Box(d, D::IDC_DATIBOLLA)->IsEnabled());
        Click(d, D::IDC_FATTURARE);
        EXPECT_FALSE(Box(d, D::IDC_DESCGEN)->GetValue());
        Click(d, D::IDC_DESCGEN);
        EXPECT_FALSE(Box(d, D::IDC_IMMART)->GetValue());
        EXPECT_FALSE(Box(d, D::IDC_IMMART)->IsEnabled());
        Click(d, D::IDC_DESCGEN);
        EXPECT_TRUE(Box(d, D::IDC_IMMART)->IsEnabled());
        // The box came back enabled but unchecked, so this click turns it on. Had it returned with
        // its stored 1, the click would have cleared it and the last column below would be 0.
        Click(d, D::IDC_IMMART);
        SelectText(d.GetMovDa(), "Fornitori");
        SelectText(d.GetMovA(), "Scarico Rifiuti");
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    ASSERT_EQ(result, wxID_OK);
    const std::wstring id = std::to_wstring(causale);
    // TipoDa 2 is "Fornitori" and TipoA 5 is "Scarico Rifiuti". The two columns number their
    // choices separately: TipoA 2 means "Magazzini".
    EXPECT_EQ(Rows((L"SELECT TipoDa, TipoA, Fatturare, DatiBolla, DescGen, ImmArt FROM CauMag WHERE IDCausale = " + id)
                       .c_str()),
              L"2:5:1:1:0:1");
    EXPECT_EQ(Rows((L"SELECT Tipo FROM TypeInMov WHERE IDCausale = " + id).c_str()), L"1");
    // The parent gets a row of its own beside the checked child, and the old row for Bruciatori is
    // gone.
    EXPECT_EQ(Rows((L"SELECT IDFamArt FROM CatInMov WHERE IDCausale = " + id).c_str()),
              std::to_wstring(caldaie) + L" " + std::to_wstring(murali));
}

// In this mode types and categories can be added but not taken away. The test tries both
// directions on each list and also empties the description, which must keep its stored text.
TEST_P(CauMagDlgTest, TheRestrictedModeKeepsWhatTheCausalHadAndWritesCodeAndDescription)
{
    const long caldaie = AddCategory(1, L"Caldaie");
    const long bruciatori = AddCategory(1, L"Bruciatori");
    const long causale = AddCausale(1, L"VEN", CAUSALE_MAGAZZINO, 0, L"Vendita");
    AddCauMag(causale, MOVDA_MAGAZZINI, MOVA_CLIENTI);
    for (int type : {0, 3})
        Insert(L"TypeInMov", L"IDTypeInMov", L"IDCausale, Tipo", wxString::Format(L"%ld, %d", causale, type).ToStdWstring());
    Insert(L"CatInMov", L"IDCatInMov", L"IDCausale, IDFamArt", wxString::Format(L"%ld, %ld", causale, caldaie).ToStdWstring());
    CausaleEdit edit;
    edit.idCausale = causale;
    edit.readOnly = true;
    const int result = Edit<D>(edit, [&](D& d) {
        EXPECT_EQ(d.GetTitle(), L"Gestione Causale di Magazzino (Solo Modifica Categorie e Opzioni)");
        d.GetTipi()->Check(3, false);
        d.GetTipi()->Check(4);
        wxTreeCtrl* tree = d.GetCategorie();
        d.OnCategoryClicked(FindItem(tree, tree->GetRootItem(), "Caldaie"));
        d.OnCategoryClicked(FindItem(tree, tree->GetRootItem(), "Bruciatori"));
        d.GetCodice()->ChangeValue("VEN2");
        static_cast<wxTextCtrl*>(d.FindWindow(D::IDC_DESCRIZIONE))->ChangeValue("");
        SelectText(d.GetMovA(), "Fornitori");
        Click(d, D::IDC_LETTORE);
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    ASSERT_EQ(result, wxID_OK);
    const std::wstring id = std::to_wstring(causale);
    EXPECT_EQ(Rows((L"SELECT Codice, Descrizione FROM Causali WHERE IDCausale = " + id).c_str()), L"VEN2:Vendita");
    // Type 3 was unchecked and is still there, while 4 was added to it: 0 and 3 become 0, 3 and 4.
    // The categories below behave the same way.
    EXPECT_EQ(Rows((L"SELECT Tipo FROM TypeInMov WHERE IDCausale = " + id).c_str()), L"0 3 4");
    EXPECT_EQ(Rows((L"SELECT IDFamArt FROM CatInMov WHERE IDCausale = " + id).c_str()),
              std::to_wstring(std::min(caldaie, bruciatori)) + L" " + std::to_wstring(std::max(caldaie, bruciatori)));
    // The destination is no option of this mode; the reader is.
    EXPECT_EQ(Rows((L"SELECT TipoA, Lettore FROM CauMag WHERE IDCausale = " + id).c_str()), L"0:1");
}

TEST_P(CauMagDlgTest, TheReaderBoxFollowsTheHostsReaderGroup)
{
    // The application name selects the profile group of the host, and it is global to the process.
    // It is saved here and put back at the end so that later tests aren't affected.
    const wxString appName = wxTheApp->GetAppName();
    wxTheApp->SetAppName("Caspilo");
    const long causale = AddCausale(1, L"VEN", CAUSALE_MAGAZZINO);
    AddCauMag(causale, MOVDA_MAGAZZINI, MOVA_CLIENTI, 1);
    // Opens the editor afresh on each call, so the profile is read as it stands at that moment.
    // The stored reader option is 1 throughout; only the profile changes between the calls.
    auto readerBox = [&](bool& enabled) {
        bool checked = false;
        CausaleEdit edit;
        edit.idCausale = causale;
        Edit<D>(edit, [&](D& d) {
            checked = Box(d, D::IDC_LETTORE)->GetValue();
            enabled = Box(d, D::IDC_LETTORE)->IsEnabled();
        });
        return checked;
    };
    bool enabled = false;
    EXPECT_TRUE(readerBox(enabled)); // no group: as stored
    EXPECT_TRUE(enabled);
    CProfile::OpenUser("Velmora", "Zorbenta")->WriteProfileString("Hardware\\LetCodBarre", "Port", "");
    EXPECT_TRUE(readerBox(enabled)); // another host's group
    EXPECT_TRUE(enabled);
    CProfile::OpenUser("Velmora", "Caspilo")->WriteProfileString("Hardware\\LetCodBarre", "Port", "");
    // Once the group exists under the current application name with an empty port, the box is
    // unchecked and disabled even though the row holds 1. This case has to come last, as the group
    // stays in the profile.
    EXPECT_FALSE(readerBox(enabled));
    EXPECT_FALSE(enabled);

    wxTheApp->SetAppName(appName);
}

// Series 1 and 4 are in use by kinds that share the numbering, and the invoice causal's series 9
// must not count. The edited causal shares series 4 with A4, so the list has a line to couple
// with.
TEST_P(CauMagDlgTest, SeriesAreChosenBySeriesAndCoupledWithTheList)
{
    AddCausale(1, L"M1", CAUSALE_MAGAZZINO, 1, L"Uno");
    AddCausale(1, L"A4", CAUSALE_AUTOMEZZI, 4, L"Quattro");
    AddCausale(1, L"F9", CAUSALE_FATTURA, 9, L"Fattura");
    const long causale = AddCausale(1, L"M4", CAUSALE_MAGAZZINO, 4, L"Anche quattro");
    AddCauMag(causale, MOVDA_MAGAZZINI, MOVA_CLIENTI);
    // Each run edits the same causal, expects OK and returns the series then stored, so the second
    // run starts from what the first one wrote.
    auto run = [&](const std::function<void(D&)>& drive) {
        CausaleEdit edit;
        edit.idCausale = causale;
        EXPECT_EQ(Edit<D>(edit, drive), wxID_OK);
        return Scalar((L"SELECT Numerazione FROM Causali WHERE IDCausale = " + std::to_wstring(causale)).c_str());
    };
    // With series 2 and 3 unused, the fourth series is the combo's third entry, and stays 4.
    EXPECT_EQ(run([&](D& d) {
                  EXPECT_EQ(d.GetNumerazione()->GetStringSelection(), L"Numerazione 4");
                  // The list leaves out the edited causal M4 itself and the invoice causal F9.
                  EXPECT_EQ(d.GetCausali()->GetStrings(),
                            wxSplit(L"[Numerazione 1] [M1] Uno|[Numerazione 4] [A4] Quattro", '|'));
                  d.GetNumerazione()->SetSelection(2);
                  d.OnNumerazioneChosen();
                  wxArrayInt lines;
                  EXPECT_EQ(d.GetCausali()->GetSelections(lines), 1);
                  EXPECT_EQ(lines[0], 1);
                  d.GetCausali()->SetSelection(0);
                  d.OnCausaliChanged(0);
                  EXPECT_EQ(d.GetNumerazione()->GetStringSelection(), L"Numerazione 1");
                  d.GetNumerazione()->SetSelection(0);
                  d.OnNumerazioneChosen();
                  EXPECT_EQ(d.GetCausali()->GetSelections(lines), 0);
                  d.GetNumerazione()->SetSelection(2);
                  EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
              }),
              4);
    // "Nuova Numerazione" counts kinds 1 and 3, also with this causal on the highest series.
    EXPECT_EQ(run([&](D& d) {
                  // The last entry is the new series. The highest one in use is 4, so 5 is stored;
                  // counting the invoice causal's 9 would give 10.
                  d.GetNumerazione()->SetSelection(static_cast<int>(d.GetNumerazione()->GetCount()) - 1);
                  EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
              }),
              5);
}

// Makes the write to CauMag fail after the types, categories and code have been changed in the
// dialog, for an existing causal and for a new one.
TEST_P(CauMagDlgTest, AnOkFailingPartWayLeavesEveryTableAsItWas)
{
    AddCategory(1, L"Caldaie");
    const long causale = AddCausale(1, L"VEN", CAUSALE_MAGAZZINO);
    AddCauMag(causale, MOVDA_MAGAZZINI, MOVA_CLIENTI);
    Insert(L"TypeInMov", L"IDTypeInMov", L"IDCausale, Tipo", wxString::Format(L"%ld, 0", causale).ToStdWstring());
    ASSERT_TRUE(RefuseWrites(L"CauMag"));
    const std::wstring before = Everything();
    // Id 0 stands for a new causal. The suffix in 0L is needed, since both elements of the braced
    // list must have type long.
    for (long id : {causale, 0L}) {
        CausaleEdit edit;
        edit.idCausale = id;
        const int result = Edit<D>(edit, [&](D& d) {
            d.GetTipi()->Check(0, false);
            d.GetTipi()->Check(5);
            d.OnCategoryClicked(FindItem(d.GetCategorie(), d.GetCategorie()->GetRootItem(), "Caldaie"));
            d.GetCodice()->ChangeValue("NEW");
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
            // Unlike a refusal, which keeps the dialog open for correction, a failed write closes
            // it, and the caller gets wxID_CANCEL.
            EXPECT_FALSE(d.IsModal());
        });
        EXPECT_EQ(result, wxID_CANCEL) << id;
        // A new causal cancelled leaves no row in any table.
        EXPECT_EQ(Everything(), before) << id;
    }
}

// TEST_P only defines the test bodies; without an instantiation of the suite for its engines none
// of them would run.
SHVW_ENGINES(CauMagDlgTest);

} // namespace
} // namespace causalitest
