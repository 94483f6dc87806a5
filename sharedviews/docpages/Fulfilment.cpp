/*
 * Copies rows of orders and delivery notes into a delivery note or an invoice, records each
 * carried quantity as a link in AssMov, and takes such rows back. What is still open in a source
 * row is not stored but worked out as its Qt less the sum of its links, so listing, copying and
 * checking all depend on those links. ReadFulfilEntries lists a party's entries, FulfilSourceEntry
 * or FulfilTakenRows copies one, and UndoSourceEntry or UndoFulfilment removes the rows made.
 * CheckSourcesAtFinish then locks the source rows and adds up the links again, because another
 * workstation may have carried the same quantities meanwhile.
 */
#include "docpages/Fulfilment.h"

#include "data/ArticoliSet.h"
#include "data/Quantity.h"
#include "data/SottoBolleSet.h"
#include "data/SottoFattureSet.h"
#include "db/Dialect.h"
#include "db/LockWait.h"
#include "db/RowLocks.h"
#include "db/Savepoint.h"
#include "db/Utf8.h"
#include "docpages/CarriedRow.h"
#include "docpages/DocRowWrite.h"
#include "docpages/DocPrices.h"
#include "framework/BoundQuery.h"
#include "utl/Format.h"

#include <algorithm>
#include <cstdint>
#include <map>

namespace docpages {

namespace {

// The origin and destination kinds of the header page that name a supplier and a customer.
constexpr int kDaFornitore = 2;
constexpr int kACliente = 0;

// The entries of one statement, each entry's rows following it in id order (columns: id,
// number, date, description, row id, row Qt, linked quantity, links into this document).
bool ReadEntries(db::CSession& session, const wchar_t* sql, const std::vector<SqlParam>& values,
                 std::vector<FulfilEntry>& out)
{
    // Walks the joined rows once and closes an entry when the id changes, so the statement must
    // keep each entry's rows together. On a false return `out` may already hold the entries read
    // before the failure.
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, session, sql, values) != S_OK)
        return false;
    // What the rows of the current entry have shown so far. `complete`: no scanned row has
    // anything left to carry. `exact`: every scanned row was carried for just its quantity.
    // `linked`: a scanned row has a link into this document. `scanning` turns false once later
    // rows can no longer count.
    struct State {
        bool scanning = true, complete = true, exact = true, linked = false;
    };
    FulfilEntry entry;
    State state;
    bool any = false;
    // Decides whether the finished entry is listed. With rows of 10 and 5, carried sums of 10 and
    // 3 list it unticked; 10 and 5 list it ticked if one link ends in this document and leave it
    // out otherwise; 12 and 5 leave it out, since it is complete but not exact. An entry without
    // rows is complete but not linked, so it is left out too.
    auto flush = [&] {
        if (!any)
            return;
        if (!state.complete) {
            entry.checked = false;
            out.push_back(entry);
        } else if (state.exact && state.linked) {
            entry.checked = true;
            out.push_back(entry);
        }
    };
    HRESULT hr = query.MoveFirst();
    for (; hr == S_OK; hr = query.MoveNext()) {
        LONG id = 0;
        query.GetValue(1, id);
        // `any` covers the first record, when `entry` still holds its default id and must not be
        // compared or flushed.
        if (!any || id != entry.id) {
            flush();
            any = true;
            entry = FulfilEntry{};
            state = State{};
            entry.id = id;
            std::wstring text;
            if (query.GetValue(2, text) == DBSTATUS_S_OK)
                entry.numero = text;
            DBTIMESTAMP stamp{};
            if (query.GetValue(3, stamp) == DBSTATUS_S_OK)
                entry.data = TimeStampToOleDate(stamp).Format("%d/%m/%Y");
            text.clear();
            if (query.GetValue(4, text) == DBSTATUS_S_OK)
                entry.descrizione = text;
        }
        LONG row = 0;
        // The outer join gives an entry without rows one record with a null row id. After the scan
        // has ended the remaining records are still read, only to reach the next entry's id.
        if (!state.scanning || query.GetValue(5, row) != DBSTATUS_S_OK)
            continue; // an entry without rows, or one whose scan ended
        double qt = 0;
        // A null, zero or negative quantity ends the scan of the entry: the rows after it are not
        // looked at, and the state reached so far decides.
        if (query.GetValue(6, qt) != DBSTATUS_S_OK || !(qt > 0)) {
            state.scanning = false;
            continue;
        }
        double sum = 0;
        // A row that nothing was carried from has no joined link record, so its sum is null and
        // counts as 0.
        if (query.GetValue(7, sum) != DBSTATUS_S_OK)
            sum = 0;
        std::int64_t links = 0;
        if (!state.linked && query.GetValue(8, links) == DBSTATUS_S_OK && links > 0)
            state.linked = true;
        // The links' sum carries the rounding of binary fractions: compared as the quantities show.
        const bool same = quantity::Same(sum, qt);
        if (!same)
            state.exact = false;
        // A row counts as carried when something was taken and it reaches or passes the quantity.
        // The first row that falls short settles the entry as open, so the scan stops there.
        if (!(sum > 0 && (same || sum > qt))) {
            state.complete = false;
            state.scanning = false;
        }
    }
    // The last entry has no following id to close it.
    flush();
    // The loop also leaves with a success code when the rows run out; only a failure code means
    // that the list was cut short.
    return !FAILED(hr);
}

// The links' quantities added up: in double precision also where a server database made before
// keeps them in single precision.
std::wstring CarriedSum(db::CSession& session, const char* column)
{
    return db::FromUtf8(db::RealSumSql(session.GetEngine(), column));
}

// The quantity of a source row still open: its Qt less what links of that kind carried away.
HRESULT OpenQuantity(db::CSession& session, short tipoDa, LONG idRow, double qt, double& open)
{
    // The sum spans the links into every document, this one included, so links already written by
    // the current document reduce what is open. The result can be zero, negative when too much was
    // carried, or a tiny rounding remainder; ChooseRows filters those out.
    shvw::CBoundQuery query;
    const std::wstring sql = L"SELECT " + CarriedSum(session, "Qt") + L" FROM AssMov WHERE TipoDa = ? AND IDDa = ?";
    HRESULT hr = shvw::OpenBound(query, session, sql.c_str(), {LONG(tipoDa), idRow});
    if (hr != S_OK)
        return hr;
    double taken = 0;
    // A sum over no links is null: nothing was taken and the whole Qt is open.
    if (query.MoveFirst() == S_OK && query.GetValue(1, taken) != DBSTATUS_S_OK)
        taken = 0;
    open = qt - taken;
    return S_OK;
}

// A row with its link: each in a savepoint of its own when the rows made before are kept on a
// failure (`taken` null, a tick of the list); the rows the dialog took go back together with
// the savepoint its OK holds around FulfilTakenRows.
HRESULT InsertLinkedRow(db::CSession& session, CDocRowWriter& writer, const FulfilDoc& doc, const NewDocRow& row,
                        LONG idSource, double qt, const std::vector<TakenRow>* taken)
{
    LONG key = 0;
    // No savepoint here: a failure leaves the undoing to the caller, who must hold one around the
    // whole batch.
    if (taken)
        return writer.InsertWithLink(row, idSource, doc.LinkFrom(), qt, key);
    return db::RunInSavepoint(session, [&] { return writer.InsertWithLink(row, idSource, doc.LinkFrom(), qt, key); });
}

// Writes a column together with its status; the value is stored even when the status says null, so
// readers must look at the status first. Both the member and the value fix T, so they must have
// exactly the same type or the call does not compile.
template <class T>
void SetValue(T& member, DBSTATUS& status, const T& value, bool present)
{
    member = value;
    status = present ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL;
}

// The discounts, VAT code and agent's commission the party gives the rows made from an order.
struct PartyTerms {
    // Zero stands for "no such term": OrderDocRow writes null for a discount or commission that is
    // not above 0, and takes the article's VAT code when idIva is below 1.
    float sconto[3] = {0, 0, 0};
    LONG idIva = 0;
    float provvigione = 0;
};

// Picks the party by the document's sides: a supplier as origin comes first, then a customer as
// destination. With neither, or when the party's record is not found, the terms stay at zero and
// the result is still S_OK, so the rows are made without them.
HRESULT ReadTerms(db::CSession& session, const FulfilDoc& doc, PartyTerms& terms)
{
    const bool fornitore = doc.tipoDa == kDaFornitore;
    const bool cliente = !fornitore && doc.tipoA == kACliente;
    const LONG idParty = fornitore ? doc.idDa : (cliente ? doc.idA : 0);
    if (idParty <= 0)
        return S_OK;
    shvw::CBoundQuery party;
    HRESULT hr = shvw::OpenBound(party, session,
                                 fornitore ? L"SELECT Sconto1, Sconto2, Sconto3, IDIva FROM Fornitori WHERE IDFornitore = ?"
                                           : L"SELECT Sconto1, Sconto2, Sconto3, IDIva, IDAgente FROM Clienti "
                                             L"WHERE IDCliente = ?",
                                 {idParty});
    if (hr != S_OK)
        return hr;
    if (party.MoveFirst() != S_OK)
        return S_OK;
    for (int i = 0; i < 3; ++i)
        if (party.GetValue(static_cast<DBORDINAL>(i + 1), terms.sconto[i]) != DBSTATUS_S_OK)
            terms.sconto[i] = 0;
    if (party.GetValue(4, terms.idIva) != DBSTATUS_S_OK)
        terms.idIva = 0;
    // Only a delivery note, or an invoice that moves goods, pays the customer's agent.
    LONG idAgente = 0;
    // IDAgente is the fifth column of the customers' statement only, so `cliente` has to be tested
    // before it is read. The discounts and VAT code read above stay in `terms` on this early
    // return.
    if (!cliente || (doc.invoice && doc.tipoFatt != 1) || party.GetValue(5, idAgente) != DBSTATUS_S_OK || idAgente <= 0)
        return S_OK;
    shvw::CBoundQuery agent;
    if ((hr = shvw::OpenBound(agent, session, L"SELECT Provvigione FROM Dipendenti WHERE IDDipendente = ?",
                              {idAgente})) != S_OK)
        return hr;
    if (agent.MoveFirst() == S_OK && agent.GetValue(1, terms.provvigione) != DBSTATUS_S_OK)
        terms.provvigione = 0;
    return S_OK;
}

// The columns an order row hands on. Article, unit and variant keep their status beside the value,
// so that a null in the order becomes a null in the new row rather than an id of 0.
struct OrderRow {
    LONG id = 0;
    LONG idArticolo = 0, idUM = 0, idVariante = 0;
    DBSTATUS articoloStatus = DBSTATUS_S_ISNULL, umStatus = DBSTATUS_S_ISNULL, varianteStatus = DBSTATUS_S_ISNULL;
    double qt = 0;
};

// Reads the rows in id order, which is also the order in which a whole entry is copied.
HRESULT ReadOrderRows(db::CSession& session, LONG idOrdine, std::vector<OrderRow>& rows)
{
    shvw::CBoundQuery query;
    HRESULT hr = shvw::OpenBound(query, session,
                                 L"SELECT IDSottoOrdine, IDArticolo, IDUM, IDVariante, Qt FROM SottoOrdini "
                                 L"WHERE IDOrdine = ? ORDER BY IDSottoOrdine",
                                 {idOrdine});
    if (hr != S_OK)
        return hr;
    for (hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
        OrderRow row;
        query.GetValue(1, row.id);
        row.articoloStatus = query.GetValue(2, row.idArticolo);
        row.umStatus = query.GetValue(3, row.idUM);
        row.varianteStatus = query.GetValue(4, row.idVariante);
        // A null quantity becomes 0, which leaves nothing open, so ChooseRows passes over the row
        // when it copies a whole entry.
        if (query.GetValue(5, row.qt) != DBSTATUS_S_OK)
            row.qt = 0;
        rows.push_back(row);
    }
    // Running out of rows ends the loop with a success code other than S_OK. It is mapped to S_OK
    // because the callers treat anything else as a failure.
    return FAILED(hr) ? hr : S_OK;
}

// The new row of an order row: the party's terms, the best price at `now`, and in a delivery
// note the price of one second unit when the row counts in it.
HRESULT OrderDocRow(db::CSession& session, const FulfilDoc& doc, const PartyTerms& terms, const OrderRow& source,
                    double open, const COleDateTime& now, NewDocRow& row)
{
    // An order row supplies only article, unit and variant. VAT code, discounts and commission
    // come from the party's terms and the price is looked up anew, unlike FulfilNote, which copies
    // the columns of the note's row.
    MOVIMENTI::DocumentRowColumns& c = row.cols;
    SetValue(c.m_IDArticolo, c.m_IDArticoloStatus, source.idArticolo, source.articoloStatus == DBSTATUS_S_OK);
    SetValue(c.m_IDUM, c.m_IDUMStatus, source.idUM, source.umStatus == DBSTATUS_S_OK);
    SetValue(c.m_IDVariante, c.m_IDVarianteStatus, source.idVariante, source.varianteStatus == DBSTATUS_S_OK);
    c.m_DescrizioneStatus = c.m_NumLottoStatus = DBSTATUS_S_ISNULL;
    const LONG idArticolo = source.articoloStatus == DBSTATUS_S_OK ? source.idArticolo : 0;
    ANAGRAFICHE::CArticoliSet articolo;
    bool haveArticolo = false;
    if (idArticolo > 0) {
        articolo.m_IDDittaParam = doc.idDitta;
        articolo.m_IDArticoloParam = idArticolo;
        const HRESULT hr = articolo.Open(session);
        if (hr != S_OK)
            return hr;
        // An article that is not found is no error: the row is still made, without the article's
        // VAT code and without the conversion to the second unit.
        haveArticolo = articolo.MoveFirst() == S_OK;
    }
    // The party's VAT code takes precedence over the article's; without either the column is null.
    if (terms.idIva >= 1)
        SetValue(c.m_IDIva, c.m_IDIvaStatus, terms.idIva, true);
    else
        SetValue(c.m_IDIva, c.m_IDIvaStatus, articolo.m_IDIva, haveArticolo && articolo.m_IDIvaStatus == DBSTATUS_S_OK);

    const LONG idVariante = source.varianteStatus == DBSTATUS_S_OK ? source.idVariante : 0;
    c.m_PrezzoStatus = DBSTATUS_S_ISNULL;
    // The variant's price is looked up in preference to the article's. A row with neither keeps a
    // null price, while a lookup that yields 0 is stored as a price of 0.
    if (idVariante > 0 || idArticolo > 0) {
        COleCurrency price = idVariante > 0 ? FindBestPrice(session, doc.idDitta, idVariante, true, now)
                                            : FindBestPrice(session, doc.idDitta, idArticolo, false, now);
        // The row counts in the second unit: the price of one of those (a weight of 0
        // would leave no price at all).
        if (!doc.invoice && haveArticolo && price.m_cur.int64 != 0 && articolo.m_IDUMSecondoStatus == DBSTATUS_S_OK &&
            source.umStatus == DBSTATUS_S_OK && articolo.m_IDUMSecondo == source.idUM &&
            !(articolo.m_IDUMBaseStatus == DBSTATUS_S_OK && articolo.m_IDUMBase == source.idUM) &&
            articolo.m_PesoSpecStatus == DBSTATUS_S_OK && articolo.m_PesoSpec != 0)
            price = ConvertCurrency(price, articolo.m_PesoSpec);
        SetValue(c.m_Prezzo, c.m_PrezzoStatus, price.m_cur, true);
    }
    SetValue(c.m_Provvigione, c.m_ProvvigioneStatus, terms.provvigione, terms.provvigione > 0);
    // `open` is the quantity ChooseRows settled on: the open remainder for a whole entry, or the
    // quantity taken in the dialog.
    SetValue(c.m_Qt, c.m_QtStatus, open, true);
    SetValue(c.m_Sconto1, c.m_Sconto1Status, terms.sconto[0], terms.sconto[0] > 0);
    SetValue(c.m_Sconto2, c.m_Sconto2Status, terms.sconto[1], terms.sconto[1] > 0);
    SetValue(c.m_Sconto3, c.m_Sconto3Status, terms.sconto[2], terms.sconto[2] > 0);
    row.idVehicleStatus = DBSTATUS_S_ISNULL;
    return S_OK;
}

// The source rows to copy and their quantities: every row's open quantity, or only the rows
// taken (those of the entry, in the order given) with the quantity taken.
template <class Row, class Open>
HRESULT ChooseRows(db::CSession& session, short tipoDa, const std::vector<Row>& rows,
                   const std::vector<TakenRow>* taken, const Open& qtOf, std::vector<std::pair<const Row*, double>>& out)
{
    // The quantities taken are used as given, without comparing them with what is open. An id that
    // is not among the entry's rows is passed over without an error. `out` points into `rows`, so
    // that vector must neither change nor go away while the choice is in use.
    if (taken) {
        for (const TakenRow& t : *taken)
            for (const Row& row : rows)
                if (row.id == t.idSource) {
                    out.push_back({&row, t.qt});
                    break;
                }
        return S_OK;
    }
    for (const Row& row : rows) {
        double open = 0;
        if (const HRESULT hr = OpenQuantity(session, tipoDa, row.id, qtOf(row), open); hr != S_OK)
            return hr;
        // A row of 10 with links of 4 is chosen with 6. A row carried in full or beyond its
        // quantity is left out, and so is one where only a rounding remainder is left, which would
        // otherwise make a row of practically nothing.
        if (quantity::Positive(open))
            out.push_back({&row, open});
    }
    return S_OK;
}

HRESULT FulfilOrder(db::CSession& session, const FulfilDoc& doc, LONG idOrdine, const COleDateTime& now,
                    const std::vector<TakenRow>* taken)
{
    // Terms, rows and open quantities are all read before the first insert. `now` is the one
    // moment at which every row of the entry is priced.
    PartyTerms terms;
    HRESULT hr = ReadTerms(session, doc, terms);
    std::vector<OrderRow> rows;
    if (hr != S_OK || (hr = ReadOrderRows(session, idOrdine, rows)) != S_OK)
        return hr;
    std::vector<std::pair<const OrderRow*, double>> chosen;
    // 1 is the link kind of order rows, as in SourceOf. It has to agree with doc.LinkFrom(), which
    // goes into the new links, or the links written here would not reduce the open quantity next
    // time.
    if ((hr = ChooseRows(session, 1, rows, taken, [](const OrderRow& r) { return r.qt; }, chosen)) != S_OK)
        return hr;
    CDocRowWriter writer(session, doc.invoice, doc.idDoc);
    for (const auto& [source, qt] : chosen) {
        // A fresh row each time, so that no column or status of the previous one lingers.
        NewDocRow row;
        if ((hr = OrderDocRow(session, doc, terms, *source, qt, now, row)) != S_OK ||
            (hr = InsertLinkedRow(session, writer, doc, row, source->id, qt, taken)) != S_OK)
            return hr;
    }
    return S_OK;
}

HRESULT FulfilNote(db::CSession& session, const FulfilDoc& doc, LONG idBolla, const std::vector<TakenRow>* taken)
{
    // Filled only when the note's causal has Tipo 3, so a non-empty list marks a refuelling note.
    // The id itself is not used.
    std::vector<LONG> refuelling;
    HRESULT hr = S_OK;
    if (!shvw::ReadIds(session,
                       L"SELECT Bolle.IDBolla FROM Bolle LEFT JOIN Causali ON Bolle.IDCausale = Causali.IDCausale "
                       L"WHERE Bolle.IDBolla = ? AND Causali.Tipo = 3",
                       {idBolla}, refuelling))
        return E_FAIL;
    // A note's row kept in memory: all its document columns, plus the row id for the link and the
    // vehicle with its status.
    struct NoteRow {
        MOVIMENTI::DocumentRowColumns cols;
        LONG id = 0, idAutoCant = 0;
        DBSTATUS autoCantStatus = DBSTATUS_S_ISNULL;
    };
    std::vector<NoteRow> rows;
    {
        // The set lives only in this block, so it is gone before the writer starts to insert rows.
        MOVIMENTI::CSottoBolleSet set;
        set.m_IDBollaParam = idBolla;
        if ((hr = set.Open(session)) != S_OK)
            return hr;
        for (hr = set.MoveFirst(); hr == S_OK; hr = set.MoveNext())
            rows.push_back({set, set.m_IDSottoBolla, set.m_IDAutoCant, set.m_IDAutoCantStatus});
        if (FAILED(hr))
            return hr;
    }
    std::vector<std::pair<const NoteRow*, double>> chosen;
    // A null Qt counts as 0 and so leaves nothing open.
    auto qtOf = [](const NoteRow& r) { return r.cols.m_QtStatus == DBSTATUS_S_OK ? r.cols.m_Qt : 0.0; };
    // 2 is the link kind of delivery note rows and must agree with doc.LinkFrom(), as 1 does for
    // orders.
    if ((hr = ChooseRows(session, 2, rows, taken, qtOf, chosen)) != S_OK)
        return hr;
    CDocRowWriter writer(session, doc.invoice, doc.idDoc);
    for (const auto& [source, qt] : chosen) {
        NewDocRow row;
        // Everything is copied from the note's row, price and discounts included; only the changes
        // below are made to the copy.
        row.cols = source->cols;
        row.idVehicle = source->idAutoCant;
        row.idVehicleStatus = source->autoCantStatus;
        // A refuelling note's first discount holds the odometer reading: no discounts.
        if (!refuelling.empty())
            row.cols.m_Sconto1Status = row.cols.m_Sconto2Status = row.cols.m_Sconto3Status = DBSTATUS_S_ISNULL;
        // Must come after the copy, which brought the full quantity of the note's row: the new row
        // takes only the chosen part.
        SetValue(row.cols.m_Qt, row.cols.m_QtStatus, qt, true);
        if ((hr = InsertLinkedRow(session, writer, doc, row, source->id, qt, taken)) != S_OK)
            return hr;
    }
    return S_OK;
}

// Removes one of this document's rows made from source rows: its placements, the row and the
// links of exactly these kinds from those sources (null: every link into the row of the
// document's kind). The caller's savepoint keeps it whole.
HRESULT RemoveLinkedRow(db::CSession& session, const FulfilDoc& doc, const std::vector<LONG>* sources, LONG idRow)
{
    // BollaFattura is 0 for an invoice's row and 1 for a note's. The id alone would not do, since
    // rows of the two kinds live in separate tables and may share a number.
    HRESULT hr = shvw::ExecuteBound(session, L"DELETE FROM ReordMag WHERE IDSottoMov = ? AND BollaFattura = ?",
                                    {idRow, LONG(doc.invoice ? 0 : 1)});
    if (hr == S_OK)
        hr = shvw::ExecuteBound(session,
                                doc.invoice ? L"DELETE FROM SottoFatture WHERE IDSottoFattura = ?"
                                            : L"DELETE FROM SottoBolle WHERE IDSottoBolla = ?",
                                {idRow});
    // Each further step runs only while the result is S_OK, so the first other result ends the
    // work and is returned. TipoA stands in the condition because IDA alone does not say which
    // table the row is in.
    if (!sources)
        return hr == S_OK ? shvw::ExecuteBound(session, L"DELETE FROM AssMov WHERE IDA = ? AND TipoA = ?",
                                               {idRow, LONG(doc.LinkTo())})
                          : hr;
    for (auto source = sources->begin(); hr == S_OK && source != sources->end(); ++source)
        hr = shvw::ExecuteBound(session, L"DELETE FROM AssMov WHERE IDDa = ? AND IDA = ? AND TipoDa = ? AND TipoA = ?",
                                {*source, idRow, LONG(doc.LinkFrom()), LONG(doc.LinkTo())});
    return hr;
}

} // namespace

// Appends to `out` one entry per order or delivery note of the party that still has something open
// or is carried exactly with a part in this document. An unset party is no error: the list just
// stays as it is.
bool ReadFulfilEntries(db::CSession& session, const FulfilDoc& doc, LONG idParty, bool customer,
                       std::vector<FulfilEntry>& out)
{
    if (idParty < 1)
        return true;
    // Per source row of the party: the quantity its links carried away and how many of them
    // reach a row of this document (of this document's kind), grouped once for all the rows.
    const std::wstring target = doc.invoice ? L"LEFT JOIN SottoFatture ON SottoFatture.IDSottoFattura = AssMov.IDA "
                                            : L"LEFT JOIN SottoBolle ON SottoBolle.IDSottoBolla = AssMov.IDA ";
    // The target table is joined by row id alone, so the test on TipoA keeps a link to a row of
    // the other kind with the same number from counting as ours. That join is an outer one because
    // links into other documents must still add to Preso.
    const std::wstring taken = L"SELECT AssMov.IDDa AS IDDa, " + CarriedSum(session, "AssMov.Qt") +
                               L" AS Preso, SUM(CASE WHEN AssMov.TipoA = ? AND " +
                               (doc.invoice ? L"SottoFatture.IDFattura" : L"SottoBolle.IDBolla") +
                               L" = ? THEN 1 ELSE 0 END) AS Qui FROM ";
    const LONG tipoA = doc.LinkTo();
    if (!doc.FromNotes()) {
        const std::wstring cliFor = customer ? L"CliFor <> 0" : L"CliFor = 0";
        // Sorting by date alone would mix the rows of two orders of the same day; the order's id
        // as the second key keeps them together, which ReadEntries needs.
        const std::wstring sql =
            L"SELECT Ordini.IDOrdine, Ordini.Numero, Ordini.Data, Ordini.Descrizione, SottoOrdini.IDSottoOrdine, "
            L"SottoOrdini.Qt, Link.Preso, Link.Qui FROM (Ordini LEFT JOIN SottoOrdini ON SottoOrdini.IDOrdine = "
            L"Ordini.IDOrdine) LEFT JOIN (" +
            taken +
            L"((AssMov INNER JOIN SottoOrdini AS Fonte ON Fonte.IDSottoOrdine = AssMov.IDDa) INNER JOIN Ordini AS "
            L"Origine ON Origine.IDOrdine = Fonte.IDOrdine) " +
            target + L"WHERE AssMov.TipoDa = 1 AND Origine.IDDitta = ? AND Origine." + cliFor +
            L" AND Origine.IDCliFor = ? GROUP BY AssMov.IDDa) AS Link ON Link.IDDa = SottoOrdini.IDSottoOrdine "
            L"WHERE Ordini.IDDitta = ? AND Ordini." +
            cliFor + L" AND Ordini.IDCliFor = ? ORDER BY Ordini.Data, Ordini.IDOrdine, SottoOrdini.IDSottoOrdine";
        // The values follow the question marks through the text: two in the CASE, two in the
        // grouped links, two in the outer WHERE. Moving a piece of the statement means moving its
        // values too.
        return ReadEntries(session, sql.c_str(), {tipoA, doc.idDoc, doc.idDitta, idParty, doc.idDitta, idParty}, out);
    }
    // Delivery notes of the party (by the side it stands on) whose causal is to be invoiced.
    auto notes = [&](const wchar_t* side, const wchar_t* causal, const wchar_t* condition) {
        // `side` is the column of the note that holds the party, `causal` the table that extends
        // Causali, and `condition` the filter on it. The inner joins drop a note whose causal has
        // no record in that table.
        return L"SELECT Bolle.IDBolla, Bolle.Numero, Bolle.Data, Bolle.Descrizione, SottoBolle.IDSottoBolla, "
               L"SottoBolle.Qt, Link.Preso, Link.Qui FROM (((Bolle INNER JOIN Causali ON Bolle.IDCausale = "
               L"Causali.IDCausale) INNER JOIN " +
               std::wstring(causal) + L" ON Causali.IDCausale = " + causal +
               L".IDCausale) LEFT JOIN SottoBolle ON SottoBolle.IDBolla = Bolle.IDBolla) LEFT JOIN (" + taken +
               L"((AssMov INNER JOIN SottoBolle AS Fonte ON Fonte.IDSottoBolla = AssMov.IDDa) INNER JOIN Bolle AS "
               L"Origine ON Origine.IDBolla = Fonte.IDBolla) " +
               target + L"WHERE AssMov.TipoDa = 2 AND Origine.IDDitta = ? AND Origine." + side +
               L" = ? GROUP BY AssMov.IDDa) AS Link ON Link.IDDa = SottoBolle.IDSottoBolla WHERE Bolle.IDDitta = ? AND "
               L"Bolle." + side + L" = ? AND " + condition +
               L" ORDER BY Bolle.Data, Bolle.IDBolla, SottoBolle.IDSottoBolla";
    };
    // The question marks stand in the same order as in the orders' statement, whichever side and
    // causal are put in.
    const std::vector<SqlParam> values = {tipoA, doc.idDoc, doc.idDitta, idParty, doc.idDitta, idParty};
    if (customer)
        return ReadEntries(session, notes(L"IDA", L"CauMag", L"CauMag.TipoA = 0 AND CauMag.Fatturare <> 0").c_str(),
                           values, out);
    // A supplier's notes, then the refuelling notes bought from it.
    return ReadEntries(session, notes(L"IDDa", L"CauMag", L"CauMag.TipoDa = 2 AND CauMag.Fatturare <> 0").c_str(),
                       values, out) &&
           ReadEntries(session, notes(L"IDDa", L"CauAuto", L"CauAuto.MagFor = 0 AND CauAuto.Fatturare <> 0").c_str(),
                       values, out);
}

// Copies everything still open in the entry. The null list also gives each row its own savepoint,
// so rows made before a failure stay. `now` matters only for orders, whose rows are priced anew.
HRESULT FulfilSourceEntry(db::CSession& session, const FulfilDoc& doc, LONG idEntry, const COleDateTime& now)
{
    return doc.FromNotes() ? FulfilNote(session, doc, idEntry, nullptr) : FulfilOrder(session, doc, idEntry, now, nullptr);
}

// Copies only the rows given, in their order. The list counts as given even when it is empty: then
// nothing is copied, rather than everything open.
HRESULT FulfilTakenRows(db::CSession& session, const FulfilDoc& doc, LONG idEntry, const std::vector<TakenRow>& taken,
                        const COleDateTime& now)
{
    return doc.FromNotes() ? FulfilNote(session, doc, idEntry, &taken) : FulfilOrder(session, doc, idEntry, now, &taken);
}

// Works back from the entry: its source rows, the links that leave them, the rows those links
// reach, and of these the ones that belong to this document. Nothing is deleted until all of that
// is read.
HRESULT UndoSourceEntry(db::CSession& session, const FulfilDoc& doc, LONG idEntry)
{
    std::vector<LONG> sources;
    if (!shvw::ReadIds(session,
                       doc.FromNotes() ? L"SELECT IDSottoBolla FROM SottoBolle WHERE IDBolla = ? ORDER BY IDSottoBolla"
                                       : L"SELECT IDSottoOrdine FROM SottoOrdini WHERE IDOrdine = ? ORDER BY IDSottoOrdine",
                       {idEntry}, sources))
        return E_FAIL;
    // This document's rows made from the entry, each with the source rows it was made from.
    std::map<LONG, std::vector<LONG>> made;
    for (LONG source : sources) {
        std::vector<LONG> targets;
        if (!shvw::ReadIds(session, L"SELECT IDA FROM AssMov WHERE TipoDa = ? AND IDDa = ? AND TipoA = ?",
                           {LONG(doc.LinkFrom()), source, LONG(doc.LinkTo())}, targets))
            return E_FAIL;
        for (LONG target : targets) {
            // A link says which row it reaches but not which document holds that row, so the owner
            // is looked up. Rows of other documents made from the same source are left alone, and
            // so is a link whose row no longer exists.
            std::vector<LONG> owner;
            if (!shvw::ReadIds(session,
                               doc.invoice ? L"SELECT IDFattura FROM SottoFatture WHERE IDSottoFattura = ?"
                                           : L"SELECT IDBolla FROM SottoBolle WHERE IDSottoBolla = ?",
                               {target}, owner))
                return E_FAIL;
            if (!owner.empty() && owner.front() == doc.idDoc)
                made[target].push_back(source);
        }
    }
    // The map has put the rows in ascending order and holds each once, even when several source
    // rows went into it.
    std::vector<LONG> rows;
    for (const auto& entry : made)
        rows.push_back(entry.first);
    // As the rows page deletes a row: none of them while any is carried into a later document.
    return DeleteUncarriedRows(session, doc.invoice ? kInvoiceRow : kNoteRow, rows,
                               [&](LONG row) { return RemoveLinkedRow(session, doc, &made[row], row); });
}

HRESULT UndoFulfilment(db::CSession& session, const FulfilDoc& doc, std::vector<LONG>* removed)
{
    // Starts from the document instead of an entry, so it also finds rows whose source entry is
    // not known to the caller. The condition on AssMov.TipoA drops rows without a link of this
    // kind, so rows that were not made from a source stay in the document.
    std::vector<LONG> rows;
    if (!shvw::ReadIds(session,
                       doc.invoice ? L"SELECT SottoFatture.IDSottoFattura FROM SottoFatture LEFT JOIN AssMov ON "
                                     L"SottoFatture.IDSottoFattura = AssMov.IDA WHERE SottoFatture.IDFattura = ? AND "
                                     L"AssMov.TipoA = ?"
                                   : L"SELECT SottoBolle.IDSottoBolla FROM SottoBolle LEFT JOIN AssMov ON "
                                     L"SottoBolle.IDSottoBolla = AssMov.IDA WHERE SottoBolle.IDBolla = ? AND AssMov.TipoA = ?",
                       {doc.idDoc, LONG(doc.LinkTo())}, rows))
        return E_FAIL;
    // A row made from two source rows comes once for each link.
    std::sort(rows.begin(), rows.end());
    // std::unique only drops neighbours, hence the sort before it: 7, 9, 7 becomes 7, 7, 9 and
    // then 7, 9. Without this the same row would be handed over for deletion twice.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // The null list makes RemoveLinkedRow drop every link into the row, whatever source it comes
    // from.
    const HRESULT hr = DeleteUncarriedRows(session, doc.invoice ? kInvoiceRow : kNoteRow, rows,
                                           [&](LONG row) { return RemoveLinkedRow(session, doc, nullptr, row); });
    // The caller's list is written only on success; after a failure it keeps its former content.
    if (hr == S_OK && removed)
        *removed = std::move(rows);
    return hr;
}

namespace {

int CompareTexts(int column, const wxString& a, const wxString& b)
{
    // Column 0 compares as numbers, so 9 comes before 10, which as text would be the other way
    // round. Equal numbers are told apart by their text, without regard to case.
    if (column == 0) {
        const long x = ParseInteger(a, 1), y = ParseInteger(b, 1);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.CmpNoCase(b);
}

} // namespace

// Sorts in place by one of the three text columns; any other column leaves the order as it is. The
// sort is stable, so rows that compare equal keep their previous order in both directions.
void SortFulfilRows(std::vector<FulfilRow>& rows, int column, bool ascending)
{
    if (rows.size() < 2 || column < 0 || column > 2)
        return;
    auto end = rows.end();
    if (column == 1) {
        // The list's own sort stops at the first date it cannot read.
        end = std::find_if(rows.begin(), rows.end(), [](const FulfilRow& r) {
            DATE day = 0;
            return !ParseDate(r.texts[1], day);
        });
        std::stable_sort(rows.begin(), end, [ascending](const FulfilRow& a, const FulfilRow& b) {
            DATE x = 0, y = 0;
            ParseDate(a.texts[1], x);
            ParseDate(b.texts[1], y);
            // Descending swaps the operands instead of negating the result: a negated comparison
            // would be true for equal dates, which std::stable_sort does not allow.
            return ascending ? x < y : y < x;
        });
        return;
    }
    std::stable_sort(rows.begin(), end, [column, ascending](const FulfilRow& a, const FulfilRow& b) {
        const int order = CompareTexts(column, a.texts[static_cast<size_t>(column)], b.texts[static_cast<size_t>(column)]);
        return ascending ? order < 0 : order > 0;
    });
}

} // namespace docpages

namespace docpages {

namespace {

// The source rows of one link kind.
struct SourceRows {
    // `table` and `key` name the rows and their id, `document` the column that points to the
    // header, `header` and `headerKey` the header table and its id. They are joined into the SQL
    // text because a bound parameter can stand for a value, not for a table or column.
    const wchar_t* table;
    const wchar_t* key;
    const wchar_t* document;
    const wchar_t* header;
    const wchar_t* headerKey;
};

// Source kinds are 1 for orders, 2 for delivery notes and 3 for invoices; any other gives null.
// The helpers below use the result without a test, so an unknown kind has to be turned away before
// they are called.
const SourceRows* SourceOf(short tipoDa)
{
    static const SourceRows kOrders{L"SottoOrdini", L"IDSottoOrdine", L"IDOrdine", L"Ordini", L"IDOrdine"};
    static const SourceRows kNotes{L"SottoBolle", L"IDSottoBolla", L"IDBolla", L"Bolle", L"IDBolla"};
    static const SourceRows kInvoices{L"SottoFatture", L"IDSottoFattura", L"IDFattura", L"Fatture", L"IDFattura"};
    switch (tipoDa) {
    case 1: return &kOrders;
    case 2: return &kNotes;
    case 3: return &kInvoices;
    default: return nullptr;
    }
}

// What this document's links carry from each source row, by link kind.
HRESULT ReadOwnLinks(db::CSession& session, bool invoice, LONG idDoc, std::map<short, std::map<LONG, double>>& own)
{
    shvw::CBoundQuery query;
    // Targets are numbered differently from sources: in TipoA a delivery note is 1 and an invoice
    // 2, whereas in TipoDa they are 2 and 3. The inner join leaves out links whose row in this
    // document no longer exists.
    const std::wstring sql =
        L"SELECT AssMov.TipoDa, AssMov.IDDa, " + CarriedSum(session, "AssMov.Qt") +
        (invoice ? L" FROM AssMov INNER JOIN SottoFatture ON AssMov.IDA = SottoFatture.IDSottoFattura WHERE "
                   L"AssMov.TipoA = 2 AND SottoFatture.IDFattura = ? GROUP BY AssMov.TipoDa, AssMov.IDDa"
                 : L" FROM AssMov INNER JOIN SottoBolle ON AssMov.IDA = SottoBolle.IDSottoBolla WHERE AssMov.TipoA = 1 "
                   L"AND SottoBolle.IDBolla = ? GROUP BY AssMov.TipoDa, AssMov.IDDa");
    HRESULT hr = shvw::OpenBound(query, session, sql.c_str(), {idDoc});
    if (hr != S_OK)
        return FAILED(hr) ? hr : session.Failed(E_FAIL);
    for (hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
        short tipoDa = 0;
        LONG idDa = 0;
        double qt = 0;
        if (query.GetValue(1, tipoDa) != DBSTATUS_S_OK || query.GetValue(2, idDa) != DBSTATUS_S_OK)
            continue;
        if (query.GetValue(3, qt) != DBSTATUS_S_OK)
            qt = 0;
        // A kind that SourceOf does not know is dropped here, so CheckSourcesAtFinish passes only
        // known ones to LockSourceRows. Links without a positive quantity are ignored too.
        if (SourceOf(tipoDa) && qt > 0)
            own[tipoDa][idDa] += qt;
    }
    return FAILED(hr) ? hr : S_OK;
}

// Three values give "?, ?, ?". Zero would give an empty list and with it an invalid IN (), so the
// callers ask only for chunks that hold at least one key.
std::wstring Markers(std::size_t n)
{
    std::wstring markers;
    for (std::size_t i = 0; i < n; ++i)
        markers += i == 0 ? L"?" : L", ?";
    return markers;
}

// Holds (on a server) and reads one statement's worth of source rows.
HRESULT LockAndRead(db::CSession& session, short tipoDa, const std::vector<LONG>& keys, bool nowait,
                    std::map<LONG, SourceRowNow>& now)
{
    const SourceRows& s = *SourceOf(tipoDa);
    const std::wstring markers = Markers(keys.size());
    std::vector<SqlParam> values(keys.begin(), keys.end());
    // The rows are held before they are read. The other way round, another workstation could
    // change them between the reading and the lock, and the quantities compared would be out of
    // date.
    if (const HRESULT held = db::HoldRowsAtOnce(session, db::ToUtf8(s.table).c_str(), db::ToUtf8(s.key).c_str(),
                                                std::vector<std::int64_t>(keys.begin(), keys.end()), db::RowLock::Update,
                                                nowait ? db::LockWait::NoWait : db::LockWait::Wait, keys.size());
        FAILED(held))
        return held;
    // The kind's question mark stands in the subquery of the select list, ahead of those of the IN
    // list, so its value goes in front of the keys.
    values.insert(values.begin(), SqlParam(LONG(tipoDa)));
    const std::wstring sql = std::wstring(L"SELECT S.") + s.key + L", S.Qt, S." + s.document +
                             L", (SELECT " + CarriedSum(session, "Qt") + L" FROM AssMov WHERE TipoDa = ? AND IDDa = S." +
                             s.key + L") FROM " +
                             s.table + L" AS S WHERE S." + s.key + L" IN (" + markers + L")";
    shvw::CBoundQuery query;
    HRESULT hr = shvw::OpenBound(query, session, sql.c_str(), values);
    if (hr != S_OK)
        return FAILED(hr) ? hr : session.Failed(E_FAIL);
    // A key whose row was deleted yields no record and so gets no place in `now`;
    // CheckSourcesAtFinish recognises a deleted source by that gap. `linked` covers the links into
    // all documents, this one included.
    for (hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
        LONG key = 0;
        SourceRowNow row;
        query.GetValue(1, key);
        if (query.GetValue(2, row.qt) != DBSTATUS_S_OK)
            row.qt = 0;
        query.GetValue(3, row.document);
        if (query.GetValue(4, row.linked) != DBSTATUS_S_OK)
            row.linked = 0;
        now[key] = row;
    }
    return FAILED(hr) ? hr : S_OK;
}

// At most this many keys a statement: far below every engine's limit on parameters.
constexpr std::size_t kKeysPerStatement = 500;

// A copied open quantity is a difference of quantities: what rounding leaves over is no
// quantity taken.
bool Exceeds(double linked, double qt)
{
    // For example, links of 0.1 and 0.2 add up in binary to slightly more than 0.3, and a plain
    // comparison would report a quantity of 0.3 as exceeded.
    return quantity::Positive(linked - qt);
}

// Only fills in what the message shows. If the header cannot be read, number and date stay empty
// and SourceConflictMessage leaves the reference out.
void ReadSourceDocument(db::CSession& session, short tipoDa, LONG idDocument, SourceConflict& conflict)
{
    const SourceRows& s = *SourceOf(tipoDa);
    const std::wstring sql =
        std::wstring(L"SELECT Numero, Data FROM ") + s.header + L" WHERE " + s.headerKey + L" = ?";
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, session, sql.c_str(), {idDocument}) != S_OK || query.MoveFirst() != S_OK)
        return;
    std::wstring text;
    if (query.GetValue(1, text) == DBSTATUS_S_OK)
        conflict.numero = text;
    DBTIMESTAMP stamp{};
    if (query.GetValue(2, stamp) == DBSTATUS_S_OK)
        conflict.data = TimeStampToOleDate(stamp).Format("%d/%m/%Y");
}

// The source document of rows whose lock another workstation held, read without waiting for
// it (what is committed): named when they are all of one document. The failure's records stay
// the last ones.
void ReadHoldingDocument(db::CSession& session, short tipoDa, const std::vector<LONG>& keys, SourceConflict& conflict)
{
    const SourceRows& s = *SourceOf(tipoDa);
    std::vector<LONG> documents;
    // Two different documents are enough to know that none can be named, so the search stops
    // there. DISTINCT works within one statement only, hence the check for duplicates across
    // chunks below.
    for (std::size_t from = 0; from < keys.size() && documents.size() < 2; from += kKeysPerStatement) {
        const auto first = keys.begin() + static_cast<std::ptrdiff_t>(from);
        const auto last = keys.begin() + static_cast<std::ptrdiff_t>(std::min(keys.size(), from + kKeysPerStatement));
        const std::vector<SqlParam> values(first, last);
        const std::wstring sql = std::wstring(L"SELECT DISTINCT ") + s.document + L" FROM " + s.table + L" WHERE " +
                                 s.key + L" IN (" + Markers(values.size()) + L")";
        std::vector<LONG> found;
        if (!shvw::ReadIds(session, sql.c_str(), values, found))
            return;
        for (LONG document : found)
            if (std::find(documents.begin(), documents.end(), document) == documents.end())
                documents.push_back(document);
    }
    if (documents.size() == 1)
        ReadSourceDocument(session, tipoDa, documents.front(), conflict);
}

} // namespace

// Adds to `now` the present state of each row found and leaves the rows locked where the engine
// holds locks. An empty key list succeeds without a statement. After a failure `now` may hold the
// chunks read before it.
HRESULT LockSourceRows(db::CSession& session, short tipoDa, const std::vector<LONG>& keys, bool nowait,
                       std::map<LONG, SourceRowNow>& now)
{
    if (!SourceOf(tipoDa))
        return E_INVALIDARG;
    // Sorting makes every caller go through the chunks in the same ascending order, so two
    // workstations with the same rows are less likely to hold what the other waits for. Dropping
    // duplicates keeps a key from appearing in two chunks.
    std::vector<LONG> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    // 1200 different keys go in chunks of 500, 500 and 200; std::min keeps the last one from
    // running past the end.
    for (std::size_t from = 0; from < sorted.size(); from += kKeysPerStatement) {
        const auto first = sorted.begin() + static_cast<std::ptrdiff_t>(from);
        const auto last = sorted.begin() + static_cast<std::ptrdiff_t>(std::min(sorted.size(), from + kKeysPerStatement));
        if (HRESULT hr = LockAndRead(session, tipoDa, std::vector<LONG>(first, last), nowait, now); FAILED(hr))
            return hr;
    }
    return S_OK;
}

// The outcome is in two places: a conflict of kind Gone or Taken comes with S_OK, while InUse
// comes with the failed result of the lock, so the caller has to look at both. This document's
// links must already be written, since its share is read from AssMov. Only the first conflict
// found is reported.
HRESULT CheckSourcesAtFinish(db::CSession& session, bool invoice, LONG idDoc, SourceConflict& conflict)
{
    conflict = SourceConflict{};
    std::map<short, std::map<LONG, double>> own;
    if (HRESULT hr = ReadOwnLinks(session, invoice, idDoc, own); FAILED(hr))
        return hr;
    // The map goes through the kinds in ascending order, so every workstation locks orders before
    // notes and notes before invoices.
    for (const auto& [tipoDa, rows] : own) {
        std::vector<LONG> keys;
        for (const auto& row : rows)
            keys.push_back(row.first);
        std::map<LONG, SourceRowNow> now;
        if (HRESULT hr = LockSourceRows(session, tipoDa, keys, false, now); FAILED(hr)) {
            // Any other database failure is returned with `conflict` untouched, so that it is not
            // shown as a document in use elsewhere.
            if (db::LockWaitFailed(session)) {
                conflict.kind = SourceConflict::Kind::InUse;
                conflict.tipoDa = tipoDa;
                ReadHoldingDocument(session, tipoDa, keys, conflict);
            }
            return hr;
        }
        for (const auto& [key, mine] : rows) {
            const auto found = now.find(key);
            // The link is still there but its source row is not. That row was what led to the
            // source document, so no number or date can be given.
            if (found == now.end()) {
                conflict.kind = SourceConflict::Kind::Gone;
                conflict.tipoDa = tipoDa;
                return S_OK;
            }
            const SourceRowNow& row = found->second;
            // What this document alone carries past the quantity is the user's own doing: only
            // another document's links make a conflict.
            const double others = row.linked - mine;
            if (quantity::Positive(others) && Exceeds(row.linked, row.qt)) {
                conflict.kind = SourceConflict::Kind::Taken;
                conflict.tipoDa = tipoDa;
                ReadSourceDocument(session, tipoDa, row.document, conflict);
                return S_OK;
            }
        }
    }
    return S_OK;
}

// Call it only when there is a conflict: a kind other than InUse and Gone gets the wording for
// quantities already taken, and a tipoDa other than 1 and 2 is called an invoice.
wxString SourceConflictMessage(const SourceConflict& conflict)
{
    const wxString what = conflict.tipoDa == 1 ? wxString(L"l'ordine")
                          : conflict.tipoDa == 2 ? wxString(L"il D.D.T.")
                                                 : wxString(L"la fattura");
    if (conflict.kind == SourceConflict::Kind::InUse) {
        // The reference brings its own leading space, so the sentence reads properly with or
        // without it: number 12 and no date give "L'ordine N.12 da cui", no number gives "L'ordine
        // da cui".
        wxString reference = conflict.numero.empty() ? wxString() : L" N." + conflict.numero;
        if (!conflict.data.empty())
            reference += L" del " + conflict.data;
        // The same nouns as `what`, but with a capital, as they open the sentence here. The
        // participle passed below agrees with them: "usata" for the invoice, "usato" for the other
        // two.
        const wxString subject = conflict.tipoDa == 1 ? wxString(L"L'ordine")
                                 : conflict.tipoDa == 2 ? wxString(L"Il D.D.T.")
                                                        : wxString(L"La fattura");
        return wxString::Format(L"%s%s da cui sono state riportate alcune righe è %s da un documento aperto su "
                                L"un'altra postazione: questo documento non può essere salvato finché l'altro non "
                                L"viene salvato o annullato. I dati inseriti non sono andati persi: scegliere Riprova "
                                L"per salvarli di nuovo.",
                                subject, reference, conflict.tipoDa == 3 ? L"usata" : L"usato");
    }
    if (conflict.kind == SourceConflict::Kind::Gone)
        return wxString::Format(L"Mentre il documento era aperto, un'altra postazione ha cancellato %s da cui sono "
                                L"state riportate alcune righe. Togliere quelle righe e salvare di nuovo.",
                                what);
    wxString reference = conflict.numero.empty() ? wxString() : L" N." + conflict.numero;
    if (!conflict.data.empty())
        reference += L" del " + conflict.data;
    return wxString::Format(L"Mentre il documento era aperto, un'altra postazione ha già evaso %s%s: le quantità "
                            L"riportate in questo documento non sono più disponibili. Togliere %s dall'evasione "
                            L"nella pagina \"Intestazione\" e salvare di nuovo.",
                            what, reference, what);
}

} // namespace docpages
