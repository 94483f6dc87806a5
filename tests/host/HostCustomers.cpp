// The customer card in the test host: "scheda-cliente" opens "Gestione Cliente" with its pages
// inside a transaction of its own, over a stand-in list of customers that answers the sheet's
// navigation. Without --set IDCliente=<key> it first adds two fixture customers of the host's
// company (a person with further contact values, an agent and a credit line in Swiss francs;
// a company), so that the card and its navigation can be looked at on any database; everything
// is rolled back at the end unless --set commit=1. --set ok=1 presses OK once the sheet is up,
// --set page=N shows page N (from 0) first. Prints the result, and after OK the write and the
// customer's AnaData rows.
#include "HostRegistry.h"

#include "Lookups.h"
#include "db/ErrorInfo.h"
#include "PropSheetEx.h"
#include "TestFrame.h"
#include "TestListView.h"
#include "data/AnaDataSet.h"
#include "data/ClientiSet.h"
#include "framework/BoundQuery.h"
#include "registers/ContactLists.h"
#include "data/FornitoriSet.h"
#include "registers/FirstCli.h"
#include "registers/ForthCli.h"
#include "registers/SecondCli.h"
#include "registers/SecondFor.h"
#include "registers/ThirdCli.h"
#include "registers/ThirdFor.h"

#include <memory>

namespace shvwhost {

namespace {

LONG InsertRow(db::CSession& session, const wchar_t* sql, const std::vector<SqlParam>& values, const wchar_t* keySql)
{
    if (shvw::ExecuteBound(session, sql, values) != S_OK) {
        const auto& errors = db::GetLastErrorRecords();
        wxFprintf(stderr, "%s: %s\n", wxString(sql), errors.empty() ? std::string("?") : errors.front().message);
        return 0;
    }
    std::vector<LONG> ids;
    shvw::ReadIds(session, keySql, {}, ids);
    return ids.empty() ? 0 : ids.front();
}

// Two customers of the company: Rossi Mario, a person born in a town with an apostrophe, with
// two numbers of each kind; Impianti Verdi S.r.l., a company. Their keys, person first.
std::vector<LPARAM> AddFixture(db::CSession& session, long company)
{
    const LONG idDitta = company;
    const LONG comune = InsertRow(session, L"INSERT INTO Comuni (Comune, CF, CAP, Provincia) VALUES (?, ?, ?, ?)",
                                  {std::wstring(L"Sant'Angelo Lodigiano"), std::wstring(L"I274"),
                                   std::wstring(L"26866"), std::wstring(L"LO")},
                                  L"SELECT MAX(IDComune) FROM Comuni");
    const LONG istat = InsertRow(session, L"INSERT INTO CodIstat (Codice, Descrizione) VALUES (?, ?)",
                                 {std::wstring(L"43220"), std::wstring(L"Installazione di impianti termici")},
                                 L"SELECT MAX(IDCodice) FROM CodIstat");
    const LONG agente = InsertRow(
        session,
        L"INSERT INTO Dipendenti (IDDitta, Codice, Cognome, Nome, Tipo, Telefono, Cellulare, EMail) "
        L"VALUES (?, ?, ?, ?, 2, ?, ?, ?)",
        {idDitta, std::wstring(L"AG01"), std::wstring(L"Bianchi"), std::wstring(L"Luca"), std::wstring(L"0371 555"),
         std::wstring(L"348 5551234"), std::wstring(L"luca.bianchi@example.it")},
        L"SELECT MAX(IDDipendente) FROM Dipendenti");
    const LONG franco = InsertRow(session, L"INSERT INTO Cambi (Descrizione, Simbolo, Stato, Valore) VALUES (?, ?, ?, 1)",
                                  {std::wstring(L"Franco svizzero"), std::wstring(L"CHF"), std::wstring(L"Svizzera")},
                                  L"SELECT MAX(IDCambio) FROM Cambi");
    const LONG rossi = InsertRow(
        session,
        L"INSERT INTO Clienti (IDDitta, Codice, PerSoc, RagSoc, Nome, Indirizzo, IDComune, IDComNasc, Sesso, "
        L"CodFisc, Nazione, TelUff, TelCel, EMail, Web, IDISTAT, IDAgente, IDValuta, Fido) "
        L"VALUES (?, ?, 1, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, 25000)",
        {idDitta, std::wstring(L"C0001"), std::wstring(L"Rossi"), std::wstring(L"Mario"),
         std::wstring(L"Via Roma, 12"), comune, comune,
         std::wstring(L"RSSMRA85T05I274I"), std::wstring(L"IT"), std::wstring(L"0371 123456"),
         std::wstring(L"333 1234567"), std::wstring(L"mario.rossi@example.it"), std::wstring(L"www.rossi.it"), istat, agente,
         franco},
        L"SELECT MAX(IDCliente) FROM Clienti");
    const LONG verdi = InsertRow(session,
                                 L"INSERT INTO Clienti (IDDitta, Codice, PerSoc, RagSoc, Nome, PartIva, Nazione, "
                                 L"TelUff, EMail) VALUES (?, ?, 0, ?, ?, ?, ?, ?, ?)",
                                 {idDitta, std::wstring(L"C0002"), std::wstring(L"Impianti Verdi"),
                                  std::wstring(L"S.r.l."), std::wstring(L"01234567897"), std::wstring(L"IT"),
                                  std::wstring(L"02 7654321"), std::wstring(L"info@verdi.it")},
                                 L"SELECT MAX(IDCliente) FROM Clienti");
    ContactValues rossiValues;
    rossiValues[CK_TELUFF] = {"0371 123456", "0371 654321"};
    rossiValues[CK_TELCEL] = {"333 1234567", "347 7654321"};
    rossiValues[CK_FAX] = {"0371 123457"};
    rossiValues[CK_EMAIL] = {"mario.rossi@example.it", "m.rossi@lavoro.it"};
    rossiValues[CK_WEB] = {"www.rossi.it"};
    StoreContactValues(session, ANA_CLIENTI, rossi, rossiValues);
    ContactValues verdiValues;
    verdiValues[CK_TELUFF] = {"02 7654321"};
    verdiValues[CK_EMAIL] = {"info@verdi.it", "amministrazione@verdi.it"};
    StoreContactValues(session, ANA_CLIENTI, verdi, verdiValues);
    return {rossi, verdi};
}

int RunSchedaCliente(HostContext& context)
{
    db::CSession& session = context.session;
    if (session.StartTransaction() != S_OK) {
        context.print("transazione non avviata");
        return 1;
    }
    std::vector<LPARAM> keys;
    if (const long wanted = wxAtol(context.Member("IDCliente", "0")); wanted > 0)
        keys = {wanted};
    else
        keys = AddFixture(session, context.company);
    auto cliente = std::make_unique<ANAGRAFICHE::CClientiSet>(); // photo and notes: a large record
    cliente->m_IDDittaParam = context.company;
    cliente->m_IDClienteParam = static_cast<LONG>(keys.front());
    if (keys.front() <= 0 || cliente->OpenRowset(session) != S_OK || cliente->MoveFirst() != S_OK) {
        context.print("cliente non trovato");
        session.Abort();
        return 1;
    }
    if (keys.size() > 1) { // the fixture person's birth date, through the record
        cliente->m_DataNasc = static_cast<DATE>(COleDateTime(1985, 12, 5, 0, 0, 0));
        cliente->m_DataNascStatus = DBSTATUS_S_OK;
        cliente->SetData(1);
    }
    // The stand-in list the sheet navigates over, as the customers view would be.
    auto* list = new testenv::CTestListView(&context.frame, keys);
    list->Select(0);
    context.frame.SetActiveView(list);

    CPropSheetEx sheet("Gestione Cliente", &context.frame);
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    sheet.m_psh.dwFlags &= ~PSH_HASHELP;
    sheet.m_strRecordName = "Cliente";
    sheet.m_bNavigation = true;
    CFirstCli first;
    first.m_pSet = cliente.get();
    first.m_session = session;
    first.m_nIDDitta = context.company;
    sheet.AddPage(&first);
    CSecondCli second;
    CThirdCli third; // the banks, towns and currencies are every company's: no company id
    CForthCli forth;
    second.m_nIDDitta = context.company;
    forth.m_nIDDitta = context.company;
    for (CCardPage* page : std::initializer_list<CCardPage*>{&second, &third, &forth}) {
        page->m_session = session;
        sheet.AddPage(page);
    }
    second.m_pSet = cliente.get();
    third.m_pSet = cliente.get();
    forth.m_pSet = cliente.get();
    if (const int page = wxAtoi(context.Member("page", "0")); page > 0) // --set page=N: that page shown
        sheet.CallAfter([&sheet, page] { sheet.SetActivePage(page); });
    if (context.Member("ok") == "1")
        sheet.CallAfter([&sheet] { sheet.Raise(); PostMessage(&sheet, PSM_PRESSBUTTON, PSBTN_OK, 0); });
    else
        sheet.CallAfter([&sheet] { sheet.Raise(); });
    const int result = sheet.DoModal();
    context.print(wxString::Format("result %s", result == IDOK ? "OK" : "Annulla"));
    if (result == IDOK) {
        const HRESULT hr = cliente->SetData(1);
        if (FAILED(hr))
            GetOleError(hr);
        context.print(wxString::Format("write %s", SUCCEEDED(hr) ? "OK" : "failed"));
        ContactValues values;
        LoadContactValues(session, ANA_CLIENTI, cliente->m_IDCliente, values);
        for (int kind = 0; kind < CK_COUNT; ++kind)
            for (const wxString& value : values[kind])
                context.print(wxString::Format("AnaData %d %s", kind, value));
    }
    cliente.reset();
    context.frame.SetActiveView(nullptr);
    list->Destroy();
    if (context.Member("commit") == "1")
        session.Commit();
    else
        session.Abort();
    return 0;
}

// "scheda-fornitore": the supplier card's pages that exist so far (bank, notes and other data;
// the accounting page) over a fixture supplier of the host's company with a bank and a
// ledger account, inside a transaction rolled back at the end; --set page=N as above.
int RunSchedaFornitore(HostContext& context)
{
    db::CSession& session = context.session;
    if (session.StartTransaction() != S_OK) {
        context.print("transazione non avviata");
        return 1;
    }
    const LONG idDitta = context.company;
    const LONG banca = InsertRow(session,
                                 L"INSERT INTO Banche (Banca, Agenzia, ABI, CAB, Indirizzo, Comune, Cin) "
                                 L"VALUES (?, ?, ?, ?, ?, ?, ?)",
                                 {std::wstring(L"Banca Alpina"), std::wstring(L"Filiale 3"), std::wstring(L"05696"),
                                  std::wstring(L"11000"), std::wstring(L"Via Banca 4"), std::wstring(L"Sondrio"),
                                  std::wstring(L"X")},
                                 L"SELECT MAX(IDBanca) FROM Banche");
    const LONG debiti = InsertRow(session,
                                  L"INSERT INTO Conti (IDDitta, IDMastro, Codice, Nome, Tipo, Type) VALUES (?, 0, ?, ?, ?, 0)",
                                  {idDitta, std::wstring(L"40"), std::wstring(L"Debiti verso fornitori"), LONG((2 << 16) | 2)},
                                  L"SELECT MAX(IDConto) FROM Conti");
    const LONG conto = InsertRow(session,
                                 L"INSERT INTO Conti (IDDitta, IDMastro, Codice, Nome, Tipo, Type) VALUES (?, ?, ?, ?, ?, 0)",
                                 {idDitta, debiti, std::wstring(L"01"), std::wstring(L"Fornitori Italia"), LONG((2 << 16) | 2)},
                                 L"SELECT MAX(IDConto) FROM Conti");
    const LONG id = InsertRow(session,
                              L"INSERT INTO Fornitori (IDDitta, Codice, RagSoc, IDBanca, ContoBanca, CapSoc, IDConto, Sconto1) "
                              L"VALUES (?, ?, ?, ?, ?, 10000, ?, 0.05)",
                              {idDitta, std::wstring(L"F0001"), std::wstring(L"Grossista Termico S.p.A."), banca,
                               std::wstring(L"IT60X0542811101000000123456"), conto},
                              L"SELECT MAX(IDFornitore) FROM Fornitori");
    auto fornitore = std::make_unique<ANAGRAFICHE::CFornitoriSet>();
    fornitore->m_IDDittaParam = idDitta;
    fornitore->m_IDFornitoreParam = id;
    if (id <= 0 || fornitore->OpenRowset(session) != S_OK || fornitore->MoveFirst() != S_OK) {
        context.print("fornitore non trovato");
        session.Abort();
        return 1;
    }
    CPropSheetEx sheet("Gestione Fornitore", &context.frame);
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    sheet.m_psh.dwFlags &= ~PSH_HASHELP;
    CSecondFor second;
    CThirdFor third;
    second.m_pSet = fornitore.get();
    third.m_pSet = fornitore.get();
    third.m_nIDDitta = context.company;
    for (CCardPage* page : std::initializer_list<CCardPage*>{&second, &third}) {
        page->m_session = session;
        sheet.AddPage(page);
    }
    if (const int page = wxAtoi(context.Member("page", "0")); page > 0)
        sheet.CallAfter([&sheet, page] { sheet.SetActivePage(page); });
    sheet.CallAfter([&sheet] { sheet.Raise(); });
    const int result = sheet.DoModal();
    context.print(wxString::Format("result %s", result == IDOK ? "OK" : "Annulla"));
    fornitore.reset();
    session.Abort();
    return 0;
}

const bool s_clienteRegistered = [] {
    HostFactory factory;
    factory.kind = HostFactory::Kind::Dialog;
    factory.run = RunSchedaCliente;
    RegisterFactory("scheda-cliente", std::move(factory));
    HostFactory supplier;
    supplier.kind = HostFactory::Kind::Dialog;
    supplier.run = RunSchedaFornitore;
    RegisterFactory("scheda-fornitore", std::move(supplier));
    return true;
}();

} // namespace

} // namespace shvwhost
