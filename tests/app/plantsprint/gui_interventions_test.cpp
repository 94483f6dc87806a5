// The plants view's intervention commands in the real main window: F2, open and delete through
// the interventions list, the search by document number and date, and the two maintainers
// dialogs of the ribbon.
#include "PlantsPrintFixture.h"

#include "PropSheetEx.h"
#include "interventions/ManutentoriDialog.h"
#include "interventions/PrintMan.h"
#include "interventions/TrovaManDialog.h"
#include "interventions/VerBrucDialog.h"
#include "plants/ImpiantiView.h"
#include "plants/MainFrame.h"
#include "res/resource.h"
#include "win/profile.h"

#include "Gui.h"

#include <wx/datectrl.h>
#include <wx/textctrl.h>

namespace {

class InterventionCommands : public PlantsViewTest {
protected:
    // The dialog of type D the command opened (cancelled at once), and what `inspect` read of it.
    template <class D>
    bool Opens(int command, std::function<void(D&)> inspect = nullptr)
    {
        bool opened = false;
        testenv::DriveNextModal<D>(hook, [&](D& d) {
            opened = true;
            if (inspect)
                inspect(d);
        });
        Run(command);
        hook.onDialog = [](wxDialog*) { return static_cast<int>(wxID_CANCEL); };
        return opened;
    }
    // Runs the find command with this number and date (invalid: the date box cleared).
    void Find(const wxString& numero, const wxDateTime& date)
    {
        testenv::DriveNextModal<CTrovaManDialog>(hook, [&](CTrovaManDialog& d) {
            dynamic_cast<wxTextCtrl*>(d.FindWindow(CTrovaManDialog::IDC_NUMERO))->SetValue(numero);
            auto* picker = dynamic_cast<wxDatePickerCtrl*>(d.FindWindow(CTrovaManDialog::IDC_DATA));
            ASSERT_NE(picker, nullptr);
            picker->SetValue(date);
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
        });
        Run(ID_FIND_MAN);
        hook.onDialog = [](wxDialog*) { return static_cast<int>(wxID_CANCEL); };
    }
    long SelectedPlant()
    {
        CListCtrl& list = View()->GetListCtrl();
        return list.GetSelectedCount() == 1 ? View()->GetPlantId(list.GetNextItem(-1, LVNI_SELECTED)) : -1;
    }
    long SelectedVisitRow() { return List()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); }
};

TEST_F(InterventionCommands, NewOpenAndDeleteWorkThroughTheInterventionsList)
{
    const long small = AddPlant(0, 0, 20.0);
    const long large = AddPlant(0, 0, 50.0);
    AddBurner(large, L"B1");
    Reload();

    // F2: the sheet for a plant without burners; "Verifica Bruciatori" with the next visit
    // group (1 on an empty table) for one with burners.
    SelectPlants({});
    EXPECT_FALSE(Opens<CPropSheetEx>(IDCM_NEW_CONTROL)); // no plant selected: disabled
    SelectPlants({small});
    EXPECT_TRUE(Opens<CPropSheetEx>(IDCM_NEW_CONTROL));
    SelectPlants({large});
    long group = -1;
    EXPECT_TRUE(Opens<CVerBrucDialog>(IDCM_NEW_CONTROL, [&](CVerBrucDialog& d) {
        group = d.m_nIDGruppo;
        EXPECT_EQ(d.m_nIDImpianto, large);
        EXPECT_EQ(d.m_pListOut, List());
    }));
    EXPECT_EQ(group, 1);

    // Open: the selected row of the interventions list, by its kind.
    const long visit = AddVisit(small, 0, L"2020-01-05");
    AddVisit(large, 4, L"2021-01-05");
    SelectPlants({small});
    ASSERT_EQ(List()->GetItemCount(), 1);
    long opened = 0;
    EXPECT_TRUE(Opens<CPropSheetEx>(IDCM_OPEN_CONTROL, [&](CPropSheetEx&) { opened = 1; }));
    EXPECT_EQ(opened, 1);
    SelectPlants({large});
    group = -1;
    EXPECT_TRUE(Opens<CVerBrucDialog>(IDCM_OPEN_CONTROL, [&](CVerBrucDialog& d) { group = d.m_nIDGruppo; }));
    EXPECT_EQ(group, 4);
    SelectVisitRow(-1);
    EXPECT_FALSE(Opens<CVerBrucDialog>(IDCM_OPEN_CONTROL)); // no row: disabled

    // Delete: the list's question, then the selected row goes.
    SelectPlants({small});
    SelectVisitRow(0);
    hook.Answer(wxID_YES);
    ASSERT_TRUE(Run(IDCM_DELETE_CONTROL));
    EXPECT_TRUE(hook.saw("Si desidera eliminare la manutenzione selezionata? Attenzione l'operazione non può essere "
                         "annullata!"));
    EXPECT_EQ(Number(L"SELECT COUNT(*) FROM Interventi WHERE IDIntervento = " + std::to_wstring(visit)), 0);
    EXPECT_EQ(List()->GetItemCount(), 0);
    EXPECT_EQ(Number(L"SELECT COUNT(*) FROM Interventi"), 1);
}

TEST_F(InterventionCommands, FindSelectsThePlantAndThenItsIntervention)
{
    const long first = AddPlant(0, 0, 20.0);
    const long second = AddPlant(0, 0, 20.0);
    AddVisit(second, 0, L"2020-01-05 00:00:00", 0, L"A-100");
    const long wanted = AddVisit(second, 0, L"2021-06-07 00:00:00", 0, L"B-200");
    AddVisit(second, 0, L"2022-01-05 00:00:00", 0, L"C-300");
    Reload();
    SelectPlants({first});

    // By number.
    Find("B-200", wxInvalidDateTime);
    EXPECT_EQ(SelectedPlant(), second);
    EXPECT_EQ(GetAppProfile().GetProfileInt("Settings", "LastClient", 0), second);
    ASSERT_EQ(List()->GetItemCount(), 3);
    ASSERT_EQ(SelectedVisitRow(), 1);
    EXPECT_EQ(CListOut::RowKey(List()->GetItemData(1)), wanted);
    EXPECT_EQ(List()->GetSelectedItemCount(), 1);

    // By date alone: the whole day.
    SelectPlants({first});
    Find("", wxDateTime(5, wxDateTime::Jan, 2022));
    EXPECT_EQ(SelectedPlant(), second);
    EXPECT_EQ(SelectedVisitRow(), 0);

    // Nothing found: the message; nothing asked: nothing done.
    SelectPlants({first});
    Find("Z-999", wxInvalidDateTime);
    EXPECT_EQ(hook.last(), "Impossibile trovare l'intervento!");
    EXPECT_EQ(SelectedPlant(), first);
    const size_t messages = hook.messages().size();
    Find("", wxInvalidDateTime);
    EXPECT_EQ(SelectedPlant(), first);

    // A plant the list does not show (added after it was loaded): nothing selected, nothing said.
    const long hidden = AddPlant(0, 0, 20.0);
    AddVisit(hidden, 0, L"2023-01-05 00:00:00", 0, L"H-1");
    Find("H-1", wxInvalidDateTime);
    EXPECT_EQ(SelectedPlant(), first);
    EXPECT_EQ(hook.messages().size(), messages);
}

TEST_F(InterventionCommands, TheRibbonOpensTheMaintainersRegisterAndTheirInterventions)
{
    EXPECT_TRUE(Opens<CManutentoriDialog>(ID_GESTMAN, [&](CManutentoriDialog& d) {
        EXPECT_TRUE(d.m_session.IsOpen());
        EXPECT_EQ(d.m_session.GetConnection(), Session().GetConnection());
    }));
    EXPECT_TRUE(Opens<CPrintMan>(ID_VER_MANUTENTORI, [&](CPrintMan& d) {
        EXPECT_TRUE(d.m_session.IsOpen());
        EXPECT_EQ(d.m_session.GetConnection(), Session().GetConnection());
    }));
}

} // namespace
