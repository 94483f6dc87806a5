// The fulfilment dialog alone: --dialog evord, --set modo=ordine-bolla|ordine-fattura|bolla-fattura
// (the source and the document it fills), --set origine=ID (the order or delivery note) and
// --set documento=ID (the delivery note or invoice filled). With --set fixture=documenti and no
// ids, the fixture's order of the customer C1 (or a new sale delivery note of C1) gets two rows
// of 10 and 4 pieces and a new document of C1 is filled. --set spunta=1 ticks every row,
// --set parziale=Q types Q as the first row's quantity, --set press=ok presses OK once the dialog
// shows. It prints the source's rows, its result and the rows and links written into the document.
#include "HostRegistry.h"

#include "DocumentsFixture.h"
#include "Gui.h"
#include "TestFrame.h"
#include "docviews/EvOrdDlg.h"
#include "framework/BoundQuery.h"
#include "utl/Format.h"

#include <wx/textctrl.h>

#include <memory>
#include <string>

namespace shvwhost {

namespace {

struct EvOrdMode {
    bool fromNote = false; // the source is a delivery note
    bool invoice = false;  // the document filled is an invoice
};

bool ReadMode(const wxString& name, EvOrdMode& mode)
{
    if (name == "ordine-bolla")
        mode = {false, false};
    else if (name == "ordine-fattura")
        mode = {false, true};
    else if (name == "bolla-fattura")
        mode = {true, true};
    else
        return false;
    return true;
}

LONG LastId(HostContext& context, const wchar_t* sql)
{
    std::vector<LONG> ids;
    shvw::ReadIds(context.session, sql, {}, ids);
    return ids.empty() ? 0 : ids.front();
}

// Two rows of 10 and 4 pieces of the fixture's article on the source; false when one fails.
bool AddSourceRows(HostContext& context, const testenv::DocumentsFixture& fx, bool fromNote, LONG source)
{
    for (const LONG qt : {10, 4}) {
        const HRESULT hr =
            fromNote ? shvw::ExecuteBound(context.session,
                                          L"INSERT INTO SottoBolle (IDBolla, Qt, IDArticolo, IDUM, IDIva, Prezzo, Descrizione) "
                                          L"VALUES (?, ?, ?, ?, ?, 100, 'Riga di bolla')",
                                          {source, qt, LONG(fx.articolo), LONG(fx.umPezzi), LONG(fx.iva)})
                     : shvw::ExecuteBound(context.session,
                                          L"INSERT INTO SottoOrdini (IDOrdine, Qt, IDArticolo, IDUM) VALUES (?, ?, ?, ?)",
                                          {source, qt, LONG(fx.articolo), LONG(fx.umPezzi)});
        if (hr != S_OK)
            return false;
    }
    return true;
}

// A new delivery note or invoice of the causal for the customer C1; 0 when it fails.
LONG NewDocument(HostContext& context, const testenv::DocumentsFixture& fx, bool invoice, const std::string& causal,
                 const wchar_t* numero)
{
    const std::wstring table = invoice ? L"Fatture" : L"Bolle";
    if (shvw::ExecuteBound(context.session,
                           (L"INSERT INTO " + table +
                            L" (Data, IDCausale, IDA, IDDitta, Numero, Valuta) VALUES ('2026-03-12 00:00:00', ?, ?, ?, ?, 1)")
                               .c_str(),
                           {LONG(fx.causali.at(causal)), LONG(fx.clienti.at("C1")), LONG(fx.ditta), std::wstring(numero)}) !=
        S_OK)
        return 0;
    return LastId(context, invoice ? L"SELECT MAX(IDFattura) FROM Fatture" : L"SELECT MAX(IDBolla) FROM Bolle");
}

// The fixture's source and document for the mode, made as the header comment says.
bool FixtureDocuments(HostContext& context, const testenv::DocumentsFixture& fx, const EvOrdMode& mode, LONG& source,
                      LONG& target)
{
    if (source <= 0) {
        source = mode.fromNote ? NewDocument(context, fx, false, "vendita", L"78") : LONG(fx.ordineCliente);
        if (source <= 0 || !AddSourceRows(context, fx, mode.fromNote, source))
            return false;
    }
    if (target <= 0)
        target = NewDocument(context, fx, mode.invoice,
                             mode.invoice ? (mode.fromNote ? "ddtClienti" : "fatturaClienti") : "vendita", L"77");
    return target > 0;
}

// The source's rows: "origine-riga ID qt Q".
void PrintSource(HostContext& context, bool fromNote, LONG source)
{
    shvw::CBoundQuery rows;
    if (shvw::OpenBound(rows, context.session,
                        fromNote ? L"SELECT IDSottoBolla, Qt FROM SottoBolle WHERE IDBolla = ? ORDER BY IDSottoBolla"
                                 : L"SELECT IDSottoOrdine, Qt FROM SottoOrdini WHERE IDOrdine = ? ORDER BY IDSottoOrdine",
                        {source}) != S_OK)
        return;
    for (HRESULT hr = rows.MoveFirst(); hr == S_OK; hr = rows.MoveNext()) {
        LONG id = 0;
        double qt = 0;
        rows.GetValue(1, id);
        rows.GetValue(2, qt);
        context.print(wxString::Format("origine-riga %ld qt %s", long(id), FormatNumber(qt, 0)));
    }
}

// The document's rows and their links: "riga ID qt Q" and "legame DA -> A tipo TIPODA-TIPOA qt Q".
void PrintWritten(HostContext& context, bool invoice, LONG target)
{
    const std::wstring kind = invoice ? L"2" : L"1";
    const std::wstring table = invoice ? L"SottoFatture" : L"SottoBolle", key = invoice ? L"IDSottoFattura" : L"IDSottoBolla";
    shvw::CBoundQuery rows;
    if (shvw::OpenBound(rows, context.session,
                        (L"SELECT R." + key + L", R.Qt, A.IDDa, A.TipoDa, A.TipoA, A.Qt FROM " + table +
                         L" AS R LEFT JOIN AssMov AS A ON A.TipoA = " + kind + L" AND A.IDA = R." + key + L" WHERE R." +
                         (invoice ? L"IDFattura" : L"IDBolla") + L" = ? ORDER BY R." + key + L", A.IDDa")
                            .c_str(),
                        {target}) != S_OK) {
        context.print("righe non lette");
        return;
    }
    for (HRESULT hr = rows.MoveFirst(); hr == S_OK; hr = rows.MoveNext()) {
        LONG id = 0, from = 0, tipoDa = 0, tipoA = 0;
        double qt = 0, carried = 0;
        rows.GetValue(1, id);
        rows.GetValue(2, qt);
        context.print(wxString::Format("riga %ld qt %s", long(id), FormatNumber(qt, 0)));
        if (rows.GetValue(3, from) != DBSTATUS_S_OK)
            continue;
        rows.GetValue(4, tipoDa);
        rows.GetValue(5, tipoA);
        rows.GetValue(6, carried);
        context.print(wxString::Format("legame %ld -> %ld tipo %ld-%ld qt %s", long(from), long(id), long(tipoDa),
                                       long(tipoA), FormatNumber(carried, 0)));
    }
}

int RunEvOrd(HostContext& context)
{
    EvOrdMode mode;
    if (!ReadMode(context.Member("modo", "ordine-bolla"), mode)) {
        context.print("modo sconosciuto: " + context.Member("modo"));
        return 2;
    }
    testenv::DocumentsFixture fx;
    long ditta = context.company;
    if (!UseDocumentsFixture(context, ditta, &fx))
        return 1;
    LONG source = wxAtol(context.Member("origine", "0")), target = wxAtol(context.Member("documento", "0"));
    if (context.Member("fixture") == "documenti" && !FixtureDocuments(context, fx, mode, source, target)) {
        context.print("documenti non creati");
        return 1;
    }
    context.print(wxString::Format("origine %ld documento %ld", long(source), long(target)));
    PrintSource(context, mode.fromNote, source);

    CEvOrdDlg dialog(&context.frame);
    dialog.m_session = context.session;
    dialog.m_lIDDitta = ditta;
    dialog.m_lIDOrdine = source;
    dialog.m_bBolle = mode.fromNote;
    auto bolla = std::make_unique<MOVIMENTI::CBolleSet>();
    auto fattura = std::make_unique<MOVIMENTI::CFattureSet>();
    if (mode.invoice) {
        fattura->m_IDFatturaParam = target;
        if (fattura->Open(context.session) == S_OK && fattura->MoveFirst() == S_OK)
            dialog.m_pFattura = fattura.get();
    } else {
        bolla->m_IDBollaParam = target;
        if (bolla->Open(context.session) == S_OK && bolla->MoveFirst() == S_OK)
            dialog.m_pBolla = bolla.get();
    }
    if (!dialog.m_pFattura && !dialog.m_pBolla) {
        context.print(wxString::Format("documento %ld non trovato", long(target)));
        return 1;
    }
    const bool press = context.Member("press") == "ok", tick = context.Member("spunta") == "1";
    const wxString partial = context.Member("parziale");
    dialog.CallAfter([&dialog, press, tick, partial] {
        dialog.Raise();
        CListEvOrd& list = dialog.GetList();
        for (int i = 0; tick && i < list.GetItemCount(); ++i)
            testenv::ClickListCell(&list, i, CListEvOrd::kTotale);
        if (!partial.empty() && list.GetItemCount() > 0) {
            testenv::ClickListCell(&list, 0, CListEvOrd::kParziale);
            list.GetEditor()->ChangeValue(partial);
        }
        if (press)
            Press(&dialog, wxEVT_BUTTON, wxID_OK);
    });
    const int result = dialog.DoModal();
    context.print(wxString::Format("risultato %s", result == wxID_OK ? "OK" : "Annulla"));
    context.print(wxString::Format("evaso-totale %d", dialog.m_bEvasoTotale ? 1 : 0));
    PrintWritten(context, mode.invoice, target);
    return 0;
}

const bool s_registered = [] {
    HostFactory evord;
    evord.kind = HostFactory::Kind::Dialog;
    evord.run = RunEvOrd;
    RegisterFactory("dialogo-evord", std::move(evord));
    return true;
}();

} // namespace

} // namespace shvwhost
