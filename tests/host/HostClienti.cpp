// The customers list in the test host, and what the suppliers' shares with it: "clienti" shows the host company's customers with a
// default layout of 15 columns, the four side lists under it (delivery notes, sites, invoices,
// first-note entries; a double click asks the view to open the row) and a menu with the map
// (1127), printing and help. WM_RECORDNEW and WM_RECORDOPEN of VIEW_KIND 1 that other windows
// send to the frame go to the view, after WM_UPDATEALLDATA (1, 0). With --set quit=1 it closes
// once the view has been filled; otherwise it stays until the frame closes. Prints the number
// of rows, the title and the shown rows (code and company name).
//
// Every frame of the host answers WM_RECORDOPEN and WM_RECORDNEW of a customer (1) or a
// supplier (2) through the list of that register shown, or through an invisible one without
// filters on the same session when none is, so that a card asked for by another view (the
// contacts' "Aggiungi a clienti") opens inside that view's transaction; the invisible list
// leaves the selection the user's list keeps alone. WM_UPDATEALLDATA (1, 0) is relayed to the
// customers view shown. A scripted answer (--answer-open 1=<id>) is taken as it stands;
// --set carta-cliente=ok (or annulla) presses OK (or Annulla) on the customer card that opens,
// --set carta-fornitore=ok|annulla on the supplier card.
#include "HostRegisterList.h"
#include "HostRegistry.h"

#include "ModelliDoc.h"
#include "ModelliView.h"
#include "PropSheetEx.h"
#include "Gui.h"
#include "TestFrame.h"
#include "ViewProtocol.h"
#include "registers/ClientiView.h"
#include "registers/FornitoriView.h"

#include "utl/ListObject.h"

#include <wx/aui/framemanager.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <array>
#include <map>
#include <memory>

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

// The register lists of parties shown by the "clienti" and "fornitori" factories, by VIEW_KIND,
// while they show.
std::map<int, CRegisterListView*> s_shown;

// A register's card that the frame answers, and how the host presses its buttons.
struct PartyCard {
    const char* member;   // --set <member>=ok|annulla
    const char* title;    // the card's title
    std::unique_ptr<CRegisterListView> (*make)();
};

const std::map<int, PartyCard>& PartyCards()
{
    static const std::map<int, PartyCard> cards = {
        {VIEW_KIND_CLIENTI,
         {"carta-cliente", "Gestione Cliente", [] { return std::unique_ptr<CRegisterListView>(new CClientiView()); }}},
        {VIEW_KIND_FORNITORI,
         {"carta-fornitore", "Gestione Fornitore",
          [] { return std::unique_ptr<CRegisterListView>(new CFornitoriView()); }}},
    };
    return cards;
}

// A party's card asked of the frame: the register's list shown (refreshed first), else an
// invisible list over the company's parties on the host's session.
LRESULT OpenPartyCard(HostContext& context, int kind, UINT message, LPARAM lParam)
{
    // The wait below lets queued events run, a --quit among them.
    CCardInProgress card;
    // A card shown before the window manager maps the frame would end up below it.
    testenv::MappedOnScreen(context.frame);
    const PartyCard& party = PartyCards().at(kind);
    if (const wxString answer = context.Member(party.member); !answer.empty())
        AnswerCard(party.title, answer);
    if (const auto shown = s_shown.find(kind); shown != s_shown.end()) {
        CListCtrl& list = shown->second->GetListCtrl();
        SendMessage(&list, WM_UPDATEALLDATA, static_cast<WPARAM>(kind), 0);
        return SendMessage(&list, message, 0, lParam);
    }
    CObArray layout;
    DefaultLayout(layout);
    std::unique_ptr<CRegisterListView> hidden = party.make();
    hidden->m_pColumns = &layout;
    GiveHostData(*hidden, context);
    hidden->m_bKeepSelection = false;
    LRESULT answer = 0;
    if (hidden->Create(&context.frame)) {
        CListCtrl* list = &hidden->GetListCtrl();
        list->Hide();
        hidden->OnInitialUpdate();
        answer = SendMessage(list, message, 0, lParam);
        hidden.reset(); // its list goes with it
    }
    for (INT_PTR i = 0; i < layout.GetSize(); ++i)
        delete layout[i];
    return answer;
}

const bool s_cardRegistered = [] {
    RegisterFrameSetup([](HostContext& context) {
        HostContext* shared = &context;
        for (const auto& [kind, party] : PartyCards())
            context.frame.SetCardOpener(kind, [shared, kind = kind](UINT message, LPARAM lParam) {
                LRESULT answer = 0;
                if (shared->frame.FindScriptedAnswer(message, kind, answer))
                    return answer;
                return OpenPartyCard(*shared, kind, message, lParam);
            });
        // A refresh of the customers reaches the view shown; the frame records it all the same.
        context.frame.Bind(
            wxEVT_VMR_MESSAGE,
            [](VmrMessageEvent& event) {
                event.Skip();
                const auto shown = s_shown.find(VIEW_KIND_CLIENTI);
                if (event.GetWParam() == VIEW_KIND_CLIENTI && shown != s_shown.end())
                    SendMessage(&shown->second->GetListCtrl(), WM_UPDATEALLDATA, VIEW_KIND_CLIENTI, 0);
            },
            static_cast<int>(WM_UPDATEALLDATA));
    });
    return true;
}();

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
    menu->Append(CModelliView::ID_FILE_PRINT_DIRECT, "Stampa &diretta");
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
        RegisterSideList(pane, "Movimenti", {"Numero", "Descrizione", "Data", "Causale"}, 70),
        RegisterSideList(pane, host.thirdTitle, {host.thirdColumns.begin(), host.thirdColumns.end()}, 70),
        RegisterSideList(pane, "Fatture", {"Numero", "Descrizione", "Data", "Causale"}, 70),
        RegisterSideList(pane, "Prima nota", {"Numero", "Protocollo", "Descrizione", "Data"}, 70),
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

    // Cards of the register asked by other windows: the list is refreshed, then asked. The
    // parties' cards have their opener on every frame, which finds this view while it shows.
    s_shown[host.viewKind] = view;
    SendMessage(&list, WM_UPDATETITLE);
    list.SetFocus();

    PrintShownRows(*view, context, frame.GetTitle());
    RunPrintScript(context, *view, host.viewKind);

    StayUntilClosed(context);
    s_shown.erase(host.viewKind);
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

LRESULT SendToHiddenView(HostContext& context, std::unique_ptr<CRegisterListView> hidden, UINT message, WPARAM wParam,
                         LPARAM lParam)
{
    LRESULT answer = 0;
    if (hidden && hidden->Create(&context.frame)) {
        hidden->m_bKeepSelection = false;
        CListCtrl* list = &hidden->GetListCtrl();
        list->Hide();
        hidden->OnInitialUpdate();
        answer = SendMessage(list, message, wParam, lParam);
    }
    return answer;
}

} // namespace shvwhost
