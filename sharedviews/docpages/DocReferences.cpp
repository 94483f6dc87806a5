/*
 * Collects the register rows that a document or an order points at, then locks them or reports the
 * first one that is gone. DocumentReferences and OrderReferences fill a list from the header in
 * memory and from the rows stored in the database; HoldReferences sorts that list, merges repeated
 * uses and locks row by row. TableOf links each kind to its entry in kTargets, which supplies the
 * table and key to lock, the place in the lock order and the words of the refusal. Collecting
 * comes first, and holding must run inside the transaction that saves, since its locks end with
 * it.
 */
#include "docpages/DocReferences.h"

#include "docpages/DocCausals.h"
#include "db/RowImage.h"
#include "db/Utf8.h"
#include "framework/BoundQuery.h"

#include <algorithm>
#include <string>
#include <tuple>

namespace docpages {

namespace {

using Kind = DocReference::Kind;

// One register table: where to look for a row and how the refusal speaks of it. The name carries
// its Italian article because it is put straight after the verb.
struct Target {
    const wchar_t* table;
    const wchar_t* key;
    const wchar_t* name; // as the refusal names it
    bool feminine = false; // "sceglierne un'altra"
};

// The tables in the order their rows are locked.
constexpr int kTables = 15;
// The index of an entry is the number TableOf returns, so moving one means changing TableOf too,
// and it changes the lock order for every save. An entry missing from the end would compile and
// leave null names.
const Target kTargets[kTables] = {
    {L"Causali", L"IDCausale", L"la causale", true},
    {L"Pagamenti", L"IDPagamento", L"il pagamento"},
    {L"Clienti", L"IDCliente", L"il cliente"},
    {L"Fornitori", L"IDFornitore", L"il fornitore"},
    {L"Automezzi", L"IDAutomezzo", L"l'automezzo"},
    {L"Magazzini", L"IDMagazzino", L"il magazzino"},
    {L"Reparti", L"IDReparto", L"il reparto o scaffale"},
    {L"Articoli", L"IDArticolo", L"l'articolo"},
    {L"Iva", L"IDIva", L"l'aliquota I.V.A.", true},
    {L"UnMis", L"IDUM", L"l'unità di misura", true},
    {L"Banche", L"IDBanca", L"la banca", true},
    {L"Cambi", L"IDCambio", L"la valuta", true},
    {L"Comuni", L"IDComune", L"il comune"},
    {L"VarArt", L"IDVarArt", L"la variante", true},
    {L"Conti", L"IDConto", L"il conto"},
};

// Supplier and Carrier share number 3 because both are rows of Fornitori. A firm used in both
// roles thus falls on one row and is locked once.
int TableOf(Kind kind)
{
    switch (kind) {
    case Kind::Causal: return 0;
    case Kind::Payment: return 1;
    case Kind::Customer: return 2;
    case Kind::Supplier:
    case Kind::Carrier: return 3;
    case Kind::Vehicle: return 4;
    case Kind::Warehouse: return 5;
    case Kind::Department: return 6;
    case Kind::Article: return 7;
    case Kind::Vat: return 8;
    case Kind::Unit: return 9;
    case Kind::Bank: return 10;
    case Kind::Currency: return 11;
    case Kind::Town: return 12;
    case Kind::Variant: return 13;
    case Kind::Account: return 14;
    }
    return 0;
}

// Null columns and ids of 0 or less mean that nothing is referred to, so they are skipped and
// cannot refuse a save. Repeated rows are let in here; HoldReferences merges them.
void Add(std::vector<DocReference>& out, Kind kind, LONG id, DBSTATUS status, bool exclusive = false)
{
    if (status == DBSTATUS_S_OK && id > 0)
        out.push_back({kind, id, wxString(), false, exclusive});
}

// `column` is the place in the SELECT, counted from 1. The entry is marked as a row's, so that the
// refusal can quote the description, and it asks only for the shared lock.
void AddRowCode(std::vector<DocReference>& out, Kind kind, shvw::CBoundQuery& rows, DBORDINAL column,
                const wxString& description)
{
    LONG id = 0;
    if (rows.GetValue(column, id) == DBSTATUS_S_OK && id > 0)
        out.push_back({kind, id, description, true, false});
}

// The kind of register a document's origin (tipoDa: 1 customers, 2 suppliers, 3 warehouses,
// 4 vehicles) or destination (tipoA: 0, 1, 2, 3 the same) is; false for the others, which are not
// held here.
bool PartyKind(int tipo, bool origin, Kind& kind)
{
    // Origin codes run one ahead of destination codes, so the subtraction brings both to one
    // scale: tipoDa 2 and tipoA 1 both give Supplier. An origin of 0 becomes -1 and is not held.
    switch (origin ? tipo - 1 : tipo) {
    case 0: kind = Kind::Customer; return true;
    case 1: kind = Kind::Supplier; return true;
    case 2: kind = Kind::Warehouse; return true;
    case 3: kind = Kind::Vehicle; return true;
    default: return false;
    }
}

// A party of the document with what goes with it: a warehouse's department (its other column).
// A vehicle is held where its delete looks for it, as a delivery note's party; an invoice's
// vehicle party is held all the same, for update, because the invoice's rows may name it too and
// its posting takes it for update later.
void AddParty(std::vector<DocReference>& out, int tipo, bool origin, bool invoice, LONG id, DBSTATUS status,
              LONG other, DBSTATUS otherStatus)
{
    // For example, an invoice with tipoA 0 and IDA 42 adds customer 42 for update, and a delivery
    // note adds it shared. With tipoA 2 the warehouse is shared in both, and `other` is added as
    // its department.
    Kind kind{};
    if (!PartyKind(tipo, origin, kind))
        return;
    // An invoice's posting recomputes its party's balance, whose row it updates.
    Add(out, kind, id, status, invoice && kind != Kind::Warehouse);
    if (kind == Kind::Warehouse)
        Add(out, Kind::Department, other, otherStatus);
}

} // namespace

HRESULT DocumentReferences(db::CSession& session, const MOVIMENTI::DocumentColumns& header, bool invoice, LONG idDoc,
                           std::vector<DocReference>& out)
{
    // The list is emptied first, and after a failure it may hold only part of the references, so
    // it must not be used then.
    out.clear();
    Add(out, Kind::Causal, header.m_IDCausale, header.m_IDCausaleStatus);
    Add(out, Kind::Payment, header.m_IDPagamento, header.m_IDPagamentoStatus);
    Add(out, Kind::Carrier, header.m_IDVettore1, header.m_IDVettore1Status);
    Add(out, Kind::Carrier, header.m_IDVettore2, header.m_IDVettore2Status);
    // The bank of the payment and the destination's town, which their deletes look for.
    Add(out, Kind::Bank, header.m_IDBancaApp, header.m_IDBancaAppStatus);
    Add(out, Kind::Town, header.m_IDComDest, header.m_IDComDestStatus);
    // The header stores only the ids of its parties; the causal tells which register each belongs
    // to. Without a causal no party can be placed, and none is added.
    if (header.m_IDCausaleStatus == DBSTATUS_S_OK) {
        const PartyKinds kinds = ReadPartyKinds(session, header.m_IDCausale, invoice);
        AddParty(out, kinds.tipoDa, true, invoice, header.m_IDDa, header.m_IDDaStatus, header.m_IDDaOther,
                 header.m_IDDaOtherStatus);
        AddParty(out, kinds.tipoA, false, invoice, header.m_IDA, header.m_IDAStatus, header.m_IDAOther,
                 header.m_IDAOtherStatus);
    }
    // A document not stored yet has no rows to read, so the header's references are the whole
    // list.
    if (idDoc <= 0)
        return S_OK;
    shvw::CBoundQuery rows;
    // An invoice row's vehicle is one its delete looks for; a delivery note row's vehicle or site
    // is not.
    HRESULT hr = shvw::OpenBound(rows, session,
                                 invoice ? L"SELECT IDArticolo, IDIva, IDUM, Descrizione, IDVariante, IDAutomezzo "
                                           L"FROM SottoFatture WHERE IDFattura = ? ORDER BY IDSottoFattura"
                                         : L"SELECT IDArticolo, IDIva, IDUM, Descrizione, IDVariante FROM SottoBolle "
                                           L"WHERE IDBolla = ? ORDER BY IDSottoBolla",
                                 {idDoc});
    // A success code other than S_OK is turned into E_FAIL too; passed on as it is, it would look
    // like a success to a caller testing with FAILED.
    if (hr != S_OK)
        return FAILED(hr) ? hr : E_FAIL;
    for (hr = rows.MoveFirst(); hr == S_OK; hr = rows.MoveNext()) {
        std::wstring description;
        if (rows.GetValue(4, description) != DBSTATUS_S_OK)
            description.clear();
        // The columns go 1, 2, 3, 5 because the fourth is the description. Column 6 exists only in
        // the invoice's SELECT, hence the test before reading it.
        AddRowCode(out, Kind::Article, rows, 1, description);
        AddRowCode(out, Kind::Vat, rows, 2, description);
        AddRowCode(out, Kind::Unit, rows, 3, description);
        AddRowCode(out, Kind::Variant, rows, 5, description);
        if (invoice)
            AddRowCode(out, Kind::Vehicle, rows, 6, description);
    }
    // The loop ends on any result but S_OK, so the normal end of the rows and a read error are
    // told apart here.
    if (FAILED(hr))
        return hr;
    rows.Close();
    std::vector<LONG> warehouses;
    // IDSottoMov can be the id of an invoice row or of a delivery note row, and the two may
    // coincide. BollaFattura separates them: 0 goes with SottoFatture, 1 with SottoBolle.
    if (!shvw::ReadIds(session,
                       invoice ? L"SELECT ReordMag.IDMagazzino FROM ReordMag INNER JOIN SottoFatture ON "
                                 L"ReordMag.IDSottoMov = SottoFatture.IDSottoFattura WHERE ReordMag.BollaFattura = 0 "
                                 L"AND SottoFatture.IDFattura = ?"
                               : L"SELECT ReordMag.IDMagazzino FROM ReordMag INNER JOIN SottoBolle ON "
                                 L"ReordMag.IDSottoMov = SottoBolle.IDSottoBolla WHERE ReordMag.BollaFattura = 1 "
                                 L"AND SottoBolle.IDBolla = ?",
                       {idDoc}, warehouses))
        return session.Failed(E_FAIL);
    // Added without a row's description, so a refusal says just "il magazzino".
    for (LONG id : warehouses)
        Add(out, Kind::Warehouse, id, DBSTATUS_S_OK);
    return S_OK;
}

HRESULT OrderReferences(db::CSession& session, const MOVIMENTI::_COrdiniSetAccessor& order,
                        std::vector<DocReference>& out)
{
    out.clear();
    // Only a stored 0 means a supplier; a null CliFor counts as a customer, like any other value.
    const bool customer = order.m_CliForStatus != DBSTATUS_S_OK || order.m_CliFor != 0;
    Add(out, customer ? Kind::Customer : Kind::Supplier, order.m_IDCliFor, order.m_IDCliForStatus);
    // An order without an id has no stored rows, and its customer or supplier is all there is to
    // hold.
    if (order.m_IDOrdineStatus != DBSTATUS_S_OK || order.m_IDOrdine <= 0)
        return S_OK;
    shvw::CBoundQuery rows;
    HRESULT hr = shvw::OpenBound(rows, session,
                                 L"SELECT IDArticolo, IDUM, IDVariante FROM SottoOrdini WHERE IDOrdine = ? "
                                 L"ORDER BY IDSottoOrdine",
                                 {order.m_IDOrdine});
    if (hr != S_OK)
        return FAILED(hr) ? hr : E_FAIL;
    for (hr = rows.MoveFirst(); hr == S_OK; hr = rows.MoveNext()) {
        // No description is read for an order's rows, so the refusal says "l'articolo di una
        // riga".
        AddRowCode(out, Kind::Article, rows, 1, wxString());
        AddRowCode(out, Kind::Unit, rows, 2, wxString());
        AddRowCode(out, Kind::Variant, rows, 3, wxString());
    }
    return FAILED(hr) ? hr : S_OK;
}

// The list is taken by value because it is sorted here; the caller's own keeps its order.
// `refusal` and `missing` are written only when a row is gone.
HRESULT HoldReferences(db::CSession& session, std::vector<DocReference> refs, wxString& refusal, DocReference* missing)
{
    // The table number is compared, not the kind, so supplier 7 and carrier 7 count as the same
    // row.
    const auto order = [](const DocReference& r) { return std::make_tuple(TableOf(r.kind), r.id); };
    // Table by table, key by key; one row held once, for update when any of its uses needs it.
    std::stable_sort(refs.begin(), refs.end(), [&](const DocReference& a, const DocReference& b) {
        // The sort is stable, so the use collected first names the row in a refusal: article 12 on
        // two rows is reported with the description of the earlier one.
        return order(a) < order(b);
    });
    for (auto first = refs.begin(); first != refs.end();) {
        auto last = std::find_if(first, refs.end(), [&](const DocReference& r) { return order(r) != order(*first); });
        // An invoice's vehicle can be its party, for update, and also appear on its rows, shared.
        // Taking the stronger lock at once avoids having to raise a shared one later.
        const bool exclusive = std::any_of(first, last, [](const DocReference& r) { return r.exclusive; });
        const Target& target = kTargets[TableOf(first->kind)];
        // Read also on the file, whose saving transaction holds it whole: the row may be gone.
        const HRESULT held = db::RowExists(session, db::ToUtf8(target.table).c_str(), db::ToUtf8(target.key).c_str(),
                                           first->id, exclusive ? db::RowLock::Update : db::RowLock::KeyShare);
        if (FAILED(held))
            return held;
        // S_FALSE from RowExists means the row is no longer there. The search stops at once, but
        // rows already locked stay so until the caller ends the transaction.
        if (held == S_FALSE) {
            refusal = DeletedReferenceMessage(*first);
            if (missing)
                *missing = *first;
            return S_FALSE;
        }
        first = last;
    }
    return S_OK;
}

wxString ReferenceName(const DocReference& ref)
{
    wxString what = kTargets[TableOf(ref.kind)].name;
    // The table's own name would be "il fornitore", which would not tell the user which field of
    // the document to change.
    if (ref.kind == Kind::Carrier)
        what = L"il vettore";
    // A row without a description gives "l'articolo di una riga"; one described as Vite gives
    // "l'articolo della riga "Vite"".
    if (ref.ofRow)
        what += ref.row.empty() ? wxString(L" di una riga") : wxString::Format(L" della riga \"%s\"", ref.row);
    return what;
}

wxString ChooseAnother(const DocReference& ref)
{
    // The gender must agree with the name ReferenceName gives: a VAT code asks for "un'altra", an
    // article for "un altro". The carrier is tested apart because its name does not come from the
    // table.
    return ref.kind != Kind::Carrier && kTargets[TableOf(ref.kind)].feminine ? L"sceglierne un'altra"
                                                                              : L"sceglierne un altro";
}

wxString DeletedReferenceMessage(const DocReference& ref)
{
    // The first placeholder takes the name of the deleted row, the second the advice, so the order
    // of the arguments matters.
    return wxString::Format(L"Mentre il documento era aperto, un'altra postazione ha eliminato %s. Il documento non è "
                            L"stato salvato: %s e salvare di nuovo.",
                            ReferenceName(ref), ChooseAnother(ref));
}

} // namespace docpages
