// A stand-in for the main window around the plants view: it answers the frame's protocol as
// the main window does (the burners pane's list, the interventions list, the status count,
// the notes pane kept in step with the selected plant) and records what the view sent it.
#pragma once

#include <wx/listctrl.h>

#include "plants/ImpiantiView.h"
#include "ui/ListCtrl.h"
#include "win/message.h"

#include <wx/frame.h>
#include <wx/textctrl.h>

#include <vector>

class PlantsHost : public wxFrame {
public:
    struct Message {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        bool operator==(const Message&) const = default;
    };

    explicit PlantsHost(const db::CSession& session);
    ~PlantsHost() override;

    // Makes the view over a layout (the caller keeps it) and runs its initial update.
    CImpiantiView& OpenView(CObArray& layout);
    void CloseView();

    std::vector<Message> messages;
    wxString status;
    wxListCtrl* burners = nullptr;
    wxListCtrl* interventions = nullptr;
    wxTextCtrl* note = nullptr;
    CImpiantiView* view = nullptr;

private:
    LRESULT OnSelectRecord(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetStatusCount(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetBrucList(WPARAM, LPARAM);
    LRESULT OnGetListOut(WPARAM, LPARAM);
    // The main window's notes rule: leaving a plant stores the pane in it, selecting one shows its notes.
    void SyncNote(long id, bool save, bool clear);

    db::CSession m_session;
    wxWindow* m_work = nullptr;
};
