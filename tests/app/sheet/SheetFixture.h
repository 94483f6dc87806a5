// The program started on a temporary profile and database, with a small fixture (plants,
// a maintainer, an article and its unit), and the intervention sheet opened through the
// interventions list of the real main window and driven page by page.
#pragma once

#include "core/MainApp.h"
#include "interventions/ListOut.h"

#include "MessageBoxHook.h"
#include "PgTest.h"
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CMainFrame;
class CPropSheetEx;
class CPropertyPage;

class SheetTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    CMainFrame* Frame();
    CListOut* List();

    // Runs SQL on the program's session; fails the test on an error.
    void Exec(const std::wstring& sql);
    // The first value of a query as text; "<null>" for null, "<none>" without a row.
    std::wstring One(const std::wstring& sql);
    long Number(const std::wstring& sql);
    // The program's session is inside a transaction.
    bool InTransaction() { return App().m_session.IsTransactionActive(); }
    db::CSession& Session() { return App().m_session; }
    CMainApp& App() { return *m_run.App(); }

    // A plant: kind, category, power (kW), draught and fuel; its key.
    long AddPlant(int tipoImp, int catImp, double potenza, const wchar_t* tiraggio = L"Naturale",
                  const wchar_t* combustibile = L"Metano");

    // Opens the sheet on the list and runs `drive` on it once it shows; answers the saved key.
    long Open(bool bNew, long plant, long id, long tipoImp, std::function<void(CPropSheetEx&)> drive,
              std::function<int(wxDialog*)> others = nullptr);

    // A new visit whose Finish the database refuses for a reason other than a wait (`refuse`
    // makes it refuse, `allow` takes that back): told, nothing stored, the sheet kept with what
    // was typed; Finish again, once the database allows it, stores the visit once as typed.
    void ExpectARefusedFinishKeepsTheSheet(const std::vector<std::wstring>& refuse, const std::wstring& allow);

    // Moves the program's session onto a scratch server database with the same small fixture.
    void MoveToServer();
    // The program's database file (SQLite).
    std::string DatabaseFile();

    testenv::MessageBoxHook hook;
    int m_nUpdates = 0; // WM_UPDATEGIACENZE the frame received
    std::unique_ptr<testenv::ScratchPgDatabase> scratch;
    std::wstring serverText; // the connection string of the scratch database

private:
    // The maintainer, the unit and the article every test starts with.
    void AddFixtureRows();

    testenv::ProgramRun m_run;
};

// The shown page of the sheet.
CPropertyPage* Page(CPropSheetEx& sheet);
// A control of the shown page (fails the test when there is none of that type).
template <class T>
T* Ctrl(CPropSheetEx& sheet, int id);
// Presses Next, Back or Finish and lets the sheet settle.
void Press(CPropSheetEx& sheet, int id);
// The strip text "Scheda n di m" of the shown page.
wxString Strip(CPropSheetEx& sheet);
// Sets an edit, a check box (with its click event), a radio or a drop list (with its event).
void SetText(CPropSheetEx& sheet, int id, const wxString& text);
void SetCheck(CPropSheetEx& sheet, int id, bool value);
void SetRadio(CPropSheetEx& sheet, int id);
void SetChoice(CPropSheetEx& sheet, int id, int index);
// Walks Next to the page with this caption; false when it is not reached.
bool GoTo(CPropSheetEx& sheet, const wxString& caption);
// Shows the page with this caption of a stored visit's sheet (its pages as tabs); false when it
// has none.
bool ShowPage(CPropSheetEx& sheet, const wxString& caption);
// Fills what "Altri Dati" requires (hardness and depression) when it is shown.
void FillRequired(CPropSheetEx& sheet);
// Walks a new sheet to its last page, with one spare part (2 of "Ugello 10") and the number
// "77/B"; `meanwhile` runs on the spare parts' page once the row is in.
void FillNewSheet(CPropSheetEx& sheet, const std::function<void()>& meanwhile = nullptr);

template <class T>
T* Ctrl(CPropSheetEx& sheet, int id)
{
    auto* control = dynamic_cast<T*>(reinterpret_cast<wxWindow*>(Page(sheet))->FindWindow(id));
    EXPECT_NE(control, nullptr) << "control " << id;
    return control;
}
