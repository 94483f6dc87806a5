/*
 * Inserts, reads and rewrites single rows of the two document tables, with the `invoice` flag
 * choosing the table. Inserts go through a set the writer keeps, and a small struct per table
 * gives one shared template the column names; reading and updating open a set of their own on the
 * row's key. A link is written after its row because it needs the key the insert gave back. A
 * caller must compare results with S_OK, since S_FALSE also passes a plain FAILED test.
 */
#include "docpages/DocRowWrite.h"

#include "data/SottoBolleSet.h"
#include "data/SottoFattureSet.h"
#include "db/Savepoint.h"

namespace docpages {

namespace {

// How each table names the document's, the row's and the vehicle's (or site's) columns.
struct InvoiceRows {
    using Set = MOVIMENTI::CSottoFattureSet;
    static void Place(Set& set, LONG idDoc, const NewDocRow& row)
    {
        set.m_IDFattura = idDoc;
        set.m_IDFatturaStatus = DBSTATUS_S_OK;
        // The row's own key goes in as null and is read back through Key once the insert is done.
        set.m_IDSottoFatturaStatus = DBSTATUS_S_ISNULL;
        set.m_IDAutomezzo = row.idVehicle;
        set.m_IDAutomezzoStatus = row.idVehicleStatus;
    }
    static LONG Key(const Set& set) { return set.m_IDSottoFattura; }
};

struct NoteRows {
    using Set = MOVIMENTI::CSottoBolleSet;
    static void Place(Set& set, LONG idDoc, const NewDocRow& row)
    {
        set.m_IDBolla = idDoc;
        set.m_IDBollaStatus = DBSTATUS_S_OK;
        set.m_IDSottoBollaStatus = DBSTATUS_S_ISNULL;
        set.m_IDAutoCant = row.idVehicle;
        set.m_IDAutoCantStatus = row.idVehicleStatus;
    }
    static LONG Key(const Set& set) { return set.m_IDSottoBolla; }
};

template <class Rows>
HRESULT InsertInto(db::CSession& session, std::unique_ptr<typename Rows::Set>& set, LONG idDoc, const NewDocRow& row,
                   LONG& key)
{
    if (!set) {
        auto opened = std::make_unique<typename Rows::Set>();
        // The set is handed to the writer only after it has opened with S_OK, so a failed opening
        // leaves the pointer empty and the next insert tries again.
        if (const HRESULT hr = opened->OpenRowset(session); hr != S_OK)
            return hr;
        set = std::move(opened);
    }
    // Assigns just the shared base part of the set, replacing what the previous row left there;
    // Place then fills the columns whose names depend on the table.
    static_cast<MOVIMENTI::DocumentRowColumns&>(*set) = row.cols;
    Rows::Place(*set, idDoc, row);
    const HRESULT hr = set->Insert(1);
    // The key is read whatever Insert returned, so the caller may use it only when the result is
    // S_OK.
    key = Rows::Key(*set);
    return hr;
}

// The set positioned on the row of this key (its parameter is the row's own key then).
template <class Set>
HRESULT OpenByKey(db::CSession& session, Set& set, LONG key, LONG& param)
{
    // `param` refers to a member of `set`, and must hold the key before OpenRowset runs the query
    // with it.
    param = key;
    HRESULT hr = set.OpenRowset(session, Set::kRowByKey);
    if (hr != S_OK)
        return hr;
    hr = set.MoveFirst();
    // Failures pass through unchanged; any success code other than S_OK, such as the end of the
    // rowset, becomes S_FALSE for an absent row.
    return FAILED(hr) ? hr : (hr == S_OK ? S_OK : S_FALSE);
}

} // namespace

CDocRowWriter::CDocRowWriter(db::CSession& session, bool invoice, LONG idDoc)
    : m_session(session), m_invoice(invoice), m_idDoc(idDoc)
{
}

// Defined here, where the set classes are complete: the header only declares them, and unique_ptr
// needs the full type to delete its object.
CDocRowWriter::~CDocRowWriter() = default;

HRESULT CDocRowWriter::Insert(const NewDocRow& row, LONG& key)
{
    return m_invoice ? InsertInto<InvoiceRows>(m_session, m_invoiceRows, m_idDoc, row, key)
                     : InsertInto<NoteRows>(m_session, m_noteRows, m_idDoc, row, key);
}

HRESULT CDocRowWriter::InsertWithLink(const NewDocRow& row, LONG idSource, short tipoDa, double qt, LONG& key)
{
    HRESULT hr = Insert(row, key);
    if (hr != S_OK)
        return hr;
    if (!m_link) {
        const auto& connection = m_session.GetConnection();
        if (!connection)
            return m_session.Failed(E_UNEXPECTED);
        if (FAILED(hr = connection->Prepare("INSERT INTO AssMov (IDA, IDDa, Qt, TipoA, TipoDa) VALUES (?, ?, ?, ?, ?)",
                                            m_link)))
            return m_session.Failed(hr);
    }
    // Parameters count from 1 in the order of the column list. TipoA, the kind of the new row, is
    // 2 for an invoice and 1 for a note. The chain stops at the first failure, so Execute runs
    // only with all five values bound.
    if (FAILED(hr = m_link->BindInt(1, key)) || FAILED(hr = m_link->BindInt(2, idSource)) ||
        FAILED(hr = m_link->BindDouble(3, qt)) || FAILED(hr = m_link->BindInt(4, m_invoice ? 2 : 1)) ||
        FAILED(hr = m_link->BindInt(5, tipoDa)) || FAILED(hr = m_link->Execute()))
        return m_session.Failed(hr);
    return S_OK;
}

HRESULT InsertDocRow(db::CSession& session, bool invoice, LONG idDoc, const NewDocRow& row, LONG& key)
{
    return CDocRowWriter(session, invoice, idDoc).Insert(row, key);
}

HRESULT InsertLinkedRow(db::CSession& session, bool invoice, LONG idDoc, const NewDocRow& row, LONG idSource,
                        short tipoDa, double qt, LONG& key)
{
    CDocRowWriter writer(session, invoice, idDoc);
    return db::RunInSavepoint(session, [&] { return writer.InsertWithLink(row, idSource, tipoDa, qt, key); });
}

HRESULT ReadDocRow(db::CSession& session, bool invoice, LONG key, NewDocRow& row)
{
    if (invoice) {
        MOVIMENTI::CSottoFattureSet set;
        const HRESULT hr = OpenByKey(session, set, key, set.m_IDFatturaParam);
        // `row` is assigned only when the row was found, so the caller's values survive an absent
        // row or a failure.
        if (hr == S_OK)
            row = {set, set.m_IDAutomezzo, set.m_IDAutomezzoStatus};
        return hr;
    }
    MOVIMENTI::CSottoBolleSet set;
    const HRESULT hr = OpenByKey(session, set, key, set.m_IDBollaParam);
    if (hr == S_OK)
        row = {set, set.m_IDAutoCant, set.m_IDAutoCantStatus};
    return hr;
}

HRESULT UpdateDocRow(db::CSession& session, bool invoice, LONG key, const NewDocRow& row)
{
    // Generic because the two sets share no name for the vehicle column: each caller passes its
    // own members by reference, and they must belong to the same `set`.
    auto write = [&](auto& set, LONG& param, LONG& vehicle, DBSTATUS& vehicleStatus) {
        HRESULT hr = OpenByKey(session, set, key, param);
        // For an update an absent row is an error, so S_FALSE from OpenByKey becomes E_FAIL.
        if (hr != S_OK)
            return hr == S_FALSE ? E_FAIL : hr;
        static_cast<MOVIMENTI::DocumentRowColumns&>(set) = row.cols;
        vehicle = row.idVehicle;
        vehicleStatus = row.idVehicleStatus;
        return set.SetData(1);
    };
    if (invoice) {
        MOVIMENTI::CSottoFattureSet set;
        return write(set, set.m_IDFatturaParam, set.m_IDAutomezzo, set.m_IDAutomezzoStatus);
    }
    MOVIMENTI::CSottoBolleSet set;
    return write(set, set.m_IDBollaParam, set.m_IDAutoCant, set.m_IDAutoCantStatus);
}

} // namespace docpages
