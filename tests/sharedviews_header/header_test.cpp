// The list header in a real window: sort arrows, title clicks, drags that reorder and
// resize, alignment of titles, filter fields and cells through scrolling, the filter bar's
// typing, button and hit test.
#include "HeaderFixture.h"

#include <wx/textctrl.h>

namespace {

using HeaderTest = HeaderFixture;

// Each case runs a sequence of operations on one column and then checks that only the last one
// shows. With Up then Down, for instance, the column must end descending and not ascending. The
// same must hold when the sequence starts with both sort bits forced on.
TEST_F(HeaderTest, ArrowOperationsNeverLeaveBothArrows)
{
    // BothRaw writes the two sort bits straight into the header item, bypassing ex, to create a
    // state that Up, Down and None must each resolve.
    enum Op { Up, Down, None, BothRaw };
    struct Case {
        std::vector<Op> ops;
        bool ascending, descending, nothing;
    };
    const Case cases[] = {
        {{Up}, true, false, false},
        {{Down}, false, true, false},
        {{Up, Down}, false, true, false},
        {{Down, Up}, true, false, false},
        {{Up, None}, false, false, true},
        {{Down, None}, false, false, true},
        {{BothRaw, Up}, true, false, false},
        {{BothRaw, Down}, false, true, false},
        {{BothRaw, None}, false, false, true},
        {{}, false, false, true},
    };
    for (const Case& c : cases) {
        // All cases share one column, so it is cleared first. Otherwise {Down} would begin with
        // the ascending arrow that {Up} left behind.
        ex.SetNothing(kReal);
        for (Op op : c.ops) {
            if (op == Up)
                ex.SetAscending(kReal);
            else if (op == Down)
                ex.SetDescending(kReal);
            else if (op == None)
                ex.SetNothing(kReal);
            else {
                // The format is read, changed and written back, because a plain write of the two
                // sort bits would wipe the alignment bits held in the same field.
                HDITEM raw;
                raw.mask = HDI_FORMAT;
                header()->GetItem(kReal, raw);
                raw.fmt |= HDF_SORTUP | HDF_SORTDOWN;
                header()->SetItem(kReal, raw);
            }
        }
        EXPECT_EQ(ex.IsAscending(kReal) != 0, c.ascending);
        EXPECT_EQ(ex.IsDescending(kReal) != 0, c.descending);
        EXPECT_EQ(ex.IsNothing(kReal) != 0, c.nothing);
        HDITEM item;
        item.mask = HDI_FORMAT;
        header()->GetItem(kReal, item);
        EXPECT_EQ(item.fmt & HDF_JUSTIFYMASK, HDF_RIGHT) << "the arrows leave the alignment alone";
    }
    // The other columns keep theirs.
    ex.SetAscending(kText);
    // Changing kReal must not disturb the arrow just given to kText, nor give one to kInteger,
    // which this test never touches.
    ex.SetDescending(kReal);
    EXPECT_TRUE(ex.IsAscending(kText));
    EXPECT_TRUE(ex.IsNothing(kInteger));
}

TEST_F(HeaderTest, TitleClickTellsTheOwnerWhichColumn)
{
    Click(TitlePoint(kReal));
    ASSERT_EQ(Count(wxEVT_HDN_ITEMCLICK), 1);
    EXPECT_EQ(events.back().item, kReal);
    EXPECT_EQ(colClicks, std::vector<int>{kReal});

    // A press on a divider resizes; a press that leaves the title is no click.
    events.clear();
    // The events were cleared just above, so the zero count below covers both gestures: the click
    // on a divider and the press released off the title.
    Click(DividerPoint(kText));
    Press(TitlePoint(kInteger));
    // The release keeps the x of the press and changes only the y, to 20 pixels below the header,
    // so leaving vertically is enough to cancel the click.
    Release(wxPoint(TitlePoint(kInteger).x, header()->GetSize().y + 20));
    EXPECT_EQ(Count(wxEVT_HDN_ITEMCLICK), 0);
}

TEST_F(HeaderTest, DraggedTitleChangesTheOrder)
{
    // Column 0 dropped past the middle of column 2: it comes after it.
    Drag(TitlePoint(kText), TitlePoint(kReal) + wxPoint(10, 0));
    // The gesture starts with a press on a title, yet it must end as one reorder and not also as a
    // click.
    EXPECT_EQ(Count(wxEVT_HDN_ENDDRAG), 1);
    EXPECT_EQ(Count(wxEVT_HDN_ITEMCLICK), 0);
    const std::vector<int> expected{kInteger, kReal, kText, kCurrency, kDate, kDuration};
    EXPECT_EQ(header()->GetOrderArray(), expected);
    EXPECT_EQ(list->GetColumnOrderArray(), expected);
    // Two columns of 100 pixels now precede kText, so it starts at 200 in both the header and the
    // list.
    EXPECT_EQ(ItemRect(kText).x, 200);
    EXPECT_EQ(list->GetColumnRect(kText).x, 200);

    // Back to the front; a vetoed drag changes nothing.
    Drag(TitlePoint(kText), wxPoint(2, 5));
    EXPECT_EQ(list->GetColumnOrderArray()[0], kText);
    // The veto is set only after a drag has succeeded. The next drop, on kDate, would move kText
    // off the front if it were accepted, so finding it still first shows the veto held.
    vetoDrag = true;
    Drag(TitlePoint(kText), TitlePoint(kDate));
    EXPECT_EQ(list->GetColumnOrderArray()[0], kText);
}

TEST_F(HeaderTest, ResizingAndScrollingKeepTitlesFieldsAndCellsAligned)
{
    Drag(DividerPoint(kInteger), DividerPoint(kInteger) + wxPoint(40, 0));
    // The column starts 100 wide and its divider moves 40 to the right, giving 140.
    EXPECT_EQ(list->GetColumnWidth(kInteger), 140);
    EXPECT_GT(Count(wxEVT_HDN_ITEMCHANGED), 0);
    EXPECT_EQ(Count(wxEVT_HDN_ITEMCLICK), 0);
    // Shrinking below nothing stops at nothing.
    Drag(DividerPoint(kReal), DividerPoint(kReal) - wxPoint(300, 0));
    // Dragging 300 pixels left from a width of 100 would give -200; the width must stop at 0.
    EXPECT_EQ(list->GetColumnWidth(kReal), 0);
    list->SetColumnWidth(kReal, 100);

    // The editor is opened before the reorder and the scrolling, so the loop can check that it
    // follows its field through both.
    ASSERT_TRUE(header()->EditFilter(kText));
    ASSERT_TRUE(list->SetColumnOrderArray({kDate, kText, kInteger, kReal, kCurrency, kDuration}));
    for (int scroll : {0, 70, 200}) {
        // Scroll takes a distance, not a position, so the current offset is subtracted: going from
        // 70 to 200 asks for 130.
        list->Scroll(scroll - list->GetScrollX(), 0);
        testenv::PumpEvents();
        EXPECT_EQ(header()->GetScrollOffset(), list->GetScrollX());
        for (int col = 0; col < kColumns; ++col) {
            SCOPED_TRACE(testing::Message() << "scroll " << scroll << " column " << col);
            wxRect cell, field;
            ASSERT_TRUE(list->GetSubItemRect(0, col, LVIR_BOUNDS, cell));
            EXPECT_EQ(ItemRect(col).x, list->GetColumnRect(col).x);
            EXPECT_EQ(ItemRect(col).width, list->GetColumnWidth(col));
            // As in the Windows list view, the bounds of subitem 0 are those of the whole row, so
            // its x does not tell where column 0 stands once kDate has been moved before it.
            if (col > 0) {
                EXPECT_EQ(ItemRect(col).x, cell.x);
            }
            ASSERT_TRUE(header()->GetFilterFieldRect(col, field));
            EXPECT_GE(field.x, ItemRect(col).x);
            EXPECT_LE(field.GetRight(), ItemRect(col).GetRight());
        }
        wxRect field;
        header()->GetFilterFieldRect(kText, field);
        EXPECT_EQ(header()->GetFilterEditor()->GetPosition().x, field.x + 1) << "the editor moves with its field";
    }
    // If the list could not scroll, every pass above would have checked the same unscrolled
    // layout.
    EXPECT_GT(list->GetScrollX(), 0) << "the columns are wider than the list";
    EXPECT_EQ(list->GetHeaderHeight(), header()->GetTitleHeight() + header()->GetFilterBarHeight());
}

TEST_F(HeaderTest, TypingInATextFilterRaisesOneChangeAfterThePause)
{
    header()->SetFilterChangeTimeout(100);
    Click(FieldPoint(kText));
    wxTextCtrl* editor = header()->GetFilterEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(header()->GetEditedFilter(), kText);
    editor->SetValue("R");
    editor->SetValue("Ro");
    editor->SetValue("Ros");
    // No events are pumped between the edits and this check, so the pause cannot have run out yet.
    EXPECT_EQ(Count(wxEVT_HDN_FILTERCHANGE), 0) << "nothing before the pause";
    ASSERT_TRUE(testenv::PumpUntil([this] { return Count(wxEVT_HDN_FILTERCHANGE) > 0; }));
    // Pumping once more lets a second notification already waiting be counted, so the check for
    // exactly one means something.
    testenv::PumpEvents();
    EXPECT_EQ(Count(wxEVT_HDN_FILTERCHANGE), 1);
    EXPECT_EQ(events.back().item, kText);
    EXPECT_EQ(events.back().filter, "Ros");

    // Enter takes the text at once; a text cleared is no filter.
    editor->SetValue("");
    wxCommandEvent enter(wxEVT_TEXT_ENTER, editor->GetId());
    enter.SetEventObject(editor);
    editor->GetEventHandler()->ProcessEvent(enter);
    // One change came from the pause and one from Enter.
    EXPECT_EQ(Count(wxEVT_HDN_FILTERCHANGE), 2);
    EXPECT_FALSE(header()->HasFilterValue(kText));
    // Enter closes the editor, so the local pointer must not be used from here on.
    EXPECT_EQ(header()->GetFilterEditor(), nullptr);

    // A filter keeps at most 127 characters.
    header()->SetFilterText(kText, wxString('x', 200));
    EXPECT_EQ(header()->GetFilterText(kText).length(), 127u);
}

TEST_F(HeaderTest, FilterButtonOnlyRaisesItsEvent)
{
    testenv::MessageBoxHook hook;
    int dialogs = 0;
    // Any dialog that did open would be counted and cancelled, so the test fails on the count
    // instead of waiting for an answer.
    hook.onDialog = [&](wxDialog*) {
        ++dialogs;
        return int(wxID_CANCEL);
    };
    Click(ButtonPoint(kInteger));
    Click(ButtonPoint(kText));
    ASSERT_EQ(Count(wxEVT_HDN_FILTERBTNCLICK), 2);
    EXPECT_EQ(events[0].item, kInteger);
    EXPECT_EQ(events[1].item, kText);
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(header()->GetFilterEditor(), nullptr);
}

TEST_F(HeaderTest, AFilterNamingADayThatDoesNotExistIsToldAndNeverApplied)
{
    testenv::MessageBoxHook hook;
    struct Case {
        int column;       // where the text is
        const char* text;
        const char* told; // the date told; nullptr: the filters go to the owner
    };
    // The cases cover bare dates, two-digit years and either end of a range. 29/02 is refused for
    // 2025 but accepted for 2024, a leap year, and only the date column is checked.
    const Case cases[] = {
        {kDate, "UGUALE a #31/02/2026#", "31/02/2026"},
        {kDate, "MAGGIORE di #30/02/26#", "30/02/26"},
        {kDate, "MINORE di #29/02/2025#", "29/02/2025"},
        {kDate, ">31/02/2026", "31/02/2026"},
        {kDate, "COMPRESO tra #01/02/2026# e #31/02/2026#", "31/02/2026"},
        {kDate, "COMPRESO tra #31/02/2026# e #01/03/2026#", "31/02/2026"},
        {kDate, "UGUALE a #29/02/2024#", nullptr},
        {kDate, "COMPRESO tra #01/02/2026# e #28/02/2026#", nullptr},
        {kText, "31/02/2026", nullptr},     // a text column's text is no date
        {kReal, "UGUALE a #31/02/2026#", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A bad date left by the previous case would block this one too, since pressing any button
        // applies all the filters.
        header()->ClearAllFilters();
        header()->SetFilterText(c.column, c.text);
        events.clear();
        // The hook keeps its messages across cases, so each case compares against the count before
        // its own click.
        const size_t messages = hook.messages().size();
        // Whichever button is pressed, every filter is applied together.
        Click(ButtonPoint(kText));
        if (c.told) {
            EXPECT_EQ(Count(wxEVT_HDN_FILTERBTNCLICK), 0);
            ASSERT_EQ(hook.messages().size(), messages + 1);
            EXPECT_EQ(hook.last(), wxString::Format("La data %s del filtro non è valida: i filtri non sono stati "
                                                    "applicati.",
                                                    c.told));
            EXPECT_EQ(header()->GetFilterText(c.column), c.text); // what was written stays
        } else {
            EXPECT_EQ(Count(wxEVT_HDN_FILTERBTNCLICK), 1);
            EXPECT_EQ(hook.messages().size(), messages);
        }
    }
}

TEST_F(HeaderTest, HitTestTellsTitleDividerFilterAndButtonApart)
{
    struct Case {
        wxPoint pt;
        UINT flags;
        int item;
    };
    const int below = header()->GetSize().y + 5;
    // The third case lies 3 pixels to the right of the divider and must still belong to the column
    // on its left.
    const Case cases[] = {
        {TitlePoint(kReal), HHT_ONHEADER, kReal},
        {DividerPoint(kReal), HHT_ONDIVIDER, kReal},
        {DividerPoint(kReal) + wxPoint(3, 0), HHT_ONDIVIDER, kReal},
        {FieldPoint(kDate), HHT_ONFILTER, kDate},
        {FieldPoint(kText), HHT_ONFILTER, kText},
        {ButtonPoint(kDate), HHT_ONFILTERBUTTON, kDate},
        {wxPoint(10, -3), HHT_ABOVE, -1},
        {wxPoint(10, below), HHT_BELOW, -1},
    };
    for (const Case& c : cases) {
        HDHITTESTINFO info;
        info.pt = c.pt;
        EXPECT_EQ(header()->HitTest(info), c.item) << c.pt.x << "," << c.pt.y;
        EXPECT_EQ(info.flags, c.flags) << c.pt.x << "," << c.pt.y;
    }
    // Past the last column, with the columns narrowed.
    for (int col = 0; col < kColumns; ++col)
        list->SetColumnWidth(col, 40);
    // Six columns of 40 pixels end at 240, so the point 20 pixels from the right edge lies past
    // them only if the list is at least 260 wide.
    HDHITTESTINFO info;
    info.pt = wxPoint(list->GetClientSize().x - 20, 5);
    EXPECT_EQ(header()->HitTest(info), -1);
    EXPECT_EQ(info.flags, HHT_NOWHERE);
}

TEST_F(HeaderTest, TypedColumnsShowTheirTextButAreNotTypedInto)
{
    ex.UnsubclassWindow(); // the bare header: no pop-up
    header()->SetFilterText(kInteger, "MAGGIORE di #5#");
    Click(FieldPoint(kInteger));
    EXPECT_EQ(header()->GetFilterEditor(), nullptr);
    // Both ways in, the click and the direct call, must refuse to open an editor, and the filter's
    // text must survive them.
    EXPECT_FALSE(header()->EditFilter(kInteger));
    EXPECT_EQ(header()->GetFilterText(kInteger), "MAGGIORE di #5#");
    Click(FieldPoint(kText));
    // This editor is left open on purpose: removing the filter bar below has to close it.
    EXPECT_NE(header()->GetFilterEditor(), nullptr);

    // Without the filter bar there is nothing to edit and the rows start under the titles.
    header()->ModifyHeaderStyle(HDS_FILTERBAR, 0);
    testenv::PumpEvents();
    EXPECT_EQ(header()->GetFilterEditor(), nullptr);
    EXPECT_EQ(list->GetHeaderHeight(), header()->GetTitleHeight());
    EXPECT_EQ(list->GetRowsArea().y, header()->GetTitleHeight());
}

} // namespace
