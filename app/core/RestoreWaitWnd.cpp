/*
 * Keeps at most one wait window, held in c_pCurrent. ShowWaiting makes it and CloseWaiting takes
 * it down; in between the caller waits through Pause, which handles events in short slices so that
 * the window stays painted.
 */
#include "core/RestoreWaitWnd.h"

#include <wx/app.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>
#include <thread>

CRestoreWaitWnd* CRestoreWaitWnd::c_pCurrent = nullptr;

CRestoreWaitWnd::CRestoreWaitWnd()
    // No close box: closing it would not stop the wait, which ends on its own.
    : wxFrame(nullptr, wxID_ANY, "Brivolta", wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSTAY_ON_TOP)
{
    auto* panel = new wxPanel(this);
    m_text = new wxStaticText(panel, wxID_ANY,
                              "Ripristino dell'archivio dati in attesa: chiudere tutti i client di Brivolta che ne "
                              "fanno uso.\nAttendere prego...");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_text, 0, wxALL, 20);
    panel->SetSizer(sizer);
    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    frameSizer->Add(panel, 1, wxEXPAND);
    SetSizerAndFit(frameSizer);
    SetCursor(wxCursor(wxCURSOR_WAIT));
    panel->SetCursor(wxCursor(wxCURSOR_WAIT));
    Centre(wxBOTH);
}

CRestoreWaitWnd::~CRestoreWaitWnd()
{
    // Covers a window destroyed by some other way than CloseWaiting, which has already cleared the
    // pointer.
    if (c_pCurrent == this)
        c_pCurrent = nullptr;
}

void CRestoreWaitWnd::ShowWaiting()
{
    if (c_pCurrent || !wxTheApp)
        return;
    c_pCurrent = new CRestoreWaitWnd;
    c_pCurrent->Show();
    c_pCurrent->Raise();
    wxBeginBusyCursor();
    // A span of zero still yields once, which lets the new window paint before the caller goes on.
    Pause(std::chrono::milliseconds(0));
}

void CRestoreWaitWnd::CloseWaiting()
{
    if (!c_pCurrent)
        return;
    CRestoreWaitWnd* window = c_pCurrent;
    // Cleared first, so an event handled during the closing finds no current window; the busy
    // cursor is ended once for the one begun in ShowWaiting.
    c_pCurrent = nullptr;
    wxEndBusyCursor();
    window->Hide();
    window->Destroy();
}

void CRestoreWaitWnd::Pause(std::chrono::milliseconds span)
{
    const auto until = std::chrono::steady_clock::now() + span;
    for (;;) {
        // With true, a call made from inside another yield returns quietly instead of raising an
        // assertion.
        if (wxTheApp)
            wxTheApp->Yield(true);
        const auto left = until - std::chrono::steady_clock::now();
        if (left <= left.zero())
            return;
        // Sleeps at most 10 ms at a time: a span of 25 ms takes slices of about 10, 10 and 5, with
        // events handled between them.
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(left, std::chrono::milliseconds(10)));
    }
}

wxString CRestoreWaitWnd::GetText() const
{
    return m_text->GetLabel();
}
