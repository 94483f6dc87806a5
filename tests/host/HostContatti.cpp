// The contacts list in the test host: "contatti" shows the host company's contacts last
// contacted within the host's period (--dal/--al, from 00:00:00 to 23:59:59 unless --set
// dalle=hh:mm:ss or alle=hh:mm:ss give the times) with a default layout of 15 columns, and a
// menu with the stamp, the conversion into customers, the map, printing and help. The customers
// cards that "Aggiungi a clienti" asks for are answered by the frame (HostClienti.cpp).
// --set azione=contattato or azione=clienti selects every row and runs that command once the
// list is up; --set quit=1 closes afterwards. Prints the number of rows, the title, the shown
// rows (company name and last contact), and after an action the contacts acquired and the
// customers with their further values.
#include "HostRegistry.h"

#include "ModelliDoc.h"
#include "ModelliView.h"
#include "TestFrame.h"
#include "ViewProtocol.h"
#include "framework/BoundQuery.h"
#include "registers/ContattiView.h"

#include "utl/ListObject.h"

#include <wx/menu.h>

namespace shvwhost {

namespace {

// The host's own titles; the action columns carry the titles the view recognises.
const wchar_t* const kTitles[] = {L"Ragione sociale", L"Nome", L"Indirizzo", L"Comune", L"Partita IVA",
                                  L"Codice fiscale", L"Telefono", L"Cellulare", L"Provincia", L"Regione",
                                  L"Posta Elettronica", L"Sito Web", L"Ultimo contatto", L"Codice ISTAT",
                                  L"Attività"};

void DefaultLayout(CObArray& layout)
{
    for (int i = 0; i < 15; ++i) {
        auto* c = new CListObject(kTitles[i]);
        c->m_bVisible = true;
        c->m_nSort = 2;
        c->m_nOrder = static_cast<UINT>(i);
        c->m_nWidth = i == 0 || i == 12 ? 200 : 90;
        layout.Add(c);
    }
}

// A period's end with its time of day ("hh:mm:ss"; the fallback when absent or unreadable).
SYSTEMTIME At(const DBTIMESTAMP& day, const wxString& time, const wxString& fallback)
{
    SYSTEMTIME at{};
    at.wYear = static_cast<WORD>(day.year);
    at.wMonth = day.month;
    at.wDay = day.day;
    long h = 0, m = 0, s = 0;
    const wxString text = time.empty() ? fallback : time;
    if (!text.BeforeFirst(':').ToLong(&h) || !text.AfterFirst(':').BeforeFirst(':').ToLong(&m) ||
        !text.AfterLast(':').ToLong(&s))
        return At(day, fallback, fallback);
    at.wHour = static_cast<WORD>(h);
    at.wMinute = static_cast<WORD>(m);
    at.wSecond = static_cast<WORD>(s);
    return at;
}

void PrintRows(HostContext& context, const wxString& prefix, const wchar_t* sql, int columns)
{
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, context.session, sql, {static_cast<LONG>(context.company)}) != S_OK)
        return;
    for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
        wxString line = prefix;
        for (int c = 1; c <= columns; ++c) {
            std::wstring value;
            query.GetValue(c, value);
            line += " " + wxString(value);
        }
        context.print(line);
    }
}

int RunContatti(HostContext& context)
{
    testenv::CTestFrame& frame = context.frame;
    CObArray layout;
    DefaultLayout(layout);
    auto* view = new CContattiView();
    view->m_pColumns = &layout;
    view->m_session = context.session;
    view->m_nIDDitta = context.company;
    view->m_stFrom = At(context.from, context.Member("dalle"), "00:00:00");
    view->m_stTo = At(context.to, context.Member("alle"), "23:59:59");

    auto* menu = new wxMenu;
    menu->Append(CContattiView::ID_CONTATTATO, "Con&tattato ora");
    menu->Append(CContattiView::ID_CLIENTATO, "A&ggiungi a clienti");
    menu->Append(CContattiView::ID_ITALY, "Rappresenta&zione geografica");
    menu->Append(CModelliView::ID_FILE_PRINT, "&Stampa");
    menu->Append(CModelliView::ID_FILE_PRINT_PREVIEW, "&Anteprima di stampa");
    menu->Append(wxID_HELP, "&Aiuto");
    auto* bar = new wxMenuBar;
    bar->Append(menu, "&Contatti");
    frame.SetMenuBar(bar);
    frame.SetSize(wxSize(1240, 640));
    frame.Centre();
    frame.ShowView(std::unique_ptr<CListView>(view), new CModelliDoc());
    CListCtrl& list = view->GetListCtrl();
    SendMessage(&list, WM_UPDATETITLE);
    list.SetFocus();

    context.print(wxString::Format("voci %d", list.GetItemCount()));
    context.print("titolo " + frame.GetTitle());
    for (int r = 0; r < list.GetItemCount() && r < 50; ++r)
        context.print("riga " + view->GetCellText(r, 0) + " | " + view->GetCellText(r, 12));

    if (const wxString action = context.Member("azione"); action == "clienti" || action == "contattato") {
        for (int r = 0; r < list.GetItemCount(); ++r)
            list.SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
        SendMessage(&list, action == "clienti" ? WM_CONTATTOCLIENTE : WM_CONTATTOSENTITO, 0, 0);
        PrintRows(context, "acquisito", L"SELECT RagSoc FROM Contatti WHERE IDDitta = ? AND Clientato <> 0 ORDER BY RagSoc", 1);
        PrintRows(context, "cliente", L"SELECT RagSoc, TelUff FROM Clienti WHERE IDDitta = ? ORDER BY RagSoc", 2);
    }

    StayUntilClosed(context);
    // The view goes before the layout it reads.
    frame.ShowView(std::make_unique<CListView>());
    for (INT_PTR i = 0; i < layout.GetSize(); ++i)
        delete layout[i];
    return 0;
}

const bool s_contattiRegistered = [] {
    HostFactory factory;
    factory.kind = HostFactory::Kind::Dialog;
    factory.run = RunContatti;
    RegisterFactory("contatti", std::move(factory));
    return true;
}();

} // namespace

} // namespace shvwhost
