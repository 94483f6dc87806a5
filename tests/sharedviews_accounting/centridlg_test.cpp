// The cost-centre card run modally under Xvfb on both engines: the title by tree, the first
// association offered at 100 %, the share controls kept in step and within the free share, the
// whole-per-cent checks, the save and the delete after a sort, the code proposal with the full
// code, the account code typed, the account cards asked of the frame, and OK and "Annulla" on the
// caller's record.
#include "TableDialogFixture.h"

#include "ComboBoxExExt.h"
#include "Gui.h"
#include "TestFrame.h"
#include "ViewProtocol.h"
#include "accounting/CentriDlg.h"
#include "data/ContiSet.h"
#include "tables/RecordText.h"
#include "ui/ListCtrl.h"
#include "win/profile.h"

#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <string>
#include <vector>

namespace {

using tablestest::TableDialogTest;
using D = CCentriDlg;

// Each test seeds the tables through this fixture, fills a dialog's inputs with Open and hands Run
// a callback that drives the controls while the dialog is up. The callback ends by clicking OK or
// Cancel, which closes the dialog and lets Run return. Entries reads the dialog's arrays and Rows
// the list on screen, so comparing both shows whether they still agree.
class CentriDlgTest : public TableDialogTest {
protected:
    void SetUp() override
    {
        TableDialogTest::SetUp();
        // A skip or a fatal assertion in the base SetUp returns only from that function, so it has
        // to be asked for here before the session is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // In the convention of wxModalDialogHook, wxID_NONE lets the dialog run and another id is
        // its answer without showing it. The card itself therefore runs, while a further dialog it
        // raises is answered with Cancel and cannot block the test.
        hook.onDialog = [](wxDialog* dialog) { return dynamic_cast<D*>(dialog) ? wxID_NONE : wxID_CANCEL; };
        // The chart (Type 0): id, parent, nature, code, name.
        const struct {
            long id, parent, nature;
            const wchar_t* code;
            const wchar_t* name;
        } chart[] = {{10, 0, 1, L"01", L"ATTIVO"}, {11, 10, 1, L"01", L"CASSA"}, {12, 10, 1, L"02", L"BANCA"},
                     {20, 0, 2, L"02", L"PASSIVO"}};
        // CASSA and BANCA hang under ATTIVO, so their full codes read 01.01 and 01.02, while
        // ATTIVO and PASSIVO stand at the top as 01 and 02.
        for (const auto& a : chart)
            Account(a.id, a.parent, a.nature, a.code, a.name, 0);
        // The cost centres (Type 1): 100 with the codes 0001 to 0009 under it; 101 takes 60 % of
        // CASSA and 30 % of PASSIVO.
        Account(100, 0, 0, L"01", L"PRODUZIONE", 1);
        // The prefix of three zeros gives four characters only for a single digit, so i has to
        // stop at 9. That last code, 0009, is also what makes the next free one 0010 in the code
        // proposal test.
        for (long i = 1; i <= 9; ++i)
            Account(100 + i, 100, 0, (L"000" + std::to_wstring(i)).c_str(), L"REPARTO", 1);
        // The two shares add up to 90 %, so a third entry has exactly 10 % left. The refusal at 15
        // % and the acceptance at 10 % further down depend on this.
        Execute(L"INSERT INTO Associazioni (IDCentro, IDConto, Valore) VALUES (101, 11, 0.6)");
        Execute(L"INSERT INTO Associazioni (IDCentro, IDConto, Valore) VALUES (101, 20, 0.3)");
    }

    // nature goes into the column Tipo and type into the column Type, which tells the chart (0)
    // from the cost centres (1). IDDitta is fixed at 1, the same value that ReadConto and Open
    // use.
    void Account(long id, long parent, long nature, const wchar_t* code, const wchar_t* name, int type)
    {
        Execute((L"INSERT INTO Conti (IDConto, IDMastro, Tipo, Codice, Nome, IDDitta, Type) VALUES (" +
                 std::to_wstring(id) + L", " + std::to_wstring(parent) + L", " + std::to_wstring(nature) + L", '" +
                 code + L"', '" + name + L"', 1, " + std::to_wstring(type) + L")")
                    .c_str());
    }
    // ASSERT_EQ leaves only this helper. A failed statement marks the test as failed, but the
    // caller goes on with its next line.
    void Execute(const std::wstring& sql) { ASSERT_EQ(m_session.Execute(sql.c_str()), S_OK) << wxString(sql); }

    // The caller's record: an existing account read from the tree, or a fresh one.
    void ReadConto(ANAGRAFICHE::CContiSet& set, long id)
    {
        // The parameters have to be in place before Open, which runs the query with them.
        // MoveFirst then puts the set on its row, and the set stays there for the dialog that gets
        // a pointer to it.
        set.m_IDDittaParam = 1;
        set.m_IDContoParam = id;
        set.m_TypeParam = 1;
        ASSERT_EQ(set.Open(m_session), S_OK);
        ASSERT_EQ(set.MoveFirst(), S_OK);
    }
    static void Fresh(ANAGRAFICHE::CContiSet& set)
    {
        // No query is run here. The null statuses alone say that the buffers hold no value, which
        // is how a record not yet stored looks to the dialog.
        set.m_IDContoStatus = set.m_NomeStatus = set.m_CodiceStatus = set.m_DescrizioneStatus = DBSTATUS_S_ISNULL;
    }
    // Only hands over the inputs; the dialog is shown later by Run. conto may be null, full is
    // empty or ends in a dot for a new account ("01." under the parent 100), and parent is 0 at
    // the top level. m_nType is left alone, so a test that needs another tree sets it between Open
    // and Run.
    void Open(D& dialog, ANAGRAFICHE::CContiSet* conto, const wxString& full, long parent)
    {
        dialog.m_session = m_session;
        dialog.m_nIDDitta = 1;
        dialog.m_pConto = conto;
        dialog.m_strCodiceCompleto = full;
        dialog.m_nIDMastro = parent;
    }

    static wxTextCtrl* Text(D& d, int id) { return static_cast<wxTextCtrl*>(d.FindWindow(id)); }
    static wxSlider* Slider(D& d) { return static_cast<wxSlider*>(d.FindWindow(D::IDC_SLIDER_PERC)); }
    static wxSpinButton* Spin(D& d) { return static_cast<wxSpinButton*>(d.FindWindow(D::IDC_SPIN_PERC)); }
    static bool Enabled(D& d, int id) { return d.GetToolBar()->GetToolEnabled(id); }
    // Sends the click to the account toolbar, which is a different one from the toolbar that
    // Enabled asks. ProcessWindowEvent works synchronously, so the handler has finished when this
    // returns.
    static void Press(D& d, int id)
    {
        wxCommandEvent click(wxEVT_TOOL, id);
        click.SetEventObject(d.GetContoToolBar());
        d.GetContoToolBar()->ProcessWindowEvent(click);
    }
    // The share typed into its edit over the whole text, as a user types it.
    static void TypeShare(D& d, const wxString& text)
    {
        // With everything selected, WriteText replaces the old text; without it the new characters
        // would be inserted into the formatted share.
        Text(d, D::IDC_EDIT_PERC)->SelectAll();
        Text(d, D::IDC_EDIT_PERC)->WriteText(text);
    }
    static void ChooseAccount(D& d, long id)
    {
        // The entry is looked up by the account id in its item data, because the shown text is not
        // unique in its code: ATTIVO and CASSA both begin with [01].
        for (unsigned i = 0; i < d.GetConti()->GetCount(); ++i)
            if (static_cast<long>(d.GetConti()->GetItemData(static_cast<int>(i))) == id) {
                d.GetConti()->SetSelection(static_cast<int>(i));
                // SetSelection sends no event in wxWidgets, so the choice is reported by hand.
                // Without it the dialog's handler would not run and the account code edit would
                // keep the previous account.
                wxCommandEvent chosen(wxEVT_COMBOBOX, D::IDC_COMBOBOXEX_CONTO);
                chosen.SetEventObject(d.GetConti());
                d.GetConti()->ProcessWindowEvent(chosen);
                return;
            }
        ADD_FAILURE() << "no entry " << id;
    }
    // The arrays as "account:hundredths" in their order.
    static std::vector<std::string> Entries(const D& d)
    {
        // Shares are compared as whole hundredths, since a float such as 0.6 has no exact value:
        // 0.6 for account 11 becomes "11:6000". The same index reads both arrays, so they must
        // have equal length.
        std::vector<std::string> out;
        for (std::size_t i = 0; i < d.m_arrIDConto.size(); ++i)
            out.push_back(std::to_string(d.m_arrIDConto[i]) + ":" + std::to_string(centri::ToHundredths(d.m_arrValore[i])));
        return out;
    }
    // The list's rows as "name|code|share", which must follow the arrays row by row.
    static std::vector<wxString> Rows(D& d)
    {
        std::vector<wxString> rows;
        for (int r = 0; r < d.GetList()->GetItemCount(); ++r)
            rows.push_back(d.GetList()->GetItemText(r, 0) + "|" + d.GetList()->GetItemText(r, 1) + "|" +
                           d.GetList()->GetItemText(r, 2));
        return rows;
    }
};

// Type 7 has no title of its own and gets the one of type 1. The type is set before Run because
// the title is read as soon as the dialog is up.
TEST_P(CentriDlgTest, TheTitleFollowsTheTreeType)
{
    const struct {
        int type;
        const wchar_t* title;
    } cases[] = {{1, L"Gestione Centri di Costo"},     {2, L"Gestione Riclassificazione 1"},
                 {3, L"Gestione Riclassificazione 2"}, {4, L"Gestione Riclassificazione 3"},
                 {7, L"Gestione Centri di Costo"}};
    for (const auto& c : cases) {
        D dialog;
        Open(dialog, nullptr, wxString(), 0);
        dialog.m_nType = c.type;
        Run<D>(dialog, [&](D& d) {
            EXPECT_EQ(d.GetTitle(), c.title);
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
        });
    }
}

// With no entries the whole 10000 hundredths are free and are offered at once. Inserting them
// leaves 10000 - 10000 = 0, so the slider, the spin button and the edit all drop to zero and
// inserting is switched off.
TEST_P(CentriDlgTest, ANewCentreOffersTheFirstAccountAtAHundredPerCent)
{
    ANAGRAFICHE::CContiSet conto;
    Fresh(conto);
    D dialog;
    Open(dialog, &conto, wxString(), 0);
    Run<D>(dialog, [&](D& d) {
        EXPECT_EQ(d.GetList()->GetItemCount(), 0);
        EXPECT_EQ(d.GetConti()->GetString(d.GetConti()->GetSelection()), L"[01] ATTIVO");
        EXPECT_EQ(Text(d, D::IDC_EDIT_CONTO)->GetValue(), L"01");
        EXPECT_EQ(Text(d, D::IDC_EDIT_PERC)->GetValue(), L"100,00%");
        EXPECT_EQ(d.GetSliderPos(), 10000);
        EXPECT_TRUE(Enabled(d, CTableDialog::ID_INSERISCI));
        EXPECT_FALSE(Enabled(d, CTableDialog::ID_SALVA));

        Tool(d, CTableDialog::ID_INSERISCI);
        EXPECT_EQ(Entries(d), (std::vector<std::string>{"10:10000"}));
        EXPECT_EQ(Rows(d), (std::vector<wxString>{L"ATTIVO|01|100,00%"}));
        EXPECT_FALSE(Enabled(d, CTableDialog::ID_INSERISCI));
        EXPECT_TRUE(Enabled(d, CTableDialog::ID_ELIMINA));
        EXPECT_EQ(d.GetSliderPos(), 0);
        EXPECT_EQ(d.GetSelectionMax(), 0);
        EXPECT_EQ(Spin(d)->GetValue(), 0);
        EXPECT_EQ(Text(d, D::IDC_EDIT_PERC)->GetValue(), L"0,00%");
        EXPECT_TRUE(hook.messages().empty());
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
    });
}

TEST_P(CentriDlgTest, TheShareControlsStayInStepWithinTheFreeShareAndTheTotalIsChecked)
{
    ANAGRAFICHE::CContiSet conto;
    ReadConto(conto, 101);
    D dialog;
    Open(dialog, &conto, L"01.0001", 100);
    Run<D>(dialog, [&](D& d) {
        // Sorted by account name: CASSA 60 %, PASSIVO 30 %; row 0 shown.
        EXPECT_EQ(Rows(d), (std::vector<wxString>{L"CASSA|01.01|60,00%", L"PASSIVO|02|30,00%"}));
        EXPECT_EQ(Entries(d), (std::vector<std::string>{"11:6000", "20:3000"}));
        EXPECT_EQ(Text(d, D::IDC_EDIT_CONTO)->GetValue(), L"01.01");
        // The limit leaves out the shown row's own share: for CASSA only the 30 % of PASSIVO
        // counts, so 100 - 30 = 70 % is free.
        EXPECT_EQ(d.GetSelectionMax(), 7000);

        // The 30 % row leaves 40 % free: every view of the share stays at or under it.
        Select(d, 1);
        EXPECT_EQ(Text(d, D::IDC_EDIT_PERC)->GetValue(), L"30,00%");
        EXPECT_EQ(d.GetSelectionMax(), 4000);
        EXPECT_EQ(d.GetSpinMax(), 4000);
        TypeShare(d, L"55");
        EXPECT_EQ(Text(d, D::IDC_EDIT_PERC)->GetValue(), L"40,00%");
        EXPECT_EQ(d.GetSliderPos(), 4000);
        wxSpinEvent up(wxEVT_SPIN_UP, D::IDC_SPIN_PERC);
        up.SetEventObject(Spin(d));
        // One hundredth above the free 4000, the smallest step that has to be vetoed.
        up.SetPosition(4001);
        Spin(d)->ProcessWindowEvent(up);
        EXPECT_FALSE(up.IsAllowed());
        wxSpinEvent down(wxEVT_SPIN_DOWN, D::IDC_SPIN_PERC);
        down.SetEventObject(Spin(d));
        down.SetPosition(2900);
        Spin(d)->ProcessWindowEvent(down);
        EXPECT_TRUE(down.IsAllowed());
        // The edit and the slider take the position carried by the event, as the test never moves
        // the spin button itself.
        EXPECT_EQ(Text(d, D::IDC_EDIT_PERC)->GetValue(), L"29,00%");
        EXPECT_EQ(d.GetSliderPos(), 2900);
        // A drag past the free share comes back into it when it ends.
        Slider(d)->SetValue(9000);
        // SetValue moves the slider without sending an event, so the end of the drag is sent
        // separately. Its handler brings 9000 back to 4000 and passes that on to the spin button
        // and the edit.
        wxScrollEvent dragged(wxEVT_SCROLL_CHANGED, D::IDC_SLIDER_PERC, 9000);
        dragged.SetEventObject(Slider(d));
        Slider(d)->ProcessWindowEvent(dragged);
        EXPECT_EQ(d.GetSliderPos(), 4000);
        EXPECT_EQ(Spin(d)->GetValue(), 4000);
        EXPECT_EQ(Text(d, D::IDC_EDIT_PERC)->GetValue(), L"40,00%");
        // Typed on: the formatted rest stays selected after the typed characters.
        TypeShare(d, L"2");
        // Gives queued events their turn before the text and the selection are read.
        wxYield();
        EXPECT_EQ(Text(d, D::IDC_EDIT_PERC)->GetValue(), L"2,00%");
        long from = 0, to = 0;
        Text(d, D::IDC_EDIT_PERC)->GetSelection(&from, &to);
        // "2,00%" has five characters and one was typed, so the selection runs from 1 to 5 and the
        // next typed character replaces the formatted rest.
        EXPECT_EQ(from, 1);
        EXPECT_EQ(to, 5);

        // Inserting: under one whole per cent silently nothing, above 100 % refused, 10 % taken.
        ChooseAccount(d, 12);
        // A typed 1 is too small as well: 0.01 in single precision lies just under one hundredth,
        // so it counts as 0 whole per cent, like 0,5.
        for (const wchar_t* share : {L"0,5", L"1"}) {
            TypeShare(d, share);
            Tool(d, CTableDialog::ID_INSERISCI);
        }
        EXPECT_TRUE(hook.messages().empty());
        EXPECT_EQ(d.m_arrIDConto.size(), 2u);
        // The row is selected first because selecting loads its share and account over whatever
        // was entered. Its limit of 40 % lets 15 through the edit, so the refusal comes from the
        // insert: 60 + 30 + 15 = 105.
        Select(d, 1);
        TypeShare(d, L"15");
        ChooseAccount(d, 12);
        Tool(d, CTableDialog::ID_INSERISCI);
        EXPECT_EQ(hook.last(), L"La somma delle percentuali supera il 100%.");
        EXPECT_EQ(d.m_arrIDConto.size(), 2u);
        TypeShare(d, L"10");
        Tool(d, CTableDialog::ID_INSERISCI);
        EXPECT_EQ(Entries(d), (std::vector<std::string>{"11:6000", "20:3000", "12:1000"}));
        EXPECT_EQ(Rows(d).back(), L"BANCA|01.02|10,00%");
        EXPECT_FALSE(Enabled(d, CTableDialog::ID_INSERISCI));
        // Row 1 is still the one shown: the others now hold 60 + 10, which leaves 30 % for it,
        // although nothing is left for a new entry.
        EXPECT_EQ(d.GetSelectionMax(), 3000);
        EXPECT_EQ(d.GetSliderPos(), 3000);

        // Saving the 60 % row checks against the others only (60 % is free for it), may change its
        // account, and offers what is left.
        Select(d, 0);
        EXPECT_EQ(d.GetSelectionMax(), 6000);
        TypeShare(d, L"61");
        EXPECT_EQ(d.GetSliderPos(), 6000);
        TypeShare(d, L"50");
        ChooseAccount(d, 10);
        Tool(d, CTableDialog::ID_SALVA);
        // The one message is the earlier refusal, so the save raised none.
        EXPECT_EQ(hook.messages().size(), 1u);
        EXPECT_EQ(Entries(d), (std::vector<std::string>{"10:5000", "20:3000", "12:1000"}));
        EXPECT_EQ(Rows(d).front(), L"ATTIVO|01|50,00%");
        EXPECT_TRUE(Enabled(d, CTableDialog::ID_INSERISCI));
        // 50 + 30 + 10 = 90, so the remaining 10 % are offered for the next entry.
        EXPECT_EQ(d.GetSliderPos(), 1000);
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
}

TEST_P(CentriDlgTest, AfterASortByShareTheSelectedRowIsTheOneShownAndDeleted)
{
    ANAGRAFICHE::CContiSet conto;
    ReadConto(conto, 101);
    // Inserted before the dialog runs, so that it is among the rows loaded at opening. The three
    // shares make 95 %.
    Execute(L"INSERT INTO Associazioni (IDCentro, IDConto, Valore) VALUES (101, 12, 0.05)");
    D dialog;
    Open(dialog, &conto, L"01.0001", 100);
    Run<D>(dialog, [&](D& d) {
        EXPECT_EQ(Rows(d)[0], L"BANCA|01.02|5,00%");
        ClickTitle(d, 2);
        EXPECT_TRUE(d.GetHeader().IsAscending(2));
        EXPECT_EQ(Rows(d), (std::vector<wxString>{L"BANCA|01.02|5,00%", L"PASSIVO|02|30,00%", L"CASSA|01.01|60,00%"}));
        ClickTitle(d, 2);
        EXPECT_TRUE(d.GetHeader().IsDescending(2));
        // The arrays stand in the same order as the sorted rows, so a row number can serve as an
        // index into them. If only the list were sorted, the delete below could remove another
        // account than the selected one.
        EXPECT_EQ(Entries(d), (std::vector<std::string>{"11:6000", "20:3000", "12:500"}));
        // The selection (CASSA, shown at opening) moved with its row.
        EXPECT_EQ(Selected(d), 0);
        EXPECT_EQ(d.GetList()->GetItemText(Selected(d), 0), L"CASSA");
        Select(d, 1);
        EXPECT_EQ(d.GetConti()->GetString(d.GetConti()->GetSelection()), L"[02] PASSIVO");
        EXPECT_EQ(Text(d, D::IDC_EDIT_PERC)->GetValue(), L"30,00%");
        Tool(d, CTableDialog::ID_ELIMINA);
        EXPECT_EQ(Entries(d), (std::vector<std::string>{"11:6000", "12:500"}));
        EXPECT_EQ(Rows(d), (std::vector<wxString>{L"CASSA|01.01|60,00%", L"BANCA|01.02|5,00%"}));
        d.GetList()->SetColumnWidth(0, 5);
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    // The width of 5 set before OK is stored as 20, so a column cannot be saved too narrow to be
    // seen. The default of 0 makes the check fail if nothing was written.
    EXPECT_EQ(GetAppProfile().GetProfileInt("Lists", "ColCentriAss0", 0), 20);
}

TEST_P(CentriDlgTest, TheCodeProposalFollowsTheParentAndTheFullCodeFollowsTheCode)
{
    // A new secondary account under 100, whose codes run 0001 to 0009.
    ANAGRAFICHE::CContiSet fresh;
    Fresh(fresh);
    D sub;
    Open(sub, &fresh, L"01.", 100);
    Run<D>(sub, [&](D& d) {
        Text(d, D::IDC_EDIT_CODICE)->SelectAll();
        Text(d, D::IDC_EDIT_CODICE)->WriteText(L"0");
        wxYield();
        // The highest code under 100 is 0009, so the proposal is 0010. Only the proposed "010" is
        // selected, from 1 to 4, which lets the user type on after the 0.
        EXPECT_EQ(Text(d, D::IDC_EDIT_CODICE)->GetValue(), L"0010");
        long from = 0, to = 0;
        Text(d, D::IDC_EDIT_CODICE)->GetSelection(&from, &to);
        EXPECT_EQ(from, 1);
        EXPECT_EQ(to, 4);
        EXPECT_EQ(Text(d, D::IDC_EDIT_CODICECOMPLETO)->GetValue(), L"01.0010");
        // Backspace held: no proposal, the full code follows what is there.
        wxKeyEvent backspace(wxEVT_KEY_DOWN);
        // The key code is a public member and the event's constructor takes only the type, so it
        // is set directly. SetValue then sends a text event, and the remembered Backspace keeps
        // the handler from filling in again what the user is deleting.
        backspace.m_keyCode = WXK_BACK;
        Text(d, D::IDC_EDIT_CODICE)->ProcessWindowEvent(backspace);
        Text(d, D::IDC_EDIT_CODICE)->SetValue(L"00");
        EXPECT_EQ(Text(d, D::IDC_EDIT_CODICE)->GetValue(), L"00");
        EXPECT_EQ(Text(d, D::IDC_EDIT_CODICECOMPLETO)->GetValue(), L"01.00");
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
    });

    // A new top-level account of the tree: its full code is the code; "1" begins no code there.
    ANAGRAFICHE::CContiSet top;
    Fresh(top);
    D first;
    Open(first, &top, wxString(), 0);
    Run<D>(first, [&](D& d) {
        Text(d, D::IDC_EDIT_CODICE)->SetValue(L"0");
        // Among the cost centres the only top-level code is 01, so 02 comes next. The chart
        // already has a 02 at its top; counting it too would lead to 03.
        EXPECT_EQ(Text(d, D::IDC_EDIT_CODICE)->GetValue(), L"02");
        EXPECT_EQ(Text(d, D::IDC_EDIT_CODICECOMPLETO)->GetValue(), L"02");
        Text(d, D::IDC_EDIT_CODICE)->SetValue(L"7");
        EXPECT_EQ(Text(d, D::IDC_EDIT_CODICECOMPLETO)->GetValue(), L"7");
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
    });

    // An existing account: the part after the last "." follows, loading the code proposes nothing.
    ANAGRAFICHE::CContiSet conto;
    ReadConto(conto, 103);
    D open;
    Open(open, &conto, L"01.0003", 100);
    Run<D>(open, [&](D& d) {
        EXPECT_EQ(Text(d, D::IDC_EDIT_CODICE)->GetValue(), L"0003");
        EXPECT_EQ(Text(d, D::IDC_EDIT_CODICECOMPLETO)->GetValue(), L"01.0003");
        // No code under 100 begins with 5, so it stays as typed, and only the part after the dot
        // changes in the full code.
        Text(d, D::IDC_EDIT_CODICE)->SetValue(L"5");
        EXPECT_EQ(Text(d, D::IDC_EDIT_CODICECOMPLETO)->GetValue(), L"01.5");
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
    });
}

TEST_P(CentriDlgTest, ATypedAccountCodeJumpsToItsFirstMatch)
{
    D dialog;
    Open(dialog, nullptr, wxString(), 0);
    Run<D>(dialog, [&](D& d) {
        Text(d, D::IDC_EDIT_CONTO)->SelectAll();
        Text(d, D::IDC_EDIT_CONTO)->WriteText(L"01.0");
        wxYield();
        // The list shows an account's own code, [01], while the edit holds the full one, 01.01.
        // The search goes by the full code, and of 01.01 and 01.02 the first is taken.
        EXPECT_EQ(d.GetConti()->GetString(d.GetConti()->GetSelection()), L"[01] CASSA");
        EXPECT_EQ(Text(d, D::IDC_EDIT_CONTO)->GetValue(), L"01.01");
        long from = 0, to = 0;
        Text(d, D::IDC_EDIT_CONTO)->GetSelection(&from, &to);
        // Four characters were typed, so just the added fifth is selected and the next key
        // replaces it.
        EXPECT_EQ(from, 4);
        EXPECT_EQ(to, 5);
        // No match: the typed text stays and so does the account.
        Text(d, D::IDC_EDIT_CONTO)->SetValue(L"9");
        EXPECT_EQ(Text(d, D::IDC_EDIT_CONTO)->GetValue(), L"9");
        EXPECT_EQ(d.GetConti()->GetString(d.GetConti()->GetSelection()), L"[01] CASSA");
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
    });
}

TEST_P(CentriDlgTest, NewAndOpenAccountAskTheFrameAndOkStoresTheFieldsWhileAnnullaDoesNot)
{
    // The frame is the parent of both dialogs below. Their inner blocks end their lives before it
    // is destroyed at the end of the test.
    auto* frame = new testenv::CTestFrame;
    frame->ServeViews();
    std::vector<std::pair<UINT, LPARAM>> asked;
    // Stands in for the account cards: it changes the table as a card would and returns the id of
    // the account concerned. The dialog has to read the accounts again to show the new name or the
    // new entry. The lambda holds references to asked and to the fixture, so it must not be called
    // after the test ends.
    frame->SetCardOpener(D::kViewKindConto, [&](UINT message, LPARAM context) -> LRESULT {
        asked.emplace_back(message, context);
        if (message == WM_RECORDOPEN) {
            // EXPECT_EQ is needed here, since ASSERT_EQ returns without a value and would not
            // compile in a lambda returning LRESULT.
            EXPECT_EQ(m_session.Execute(L"UPDATE Conti SET Nome = 'CASSA CONTANTI' WHERE IDConto = 11"), S_OK);
            return context;
        }
        EXPECT_EQ(m_session.Execute(L"INSERT INTO Conti (IDConto, IDMastro, Tipo, Codice, Nome, IDDitta, Type) "
                                    L"VALUES (13, 10, 1, '03', 'POSTA', 1, 0)"),
                  S_OK);
        return 13;
    });
    ANAGRAFICHE::CContiSet conto;
    ReadConto(conto, 102);
    {
        D dialog(frame);
        Open(dialog, &conto, L"01.0002", 100);
        const int result = Run<D>(dialog, [&](D& d) {
            ChooseAccount(d, 11);
            Press(d, D::ID_VIEWCONTO);
            EXPECT_EQ(d.GetConti()->GetString(d.GetConti()->GetSelection()), L"[01] CASSA CONTANTI");
            Press(d, D::ID_NEWCONTO);
            EXPECT_EQ(d.GetConti()->GetString(d.GetConti()->GetSelection()), L"[03] POSTA");
            Text(d, D::IDC_EDIT_NOME)->SetValue(L"MAGAZZINO");
            Text(d, D::IDC_EDIT_DESCRIZIONE)->SetValue(L"");
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
        });
        EXPECT_EQ(result, wxID_OK);
    }
    // Both requests carry 11, the account selected when the button was pressed; the new one, 13,
    // is known only from the returned value.
    EXPECT_EQ(asked, (std::vector<std::pair<UINT, LPARAM>>{{WM_RECORDOPEN, 11}, {WM_RECORDNEW, 11}}));
    EXPECT_EQ(GetTextColumn(conto.m_Nome, conto.m_NomeStatus), L"MAGAZZINO");
    EXPECT_EQ(GetTextColumn(conto.m_Codice, conto.m_CodiceStatus), L"0002");
    // The emptied description is stored as a null column and not as an empty text.
    EXPECT_EQ(conto.m_DescrizioneStatus, DBSTATUS_S_ISNULL);
    {
        D dialog(frame);
        Open(dialog, &conto, L"01.0002", 100);
        Run<D>(dialog, [&](D& d) {
            Text(d, D::IDC_EDIT_NOME)->SetValue(L"ALTRO");
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
        });
    }
    // The second dialog worked on the same record, so this would read ALTRO if its edits reached
    // the record before OK.
    EXPECT_EQ(GetTextColumn(conto.m_Nome, conto.m_NomeStatus), L"MAGAZZINO");
    frame->Destroy();
}

// TEST_P only defines the tests; they run once the suite is instantiated with its parameters.
SHVW_ENGINES(CentriDlgTest);

} // namespace
