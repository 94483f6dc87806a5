// The two-workstation cases over the program's own writing windows, as the program registers
// them at start, on the file and on the server: A works in the real dialog while B (a process of
// its own on the SQLite file, a session of its own on the server) changes, deletes or starts using
// A's rows. Whatever the dialog, a row changed elsewhere is asked about, naming it, before it is
// written over; a row deleted elsewhere is told and not stored again; a delete lands only while
// nothing the list names uses the row; a plain OK asks nothing and writes nothing.
#include "WarehouseFixture.h"
#include "WarehouseHost.h"

#include "core/ListEditDlg.h"
#include "core/WritingWindows.h"
#include "db/Utf8.h"
#include "interventions/ManutentoriDialog.h"
#include "plants/ColumnLayouts.h"
#include "plants/ImpFDialog.h"
#include "res/resource.h"
#include "utl/ListObject.h"
#include "warehouse/ArticoliDialog.h"
#include "warehouse/MagazzinoView.h"
#include "warehouse/UnMisDlg.h"
#include "win/profile.h"

#include "Gui.h"
#include "MessageBoxHook.h"
#include "OtherWorkstation.h"

// The library's list (shared views), not the program's header of the same name.
#include <WritingWindows.h>

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

using warehousetest::WarehouseDb;

class WindowsTest;

// How the cases drive one dialog of the list: how it runs, how a row of its table is added as the
// list shows it (`name` in its column 0), the field the user types into with the column it writes
// and the values A and B put there, the button that ends it storing its work, and whether the
// typed row is saved with Salva before it.
struct Driver {
    std::function<int(WindowsTest&, std::function<void(CListEditDlg&)>)> run;
    const char* table;
    const char* key;
    std::function<std::string(WindowsTest&, const std::string& name)> row; // "columns) VALUES (values"
    int field;
    const char* column;
    const char* ours;
    const char* theirs;
    int close;
    bool saveFirst; // the typed row is saved with Salva before the closing button
    bool deleteAtOk;  // the delete lands at OK (else at the click)
    bool fieldIsName; // the typed field is the one the list shows the row by
    int saveId;       // the dialog's own Salva and Elimina commands
    int deleteId;
};

class WindowsTest : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        RegisterProgramWritingWindows();
        if (GetParam()) {
            REQUIRE_PG();
        }
        SetAppProfile(CProfile::OpenUser("Velmora", "Brivolta"));
        db = WarehouseDb::Open(GetParam());
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->Exec("INSERT INTO Impianti (CognomeTit) VALUES ('Rossi')"));
        plant = Number("SELECT MAX(IDImpianto) FROM Impianti");
        frame = new wxFrame(nullptr, wxID_ANY, "Brivolta");
        frame->Show();
        // A row beside the ones the cases work on, so that a dialog always has one to show.
        for (const auto& [name, driver] : Drivers())
            Add(driver, "ALTRO");
    }
    void TearDown() override
    {
        if (frame) {
            frame->Destroy();
            testenv::PumpEvents();
        }
        SetAppProfile(nullptr);
    }

public:
    static const std::map<std::string, Driver>& Drivers();

    template <class D>
    int Run(const std::function<void(D&)>& setUp, const std::function<void(CListEditDlg&)>& drive)
    {
        D dlg(frame);
        dlg.m_session = db->session;
        setUp(dlg);
        testenv::DriveNextModal<D>(hook, [drive](D& d) {
            Settle(d);
            drive(d);
        });
        return dlg.DoModal();
    }

    long plant = 0;

protected:
    // B's statement: a process of its own on the SQLite file, a session of its own on the server.
    void Other(const std::string& sql)
    {
        if (!GetParam()) {
            testenv::OtherWorkstation other(db->file);
            ASSERT_TRUE(other.Run(sql + ";", std::chrono::seconds(5))) << sql;
            return;
        }
        ASSERT_EQ(db->Other().Execute(db::FromUtf8(sql).c_str()), S_OK) << sql;
    }
    long Number(const std::string& sql)
    {
        std::unique_ptr<db::Statement> st;
        if (FAILED(db->session.GetConnection()->Prepare(sql, st)) || FAILED(st->Execute()) || st->MoveNext() != S_OK)
            return -1;
        return st->IsNull(0) ? -1 : static_cast<long>(st->GetInt(0));
    }
    long Add(const Driver& d, const std::string& name)
    {
        EXPECT_TRUE(db->Exec(std::string("INSERT INTO ") + d.table + " (" + d.row(*this, name) + ")"));
        return Number(std::string("SELECT MAX(") + d.key + ") FROM " + d.table);
    }
    static std::string KeyIs(const Driver& d, long key) { return std::string(d.key) + " = " + std::to_string(key); }
    long Count(const Driver& d, const std::string& where)
    {
        return Number(std::string("SELECT COUNT(*) FROM ") + d.table + " WHERE " + where);
    }

    // The dialog's fields follow the selection (the units' after a short delay).
    static void Settle(wxDialog& dlg)
    {
        testenv::PumpEvents();
        if (auto* units = dynamic_cast<CUnMisDlg*>(&dlg)) {
            ASSERT_TRUE(testenv::PumpUntil([units] { return !units->IsTimerPending(); }));
        }
    }
    static int RowOf(CListEditDlg& dlg, const std::string& name)
    {
        for (int r = 0; r < dlg.GetList()->GetItemCount(); ++r)
            if (dlg.GetList()->GetItemText(r, 0) == wxString::FromUTF8(name))
                return r;
        return -1;
    }
    static void Select(CListEditDlg& dlg, const std::string& name)
    {
        const int row = RowOf(dlg, name);
        ASSERT_GE(row, 0) << name << " not listed";
        dlg.GetList()->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        Settle(dlg);
    }
    static void Type(CListEditDlg& dlg, const Driver& d, const char* text)
    {
        dynamic_cast<wxTextCtrl*>(dlg.FindWindow(d.field))->ChangeValue(wxString::FromUTF8(text));
    }
    static void Tool(CListEditDlg& dlg, int id)
    {
        wxCommandEvent command(wxEVT_MENU, id);
        dlg.ProcessWindowEvent(command);
        Settle(dlg);
    }
    // The user's save of what the dialog holds: Salva where the dialog saves a row with it, then,
    // unless Salva had something to tell, the closing button.
    void Store(CListEditDlg& dlg, const Driver& d)
    {
        const std::size_t told = hook.messages().size();
        if (d.saveFirst)
            Tool(dlg, d.saveId);
        if (dlg.IsModal() && hook.messages().size() == told) {
            EXPECT_TRUE(testenv::ClickButton(&dlg, d.close));
        }
        testenv::PumpEvents();
    }
    static bool SaysElsewhere(const wxString& message, const wchar_t* what)
    {
        return message.Contains(what) && message.Contains(L"altra postazione");
    }

    // Each program entry the cases drive, with its driver.
    template <class Case>
    void ForEachDriven(Case&& run)
    {
        for (const shvw::WritingWindow& window : shvw::WritingWindows()) {
            const auto driver = Drivers().find(window.Name());
            if (window.database != shvw::WindowDatabase::Program || driver == Drivers().end())
                continue;
            SCOPED_TRACE(window.Name());
            run(window, driver->second);
        }
    }

    std::unique_ptr<WarehouseDb> db;
    wxFrame* frame = nullptr;
    testenv::MessageBoxHook hook;
};

std::string Quoted(const std::string& text)
{
    return "'" + text + "'";
}

const std::map<std::string, Driver>& WindowsTest::Drivers()
{
    static const std::map<std::string, Driver> drivers{
        {"CManutentoriDialog",
         {[](WindowsTest& t, std::function<void(CListEditDlg&)> drive) {
              return t.Run<CManutentoriDialog>([](CManutentoriDialog&) {}, drive);
          },
          "Manutentori", "IDManutentore",
          [](WindowsTest&, const std::string& name) { return "RagSoc, Telefono) VALUES (" + Quoted(name) + ", '06 1'"; },
          CManutentoriDialog::IDC_TELEFONO, "Telefono", "06 AAAA", "06 BBBB", wxID_OK, false, false, false, CManutentoriDialog::ID_SALVA,
          CManutentoriDialog::ID_ELIMINA}},
        {"CImpFDialog",
         {[](WindowsTest& t, std::function<void(CListEditDlg&)> drive) {
              return t.Run<CImpFDialog>([&t](CImpFDialog& d) { d.m_nIDImpianto = t.plant; }, drive);
          },
          "Bruciatori", "IDBruciatore",
          [](WindowsTest& t, const std::string& name) {
              return "IDImpianto, Matricola, Modello) VALUES (" + std::to_string(t.plant) + ", " + Quoted(name) +
                     ", 'Mod'";
          },
          CImpFDialog::IDC_MODELLO, "Modello", "Mod A", "Mod B", CImpFDialog::IDC_CHIUDI, true, false, false, CListEditDlg::ID_SALVA,
          CListEditDlg::ID_ELIMINA}},
        {"CUnMisDlg",
         {[](WindowsTest& t, std::function<void(CListEditDlg&)> drive) {
              return t.Run<CUnMisDlg>([](CUnMisDlg&) {}, drive);
          },
          "UnMis", "IDUM", [](WindowsTest&, const std::string& name) { return "Sigla) VALUES (" + Quoted(name); },
          CUnMisDlg::IDC_SIGLA, "Sigla", "AA", "BB", wxID_OK, false, true, true, CUnMisDlg::ID_SALVA, CUnMisDlg::ID_ELIMINA}},
    };
    return drivers;
}

// Program entries whose two-workstation cases run in a suite of their own, where their windows'
// ways (a sheet of pages, the list that opens it, the documents' rows) are driven.
const std::map<std::string, const char*> kDrivenElsewhere{
    // The plants' sheet and its pages, opened and stored by the plants view (TwoEditors).
    {"CImpiantiView", "tests/app/plantcmds/commands_test.cpp"},
    {"CImpiantoPage", "tests/app/plantcmds/commands_test.cpp"},
    {"CProprietarioPage", "tests/app/plantcmds/commands_test.cpp"},
    {"COccupantePage", "tests/app/plantcmds/commands_test.cpp"},
    {"CResponsabilePage", "tests/app/plantcmds/commands_test.cpp"},
    {"CAmministratorePage", "tests/app/plantcmds/commands_test.cpp"},
    {"CImpExPage", "tests/app/plantcmds/commands_test.cpp"},
    {"CImpFoto", "tests/app/plantcmds/commands_test.cpp"},
    {"CConformeDlg", "tests/app/plantcmds/commands_test.cpp"},
    // The main window's notes pane (Workstations.NotesLeft…).
    {"CMainFrame", "tests/app/sheet/gui_workstations_test.cpp"},
    // The visit's sheet, its pages and dialogs, opened from the interventions list.
    {"CVisitSheet", "tests/app/sheet/gui_workstations_test.cpp"},
    {"CManFirst", "tests/app/sheet/gui_workstations_test.cpp"},
    {"CManSecond", "tests/app/sheet/gui_workstations_test.cpp"},
    {"CManThird", "tests/app/sheet/gui_workstations_test.cpp"},
    {"CManFourth", "tests/app/sheet/gui_workstations_test.cpp"},
    {"CManFifth", "tests/app/sheet/gui_workstations_test.cpp"},
    {"CManFifthFrigo", "tests/app/sheet/gui_workstations_test.cpp"},
    {"CManSixth", "tests/app/sheet/gui_workstations_test.cpp"},
    {"CManSeven", "tests/app/sheet/gui_workstations_test.cpp"},
    {"CManEight", "tests/app/sheet/gui_workstations_test.cpp"},
    {"CManNine", "tests/app/sheet/gui_workstations_test.cpp"},
    {"CManOther", "tests/app/sheet/gui_workstations_test.cpp"},
    {"CScarichiDlg", "tests/app/sheet/gui_workstations_test.cpp"},
    {"CCaldLomb", "tests/app/sheet/gui_workstations_test.cpp"},
    {"CListOut", "tests/app/sheet/gui_list_test.cpp"},
    // The warehouse: the articles' dialog opened by its view (ArticleDialog below), the load
    // documents from their list.
    {"CMagazzinoView", "tests/app/writing_windows/writing_windows_test.cpp"},
    {"CArticoliDialog", "tests/app/writing_windows/writing_windows_test.cpp"},
    {"CCarichiDlg", "tests/app/warehouse/carichi_test.cpp"},
    {"CListMov", "tests/app/warehouse/carichi_test.cpp"},
    // The agenda's appointments, written from the view's commands.
    {"CAppuntamentiView", "tests/app/agenda/agenda_commands_test.cpp"}, // AgendaWorkstations
};

TEST(ProgramWritingWindows, EveryProgramEntryIsDrivenByTheTwoWorkstationCases)
{
    RegisterProgramWritingWindows();
    int program = 0;
    for (const shvw::WritingWindow& window : shvw::WritingWindows()) {
        if (window.database != shvw::WindowDatabase::Program)
            continue;
        ++program;
        EXPECT_TRUE(WindowsTest::Drivers().count(window.Name()) || kDrivenElsewhere.count(window.Name()))
            << window.Name() << " writes the program's rows and no two-workstation case drives it";
    }
    EXPECT_GT(program, 0) << "the program's entries were not registered";
}

// B changes the row A shows; A types into it and saves: A is asked, naming the row, before B's
// change is written over. No keeps B's and shows it.
TEST_P(WindowsTest, ARowChangedElsewhereIsAskedAboutBeforeItIsWrittenOver)
{
    ForEachDriven([&](const shvw::WritingWindow&, const Driver& d) {
        const std::string name = "CHG";
        const long key = Add(d, name);
        d.run(*this, [&](CListEditDlg& dlg) {
            Select(dlg, name);
            Other(std::string("UPDATE ") + d.table + " SET " + d.column + " = " + Quoted(d.theirs) + " WHERE " +
                  KeyIs(d, key));
            Type(dlg, d, d.ours);
            const std::size_t told = hook.messages().size();
            hook.Answer(wxID_NO);
            Store(dlg, d);
            ASSERT_EQ(hook.messages().size(), told + 1) << "written over unasked";
            EXPECT_TRUE(SaysElsewhere(hook.last(), L"modificat")) << hook.last();
            EXPECT_TRUE(hook.last().Contains(name)) << hook.last();
            EXPECT_TRUE(dlg.IsModal());
            EXPECT_EQ(Count(d, KeyIs(d, key) + " AND " + d.column + " = " + Quoted(d.theirs)), 1);
        });
        // Yes writes A's over B's, knowingly.
        d.run(*this, [&](CListEditDlg& dlg) {
            Select(dlg, d.fieldIsName ? std::string(d.theirs) : name);
            Other(std::string("UPDATE ") + d.table + " SET " + d.column + " = 'B2' WHERE " + KeyIs(d, key));
            Type(dlg, d, d.ours);
            const std::size_t told = hook.messages().size();
            hook.Answer(wxID_YES);
            Store(dlg, d);
            EXPECT_EQ(hook.messages().size(), told + 1);
            EXPECT_EQ(Count(d, KeyIs(d, key) + " AND " + d.column + " = " + Quoted(d.ours)), 1);
        });
        Other(std::string("DELETE FROM ") + d.table + " WHERE " + KeyIs(d, key));
    });
}

// B deletes the row A shows; A types into it and saves: told, and the row is not stored again.
TEST_P(WindowsTest, ARowDeletedElsewhereIsToldAndNotStoredAgain)
{
    ForEachDriven([&](const shvw::WritingWindow&, const Driver& d) {
        const std::string name = "DEL";
        const long key = Add(d, name);
        const long rows = Count(d, "1 = 1");
        d.run(*this, [&](CListEditDlg& dlg) {
            Select(dlg, name);
            Other(std::string("DELETE FROM ") + d.table + " WHERE " + KeyIs(d, key));
            Type(dlg, d, d.ours);
            const std::size_t told = hook.messages().size();
            Store(dlg, d);
            ASSERT_GT(hook.messages().size(), told) << "nothing told";
            EXPECT_TRUE(SaysElsewhere(hook.messages()[told], L"eliminat")) << hook.messages()[told];
            EXPECT_EQ(RowOf(dlg, name), -1) << "the deleted row is still listed";
        });
        EXPECT_EQ(Count(d, "1 = 1"), rows - 1);
        EXPECT_EQ(Count(d, std::string(d.column) + " = " + Quoted(d.ours)), 0) << "stored again";
    });
}

// A deletes a row nothing uses while B stores a row that names it, for every use the list gives
// for the table: the delete is refused and the row stays.
TEST_P(WindowsTest, ADeleteLandsOnlyWhileNothingNamesTheRow)
{
    ForEachDriven([&](const shvw::WritingWindow&, const Driver& d) {
        for (const shvw::UseOf& use : shvw::UsesAtLanding(d.table, shvw::WindowDatabase::Program)) {
            SCOPED_TRACE(use.table + "." + use.column);
            const std::string name = "USO";
            const long key = Add(d, name);
            const std::string uses = "INSERT INTO " + use.table + " (" + use.column + ") VALUES (" +
                                     std::to_string(key) + ")";
            d.run(*this, [&](CListEditDlg& dlg) {
                Select(dlg, name);
                if (!d.deleteAtOk)
                    Other(uses);
                const std::size_t told = hook.messages().size();
                hook.Answer(wxID_YES); // "eliminare …?"
                Tool(dlg, d.deleteId);
                if (d.deleteAtOk) {
                    ASSERT_EQ(RowOf(dlg, name), -1) << "the delete was not taken";
                    Other(uses);
                    EXPECT_TRUE(testenv::ClickButton(&dlg, d.close));
                    testenv::PumpEvents();
                    EXPECT_TRUE(dlg.IsModal()) << "the delete landed though another row names it";
                }
                EXPECT_GT(hook.messages().size(), told + 1) << "the refusal was not told";
            });
            EXPECT_EQ(Count(d, KeyIs(d, key)), 1);
            Other("DELETE FROM " + use.table + " WHERE " + use.column + " = " + std::to_string(key));
            Other(std::string("DELETE FROM ") + d.table + " WHERE " + KeyIs(d, key));
        }
    });
}

// B changes the row A shows; A presses OK (and Salva, where the dialog saves with it) without
// typing: nothing asked, nothing written, B's change kept.
TEST_P(WindowsTest, APlainOkAsksNothingAndWritesNothing)
{
    ForEachDriven([&](const shvw::WritingWindow&, const Driver& d) {
        const std::string name = "OKK";
        const long key = Add(d, name);
        bool closed = false;
        d.run(*this, [&](CListEditDlg& dlg) {
            Select(dlg, name);
            Other(std::string("UPDATE ") + d.table + " SET " + d.column + " = " + Quoted(d.theirs) + " WHERE " +
                  KeyIs(d, key));
            const std::size_t told = hook.messages().size();
            Store(dlg, d);
            EXPECT_EQ(hook.messages().size(), told) << hook.last();
            closed = !dlg.IsModal();
        });
        EXPECT_TRUE(closed);
        EXPECT_EQ(Count(d, KeyIs(d, key) + " AND " + d.column + " = " + Quoted(d.theirs)), 1) << "written over";
        Other(std::string("DELETE FROM ") + d.table + " WHERE " + KeyIs(d, key));
    });
}

INSTANTIATE_TEST_SUITE_P(Engines, WindowsTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Postgres" : "Sqlite");
                         });

// "Gestione Articolo" opened by the spare-parts view on an article, which it stores at OK: the
// same cases, and the unit chosen in it deleted elsewhere before OK.
class ArticleDialog : public WindowsTest {
protected:
    void SetUp() override
    {
        WindowsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        pz = db->AddUnit("PZ");
        kg = db->AddUnit("KG");
        article = db->Add({{"A1", "VALVOLA GAS", pz, 2, 1.5, "ROSSI", {}, 5}})[0];
        layouts::FillDefaults(layouts::Magazzino, layout);
        layouts::Complete(layouts::Magazzino, layout);
        host = new WarehouseHost(db->session);
        host->OpenView(layout);
    }
    void TearDown() override
    {
        if (host) {
            host->Destroy();
            testenv::PumpEvents();
        }
        layouts::Free(layout);
        WindowsTest::TearDown();
    }
    // Opens the article with the view's command and runs `drive` in the dialog.
    void Open(const std::function<void(CArticoliDialog&)>& drive)
    {
        CListCtrl& list = host->view->GetListCtrl();
        list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        for (int r = 0; r < list.GetItemCount(); ++r)
            if (host->view->GetIDArticolo(r) == article)
                list.SetItemState(r, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        testenv::DriveNextModal<CArticoliDialog>(hook, drive);
        wxCommandEvent open(wxEVT_MENU, IDCMAG_OPEN);
        host->view->ProcessEvent(open);
    }
    std::string Text(const char* column) { return db->TextOf(article, column); }
    static wxTextCtrl* Field(CArticoliDialog& d, int id) { return dynamic_cast<wxTextCtrl*>(d.FindWindow(id)); }

    long pz = 0, kg = 0, article = 0;
    CObArray layout;
    WarehouseHost* host = nullptr;
};

// Each case: what B does while the dialog shows the article, what A types (nothing for a plain
// OK), the answer A gives, and what A is told and finds stored.
TEST_P(ArticleDialog, TheOtherWorkstationsWorkIsAskedAboutToldOrKept)
{
    struct Case {
        const char* name;
        std::string theirs;      // B's statement, {id} for the article
        const char* description; // what A types as the description; null: nothing typed
        bool chooseKg;           // A chooses the unit KG
        int answer;
        const char* told;        // a piece of what A is told; null: nothing
        bool keptOpen;           // the dialog stays open after OK
        const char* stored;      // the description stored; null: the article is gone
        const char* brand;       // the brand stored
    };
    const Case cases[] = {
        {"changed, No", "UPDATE Articoli SET Descrizione = 'VALVOLA B', Marca = 'VERDI' WHERE IDArticolo = {id}",
         "VALVOLA A", false, wxID_NO, "modificato da un'altra postazione", true, "VALVOLA B", "VERDI"},
        {"changed, Yes", "UPDATE Articoli SET Descrizione = 'VALVOLA B', Marca = 'VERDI' WHERE IDArticolo = {id}",
         "VALVOLA A", false, wxID_YES, "modificato da un'altra postazione", false, "VALVOLA A", "VERDI"},
        {"deleted", "DELETE FROM Articoli WHERE IDArticolo = {id}", "VALVOLA A", false, wxID_OK,
         "eliminato da un'altra postazione", false, nullptr, nullptr},
        {"unit deleted", "DELETE FROM UnMis WHERE Sigla = 'KG'", "VALVOLA A", true, wxID_OK,
         "eliminata da un'altra postazione", true, "VALVOLA GAS", "ROSSI"},
        {"plain OK", "UPDATE Articoli SET Marca = 'VERDI' WHERE IDArticolo = {id}", nullptr, false, wxID_OK, nullptr,
         false, "VALVOLA GAS", "VERDI"},
        {"plain OK, deleted", "DELETE FROM Articoli WHERE IDArticolo = {id}", nullptr, false, wxID_OK, nullptr, false,
         nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string theirs = c.theirs;
        if (const auto at = theirs.find("{id}"); at != std::string::npos)
            theirs.replace(at, 4, std::to_string(article));
        bool keptOpen = false;
        std::size_t told = hook.messages().size();
        Open([&](CArticoliDialog& d) {
            if (c.description)
                Field(d, CArticoliDialog::IDC_DESCRIZIONE)->ChangeValue(c.description);
            if (c.chooseKg)
                d.m_cbUnMis->SetStringSelection("KG");
            Other(theirs);
            told = hook.messages().size();
            if (c.told)
                hook.Answer(c.answer);
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
            testenv::PumpEvents();
            keptOpen = d.IsModal();
        });
        if (c.told) {
            EXPECT_EQ(hook.messages().size(), told + 1) << "nothing told";
            EXPECT_TRUE(hook.messages().size() > told && hook.last().Contains(wxString::FromUTF8(c.told)))
                << hook.last();
        } else {
            EXPECT_EQ(hook.messages().size(), told) << hook.last();
        }
        EXPECT_EQ(keptOpen, c.keptOpen);
        if (c.stored) {
            EXPECT_EQ(Text("Descrizione"), c.stored);
            EXPECT_EQ(Text("Marca"), c.brand);
            EXPECT_EQ(Number("SELECT IDUM FROM Articoli WHERE IDArticolo = " + std::to_string(article)), pz);
        } else {
            EXPECT_EQ(Number("SELECT COUNT(*) FROM Articoli"), 0) << "stored again";
        }
        // The next case starts from the same article and units.
        Other("DELETE FROM Articoli");
        Other("DELETE FROM UnMis WHERE IDUM <> " + std::to_string(pz));
        kg = db->AddUnit("KG");
        article = db->Add({{"A1", "VALVOLA GAS", pz, 2, 1.5, "ROSSI", {}, 5}})[0];
        host->view->Requery();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ArticleDialog, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Postgres" : "Sqlite");
                         });

} // namespace
