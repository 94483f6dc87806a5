// The editable list in a real window: clicks through the display open the editor over a cell,
// commit it at the next click, toggle check cells and tell the parent.
#include "ListEditEx.h"

#include "Gui.h"
#include "InputLock.h"

#include "utl/Color.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <vector>

namespace {

class ListEdit : public testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "riordino", wxPoint(620, 80), wxSize(520, 260));
        list = new CListEditEx(frame, 3653, wxPoint(0, 0), wxSize(500, 220));
        list->InsertColumn(0, "Mag./Rep./Scaf.", LVCFMT_LEFT, 150);
        list->InsertColumn(1, "Fatto", LVCFMT_LEFT, 60);
        list->InsertColumn(2, "Quantità", LVCFMT_LEFT, 120);
        list->SetColumnData(0, 0);
        list->SetColumnData(1, 1);
        list->SetColumnData(2, 0x20002);
        for (int i = 0; i < 4; ++i) {
            list->InsertItem(i, wxString::Format("Reparto %d", i));
            list->SetItemText(i, 2, "5");
        }
        frame->Bind(wxEVT_VMR_NOTIFY, [this](VmrNotifyEvent& e) {
            notes.push_back(e.GetCode());
            from.push_back(e.GetIdFrom());
            // What the parent sees when told: the cell already holds the new value.
            seen.push_back(list->GetItemText(0, 2));
        });
        frame->Show();
        testenv::PumpUntil([this] { return list->IsShownOnScreen(); });
        testenv::PumpEvents();
    }

    void TearDown() override
    {
        frame->Destroy();
        testenv::PumpEvents();
    }

    wxPoint CellCentre(int row, int col)
    {
        wxRect rect;
        list->GetSubItemRect(row, col, LVIR_LABEL, rect);
        return rect.GetPosition() + wxSize(rect.width / 2, rect.height / 2);
    }

    void Click(int row, int col)
    {
        wxUIActionSimulator sim;
        sim.MouseMove(list->ClientToScreen(CellCentre(row, col)));
        testenv::PumpEvents();
        sim.MouseClick();
        testenv::PumpEvents();
    }

    void Type(const wxString& text)
    {
        wxUIActionSimulator sim;
        sim.Text(text.utf8_str());
        testenv::PumpUntil([&] { return list->GetEditor()->GetValue() == text; }, std::chrono::seconds(5));
    }

    testenv::DisplayInputLock inputLock;
    wxFrame* frame = nullptr;
    CListEditEx* list = nullptr;
    std::vector<UINT> notes;
    std::vector<int> from;
    std::vector<wxString> seen;
};

TEST_F(ListEdit, EditedCellsKeepTheValueOfTheirColumnType)
{
    struct Case {
        LPARAM data;
        const char* typed;
        const char* stored;
    } cases[] = {
        {0x10002, "12,7", "12"},
        {0x20002, "1234,5", "1.234,5"},
        {0x00002, "12 pezzi", "12 pezzi"},
        {0x30002, "99", "5"}, // an unknown value type leaves the cell as it was
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        list->SetItemText(0, 2, "5");
        list->SetColumnData(2, c.data);
        notes.clear();
        seen.clear();

        Click(0, 2);
        wxTextCtrl* edit = list->GetEditor();
        ASSERT_TRUE(testenv::PumpUntil([edit] { return edit->IsShown() && wxWindow::FindFocus() == edit; }));
        EXPECT_EQ(edit->GetValue(), "5");
        // The editor lies over the cell.
        EXPECT_TRUE(edit->GetRect().Contains(CellCentre(0, 2)));
        Type(c.typed);

        // The next click, on a read-only cell, commits and hides the editor.
        Click(2, 0);
        EXPECT_EQ(list->GetItemText(0, 2), c.stored);
        EXPECT_FALSE(edit->IsShown());
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0], LEN_VALUECHANGED);
        EXPECT_EQ(from[0], 3653);
        EXPECT_EQ(seen[0], c.stored);
    }
}

TEST_F(ListEdit, ClickingAnotherEditCellMovesTheEditor)
{
    Click(0, 2);
    ASSERT_TRUE(testenv::PumpUntil([this] { return list->GetEditor()->IsShown(); }));
    Type("7");
    Click(1, 2);
    EXPECT_EQ(list->GetItemText(0, 2), "7");
    EXPECT_TRUE(list->GetEditor()->IsShown());
    EXPECT_TRUE(list->GetEditor()->GetRect().Contains(CellCentre(1, 2)));
    EXPECT_EQ(list->GetEditor()->GetValue(), "5");
    // The owner commits before reading the list.
    list->GetEditor()->ChangeValue("3");
    notes.clear();
    list->SetEditValue();
    EXPECT_EQ(list->GetItemText(1, 2), "3");
    EXPECT_EQ(notes.size(), 1u);
    // Nothing to commit while the editor is hidden.
    Click(3, 0);
    notes.clear();
    list->SetEditValue();
    EXPECT_TRUE(notes.empty());
}

TEST_F(ListEdit, CheckCellsToggleBetweenVAndF)
{
    // A second click on the same place soon after is a double click, which toggles nothing, as
    // a double click on a list does; a click elsewhere between keeps the clicks single.
    ASSERT_EQ(list->GetItemText(1, 1), "");
    Click(1, 1);
    EXPECT_EQ(list->GetItemText(1, 1), "V");
    Click(3, 0);
    Click(1, 1);
    EXPECT_EQ(list->GetItemText(1, 1), "F");
    Click(3, 0);
    Click(1, 1);
    EXPECT_EQ(list->GetItemText(1, 1), "V");
    // No editor was opened for them.
    EXPECT_FALSE(list->GetEditor()->IsShown());
}

TEST_F(ListEdit, RowsAreStripedAndTheSelectedRowHighlighted)
{
    Click(1, 0);
    ASSERT_TRUE(list->GetItemState(1, LVIS_SELECTED));
    const wxImage image = list->GrabClient().ConvertToImage();
    testenv::SavePicture(wxBitmap(image), "list_edit_rows");
    auto pixel = [&](int row) {
        wxRect rect;
        list->GetSubItemRect(row, 0, LVIR_LABEL, rect);
        const int x = rect.GetRight() - 2, y = rect.y + 1;
        return RGB(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    };
    EXPECT_EQ(pixel(0), list->GetEvenColor());
    EXPECT_EQ(pixel(2), list->GetEvenColor());
    EXPECT_EQ(pixel(3), list->GetOddColor());
    EXPECT_EQ(pixel(1), ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)));
    EXPECT_EQ(list->GetOddColor(), AdjustColor(ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)), 95, 0));
    EXPECT_EQ(list->GetEvenColor(), AdjustColor(ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)), 85, 0));
}

} // namespace
