/*
 * Drives the column chooser modally over an array of CListObject and compares the columns before
 * and after. Make fills the array from short Column records, Run opens the dialog, sets the checks
 * and presses a button, and Read turns the array back into records. The driver is installed in the
 * hook before ShowModal, since that call blocks until the dialog ends. The array holds plain
 * pointers that the fixture allocates and deletes, while the dialog only gets the array's address.
 */
#include "PropertiesDlg.h"

#include "Gui.h"
#include "MessageBoxHook.h"
#include "TestFrame.h"
#include "ViewProtocol.h"

#include "utl/ListObject.h"
#include "win/message.h"
#include "win/object.h"

#include <gtest/gtest.h>
#include <wx/checklst.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace {

struct Column {
    bool visible;
    // Position among the shown columns, counted from 0; a column hidden by OK goes back to 0.
    UINT order;
    // In the cases below 1 and 2 count as sorted, 0 and -1 as not sorted; hiding a column sets -1.
    int sort;
    bool operator==(const Column& o) const { return visible == o.visible && order == o.order && sort == o.sort; }
};

// Lets gtest print the columns readably when a comparison of two vectors fails.
std::ostream& operator<<(std::ostream& os, const Column& c)
{
    return os << "{" << c.visible << ", " << c.order << ", " << c.sort << "}";
}

class PropertiesDlgTest : public ::testing::Test {
protected:
    void SetUp() override { frame = new testenv::CTestFrame; }
    void TearDown() override
    {
        // The elements were made with new in Make and are deleted here, after the dialogs that
        // used them have closed.
        for (INT_PTR i = 0; i < array.GetSize(); ++i)
            delete array.GetAt(i);
        frame->Destroy();
        testenv::PumpEvents();
    }

    // Appends to the array without emptying it, so a test that calls it more than once must delete
    // and remove the old elements first.
    void Make(const std::vector<Column>& columns)
    {
        for (size_t i = 0; i < columns.size(); ++i) {
            auto* c = new CListObject(wxString::Format("Colonna %d", int(i)));
            c->m_bVisible = columns[i].visible;
            c->m_nOrder = columns[i].order;
            c->m_nSort = columns[i].sort;
            // Gives each column its own width, 50, 51, 52 and so on, so a width moved to another
            // column would show.
            c->m_nWidth = 50 + static_cast<UINT>(i);
            c->SetFilterText("x");
            array.Add(c);
        }
    }

    std::vector<Column> Read() const
    {
        std::vector<Column> out;
        for (INT_PTR i = 0; i < array.GetSize(); ++i) {
            auto* c = static_cast<CListObject*>(array.GetAt(i));
            out.push_back({c->m_bVisible, c->m_nOrder, c->m_nSort});
        }
        return out;
    }

    // Opens the chooser modally, checks exactly the given lines and presses the button.
    int Run(const std::vector<bool>& checks, int button, std::function<void(CPropertiesDlg&)> after = nullptr)
    {
        // The lambda captures by reference; that holds because ShowModal below does not return
        // until the driver has run. If the button leaves the dialog open, it is cancelled after
        // `after` returns, and Run then gives wxID_CANCEL.
        testenv::DriveNextModal<CPropertiesDlg>(hook, [&](CPropertiesDlg& dlg) {
            for (size_t i = 0; i < checks.size(); ++i)
                dlg.GetList()->Check(static_cast<unsigned>(i), checks[i]);
            EXPECT_TRUE(testenv::ClickButton(&dlg, button));
            if (after)
                after(dlg);
        });
        CPropertiesDlg dlg(frame);
        // Must be set before ShowModal, because the list is already filled from the array when the
        // driver runs.
        dlg.m_pArray = &array;
        return dlg.ShowModal();
    }

    testenv::CTestFrame* frame = nullptr;
    testenv::MessageBoxHook hook;
    CObArray array;
};

TEST_F(PropertiesDlgTest, ShowsTitlesCheckedByVisibility)
{
    Make({{true, 0, 2}, {false, 0, -1}, {true, 1, 0}});
    testenv::DriveNextModal<CPropertiesDlg>(hook, [](CPropertiesDlg& dlg) {
        EXPECT_EQ(dlg.GetTitle(), "Selezione Colonne");
        wxCheckListBox* list = dlg.GetList();
        ASSERT_EQ(list->GetCount(), 3u);
        EXPECT_EQ(list->GetString(1), "Colonna 1");
        EXPECT_TRUE(list->IsChecked(0));
        EXPECT_FALSE(list->IsChecked(1));
        EXPECT_TRUE(list->IsChecked(2));
    });
    CPropertiesDlg dlg(frame);
    dlg.m_pArray = &array;
    dlg.ShowModal();
}

// Orders, hidden columns and the sort rule after OK.
TEST_F(PropertiesDlgTest, OkWritesOrdersHiddenColumnsAndSort)
{
    struct Case {
        const char* name;
        std::vector<Column> before;
        std::vector<bool> checks;
        std::vector<Column> after;
    };
    const Case cases[] = {
        {"three of five, none sorted: the first shown takes the sort",
         {{true, 0, 0}, {true, 1, 0}, {true, 2, 0}, {false, 0, -1}, {true, 3, 0}},
         {false, true, false, true, true},
         {{false, 0, -1}, {true, 0, 2}, {false, 0, -1}, {true, 1, -1}, {true, 2, 0}}},
        {"checked states 0 and -1 only", {{true, 0, 0}, {false, 0, -1}}, {true, true}, {{true, 0, 2}, {true, 1, -1}}},
        {"shown again after hiding keeps -1 when another is sorted",
         {{true, 0, 0}, {false, 0, -1}, {true, 1, 1}},
         {true, true, true},
         {{true, 0, 0}, {true, 1, -1}, {true, 2, 1}}},
        {"a sorted column (2) keeps the sort", {{true, 0, 0}, {true, 1, 2}}, {true, true}, {{true, 0, 0}, {true, 1, 2}}},
        {"the sorted column hidden: the first shown takes it",
         {{true, 0, 2}, {true, 1, -1}, {true, 2, 0}},
         {false, true, true},
         {{false, 0, -1}, {true, 0, 2}, {true, 1, 0}}},
    };
    for (const Case& c : cases) {
        // Make only appends, so the columns of the previous case are deleted and the array emptied
        // before each new one.
        for (INT_PTR i = 0; i < array.GetSize(); ++i)
            delete array.GetAt(i);
        array.RemoveAll();
        Make(c.before);
        EXPECT_EQ(Run(c.checks, wxID_OK), wxID_OK) << c.name;
        EXPECT_EQ(Read(), c.after) << c.name;
        EXPECT_TRUE(hook.messages().empty()) << c.name;
        // Titles, widths and filters are the owner's and stay as they were.
        auto* first = static_cast<CListObject*>(array.GetAt(0));
        EXPECT_EQ(first->m_strTitle, "Colonna 0");
        EXPECT_EQ(first->m_nWidth, 50u);
        EXPECT_EQ(first->m_strFilterText, "x");
    }
}

TEST_F(PropertiesDlgTest, NothingCheckedWarnsAndChangesNothing)
{
    const std::vector<Column> before = {{true, 0, 0}, {false, 0, -1}, {true, 1, 2}};
    Make(before);
    bool stayedOpen = false;
    // The callback runs just after the click, while the dialog can still be asked; the wxID_CANCEL
    // comes from the driver closing it afterwards, not from the OK button.
    EXPECT_EQ(Run({false, false, false}, wxID_OK, [&](CPropertiesDlg& dlg) { stayedOpen = dlg.IsModal(); }),
              wxID_CANCEL);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(hook.messages(), std::vector<wxString>{"Occorre selezionare almeno un campo!"});
    EXPECT_EQ(Read(), before);
}

TEST_F(PropertiesDlgTest, AnnullaChangesNothing)
{
    const std::vector<Column> before = {{true, 0, 0}, {false, 0, -1}, {true, 1, 1}};
    Make(before);
    EXPECT_EQ(Run({false, true, false}, wxID_CANCEL), wxID_CANCEL);
    EXPECT_EQ(Read(), before);
}

TEST_F(PropertiesDlgTest, AiutoAsksTheFrameForTopic20AndStaysOpen)
{
    Make({{true, 0, 0}});
    frame->RecordMessages(WM_ONLINEHELP);
    bool stayedOpen = false;
    Run({true}, CPropertiesDlg::IDC_AIUTO, [&](CPropertiesDlg& dlg) { stayedOpen = dlg.IsModal(); });
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(frame->GetMessages().size(), 1u);
    // Written as a number, so the test also pins the value of WM_ONLINEHELP that the frame was
    // told to record.
    EXPECT_EQ(frame->GetMessages()[0].message, WM_USER + 1033);
    EXPECT_EQ(frame->GetMessages()[0].wParam, WPARAM(20));
    EXPECT_EQ(frame->GetMessages()[0].lParam, LPARAM(0));
}

TEST_F(PropertiesDlgTest, WithoutAnArrayOkClosesOnAnEmptyList)
{
    testenv::DriveNextModal<CPropertiesDlg>(hook, [](CPropertiesDlg& dlg) {
        EXPECT_EQ(dlg.GetList()->GetCount(), 0u);
        EXPECT_TRUE(testenv::ClickButton(&dlg, wxID_OK));
    });
    // m_pArray is left as constructed. With no lines at all OK still ends the dialog, whereas a
    // filled list with nothing checked refuses it.
    CPropertiesDlg dlg(frame);
    EXPECT_EQ(dlg.ShowModal(), wxID_OK);
}

} // namespace
