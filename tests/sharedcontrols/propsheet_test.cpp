// The record sheet under Xvfb: navigation against a stand-in list view in the test frame, the
// wizard's buttons and exchange, the three looks, help, and the pages' life cycle.
#include "PropSheetEx.h"

#include "Gui.h"
#include "MessageBoxHook.h"
#include "TestFrame.h"
#include "TestListView.h"

#include <gtest/gtest.h>
#include <wx/listbook.h>
#include <wx/notebook.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <map>
#include <memory>

namespace {

// The record the pages edit, and the "table" of records by key.
struct Record {
    // Serves as the index into Table and as the lParam of the navigation messages. The tests fill
    // the fields by position, as in Record{3, "Neri", "Bari", "080 1"}, so their order matters.
    LPARAM key = 0;
    wxString name = wxString();
    wxString city = wxString();
    wxString phone = wxString();
    // Compares all four fields, which lets the tests check a whole record in one EXPECT_EQ.
    bool operator==(const Record&) const = default;
};
using Table = std::map<LPARAM, Record>;

// The pages share this id, so a field has to be looked up from its own page; a search from the
// sheet could find another page's field.
constexpr int IDC_FIELD = 1001;

// One text field of the record; the first page also answers the navigation (WM_SELVAL) and
// passes it on to its siblings, as the shared views' first pages do.
class CFieldPage : public CPropertyPage {
public:
    // The pointer to member picks which string of the record this page edits. The table may be
    // null only on a page that never gets a loading WM_SELVAL, since OnSelVal dereferences it
    // without a check.
    CFieldPage(int id, const wxString& caption, wxString Record::*field, Record* record, Table* table = nullptr,
               bool required = false)
        : CPropertyPage(id, caption), m_field(field), m_pRecord(record), m_pTable(table), m_bRequired(required)
    {
    }

    // One navigation message as it arrived; the equality operator lets the tests compare whole
    // sequences.
    struct Received {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        bool operator==(const Received&) const = default;
    };
    // Both handlers append here before acting, so a message that ends in a refusal is recorded
    // too. It keeps growing until a test clears it.
    std::vector<Received> received;
    int helpCount = 0;
    int initCount = 0;
    int activeCount = 0;
    DWORD wizardButtons = 0; // posted at each showing in a wizard
    // What OnWizardNext returns: 0 lets the wizard go on to the exchange and the next page, -1
    // keeps the user where he is.
    LRESULT nextAnswer = 0;
    // What OnWizardFinish returns; FALSE leaves the wizard open after Finish is pressed.
    BOOL finishAnswer = TRUE;

    // Gives null until BuildControls has created the field. After that it also works for a page
    // that was never shown, which several tests use to look at or edit hidden pages.
    wxTextCtrl* Field() { return static_cast<wxTextCtrl*>(FindWindow(IDC_FIELD)); }

    // Counts the showing and, in a wizard, asks for this page's buttons. The request is posted,
    // not sent, so the buttons change only once events are pumped; a page whose mask is 0 asks for
    // nothing.
    BOOL OnSetActive() override
    {
        ++activeCount;
        if (GetSheet()->IsWizard() && wizardButtons)
            PostMessage(GetSheet(), PSM_SETWIZBUTTONS, 0, wizardButtons);
        return CPropertyPage::OnSetActive();
    }
    LRESULT OnWizardNext() override { return nextAnswer; }
    BOOL OnWizardFinish() override { return finishAnswer; }

protected:
    // Creates the field empty: the record's value comes in only with an exchange in the loading
    // direction. The help command and the two navigation messages are bound here, so they reach
    // the page from the moment its controls exist.
    void BuildControls() override
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new wxTextCtrl(this, IDC_FIELD, wxString(), wxDefaultPosition, wxSize(200, -1)), 0, wxALL, 10);
        SetSizerAndFit(sizer);
        Bind(wxEVT_MENU, [this](wxCommandEvent&) { ++helpCount; }, ID_HELP);
        BindMessage(this, WM_SELVAL, &CFieldPage::OnSelVal);
        BindMessage(this, PSM_QUERYSIBLINGS, &CFieldPage::OnQuerySiblings);
    }
    void OnInitDialog() override { ++initCount; }

    // Moves one string between field and record, in the direction given by m_bSaveAndValidate.
    // Loading never validates, so a record with an empty name can still be shown.
    void DoDataExchange(CDataExchange* pDX) override
    {
        auto* edit = static_cast<wxTextCtrl*>(pDX->PrepareEditCtrl(IDC_FIELD));
        if (!pDX->m_bSaveAndValidate) {
            // ChangeValue sends no text event, unlike SetValue, so loading a record does not look
            // like typing.
            edit->ChangeValue(m_pRecord->*m_field);
            return;
        }
        // The failure has to make UpdateData(TRUE) return false: OnSelVal relies on that to stop
        // before any sibling is asked or the table is touched.
        if (m_bRequired && edit->GetValue().empty())
            pDX->Fail("Occorre inserire il nome!");
        m_pRecord->*m_field = edit->GetValue();
    }

private:
    // Answers a move in two passes, both carrying the key of the record to go to. With wParam 1
    // the edits go into the current record, and 0 is returned if they are refused; with wParam 0
    // the record is filed and replaced. Going from 11 to 12 gives {1, 12}, then {0, 12}.
    LRESULT OnSelVal(WPARAM wParam, LPARAM lParam)
    {
        received.push_back({WM_SELVAL, wParam, lParam});
        if (wParam == 1) {
            if (!UpdateData(TRUE))
                return 0;
            // The siblings are asked only after this page's own data was accepted, so a refused
            // name leaves their fields out of the record.
            QuerySiblings(1, lParam);
            return 1;
        }
        (*m_pTable)[m_pRecord->key] = *m_pRecord;
        *m_pRecord = (*m_pTable)[lParam];
        // By now the old record is filed under its own key and the new one copied over it; the
        // reverse order would lose the edits. The pages point at the same Record, so refreshing
        // the fields is enough to show it. A key the table lacks is inserted by operator[] as an
        // empty record with key 0.
        UpdateData(FALSE);
        QuerySiblings(0, lParam);
        return 1;
    }

    // The sibling's side of the same two passes: wParam 1 saves the field into the shared record,
    // any other value reloads the field from it.
    LRESULT OnQuerySiblings(WPARAM wParam, LPARAM lParam)
    {
        received.push_back({PSM_QUERYSIBLINGS, wParam, lParam});
        UpdateData(wParam == 1);
        return 0; // every page gets it
    }

    wxString Record::*m_field;
    // Shared by the three pages and owned by the test, so it has to outlive every exchange.
    Record* m_pRecord;
    Table* m_pTable;
    bool m_bRequired;
};

// Three pages on one record: name (required, the navigating first page), city, phone.
struct Pages {
    // Only the name page gets the table and the required check. The button masks set below have no
    // effect outside a wizard, because OnSetActive tests for one first.
    Pages(Record* record, Table* table = nullptr)
        : name(501, "Nome", &Record::name, record, table, true), city(502, "Città", &Record::city, record),
          phone(503, "Telefono", &Record::phone, record)
    {
        name.wizardButtons = PSWIZB_NEXT;
        city.wizardButtons = PSWIZB_BACK | PSWIZB_NEXT;
        phone.wizardButtons = PSWIZB_BACK | PSWIZB_FINISH;
    }
    // The order fixes the page indexes used throughout: 0 name, 1 city, 2 phone. The sheet is
    // given pointers to members of this struct and does not own them.
    void AddTo(CPropSheetEx& sheet)
    {
        sheet.AddPage(&name);
        sheet.AddPage(&city);
        sheet.AddPage(&phone);
    }
    CFieldPage name, city, phone;
};

// The cast holds only because the sheets in these tests contain nothing but CFieldPage objects.
wxTextCtrl* Field(CPropSheetEx& sheet, int page)
{
    return static_cast<CFieldPage*>(sheet.GetPage(page))->Field();
}

class PropSheetTest : public testing::Test {
protected:
    void SetUp() override { frame = new testenv::CTestFrame; }
    // Destroy may put off deleting a top-level window until the event loop runs, so pumping here
    // keeps the frame from lingering into the next test.
    void TearDown() override
    {
        frame->Destroy();
        testenv::PumpEvents();
    }

    // Presses a navigation button with the mouse, as the user does.
    static void ClickTool(CPropSheetEx& sheet, int id)
    {
        // The events go straight to the button's handler rather than through the display, so a
        // disabled button receives them as well and has to ignore them itself. The assertion
        // leaves only this helper, not the calling test.
        wxWindow* button = sheet.FindWindow(id);
        ASSERT_NE(button, nullptr);
        const wxPoint inside(5, 5);
        wxMouseEvent down(wxEVT_LEFT_DOWN);
        down.SetPosition(inside);
        button->GetEventHandler()->ProcessEvent(down);
        wxMouseEvent up(wxEVT_LEFT_UP);
        up.SetPosition(inside);
        button->GetEventHandler()->ProcessEvent(up);
    }
    // Relies on the four navigation ids being consecutive, first to last. A missing button counts
    // as disabled. IsThisEnabled reads the button's own state, whatever that of its parents.
    static std::map<int, bool> ToolStates(CPropSheetEx& sheet)
    {
        std::map<int, bool> states;
        for (int id = ID_FIRSTRECORD; id <= ID_LASTRECORD; ++id)
            states[id] = sheet.FindWindow(id) && sheet.FindWindow(id)->IsThisEnabled();
        return states;
    }

    testenv::CTestFrame* frame = nullptr;
    // Collects the message boxes shown during a test and is handed to DriveNextModal. Its log is
    // not emptied between sheets run by the same test.
    testenv::MessageBoxHook hook;
};

// The list has five rows; the sheet opens on the first and walks them.
TEST_F(PropSheetTest, NavigationKeepsThenLoadsThroughTheFirstPage)
{
    Table table;
    // The phone is "0" rather than empty, so a page never shown that wrote its blank field would
    // be noticed.
    for (LPARAM key : {11, 12, 13, 14, 15})
        table[key] = Record{key, wxString::Format("Nome %d", int(key)), wxString::Format("Città %d", int(key)), "0"};
    auto* view = new testenv::CTestListView(frame, {11, 12, 13, 14, 15});
    // The sheet finds the list through the frame's active view; without this call the navigation
    // stays disabled, as the next test shows.
    frame->SetActiveView(view);
    view->Select(0);

    // A copy: edits reach the table only when the loading pass of OnSelVal files the record.
    Record record = table[11];
    Pages pages(&record, &table);
    CPropSheetEx sheet("Gestione Cliente", nullptr, 0);
    sheet.m_bNavigation = true;
    sheet.m_strRecordName = "Cliente";
    pages.AddTo(sheet);

    using States = std::map<int, bool>;
    // Has to be set up before DoModal, which blocks until the sheet closes; the callback runs
    // while the sheet is open.
    testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx& s) {
        wxWindow* toolbar = s.FindWindow(IDC_NAVTOOLBAR);
        ASSERT_NE(toolbar, nullptr);
        EXPECT_EQ(s.FindWindow(ID_FIRSTRECORD)->GetToolTipText(), "Primo Cliente");
        EXPECT_EQ(s.FindWindow(ID_PREVRECORD)->GetToolTipText(), "Cliente Precedente");
        EXPECT_EQ(s.FindWindow(ID_NEXTRECORD)->GetToolTipText(), "Cliente Successivo");
        EXPECT_EQ(s.FindWindow(ID_LASTRECORD)->GetToolTipText(), "Ultimo Cliente");
        // Bottom left of the sheet.
        EXPECT_LT(toolbar->GetPosition().x, s.GetClientSize().x / 2);
        EXPECT_GT(toolbar->GetPosition().y, s.GetBookCtrl()->GetRect().GetBottom());
        // On the first row only the forward moves are possible.
        EXPECT_EQ(ToolStates(s), (States{{ID_FIRSTRECORD, false}, {ID_PREVRECORD, false},
                                         {ID_NEXTRECORD, true}, {ID_LASTRECORD, true}}));

        // The city page is shown once, the phone page never.
        ASSERT_TRUE(s.SetActivePage(1));
        // Showing the city page has initialised it, so it takes part in the exchanges that follow
        // even when it is behind another page.
        Field(s, 1)->ChangeValue("Milano");
        ASSERT_TRUE(s.SetActivePage(0));
        Field(s, 0)->ChangeValue("Rossi & C.");
        ClickTool(s, ID_NEXTRECORD);

        using R = CFieldPage::Received;
        // Each pass reaches the first page as WM_SELVAL and is then handed on as PSM_QUERYSIBLINGS
        // with the same parameters. The phone page, never shown, gets neither.
        EXPECT_EQ(pages.name.received, (std::vector<R>{{WM_SELVAL, 1, 12}, {WM_SELVAL, 0, 12}}));
        EXPECT_EQ(pages.city.received, (std::vector<R>{{PSM_QUERYSIBLINGS, 1, 12}, {PSM_QUERYSIBLINGS, 0, 12}}));
        EXPECT_TRUE(pages.phone.received.empty());
        // The record left was kept with the user's edits, the new one is shown.
        EXPECT_EQ(table[11].name, "Rossi & C.");
        EXPECT_EQ(table[11].city, "Milano");
        EXPECT_EQ(table[11].phone, "0"); // the phone page never wrote
        EXPECT_EQ(record.key, 12);
        EXPECT_EQ(Field(s, 0)->GetValue(), "Nome 12");
        // The city page is hidden at this point; its field was reloaded by the sibling message,
        // not by being shown.
        EXPECT_EQ(Field(s, 1)->GetValue(), "Città 12");
        // Row 1 is key 12: the list's selection moves along with the sheet.
        EXPECT_EQ(view->GetSelectedRows(), std::vector<int>{1});
        const States middle{{ID_FIRSTRECORD, true}, {ID_PREVRECORD, true}, {ID_NEXTRECORD, true},
                            {ID_LASTRECORD, true}};
        EXPECT_EQ(ToolStates(s), middle);

        // A refused record stays; the view's selection stays where the move put it, the
        // buttons as they were.
        Field(s, 0)->ChangeValue(wxString());
        // Cleared so that the comparison below covers the refused move alone.
        pages.name.received.clear();
        ClickTool(s, ID_LASTRECORD);
        EXPECT_EQ(hook.last(), "Occorre inserire il nome!");
        // Only the saving pass arrives. The answer 0 has to stop the sheet from sending the
        // loading pass, or the user's unsaved edits would be overwritten.
        EXPECT_EQ(pages.name.received, (std::vector<R>{{WM_SELVAL, 1, 15}}));
        EXPECT_EQ(record.key, 12);
        EXPECT_EQ(table[12].name, "Nome 12");
        EXPECT_EQ(view->GetSelectedRows(), std::vector<int>{4});
        EXPECT_EQ(ToolStates(s), middle);

        // Accepted again: to the last row, where only the backward moves remain.
        Field(s, 0)->ChangeValue("Bianchi");
        // The refused move already left row 4 selected, so this press must send both passes
        // although the selection has nowhere further to go.
        ClickTool(s, ID_LASTRECORD);
        EXPECT_EQ(record.key, 15);
        EXPECT_EQ(table[12].name, "Bianchi");
        EXPECT_EQ(ToolStates(s), (States{{ID_FIRSTRECORD, true}, {ID_PREVRECORD, true},
                                         {ID_NEXTRECORD, false}, {ID_LASTRECORD, false}}));
        ClickTool(s, ID_FIRSTRECORD);
        EXPECT_EQ(record.key, 11);
        // Going back reloads the name typed at the start, which shows that it was filed in the
        // table and not just left in the field.
        EXPECT_EQ(Field(s, 0)->GetValue(), "Rossi & C.");
        s.EndModal(wxID_CANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

TEST_F(PropSheetTest, NavigationWithoutActiveViewIsDisabledAndSendsNothing)
{
    auto* view = new testenv::CTestListView(frame, {11, 12, 13});
    view->Select(1); // the view is there, but the frame does not name it
    Record record{12, "Nome"};
    // No table is given, so a loading WM_SELVAL would dereference null; the test depends on none
    // arriving.
    Pages pages(&record);
    CPropSheetEx sheet("Gestione Cliente");
    sheet.m_bNavigation = true;
    pages.AddTo(sheet);
    testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx& s) {
        for (int id = ID_FIRSTRECORD; id <= ID_LASTRECORD; ++id) {
            EXPECT_FALSE(s.FindWindow(id)->IsThisEnabled()) << id;
            ClickTool(s, id);
        }
        wxCommandEvent command(wxEVT_BUTTON, ID_NEXTRECORD); // even a command that gets through
        s.ProcessWindowEvent(command);
    });
    // The callback leaves the sheet open, so this test counts on DriveNextModal to end it. The
    // same holds for the other callbacks that press no closing button.
    sheet.DoModal();
    EXPECT_TRUE(view->Messages().empty());
    EXPECT_TRUE(pages.name.received.empty());
    EXPECT_EQ(record.key, 12);
}

TEST_F(PropSheetTest, PlainSheetHasNoToolbarAndHelpReachesTheActivePage)
{
    Record record{1, "Nome"};
    Pages pages(&record);
    CPropSheetEx sheet("Scheda");
    pages.AddTo(sheet);
    testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx& s) {
        // No test flag was set, so these are the defaults: no navigation bar, tabs as the book,
        // and a help button.
        EXPECT_EQ(s.FindWindow(IDC_NAVTOOLBAR), nullptr);
        EXPECT_NE(dynamic_cast<wxNotebook*>(s.GetBookCtrl()), nullptr);
        ASSERT_NE(s.FindWindow(wxID_HELP), nullptr);
        EXPECT_EQ(s.FindWindow(wxID_HELP)->GetLabel(), "&Aiuto");
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_HELP));
        EXPECT_EQ(pages.name.helpCount, 1);
        ASSERT_TRUE(s.SetActivePage(2));
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_HELP));
        // Help goes to the page in front only: after the switch the phone page counts one while
        // the name page stays at its earlier one.
        EXPECT_EQ(pages.phone.helpCount, 1);
        EXPECT_EQ(pages.name.helpCount, 1);
        EXPECT_EQ(pages.city.helpCount, 0);
    });
    sheet.DoModal();
}

TEST_F(PropSheetTest, HelpButtonFollowsTheFlags)
{
    struct Case {
        bool sheetHelp;
        bool pageHelp;
        bool shown;
    };
    // Either flag alone is enough to show the button; it disappears only when neither is set. The
    // sheet starts with its own flag on, which is why the code below clears it.
    for (const Case& c : {Case{true, false, true}, Case{false, true, true}, Case{false, false, false}}) {
        Record record;
        Pages pages(&record);
        CPropSheetEx sheet("Scheda");
        if (!c.sheetHelp)
            sheet.m_psh.dwFlags &= ~PSH_HASHELP;
        // The city page is not the one shown at opening, so the flag must be looked for on the
        // other pages too.
        if (c.pageHelp)
            pages.city.m_psp.dwFlags |= PSP_HASHELP;
        sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
        pages.AddTo(sheet);
        bool shown = false;
        testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx& s) { shown = s.FindWindow(wxID_HELP); });
        sheet.DoModal();
        EXPECT_EQ(shown, c.shown) << c.sheetHelp << c.pageHelp;
    }
}

TEST_F(PropSheetTest, WizardFollowsThePagesButtonsAndTheExchange)
{
    Record record{7};
    Pages pages(&record);
    CPropSheetEx sheet("Nuovo Cliente");
    sheet.m_psh.dwFlags |= PSH_WIZARD97;
    pages.AddTo(sheet);
    // Writes Back, Next and Finish as one character each: '-' for missing or hidden, 'E' for
    // enabled, 'd' for shown but disabled. "dE-" therefore means Back greyed, Next usable and no
    // Finish.
    auto buttons = [](CPropSheetEx& s) {
        testenv::PumpEvents(); // the pages post their buttons
        std::string state;
        for (int id : {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH}) {
            wxWindow* button = s.FindWindow(id);
            state += !button || !button->IsShown() ? '-' : button->IsEnabled() ? 'E' : 'd';
        }
        return state;
    };
    testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx& s) {
        EXPECT_NE(dynamic_cast<wxSimplebook*>(s.GetBookCtrl()), nullptr);
        EXPECT_EQ(s.FindWindow(ID_WIZBACK)->GetLabel(), "< &Indietro");
        EXPECT_EQ(s.FindWindow(ID_WIZNEXT)->GetLabel(), "&Avanti >");
        EXPECT_EQ(s.FindWindow(ID_WIZFINISH)->GetLabel(), "&Fine");
        EXPECT_EQ(s.FindWindow(wxID_CANCEL)->GetLabel(), "Annulla");
        // The first page asks for PSWIZB_NEXT alone: Back stays visible but disabled, while Finish
        // is hidden.
        EXPECT_EQ(buttons(s), "dE-");

        // The required name is empty: Next keeps the user here with the exchange's message.
        EXPECT_TRUE(testenv::ClickButton(&s, ID_WIZNEXT));
        EXPECT_EQ(hook.last(), "Occorre inserire il nome!");
        EXPECT_EQ(s.GetActiveIndex(), 0);
        Field(s, 0)->ChangeValue("Verdi");
        // A page answering -1 keeps the user too, without exchanging.
        pages.name.nextAnswer = -1;
        EXPECT_TRUE(testenv::ClickButton(&s, ID_WIZNEXT));
        EXPECT_EQ(s.GetActiveIndex(), 0);
        // The field holds "Verdi" but the record is still empty, so OnWizardNext is asked before
        // the exchange runs.
        EXPECT_EQ(record.name, "");
        pages.name.nextAnswer = 0;
        EXPECT_TRUE(testenv::ClickButton(&s, ID_WIZNEXT));
        EXPECT_EQ(s.GetActiveIndex(), 1);
        EXPECT_EQ(record.name, "Verdi");
        EXPECT_EQ(buttons(s), "EE-");
        Field(s, 1)->ChangeValue("Roma");
        EXPECT_TRUE(testenv::ClickButton(&s, ID_WIZBACK));
        EXPECT_EQ(s.GetActiveIndex(), 0);
        EXPECT_EQ(record.city, "Roma"); // Back takes the page's data too
        EXPECT_EQ(buttons(s), "dE-");
        // Two presses without pumping in between: the page change happens inside the click, and
        // only the button states wait for the posted message.
        EXPECT_TRUE(testenv::ClickButton(&s, ID_WIZNEXT));
        EXPECT_TRUE(testenv::ClickButton(&s, ID_WIZNEXT));
        EXPECT_EQ(s.GetActiveIndex(), 2);
        // On the last page Finish takes the place of Next, following the mask of the phone page.
        EXPECT_EQ(buttons(s), "E-E");
        // A posted disabled Finish.
        PostMessage(&s, PSM_SETWIZBUTTONS, 0, PSWIZB_BACK | PSWIZB_DISABLEDFINISH);
        EXPECT_EQ(buttons(s), "E-d");
        // A disabled button takes no press, so here ClickButton itself answers false.
        EXPECT_FALSE(testenv::ClickButton(&s, ID_WIZFINISH));
        PostMessage(&s, PSM_SETWIZBUTTONS, 0, PSWIZB_BACK | PSWIZB_FINISH);
        EXPECT_EQ(buttons(s), "E-E");
        Field(s, 2)->ChangeValue("06 123");
        pages.phone.finishAnswer = FALSE;
        EXPECT_TRUE(testenv::ClickButton(&s, ID_WIZFINISH));
        // The veto from OnWizardFinish leaves the sheet running, so the same button can be pressed
        // again.
        EXPECT_TRUE(s.IsModal());
        pages.phone.finishAnswer = TRUE;
        EXPECT_TRUE(testenv::ClickButton(&s, ID_WIZFINISH));
    });
    // A finished wizard returns the id of its Finish button, not IDOK; callers that test for IDOK
    // would take it for a cancel.
    EXPECT_EQ(sheet.DoModal(), ID_WIZFINISH);
    EXPECT_EQ(record, (Record{7, "Verdi", "Roma", "06 123"}));
    // Every page was set up once, however often it was shown.
    EXPECT_EQ(pages.name.initCount, 1);
    EXPECT_EQ(pages.city.initCount, 1);
    // Shown at the start and again after Back, so 1 + 1 = 2. The refused presses of Next add
    // nothing, as the page never left.
    EXPECT_EQ(pages.name.activeCount, 2);
}

TEST_F(PropSheetTest, WizardCancelAndPressButton)
{
    // The name is filled in so that Next gets past the required check.
    Record record{7, "Verdi"};
    Pages pages(&record);
    CPropSheetEx sheet("Nuovo Cliente");
    sheet.m_psh.dwFlags |= PSH_WIZARD;
    pages.AddTo(sheet);
    testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx& s) {
        // A page presses Next through the sheet.
        PostMessage(&s, PSM_PRESSBUTTON, PSBTN_NEXT);
        // The press was posted, so the page changes only when events are pumped.
        testenv::PumpEvents();
        EXPECT_EQ(s.GetActiveIndex(), 1);
        Field(s, 1)->ChangeValue("Torino");
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_CANCEL));
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    // Cancel runs no exchange, so "Torino" is dropped with the field.
    EXPECT_EQ(record.city, ""); // the page shown was not taken
}

// The same pages give the same values whatever the look.
TEST_F(PropSheetTest, LooksGiveTheSameValues)
{
    enum Look { Tabs, List, Wizard };
    std::vector<Record> results;
    for (Look look : {Tabs, List, Wizard}) {
        Record record{3};
        Pages pages(&record);
        CPropSheetEx sheet("Scheda");
        if (look == List)
            sheet.SetLook(PropSheetLook_List, 130);
        if (look == Wizard)
            sheet.m_psh.dwFlags |= PSH_WIZARD;
        pages.AddTo(sheet);
        testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx& s) {
            // Checks both ways: a wxListbook must be there in the list look and must not be in the
            // other two.
            EXPECT_EQ(dynamic_cast<wxListbook*>(s.GetBookCtrl()) != nullptr, look == List);
            const wxString values[] = {"Neri", "Bari", "080 1"};
            for (int n = 0; n < 3; ++n) {
                // The wizard already shows page 0, so it needs Next only from the second page on.
                // The other looks call SetActivePage even for the page in front, which has to
                // succeed too.
                if (n > 0 && look == Wizard) {
                    EXPECT_TRUE(testenv::ClickButton(&s, ID_WIZNEXT));
                } else {
                    ASSERT_TRUE(s.SetActivePage(n));
                }
                Field(s, n)->ChangeValue(values[n]);
            }
            // In the wizard, Finish appears only after the message posted by the phone page is
            // handled; without this the click below would find no usable button.
            testenv::PumpEvents();
            EXPECT_TRUE(testenv::ClickButton(&s, look == Wizard ? ID_WIZFINISH : wxID_OK));
        });
        EXPECT_EQ(sheet.DoModal(), look == Wizard ? ID_WIZFINISH : IDOK);
        results.push_back(record);
    }
    ASSERT_EQ(results.size(), 3u);
    // The tabs are checked against fixed values and the other looks against the tabs, so a mistake
    // common to all three would still show.
    EXPECT_EQ(results[0], (Record{3, "Neri", "Bari", "080 1"}));
    EXPECT_EQ(results[1], results[0]);
    EXPECT_EQ(results[2], results[0]);
}

// In the list look a click on another entry is the book's own change; in tabs SetActivePage
// and OK ask the same question.
TEST_F(PropSheetTest, ARefusedExchangeKeepsThePageShown)
{
    for (bool list : {false, true}) {
        Record record{3, "Neri"};
        Pages pages(&record);
        CPropSheetEx sheet("Scheda");
        if (list)
            sheet.SetLook(PropSheetLook_List, 130);
        pages.AddTo(sheet);
        // The hook's log runs on across both rounds of the loop; remembering its size lets each
        // round count its own messages.
        const size_t before = hook.messages().size();
        testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx& s) {
            Field(s, 0)->ChangeValue(wxString());
            EXPECT_FALSE(s.SetActivePage(1));
            if (list) {
                // SetSelection sends the page-changing events, unlike ChangeSelection, so the
                // sheet gets its chance to refuse the move.
                s.GetBookCtrl()->SetSelection(2); // what a click on the list does
                EXPECT_EQ(s.GetBookCtrl()->GetSelection(), 0);
            }
            EXPECT_EQ(s.GetActiveIndex(), 0);
            EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
            EXPECT_TRUE(s.IsModal());
            Field(s, 0)->ChangeValue("Gialli");
            if (list)
                s.GetBookCtrl()->SetSelection(2);
            else
                EXPECT_TRUE(s.SetActivePage(2));
            EXPECT_EQ(s.GetActiveIndex(), 2);
            // A page reached by the book's own change is initialised just like one reached through
            // SetActivePage.
            EXPECT_EQ(pages.phone.initCount, 1);
            EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
        });
        EXPECT_EQ(sheet.DoModal(), IDOK);
        EXPECT_EQ(record.name, "Gialli");
        const std::vector<wxString> shown(hook.messages().begin() + before, hook.messages().end());
        // One message for each refusal. In tabs SetActivePage and OK give 2; the list look adds
        // the book's SetSelection, giving 3.
        EXPECT_EQ(shown, std::vector<wxString>(list ? 3 : 2, "Occorre inserire il nome!"));
    }
}

// OK takes every page shown so far, not only the one in front: a refusal brings its page back.
TEST_F(PropSheetTest, OkTakesEveryInitialisedPage)
{
    Record record{3, "Neri"};
    Pages pages(&record);
    CPropSheetEx sheet("Scheda");
    pages.AddTo(sheet);
    testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx& s) {
        ASSERT_TRUE(s.SetActivePage(1));
        Field(s, 1)->ChangeValue("Bari");
        Field(s, 0)->ChangeValue(wxString()); // behind the page shown
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
        EXPECT_TRUE(s.IsModal());
        // The page in front was valid; the sheet has to switch to the refusing page so the user
        // can see the field the message is about.
        EXPECT_EQ(s.GetActiveIndex(), 0);
        EXPECT_EQ(hook.last(), "Occorre inserire il nome!");
        Field(s, 0)->ChangeValue("Viola");
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // The phone stays at its default because its page was never shown, while "Bari" is kept even
    // though another page was in front at the final OK.
    EXPECT_EQ(record, (Record{3, "Viola", "Bari", ""}));
}

TEST_F(PropSheetTest, APageNeverShownLeavesItsRecordUntouched)
{
    Record record{3, "Neri", "Bari", "080 1"};
    Pages pages(&record);
    // The last argument is the page to open on, here the city page, so page 0 is never shown.
    CPropSheetEx sheet("Scheda", nullptr, 1);
    pages.AddTo(sheet);
    testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx& s) {
        EXPECT_EQ(s.GetActiveIndex(), 1);
        // The hidden pages' controls are empty: an exchange would have written them.
        EXPECT_EQ(Field(s, 0)->GetValue(), "");
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // The name field is empty and required, so exchanging the first page would have refused OK;
    // wiping the phone would show here as well.
    EXPECT_EQ(record, (Record{3, "Neri", "Bari", "080 1"}));
    EXPECT_FALSE(pages.name.IsCreated());
    EXPECT_EQ(pages.name.initCount, 0);
    EXPECT_EQ(pages.city.initCount, 1);
}

// Pages belong to their caller: either may go first, after the sheet ran or not.
TEST_F(PropSheetTest, PagesAndSheetGoInEitherOrder)
{
    for (bool pagesFirst : {false, true}) {
        for (bool run : {false, true}) {
            Record record{1, "Neri"};
            // Both live on the heap so that the loop can choose which one is destroyed first.
            auto pages = std::make_unique<Pages>(&record);
            auto sheet = std::make_unique<CPropSheetEx>("Scheda");
            pages->AddTo(*sheet);
            if (run) {
                testenv::DriveNextModal<CPropSheetEx>(
                    hook, [&](CPropSheetEx& s) { EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK)); });
                EXPECT_EQ(sheet->DoModal(), IDOK);
                // The sheet let go of the windows: they are no longer in its book.
                EXPECT_NE(pages->name.GetParent(), sheet->GetBookCtrl());
                EXPECT_EQ(sheet->GetBookCtrl()->GetPageCount(), 0u);
                // Releasing the windows does not cut the link: the page still points at its sheet,
                // so destroying either one has to tidy up the other.
                EXPECT_EQ(pages->name.GetSheet(), sheet.get());
            }
            if (pagesFirst) {
                pages.reset();
                // A page being destroyed takes itself off the sheet's list; otherwise the sheet
                // would be left with dangling pointers.
                EXPECT_EQ(sheet->GetPageCount(), 0);
                sheet.reset();
            } else {
                sheet.reset();
                // The other way round, a sheet being destroyed clears the pointer its pages hold
                // to it.
                EXPECT_EQ(pages->name.GetSheet(), nullptr);
                pages.reset();
            }
            // Lets deletions still waiting on the event loop happen within this round rather than
            // the next.
            testenv::PumpEvents();
        }
    }
}

TEST(PropSheetToolTip, RecordNounAndLength)
{
    EXPECT_EQ(CPropSheetEx::NavigationToolTip(ID_FIRSTRECORD, "Fornitore"), "Primo Fornitore");
    EXPECT_EQ(CPropSheetEx::NavigationToolTip(ID_PREVRECORD, "Fornitore"), "Fornitore Precedente");
    EXPECT_EQ(CPropSheetEx::NavigationToolTip(ID_NEXTRECORD, "Fornitore"), "Fornitore Successivo");
    EXPECT_EQ(CPropSheetEx::NavigationToolTip(ID_LASTRECORD, "Fornitore"), "Ultimo Fornitore");
    // An id outside the four navigation commands gives an empty text.
    EXPECT_EQ(CPropSheetEx::NavigationToolTip(ID_LASTRECORD + 1, "Fornitore"), "");
    const wxString tip = CPropSheetEx::NavigationToolTip(ID_FIRSTRECORD, wxString(100, 'x'));
    // The text is cut at 79 characters: "Primo " takes 6, so 73 of the 100 letters remain of what
    // would have been 106.
    EXPECT_EQ(tip.length(), 79u);
    EXPECT_TRUE(tip.StartsWith("Primo xxx"));
}

} // namespace
