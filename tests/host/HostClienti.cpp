// The customers list in the test host, and what the suppliers' shares with it: "clienti" shows the host company's customers with a
// default layout of 15 columns, the four side lists under it (delivery notes, sites, invoices,
// first-note entries; a double click asks the view to open the row) and a menu with the map
// (1127), printing and help. WM_RECORDNEW and WM_RECORDOPEN of VIEW_KIND 1 that other windows
// send to the frame go to the view, after WM_UPDATEALLDATA (1, 0). With --set quit=1 it closes
// once the view has been filled; otherwise it stays until the frame closes. Prints the number
// of rows, the title and the shown rows (code and company name).
#include "HostRegisterList.h"

#include "ModelliDoc.h"
#include "ModelliView.h"
#include "TestFrame.h"
#include "ViewProtocol.h"
#include "registers/ClientiView.h"

#include "utl/ListObject.h"

#include <wx/aui/framemanager.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <array>

namespace shvwhost {

namespace {

// The host's own titles of the customers' columns.
const wchar_t* const kTitles[] = {L"Codice", L"Ragione sociale", L"Nome", L"Indirizzo", L"Comune",
                                  L"Banca", L"Partita IVA", L"Codice fiscale", L"Telefono", L"Cellulare",
                                  L"Provincia", L"Regione", L"Dare", L"Avere", L"Saldo"};
constexpr int kShownAtStart = 12; // the amounts start hidden

void DefaultLayout(CObArray& layout)
{
    for (int i = 0; i < 15; ++i) {
        auto* c = new CListObject(kTitles[i]);
        c->m_bVisible = i < kShownAtStart;
        c->m_nSort = c->m_bVisible ? 2 : CListObject::kHidden;
        c->m_nOrder = static_cast<UINT>(i);
        c->m_nWidth = i == 1 ? 180 : 90;
        layout.Add(c);
    }
}

CListCtrl* SideList(wxWindow* parent, const wxString& title, const std::array<const char*, 4>& columns)
{
    auto* list = new CListCtrl(parent, wxID_ANY, wxDefaultPosition, wxSize(120, 140), LVS_REPORT | LVS_SHOWSELALWAYS);
    list->SetName(title);
    for (int c = 0; c < 4; ++c)
        list->InsertColumn(c, columns[static_cast<size_t>(c)], LVCFMT_LEFT, 70);
    return list;
}

} // namespace

int RunRegisterList(HostContext& context, const RegisterListHost& host)
{
    testenv::CTestFrame& frame = context.frame;
    CObArray layout;
    DefaultLayout(layout);
    CRegisterListView* view = host.view;
    view->m_pColumns = &layout;
    GiveHostData(*view, context);

    auto* menu = new wxMenu;
    menu->Append(host.mapCommand, "&Mappa delle province");
    menu->Append(CModelliView::ID_FILE_PRINT, "&Stampa");
    menu->Append(CModelliView::ID_FILE_PRINT_PREVIEW, "&Anteprima di stampa");
    menu->Append(wxID_HELP, "&Aiuto");
    auto* bar = new wxMenuBar;
    bar->Append(menu, host.menuTitle);
    frame.SetMenuBar(bar);

    // Room for the shown columns and the four side lists.
    frame.SetSize(wxSize(1240, 760));
    frame.Centre();
    frame.ShowView(std::unique_ptr<CListView>(view), new CModelliDoc());
    CListCtrl& list = view->GetListCtrl();

    auto* pane = new wxPanel(&frame);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    const std::array<CListCtrl*, 4> sides = {
        SideList(pane, "Movimenti", {"Numero", "Descrizione", "Data", "Causale"}),
        SideList(pane, host.thirdTitle, host.thirdColumns),
        SideList(pane, "Fatture", {"Numero", "Descrizione", "Data", "Causale"}),
        SideList(pane, "Prima nota", {"Numero", "Protocollo", "Descrizione", "Data"}),
    };
    for (size_t i = 0; i < sides.size(); ++i) {
        sizer->Add(sides[i], 1, wxEXPAND | wxALL, 2);
        const WPARAM which = i + 1;
        sides[i]->Bind(wxEVT_LIST_ITEM_ACTIVATED, [&list, which](wxListEvent& event) {
            SendMessage(&list, WM_LISTDBLCLK, which, event.GetIndex());
        });
    }
    pane->SetSizer(sizer);
    frame.GetAuiManager().AddPane(pane, wxAuiPaneInfo().Bottom().MinSize(wxSize(-1, 150)).CaptionVisible(false));
    frame.GetAuiManager().Update();
    host.attach(sides);

    // Cards of the register asked by other windows: the list is refreshed, then asked.
    const int kind = host.viewKind;
    frame.SetCardOpener(kind, [&list, kind](UINT asked, LPARAM lParam) {
        SendMessage(&list, WM_UPDATEALLDATA, static_cast<WPARAM>(kind), 0);
        return SendMessage(&list, asked, 0, lParam);
    });
    SendMessage(&list, WM_UPDATETITLE);
    list.SetFocus();

    PrintShownRows(*view, context, frame.GetTitle());

    StayUntilClosed(context);
    // The view goes before the layout it reads.
    frame.ShowView(std::make_unique<CListView>());
    for (INT_PTR i = 0; i < layout.GetSize(); ++i)
        delete layout[i];
    return 0;
}

namespace {

int RunClienti(HostContext& context)
{
    auto* view = new CClientiView();
    RegisterListHost host{view, "&Clienti", ID_REGISTER_ITALY, VIEW_KIND_CLIENTI, "Commesse",
                          {"Numero", "Descrizione", "Data", "Stato"}, [view](const std::array<CListCtrl*, 4>& sides) {
                              view->SetListMovimenti(sides[0]);
                              view->SetListCommesse(sides[1]);
                              view->SetListFatture(sides[2]);
                              view->SetListConti(sides[3]);
                          }};
    return RunRegisterList(context, host);
}

const bool s_clientiRegistered = [] {
    HostFactory factory;
    factory.kind = HostFactory::Kind::Dialog;
    factory.run = RunClienti;
    RegisterFactory("clienti", std::move(factory));
    return true;
}();

} // namespace

} // namespace shvwhost
