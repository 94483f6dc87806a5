/*
 * The initial update fills one row with the company and period set by the host, then queues
 * Announce for a later turn of the event loop. Announce sends the frame its messages in a fixed
 * order: the card request, the number update and, when a key is set, the account update.
 * OnUpdateReg takes the notice travelling the other way, which it stores before printing.
 */
#include "HostTestView.h"

#include "ViewProtocol.h"
#include "ui/ListCtrl.h"

#include <wx/window.h>

namespace shvwhost {

wxIMPLEMENT_DYNAMIC_CLASS(CHostTestView, CListView);

void CHostTestView::OnInitialUpdate()
{
    CListView::OnInitialUpdate();
    CListCtrl& list = GetListCtrl();
    // The handler sits on the list control, so a WM_UPDATEREG has to be delivered to that window
    // to be recorded.
    list.Bind(wxEVT_VMR_MESSAGE, &CHostTestView::OnUpdateReg, this, static_cast<int>(WM_UPDATEREG));
    list.InsertColumn(0, "Ditta", LVCFMT_LEFT, 120);
    list.InsertColumn(1, "Periodo", LVCFMT_LEFT, 200);
    list.InsertItem(0, wxString::Format("%ld", m_lIDDitta));
    list.SetItemText(0, 1, wxString::Format("%02u/%02u/%04d - %02u/%02u/%04d", m_stFrom.day, m_stFrom.month, m_stFrom.year,
                                            m_stTo.day, m_stTo.month, m_stTo.year));

    // After the host has finished opening the view, as a user's first command would come.
    CallAfter([this] { Announce(); });
}

void CHostTestView::Announce()
{
    wxWindow* frame = wxGetTopLevelParent(&GetListCtrl());
    const UINT request = m_bOpen ? WM_RECORDOPEN : WM_RECORDNEW;
    // The frame's answer comes back as the return value, so it is printed before the next message
    // goes out.
    const LRESULT key = SendMessage(frame, request, static_cast<WPARAM>(m_nKind), m_lContext);
    if (m_print)
        m_print(wxString::Format("%s %d -> %ld", m_bOpen ? "WM_RECORDOPEN" : "WM_RECORDNEW", m_nKind,
                                 static_cast<long>(key)));
    SendMessage(frame, WM_UPDATENUMBER, static_cast<WPARAM>(m_nKind), 0);
    if (m_lRegKey)
        SendMessage(frame, WM_UPDATEREG, VIEW_KIND_CONTI, m_lRegKey);
}

void CHostTestView::OnUpdateReg(VmrMessageEvent& event)
{
    m_received.emplace_back(event.GetWParam(), event.GetLParam());
    if (m_print)
        m_print(wxString::Format("view WM_UPDATEREG %ld %ld", static_cast<long>(event.GetWParam()),
                                 static_cast<long>(event.GetLParam())));
    event.SetResult(1);
}

} // namespace shvwhost
