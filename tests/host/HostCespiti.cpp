// The fixed-assets list in the test host: "cespiti" shows the host company's assets put into use
// in the period with a default layout of 8 columns and a menu with help. WM_RECORDNEW and
// WM_RECORDOPEN of VIEW_KIND 16 that other windows send to the frame go to the view. With
// --set quit=1 it closes once the view has been filled; otherwise it stays until the frame
// closes. --set esempio=1 first adds an asset in use at the period's start with its initial cost
// and an instalment, and opens its card. Prints the number of rows, the title and the shown rows
// (code and description).
#include "HostRegistry.h"

#include "ModelliDoc.h"
#include "TestFrame.h"
#include "data/CespitiSet.h"
#include "framework/BoundQuery.h"
#include "ViewProtocol.h"
#include "registers/CespitiView.h"

#include "utl/ListObject.h"

#include <wx/menu.h>

#include <cwchar>
#include <memory>

namespace shvwhost {

namespace {

// The host's own titles of the assets' columns.
const wchar_t* const kTitles[] = {L"Codice",  L"Descrizione", L"Data Utilizzo", L"Categoria",
                                  L"Valore",  L"Accantonato", L"Residuo",       L"Minus/Plus-Val."};

void DefaultLayout(CObArray& layout)
{
    for (int i = 0; i < 8; ++i) {
        auto* c = new CListObject(kTitles[i]);
        c->m_bVisible = true;
        c->m_nSort = i == 0 ? 0 : 2; // by code
        c->m_nOrder = static_cast<UINT>(i);
        c->m_nWidth = i == 1 ? 200 : 100;
        layout.Add(c);
    }
}

// An asset put into use at the period's start, worth 12.000,00, with its initial cost and the
// first instalment.
LONG AddSample(HostContext& context)
{
    COleDateTime use;
    use.SetDate(context.from.year, context.from.month, context.from.day);
    auto asset = std::make_unique<ANAGRAFICHE::CCespitiSet>(); // photo and notes: a large record
    asset->m_IDDittaParam = context.company;
    asset->m_IDCespiteParam = 0;
    if (asset->OpenRowset(context.session) != S_OK)
        return 0;
    asset->ClearRecord();
    auto& r = *asset;
    for (DBSTATUS* status : {&r.m_FotoStatus, &r.m_IDContoStatus, &r.m_IDContoResStatus, &r.m_IDContoMinStatus,
                             &r.m_IDContoPlusStatus, &r.m_IDFatturaStatus, &r.m_NotesStatus})
        *status = DBSTATUS_S_ISNULL;
    wcscpy(r.m_Codice, L"CES001");
    wcscpy(r.m_Descrizione, L"Caldaia a condensazione");
    wcscpy(r.m_Categoria, L"Impianti");
    r.m_CodiceLength = 6 * sizeof(wchar_t);
    r.m_DescrizioneLength = 23 * sizeof(wchar_t);
    r.m_CategoriaLength = 8 * sizeof(wchar_t);
    r.m_DataAcq = r.m_DataUtil = use;
    r.m_IDDitta = context.company;
    r.m_QuotaAmm = 0.2f;
    r.m_Valore = COleCurrency(12000, 0);
    if (asset->Insert(1) != S_OK || asset->GetData(0) != S_OK)
        return 0;
    const LONG id = r.m_IDCespite;
    const LONG year = context.from.year;
    shvw::ExecuteBound(context.session,
                       L"INSERT INTO MovCesp (IDCespite, Anno, TipoMov, PercAmm, ValoreAmm) VALUES (?, ?, 0, 1, 12000)",
                       {id, year});
    shvw::ExecuteBound(context.session,
                       L"INSERT INTO MovCesp (IDCespite, Anno, TipoMov, PercAmm, ValoreAmm) VALUES (?, ?, 1, 0.2, 2400)",
                       {id, LONG(year + 1)});
    shvw::ExecuteBound(context.session,
                       L"INSERT INTO AppCespiti (IDCespite, Accantonato, Residuo, MinPlus) VALUES (?, 2400, 9600, 0)",
                       {id});
    return id;
}

int RunCespiti(HostContext& context)
{
    const LONG sample = context.Member("esempio") == "1" ? AddSample(context) : 0;
    testenv::CTestFrame& frame = context.frame;
    CObArray layout;
    DefaultLayout(layout);
    auto* view = new CCespitiView();
    view->m_pColumns = &layout;
    GiveHostData(*view, context);

    auto* menu = new wxMenu;
    menu->Append(wxID_HELP, "&Aiuto");
    auto* bar = new wxMenuBar;
    bar->Append(menu, "&Cespiti");
    frame.SetMenuBar(bar);
    frame.SetSize(wxSize(1100, 600));
    frame.Centre();
    frame.ShowView(std::unique_ptr<CListView>(view), new CModelliDoc());
    CListCtrl& list = view->GetListCtrl();
    frame.SetCardOpener(VIEW_KIND_CESPITI,
                        [&list](UINT asked, LPARAM lParam) { return SendMessage(&list, asked, 0, lParam); });
    SendMessage(&list, WM_UPDATETITLE);
    list.SetFocus();

    PrintShownRows(*view, context, frame.GetTitle());

    if (sample)
        frame.CallAfter([&list, sample] { SendMessage(&list, WM_RECORDOPEN, 0, sample); });
    StayUntilClosed(context);
    // The view goes before the layout it reads.
    frame.ShowView(std::make_unique<CListView>());
    for (INT_PTR i = 0; i < layout.GetSize(); ++i)
        delete layout[i];
    return 0;
}

const bool s_cespitiRegistered = [] {
    HostFactory factory;
    factory.kind = HostFactory::Kind::Dialog;
    factory.run = RunCespiti;
    RegisterFactory("cespiti", std::move(factory));
    return true;
}();

} // namespace

} // namespace shvwhost
