// What the plants commands' tests share: the program's application object (the view asks it
// which view is active), the default plants layout, and the plants view in a stand-in main
// window over a small SQLite database, with every modal dialog caught by the hook.
#pragma once

#include "core/MainApp.h"
#include "plants/ImpiantiView.h"
#include "win/object.h"

#include "LocalMainApp.h"
#include "MessageBoxHook.h"
#include "PgTest.h"
#include "PlantsFixture.h"
#include "PlantsHost.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

class CListObject;
class CPropSheetEx;
class CImpFDialog;

struct PlantsLayout {
    CObArray a;
    PlantsLayout();
    ~PlantsLayout();
    CListObject& operator[](int i);
};

// Answers the modal dialogs by their type: each function works the dialog once its loop runs
// (one still up afterwards is cancelled); message boxes go to the hook's answers.
struct DialogDrivers {
    std::function<void(CPropSheetEx&)> sheet;
    std::function<void(CImpFDialog&)> burners;
    std::function<void(wxDialog&)> other;
};
void DriveDialogs(testenv::MessageBoxHook& hook, DialogDrivers drivers);

class PlantsCommandsTest : public testing::Test {
protected:
    void SetUp() override;
    // The suite's database: an SQLite file unless a fixture chooses the server.
    virtual bool OnServer() const { return false; }
    // The suite's database as OnServer chooses, unless a fixture brings its own.
    virtual std::unique_ptr<plantstest::PlantsDb> MakeDb();
    void TearDown() override;

    CImpiantiView& Open();
    CListCtrl& List() { return host->view->GetListCtrl(); }
    std::vector<long> SelectedIds();
    void Select(const std::vector<long>& plants);
    int RowOf(long plant) { return host->view->GetRows().FindPlant(plant); }
    // Runs a command as the frame would pass it on; false when the view has no handler.
    bool Run(int id);
    bool Enabled(int id);
    // The database's text of one column of a plant ("<null>").
    std::string Column(long plant, const std::string& column, const std::string& table = "Impianti",
                       const std::string& key = "IDImpianto");

    testenv::LocalMainApp app;
    std::unique_ptr<plantstest::PlantsDb> db;
    PlantsLayout layout;
    PlantsHost* host = nullptr;
    testenv::MessageBoxHook hook;
    std::vector<long> helpTopics;
};
