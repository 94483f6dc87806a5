// The customers list in the test host: "clienti" shows the host company's customers with a
// default layout of 15 columns, the four side lists under it (delivery notes, sites, invoices,
// first-note entries; a double click asks the view to open the row) and a menu with the map
// (1127), printing and help. WM_RECORDNEW and WM_RECORDOPEN of VIEW_KIND 1 that other windows
// send to the frame go to the view, after WM_UPDATEALLDATA (1, 0). With --set quit=1 it closes
// once the view has been filled; otherwise it stays until the frame closes. Prints the number
// of rows, the title and the shown rows (code and company name).
#include "HostRegistry.h"

#include "ModelliDoc.h"
#include "ModelliView.h"
#include "TestFrame.h"
#include "ViewProtocol.h"
#include "registers/ClientiView.h"

#include "utl/ListObject.h"

#include <wx/menu.h>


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

int RunClienti(HostContext& context)
{
    testenv::CTestFrame& frame = context.frame;
    CObArray layout;
    DefaultLayout(layout);
    auto* view = new CClientiView();
    view->m_pColumns = &layout;
    view->m_session = context.session;
    view->m_nIDDitta = context.company;
    view->m_stFrom.wYear = static_cast<WORD>(context.from.year);
    view->m_stFrom.wMonth = context.from.month;
    view->m_stFrom.wDay = context.from.day;
    view->m_stTo.wYear = static_cast<WORD>(context.to.year);
    view->m_stTo.wMonth = context.to.month;
    view->m_stTo.wDay = context.to.day;

    auto* menu = new wxMenu;
    menu->Append(ID_REGISTER_ITALY, "&Mappa delle province");
    menu->Append(CModelliView::ID_FILE_PRINT, "&Stampa");
    menu->Append(CModelliView::ID_FILE_PRINT_PREVIEW, "&Anteprima di stampa");
    menu->Append(wxID_HELP, "&Aiuto");
    auto* bar = new wxMenuBar;
    bar->Append(menu, "&Clienti");
    frame.SetMenuBar(bar);

    // Room for the shown columns and the four side lists.
    frame.SetSize(wxSize(1240, 760));
    frame.Centre();
    frame.ShowView(std::unique_ptr<CListView>(view), new CModelliDoc());
    CListCtrl& list = view->GetListCtrl();

    const std::vector<CListCtrl*> sides = AddSideLists(frame, list,
                                                       {{"Movimenti", {"Numero", "Descrizione", "Data", "Causale"}},
                                                        {"Commesse", {"Numero", "Descrizione", "Data", "Stato"}},
                                                        {"Fatture", {"Numero", "Descrizione", "Data", "Causale"}},
                                                        {"Prima nota", {"Numero", "Protocollo", "Descrizione", "Data"}}});
    view->SetListMovimenti(sides[0]);
    view->SetListCommesse(sides[1]);
    view->SetListFatture(sides[2]);
    view->SetListConti(sides[3]);
    RouteCards(frame, list, VIEW_KIND_CLIENTI);
    SendMessage(&list, WM_UPDATETITLE);
    list.SetFocus();

    context.print(wxString::Format("voci %d", list.GetItemCount()));
    context.print("titolo " + frame.GetTitle());
    for (int r = 0; r < list.GetItemCount() && r < 50; ++r)
        context.print("riga " + view->GetCellText(r, 0) + " " + view->GetCellText(r, 1));

    StayUntilClosed(context);
    // The view goes before the layout it reads.
    frame.ShowView(std::make_unique<CListView>());
    for (INT_PTR i = 0; i < layout.GetSize(); ++i)
        delete layout[i];
    return 0;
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
