// The articles register in the test host: "articoli" shows the host company's stock summary
// with a default layout of 14 columns and the four side lists under it (delivery notes, orders,
// invoices and variants; a double click on a document asks the view to open it). --set
// esempio=1 first adds a few articles of the host's company and one of another company. With
// --set quit=1 it closes once the view has been filled; otherwise it stays until the frame
// closes. Prints the number of rows, the title and the shown rows (code and description).
//
// Every frame of the host answers WM_RECORDNEW and WM_RECORDOPEN of VIEW_KIND 3 (the kit
// dialog, the document rows) through the articles view shown, or an invisible one without
// filters when none is, unless the run scripts that answer (--answer-open 3=<key>); --set
// carta=ok or carta=annulla presses that button of the card once it shows.
#include "HostRegisterList.h"
#include "HostRegistry.h"

#include "ModelliDoc.h"
#include "ModelliView.h"
#include "TestFrame.h"
#include "ViewProtocol.h"
#include "framework/BoundQuery.h"
#include "registers/ArticoliView.h"

#include "utl/ListObject.h"

#include <wx/aui/framemanager.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <array>
#include <memory>

namespace shvwhost {

namespace {

// The host's own titles of the articles' columns.
const wchar_t* const kTitles[] = {L"Codice",        L"Descrizione",    L"Categoria",     L"Stato",
                                  L"Tipo",          L"Caricato",       L"Caricato 2ª UM", L"Scaricato",
                                  L"Scaricato 2ª UM", L"Giacenza",     L"Giacenza 2ª UM", L"Valore caricato",
                                  L"Valore scaricato", L"Valore giacenza"};
constexpr int kColumns = 14;
// Wide enough for each title.
const int kWidths[] = {70, 200, 110, 70, 90, 110, 120, 110, 125, 110, 125, 120, 130, 125};
constexpr int kSideWidth = 95;

// The articles view the "articoli" factory shows, while it does.
CArticoliView* s_shown = nullptr;

void DefaultLayout(CObArray& layout)
{
    for (int i = 0; i < kColumns; ++i) {
        auto* c = new CListObject(kTitles[i]);
        c->m_bVisible = true;
        c->m_nSort = 2;
        c->m_nOrder = static_cast<UINT>(i);
        c->m_nWidth = static_cast<UINT>(kWidths[i]);
        layout.Add(c);
    }
}

void FreeLayout(CObArray& layout)
{
    for (INT_PTR i = 0; i < layout.GetSize(); ++i)
        delete layout[i];
    layout.RemoveAll();
}

// Articles of the host's company (a kit with a variant among them, units, a category under a
// root) and one article of another company.
void AddExample(db::CSession& session, long company)
{
    const LONG ditta = company;
    shvw::ExecuteBound(session, L"INSERT INTO UnMis (IDDitta, Sigla, Descrizione) VALUES (?, 'PZ', 'Pezzi')", {ditta});
    std::vector<LONG> ids;
    shvw::ReadIds(session, L"SELECT MAX(IDUM) FROM UnMis", {}, ids);
    const LONG pz = ids.empty() ? 0 : ids.front();
    struct Article {
        const wchar_t* codice;
        const wchar_t* descrizione;
        const wchar_t* tipo;
        LONG hasVar;
        LONG ditta;
    };
    const Article articles[] = {{L"A001", L"Caldaia murale 24 kW", L"Standard", 0, ditta},
                                {L"A002", L"Valvola gas", L"Standard", 1, ditta},
                                {L"K001", L"Kit fumi coassiale", L"Kit", 1, ditta},
                                {L"X001", L"Articolo di un'altra ditta", L"Standard", 0, ditta + 1000}};
    for (const Article& a : articles) {
        shvw::ExecuteBound(session,
                           L"INSERT INTO Articoli (IDDitta, Codice, Descrizione, IDUMBase, PesoSpec, TrexDue, Tipo, Stato) "
                           L"VALUES (?, ?, ?, ?, 1, 0, 0, 0)",
                           {a.ditta, std::wstring(a.codice), std::wstring(a.descrizione), pz});
        ids.clear();
        shvw::ReadIds(session, L"SELECT MAX(IDArticolo) FROM Articoli", {}, ids);
        shvw::ExecuteBound(session,
                           L"INSERT INTO Giacenze (IDArticolo, IDDitta, Codice, Descrizione, Stato, Tipo, UM1, Carico1, "
                           L"Scarico1, Giacenza1, HasVar, ValCarico, ValScarico, ValGiacenza) "
                           L"VALUES (?, ?, ?, ?, 'Solido', ?, 'PZ', 3, 1, 2, ?, 30, 10, 20)",
                           {ids.empty() ? LONG(0) : ids.front(), a.ditta, std::wstring(a.codice),
                            std::wstring(a.descrizione), std::wstring(a.tipo), a.hasVar});
    }
}

// An article's card asked by another window: through the view shown (refreshed first), or an
// invisible one of the whole register.
LRESULT OpenArticleCard(HostContext& context, UINT message, LPARAM lParam)
{
    CCardInProgress card;
    if (const wxString answer = context.Member("carta"); !answer.empty())
        AnswerCard("Gestione Articolo", answer);
    if (s_shown) {
        CListCtrl& list = s_shown->GetListCtrl();
        SendMessage(&list, WM_UPDATEALLDATA, VIEW_KIND_ARTICOLI, 0);
        return SendMessage(&list, message, 0, lParam);
    }
    CObArray layout;
    DefaultLayout(layout);
    auto hidden = std::make_unique<CArticoliView>();
    hidden->m_pColumns = &layout;
    GiveHostData(*hidden, context);
    const LRESULT result = SendToHiddenView(context, std::move(hidden), message, 0, lParam);
    FreeLayout(layout);
    return result;
}

const bool s_cardRegistered = [] {
    RegisterFrameSetup([](HostContext& context) {
        HostContext* shared = &context;
        context.frame.SetCardOpener(VIEW_KIND_ARTICOLI, [shared](UINT message, LPARAM lParam) {
            // A run that scripts the answer (--answer-open 3=<id>) means it.
            LRESULT answer = 0;
            if (shared->frame.FindScriptedAnswer(message, VIEW_KIND_ARTICOLI, answer))
                return answer;
            return OpenArticleCard(*shared, message, lParam);
        });
    });
    return true;
}();

int RunArticoli(HostContext& context)
{
    testenv::CTestFrame& frame = context.frame;
    if (context.Member("esempio") == "1")
        AddExample(context.session, context.company);
    CObArray layout;
    DefaultLayout(layout);
    auto* view = new CArticoliView();
    view->m_pColumns = &layout;
    GiveHostData(*view, context);

    auto* menu = new wxMenu;
    menu->Append(CModelliView::ID_FILE_PRINT, "&Stampa");
    menu->Append(CModelliView::ID_FILE_PRINT_PREVIEW, "&Anteprima di stampa");
    menu->Append(wxID_HELP, "&Aiuto");
    auto* bar = new wxMenuBar;
    bar->Append(menu, "&Articoli");
    frame.SetMenuBar(bar);

    frame.SetSize(wxSize(1240, 760));
    frame.Centre();
    frame.ShowView(std::unique_ptr<CListView>(view), new CModelliDoc());
    CListCtrl& list = view->GetListCtrl();
    s_shown = view;

    auto* pane = new wxPanel(&frame);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    const std::array<CListCtrl*, 4> sides = {
        RegisterSideList(pane, "D.D.T.", {"Numero", "Descrizione", "Data", "Causale"}, kSideWidth),
        RegisterSideList(pane, "Ordini", {"Numero", "Descrizione", "Data", "Evasione"}, kSideWidth),
        RegisterSideList(pane, "Fatture", {"Numero", "Descrizione", "Data", "Causale"}, kSideWidth),
        RegisterSideList(pane, "Varianti",
                         {"Codice", "Descrizione", "Prezzo", "Caricato", "Scaricato", "Giacenza", "Valore caricato",
                          "Valore scaricato", "Valore giacenza"},
                         kSideWidth),
    };
    for (size_t i = 0; i < sides.size(); ++i) {
        sizer->Add(sides[i], 1, wxEXPAND | wxALL, 2);
        if (i == 3)
            continue; // the variants open nothing
        const WPARAM which = i + 1;
        sides[i]->Bind(wxEVT_LIST_ITEM_ACTIVATED, [&list, which](wxListEvent& event) {
            SendMessage(&list, WM_LISTDBLCLK, which, event.GetIndex());
        });
    }
    pane->SetSizer(sizer);
    frame.GetAuiManager().AddPane(pane, wxAuiPaneInfo().Bottom().MinSize(wxSize(-1, 150)).CaptionVisible(false));
    frame.GetAuiManager().Update();
    view->SetListMovimenti(sides[0]);
    view->SetListOrdini(sides[1]);
    view->SetListFatture(sides[2]);
    view->SetListVarianti(sides[3]);

    SendMessage(&list, WM_UPDATETITLE);
    list.SetFocus();

    context.print(wxString::Format("voci %d", list.GetItemCount()));
    context.print("titolo " + frame.GetTitle());
    for (int r = 0; r < list.GetItemCount() && r < 50; ++r)
        context.print("riga " + view->GetCellText(r, 0) + " " + view->GetCellText(r, 1));

    StayUntilClosed(context);
    s_shown = nullptr;
    // The view goes before the layout it reads.
    frame.ShowView(std::make_unique<CListView>());
    FreeLayout(layout);
    return 0;
}

const bool s_articoliRegistered = [] {
    HostFactory factory;
    factory.kind = HostFactory::Kind::Dialog;
    factory.run = RunArticoli;
    RegisterFactory("articoli", std::move(factory));
    return true;
}();

} // namespace

} // namespace shvwhost
