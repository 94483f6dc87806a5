// The balance print of the chart of accounts in the test host: "bilancio" shows the host
// company's chart (--set mode=2 the cost centres, 3 to 5 the reclassification trees) with a
// menu of print, direct print and preview, whose selection dialog the user fills in.
// --set pdf=<file> answers the dialog (every top-level item checked, --set tipo=<kind>,
// --set saldo=1 the opening balance, --set solo=1 the balance only) and prints to the file;
// --set anteprima=1 does the same into the preview, closes it and prints the title again.
// --set dialogo=1 opens the dialog for the user (on screen until answered).
#include "HostRegistry.h"

#include "TestFrame.h"
#include "ViewProtocol.h"
#include "ModelliView.h"
#include "accounting/ContiView.h"
#include "accounting/PrintContiDlg.h"

#include <wx/aui/framemanager.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/treectrl.h>

#include <memory>

namespace shvwhost {

namespace {

// The user of --set pdf and --set anteprima.
int AnswerDialog(CPrintContiDlg& dlg, HostContext& context)
{
    dlg.OnInitDialog();
    const long kind = wxAtol(context.Member("tipo", "0"));
    for (int i = 0; i < dlg.m_lcStampe->GetItemCount(); ++i)
        dlg.m_lcStampe->SetItemState(i, i == kind ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
    static_cast<wxCheckBox*>(dlg.FindWindow(CPrintContiDlg::IDC_SALDO_INIZIALE))->SetValue(context.Member("saldo") == "1");
    static_cast<wxCheckBox*>(dlg.FindWindow(CPrintContiDlg::IDC_SOLO_SALDO))->SetValue(context.Member("solo") == "1");
    wxTreeItemIdValue cookie;
    const wxTreeItemId root = dlg.m_tcConti->GetRootItem();
    for (wxTreeItemId item = dlg.m_tcConti->GetFirstChild(root, cookie); item.IsOk();
         item = dlg.m_tcConti->GetNextChild(root, cookie)) {
        wxTreeEvent click(wxEVT_TREE_STATE_IMAGE_CLICK, dlg.m_tcConti, item);
        dlg.m_tcConti->ProcessWindowEvent(click);
    }
    Press(&dlg, wxEVT_BUTTON, wxID_OK);
    return dlg.GetReturnCode();
}

int RunBilancio(HostContext& context)
{
    testenv::CTestFrame& frame = context.frame;
    auto view = std::make_unique<CContiView>();
    view->m_session = &context.session;
    view->m_lIDDitta = context.company;
    view->m_stFrom = context.from;
    view->m_stTo = context.to;
    view->m_nMode = wxAtoi(context.Member("mode", "1"));

    auto* menu = new wxMenu;
    menu->Append(CModelliView::ID_FILE_PRINT, "&Stampa");
    menu->Append(CModelliView::ID_FILE_PRINT_DIRECT, "Stampa &diretta");
    menu->Append(CModelliView::ID_FILE_PRINT_PREVIEW, "&Anteprima di stampa");
    auto* bar = new wxMenuBar;
    bar->Append(menu, "&File");
    frame.SetMenuBar(bar);
    // The frame's menu commands go to the view.
    frame.Bind(wxEVT_MENU, [&view](wxCommandEvent& event) {
        if (!view->ProcessEvent(event))
            event.Skip();
    }, CModelliView::ID_FILE_PRINT, CModelliView::ID_FILE_PRINT_PREVIEW);

    view->Create(&frame);
    frame.GetAuiManager().AddPane(view->GetWindow(), wxAuiPaneInfo().CenterPane());
    frame.GetAuiManager().Update();
    frame.SetActiveView(view->GetWindow());
    view->OnInitialUpdate();
    SendMessage(view->GetWindow(), WM_UPDATETITLE);

    const wxString pdf = context.Member("pdf");
    if (!pdf.empty() || context.Member("anteprima") == "1")
        view->m_runPrintDlg = [&context](CPrintContiDlg& dlg) { return AnswerDialog(dlg, context); };
    if (!pdf.empty()) {
        const bool done = view->PrintBalance(PrintTarget::Pdf, pdf);
        context.print(wxString::Format("pdf %s", done ? "scritto" : "non scritto"));
    } else if (context.Member("anteprima") == "1") {
        frame.SetTitle("altro"); // the preview's end gives the view's title back
        view->OnFilePrintPreview();
        context.print(wxString::Format("anteprima %s", view->GetPreviewFrame() ? "aperta" : "non aperta"));
        if (wxWindow* preview = view->GetPreviewFrame())
            preview->Close(true);
        for (int i = 0; i < 20; ++i)
            wxYield();
        context.print("titolo " + frame.GetTitle());
    } else if (context.Member("dialogo") == "1") {
        frame.CallAfter([&view] { view->OnFilePrintPreview(); });
    }

    StayUntilClosed(context);
    frame.GetAuiManager().DetachPane(view->GetWindow());
    view.reset();
    return 0;
}

const bool s_bilancioRegistered = [] {
    HostFactory factory;
    factory.kind = HostFactory::Kind::Dialog;
    factory.run = RunBilancio;
    RegisterFactory("bilancio", std::move(factory));
    return true;
}();

} // namespace

} // namespace shvwhost
