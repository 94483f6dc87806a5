// The combo list tells its dialog once per choice made in its combo box 450, and only then.
#include "plants/ListCombo.h"
#include "plants/MainMessages.h"

#include "Gui.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/frame.h>

namespace {

// Parent window that counts the WM_LISTCOMBOSELECT messages reaching it. The combos are children
// of the list, not of this frame, so their command events travel up through the list.
class Host : public wxFrame {
public:
    Host() : wxFrame(nullptr, wxID_ANY, "Host")
    {
        BindMessage(this, WM_LISTCOMBOSELECT, &Host::OnSelect);
        list = new CListCombo(this, 1724, wxDefaultPosition, wxSize(300, 200));
        list->InsertColumn(0, "Tecnico", 0, 150);
        list->InsertItem(0, "Rossi");
    }
    LRESULT OnSelect(WPARAM wParam, LPARAM lParam)
    {
        ++posted;
        EXPECT_EQ(wParam, 0u);
        EXPECT_EQ(lParam, 0);
        return 0;
    }
    wxComboBox* Combo(int id)
    {
        const wxString choices[] = {"Rossi Mario", "Alfa S.r.l."};
        return new wxComboBox(list, id, "", wxDefaultPosition, wxDefaultSize, 2, choices, wxCB_READONLY);
    }
    // Delivers the event synchronously, as if the user had acted; the id comes from the combo, so
    // the same call serves the list's own combo and a foreign one.
    static void Notify(wxComboBox* combo, wxEventType type)
    {
        wxCommandEvent event(type, combo->GetId());
        event.SetEventObject(combo);
        event.SetInt(1);
        combo->ProcessWindowEvent(event);
    }

    CListCombo* list = nullptr;
    int posted = 0;
};

TEST(ListCombo, PostsToItsParentOncePerChoiceOfItsComboOnly)
{
    auto* host = new Host;
    host->Show();
    wxComboBox* combo = host->Combo(CListCombo::kComboId);
    // SetSelection raises no event in wxWidgets, so the count moves only through Notify.
    combo->SetSelection(1);
    Host::Notify(combo, wxEVT_COMBOBOX);
    EXPECT_EQ(host->posted, 0); // posted, not sent
    testenv::PumpEvents();
    EXPECT_EQ(host->posted, 1);

    // A drop-down closed without a choice, and another child's choice: nothing.
    Host::Notify(combo, wxEVT_COMBOBOX_CLOSEUP);
    Host::Notify(host->Combo(451), wxEVT_COMBOBOX);
    // Pumping first matters: a message posted by mistake would otherwise still be queued and the
    // check would pass.
    testenv::PumpEvents();
    EXPECT_EQ(host->posted, 1);

    // Same selection again: the count follows events, not changes of value.
    Host::Notify(combo, wxEVT_COMBOBOX);
    testenv::PumpEvents();
    EXPECT_EQ(host->posted, 2);
    // Destroy defers deletion of a top-level window, so the last pump lets it happen, children
    // included.
    host->Destroy();
    testenv::PumpEvents();
}

} // namespace
