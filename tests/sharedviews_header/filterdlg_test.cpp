// The filter pop-up of typed columns, opened from the header as the user opens it: where it
// opens (and where not), the texts it writes for each type and operator read back through
// ParseFilterText, its controls, and OK, Annulla and "&Pulisci".
#include "FilterDlg.h"
#include "HeaderFixture.h"
#include "MessageBoxHook.h"

#include "utl/Filter.h"

#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>

#include <cmath>
#include <functional>

namespace {

// Works on the pop-up from inside its modal loop: Open installs the driver and clicks, and the
// static helpers then act on the controls as a user would. They look controls up by id and cast
// without a check, so the id passed must belong to a control of the expected class.
class FilterDlgTest : public HeaderFixture {
protected:
    // Wide enough to show every column, and its right edge well inside the screen.
    void SetUp() override
    {
        HeaderFixture::SetUp();
        // The six columns of 100 pixels need 600, hence the wait for a client area wider than that
        // before any point is computed.
        frame->SetSize(400, 400, 700, 300);
        testenv::PumpUntil([this] { return list->GetClientSize().x > 600; });
    }

    // Clicks the column's filter field; `drive` runs with the pop-up open, which is then
    // cancelled unless `drive` closed it. False when no pop-up opened.
    bool Open(int col, std::function<void(CFilterDlg&)> drive)
    {
        bool opened = false;
        // `opened` and `drive` are captured by reference, which holds because the click below
        // returns only after the pop-up has closed.
        testenv::DriveNextModal<CFilterDlg>(hook, [&](CFilterDlg& dlg) {
            opened = true;
            drive(dlg);
        });
        Click(FieldPoint(col));
        // When no pop-up came, the driver would still be waiting in the hook and could catch a
        // later dialog, so it is removed.
        hook.onDialog = nullptr;
        return opened;
    }

    // SetValue on a radio button raises no event, so the one a user's click would cause is sent by
    // hand; without it the dialog would not learn of the new operator.
    static void Choose(CFilterDlg& dlg, int id)
    {
        auto* radio = static_cast<wxRadioButton*>(dlg.FindWindow(id));
        radio->SetValue(true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, id);
        event.SetEventObject(radio);
        event.SetInt(1);
        radio->GetEventHandler()->ProcessEvent(event);
    }
    static void Type(CFilterDlg& dlg, int id, const wxString& text)
    {
        static_cast<wxTextCtrl*>(dlg.FindWindow(id))->SetValue(text); // raises the change
    }
    static wxString Text(CFilterDlg& dlg, int id) { return static_cast<wxTextCtrl*>(dlg.FindWindow(id))->GetValue(); }
    // The picker's SetValue raises no change event either, so it is built and sent here.
    static void PickDate(CFilterDlg& dlg, int id, const wxDateTime& date)
    {
        auto* picker = static_cast<wxDatePickerCtrl*>(dlg.FindWindow(id));
        picker->SetValue(date);
        wxDateEvent event(picker, date, wxEVT_DATE_CHANGED);
        picker->GetEventHandler()->ProcessEvent(event);
    }
    // SetTime is silent too; the event carries the picker's own value after the change, not a
    // separately built time.
    static void PickTime(CFilterDlg& dlg, int id, int h, int m, int s)
    {
        auto* picker = static_cast<wxTimePickerCtrl*>(dlg.FindWindow(id));
        picker->SetTime(h, m, s);
        wxDateEvent event(picker, picker->GetValue(), wxEVT_TIME_CHANGED);
        picker->GetEventHandler()->ProcessEvent(event);
    }
    static bool Shown(CFilterDlg& dlg, int id) { return dlg.FindWindow(id)->IsShown(); }

    // The control that shows the second value of each type.
    static int SecondControl(int type)
    {
        switch (type) {
        case kDate:
            return CFilterDlg::IDC_DATETIMEPICKER_END;
        case kDuration:
            return CFilterDlg::IDC_DATETIMEPICKER_TIMEEND;
        default:
            return CFilterDlg::IDC_EDIT_END;
        }
    }

    testenv::MessageBoxHook hook;
};

// Indexed by FILTER_OP, so the order must match that enumeration: the first button writes MINORE,
// the third UGUALE, the fourth MAGGIORE and the last COMPRESO.
const int kRadios[] = {CFilterDlg::IDC_RADIO1, CFilterDlg::IDC_RADIO2, CFilterDlg::IDC_RADIO3,
                       CFilterDlg::IDC_RADIO4, CFilterDlg::IDC_RADIO5, CFilterDlg::IDC_RADIO6};

TEST_F(FilterDlgTest, OpensUnderATypedColumnsFieldAndNowhereElse)
{
    // Position and text are copied out of the driver because the dialog is gone once Open returns.
    wxPoint at;
    wxString shownAtOnce;
    ASSERT_TRUE(Open(kInteger, [&](CFilterDlg& dlg) {
        at = dlg.GetScreenPosition();
        shownAtOnce = header()->GetFilterText(kInteger);
        EXPECT_TRUE(static_cast<wxRadioButton*>(dlg.FindWindow(CFilterDlg::IDC_RADIO1))->GetValue());
        EXPECT_FALSE(Shown(dlg, CFilterDlg::IDC_EDIT_END));
        EXPECT_FALSE(Shown(dlg, CFilterDlg::IDC_DATETIMEPICKER_INIT));
        EXPECT_TRUE(testenv::ClickButton(&dlg, wxID_CANCEL));
    }));
    // The expected corner is the column's left edge and the header's lower edge, in screen
    // coordinates.
    const wxPoint under = header()->ClientToScreen(wxPoint(ItemRect(kInteger).x, header()->GetSize().y));
    EXPECT_EQ(at, under);
    // A column without a filter shows the default comparison while the pop-up is open...
    EXPECT_EQ(shownAtOnce, "MINORE di #0#");
    // ...and Annulla takes it away again.
    EXPECT_FALSE(header()->HasFilterValue(kInteger));

    // The default date is today's.
    ASSERT_TRUE(Open(kDate, [&](CFilterDlg&) { shownAtOnce = header()->GetFilterText(kDate); }));
    // The driver closes nothing, so Open cancels the pop-up; the text must be caught while it is
    // up. The year is written with two digits.
    EXPECT_EQ(shownAtOnce, "MINORE di #" + wxDateTime::Today().Format("%d/%m/%y") + "#");

    // The field of the text column, then the title, divider and button of a typed one. Open always
    // clicks a field, so the loop installs its own driver.
    for (wxPoint pt : {FieldPoint(kText), TitlePoint(kInteger), DividerPoint(kInteger), ButtonPoint(kInteger)}) {
        bool opened = false;
        testenv::DriveNextModal<CFilterDlg>(hook, [&](CFilterDlg&) { opened = true; });
        Click(pt);
        EXPECT_FALSE(opened) << pt.x << "," << pt.y;
        // Ends any filter edit the click began, such as the one in the text column's field, so the
        // next point starts from an idle header.
        header()->EndFilterEdit(false);
    }
}

TEST_F(FilterDlgTest, EachTypeAndOperatorWritesATextThatReadsBack)
{
    const wxDateTime d1(1, wxDateTime::Feb, 2026), d2(15, wxDateTime::Mar, 2026);
    // Starts at kInteger because the text column's field opens no pop-up.
    for (int type = kInteger; type <= kDuration; ++type) {
        for (int op = FILTER_LESS; op <= FILTER_BETWEEN; ++op) {
            SCOPED_TRACE(testing::Message() << "type " << type << " operator " << op);
            // An existing text would set the pop-up's starting state, so each round first drops
            // what the previous operator left.
            header()->ClearFilter(type);
            wxString shown;
            ASSERT_TRUE(Open(type, [&](CFilterDlg& dlg) {
                Choose(dlg, kRadios[op]);
                EXPECT_EQ(Shown(dlg, SecondControl(type)), op == FILTER_BETWEEN);
                // Both values are entered for every operator, even when the second control is
                // hidden. A one-value operator must then leave the second out of its text, which
                // second.IsEmpty() confirms below.
                switch (type) {
                case kInteger:
                    Type(dlg, CFilterDlg::IDC_EDIT_INIT, "5");
                    Type(dlg, CFilterDlg::IDC_EDIT_END, "9");
                    break;
                case kReal:
                    Type(dlg, CFilterDlg::IDC_EDIT_INIT, "1,5");
                    Type(dlg, CFilterDlg::IDC_EDIT_END, "2,25");
                    break;
                case kCurrency:
                    Type(dlg, CFilterDlg::IDC_EDIT_INIT, "10,50");
                    // The dot groups thousands and the comma marks decimals, so this is one
                    // thousand and twenty, not 1.02.
                    Type(dlg, CFilterDlg::IDC_EDIT_END, "1.020");
                    break;
                case kDate:
                    PickDate(dlg, CFilterDlg::IDC_DATETIMEPICKER_INIT, d1);
                    PickDate(dlg, CFilterDlg::IDC_DATETIMEPICKER_END, d2);
                    break;
                case kDuration:
                    // A duration is split between a day count in an edit box and a time of day in
                    // a picker; here 0 days 2:30 and 1 day 2:30.
                    Type(dlg, CFilterDlg::IDC_EDIT_DAYINIT, "0");
                    PickTime(dlg, CFilterDlg::IDC_DATETIMEPICKER_TIMEINIT, 2, 30, 0);
                    Type(dlg, CFilterDlg::IDC_EDIT_DAYEND, "1");
                    PickTime(dlg, CFilterDlg::IDC_DATETIMEPICKER_TIMEEND, 2, 30, 0);
                    break;
                }
                // Taken before OK, since the header is rewritten while the controls change; OK
                // then has to leave that same text.
                shown = header()->GetFilterText(type);
                EXPECT_TRUE(testenv::ClickButton(&dlg, wxID_OK));
                EXPECT_FALSE(dlg.IsModal());
            }));
            EXPECT_EQ(header()->GetFilterText(type), shown) << "OK keeps the text";
            // Starts as unrecognised, so the comparison with `op` passes only if the parser really
            // set it.
            FILTER_OP readOp = FILTER_UNRECOGNISED;
            FilterValue first, second;
            ASSERT_TRUE(ParseFilterText(shown, type, readOp, first, second)) << shown;
            EXPECT_EQ(readOp, op) << shown;
            EXPECT_EQ(second.IsEmpty(), op != FILTER_BETWEEN) << shown;
            const bool both = op == FILTER_BETWEEN;
            switch (type) {
            case kInteger:
                EXPECT_EQ(first.lVal, 5);
                if (both) {
                    EXPECT_EQ(second.lVal, 9);
                }
                break;
            case kReal:
                EXPECT_DOUBLE_EQ(first.dblVal, 1.5);
                if (both) {
                    EXPECT_DOUBLE_EQ(second.dblVal, 2.25);
                }
                break;
            case kCurrency:
                // Currency is held in ten-thousandths: 10,50 times 10000 gives 105000, and 1.020
                // gives 10200000.
                EXPECT_EQ(first.cyVal.m_cur.int64, 105000);
                if (both) {
                    EXPECT_EQ(second.cyVal.m_cur.int64, 10200000);
                }
                break;
            case kDate:
                EXPECT_EQ(first.date, COleDateTime::FromWxDateTime(d1).m_dt);
                if (both) {
                    EXPECT_EQ(second.date, COleDateTime::FromWxDateTime(d2).m_dt);
                }
                break;
            case kDuration:
                // A duration is a fraction of a day, so 2:30 is 2.5 / 24, about 0.104167, and the
                // second value adds one whole day. The tolerance of 1e-9 days is less than a tenth
                // of a millisecond.
                EXPECT_NEAR(first.dblVal, 2.5 / 24, 1e-9);
                if (both) {
                    EXPECT_NEAR(second.dblVal, 1 + 2.5 / 24, 1e-9);
                }
                break;
            }
        }
    }
    // The written forms of dates and durations.
    EXPECT_EQ(header()->GetFilterText(kDate), "COMPRESO tra #01/02/26# e #15/03/26#");
    // With zero days the time is written alone and padded with zeros; with days, hours and seconds
    // are padded with blanks, so 2 becomes " 2" and 0 becomes " 0".
    EXPECT_EQ(header()->GetFilterText(kDuration), "COMPRESO tra #02.30.00# e #1g  2.30. 0#");
    EXPECT_EQ(header()->GetFilterText(kCurrency), "COMPRESO tra #10,50# e #1.020,00#");
}

TEST_F(FilterDlgTest, ReopenedPopupStartsFromTheItemsText)
{
    // The text is set directly on the header, so the pop-up must recover operator and values by
    // parsing it.
    header()->SetFilterText(kInteger, "COMPRESO tra #5# e #9#");
    ASSERT_TRUE(Open(kInteger, [&](CFilterDlg& dlg) {
        EXPECT_TRUE(static_cast<wxRadioButton*>(dlg.FindWindow(CFilterDlg::IDC_RADIO6))->GetValue());
        EXPECT_EQ(Text(dlg, CFilterDlg::IDC_EDIT_INIT), "5");
        EXPECT_EQ(Text(dlg, CFilterDlg::IDC_EDIT_END), "9");
        EXPECT_TRUE(Shown(dlg, CFilterDlg::IDC_EDIT_END));
        // Another operator rewrites the text at once and hides the second value.
        Choose(dlg, CFilterDlg::IDC_RADIO4);
        EXPECT_EQ(header()->GetFilterText(kInteger), "MAGGIORE di #5#");
        EXPECT_FALSE(Shown(dlg, CFilterDlg::IDC_EDIT_END));
        EXPECT_TRUE(testenv::ClickButton(&dlg, wxID_CANCEL));
    }));
    EXPECT_EQ(header()->GetFilterText(kInteger), "COMPRESO tra #5# e #9#") << "Annulla restores the earlier text";

    // The blank-padded form must be read back into its parts: 1 in the day box and 2:30, or 9000
    // seconds, in the picker.
    header()->SetFilterText(kDuration, "UGUALE a #1g  2.30. 0#");
    ASSERT_TRUE(Open(kDuration, [&](CFilterDlg& dlg) {
        EXPECT_TRUE(static_cast<wxRadioButton*>(dlg.FindWindow(CFilterDlg::IDC_RADIO3))->GetValue());
        EXPECT_EQ(Text(dlg, CFilterDlg::IDC_EDIT_DAYINIT), "1");
        int h = 0, m = 0, s = 0;
        static_cast<wxTimePickerCtrl*>(dlg.FindWindow(CFilterDlg::IDC_DATETIMEPICKER_TIMEINIT))->GetTime(&h, &m, &s);
        EXPECT_EQ(h * 3600 + m * 60 + s, 2 * 3600 + 30 * 60);
        EXPECT_TRUE(Shown(dlg, CFilterDlg::IDC_EDIT_DAYINIT));
        EXPECT_FALSE(Shown(dlg, CFilterDlg::IDC_EDIT_DAYEND));
    }));

    // A text the parser cannot read opens on "&Minore" with zero values, and stays.
    header()->SetFilterText(kReal, "circa 5");
    ASSERT_TRUE(Open(kReal, [&](CFilterDlg& dlg) {
        EXPECT_TRUE(static_cast<wxRadioButton*>(dlg.FindWindow(CFilterDlg::IDC_RADIO1))->GetValue());
        EXPECT_EQ(Text(dlg, CFilterDlg::IDC_EDIT_INIT), "0");
        // Opening alone must not overwrite an unreadable text, whereas a column with no filter
        // gets the default comparison at once.
        EXPECT_EQ(header()->GetFilterText(kReal), "circa 5");
    }));
    EXPECT_EQ(header()->GetFilterText(kReal), "circa 5");
}

TEST_F(FilterDlgTest, CleanLeavesNoFilter)
{
    header()->SetFilterText(kCurrency, "MAGGIORE di #10,00#");
    ASSERT_TRUE(Open(kCurrency, [&](CFilterDlg& dlg) {
        // Changes the value first, so the button has to drop both the text being edited and the
        // 10,00 that cancelling would have brought back.
        Type(dlg, CFilterDlg::IDC_EDIT_INIT, "20");
        EXPECT_TRUE(testenv::ClickButton(&dlg, CFilterDlg::IDC_CLEAN));
        EXPECT_FALSE(dlg.IsModal());
    }));
    EXPECT_FALSE(header()->HasFilterValue(kCurrency));
}

TEST_F(FilterDlgTest, ReversedRangeIsRefusedAndEqualBoundsPass)
{
    struct Case {
        int type;
        // Enters a first value above the second when `reversed` is true and two equal ones when
        // false. It is called twice on the same open pop-up, so it must set every control that
        // differs between the two.
        std::function<void(CFilterDlg&, bool reversed)> set;
    };
    const Case cases[] = {
        {kInteger, [](CFilterDlg& dlg, bool reversed) {
             Type(dlg, CFilterDlg::IDC_EDIT_INIT, "7");
             Type(dlg, CFilterDlg::IDC_EDIT_END, reversed ? "3" : "7");
         }},
        {kCurrency, [](CFilterDlg& dlg, bool reversed) {
             Type(dlg, CFilterDlg::IDC_EDIT_INIT, "7,50");
             // One hundredth below the first value, the smallest step these amounts show, is
             // already enough to count as reversed.
             Type(dlg, CFilterDlg::IDC_EDIT_END, reversed ? "7,49" : "7,50");
         }},
        {kDate, [](CFilterDlg& dlg, bool reversed) {
             PickDate(dlg, CFilterDlg::IDC_DATETIMEPICKER_END, wxDateTime(3, wxDateTime::Mar, 2026));
             PickDate(dlg, CFilterDlg::IDC_DATETIMEPICKER_INIT, wxDateTime(reversed ? 4 : 3, wxDateTime::Mar, 2026));
         }},
        {kDuration, [](CFilterDlg& dlg, bool reversed) {
             // Both times keep what the pop-up opened with, so the day counts alone decide: 2
             // against 1, then 1 against 1.
             Type(dlg, CFilterDlg::IDC_EDIT_DAYINIT, reversed ? "2" : "1");
             Type(dlg, CFilterDlg::IDC_EDIT_DAYEND, "1");
         }},
    };
    const wxString warning = "Valore iniziale maggiore di quello finale!";
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        header()->ClearFilter(c.type);
        // The hook keeps the messages of earlier cases, so the warning is counted relative to this
        // mark.
        const size_t before = hook.messages().size();
        ASSERT_TRUE(Open(c.type, [&](CFilterDlg& dlg) {
            Choose(dlg, CFilterDlg::IDC_RADIO6);
            c.set(dlg, true);
            EXPECT_TRUE(testenv::ClickButton(&dlg, wxID_OK));
            EXPECT_TRUE(dlg.IsModal()) << "stays open";
            // A failed ASSERT leaves only the lambda; Open then cancels the pop-up and the test
            // goes on to its later checks.
            ASSERT_EQ(hook.messages().size(), before + 1);
            EXPECT_EQ(hook.last(), warning);
            // Corrects the values in the pop-up that stayed open, which shows that a refusal does
            // not block a later OK.
            c.set(dlg, false);
            EXPECT_TRUE(testenv::ClickButton(&dlg, wxID_OK));
            EXPECT_FALSE(dlg.IsModal()) << "equal bounds close";
        }));
        // Still one more than before: the second OK, with equal bounds, raised no warning.
        EXPECT_EQ(hook.messages().size(), before + 1);
        FILTER_OP op = FILTER_UNRECOGNISED;
        FilterValue first, second;
        EXPECT_TRUE(ParseFilterText(header()->GetFilterText(c.type), c.type, op, first, second));
        EXPECT_EQ(op, FILTER_BETWEEN);
    }
}

TEST_F(FilterDlgTest, PopupNearTheMainWindowsRightEdgeMovesLeft)
{
    wxRect popup;
    // The rectangle is copied while the pop-up is open; the driver closes nothing, so Open cancels
    // it.
    ASSERT_TRUE(Open(kDuration, [&](CFilterDlg& dlg) { popup = dlg.GetScreenRect(); }));
    const wxRect main = frame->GetScreenRect();
    // Makes sure the case is real: placed at the column's left edge, the pop-up would reach past
    // the frame. The column starts 500 pixels into a frame 700 wide, so this needs a pop-up wider
    // than about 200. GetRight is the last pixel inside, hence the + 1.
    ASSERT_GT(header()->ClientToScreen(ItemRect(kDuration).GetPosition()).x + popup.width, main.GetRight() + 1);
    EXPECT_EQ(popup.GetRight(), main.GetRight());
    // Only the horizontal position gives way; the top stays on the header's lower edge.
    EXPECT_EQ(popup.y, header()->ClientToScreen(wxPoint(0, header()->GetSize().y)).y);
}

} // namespace
