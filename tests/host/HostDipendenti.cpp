// The employees list in the test host: "dipendenti" shows the host company's employees
// ("Dipendenti") with a default layout of 12 columns, the four side lists under it (building
// sites, vehicles, operations, summary of hours; a double click asks the view to open the row)
// and a menu with the map (1129), printing and help. --set fixture=1 adds an employee with an
// exported day of work on a site and a vehicle first (rolled back at the end); --set dblclick=N
// then double-clicks the first row of side list N (the frame answers WM_RECORDOPEN of kind 6 or
// 5 with --answer-open); --set scheda=1 opens the selected employee's card. Prints the number of rows, the title, the shown rows (code and surname)
// and the side lists' rows.
//
// Every frame of the host answers WM_RECORDNEW and WM_RECORDOPEN of VIEW_KIND 4 (an agent of a
// customer's card, an employee of the vehicles' side list) through the employees view shown,
// refreshed first, or through an invisible one over the company's employees on the same session
// when none is. A scripted answer (--answer-open 4=<id>) is taken as it stands;
// --set carta-dipendente=ok|annulla presses OK or Annulla on the card that opens, and
// --set chiedi=N has the frame asked for employee N's card while the list shows.
#include "HostRegistry.h"
#include "HostRegisterList.h"

#include "ModelliDoc.h"
#include "ModelliView.h"
#include "TestFrame.h"
#include "ViewProtocol.h"
#include "framework/BoundQuery.h"
#include "registers/DipendentiView.h"

#include "utl/ListObject.h"

#include <wx/menu.h>
#include <wx/utils.h>

#include <memory>
#include <vector>

namespace shvwhost {

namespace {

// The host's own titles of the employees' columns; the telephones' as the list dials them.
const wchar_t* const kTitles[] = {L"Codice",    L"Cognome",        L"Nome",     L"Indirizzo",
                                  L"Comune",    L"Qualifica",      L"Codice fiscale", L"Telefono",
                                  L"Cellulare", L"Tipo",           L"Licenziamento",  L"Assunzione"};
const UINT kWidths[] = {70, 140, 120, 160, 120, 120, 150, 110, 110, 90, 110, 100};

void DefaultLayout(CObArray& layout)
{
    for (int i = 0; i < CDipendentiView::COL_COUNT; ++i) {
        auto* c = new CListObject(kTitles[i]);
        c->m_bVisible = true;
        c->m_nSort = 2;
        c->m_nOrder = static_cast<UINT>(i);
        c->m_nWidth = kWidths[i];
        layout.Add(c);
    }
}

void FreeLayout(CObArray& layout)
{
    for (INT_PTR i = 0; i < layout.GetSize(); ++i)
        delete layout[i];
}

// The employees view the "dipendenti" factory shows, while it does.
CDipendentiView* s_shownEmployees = nullptr;

// An employee with an exported day of work in the period on a site, with a vehicle and an
// operation.
void AddFixture(HostContext& context)
{
    db::CSession& session = context.session;
    const LONG ditta = context.company;
    const auto last = [&](const wchar_t* key) {
        std::vector<LONG> ids;
        return shvw::ReadIds(session, key, {}, ids) && !ids.empty() ? ids.front() : LONG(0);
    };
    shvw::ExecuteBound(session,
                       L"INSERT INTO Dipendenti (IDDitta, Codice, Cognome, Nome, Tipo, Telefono, OreLav) "
                       L"VALUES (?, ?, ?, ?, 1, ?, ?)",
                       {ditta, std::wstring(L"DIP001"), std::wstring(L"Bianchi"), std::wstring(L"Luca"),
                        std::wstring(L"0371 555"), 1.0 / 3});
    const LONG dipendente = last(L"SELECT MAX(IDDipendente) FROM Dipendenti");
    shvw::ExecuteBound(session, L"INSERT INTO Automezzi (IDDitta, Codice, Nome, Targa, Tipo, Dismesso) VALUES (?, ?, ?, ?, 1, 0)",
                       {ditta, std::wstring(L"AUT009"), std::wstring(L"Furgone Daily"), std::wstring(L"CD456EF")});
    const LONG mezzo = last(L"SELECT MAX(IDAutomezzo) FROM Automezzi");
    // The site and the plan start on the period's first day, bound as a date.
    const auto dated = [&](const char* sql, const wchar_t* key) {
        std::unique_ptr<db::Statement> st;
        if (FAILED(session.GetConnection()->Prepare(sql, st)) || FAILED(st->BindInt(1, ditta)) ||
            FAILED(st->BindDate(2, context.from)) || FAILED(st->Execute()))
            return LONG(0);
        return last(key);
    };
    const LONG cantiere = dated("INSERT INTO Cantieri (IDDitta, DataInit, Codice, Descrizione) VALUES (?, ?, 'CA09', "
                                "'Caldaia condominio')",
                                L"SELECT MAX(IDCantiere) FROM Cantieri");
    const LONG piano = dated("INSERT INTO Pianificazioni (IDDitta, Data, Esportato) VALUES (?, ?, 1)",
                             L"SELECT MAX(IDPianificazione) FROM Pianificazioni");
    shvw::ExecuteBound(session,
                       L"INSERT INTO SottoPiani (IDPianificazione, IDDipendente, IDCantiere, IDAutomezzo, Ore, TipoCant) "
                       L"VALUES (?, ?, ?, ?, ?, 1)",
                       {piano, dipendente, cantiere, mezzo, 10.0 / 24});
    context.print(wxString::Format("dipendente %ld cantiere %ld automezzo %ld", static_cast<long>(dipendente),
                                   static_cast<long>(cantiere), static_cast<long>(mezzo)));
}

// An employee's card asked of the frame: the view shown (refreshed first), else an invisible
// view over the company's employees on the host's session.
LRESULT OpenEmployeeCard(HostContext& context, UINT message, LPARAM lParam)
{
    CCardInProgress card;
    if (const wxString answer = context.Member("carta-dipendente"); !answer.empty())
        AnswerCard("Gestione Dipendente", answer);
    if (s_shownEmployees) {
        CListCtrl& list = s_shownEmployees->GetListCtrl();
        SendMessage(&list, WM_UPDATEALLDATA, VIEW_KIND_DIPENDENTI, 0);
        return SendMessage(&list, message, 0, lParam);
    }
    CObArray layout;
    DefaultLayout(layout);
    auto hidden = std::make_unique<CDipendentiView>();
    hidden->m_pColumns = &layout;
    hidden->m_bKeepSelection = false;
    GiveHostData(*hidden, context);
    LRESULT answer = 0;
    if (hidden->Create(&context.frame)) {
        CListCtrl* list = &hidden->GetListCtrl();
        list->Hide();
        hidden->OnInitialUpdate();
        answer = SendMessage(list, message, 0, lParam);
        hidden.reset(); // its list goes with it
    }
    FreeLayout(layout);
    return answer;
}

const bool s_cardRegistered = [] {
    RegisterFrameSetup([](HostContext& context) {
        HostContext* shared = &context;
        context.frame.SetCardOpener(VIEW_KIND_DIPENDENTI, [shared](UINT message, LPARAM lParam) {
            LRESULT answer = 0;
            if (shared->frame.FindScriptedAnswer(message, VIEW_KIND_DIPENDENTI, answer))
                return answer;
            return OpenEmployeeCard(*shared, message, lParam);
        });
    });
    return true;
}();

int RunDipendenti(HostContext& context)
{
    testenv::CTestFrame& frame = context.frame;
    const bool fixture = context.Member("fixture") == "1";
    if (fixture) {
        if (context.session.StartTransaction() != S_OK) {
            context.print("transazione non avviata");
            return 1;
        }
        AddFixture(context);
    }
    CObArray layout;
    DefaultLayout(layout);
    auto* view = new CDipendentiView();
    view->m_pColumns = &layout;
    GiveHostData(*view, context);

    auto* menu = new wxMenu;
    menu->Append(CDipendentiView::ID_ITALY, "&Mappa delle province");
    menu->Append(CModelliView::ID_FILE_PRINT, "&Stampa");
    menu->Append(CModelliView::ID_FILE_PRINT_DIRECT, "Stampa &diretta");
    menu->Append(CModelliView::ID_FILE_PRINT_PREVIEW, "&Anteprima di stampa");
    menu->Append(wxID_HELP, "&Aiuto");
    auto* bar = new wxMenuBar;
    bar->Append(menu, "&Dipendenti");
    frame.SetMenuBar(bar);

    frame.SetSize(wxSize(1240, 760));
    frame.Centre();
    frame.ShowView(std::unique_ptr<CListView>(view), new CModelliDoc());
    CListCtrl& list = view->GetListCtrl();
    s_shownEmployees = view;

    const std::vector<CListCtrl*> sides = AddSideLists(
        frame, list,
        {{"Cantieri", {"Codice", "Descrizione", "Inizio", "Fine", "Giorni", "Totale", "Ordinarie", "Straordinarie"}},
         {"Automezzi", {"Codice", "Nome", "Targa", "Ore"}},
         {"Lavori", {"Codice", "Descrizione", "Ore"}},
         {"Riepilogo",
          {"gg 3", "ore 3", "gg 5", "ore 5", "gg 4", "ore 4", "gg 6", "ore 6", "gg 10", "ore 10", "gg altro",
           "ore altro", "Totale", "Ordinarie", "Straordinarie"}}});
    view->SetListCommesse(sides[0]);
    view->SetListAutomezzi(sides[1]);
    view->SetListLavori(sides[2]);
    view->SetListAltro(sides[3]);
    SendMessage(&list, WM_UPDATETITLE);
    list.SetFocus();

    PrintShownRows(*view, context, frame.GetTitle());
    RunPrintScript(context, *view, 4);
    for (size_t i = 0; i < sides.size(); ++i)
        for (int r = 0; r < sides[i]->GetItemCount(); ++r)
            context.print(wxString::Format("lista %zu ", i + 1) + sides[i]->GetItemText(r, 0) + " " +
                          sides[i]->GetItemText(r, 1));
    if (const long which = wxAtol(context.Member("dblclick", "0")); which > 0)
        SendMessage(&list, WM_LISTDBLCLK, static_cast<WPARAM>(which), 0);
    // --set chiedi=N: another window asks the frame for employee N's card.
    if (const long asked = wxAtol(context.Member("chiedi", "0")); asked > 0)
        SendMessage(&frame, WM_RECORDOPEN, VIEW_KIND_DIPENDENTI, asked);
    // --set scheda=1: the selected employee's card, as the user opens it.
    if (context.Member("scheda") == "1")
        view->CallAfter([view] { SendMessage(&view->GetListCtrl(), WM_RECORDOPEN, 0, 0); });

    StayUntilClosed(context);
    s_shownEmployees = nullptr;
    // The view goes before the layout it reads.
    frame.ShowView(std::make_unique<CListView>());
    FreeLayout(layout);
    if (fixture)
        context.session.Abort();
    return 0;
}

const bool s_dipendentiRegistered = [] {
    HostFactory factory;
    factory.kind = HostFactory::Kind::Dialog;
    factory.run = RunDipendenti;
    RegisterFactory("dipendenti", std::move(factory));
    return true;
}();

} // namespace

} // namespace shvwhost
