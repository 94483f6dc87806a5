// A small program database in a temporary SQLite file (the real schema, a few towns, first
// names and surnames), a frame that records the help topics asked of it, and the plant sheet
// built as the plants commands build it, run modally with a driver.
#pragma once

#include "core/records/ImpiantiSet.h"
#include "db/DataSource.h"
#include "db/Session.h"

#include "MessageBoxHook.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

class CPropSheetEx;
class CPlantSheetPage;
class wxFrame;
class wxWindow;

class PlantDatabaseTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs SQL on the database; fails the test on an error.
    void Exec(const std::wstring& sql);
    // A new plant with the new-plant defaults, changed by `fill`, inserted; its key.
    LONG AddPlant(const std::function<void(CImpiantiSet&)>& fill);
    // The plant record opened on a key, its row fetched (a new, empty one for 0).
    std::unique_ptr<CImpiantiSet> OpenPlant(LONG id);
    // The defaults the new-plant command writes into an empty record; the columns it leaves
    // alone are null.
    static void WriteNewPlantDefaults(CImpiantiSet& set);

    testenv::TempDir m_dir{"plants"};
    db::CDataSource m_dataSource;
    db::CSession m_session;
    wxFrame* m_frame = nullptr;
    std::vector<long> m_helpTopics;
};

// The text of a record's text column.
template <std::size_t N>
wxString Text(const wchar_t (&value)[N], DBSTATUS status)
{
    return status == DBSTATUS_S_OK ? wxString(value) : wxString("<null>");
}
#define COLUMN_TEXT(set, name) Text((set).m_##name, (set).m_##name##Status)

// The eight pages of the plant sheet over one record.
struct PlantSheet {
    PlantSheet(CImpiantiSet* set, const db::CSession& session, bool wizard, wxWindow* parent);
    ~PlantSheet();
    CPlantSheetPage* page(int n) const { return pages[n].get(); }
    template <class P>
    P* get(int n) const { return dynamic_cast<P*>(pages[n].get()); }

    std::vector<std::unique_ptr<CPlantSheetPage>> pages;
    std::unique_ptr<CPropSheetEx> sheet;
};

// The balloons the person pages showed since the last sheet was made: "title|text".
extern std::vector<wxString> g_balloons;

// Runs the sheet modally; `drive` works it once its loop runs (a sheet still up afterwards is
// cancelled). Message boxes go to the hook. Answers DoModal's result.
int RunSheet(PlantSheet& plant, testenv::MessageBoxHook& hook, std::function<void(CPropSheetEx&)> drive);

// A control of a page (fails the test when there is none of that type).
template <class T>
T* Ctrl(wxWindow* page, int id)
{
    auto* control = dynamic_cast<T*>(page->FindWindow(id));
    EXPECT_NE(control, nullptr) << "control " << id;
    return control;
}

// Ticks or clears a check box as a click would.
void Click(wxWindow* page, int id, bool value);
