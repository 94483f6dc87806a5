/*
 * Hosts the view under test in a real frame, with a work area above and a movements list below.
 * Messages from the view arrive at the two handlers, which record them and then update the list or
 * the status texts. The view needs the list and the work window, so it is closed before they go.
 */
#include "WarehouseHost.h"

#include "plants/MainMessages.h"
#include "utl/Format.h"

#include <wx/sizer.h>

WarehouseHost::WarehouseHost(const db::CSession& session)
    : wxFrame(nullptr, wxID_ANY, "Brivolta"), m_session(session)
{
    SetSize(900, 600);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_work = new wxWindow(this, wxID_ANY);
    m_work->SetSizer(new wxBoxSizer(wxVERTICAL));
    sizer->Add(m_work, 1, wxEXPAND);
    movements = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(300, 80), wxLC_REPORT);
    movements->AppendColumn("Numero", wxLIST_FORMAT_LEFT, 90);
    sizer->Add(movements, 0, wxEXPAND);
    SetSizer(sizer);
    BindMessage(this, WM_SELECTRECORD, &WarehouseHost::OnSelectRecord);
    BindMessage(this, WM_SETSTATUSCOUNT, &WarehouseHost::OnSetStatusCount);
    Show();
}

WarehouseHost::~WarehouseHost()
{
    // Runs before the base destructor destroys the child windows, while the view's parent and list
    // still exist.
    CloseView();
}

CMagazzinoView& WarehouseHost::OpenView(CObArray& layout)
{
    CloseView();
    view = new CMagazzinoView;
    view->Create(m_work);
    m_work->GetSizer()->Add(&view->GetListCtrl(), 1, wxEXPAND);
    Layout();
    m_work->Layout();
    view->Attach(this, &layout, m_session, movements);
    view->OnInitialUpdate();
    return *view;
}

void WarehouseHost::CloseView()
{
    delete view;
    view = nullptr;
}

LRESULT WarehouseHost::OnSelectRecord(WPARAM wParam, LPARAM lParam)
{
    messages.push_back({WM_SELECTRECORD, wParam, lParam});
    // As the movements list does: it empties, and fills for an article selected.
    if (LOWORD(wParam) == 2) {
        movements->DeleteAllItems();
        // Only wParam exactly 2 with lParam 0 leaves the list empty; a wParam of 0x10002 with
        // lParam 0 adds a row "0".
        if (wParam != 2 || lParam != 0)
            movements->InsertItem(0, wxString::Format("%ld", static_cast<long>(lParam)));
    }
    return 0;
}

LRESULT WarehouseHost::OnSetStatusCount(WPARAM wParam, LPARAM lParam)
{
    messages.push_back({WM_SETSTATUSCOUNT, wParam, lParam});
    const wxString count = FormatInteger(static_cast<long>(lParam));
    // A nonzero high word takes precedence over the low word, so a single message adds at most one
    // status text.
    if (HIWORD(wParam) != 0)
        statuses.push_back("Pagine totali da stampare " + count);
    else if (LOWORD(wParam) == 2)
        statuses.push_back("Articoli visualizzati: " + count);
    return 0;
}
