// A stand-in for the main window around the spare-parts view: it answers the frame's protocol
// as the main window does (the movements list follows the article selected, the status count)
// and records what the view sent it.
#pragma once

#include "warehouse/MagazzinoView.h"
#include "win/message.h"

#include <wx/frame.h>
#include <wx/listctrl.h>

#include <vector>

class WarehouseHost : public wxFrame {
public:
    struct Message {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        bool operator==(const Message&) const = default;
    };

    explicit WarehouseHost(const db::CSession& session);
    ~WarehouseHost() override;

    // Makes the view over a layout (the caller keeps it) and runs its initial update.
    CMagazzinoView& OpenView(CObArray& layout);
    void CloseView();

    std::vector<Message> messages;
    // Every status text shown, in order.
    std::vector<wxString> statuses;
    // The movements list: one row naming the article the frame passed on.
    wxListCtrl* movements = nullptr;
    CMagazzinoView* view = nullptr;

private:
    LRESULT OnSelectRecord(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetStatusCount(WPARAM wParam, LPARAM lParam);

    db::CSession m_session;
    wxWindow* m_work = nullptr;
};
