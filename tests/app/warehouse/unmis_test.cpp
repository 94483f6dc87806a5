// "Gestione Unità di Misura" in a real window over a real database: the list and the field that
// follows the selection, insert, rename and delete kept until OK writes them in one transaction
// and forgotten by Annulla (on both engines), a save that finds the database busy, the units still in use, OK with no unit selected, the
// field's five characters, the order reversed by the title, the column width and help.
#include "warehouse/UnMisDlg.h"

#include "core/WriteRetry.h"
#include "plants/MainMessages.h"
#include "win/message.h"
#include "win/msgbox.h"
#include "win/profile.h"

#include "Gui.h"
#include "MessageBoxHook.h"
#include "OtherWorkstation.h"
#include "PgTest.h"
#include "TestEnv.h"
#include "WarehouseFixture.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

namespace {

using warehousetest::WarehouseDb;
using D = CUnMisDlg;

wxString U(const char* text)
{
    return wxString::FromUTF8(text);
}

class Units : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        if (GetParam()) {
            REQUIRE_PG();
        }
        db = WarehouseDb::Open(GetParam());
        pz = db->AddUnit("PZ");
        kg = db->AddUnit("KG");
        cf = db->AddUnit("CF");
        frame = new wxFrame(nullptr, wxID_ANY, "Brivolta");
        frame->Bind(
            wxEVT_VMR_MESSAGE,
            [this](VmrMessageEvent& e) {
                help.push_back(static_cast<long>(e.GetWParam()));
                e.SetResult(0);
            },
            static_cast<int>(WM_ONLINEHELP));
        frame->Show();
    }
    void TearDown() override
    {
        if (frame) {
            frame->Destroy();
            testenv::PumpEvents();
        }
    }

    // Runs the dialog with `drive` inside its loop (the field loaded first); its result.
    int Run(const std::function<void(D&)>& drive, long current = 0)
    {
        D dlg(frame);
        dlg.m_session = db->session;
        dlg.m_nIDUM = current;
        testenv::DriveNextModal<D>(hook, [drive](D& d) {
            Settle(d);
            drive(d);
        });
        return dlg.DoModal();
    }
    static void Settle(D& d) { ASSERT_TRUE(testenv::PumpUntil([&] { return !d.IsTimerPending(); })); }
    static wxTextCtrl* Field(D& d) { return dynamic_cast<wxTextCtrl*>(d.FindWindow(D::IDC_SIGLA)); }
    static void Command(D& d, int id)
    {
        wxCommandEvent command(wxEVT_MENU, id);
        d.ProcessWindowEvent(command);
        Settle(d);
    }
    static void Select(D& d, const wxString& sigla)
    {
        for (int r = 0; r < d.GetList()->GetItemCount(); ++r)
            if (d.GetList()->GetItemText(r, 0) == sigla)
                d.GetList()->SetItemState(r, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        Settle(d);
    }
    static std::vector<wxString> Rows(D& d)
    {
        std::vector<wxString> out;
        for (int i = 0; i < d.GetList()->GetItemCount(); ++i)
            out.push_back(d.GetList()->GetItemText(i, 0));
        return out;
    }
    static wxString Selected(D& d)
    {
        const int row = d.GetList()->GetNextItem(-1, LVNI_SELECTED);
        return row < 0 ? wxString("<none>") : d.GetList()->GetItemText(row, 0);
    }
    static void ClickTitle(D& d)
    {
        CHeaderCtrl* header = d.GetList()->GetHeaderCtrl();
        CHeaderEvent e(wxEVT_HDN_ITEMCLICK, header->GetId());
        e.SetEventObject(header);
        e.SetItem(0);
        header->GetEventHandler()->ProcessEvent(e);
        Settle(d);
    }
    // The table, in Sigla order.
    std::vector<std::string> Table()
    {
        std::vector<std::string> out;
        std::unique_ptr<db::Statement> st;
        if (FAILED(db->session.GetConnection()->Prepare("SELECT Sigla FROM UnMis ORDER BY Sigla", st)) ||
            FAILED(st->Execute()))
            return {"<error>"};
        while (st->MoveNext() == S_OK)
            out.push_back(st->IsNull(0) ? "<null>" : std::string(st->GetText(0)));
        return out;
    }

    std::unique_ptr<WarehouseDb> db;
    long pz = 0, kg = 0, cf = 0;
    wxFrame* frame = nullptr;
    testenv::MessageBoxHook hook;
    std::vector<long> help;
};

TEST_P(Units, OpensOnTheCurrentUnitAndTheFieldFollowsTheSelection)
{
    Run([&](D& d) {
        EXPECT_EQ(d.GetLabel(), U("Gestione Unità di Misura"));
        EXPECT_EQ(Rows(d), (std::vector<wxString>{"CF", "KG", "PZ"}));
        EXPECT_EQ(Selected(d), "KG");
        EXPECT_EQ(Field(d)->GetValue(), "KG");
        EXPECT_EQ(d.m_nIDUM, kg);
        // Nothing is held while the dialog waits for the user.
        EXPECT_FALSE(db->session.IsTransactionActive());
        wxToolBar* tools = d.GetToolBar();
        EXPECT_EQ(tools->GetId(), D::IDC_TOOLBAR);
        EXPECT_TRUE(tools->GetToolEnabled(D::ID_SALVA));
        EXPECT_TRUE(tools->GetToolEnabled(D::ID_ELIMINA));
        EXPECT_EQ(d.GetToolTipText(D::ID_INSERISCI), U("Inserisci Unità di Misura (Ctrl+Ins)"));
        EXPECT_EQ(d.GetToolTipText(D::ID_ELIMINA), U("Elimina Unità di Misura (Ctrl+Canc)"));
        Select(d, "PZ");
        EXPECT_EQ(Field(d)->GetValue(), "PZ");
        EXPECT_EQ(d.m_nIDUM, pz);
        // No row: the field empties and the row tools go off.
        d.GetList()->SetItemState(2, 0, LVIS_SELECTED | LVIS_FOCUSED);
        Settle(d);
        EXPECT_EQ(Field(d)->GetValue(), "");
        EXPECT_EQ(d.m_nIDUM, 0);
        EXPECT_FALSE(tools->GetToolEnabled(D::ID_SALVA));
        EXPECT_FALSE(tools->GetToolEnabled(D::ID_ELIMINA));
        // Help goes to the frame with the units' topic.
        EXPECT_TRUE(testenv::ClickButton(&d, D::IDC_AIUTO));
    }, kg);
    EXPECT_EQ(help, std::vector<long>{D::kHelpTopic});
    // Without a current unit the first row is taken.
    Run([&](D& d) { EXPECT_EQ(Selected(d), "CF"); });
}

TEST_P(Units, InsertRenameAndDeleteAreTakenBackByAnnulla)
{
    const int result = Run([&](D& d) {
        Field(d)->ChangeValue("MT");
        Command(d, D::ID_INSERISCI);
        EXPECT_EQ(hook.last(), U("Inserire 'MT' come una nuova unità di misura?"));
        EXPECT_EQ(Rows(d), (std::vector<wxString>{"CF", "KG", "PZ", "MT"}));
        EXPECT_EQ(Selected(d), "MT");
        EXPECT_NE(d.m_nIDUM, 0);
        EXPECT_TRUE(d.GetToolBar()->GetToolEnabled(D::ID_SALVA));
        // Two units may share a symbol.
        Field(d)->ChangeValue("PZ");
        Command(d, D::ID_INSERISCI);
        EXPECT_EQ(Rows(d).size(), 5u);

        Select(d, "KG");
        Field(d)->ChangeValue("KGM");
        Command(d, D::ID_SALVA);
        EXPECT_EQ(hook.last(), U("Salvare i nuovi dati per l'unità di misura 'KG'?"));
        EXPECT_EQ(Selected(d), "KGM");

        Select(d, "CF");
        Command(d, D::ID_ELIMINA);
        EXPECT_EQ(hook.last(), U("Eliminare definitivamente l'Unità di Misura: CF?"));
        EXPECT_EQ(Rows(d), (std::vector<wxString>{"KGM", "PZ", "MT", "PZ"}));
        // The first row was deleted: row 0 takes over, loaded into the field.
        EXPECT_EQ(Selected(d), "KGM");
        EXPECT_EQ(Field(d)->GetValue(), "KGM");
        // Nothing written yet, and the order still takes the changes in.
        EXPECT_EQ(Table(), (std::vector<std::string>{"CF", "KG", "PZ"}));
        EXPECT_FALSE(db->session.IsTransactionActive());
        ClickTitle(d);
        EXPECT_EQ(Rows(d), (std::vector<wxString>{"PZ", "PZ", "MT", "KGM"}));
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(Table(), (std::vector<std::string>{"CF", "KG", "PZ"}));
    EXPECT_FALSE(db->session.IsTransactionActive());
}

TEST_P(Units, OkSavesTheFieldAndCommits)
{
    const int result = Run([&](D& d) {
        Field(d)->ChangeValue("MT");
        Command(d, D::ID_INSERISCI);
        Select(d, "PZ");
        hook.Answer(wxID_NO);
        Field(d)->ChangeValue("NR");
        Command(d, D::ID_ELIMINA); // refused at the question
        EXPECT_EQ(Rows(d).size(), 4u);
        // OK writes the field into the selected unit without asking.
        const size_t asked = hook.messages().size();
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
        EXPECT_EQ(hook.messages().size(), asked);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_FALSE(db->session.IsTransactionActive());
    EXPECT_EQ(Table(), (std::vector<std::string>{"CF", "KG", "MT", "NR"}));

    // Insert, rename and delete all written at OK; the dialog then knows the new unit's key.
    long current = 0;
    EXPECT_EQ(Run([&](D& d) {
        Field(d)->ChangeValue("LT");
        Command(d, D::ID_INSERISCI);
        Select(d, "CF");
        Command(d, D::ID_ELIMINA);
        Select(d, "LT");
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
        current = d.m_nIDUM;
    }), IDOK);
    EXPECT_EQ(Table(), (std::vector<std::string>{"KG", "LT", "MT", "NR"}));
    std::unique_ptr<db::Statement> st;
    ASSERT_EQ(db->session.GetConnection()->Prepare("SELECT IDUM FROM UnMis WHERE Sigla = 'LT'", st), S_OK);
    ASSERT_EQ(st->Execute(), S_OK);
    ASSERT_EQ(st->MoveNext(), S_OK);
    EXPECT_EQ(current, st->GetInt(0));
}

TEST_P(Units, AUnitInUseIsNotDeleted)
{
    const long article = db->Add({{"A1", "VALVOLA", kg}})[0];
    db->Load(article, 2, pz);
    db->Unload(article, 1, cf);
    const struct {
        const char* sigla;
        const char* message;
    } cases[] = {
        {"KG", "KG utilizzata negli articoli, impossibile continuare!"},
        {"PZ", "PZ utilizzata nei movimenti di magazzino, impossibile continuare!"},
        {"CF", "CF utilizzata nei movimenti di magazzino, impossibile continuare!"},
    };
    Run([&](D& d) {
        for (const auto& c : cases) {
            Select(d, c.sigla);
            Command(d, D::ID_ELIMINA);
            EXPECT_EQ(hook.last(), U(c.message));
        }
        EXPECT_EQ(Rows(d).size(), 3u);
    });
    EXPECT_EQ(hook.messages().size(), 3u);
    EXPECT_EQ(Table(), (std::vector<std::string>{"CF", "KG", "PZ"}));
}

TEST_P(Units, OkWithNoUnitSelectedKeepsTheDialogOpen)
{
    ASSERT_TRUE(db->Exec("DELETE FROM UnMis WHERE Sigla <> 'CF'"));
    bool stayed = false, stayedAgain = false;
    const int result = Run([&](D& d) {
        // The last unit deleted: no row is left, the field keeps its symbol.
        Command(d, D::ID_ELIMINA);
        EXPECT_TRUE(Rows(d).empty());
        EXPECT_EQ(d.m_nIDUM, 0);
        testenv::ClickButton(&d, wxID_OK);
        stayed = d.IsModal();
        // Emptied, the field is refused with the message.
        Field(d)->ChangeValue("");
        testenv::ClickButton(&d, wxID_OK);
        stayedAgain = d.IsModal();
        EXPECT_EQ(hook.last(), U("Il valore non può essere nullo!"));
        // Inserting with an empty field is refused the same way.
        Command(d, D::ID_INSERISCI);
        EXPECT_TRUE(Rows(d).empty());
        testenv::ClickButton(&d, wxID_CANCEL);
    });
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(stayedAgain);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(Table(), std::vector<std::string>{"CF"});
}

TEST_P(Units, AnEmptyTableOpensWithNothingSelected)
{
    ASSERT_TRUE(db->Exec("DELETE FROM UnMis"));
    Run([&](D& d) {
        EXPECT_TRUE(Rows(d).empty());
        EXPECT_EQ(Field(d)->GetValue(), "");
        EXPECT_FALSE(d.GetToolBar()->GetToolEnabled(D::ID_SALVA));
        testenv::ClickButton(&d, wxID_OK);
        EXPECT_TRUE(d.IsModal());
        EXPECT_EQ(hook.last(), U("Il valore non può essere nullo!"));
        // Saving needs a row.
        Command(d, D::ID_SALVA);
        EXPECT_EQ(hook.last(), U("Selezionare l'unità di misura da modificare!"));
    });
}

TEST_P(Units, ATitleClickReversesTheOrder)
{
    Run([&](D& d) {
        Select(d, "KG");
        EXPECT_TRUE(d.GetHeader().IsAscending(0));
        ClickTitle(d);
        EXPECT_TRUE(d.GetHeader().IsDescending(0));
        EXPECT_EQ(Rows(d), (std::vector<wxString>{"PZ", "KG", "CF"}));
        EXPECT_EQ(Selected(d), "KG");
        ClickTitle(d);
        EXPECT_TRUE(d.GetHeader().IsAscending(0));
        EXPECT_EQ(Rows(d), (std::vector<wxString>{"CF", "KG", "PZ"}));
        EXPECT_EQ(Selected(d), "KG");
    });
}

INSTANTIATE_TEST_SUITE_P(Engines, Units, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Postgres" : "Sqlite"; });

using UnitsField = Units;

TEST_P(UnitsField, FiveCharactersAtMost)
{
    Run([&](D& d) {
        // Typed or pasted (both insert where the caret is), what would go past five is refused.
        Field(d)->ChangeValue("");
        Field(d)->WriteText("ABCDEF");
        EXPECT_EQ(Field(d)->GetValue(), "");
        Field(d)->WriteText("ABCDE");
        Field(d)->WriteText("F");
        EXPECT_EQ(Field(d)->GetValue(), "ABCDE");
    });
}

TEST_P(UnitsField, TheColumnWidthIsKeptWithinItsLimits)
{
    CProfile& profile = GetAppProfile();
    profile.WriteProfileInt("Lists", "ColUMis0", 30);
    Run([&](D& d) {
        EXPECT_EQ(d.GetList()->GetColumnWidth(0), 50);
        d.GetList()->SetColumnWidth(0, 10);
    });
    EXPECT_EQ(profile.GetProfileInt("Lists", "ColUMis0", 0), 20);
    Run([&](D& d) { d.GetList()->SetColumnWidth(0, 140); });
    EXPECT_EQ(profile.GetProfileInt("Lists", "ColUMis0", 0), 140);
}

TEST_P(UnitsField, ATransactionAlreadyRunningIsLeftToItsOwner)
{
    ASSERT_EQ(db->session.StartTransaction(), S_OK);
    Run([&](D& d) {
        Field(d)->ChangeValue("MT");
        Command(d, D::ID_INSERISCI);
        testenv::ClickButton(&d, wxID_CANCEL);
    });
    EXPECT_EQ(Table(), (std::vector<std::string>{"CF", "KG", "PZ"}));
    // OK writes inside it and leaves it running.
    Run([&](D& d) {
        Field(d)->ChangeValue("MT");
        Command(d, D::ID_INSERISCI);
        testenv::ClickButton(&d, wxID_OK);
    });
    EXPECT_TRUE(db->session.IsTransactionActive());
    EXPECT_EQ(Table(), (std::vector<std::string>{"CF", "KG", "MT", "PZ"}));
    ASSERT_EQ(db->session.Abort(), S_OK);
    EXPECT_EQ(Table(), (std::vector<std::string>{"CF", "KG", "PZ"}));
}

// Another workstation writing (here another process holding the file's write lock) when OK is
// pressed: the changes stay, "Riprova" tells it and writes them once the lock is gone.
TEST_P(UnitsField, ABusyDatabaseKeepsTheChangesAndOffersRiprova)
{
    const testenv::LockWaitForTest shortWait(200);
    testenv::OtherWorkstation other(db->file);
    Run([&](D& d) {
        Field(d)->ChangeValue("MT");
        Command(d, D::ID_INSERISCI);
        ASSERT_TRUE(other.HoldWriteLock(std::chrono::milliseconds(1200)));
        // Every message box is answered with its first button: "Riprova" until the write goes in.
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
        EXPECT_FALSE(d.IsModal());
    });
    EXPECT_TRUE(other.Finished());
    EXPECT_TRUE(hook.saw(writeretry::BusyMessage()));
    EXPECT_EQ(Table(), (std::vector<std::string>{"CF", "KG", "MT", "PZ"}));
}

INSTANTIATE_TEST_SUITE_P(Sqlite, UnitsField, ::testing::Values(false));

} // namespace
