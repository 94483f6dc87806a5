// The vehicle card in the test host: "scheda-automezzo" opens "Gestione Automezzo" with its two
// pages inside a transaction of its own, as the vehicles view opens it, over a fixture of the
// host's company (two insurers and a carrier, the accounts of vehicles and a vehicle) that is
// rolled back at the end. --set nuovo=1 runs it as the wizard of a new vehicle, --set page=N
// shows page N (from 0) first. Prints the result.
#include "HostRegistry.h"

#include "PropSheetEx.h"
#include "TestFrame.h"
#include "data/AutomezziSet.h"
#include "framework/BoundQuery.h"
#include "registers/FirstAuto.h"
#include "registers/SecondAuto.h"

#include <memory>

namespace shvwhost {

namespace {

// Runs the insert with its bound values, then keySql without parameters, and returns the first id
// read. It returns 0 when either statement fails or no id comes back. With a SELECT MAX as keySql,
// the id is the new row's only while keys grow with each insert.
LONG AddRow(db::CSession& session, const wchar_t* sql, const std::vector<SqlParam>& values, const wchar_t* keySql)
{
    std::vector<LONG> ids;
    if (shvw::ExecuteBound(session, sql, values) != S_OK || !shvw::ReadIds(session, keySql, {}, ids) || ids.empty())
        return 0;
    return ids.front();
}

// The fixture vehicle's key.
LONG AddFixture(db::CSession& session, LONG idDitta)
{
    const wchar_t* fornitore = L"INSERT INTO Fornitori (IDDitta, Codice, RagSoc, Nome, TelUff, TelCel, EMail, Vettore) "
                               L"VALUES (?, ?, ?, ?, ?, ?, ?, ?)";
    // Only this insurer's key is kept, because the vehicle row below refers to it.
    const LONG alfa = AddRow(session, fornitore,
                             {idDitta, std::wstring(L"AS001"), std::wstring(L"Assicurazioni Alfa"), std::wstring(L"S.p.A."),
                              std::wstring(L"02 1234567"), std::wstring(L"333 7654321"), std::wstring(L"sinistri@alfa.it"),
                              LONG(0)},
                             L"SELECT MAX(IDFornitore) FROM Fornitori");
    AddRow(session, fornitore,
           {idDitta, std::wstring(L"BE001"), std::wstring(L"Beta Polizze"), std::wstring(L""), std::wstring(L"0342 1"),
            std::wstring(L""), std::wstring(L""), LONG(0)},
           L"SELECT MAX(IDFornitore) FROM Fornitori");
    // Vettore is 1 here and 0 for the two insurers, which is what sets the carrier apart.
    AddRow(session, fornitore,
           {idDitta, std::wstring(L"VE001"), std::wstring(L"Trasporti Rapidi"), std::wstring(L""), std::wstring(L""),
            std::wstring(L""), std::wstring(L""), LONG(1)},
           L"SELECT MAX(IDFornitore) FROM Fornitori");
    const wchar_t* conto = L"INSERT INTO Conti (IDDitta, IDMastro, Codice, Nome, Tipo, Type) VALUES (?, ?, ?, ?, ?, 0)";
    // Tipo packs two numbers in one value, 5 in the high word and 1 in the low: 5 * 65536 + 1 =
    // 327681. IDMastro 0 gives this account no parent.
    const LONG mezzi = AddRow(session, conto,
                              {idDitta, LONG(0), std::wstring(L"60"), std::wstring(L"Automezzi"), LONG((5 << 16) | 1)},
                              L"SELECT MAX(IDConto) FROM Conti");
    // Inserted after its parent because it stores that account's key in IDMastro.
    const LONG furgoni = AddRow(session, conto,
                                {idDitta, mezzi, std::wstring(L"01"), std::wstring(L"Furgoni"), LONG((5 << 16) | 1)},
                                L"SELECT MAX(IDConto) FROM Conti");
    // The insurer and the account must exist by now, since their keys are bound here. The seven
    // values fill the question marks in order; the remaining columns are literals in the SQL.
    return AddRow(session,
                  L"INSERT INTO Automezzi (IDDitta, Codice, Nome, Targa, Tipo, IDAssicuratore, IDConto, MesiBollo, "
                  L"MesiAss, AnniPrimaRev, AnniDopoRev, KmCambioOlio, Dismesso, Notes, DataAcq, DataImm, DataBollo) "
                  L"VALUES (?, ?, ?, ?, 1, ?, ?, 12, 6, 4, 2, 15000, 0, ?, '2020-03-05', '2020-04-01', '2021-01-31')",
                  {idDitta, std::wstring(L"AUT001"), std::wstring(L"Furgone Ducato"), std::wstring(L"AB123CD"), alfa,
                   furgoni, std::wstring(L"Tagliando a settembre")},
                  L"SELECT MAX(IDAutomezzo) FROM Automezzi");
}

// Returns 1 when the transaction does not start or the record cannot be loaded, and 0 once the
// sheet has closed, even if it was cancelled: the outcome is told by the printed result alone.
int RunSchedaAutomezzo(HostContext& context)
{
    db::CSession& session = context.session;
    // Started before the fixture is inserted, so that the Abort on each later way out takes those
    // rows back.
    if (session.StartTransaction() != S_OK) {
        context.print("transazione non avviata");
        return 1;
    }
    const LONG idDitta = context.company;
    const LONG id = AddFixture(session, idDitta);
    const bool nuovo = context.Member("nuovo") == "1";
    auto record = std::make_unique<ANAGRAFICHE::CAutomezziSet>(); // photo and notes: a large record
    record->m_IDDittaParam = idDitta;
    record->m_IDAutomezzoParam = nuovo ? 0 : id;
    // A new vehicle needs just the open rowset, so MoveFirst is skipped and InitNewAutomezzo
    // prepares the record below; an existing one must also have a row to stand on.
    if (record->OpenRowset(session) != S_OK || (!nuovo && record->MoveFirst() != S_OK)) {
        context.print("automezzo non trovato");
        session.Abort();
        return 1;
    }
    if (nuovo)
        InitNewAutomezzo(*record, idDitta);
    CPropSheetEx sheet("Gestione Automezzo", &context.frame);
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    sheet.m_psh.dwFlags &= ~PSH_HASHELP;
    if (nuovo)
        sheet.m_psh.dwFlags |= PSH_WIZARD;
    CFirstAuto first;
    CSecondAuto second;
    // Both pages work on the same record through a plain pointer, so it has to stay alive until
    // DoModal has returned.
    first.m_pSet = record.get();
    second.m_pSet = record.get();
    for (CCardPage* page : std::initializer_list<CCardPage*>{&first, &second}) {
        page->m_session = session;
        page->m_nIDDitta = idDitta;
        sheet.AddPage(page);
    }
    // Queued so that it runs inside the modal loop, once the sheet is up. The sheet is captured by
    // reference, which holds because DoModal keeps this function on the stack. Page 0, the
    // default, and negative numbers queue nothing; page=1 shows the second page.
    if (const int page = wxAtoi(context.Member("page", "0")); page > 0)
        sheet.CallAfter([&sheet, page] { sheet.SetActivePage(page); });
    sheet.CallAfter([&sheet] { sheet.Raise(); });
    const int result = sheet.DoModal();
    // The wizard can end with ID_WIZFINISH where the plain sheet gives IDOK, so both count as OK.
    context.print(wxString::Format("result %s", result == IDOK || result == ID_WIZFINISH ? "OK" : "Annulla"));
    // The record goes first, while the transaction it was opened in is still running; Abort then
    // undoes the fixture whatever the result was.
    record.reset();
    session.Abort();
    return 0;
}

// The initializer runs during static initialization, which puts the name in the registry without
// any call from elsewhere; the bool exists only to trigger it.
const bool s_registered = [] {
    HostFactory factory;
    factory.kind = HostFactory::Kind::Dialog;
    factory.run = RunSchedaAutomezzo;
    RegisterFactory("scheda-automezzo", std::move(factory));
    return true;
}();

} // namespace

} // namespace shvwhost
