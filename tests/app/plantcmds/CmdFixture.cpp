/*
 * Puts the plants view, in a host window, over a database made for each test, and answers the
 * modal dialogs that come up. SetUp marks the plants view as active, makes the database and then
 * the host on its session. Open creates the view itself, so a test calls it before the helpers
 * that go through the host's view. DriveDialogs turns a set of functions, one per dialog type,
 * into the hook's single dialog callback.
 */
#include "CmdFixture.h"

#include "PropSheetEx.h"
#include "plants/ColumnLayouts.h"
#include "plants/ImpFDialog.h"
#include "plants/MainMessages.h"
#include "utl/ListObject.h"
#include "win/profile.h"

#include "Gui.h"

PlantsLayout::PlantsLayout()
{
    layouts::FillDefaults(layouts::Impianti, a);
    layouts::Complete(layouts::Impianti, a);
}

PlantsLayout::~PlantsLayout()
{
    layouts::Free(a);
}

CListObject& PlantsLayout::operator[](int i)
{
    return *static_cast<CListObject*>(a[i]);
}

void DriveDialogs(testenv::MessageBoxHook& hook, DialogDrivers drivers)
{
    hook.onDialog = [drivers](wxDialog* dialog) -> int {
        std::function<void()> work;
        // A sheet or burners dialog without a function of its own falls through to the one for
        // other dialogs.
        if (auto* sheet = dynamic_cast<CPropSheetEx*>(dialog); sheet && drivers.sheet)
            work = [sheet, drivers] { drivers.sheet(*sheet); };
        else if (auto* burners = dynamic_cast<CImpFDialog*>(dialog); burners && drivers.burners)
            work = [burners, drivers] { drivers.burners(*burners); };
        else if (drivers.other)
            work = [dialog, drivers] { drivers.other(*dialog); };
        if (!work)
            return wxID_CANCEL;
        // Queued, because the dialog's modal loop has not started yet; wxID_NONE below lets it
        // start.
        dialog->CallAfter([dialog, work] {
            work();
            // The work may have closed the dialog itself, and EndModal is only valid while it is
            // modal.
            if (dialog->IsModal())
                dialog->EndModal(wxID_CANCEL);
        });
        return wxID_NONE;
    };
}

void PlantsCommandsTest::SetUp()
{
    app->m_nActiveView = MAIN_VIEW_PLANTS;
    db = MakeDb();
    host = new PlantsHost(db->session);
    host->Bind(wxEVT_VMR_MESSAGE, [this](VmrMessageEvent& e) { helpTopics.push_back(static_cast<long>(e.GetWParam())); },
               WM_ONLINEHELP);
}

std::unique_ptr<plantstest::PlantsDb> PlantsCommandsTest::MakeDb()
{
    return OnServer() ? plantstest::PlantsDb::Postgres() : plantstest::PlantsDb::Sqlite();
}

void PlantsCommandsTest::TearDown()
{
    host->Destroy();
    // Destroy can put off the deletion of a window until events are handled, so they run here
    // while the database still exists.
    testenv::PumpEvents();
}

CImpiantiView& PlantsCommandsTest::Open()
{
    return host->OpenView(layout.a);
}

std::vector<long> PlantsCommandsTest::SelectedIds()
{
    std::vector<long> out;
    for (int r = List().GetNextItem(-1, LVNI_SELECTED); r >= 0; r = List().GetNextItem(r, LVNI_SELECTED))
        out.push_back(host->view->GetPlantId(r));
    return out;
}

void PlantsCommandsTest::Select(const std::vector<long>& plants)
{
    // Row -1 stands for every row, so the old selection is cleared first.
    List().SetItemState(-1, 0, LVIS_SELECTED);
    for (long id : plants)
        List().SetItemState(RowOf(id), LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

bool PlantsCommandsTest::Run(int id)
{
    wxCommandEvent command(wxEVT_MENU, id);
    return host->view->ProcessEvent(command);
}

bool PlantsCommandsTest::Enabled(int id)
{
    wxUpdateUIEvent update(id);
    host->view->ProcessEvent(update);
    // An update event that no handler has enabled or disabled counts as enabled.
    return !update.GetSetEnabled() || update.GetEnabled();
}

std::string PlantsCommandsTest::Column(long plant, const std::string& column, const std::string& table,
                                       const std::string& key)
{
    std::unique_ptr<db::Statement> st;
    if (FAILED(db->session.GetConnection()->Prepare("SELECT " + column + " FROM " + table + " WHERE " + key + " = ?",
                                                    st)))
        return "<error>";
    st->BindInt(1, plant);
    if (FAILED(st->Execute()) || st->MoveNext() != S_OK)
        return "<none>";
    return st->IsNull(0) ? std::string("<null>") : std::string(st->GetText(0));
}
