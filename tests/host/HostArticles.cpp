// The article search dialog in the test host: "RicercaArticolo" on the host's session and
// company (--set IDDitta=<company>). --set Descrizione=, CodForn=, CodBarre1=, CodBarre2=,
// CodBarre3= fill the fields; --set ok=1 presses OK, --set cancel=1 "Annulla", as a user would
// once the dialog is up. When it closes the host prints the result and the four arrays, one
// line each ("articoli 3 7", "varianti 0 0", ...).
//
// The article card: "scheda-articolo" opens "Gestione Articolo" with its three pages inside a
// transaction of its own, over a stand-in list of articles that answers the sheet's navigation.
// Without --set IDArticolo=<key> it first adds a fixture of the host's company (units, a
// supplier, a category, VAT codes, variant groups, two currencies and two articles, the first
// with a bar code, a variant and two price lists); everything is rolled back at the end.
// --set page=N shows page N (from 0) first, --set ok=1 presses OK. Prints the result.
#include "HostRegistry.h"

#include "PropSheetEx.h"
#include "TestFrame.h"
#include "TestListView.h"
#include "articles/FindArtDlg.h"
#include "articles/FirstArt.h"
#include "articles/SecondArt.h"
#include "articles/ThirdArt.h"
#include "framework/BoundQuery.h"

#include <wx/textctrl.h>

#include <memory>

namespace shvwhost {

namespace {

// Each value is cast to long so that one format serves vectors of different element types. Values
// 3 and 7 under "articoli" give "articoli 3 7", and an empty vector gives the bare name with no
// trailing space.
template <class T>
wxString Joined(const char* name, const std::vector<T>& values)
{
    wxString line(name);
    for (T value : values)
        line += wxString::Format(" %ld", static_cast<long>(value));
    return line;
}

// Runs the insert, then finds the new row's key with keySql, which here is a SELECT MAX on the key
// column. That query must therefore run straight after the insert, and it counts on the newest row
// having the highest key. The result is 0 when the insert does not return S_OK or when no key is
// read.
LONG AddRow(db::CSession& session, const wchar_t* sql, const std::vector<SqlParam>& values, const wchar_t* keySql)
{
    if (shvw::ExecuteBound(session, sql, values) != S_OK)
        return 0;
    std::vector<LONG> ids;
    shvw::ReadIds(session, keySql, {}, ids);
    return ids.empty() ? 0 : ids.front();
}

// Inserts the rows in order of dependency, since the keys of units, supplier, categories, VAT code
// and currency go into the article and price list rows that follow. It opens no transaction
// itself: the caller must have started one, so that its rollback removes these rows.
std::vector<LPARAM> AddArticleFixture(db::CSession& session, LONG ditta)
{
    const wchar_t* um = L"INSERT INTO UnMis (IDDitta, Sigla, Descrizione) VALUES (?, ?, ?)";
    const wchar_t* umKey = L"SELECT MAX(IDUM) FROM UnMis";
    // Parameters are bound by position, so the values must follow the order of the question marks
    // in the statement.
    const LONG pz = AddRow(session, um, {ditta, std::wstring(L"PZ"), std::wstring(L"Pezzi")}, umKey);
    const LONG kg = AddRow(session, um, {ditta, std::wstring(L"KG"), std::wstring(L"Chilogrammi")}, umKey);
    const LONG forn = AddRow(session, L"INSERT INTO Fornitori (IDDitta, Codice, RagSoc, Nome, Vettore) VALUES (?, ?, ?, ?, 0)",
                             {ditta, std::wstring(L"F001"), std::wstring(L"Termotecnica Rossi"), std::wstring(L"S.p.A.")},
                             L"SELECT MAX(IDFornitore) FROM Fornitori");
    const wchar_t* fam = L"INSERT INTO FamArt (IDDitta, IDParent, Descrizione) VALUES (?, ?, ?)";
    const wchar_t* famKey = L"SELECT MAX(IDFamArt) FROM FamArt";
    // Parent 0 marks a category at the top of the tree. The key returned here becomes the parent
    // of the next row, which gives a tree two levels deep.
    const LONG casa = AddRow(session, fam, {ditta, LONG(0), std::wstring(L"Riscaldamento")}, famKey);
    const LONG caldaie = AddRow(session, fam, {ditta, casa, std::wstring(L"Caldaie murali")}, famKey);
    const wchar_t* iva = L"INSERT INTO Iva (IDDitta, Codice, Descrizione, Valore) VALUES (?, ?, ?, ?)";
    // The rate is stored as a fraction, 0.22 for 22 percent.
    const LONG iva22 = AddRow(session, iva, {ditta, std::wstring(L"22"), std::wstring(L"Ordinaria"), 0.22},
                              L"SELECT MAX(IDIva) FROM Iva");
    AddRow(session, iva, {ditta, std::wstring(L"10"), std::wstring(L"Ridotta"), 0.1}, L"SELECT MAX(IDIva) FROM Iva");
    const wchar_t* var = L"INSERT INTO Varianti (IDDitta, IDParent, Descrizione) VALUES (?, ?, ?)";
    const wchar_t* varKey = L"SELECT MAX(IDVariante) FROM Varianti";
    // Variant groups use the same parent scheme as the categories: the group has parent 0 and its
    // values carry the group's key. The keys of the values are dropped because no later row refers
    // to them.
    const LONG colore = AddRow(session, var, {ditta, LONG(0), std::wstring(L"Colore")}, varKey);
    AddRow(session, var, {ditta, colore, std::wstring(L"Bianco")}, varKey);
    AddRow(session, var, {ditta, colore, std::wstring(L"Grigio")}, varKey);
    const LONG potenza = AddRow(session, var, {ditta, LONG(0), std::wstring(L"Potenza")}, varKey);
    AddRow(session, var, {ditta, potenza, std::wstring(L"24 kW")}, varKey);
    const LONG chf = AddRow(session, L"INSERT INTO Cambi (Stato, Simbolo, Valore, Descrizione) VALUES (?, ?, ?, ?)",
                            {std::wstring(L"Svizzera"), std::wstring(L"CHF"), 0.95, std::wstring(L"Franco")},
                            L"SELECT MAX(IDCambio) FROM Cambi");
    // There are 18 columns but 17 markers, because TrexDue is a literal 0. A column added before
    // it shifts every later value in both article inserts below.
    const wchar_t* art = L"INSERT INTO Articoli (IDDitta, Codice, Descrizione, IDUMBase, IDUMSecondo, PesoSpec, Prezzo, "
                         L"IDFornitore, CodForn, IDIva, IDFamArt, Tipo, Stato, CodNat, CodIndicod, CodArt, TrexDue, Notes) "
                         L"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?)";
    const wchar_t* artKey = L"SELECT MAX(IDArticolo) FROM Articoli";
    // The three code parts 80, 12345 and 67890 add up to 12 digits, whereas those of the second
    // article, 80, 1234 and 5, make only 7.
    const LONG caldaia = AddRow(session, art,
                                {ditta, std::wstring(L"CAL001"), std::wstring(L"Caldaia murale a condensazione 24 kW"), pz,
                                 kg, 1.0, 1450.0, forn, std::wstring(L"TR-24C"), iva22, caldaie, LONG(0), LONG(0),
                                 std::wstring(L"80"), std::wstring(L"12345"), std::wstring(L"67890"),
                                 std::wstring(L"Installazione a parete, scarico fumi coassiale.")},
                                artKey);
    const LONG kit = AddRow(session, art,
                            {ditta, std::wstring(L"KIT001"), std::wstring(L"Kit fumi coassiale"), pz, pz, 1.0, 85.0, forn,
                             std::wstring(L"TR-KF"), iva22, casa, LONG(5), LONG(0), std::wstring(L"80"),
                             std::wstring(L"1234"), std::wstring(L"5"), std::wstring(L"")},
                            artKey);
    // The variant hangs on the first article and has its own last code part, 67891 against 67890,
    // and its own price, 1490 against 1450.
    AddRow(session, L"INSERT INTO VarArt (IDArticolo, Codice, CodArt, Descrizione, Prezzo) VALUES (?, ?, ?, ?, ?)",
           {caldaia, std::wstring(L"CAL001"), std::wstring(L"67891"), std::wstring(L"Colore: Bianco - Potenza: 24 kW"),
            1490.0},
           L"SELECT MAX(IDVarArt) FROM VarArt");
    // IDVariante is a literal 0, so both price lists belong to the article itself. The first row
    // has Italia 1 and IDStato 0, the second Italia 0 and the key of the currency row in IDStato.
    const wchar_t* listino = L"INSERT INTO Listini (IDDitta, IDArticolo, IDVariante, Italia, IDStato, Prezzo, RegZona) "
                             L"VALUES (?, ?, 0, ?, ?, ?, ?)";
    AddRow(session, listino, {ditta, caldaia, LONG(1), LONG(0), 1390.0, std::wstring(L"Lombardia")},
           L"SELECT MAX(IDListino) FROM Listini");
    AddRow(session, listino, {ditta, caldaia, LONG(0), chf, 1520.0, std::wstring(L"Svizzera")},
           L"SELECT MAX(IDListino) FROM Listini");
    // The order matters: the caller opens the front key as its record and selects list position 0.
    return {caldaia, kit};
}

// Returns 1 only if the transaction does not start or the article cannot be opened. Once the sheet
// has been shown it returns 0, whether closed by OK or not. Each exit after the transaction starts
// goes through Abort, so a new early return needs one too.
int RunSchedaArticolo(HostContext& context)
{
    db::CSession& session = context.session;
    if (session.StartTransaction() != S_OK) {
        context.print("transazione non avviata");
        return 1;
    }
    std::vector<LPARAM> keys;
    // A missing, non-numeric or negative key falls through to the fixture. With a given key the
    // list holds that one article.
    if (const long wanted = wxAtol(context.Member("IDArticolo", "0")); wanted > 0)
        keys = {wanted};
    else
        keys = AddArticleFixture(session, static_cast<LONG>(context.company));
    auto articolo = std::make_unique<ANAGRAFICHE::CArticoliSet>(); // photo and notes: a large record
    articolo->m_IDDittaParam = context.company;
    articolo->m_IDArticoloParam = static_cast<LONG>(keys.front());
    // A front key of 0, left by a failed fixture insert, stops here before the rowset is opened.
    // Any code other than S_OK counts as not found.
    if (keys.front() <= 0 || articolo->OpenRowset(session) != S_OK || articolo->MoveFirst() != S_OK) {
        context.print("articolo non trovato");
        session.Abort();
        return 1;
    }
    // Created with new because the frame, as parent, owns the window; it is removed with Destroy
    // below, not with delete.
    auto* list = new testenv::CTestListView(&context.frame, keys);
    list->Select(0);
    context.frame.SetActiveView(list);
    CPropSheetEx sheet("Gestione Articolo", &context.frame);
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    sheet.m_psh.dwFlags &= ~PSH_HASHELP;
    sheet.m_strRecordName = "Articolo";
    sheet.m_bNavigation = true;
    CFirstArt first;
    CSecondArt second;
    CThirdArt third;
    // The three pages work on one shared record, which must stay alive as long as the sheet is
    // running.
    first.m_pArticoli = second.m_pArticoli = third.m_pArticoli = articolo.get();
    for (CCardPage* page : std::initializer_list<CCardPage*>{&first, &second, &third}) {
        page->m_session = session;
        page->m_nIDDitta = context.company;
        sheet.AddPage(page);
    }
    // CallAfter delays the call until the event loop runs, which happens inside DoModal. Queued
    // before the OK press below, the page change comes first. The page number is captured by value
    // because it goes out of scope here.
    if (const int page = wxAtoi(context.Member("page", "0")); page > 0)
        sheet.CallAfter([&sheet, page] { sheet.SetActivePage(page); });
    if (context.Member("ok") == "1")
        sheet.CallAfter([&sheet] { sheet.Raise(); PostMessage(&sheet, PSM_PRESSBUTTON, PSBTN_OK, 0); });
    else
        sheet.CallAfter([&sheet] { sheet.Raise(); });
    const int result = sheet.DoModal();
    context.print(wxString::Format("result %s", result == IDOK ? "OK" : "Annulla"));
    // The record is released before the session rolls back, and the frame lets go of the view
    // before the list is destroyed.
    articolo.reset();
    context.frame.SetActiveView(nullptr);
    list->Destroy();
    session.Abort();
    return 0;
}

// The lambda runs during static initialization, so the dialogs are registered without any explicit
// call; the bool exists only to trigger it.
const bool s_articlesRegistered = [] {
    HostFactory find;
    find.kind = HostFactory::Kind::Dialog;
    find.run = [](HostContext& context) {
        CFindArtDlg dialog;
        dialog.m_session = context.session;
        dialog.m_nIDDitta = wxAtol(context.Member("IDDitta", wxString::Format("%ld", context.company)));
        const std::pair<const char*, int> fields[] = {{"Descrizione", CFindArtDlg::IDC_EDIT_DESCRIZIONE},
                                                      {"CodForn", CFindArtDlg::IDC_EDIT_CODFORN},
                                                      {"CodBarre1", CFindArtDlg::IDC_EDIT_CODBARRE1},
                                                      {"CodBarre2", CFindArtDlg::IDC_EDIT_CODBARRE2},
                                                      {"CodBarre3", CFindArtDlg::IDC_EDIT_CODBARRE3}};
        // ChangeValue sets the text without sending a text event, unlike SetValue. The controls
        // must already exist at this point, before the dialog is shown.
        for (const auto& [member, id] : fields)
            static_cast<wxTextCtrl*>(dialog.FindWindow(id))->ChangeValue(context.Member(member));
        // If both ok and cancel are 1, ok wins. With neither, the value is 0 and the dialog waits
        // for the user.
        const int button = context.Member("ok") == "1" ? wxID_OK : context.Member("cancel") == "1" ? wxID_CANCEL : 0;
        if (button != 0)
            dialog.CallAfter([&dialog, button] {
                // The event is sent through the button itself, so that it travels up to the dialog
                // like a real click, once the modal loop is running.
                wxCommandEvent click(wxEVT_BUTTON, button);
                click.SetEventObject(dialog.FindWindow(button));
                dialog.FindWindow(button)->ProcessWindowEvent(click);
            });
        const int result = ShowOnTop(dialog);
        context.print(wxString::Format("result %s", result == wxID_OK ? "OK" : "Annulla"));
        // The arrays are printed after a cancel as well, as the dialog object outlives its modal
        // loop.
        context.print(Joined("articoli", dialog.m_arIDArticolo));
        context.print(Joined("varianti", dialog.m_arIDVarArt));
        context.print(Joined("categorie", dialog.m_arIDFamArt));
        context.print(Joined("tipi", dialog.m_arTipo));
        return 0;
    };
    RegisterFactory("RicercaArticolo", std::move(find));
    HostFactory card;
    card.kind = HostFactory::Kind::Dialog;
    card.run = RunSchedaArticolo;
    RegisterFactory("scheda-articolo", std::move(card));
    return true;
}();

} // namespace

} // namespace shvwhost
