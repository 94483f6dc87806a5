// The first-note journal in the test host: "primanota" shows the host company's entries of the
// host period with the host's nine descriptors, kept in the profile (section "Lists", value
// "PrimaNota", the descriptors' archive) and written back at close after WM_CLOSEPARAM. A menu
// offers printing, the preview and help. Prints the number of rows, the title, the shown rows
// (number, date, description, debit) and the selected entries. Members: quit=1 closes once the
// view has been filled; condizione=<position>:<text> stores that SQL text as the descriptor's
// condition, active, before the layout is saved (a layout someone edited by hand); nuovo=ok makes a
// new entry (the entry dialog answered with OK) and prints its id, number, protocol and date, and
// the messages shown; with pausa=<path> the dialog, once up with a line typed, creates
// <path>.pronto and waits for <path>.via before OK, so that a test can run another workstation
// meanwhile. Every frame of the host passes WM_UPDATEREG (15, entry) to the journal shown, or to an
// invisible one on the same session when none is, which writes the entry's summary.
#include "HostRegisterList.h"
#include "HostRegistry.h"

#include "Gui.h"
#include "MessageBoxHook.h"
#include "ModelliDoc.h"
#include "ModelliView.h"
#include "TestFrame.h"
#include "ViewProtocol.h"
#include "accounting/PNDlg.h"
#include "accounting/PNView.h"
#include "data/PNSet.h"
#include "utl/Format.h"

#include "utl/ListObject.h"
#include "win/archive.h"
#include "win/profile.h"

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <exception>
#include <memory>

namespace shvwhost {

namespace {

const wchar_t* const kTitles[] = {L"Numero", L"Protocollo", L"Data", L"Descrizione", L"Rif. fattura",
                                  L"Dare", L"Avere", L"Saldo", L"Numerazione"};
constexpr int kDescriptors = 9;

void DeleteAll(CObArray& layout)
{
    for (INT_PTR i = 0; i < layout.GetSize(); ++i)
        delete layout[i];
    layout.RemoveAll();
}

void DefaultLayout(CObArray& layout)
{
    for (int i = 0; i < kDescriptors; ++i) {
        auto* c = new CListObject(kTitles[i]);
        c->m_bVisible = true;
        c->m_nSort = 2;
        c->m_nOrder = static_cast<UINT>(i);
        c->m_nWidth = i == 3 ? 260 : i == 8 ? 120 : 90;
        layout.Add(c);
    }
}

// The saved layout, or the host's own when there is none or it cannot be read.
void LoadLayout(CObArray& layout)
{
    std::vector<BYTE> data;
    if (GetAppProfile().GetProfileBinary("Lists", "PrimaNota", data) && !data.empty()) {
        try {
            CArchive ar(data);
            ReadListLayout(ar, layout);
            if (layout.GetSize() == kDescriptors)
                return;
        } catch (const std::exception&) {
        }
        DeleteAll(layout);
    }
    DefaultLayout(layout);
}

void SaveLayout(CObArray& layout)
{
    std::vector<BYTE> data;
    {
        CArchive ar(data, CArchive::store);
        layout.Serialize(ar);
        ar.Close();
    }
    GetAppProfile().WriteProfileBinary("Lists", "PrimaNota", data.data(), static_cast<UINT>(data.size()));
}

// The journal's list while "primanota" shows it.
CListCtrl* s_shownJournal = nullptr;

// WM_UPDATEREG (15, entry) for the journal: the one shown, else an invisible one over the
// company's entries on the host's session.
LRESULT SendToJournal(HostContext& context, WPARAM wParam, LPARAM lParam)
{
    if (s_shownJournal)
        return SendMessage(s_shownJournal, WM_UPDATEREG, wParam, lParam);
    CObArray layout;
    DefaultLayout(layout);
    auto hidden = std::make_unique<CPNView>();
    hidden->m_pColumns = &layout;
    GiveHostData(*hidden, context);
    const LRESULT answer = SendToHiddenView(context, std::move(hidden), WM_UPDATEREG, wParam, lParam);
    DeleteAll(layout);
    return answer;
}

// The frame's relay of the journal's notifications; lives as long as the host.
wxEvtHandler& JournalRelay()
{
    static wxEvtHandler relay;
    return relay;
}

const bool s_journalRelayRegistered = [] {
    RegisterFrameSetup([](HostContext& context) {
        HostContext* shared = &context;
        JournalRelay().Bind(
            wxEVT_VMR_MESSAGE,
            [shared](VmrMessageEvent& event) {
                event.SetResult(SendToJournal(*shared, event.GetWParam(), event.GetLParam()));
            },
            static_cast<int>(WM_UPDATEREG));
        context.frame.SetUpdateRegTarget(VIEW_KIND_PRIMANOTA, &JournalRelay());
    });
    return true;
}();

// pausa=<path>: <path>.pronto once the dialog is up, then a wait for <path>.via.
void WaitForGo(const wxString& pause)
{
    if (pause.empty())
        return;
    wxFFile(pause + ".pronto", "w").Close();
    // The dialog keeps painting while it waits.
    while (!wxFileExists(pause + ".via")) {
        testenv::PumpEvents();
        wxMilliSleep(50);
    }
}

// A new entry through the view, its dialog answered with OK (at once, or once let go).
void NewEntry(HostContext& context, CListCtrl& list)
{
    testenv::MessageBoxHook hook;
    const wxString pause = context.Member("pausa");
    testenv::DriveNextModal<CPNDlg>(hook, [pause](CPNDlg& dialog) {
        if (!pause.empty()) {
            // Something typed, as the user would, while the other workstation works.
            dialog.GetField(CPNDlg::IDC_DESCRIZIONE)->ChangeValue("Registrazione lasciata aperta");
            WaitForGo(pause);
        }
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(dialog.FindWindow(wxID_OK));
        dialog.FindWindow(wxID_OK)->ProcessWindowEvent(ok);
    });
    const long id = static_cast<long>(SendMessage(&list, WM_RECORDNEW));
    context.print(wxString::Format("nuovo %ld", id));
    for (const wxString& message : hook.messages())
        context.print("messaggio " + message);
    MOVIMENTI::CPNSet record;
    record.m_IDPrimaNotaParam = id;
    if (id <= 0 || record.OpenRowset(context.session) != S_OK || record.MoveFirst() != S_OK)
        return;
    context.print(wxString::Format("numero %s protocollo %ld data %s", record.m_Numero,
                                   static_cast<long>(record.m_NumProt),
                                   COleDateTime(record.m_Data).Format("%d/%m/%Y %H:%M:%S")));
}

int RunPrimaNota(HostContext& context)
{
    testenv::CTestFrame& frame = context.frame;
    CObArray layout;
    LoadLayout(layout);
    auto* view = new CPNView();
    view->m_pColumns = &layout;
    view->m_session = context.session;
    view->m_nIDDitta = context.company;
    COleDateTime(context.from).GetAsSystemTime(view->m_stFrom);
    COleDateTime(context.to).GetAsSystemTime(view->m_stTo);

    auto* menu = new wxMenu;
    menu->Append(CModelliView::ID_FILE_PRINT, "&Stampa");
    menu->Append(CModelliView::ID_FILE_PRINT_PREVIEW, "&Anteprima di stampa");
    menu->Append(wxID_HELP, "&Aiuto");
    auto* bar = new wxMenuBar;
    bar->Append(menu, "&Prima nota");
    frame.SetMenuBar(bar);
    frame.SetSize(wxSize(1100, 700));
    frame.Centre();
    frame.ShowView(std::unique_ptr<CListView>(view), new CModelliDoc());
    CListCtrl& list = view->GetListCtrl();
    s_shownJournal = &list;
    SendMessage(&list, WM_UPDATETITLE);
    list.SetFocus();
    if (context.Member("nuovo") == "ok")
        NewEntry(context, list);

    context.print(wxString::Format("voci %d", list.GetItemCount()));
    context.print("titolo " + frame.GetTitle());
    for (int r = 0; r < list.GetItemCount() && r < 50; ++r)
        context.print("riga " + view->GetCellText(r, 0) + " " + view->GetCellText(r, 2) + " " +
                      view->GetCellText(r, 3) + " " + view->GetCellText(r, 5));
    for (long id : view->SelectedIds())
        context.print(wxString::Format("selezionata %ld", id));

    StayUntilClosed(context);
    SendMessage(&list, WM_CLOSEPARAM);
    const wxString condition = context.Member("condizione");
    long position = -1;
    if (condition.BeforeFirst(':').ToLong(&position) && position >= 0 && position < layout.GetSize()) {
        auto* c = static_cast<CListObject*>(layout[position]);
        c->m_strFilter = condition.AfterFirst(':');
        c->m_bFilterActive = true;
    }
    SaveLayout(layout);
    // The view goes before the layout it reads.
    s_shownJournal = nullptr;
    frame.ShowView(std::make_unique<CListView>());
    DeleteAll(layout);
    return 0;
}

const bool s_primaNotaRegistered = [] {
    HostFactory factory;
    factory.kind = HostFactory::Kind::Dialog;
    factory.run = RunPrimaNota;
    RegisterFactory("primanota", std::move(factory));
    return true;
}();

} // namespace

} // namespace shvwhost
