// The vehicles list in the test host: "automezzi" shows the host company's vehicles ("Macchine")
// with a default layout of 11 columns and the four side lists under it (building sites,
// employees, goods on board, refuellings; a double click asks the view to open the row) and a
// menu with printing and help. WM_RECORDNEW and WM_RECORDOPEN of VIEW_KIND 5 that other windows
// send to the frame go to the view, after WM_UPDATEALLDATA (5, 0); WM_UPDATESCADENZE is
// recorded. --set fixture=1 adds a vehicle with its summary row and an exported work plan on a
// site first (rolled back at the end); --set dblclick=N then double-clicks the first row of side
// list N (the frame answers with --answer-open). Prints the number of rows, the title and the
// shown rows (code and name).
#include "HostRegistry.h"

#include "ModelliDoc.h"
#include "ModelliView.h"
#include "TestFrame.h"
#include "ViewProtocol.h"
#include "framework/BoundQuery.h"
#include "registers/AutomezziView.h"

#include "utl/ListObject.h"

#include <wx/menu.h>

#include <memory>
#include <vector>

namespace shvwhost {

namespace {

// The host's own titles of the vehicles' columns.
const wchar_t* const kTitles[] = {L"Codice",        L"Descrizione", L"Targa",     L"Acquisto",
                                  L"Immatricolazione", L"Bollo",   L"Assicurazione", L"Cambio olio",
                                  L"Revisione",     L"Chilometri",  L"Tipo"};

// Room for each title and for the longest kind name.
const UINT kWidths[] = {80, 180, 90, 90, 130, 90, 115, 100, 90, 100, 200};

void DefaultLayout(CObArray& layout)
{
    for (int i = 0; i < CAutomezziView::COL_COUNT; ++i) {
        auto* c = new CListObject(kTitles[i]);
        c->m_bVisible = true;
        c->m_nSort = 2;
        c->m_nOrder = static_cast<UINT>(i);
        c->m_nWidth = kWidths[i];
        layout.Add(c);
    }
}

// A vehicle with its summary row and an exported day of work on a site in the period.
void AddFixture(HostContext& context)
{
    db::CSession& session = context.session;
    const LONG ditta = context.company;
    std::vector<LONG> ids;
    const auto add = [&](const wchar_t* sql, const std::vector<SqlParam>& values, const wchar_t* key) {
        ids.clear();
        if (shvw::ExecuteBound(session, sql, values) != S_OK || !shvw::ReadIds(session, key, {}, ids) || ids.empty())
            return LONG(0);
        return ids.front();
    };
    const LONG mezzo = add(L"INSERT INTO Automezzi (IDDitta, Codice, Nome, Targa, Tipo, Dismesso) VALUES (?, ?, ?, ?, 1, 0)",
                           {ditta, std::wstring(L"AUT001"), std::wstring(L"Furgone Ducato"), std::wstring(L"AB123CD")},
                           L"SELECT MAX(IDAutomezzo) FROM Automezzi");
    shvw::ExecuteBound(session, L"INSERT INTO AutoGiac (IDAutomezzo, Olio, TotKm) VALUES (?, 15000, 120500)", {mezzo});
    // The site and the plan start on the period's first day, bound as a date.
    const auto dated = [&](const char* sql, const wchar_t* key) {
        std::unique_ptr<db::Statement> st;
        std::vector<LONG> keys;
        if (FAILED(session.GetConnection()->Prepare(sql, st)) || FAILED(st->BindInt(1, ditta)) ||
            FAILED(st->BindDate(2, context.from)) || FAILED(st->Execute()) || !shvw::ReadIds(session, key, {}, keys) ||
            keys.empty())
            return LONG(0);
        return keys.front();
    };
    const LONG cantiere = dated("INSERT INTO Cantieri (IDDitta, DataInit, Codice, Descrizione) VALUES (?, ?, 'CA01', "
                                "'Centrale termica')",
                                L"SELECT MAX(IDCantiere) FROM Cantieri");
    const LONG piano = dated("INSERT INTO Pianificazioni (IDDitta, Data, Esportato) VALUES (?, ?, -1)",
                             L"SELECT MAX(IDPianificazione) FROM Pianificazioni");
    shvw::ExecuteBound(session,
                       L"INSERT INTO SottoPiani (IDPianificazione, IDCantiere, IDAutomezzo, Ore, TipoCant) "
                       L"VALUES (?, ?, ?, 0.5, 1)",
                       {piano, cantiere, mezzo});
    context.print(wxString::Format("automezzo %ld cantiere %ld", static_cast<long>(mezzo), static_cast<long>(cantiere)));
}

int RunAutomezzi(HostContext& context)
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
    frame.RecordMessages(WM_UPDATESCADENZE);
    CObArray layout;
    DefaultLayout(layout);
    auto* view = new CAutomezziView();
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
    menu->Append(CModelliView::ID_FILE_PRINT, "&Stampa");
    menu->Append(CModelliView::ID_FILE_PRINT_PREVIEW, "&Anteprima di stampa");
    menu->Append(wxID_HELP, "&Aiuto");
    auto* bar = new wxMenuBar;
    bar->Append(menu, "&Macchine");
    frame.SetMenuBar(bar);

    frame.SetSize(wxSize(1240, 760));
    frame.Centre();
    frame.ShowView(std::unique_ptr<CListView>(view), new CModelliDoc());
    CListCtrl& list = view->GetListCtrl();

    const std::vector<CListCtrl*> sides =
        AddSideLists(frame, list,
                     {{"Cantieri", {"Codice", "Descrizione", "Inizio", "Fine", "Ore"}},
                      {"Dipendenti", {"Codice", "Nome", "Tipo", "Ore"}},
                      {"Articoli a bordo", {"Codice", "Descrizione", "Quantità"}},
                      {"Rifornimenti", {"Codice", "Descrizione", "Quantità", "Km", "Consumo", "Costo al km"}}});
    view->SetListCommesse(sides[0]);
    view->SetListDipendenti(sides[1]);
    view->SetListArticoli(sides[2]);
    view->SetListRifornimenti(sides[3]);
    RouteCards(frame, list, VIEW_KIND_AUTOMEZZI);
    SendMessage(&list, WM_UPDATETITLE);
    list.SetFocus();

    context.print(wxString::Format("voci %d", list.GetItemCount()));
    context.print("titolo " + frame.GetTitle());
    for (int r = 0; r < list.GetItemCount() && r < 50; ++r)
        context.print("riga " + view->GetCellText(r, 0) + " " + view->GetCellText(r, 1));
    for (size_t i = 0; i < sides.size(); ++i)
        for (int r = 0; r < sides[i]->GetItemCount(); ++r)
            context.print(wxString::Format("lista %zu ", i + 1) + sides[i]->GetItemText(r, 0) + " " +
                          sides[i]->GetItemText(r, 1));
    if (const long which = wxAtol(context.Member("dblclick", "0")); which > 0)
        SendMessage(&list, WM_LISTDBLCLK, static_cast<WPARAM>(which), 0);

    StayUntilClosed(context);
    // The view goes before the layout it reads.
    frame.ShowView(std::make_unique<CListView>());
    for (INT_PTR i = 0; i < layout.GetSize(); ++i)
        delete layout[i];
    if (fixture)
        context.session.Abort();
    return 0;
}

const bool s_automezziRegistered = [] {
    HostFactory factory;
    factory.kind = HostFactory::Kind::Dialog;
    factory.run = RunAutomezzi;
    RegisterFactory("automezzi", std::move(factory));
    return true;
}();

} // namespace

} // namespace shvwhost
