// The plain test view of the host: a list view that, once the host has given it its members,
// asks its frame for a card and reports as the library's views do, so that a test can follow
// the messages both ways.
#pragma once

#include "ui/ListView.h"
#include "win/message.h"
#include "win/oledate.h"

#include <functional>
#include <vector>

namespace db {
class CSession;
}

namespace shvwhost {

class CHostTestView : public CListView {
public:
    // Members set by the host before the first update.
    db::CSession* m_pSession = nullptr;
    long m_lIDDitta = 0;
    DBTIMESTAMP m_stFrom, m_stTo;
    int m_nKind = 1;              // the VIEW_KIND of the card it asks for
    long m_lContext = 0;          // the request's lParam (a parent account for kind 70)
    bool m_bOpen = false;         // asks to open (WM_RECORDOPEN) rather than to create
    long m_lRegKey = 0;           // when not 0: sends WM_UPDATEREG (7, key) after the card
    std::function<void(const wxString&)> m_print;

    void OnInitialUpdate() override;

    // The WM_UPDATEREG messages that reached the view: (wParam, lParam).
    std::vector<std::pair<WPARAM, LPARAM>> m_received;

private:
    void Announce();
    void OnUpdateReg(VmrMessageEvent& event);

    wxDECLARE_DYNAMIC_CLASS(CHostTestView);
};

} // namespace shvwhost
