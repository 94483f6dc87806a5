// The plants' deletes while another workstation writes, and on a server restarted or stopped:
// another workstation's lock past the wait offers "Riprova" in Italian and the delete happens
// once it lets go; a server out of reach offers "Riprova" with the same words for a connection
// lost, and one restarted with nothing written yet is not even noticed.
#include "CmdFixture.h"

#include "core/WriteRetry.h"
#include "plants/ImpFDialog.h"
#include "res/resource.h"

#include "Gui.h"
#include "OtherWorkstation.h"
#include "OwnServer.h"

#include <chrono>
#include <functional>
#include <string>

namespace {

class PlantDeletes : public PlantsCommandsTest {
protected:
    void SetUp() override
    {
        PlantsCommandsTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        anna = db->Add({{"Anna", "Rossi"}, {"Bruno", "Bianchi"}})[0];
        bruno = anna + 1;
        db->AddBurners({{anna, "A1"}, {bruno, "B1"}, {bruno, "B2"}});
    }

    // The ways a plant's rows are deleted, each deleting one row or plant of the fixture (`ready`
    // runs once its window is up, just before the delete is chosen), and what it deletes.
    struct Route {
        const char* name;
        std::function<void(const std::function<void()>& ready)> run;
        std::string left; // a COUNT of what the route deletes
    };
    std::vector<Route> Routes()
    {
        return {
            {"the plants list",
             [this](const std::function<void()>& ready) {
                 Open();
                 Select({anna});
                 ready();
                 hook.Answer(wxID_YES);
                 ASSERT_TRUE(Run(IDCM_DELETE));
             },
             "Impianti WHERE IDImpianto = " + std::to_string(anna)},
            {"the burners dialog",
             [this](const std::function<void()>& ready) {
                 CImpFDialog dialog(host);
                 dialog.m_session = db->session;
                 dialog.m_nIDImpianto = bruno;
                 DriveDialogs(hook, {{},
                                     [this, ready](CImpFDialog& d) {
                                         ready();
                                         d.GetList()->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED,
                                                                   LVIS_SELECTED | LVIS_FOCUSED);
                                         hook.Answer(wxID_YES);
                                         wxCommandEvent command(wxEVT_MENU, CImpFDialog::ID_ELIMINA);
                                         d.ProcessWindowEvent(command);
                                         EXPECT_EQ(d.GetList()->GetItemCount(), 1);
                                     },
                                     {}});
                 dialog.DoModal();
             },
             "Bruciatori WHERE Matricola = 'B1'"},
        };
    }

    long anna = 0, bruno = 0;
};

// Another workstation (a process of its own) holds the file's write lock past this one's wait:
// each delete offers "Riprova" and, chosen, deletes once the lock is let go.
TEST_F(PlantDeletes, AnotherWorkstationsLockOffersRiprovaAndTheDeleteHappensAfter)
{
    const testenv::LockWaitForTest shortWait(200);
    for (const Route& route : Routes()) {
        SCOPED_TRACE(route.name);
        testenv::OtherWorkstation other(db->file);
        // Every message box left unplanned gets its first button: "Riprova".
        route.run([&] { ASSERT_TRUE(other.HoldWriteLock(std::chrono::milliseconds(1200))); });
        EXPECT_TRUE(other.Finished());
        EXPECT_TRUE(hook.saw(writeretry::BusyMessage()));
        EXPECT_EQ(db->CountRows(route.left), 0);
    }
    EXPECT_EQ(db->CountRows("Bruciatori"), 1); // B2
}

// On a PostgreSQL server of the test's own: restarted before the delete, it deletes on the
// connection opened again without a word; stopped, the delete offers "Riprova" with the words
// for a server out of reach, and deletes once the server is back.
class PlantDeletesOnServer : public PlantDeletes {
protected:
    void SetUp() override
    {
        REQUIRE_PG();
        server = std::make_unique<testenv::OwnServer>(db::Engine::PostgreSQL);
        ASSERT_TRUE(server->IsRunning());
        PlantDeletes::SetUp();
    }
    std::unique_ptr<plantstest::PlantsDb> MakeDb() override
    {
        return plantstest::PlantsDb::OnServer(server->CreateDatabase("impianti"));
    }
    void TearDown() override
    {
        PlantDeletes::TearDown();
        db.reset();
        server.reset();
    }

    std::unique_ptr<testenv::OwnServer> server;
};

TEST_F(PlantDeletesOnServer, ARestartIsCarriedOverAndAStoppedServerOffersRiprova)
{
    std::vector<Route> routes = Routes();
    {
        SCOPED_TRACE("restarted");
        const std::size_t before = hook.messages().size();
        routes[0].run([&] { ASSERT_TRUE(server->Restart()); });
        EXPECT_EQ(hook.messages().size(), before + 1) << hook.last(); // only the question
        EXPECT_EQ(db->CountRows(routes[0].left), 0);
    }
    {
        SCOPED_TRACE("stopped");
        int lost = 0;
        hook.onMessage = [&](const wxString& message) {
            if (message == saveretry::LostMessage() && ++lost == 1) {
                EXPECT_TRUE(server->Resume());
            }
        };
        routes[1].run([&] { ASSERT_TRUE(server->Halt()); });
        hook.onMessage = nullptr;
        EXPECT_EQ(lost, 1);
        EXPECT_EQ(db->CountRows(routes[1].left), 0);
    }
}

} // namespace
