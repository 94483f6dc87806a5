// The document lists in the test host: --view ordini, --view bolle and --view fatture (one or
// more, on one session) show the host company's orders, delivery notes and invoices of the host
// period, each made by name through the class registry, with the host's 7, 11 or 10 descriptors
// kept in the profile (section "Lists", values "Ordini", "Bolle", "Fatture", the descriptors'
// archive, written back at close after WM_CLOSEPARAM) and its side list of the selected
// document's rows under it. The status bar shows the last WM_UPDATENUMBER. Prints, for each
// view, the number of rows and its rows (cells and icon, up to 30), the selected documents and
// the side list's rows.
//
// --set comando=nuovo:<order> or apri:<key> sends the first view WM_RECORDNEW or WM_RECORDOPEN
// once shown and prints its answer.
//
// Every frame of the host answers WM_RECORDNEW and WM_RECORDOPEN of VIEW_KIND 8, 9 and 13
// through that document view shown, or through an invisible one on the same session when none
// is; WM_UPDATEEVASIONE goes to the orders view the same way and its answer back to the
// sender, and is printed ("frame WM_UPDATEEVASIONE w l -> answer").
//
// --set contabilizza=<key> posts that invoice to the journal, as the invoices view does on saving,
// and sends the frame WM_UPDATEREG (15, entry); prints the entry's key ("contabilizzata F -> E")
// and the entry's summary row ("riepilogo prima nota |reference |debit |credit |balance").
//
// The first view prints its selected documents with the print script of --set stampa
// (HostStampa.cpp; --set modello=documento for a document template whose row fields have the
// view's row category). WM_SHOWPANE is recorded; pane 1 is the view's side list, hidden while
// lParam is 0 ("riquadro 1 nascosto") and shown again with 1; while a preview is open the
// host prints whether each side list is shown ("lato fatture visibile 0").
//
// --set ordine=fine|annulla makes a new order from the orders view, its wizard ended with Finish
// or cancelled: prints the proposed number ("proposto N"), the answer ("ordine nuovo ID"), the
// messages shown and the stored order with its summary row, or the page and number shown when
// the number is refused (then the wizard is cancelled). numero=<text> types that number;
// ddt=fine makes a new delivery note from the delivery-notes view the same way, of the causal
// causale=<key>, with one row: prints "proposto N", "bolla nuova ID" and "bolla ID numero N".
// pausa=<path> creates <path>.pronto once the wizard is ready to finish and waits for
// <path>.via before Finish, so that a test can run two workstations side by side. attesa=<ms>
// bounds how long a statement waits for another workstation's lock on one SQLite file.
//
// --set fattura=fine|annulla makes a new invoice from the invoices view the same way (causale=,
// numero=, pausa=), its one row the company's first article as the rows page writes it; with
// comando=nuovo:<order> on the invoices view, from that order. Prints "proposto N", "fattura
// nuova ID", the messages and the posting's notice ("avviso ..." and "avviso transazione aperta
// 0|1" as it comes, avviso-pausa=<path> holding it as pausa= holds Finish), "fattura ID numero N"
// and its journal entry ("prima nota E numero N protocollo P").
// --set altro=bolle:<key>|fatture:<key> hands that view (shown, or an invisible one) a document
// another program prepared (WM_RECORDNEWFROMOTHER), its wizard on the document's causal (or
// causale=) ended with Finish (press=annulla cancels it): prints "completato <key> -> <answer>",
// what was stored and "transazione aperta 0|1".
// The frame prints WM_UPDATESCADENZE (with whether a transaction is open), WM_UPDATEREG and
// WM_ENDTRANSACTION as they arrive, so that their order with WM_UPDATEEVASIONE shows.
#include "HostRegisterList.h"
#include "HostRegistry.h"

#include "AvvisoDlg.h"
#include "Gui.h"
#include "MessageBoxHook.h"
#include "ModelliDoc.h"
#include "ModelliView.h"
#include "TestFrame.h"
#include "ViewProtocol.h"
#include "PropSheetEx.h"
#include "docviews/BolleView.h"
#include "docviews/FattureView.h"
#include "docviews/FatturaPosting.h"
#include "docviews/FirstOrd.h"
#include "docpages/DocRowWrite.h"
#include "docpages/FirstMov.h"
#include "docpages/SecondMov.h"
#include "DocSheetRun.h"
#include "TreeCtrlEx.h"
#include "docviews/OrdiniView.h"

#include "db/LockWait.h"
#include "framework/BoundQuery.h"
#include "utl/ListObject.h"
#include "win/archive.h"
#include "win/profile.h"

#include <wx/aui/framemanager.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/textctrl.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/tokenzr.h>

#include <cwchar>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace shvwhost {

namespace {

struct DocumentList {
    const char* name;       // of --view
    const char* className;  // in the class registry
    const char* profile;    // "Lists" / this: the layout
    int kind;               // VIEW_KIND
    int printEntity;        // of its print templates
    std::vector<const wchar_t*> titles;
    std::vector<const char*> sideColumns;
};

const std::vector<DocumentList>& Lists()
{
    static const std::vector<DocumentList> lists{
        {"ordini", "COrdiniView", "Ordini", VIEW_KIND_ORDINI, 12,
         {L"Numero", L"Data", L"Descrizione", L"Cli/For", L"Ragione sociale", L"Evasione", L"Spedizione"},
         {"Codice", "Descrizione", "Quantità"}},
        {"bolle", "CBolleView", "Bolle", VIEW_KIND_BOLLE, 6,
         {L"Numero", L"Data", L"Descrizione", L"Da", L"A", L"Causale", L"Imponibile", L"Imposta", L"Totale",
          L"Numerazione", L"Da fatturare"},
         {"Codice", "Descrizione", "Quantità"}},
        {"fatture", "CFattureView", "Fatture", VIEW_KIND_FATTURE, 7,
         {L"Numero", L"Data", L"Descrizione", L"Da", L"A", L"Causale", L"Imponibile", L"Imposta", L"Totale",
          L"Numerazione"},
         {"Codice", "Descrizione", "Prezzo", "Quantità", "Imponibile", "Iva", "Totale"}},
    };
    return lists;
}

const DocumentList* ListNamed(const wxString& name)
{
    for (const DocumentList& list : Lists())
        if (name == list.name)
            return &list;
    return nullptr;
}

const DocumentList* ListOfKind(int kind)
{
    for (const DocumentList& list : Lists())
        if (kind == list.kind)
            return &list;
    return nullptr;
}

void DeleteAll(CObArray& layout)
{
    for (INT_PTR i = 0; i < layout.GetSize(); ++i)
        delete layout[i];
    layout.RemoveAll();
}

void DefaultLayout(const DocumentList& list, CObArray& layout)
{
    for (size_t i = 0; i < list.titles.size(); ++i) {
        auto* c = new CListObject(list.titles[i]);
        c->m_bVisible = true;
        c->m_nSort = 2;
        c->m_nOrder = static_cast<UINT>(i);
        c->m_nWidth = wxString(list.titles[i]) == "Descrizione" ? 180 : 90;
        layout.Add(c);
    }
}

// The saved layout, or the host's own when there is none or it cannot be read.
void LoadLayout(const DocumentList& list, CObArray& layout)
{
    std::vector<BYTE> data;
    if (GetAppProfile().GetProfileBinary("Lists", list.profile, data) && !data.empty()) {
        try {
            CArchive ar(data);
            ReadListLayout(ar, layout);
            if (layout.GetSize() == static_cast<INT_PTR>(list.titles.size()))
                return;
        } catch (const std::exception&) {
        }
        DeleteAll(layout);
    }
    DefaultLayout(list, layout);
}

void SaveLayout(const DocumentList& list, CObArray& layout)
{
    std::vector<BYTE> data;
    {
        CArchive ar(data, CArchive::store);
        layout.Serialize(ar);
        ar.Close();
    }
    GetAppProfile().WriteProfileBinary("Lists", list.profile, data.data(), static_cast<UINT>(data.size()));
}

CDocListView* MakeView(const DocumentList& list, CObArray& layout, HostContext& context)
{
    wxClassInfo* info = wxClassInfo::FindClass(list.className);
    auto* view = info ? dynamic_cast<CDocListView*>(info->CreateObject()) : nullptr;
    if (!view)
        return nullptr;
    view->m_pColumns = &layout;
    GiveHostData(*view, context);
    return view;
}

// The document views shown, by VIEW_KIND, while the "documenti" factory runs.
std::map<int, CDocListView*>& Shown()
{
    static std::map<int, CDocListView*> shown;
    return shown;
}

// A message for a document view: the one shown, else an invisible one over the company's
// documents on the host's session, which leaves the selection the user's view keeps alone.
LRESULT SendToDocuments(HostContext& context, int kind, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (auto shown = Shown().find(kind); shown != Shown().end())
        return SendMessage(&shown->second->GetListCtrl(), message, wParam, lParam);
    const DocumentList* list = ListOfKind(kind);
    if (!list)
        return 0;
    CObArray layout;
    DefaultLayout(*list, layout);
    const LRESULT answer = SendToHiddenView(context, std::unique_ptr<CRegisterListView>(MakeView(*list, layout, context)),
                                            message, wParam, lParam);
    DeleteAll(layout);
    return answer;
}

const bool s_documentCardsRegistered = [] {
    RegisterFrameSetup([](HostContext& context) {
        HostContext* shared = &context;
        for (int kind : {VIEW_KIND_BOLLE, VIEW_KIND_FATTURE, VIEW_KIND_ORDINI})
            context.frame.SetCardOpener(kind, [shared, kind](UINT message, LPARAM lParam) {
                LRESULT answer = 0;
                if (shared->frame.FindScriptedAnswer(message, kind, answer))
                    return answer;
                return SendToDocuments(*shared, kind, message, 0, lParam);
            });
        context.frame.Bind(
            wxEVT_VMR_MESSAGE,
            [shared](VmrMessageEvent& event) {
                const LRESULT answer = SendToDocuments(*shared, VIEW_KIND_ORDINI, WM_UPDATEEVASIONE,
                                                       event.GetWParam(), event.GetLParam());
                event.SetResult(answer);
                shared->print(wxString::Format("frame WM_UPDATEEVASIONE %ld %ld -> %ld",
                                               static_cast<long>(event.GetWParam()),
                                               static_cast<long>(event.GetLParam()), static_cast<long>(answer)));
            },
            static_cast<int>(WM_UPDATEEVASIONE));
    });
    return true;
}();

// One view of the frame with its layout and side list.
struct ShownList {
    const DocumentList* list = nullptr;
    CObArray layout;
    CDocListView* view = nullptr;               // the frame owns the first, `owned` the others
    std::unique_ptr<CDocListView> owned;
    CListCtrl* side = nullptr;
};

CListCtrl* MakeSideList(wxWindow* parent, const DocumentList& list)
{
    auto* side = new CListCtrl(parent, wxID_ANY, wxDefaultPosition, wxSize(-1, 130), LVS_REPORT | LVS_SHOWSELALWAYS);
    side->SetName(wxString("Righe ") + list.profile);
    for (size_t c = 0; c < list.sideColumns.size(); ++c) {
        const wxString title = wxString::FromUTF8(list.sideColumns[c]);
        side->InsertColumn(static_cast<int>(c), title, LVCFMT_LEFT, title == "Descrizione" ? 260 : 90);
    }
    return side;
}

// The first view is the frame's centre with its side list below; every other one a pane of its
// own, its side list under it.
void ShowList(testenv::CTestFrame& frame, ShownList& shown, bool first)
{
    if (first) {
        frame.ShowView(std::unique_ptr<CListView>(shown.view), new CModelliDoc());
        shown.side = MakeSideList(&frame, *shown.list);
        frame.GetAuiManager().AddPane(shown.side, wxAuiPaneInfo().Bottom().MinSize(wxSize(-1, 130)).CaptionVisible(false));
        frame.GetAuiManager().Update();
    } else {
        auto* pane = new wxPanel(&frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        shown.owned.reset(shown.view);
        shown.view->SetFrame(&frame);
        shown.view->Create(pane);
        sizer->Add(&shown.view->GetListCtrl(), 1, wxEXPAND);
        shown.side = MakeSideList(pane, *shown.list);
        sizer->Add(shown.side, 0, wxEXPAND | wxTOP, 2);
        pane->SetSizer(sizer);
        frame.GetAuiManager().AddPane(
            pane, wxAuiPaneInfo().Right().BestSize(wxSize(520, -1)).Caption(shown.list->profile).CloseButton(false));
        frame.GetAuiManager().Update();
        shown.view->OnInitialUpdate();
    }
    shown.view->SetListRow(shown.side);
    Shown()[shown.list->kind] = shown.view;
}

bool SideShown(testenv::CTestFrame& frame, const ShownList& shown)
{
    const wxAuiPaneInfo& pane = frame.GetAuiManager().GetPane(shown.side);
    return pane.IsOk() ? pane.IsShown() : shown.side->IsShown();
}

// The frame's side panes around a preview: pane 1, the side list of the view that asks.
void ShowPane(testenv::CTestFrame& frame, ShownList& shown, WPARAM pane, bool show)
{
    if (pane != 1)
        return;
    wxAuiPaneInfo& info = frame.GetAuiManager().GetPane(shown.side);
    if (info.IsOk()) {
        info.Show(show);
        frame.GetAuiManager().Update();
    } else {
        shown.side->Show(show);
        shown.side->GetParent()->Layout();
    }
}

void PrintList(HostContext& context, ShownList& shown)
{
    CDocListView& view = *shown.view;
    CListCtrl& list = view.GetListCtrl();
    const wxString name = shown.list->name;
    context.print(wxString::Format("vista %s voci %d", name, list.GetItemCount()));
    for (int r = 0; r < list.GetItemCount() && r < 30; ++r) {
        wxString line = "riga " + name + wxString::Format(" icona %d", view.GetItemImage(r));
        for (int c = 0; c < list.GetColumnCount(); ++c)
            line += " |" + view.GetCellText(r, c);
        context.print(line);
    }
    for (long id : view.SelectedIds())
        context.print(wxString::Format("selezionata %s %ld", name, id));
    for (int r = 0; r < shown.side->GetItemCount(); ++r) {
        wxString line = "lato " + name;
        for (int c = 0; c < shown.side->GetColumnCount(); ++c)
            line += " |" + shown.side->GetItemText(r, c);
        context.print(line);
    }
}

// The stored order and its summary row, as one line each.
void PrintOrder(HostContext& context, long id)
{
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, context.session,
                        L"SELECT Ordini.Numero, Ordini.Data, AppOrd.RagSoc, AppOrd.Evasione, AppOrd.TipoSped, "
                        L"AppOrd.CliFor FROM Ordini LEFT JOIN AppOrd ON Ordini.IDOrdine = AppOrd.IDOrdine WHERE "
                        L"Ordini.IDOrdine = ?",
                        {LONG(id)}) != S_OK ||
        query.MoveFirst() != S_OK)
        return;
    auto text = [&](DBORDINAL column) {
        std::wstring value;
        return query.GetValue(column, value) == DBSTATUS_S_OK ? wxString(value) : wxString();
    };
    DBTIMESTAMP data{};
    query.GetValue(2, data);
    context.print(wxString::Format("ordine %ld numero %s data %s", id, text(1),
                                   COleDateTime(data).Format("%d/%m/%Y %H:%M:%S")));
    context.print("riepilogo |" + text(3) + " |" + text(4) + " |" + text(5) + " |" + text(6));
}

// pausa=<path>: <path>.pronto once the sheet is ready to finish, then a wait for <path>.via.
void WaitForGo(const wxString& pause)
{
    if (pause.empty())
        return;
    wxFFile(pause + ".pronto", "w").Close();
    // The sheet keeps painting while it waits.
    while (!wxFileExists(pause + ".via")) {
        testenv::PumpEvents();
        wxMilliSleep(50);
    }
}

// A refused number keeps the sheet open on the page that shows it: that page (from 1), the
// number and its selection are printed.
bool PrintRefused(HostContext& context, CPropSheetEx& sheet, int page, wxTextCtrl& numero)
{
    if (!sheet.IsModal() || sheet.GetActiveIndex() != page)
        return false;
    // The page selects the number once it is shown again and has the focus, which the display
    // hands over when it gets to it: a loaded machine may take a while.
    long from = 0, to = 0;
    testenv::PumpUntil([&] {
        numero.GetSelection(&from, &to);
        return to > from;
    });
    context.print(wxString::Format("rifiutato pagina %d numero %s selezione %ld-%ld", page + 1, numero.GetValue(), from,
                                   to));
    return true;
}

void NewOrder(HostContext& context, CDocListView& view)
{
    const bool finish = context.Member("ordine") == "fine";
    const wxString typed = context.Member("numero");
    testenv::MessageBoxHook hook;
    testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx& sheet) {
        testenv::PumpEvents();
        auto* numero = static_cast<wxTextCtrl*>(sheet.GetPage(0)->FindWindow(CFirstOrd::IDC_EDIT_NUMERO));
        context.print("proposto " + numero->GetValue());
        if (!typed.empty())
            numero->SetValue(typed);
        if (!finish)
            return;
        testenv::ClickButton(&sheet, ID_WIZNEXT);
        testenv::PumpEvents();
        if (PrintRefused(context, sheet, 0, *numero))
            return;
        WaitForGo(context.Member("pausa"));
        testenv::ClickButton(&sheet, ID_WIZFINISH);
        testenv::PumpEvents();
        PrintRefused(context, sheet, 0, *numero);
    });
    const long id = static_cast<long>(SendMessage(&view.GetListCtrl(), WM_RECORDNEW));
    hook.onDialog = nullptr;
    context.print(wxString::Format("ordine nuovo %ld", id));
    for (const wxString& message : hook.messages())
        context.print("messaggio " + message);
    if (id > 0)
        PrintOrder(context, id);
}

// How the next document sheet (a wizard) is driven to its end: page 1's causal chosen (when
// given), the header page's proposed number printed and a typed one set, a row written as the
// rows page writes it, Next up to Finish, and Finish, or the sheet cancelled after the header page.
struct WizardRun {
    long causal = 0;
    bool finish = true;
    wxString typed, pause;
    std::function<void(CDocPage& first)> addRow;
};

void PrintNotice(HostContext& context, const CAvvisoDlg& notice)
{
    wxString text = notice.m_strMessage;
    text.Replace("\n\n", " | ");
    text.Replace("\n", " | ");
    context.print("avviso " + text);
}

void DriveDocWizard(HostContext& context, testenv::MessageBoxHook& hook, const WizardRun& run)
{
    testenv::DriveNextModal<CPropSheetEx>(
        hook,
        [&context, &run](CPropSheetEx& sheet) {
            testenv::PumpEvents();
            auto* first = dynamic_cast<CDocPage*>(sheet.GetPage(0));
            if (run.causal > 0) {
                CTreeCtrlEx& tree = dynamic_cast<CFirstMov*>(first)->GetTree();
                const wxTreeItemId item = testenv::CausalItem(tree, run.causal);
                if (!item.IsOk()) {
                    context.print(wxString::Format("causale %ld non offerta", run.causal));
                    return;
                }
                tree.SelectItem(item);
                testenv::PumpEvents();
            }
            testenv::ClickButton(&sheet, ID_WIZNEXT);
            testenv::PumpEvents();
            const int header = sheet.GetActiveIndex();
            auto* numero = dynamic_cast<wxTextCtrl*>(sheet.GetPage(header)->FindWindow(CSecondMov::IDC_EDIT_NUMERO));
            if (!numero) {
                context.print(wxString::Format("pagina %d senza numero", header + 1));
                return;
            }
            context.print("proposto " + numero->GetValue());
            if (!run.typed.empty())
                numero->SetValue(run.typed);
            if (!run.finish)
                return;
            if (run.addRow)
                run.addRow(*first);
            for (int n = 0; n < 6 && !sheet.FindWindow(ID_WIZFINISH)->IsShown(); ++n) {
                testenv::ClickButton(&sheet, ID_WIZNEXT);
                testenv::PumpEvents();
                if (PrintRefused(context, sheet, header, *numero))
                    return;
            }
            WaitForGo(run.pause);
            testenv::ClickButton(&sheet, ID_WIZFINISH);
            testenv::PumpEvents();
            PrintRefused(context, sheet, header, *numero);
        },
        // The posting's success notice, read and closed: whether the invoice's transaction is
        // still open under it, and with avviso-pausa= held there until the test lets it go.
        [&context](wxDialog* dialog) -> int {
            if (auto* notice = dynamic_cast<CAvvisoDlg*>(dialog)) {
                PrintNotice(context, *notice);
                context.print(
                    wxString::Format("avviso transazione aperta %d", context.session.IsTransactionActive() ? 1 : 0));
                WaitForGo(context.Member("avviso-pausa"));
                return wxID_OK;
            }
            return wxID_CANCEL;
        });
}

void PrintMessages(HostContext& context, const testenv::MessageBoxHook& hook)
{
    for (const wxString& message : hook.messages())
        context.print("messaggio " + message);
}

// The stored number of a delivery note or invoice ("bolla ID numero N", "fattura ID numero N").
void PrintDocNumber(HostContext& context, bool invoice, long id)
{
    shvw::CBoundQuery query;
    std::wstring numero;
    if (id > 0 &&
        shvw::OpenBound(query, context.session,
                        invoice ? L"SELECT Numero FROM Fatture WHERE IDFattura = ?"
                                : L"SELECT Numero FROM Bolle WHERE IDBolla = ?",
                        {LONG(id)}) == S_OK &&
        query.MoveFirst() == S_OK && query.GetValue(1, numero) == DBSTATUS_S_OK)
        context.print(wxString::Format("%s %ld numero %s", invoice ? "fattura" : "bolla", id, wxString(numero)));
}

// The invoice's journal entries ("prima nota E numero N protocollo P"; "prima nota assente").
void PrintInvoiceEntry(HostContext& context, long id)
{
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, context.session,
                        L"SELECT IDPrimaNota, Numero, NumProt FROM PrimaNota WHERE IDFattura = ? ORDER BY IDPrimaNota",
                        {LONG(id)}) != S_OK)
        return;
    bool any = false;
    for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
        LONG entry = 0, protocol = 0;
        std::wstring numero;
        query.GetValue(1, entry);
        query.GetValue(2, numero);
        query.GetValue(3, protocol);
        context.print(wxString::Format("prima nota %ld numero %s protocollo %ld", static_cast<long>(entry),
                                       wxString(numero), static_cast<long>(protocol)));
        any = true;
    }
    if (!any)
        context.print("prima nota assente");
}

// A new delivery note of causal `causale` through the view's wizard, with one row written as the
// rows page writes it, ended with Finish.
void NewDeliveryNote(HostContext& context, CDocListView& view)
{
    WizardRun run;
    run.causal = wxAtol(context.Member("causale"));
    run.typed = context.Member("numero");
    run.pause = context.Member("pausa");
    run.addRow = [&context](CDocPage& first) {
        shvw::ExecuteBound(context.session, L"INSERT INTO SottoBolle (IDBolla, Descrizione, Qt) VALUES (?, ?, ?)",
                           {LONG(first.m_pBolla->m_IDBolla), std::wstring(L"Trasporto"), 1.0});
    };
    testenv::MessageBoxHook hook;
    DriveDocWizard(context, hook, run);
    const long id = static_cast<long>(SendMessage(&view.GetListCtrl(), WM_RECORDNEW, VIEW_KIND_BOLLE, 0));
    hook.onDialog = nullptr;
    context.print(wxString::Format("bolla nuova %ld", id));
    PrintMessages(context, hook);
    PrintDocNumber(context, false, id);
}

// The row the rows page writes when the user picks the company's first article: its
// description, unit, price and VAT code, one piece; a plain description without articles.
void AddInvoiceRow(HostContext& context, LONG idFattura)
{
    docpages::NewDocRow row;
    MOVIMENTI::DocumentRowColumns& r = row.cols;
    r.m_IDArticoloStatus = r.m_IDIvaStatus = r.m_IDUMStatus = r.m_IDVarianteStatus = r.m_NumLottoStatus =
        r.m_PrezzoStatus = r.m_ProvvigioneStatus = r.m_Sconto1Status = r.m_Sconto2Status = r.m_Sconto3Status =
            DBSTATUS_S_ISNULL;
    std::wstring descrizione = L"Trasporto";
    shvw::CBoundQuery article;
    if (shvw::OpenBound(article, context.session,
                        L"SELECT IDArticolo, Descrizione, IDUMBase, Prezzo, IDIva FROM Articoli WHERE IDDitta = ? "
                        L"ORDER BY IDArticolo",
                        {LONG(context.company)}) == S_OK &&
        article.MoveFirst() == S_OK) {
        const auto read = [&article](DBORDINAL column, auto& value, DBSTATUS& status) {
            status = article.GetValue(column, value) == DBSTATUS_S_OK ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL;
        };
        read(1, r.m_IDArticolo, r.m_IDArticoloStatus);
        article.GetValue(2, descrizione);
        read(3, r.m_IDUM, r.m_IDUMStatus);
        read(4, r.m_Prezzo, r.m_PrezzoStatus);
        read(5, r.m_IDIva, r.m_IDIvaStatus);
    }
    const std::wstring text = descrizione.substr(0, 255);
    std::wcsncpy(r.m_Descrizione, text.c_str(), 255);
    r.m_DescrizioneLength = text.size() * sizeof(wchar_t);
    r.m_DescrizioneStatus = DBSTATUS_S_OK;
    r.m_Qt = 1;
    r.m_QtStatus = DBSTATUS_S_OK;
    LONG key = 0;
    if (docpages::InsertDocRow(context.session, true, idFattura, row, key) != S_OK)
        context.print("riga non inserita");
}

// What a saved invoice left: its number and its journal entry.
void PrintInvoice(HostContext& context, long id)
{
    if (id <= 0)
        return;
    PrintDocNumber(context, true, id);
    PrintInvoiceEntry(context, id);
}

// A new invoice through the invoices view's wizard (--set fattura=fine|annulla), from an order
// when `order` is one: causal causale=<key>, one row written as the rows page writes it. The
// view's answer.
long NewInvoice(HostContext& context, CDocListView& view, long order)
{
    WizardRun run;
    run.causal = wxAtol(context.Member("causale"));
    run.finish = context.Member("fattura", "fine") == "fine";
    run.typed = context.Member("numero");
    run.pause = context.Member("pausa");
    run.addRow = [&context](CDocPage& first) { AddInvoiceRow(context, first.m_pFattura->m_IDFattura); };
    testenv::MessageBoxHook hook;
    DriveDocWizard(context, hook, run);
    const long id = static_cast<long>(SendMessage(&view.GetListCtrl(), WM_RECORDNEW, VIEW_KIND_FATTURE, order));
    hook.onDialog = nullptr;
    context.print(wxString::Format("fattura nuova %ld", id));
    PrintMessages(context, hook);
    PrintInvoice(context, id);
    return id;
}

// The causal a delivery note or invoice was stored with (0 for none).
long DocumentCausal(HostContext& context, bool invoice, long id)
{
    std::vector<LONG> causal;
    shvw::ReadIds(context.session,
                  invoice ? L"SELECT IDCausale FROM Fatture WHERE IDFattura = ?"
                          : L"SELECT IDCausale FROM Bolle WHERE IDBolla = ?",
                  {LONG(id)}, causal);
    return causal.empty() ? 0 : causal.front();
}

// --set altro=bolle:<key>|fatture:<key>: the frame hands the delivery-notes or invoices view a
// document another program prepared (WM_RECORDNEWFROMOTHER), its wizard ended with Finish, or
// cancelled with press=annulla; prints "completato <key> -> <answer>", the messages, what was
// stored and whether a transaction is left open.
void CompleteOther(HostContext& context, const wxString& other)
{
    const bool invoice = other.BeforeFirst(':') == "fatture";
    const long key = wxAtol(other.AfterFirst(':'));
    WizardRun run;
    // The causal page offers the causals without choosing one: the user takes the document's own.
    run.causal = wxAtol(context.Member("causale"));
    if (run.causal <= 0)
        run.causal = DocumentCausal(context, invoice, key);
    run.finish = context.Member("press") != "annulla";
    testenv::MessageBoxHook hook;
    DriveDocWizard(context, hook, run);
    const long answer = static_cast<long>(SendToDocuments(context, invoice ? VIEW_KIND_FATTURE : VIEW_KIND_BOLLE,
                                                          WM_RECORDNEWFROMOTHER, 0, key));
    hook.onDialog = nullptr;
    context.print(wxString::Format("completato %ld -> %ld", key, answer));
    PrintMessages(context, hook);
    if (invoice)
        PrintInvoice(context, answer);
    else
        PrintDocNumber(context, false, answer);
    context.print(wxString::Format("transazione aperta %d", context.session.IsTransactionActive() ? 1 : 0));
}

// The frame's notices of a saved document, printed as they arrive so that their order shows:
// "frame WM_UPDATESCADENZE 0 0 transazione 1|0" (whether the sender's transaction is still
// open), "frame WM_UPDATEREG 15 E" and "frame WM_ENDTRANSACTION 0 0". The frame's own record
// of the last two, with its answers, follows at the end as ever.
void LogArrivals(HostContext& context)
{
    const auto line = [](const char* name, VmrMessageEvent& event) {
        return wxString::Format("frame %s %ld %ld", name, static_cast<long>(event.GetWParam()),
                                static_cast<long>(event.GetLParam()));
    };
    context.frame.Bind(
        wxEVT_VMR_MESSAGE,
        [&context, line](VmrMessageEvent& event) {
            context.print(line("WM_UPDATESCADENZE", event) +
                          wxString::Format(" transazione %d", context.session.IsTransactionActive() ? 1 : 0));
            event.Skip();
        },
        static_cast<int>(WM_UPDATESCADENZE));
    for (const auto& [message, name] : {std::pair<UINT, const char*>{WM_UPDATEREG, "WM_UPDATEREG"},
                                        std::pair<UINT, const char*>{WM_ENDTRANSACTION, "WM_ENDTRANSACTION"}})
        context.frame.Bind(
            wxEVT_VMR_MESSAGE,
            [&context, line, name = name](VmrMessageEvent& event) {
                context.print(line(name, event));
                event.Skip();
            },
            static_cast<int>(message));
}

// The invoice posted to the journal in a transaction of its own, as the invoices view posts one
// it saves, and the frame told of the entry; then the entry's summary as the journal wrote it.
void PostInvoice(HostContext& context, long fattura)
{
    testenv::MessageBoxHook hook; // the notice and the error boxes, recorded, not shown
    docviews::CDialogPostingHost dialogs(context.session, context.company);
    LONG entry = 0;
    wxString notice;
    HRESULT hr = context.session.StartTransaction();
    if (SUCCEEDED(hr)) {
        docviews::CFatturaPosting posting(context.session, context.company, dialogs);
        hr = posting.Post(static_cast<LONG>(fattura), entry);
        notice = posting.Notice();
        if (SUCCEEDED(hr))
            hr = context.session.Commit();
        else
            context.session.Abort();
    }
    context.print(wxString::Format("contabilizzata %ld -> %ld", fattura, static_cast<long>(entry)));
    for (const wxString& message : hook.messages())
        context.print("messaggio " + message);
    if (FAILED(hr) || entry <= 0)
        return;
    SendMessage(&context.frame, WM_UPDATEREG, VIEW_KIND_PRIMANOTA, entry);
    docviews::ShowPostingNotice(dialogs, notice);
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, context.session, L"SELECT RifFatt, Dare, Avere, Saldo FROM AppPN WHERE IDPN = ?",
                        {LONG(entry)}) != S_OK ||
        query.MoveFirst() != S_OK) {
        context.print("riepilogo prima nota assente");
        return;
    }
    std::wstring rif;
    query.GetValue(1, rif);
    wxString line = "riepilogo prima nota |" + wxString(rif);
    for (DBORDINAL column : {2, 3, 4}) {
        double amount = 0;
        query.GetValue(column, amount);
        line += wxString::Format(" |%.2f", amount);
    }
    context.print(line);
}

int RunDocumenti(HostContext& context)
{
    testenv::CTestFrame& frame = context.frame;
    if (const wxString wait = context.Member("attesa"); !wait.empty())
        db::SetLockWaitMs(wxAtoi(wait));
    // --set fixture=documenti: the views show the documents' fixture company.
    long ditta = context.company;
    if (!UseDocumentsFixture(context, ditta))
        return 1;
    context.company = ditta;
    std::vector<std::unique_ptr<ShownList>> lists;
    for (const wxString& name : wxStringTokenize(context.Member("viste"), ",")) {
        const DocumentList* list = ListNamed(name);
        if (!list) {
            context.print("vista sconosciuta " + name + " (ordini, bolle o fatture)");
            return 2;
        }
        auto shown = std::make_unique<ShownList>();
        shown->list = list;
        LoadLayout(*list, shown->layout);
        shown->view = MakeView(*list, shown->layout, context);
        if (!shown->view) {
            context.print(wxString("classe sconosciuta ") + list->className);
            DeleteAll(shown->layout);
            return 1;
        }
        lists.push_back(std::move(shown));
    }
    if (lists.empty())
        return 2;

    auto* menu = new wxMenu;
    menu->Append(CModelliView::ID_FILE_PRINT, "&Stampa");
    menu->Append(CModelliView::ID_FILE_PRINT_PREVIEW, "&Anteprima di stampa");
    menu->Append(wxID_HELP, "&Aiuto");
    auto* bar = new wxMenuBar;
    bar->Append(menu, "&Documenti");
    frame.SetMenuBar(bar);
    frame.CreateStatusBar();
    // Shown, then recorded by the frame as well.
    frame.Bind(
        wxEVT_VMR_MESSAGE,
        [&frame](VmrMessageEvent& event) {
            frame.SetStatusText(wxString::Format("Documenti aggiornati (tipo %ld)", static_cast<long>(event.GetWParam())));
            event.Skip();
        },
        static_cast<int>(WM_UPDATENUMBER));
    frame.SetSize(wxSize(1260, 880));
    frame.Centre();
    for (size_t i = 0; i < lists.size(); ++i)
        ShowList(frame, *lists[i], i == 0);
    for (const auto& shown : lists)
        SendMessage(&shown->view->GetListCtrl(), WM_UPDATETITLE);
    lists.front()->view->GetListCtrl().SetFocus();
    context.print("titolo " + frame.GetTitle());
    for (const auto& shown : lists)
        PrintList(context, *shown);
    frame.RecordMessages(docviews::WM_SHOWPANE);
    LogArrivals(context);
    frame.Bind(
        wxEVT_VMR_MESSAGE,
        [&frame, &lists, &context](VmrMessageEvent& event) {
            // The sender is the view whose list holds the focus: the first one, which prints.
            ShownList& first = *lists.front();
            const bool show = event.GetLParam() != 0;
            ShowPane(frame, first, event.GetWParam(), show);
            context.print(wxString::Format("riquadro %ld %s", static_cast<long>(event.GetWParam()),
                                           show ? "visibile" : "nascosto"));
            event.Skip();
        },
        static_cast<int>(docviews::WM_SHOWPANE));
    {
        ShownList& first = *lists.front();
        PrintScriptOptions options;
        options.rowCategory = first.view->DocDefinition().rowCategory;
        options.whilePreview = [&] {
            for (const auto& shown : lists)
                context.print(wxString::Format("lato %s visibile %d", shown->list->name, SideShown(frame, *shown) ? 1 : 0));
        };
        RunPrintScript(context, *first.view, first.list->printEntity, options);
    }
    if (!context.Member("ordine").empty() && Shown().count(VIEW_KIND_ORDINI))
        NewOrder(context, *Shown()[VIEW_KIND_ORDINI]);
    if (context.Member("ddt") == "fine" && Shown().count(VIEW_KIND_BOLLE))
        NewDeliveryNote(context, *Shown()[VIEW_KIND_BOLLE]);
    // A new invoice from an order goes with comando=nuovo:<order> below; without fattura= its
    // wizard is the user's.
    const wxString comando = context.Member("comando");
    const bool driveInvoice = !context.Member("fattura").empty();
    const bool invoiceFromOrder =
        driveInvoice && comando.BeforeFirst(':') == "nuovo" && lists.front()->list->kind == VIEW_KIND_FATTURE;
    if (driveInvoice && !invoiceFromOrder && Shown().count(VIEW_KIND_FATTURE))
        NewInvoice(context, *Shown()[VIEW_KIND_FATTURE], 0);
    if (const wxString other = context.Member("altro"); !other.empty())
        CompleteOther(context, other);
    // --set evasione=<1|2>:<key>: a document reports a fulfilment change to the frame.
    if (const wxString evasione = context.Member("evasione"); !evasione.empty())
        SendMessage(&frame, WM_UPDATEEVASIONE, wxAtol(evasione.BeforeFirst(':')), wxAtol(evasione.AfterFirst(':')));
    if (const wxString fattura = context.Member("contabilizza"); !fattura.empty())
        PostInvoice(context, wxAtol(fattura));
    // --set comando=<nuovo|apri>:<lParam>: the first view creates (from an order) or opens a
    // document, as the frame would ask it; its answer is printed with the list again.
    // With fattura= a new invoice is made through its wizard, driven as it says.
    if (!comando.empty()) {
        const UINT message = comando.BeforeFirst(':') == "apri" ? WM_RECORDOPEN : WM_RECORDNEW;
        CDocListView& view = *lists.front()->view;
        const long lParam = wxAtol(comando.AfterFirst(':'));
        const LRESULT answer = invoiceFromOrder
                                   ? NewInvoice(context, view, lParam)
                                   : SendMessage(&view.GetListCtrl(), message, lists.front()->list->kind, lParam);
        context.print(wxString::Format("comando %s -> %ld", comando, static_cast<long>(answer)));
        PrintList(context, *lists.front());
    }

    StayUntilClosed(context);
    Shown().clear();
    for (auto& shown : lists) {
        SendMessage(&shown->view->GetListCtrl(), WM_CLOSEPARAM);
        SaveLayout(*shown->list, shown->layout);
    }
    // The views go before the layouts they read.
    for (auto& shown : lists)
        shown->owned.reset();
    frame.ShowView(std::make_unique<CListView>());
    for (auto& shown : lists)
        DeleteAll(shown->layout);
    return 0;
}

const bool s_documentiRegistered = [] {
    HostFactory factory;
    factory.kind = HostFactory::Kind::Dialog;
    factory.run = RunDocumenti;
    RegisterFactory("documenti", std::move(factory));
    return true;
}();

} // namespace

} // namespace shvwhost
