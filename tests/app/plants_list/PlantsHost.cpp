/*
 * Hosts a plants view in a frame and answers the messages it sends. The constructor builds the
 * work area and the panes and binds the handlers, so they are in place before OpenView creates a
 * view and runs its initial update. Selection and count messages are logged in order and then
 * acted on; the two list requests are only answered. The notes pane is the one editable state, and
 * it is moved to and from the database as plants are left and selected.
 */
#include "PlantsHost.h"

#include "plants/MainMessages.h"
#include "utl/Format.h"

#include <wx/sizer.h>

PlantsHost::PlantsHost(const db::CSession& session) : wxFrame(nullptr, wxID_ANY, "Brivolta"), m_session(session)
{
    SetSize(900, 600);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_work = new wxWindow(this, wxID_ANY);
    m_work->SetSizer(new wxBoxSizer(wxVERTICAL));
    sizer->Add(m_work, 1, wxEXPAND);
    // The panes' lists, as the main window's panes make them.
    burners = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(300, 80), wxLC_REPORT);
    for (const char* title : {"Matricola", "Costruttore", "Modello"})
        burners->AppendColumn(title, wxLIST_FORMAT_LEFT, 90);
    interventions = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(300, 80), wxLC_REPORT);
    interventions->AppendColumn("Data", wxLIST_FORMAT_LEFT, 90);
    note = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(300, 60), wxTE_MULTILINE);
    sizer->Add(burners, 0, wxEXPAND);
    sizer->Add(interventions, 0, wxEXPAND);
    sizer->Add(note, 0, wxEXPAND);
    SetSizer(sizer);
    BindMessage(this, WM_SELECTRECORD, &PlantsHost::OnSelectRecord);
    BindMessage(this, WM_SETSTATUSCOUNT, &PlantsHost::OnSetStatusCount);
    BindMessage(this, WM_GETBRUCLIST, &PlantsHost::OnGetBrucList);
    BindMessage(this, WM_GETLISTOUT, &PlantsHost::OnGetListOut);
    Show();
}

PlantsHost::~PlantsHost()
{
    // The view goes first, while the work window and the panes it was given still exist; wx
    // destroys the child windows later, in the base destructors.
    CloseView();
}

CImpiantiView& PlantsHost::OpenView(CObArray& layout)
{
    CloseView();
    view = new CImpiantiView;
    view->Create(m_work);
    m_work->GetSizer()->Add(&view->GetListCtrl(), 1, wxEXPAND);
    // The frame's layout sizes m_work, and the second call then places the new list inside it. If
    // m_work keeps its size, the first call alone would not lay out its contents.
    Layout();
    m_work->Layout();
    view->Attach(this, &layout, m_session, note);
    view->OnInitialUpdate();
    return *view;
}

void PlantsHost::CloseView()
{
    // Deleting null does nothing and the pointer is cleared, so closing twice, or closing before
    // the destructor runs, is harmless.
    delete view;
    view = nullptr;
}

// The low word 1 marks a selection change, and the high word tells selecting (nonzero) from
// leaving (0). With lParam 7, words 1 and 1 list "7" and load its note; words 1 and 0 empty the
// list and store the pane in plant 7. Leaving must arrive before the next selection, or the new
// plant's note would be saved in the old one.
LRESULT PlantsHost::OnSelectRecord(WPARAM wParam, LPARAM lParam)
{
    messages.push_back({WM_SELECTRECORD, wParam, lParam});
    if (LOWORD(wParam) == 1) {
        // The interventions list follows the plant: one row for the plant selected.
        interventions->DeleteAllItems();
        if (HIWORD(wParam))
            interventions->InsertItem(0, wxString::Format("%ld", static_cast<long>(lParam)));
        SyncNote(static_cast<long>(lParam), HIWORD(wParam) == 0, true);
    } else if (wParam == 0) {
        SyncNote(static_cast<long>(lParam), true, true);
    }
    return 0;
}

void PlantsHost::SyncNote(long id, bool save, bool clear)
{
    std::unique_ptr<db::Statement> st;
    db::Connection& conn = *m_session.GetConnection();
    if (save) {
        const std::string text = note->GetValue().utf8_string();
        if (FAILED(conn.Prepare("UPDATE Impianti SET Note = ? WHERE IDImpianto = ?", st)))
            return;
        // An emptied pane is stored as null, not as empty text.
        text.empty() ? st->BindNull(1) : st->BindText(1, text);
        st->BindInt(2, id);
        st->Execute();
        if (clear)
            note->ChangeValue(wxString());
        return;
    }
    if (FAILED(conn.Prepare("SELECT Note FROM Impianti WHERE IDImpianto = ?", st)))
        return;
    st->BindInt(1, id);
    if (FAILED(st->Execute()) || st->MoveNext() != S_OK)
        return;
    // ChangeValue sends no text event, so loading a note does not look like typing.
    note->ChangeValue(st->IsNull(0) ? wxString() : wxString::FromUTF8(std::string(st->GetText(0))));
}

LRESULT PlantsHost::OnSetStatusCount(WPARAM wParam, LPARAM lParam)
{
    messages.push_back({WM_SETSTATUSCOUNT, wParam, lParam});
    status = LOWORD(wParam) == 1 ? "Clienti visualizzati: " + FormatInteger(static_cast<long>(lParam)) : wxString();
    return 0;
}

LRESULT PlantsHost::OnGetBrucList(WPARAM, LPARAM)
{
    // The pointer becomes a wxWindow* before it becomes an integer, so the receiver must convert
    // it back to wxWindow* first and only then to the list type.
    return reinterpret_cast<LRESULT>(static_cast<wxWindow*>(burners));
}

LRESULT PlantsHost::OnGetListOut(WPARAM, LPARAM)
{
    return reinterpret_cast<LRESULT>(static_cast<wxWindow*>(interventions));
}
