/*
 * Works out, stores and checks what accompanies an order: its summary row in AppOrd, the AssMov
 * links that tell how much of it was carried, and the sheet that edits it. The fulfilment state
 * flows one way: quantities are summed from SottoOrdini and AssMov, turned into a word, and
 * written to AppOrd with the whole summary or alone. Deleting relies on the caller's transaction
 * and order of calls: lock the orders, check them again for carried rows, then delete.
 * RunOrderSheet ties the two pages to one record and, when given a store step, saves while the
 * sheet is still open.
 */
#include "docviews/OrderCommands.h"

#include "Lookups.h"
#include "PropSheetEx.h"
#include "SaveRetry.h"
#include "db/Dialect.h"
#include "db/RowLocks.h"
#include "db/Utf8.h"
#include "docpages/DocReferences.h"
#include "docviews/DocSheet.h"
#include "docviews/FirstOrd.h"
#include "docviews/SecondOrd.h"
#include "framework/BoundQuery.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace docviews {

namespace {

// N is deduced from the column's own buffer, so the text is cut to N - 1 characters and the
// terminator still fits: a buffer of 11 keeps 10.
template <std::size_t N, class Len>
void SetText(wchar_t (&value)[N], Len& length, DBSTATUS& status, const wxString& text)
{
    const std::wstring wide = text.ToStdWstring().substr(0, N - 1);
    std::wmemcpy(value, wide.c_str(), wide.size() + 1);
    // The length is in bytes and leaves out the terminator: 12 characters give 24 where wchar_t
    // takes two bytes.
    length = static_cast<Len>(wide.size() * sizeof(wchar_t));
    status = DBSTATUS_S_OK;
}

// The first column of the first row as a double; 0 for a null sum, a failed query or no row.
double ReadSum(db::CSession& session, const wchar_t* sql, LONG id)
{
    shvw::CBoundQuery query;
    double value = 0;
    if (shvw::OpenBound(query, session, sql, {id}) != S_OK || query.MoveFirst() != S_OK ||
        query.GetValue(1, value) != DBSTATUS_S_OK)
        return 0;
    return value;
}

// A text column of the query's row, at most `limit` characters; empty when null.
wxString ReadText(const shvw::CBoundQuery& query, DBORDINAL column, size_t limit)
{
    std::wstring text;
    // Null and empty text both come back empty, so a caller that must tell them apart asks the
    // query for the column's status itself.
    if (query.GetValue(column, text) != DBSTATUS_S_OK)
        return wxString();
    return wxString(text.substr(0, limit));
}

// " N. <number>" and " del <date>" of a document's row, each left out when it cannot be read.
wxString NumberAndDate(db::CSession& session, const wchar_t* sql, LONG id)
{
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, session, sql, {id}) != S_OK || query.MoveFirst() != S_OK)
        return wxString();
    wxString text;
    // The status decides, not the text: a number that is stored but empty still adds its label, a
    // null one adds nothing.
    if (const wxString numero = ReadText(query, 1, 10); query.GetStatus(1) == DBSTATUS_S_OK)
        text += wxString::Format(L" N. %s", numero);
    DBTIMESTAMP data{};
    // Read apart from the number, so a row with a null number still gives " del 05/03/2024". Each
    // part brings its own leading space, and the result can be appended directly to other text.
    if (query.GetValue(2, data) == DBSTATUS_S_OK)
        text += wxString::Format(L" del %s", COleDateTime(data).Format("%d/%m/%Y"));
    return text;
}

} // namespace

COleDateTime NewOrderDate(const COleDateTime& now, const SYSTEMTIME& from, const SYSTEMTIME& to)
{
    // Only the days of the period count: it is widened to run from 00:00:00 of the first to
    // 23:59:59 of the last, both included. For a period of 1 January to 31 December 2023, 31
    // December at 18:00 is kept as it is, while 10 February 2024 becomes 31 December 2023 at
    // midnight. A moment before the period also gets the end, not the start.
    const COleDateTime start(from.wYear, from.wMonth, from.wDay, 0, 0, 0);
    const COleDateTime end(to.wYear, to.wMonth, to.wDay, 23, 59, 59);
    if (now < start || end < now)
        return COleDateTime(to.wYear, to.wMonth, to.wDay, 0, 0, 0);
    return now;
}

void FillNewOrder(MOVIMENTI::COrdiniSet& r, long idDitta, const COleDateTime& data, const wxString& numero)
{
    r.m_IDDitta = static_cast<LONG>(idDitta);
    // Each value goes with its status, which is what the readers of the record test before they
    // use the value.
    r.m_IDDittaStatus = DBSTATUS_S_OK;
    r.m_CliFor = 0;
    r.m_CliForStatus = DBSTATUS_S_OK;
    r.m_Data = data.m_dt;
    r.m_DataStatus = DBSTATUS_S_OK;
    SetText(r.m_Descrizione, r.m_DescrizioneLength, r.m_DescrizioneStatus, "Ordine Merce");
    FillNumber(r, numero);
    // Only the statuses are set here: the value fields keep whatever they held, so they must not
    // be read without testing the status, as MakeOrderSummary does.
    r.m_IDCliForStatus = DBSTATUS_S_ISNULL;
    r.m_NotesStatus = DBSTATUS_S_ISNULL;
    r.m_TipoSpedStatus = DBSTATUS_S_ISNULL;
}

void FillNumber(MOVIMENTI::COrdiniSet& r, const wxString& numero)
{
    SetText(r.m_Numero, r.m_NumeroLength, r.m_NumeroStatus, numero);
}

wxString FulfilmentState(double ordered, double carried)
{
    // Scaled and rounded, the quantities are whole numbers and can be compared exactly. Ordered 10
    // and carried 4 give 100000 and 40000, hence "Parziale"; a carried 0.00004 rounds to 0 and
    // counts as nothing carried.
    const double t = std::round(ordered * 10000.0);
    const double f = std::round(carried * 10000.0);
    const double d = t - f;
    if (f == 0 && d > 0)
        return L"Nessuna";
    if (f > 0 && d > 0)
        return L"Parziale";
    if (f > 0 && d == 0)
        return L"Totale";
    // What is left: more carried than ordered (5 ordered, 6 carried), nothing ordered and nothing
    // carried, or a negative carried quantity.
    return L"Indefinita";
}

wxString ReadFulfilmentState(db::CSession& session, LONG idOrdine)
{
    // Every link whose source is a row of the order, whatever it was carried into.
    // In double precision also where a server database made before keeps single precision.
    const auto sum = [&session](const char* column) {
        return db::FromUtf8(db::RealSumSql(session.GetEngine(), column));
    };
    // The condition on TipoDa drops the order rows that have no link, in spite of the LEFT JOIN.
    // An order without links therefore has a null sum, which ReadSum turns into 0.
    const double carried = ReadSum(session,
                                   (L"SELECT " + sum("AssMov.Qt") +
                                    L" AS Tot FROM SottoOrdini LEFT JOIN AssMov \t\t\tON SottoOrdini.IDSottoOrdine = "
                                    L"AssMov.IDDa WHERE SottoOrdini.IDOrdine = ? AND AssMov.TipoDa = 1")
                                       .c_str(),
                                   idOrdine);
    // Both sums run over the whole order, not row by row: two rows of 5 with only the first
    // carried give 10 against 5, "Parziale".
    const double ordered = ReadSum(
        session, (L"SELECT " + sum("SottoOrdini.Qt") + L" AS Tot FROM SottoOrdini WHERE SottoOrdini.IDOrdine = ?").c_str(),
        idOrdine);
    return FulfilmentState(ordered, carried);
}

std::optional<wxString> ReadStoredState(db::CSession& session, LONG idOrdine)
{
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, session, L"SELECT Evasione FROM AppOrd WHERE IDOrdine = ?", {idOrdine}) != S_OK ||
        query.MoveFirst() != S_OK || query.GetStatus(1) != DBSTATUS_S_OK)
        return std::nullopt;
    // A stored but empty state is returned as an empty text, distinct from the nullopt of a
    // missing row or a null column.
    return ReadText(query, 1, 20);
}

OrderSummary MakeOrderSummary(db::CSession& session, long idDitta, const MOVIMENTI::COrdiniSet& r,
                              const wxString& evasione)
{
    OrderSummary summary;
    // A null kind counts as a supplier, and the same flag picks both the table searched and the
    // word stored in cliFor.
    const bool cliente = r.m_CliForStatus == DBSTATUS_S_OK && r.m_CliFor != 0;
    const LONG party = r.m_IDCliForStatus == DBSTATUS_S_OK ? r.m_IDCliFor : 0;
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, session,
                        cliente ? L"SELECT RagSoc, Nome FROM Clienti WHERE IDDitta = ? AND IDCliente = ?"
                                : L"SELECT RagSoc, Nome FROM Fornitori WHERE IDDitta = ? AND IDFornitore = ?",
                        {LONG(idDitta), party}) == S_OK &&
        query.MoveFirst() == S_OK && query.GetStatus(1) == DBSTATUS_S_OK) {
        summary.ragSoc = ReadText(query, 1, 150);
        // A null first name adds neither text nor space.
        if (query.GetStatus(2) == DBSTATUS_S_OK)
            summary.ragSoc += L" " + ReadText(query, 2, 150);
    }
    summary.evasione = evasione;
    const short sped = r.m_TipoSpedStatus == DBSTATUS_S_OK ? r.m_TipoSped : 0;
    summary.tipoSped = sped == 1 ? L"Fax" : sped == 2 ? L"Posta Elettronica" : L"";
    summary.cliFor = cliente ? L"Cliente" : L"Fornitore";
    return summary;
}

HRESULT InsertOrderSummary(db::CSession& session, LONG idOrdine, const OrderSummary& s)
{
    // Values are bound by position: the order's key comes first here and last in
    // UpdateOrderSummary, where it belongs to the WHERE clause.
    return shvw::ExecuteBound(session,
                              L"INSERT INTO AppOrd (IDOrdine, RagSoc, Evasione, TipoSped, CliFor) VALUES(?, ?, ?, ?, ?)",
                              {idOrdine, s.ragSoc.ToStdWstring(), s.evasione.ToStdWstring(),
                               s.tipoSped.ToStdWstring(), s.cliFor.ToStdWstring()});
}

HRESULT UpdateOrderSummary(db::CSession& session, LONG idOrdine, const OrderSummary& s)
{
    // This only changes an existing summary row; an order without one does not get it here.
    return shvw::ExecuteBound(
        session, L"UPDATE AppOrd SET RagSoc = ?, Evasione = ?, TipoSped = ?, CliFor = ? WHERE IDOrdine = ?",
        {s.ragSoc.ToStdWstring(), s.evasione.ToStdWstring(), s.tipoSped.ToStdWstring(), s.cliFor.ToStdWstring(),
         idOrdine});
}

bool FindCarriedOrder(db::CSession& session, LONG idOrdine, wxString& message)
{
    // The result tells whether the check ran, not whether the order is free: a caller must test
    // both the result and the message, and delete only on true with an empty message.
    message.clear();
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, session,
                        L"SELECT AssMov.TipoA, AssMov.IDA FROM (Ordini LEFT JOIN SottoOrdini \t\t\t ON "
                        L"Ordini.IDOrdine = SottoOrdini.IDOrdine) LEFT JOIN AssMov ON SottoOrdini.IDSottoOrdine = "
                        L"AssMov.IDDa WHERE Ordini.IDOrdine = ? AND AssMov.TipoDa = 1",
                        {idOrdine}) != S_OK)
        return false;
    const HRESULT hr = query.MoveFirst();
    // The end of the rowset means that no link exists, so the check ran and the order is free. Any
    // other code but S_OK means that it could not be made.
    if (hr != S_OK)
        return hr == DB_S_ENDOFROWSET;
    short tipoA = 0;
    LONG idA = 0;
    if (query.GetValue(1, tipoA) != DBSTATUS_S_OK)
        tipoA = 0;
    if (query.GetValue(2, idA) != DBSTATUS_S_OK)
        idA = 0;
    wxString order;
    wxString document;
    // A link without a usable target still refuses the deletion: the message is set below all the
    // same, only without naming the order and the document.
    if (tipoA > 0 && idA > 0) {
        order = NumberAndDate(session, L"SELECT Numero, Data FROM Ordini WHERE IDOrdine = ?", idOrdine);
        // The message already has a space before the order, so the leading one is dropped. The
        // document keeps its own, which separates "nel D.D.T." from " N. 7".
        if (order.StartsWith(L" "))
            order.Remove(0, 1);
        const bool bolla = tipoA == kIntoBolla;
        // IDA is the key of a row of the target document, not of the document, so the number and
        // date are reached through the row's table.
        document = wxString(bolla ? L"nel D.D.T." : L"nella fattura") +
                   NumberAndDate(session,
                                 bolla ? L"SELECT Bolle.Numero, Bolle.Data FROM Bolle LEFT JOIN SottoBolle \t\t\t\t\t\t\t "
                                         L"ON Bolle.IDBolla = SottoBolle.IDBolla WHERE SottoBolle.IDSottoBolla = ?"
                                       : L"SELECT Fatture.Numero, Fatture.Data FROM Fatture LEFT JOIN SottoFatture "
                                         L"\t\t\t\t\t\t\t ON Fatture.IDFattura = SottoFatture.IDFattura WHERE "
                                         L"SottoFatture.IDSottoFattura = ?",
                                 idA);
    }
    message = wxString::Format(
        L"L'ordine %s è stato evaso %s! Eliminare tutti i movimenti associati all'ordine e riprovare.", order, document);
    return true;
}

HRESULT LockOrders(db::CSession& session, const std::vector<long>& ids)
{
    return db::HoldRecords(session, {{"Ordini", "IDOrdine"}, {"SottoOrdini", "IDSottoOrdine", "IDOrdine"}},
                           std::vector<std::int64_t>(ids.begin(), ids.end()));
}

HRESULT DeleteOrderWithSummary(db::CSession& session, LONG idOrdine)
{
    // The header goes last, so that no statement leaves rows without it. The first failure stops
    // the sequence with the earlier deletions already executed, so the caller must roll back its
    // transaction. AssMov is neither read nor changed here.
    for (const wchar_t* sql : {L"DELETE FROM AppOrd WHERE IDOrdine = ?", L"DELETE FROM SottoOrdini WHERE IDOrdine = ?",
                               L"DELETE FROM Ordini WHERE IDOrdine = ?"})
        if (const HRESULT hr = shvw::ExecuteBound(session, sql, {idOrdine}); FAILED(hr))
            return hr;
    return S_OK;
}

std::vector<LONG> OrdersOfDocument(db::CSession& session, long idDitta, int kind, LONG id)
{
    std::vector<LONG> orders;
    std::vector<LONG> rows;
    const bool bolla = kind == kIntoBolla;
    // A failed read gives the same empty list as a document without rows.
    if (!shvw::ReadIds(session,
                       bolla ? L"SELECT IDSottoBolla FROM SottoBolle WHERE IDBolla = ? ORDER BY IDSottoBolla"
                             : L"SELECT IDSottoFattura FROM SottoFatture WHERE IDFattura = ? ORDER BY IDSottoFattura",
                       {id}, rows))
        return orders;
    // Rows of delivery notes and of invoices have keys from different tables, so the same number
    // can occur in both; the condition on TipoA keeps row 15 of a note apart from row 15 of an
    // invoice.
    const wchar_t* sql =
        bolla ? L"SELECT Ordini.IDOrdine FROM (Ordini LEFT JOIN SottoOrdini ON Ordini.IDOrdine = SottoOrdini.IDOrdine) "
                L"LEFT JOIN AssMov ON SottoOrdini.IDSottoOrdine = AssMov.IDDa WHERE Ordini.IDDitta = ? AND "
                L"AssMov.TipoDa = 1 AND AssMov.TipoA = 1 AND AssMov.IDA = ? GROUP BY Ordini.IDOrdine"
              : L"SELECT Ordini.IDOrdine FROM (Ordini LEFT JOIN SottoOrdini ON Ordini.IDOrdine = SottoOrdini.IDOrdine) "
                L"LEFT JOIN AssMov ON SottoOrdini.IDSottoOrdine = AssMov.IDDa WHERE Ordini.IDDitta = ? AND "
                L"AssMov.TipoDa = 1 AND AssMov.TipoA = 2 AND AssMov.IDA = ? GROUP BY Ordini.IDOrdine";
    for (LONG row : rows) {
        std::vector<LONG> found;
        if (!shvw::ReadIds(session, sql, {LONG(idDitta), row}, found))
            continue;
        // GROUP BY removes repeats within one document row only; this search removes them across
        // rows and keeps the order of discovery: 4, 7, 4 gives 4, 7.
        for (LONG order : found)
            if (order != 0 && std::find(orders.begin(), orders.end(), order) == orders.end())
                orders.push_back(order);
    }
    return orders;
}

void UpdateFulfilment(db::CSession& session, const std::vector<LONG>& orders)
{
    // The state comes from the links as they stand now, so this must follow the change to them.
    // When a document is to be deleted, its orders must be collected beforehand, because
    // OrdersOfDocument finds them through the document's rows.
    for (LONG order : orders)
        shvw::ExecuteBound(session, L"UPDATE AppOrd SET Evasione = ? WHERE IDOrdine = ?",
                           {ReadFulfilmentState(session, order).ToStdWstring(), order});
}

db::DraftSetup OrderDraftSetup(LONG id)
{
    db::DraftSetup setup;
    setup.tables = {"Ordini", "SottoOrdini"};
    setup.references = {{"SottoOrdini", "IDOrdine", "Ordini", "", 0}};
    // The rows are watched by their order's key rather than one by one, so the condition also
    // covers rows that another workstation adds.
    if (id > 0)
        setup.watches = {{"Ordini", "IDOrdine = ?", {id}}, {"SottoOrdini", "IDOrdine = ?", {id}}};
    return setup;
}

int RunOrderSheet(const OrderSheetContext& context, MOVIMENTI::COrdiniSet& record, bool wizard,
                  const wxString& proposed, const std::function<void(CPropSheetEx&)>& prepare,
                  const std::function<HRESULT()>& store, db::CDraftTables* draft)
{
    CPropSheetEx sheet("Gestione Ordine", nullptr, 0);
    sheet.m_psh.dwFlags &= ~PSH_HASHELP;
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    if (wizard)
        sheet.m_psh.dwFlags |= PSH_WIZARD;
    // Both pages point to the caller's record and live in this frame, so the record must outlive
    // the call and edits show in it directly.
    CFirstOrd first;
    first.m_nIDDitta = context.idDitta;
    first.m_pOrdine = &record;
    first.m_session = context.session;
    first.m_stDataIni = context.from;
    first.m_stDataFin = context.to;
    first.m_strNumProposto = proposed;
    // The first page is told whether its number will be confirmed during the store step, which
    // exists only when the caller passes one.
    first.m_bNumberAtStore = static_cast<bool>(store);
    CSecondOrd second;
    second.m_nIDDitta = context.idDitta;
    second.m_pOrdine = &record;
    second.m_session = context.session;
    second.m_stDataFin = context.to;
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    // A copy, because the context is const and the steps need a session they can modify. The
    // handler captures it by reference, which holds since DoModal returns before this frame ends.
    db::CSession session = context.session;
    if (store)
        sheet.m_onFinish = [&](const std::function<bool()>& finishPages) {
            saveretry::SheetFinish steps;
            // The key is read from the record when it is asked for, not when the sheet opens.
            AddDraftSteps(session,
                          {draft, "Ordini", [&] { return record.m_IDOrdine; },
                           [&](LONG key) {
                               return ReopenRecordAt<MOVIMENTI::_COrdiniSetAccessor>(
                                   record, session, record.m_IDOrdineParam, record.m_IDOrdine,
                                   record.m_IDOrdineStatus, key);
                           },
                           [&] { second.ShowRowsAgain(); }},
                          steps);
            steps.pages = finishPages;
            steps.pagesBusy = [&] { return first.IsNumberBusy(); };
            bool numberRefused = false;
            steps.store = [&](bool&, wxString& refusal) {
                // Cleared at each attempt, so that a number refused earlier does not send the user
                // back to it after a different refusal.
                numberRefused = false;
                // Its party and its rows' codes held until the commit, as a document's are.
                std::vector<docpages::DocReference> refs;
                HRESULT hr = docpages::OrderReferences(session, record, refs);
                if (SUCCEEDED(hr))
                    hr = docpages::HoldReferences(session, refs, refusal);
                // S_FALSE leaves here too, not only failures: it is a refusal, and its text is
                // already in `refusal`.
                if (hr != S_OK)
                    return hr;
                // The number last, just before the order is written: the series' lock, which every
                // order of the company's year waits for, is never held while this one waits above.
                if (!first.ConfirmNumberAtStore(refusal)) {
                    if (!refusal.empty()) {
                        numberRefused = true;
                        return S_FALSE;
                    }
                    // Without a text there are two cases: a busy number is passed on as a failure,
                    // anything else as a refusal without a message.
                    return first.IsNumberBusy() ? E_FAIL : S_FALSE;
                }
                hr = store();
                // Other success codes become S_OK, because S_FALSE from this step would be taken
                // for a refusal.
                return FAILED(hr) ? hr : S_OK;
            };
            steps.refused = [&] {
                // Only a refused number leads back to the first page, which is made active before
                // its field takes the focus; other refusals leave the user on the current page.
                if (numberRefused) {
                    sheet.SetActivePage(&first);
                    first.FocusNumber();
                }
            };
            return saveretry::FinishSheet(session, &sheet, steps);
        };
    // Called once the pages are added and the finish handler is set, so the caller sees the sheet
    // complete and can still change it before it opens.
    if (prepare)
        prepare(sheet);
    return sheet.DoModal();
}

} // namespace docviews
