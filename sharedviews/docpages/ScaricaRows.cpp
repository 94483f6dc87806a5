/*
 * Finds the rows of earlier delivery notes and invoices that still have a quantity left, and
 * copies a chosen one into a document. ReadImportCausal comes first: it gives the party type and
 * whether note rows carry prices, both of which ReadImportable needs. ReadImportable runs ReadKind
 * for the notes and then for the invoices, each with one wide query whose rows are filtered,
 * priced and grouped in memory. ImportRowInto later rereads a single source row by key and kind
 * and passes it on to be inserted with a link to its source.
 */
#include "docpages/ScaricaRows.h"

#include "data/Quantity.h"
#include "data/SottoBolleSet.h"
#include "data/SottoFattureSet.h"
#include "db/Dialect.h"
#include "db/Utf8.h"
#include "docpages/Fulfilment.h"
#include "framework/BoundQuery.h"
#include "utl/Format.h"

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace docpages {

namespace {

// The rows of the documents of one kind, each with what its links took, its article's and
// variant's texts, its unit and its VAT rate (columns by number below). Unordered: the server
// would sort every wide row (on disk past a few thousand), the documents are put in order here.
std::wstring RowsStatement(db::Engine engine, bool invoices)
{
    // Notes and invoices differ in table and key names but give the same column numbers, so
    // ReadKind can read both alike. An invoice reaches its warehouse causal through CauFatt, a
    // note directly.
    const std::wstring head = invoices ? L"Fatture" : L"Bolle";
    const std::wstring rows = invoices ? L"SottoFatture" : L"SottoBolle";
    const std::wstring key = invoices ? L"IDFattura" : L"IDBolla";
    const std::wstring rowKey = invoices ? L"IDSottoFattura" : L"IDSottoBolla";
    const std::wstring causal =
        invoices ? L"(Fatture INNER JOIN CauFatt ON Fatture.IDCausale = CauFatt.IDCausale) INNER JOIN CauMag ON "
                   L"CauFatt.IDCauMag = CauMag.IDCausale"
                 : L"Bolle INNER JOIN CauMag ON Bolle.IDCausale = CauMag.IDCausale";
    // The column numbers used by the readers follow this list: 1 to 3 the document, 4 to 11 the
    // row, 12 to 17 the looked-up texts and VAT rate, 18 and 19 the variant and unit keys. A new
    // column belongs at the end. Each join added to the chain also needs another opening
    // parenthesis after FROM. The links are summed per source row before joining, since joining
    // them directly would repeat a row for each link. The left joins keep rows with no links,
    // variant, unit or VAT rate.
    return L"SELECT " + head + L"." + key + L", " + head + L".Numero, " + head + L".Data, R." + rowKey +
           L", R.IDArticolo, R.Qt, L.Preso, R.Prezzo, R.Sconto1, R.Sconto2, R.Sconto3, A.Codice, A.Descrizione, "
           L"V.Codice, V.Descrizione, U.Sigla, I.Valore, R.IDVariante, R.IDUM FROM ((((((" +
           causal + L") INNER JOIN " + rows + L" AS R ON R." + key + L" = " + head + L"." + key +
           L") LEFT JOIN (SELECT IDDa, " + db::FromUtf8(db::RealSumSql(engine, "Qt")) +
           L" AS Preso FROM AssMov WHERE TipoDa = ? GROUP BY IDDa) AS L ON L.IDDa = R." +
           rowKey + L") LEFT JOIN Articoli AS A ON A.IDArticolo = R.IDArticolo) LEFT JOIN VarArt AS V ON V.IDVarArt = "
           L"R.IDVariante) LEFT JOIN UnMis AS U ON U.IDUM = R.IDUM) LEFT JOIN Iva AS I ON I.IDIva = R.IDIva WHERE " +
           head + L".IDDitta = ?" + (invoices ? L" AND CauFatt.TipoFatt = 1" : L"") + L" AND CauMag.TipoA = ? AND " +
           head + L".IDA = ? AND " + head + L".Data <= ?";
}

// A null or unreadable column gives an empty text, so callers need no status check of their own.
wxString Column(const shvw::CBoundQuery& query, DBORDINAL column)
{
    std::wstring text;
    return query.GetValue(column, text) == DBSTATUS_S_OK ? wxString(text) : wxString();
}

// "[code] description", a variant's code with " (variant)" after the description.
wxString ArticleText(const shvw::CBoundQuery& query)
{
    std::wstring code;
    if (query.GetValue(12, code) != DBSTATUS_S_OK)
        return wxString(); // the article is gone
    const wxString descrizione = Column(query, 13);
    LONG idVariante = 0;
    std::wstring varCode;
    // The variant's code replaces the article's only when the row names a variant and that variant
    // was found. Article A1 "Vite" with variant A1R "rossa" gives "[A1R] Vite (rossa)"; without
    // the variant it is "[A1] Vite".
    const bool variant = query.GetValue(18, idVariante) == DBSTATUS_S_OK && query.GetValue(14, varCode) == DBSTATUS_S_OK;
    wxString text = wxString::Format(L"[%s]", variant ? wxString(varCode) : wxString(code));
    if (!descrizione.empty())
        text += L" " + descrizione;
    if (variant) {
        const wxString varDescr = Column(query, 15);
        if (!varDescr.empty())
            text += L" (" + varDescr + L")";
    }
    return text;
}

void Amounts(const shvw::CBoundQuery& query, ImportRow& row)
{
    CURRENCY prezzo{};
    // Without a price the row keeps amounts false, and the dialog leaves its money columns blank.
    if (query.GetValue(8, prezzo) != DBSTATUS_S_OK)
        return;
    row.amounts = true;
    row.prezzo = COleCurrency(prezzo);
    row.importo = MulCurrency(row.prezzo, row.left);
    COleCurrency netto = row.importo;
    // Discounts are fractions, each taken off what the previous one left. Price 10 and quantity 10
    // give 100; discounts of 0.1 and 0.05 leave 90 and then 85.50, so the discount total is 14.50.
    // A VAT rate of 0.2 adds 17.10, for a total of 102.60. Null discounts are skipped.
    for (DBORDINAL col = 9; col <= 11; ++col) {
        float sconto = 0;
        if (query.GetValue(col, sconto) == DBSTATUS_S_OK)
            netto = netto - MulCurrency(netto, sconto);
    }
    row.sconti = row.importo - netto;
    row.imponibile = netto;
    float aliquota = 0;
    const bool vat = query.GetValue(17, aliquota) == DBSTATUS_S_OK;
    // A row without a VAT rate gets zero tax, so its total equals the net amount.
    row.imposta = vat ? MulCurrency(netto, aliquota) : COleCurrency();
    row.totale = netto + row.imposta;
}

// A document's place in the list: undated ones first, then by date and key.
using DocumentKey = std::tuple<bool, DATE, LONG>;

// A document met among the rows, with its place in the list.
struct FoundDocument {
    DocumentKey key;
    ImportDocument doc;
    std::size_t rows = 0;
};

// The document of the current row, made on its first row: its index among `documents`.
std::size_t Document(const shvw::CBoundQuery& query, bool invoices, LONG idDoc, std::vector<FoundDocument>& documents,
                     std::unordered_map<LONG, std::size_t>& byId)
{
    // The size before the insertion is the index the new document is about to take. An index is
    // handed out rather than a pointer, because the vector may move its elements as it grows.
    const auto made = byId.try_emplace(idDoc, documents.size());
    if (!made.second)
        return made.first->second;
    DBTIMESTAMP stamp{};
    const bool dated = query.GetValue(3, stamp) == DBSTATUS_S_OK;
    const COleDateTime data = dated ? TimeStampToOleDate(stamp) : COleDateTime();
    FoundDocument& found = documents.emplace_back();
    // False sorts before true, which puts undated documents first; the key at the end settles
    // equal dates.
    found.key = DocumentKey{dated, dated ? DATE(data) : 0.0, idDoc};
    found.doc.id = idDoc;
    found.doc.invoice = invoices;
    found.doc.text = (invoices ? L"Fattura N." : L"D.D.T. N.") + Column(query, 2).Left(10);
    if (dated)
        found.doc.data = data;
    return made.first->second;
}

HRESULT ReadKind(db::CSession& session, const ImportTarget& target, int tipoDa, bool invoices, bool prices,
                 const std::set<LONG>& articles, std::vector<ImportDocument>& out)
{
    std::map<std::pair<LONG, LONG>, wxString> texts;
    std::map<LONG, wxString> units;
    std::vector<FoundDocument> documents;
    std::unordered_map<LONG, std::size_t> byId;
    // Every row in one list, with its document's index, and handed to the documents once
    // counted: thousands of documents each grown a row at a time would allocate again and
    // again.
    std::vector<std::pair<std::size_t, ImportRow>> found;
    std::size_t last = 0;
    LONG lastId = 0; // rows come mostly document by document
    shvw::CBoundQuery query;
    // The values follow the question marks in the statement: link type, company, party type,
    // party, date. The link type belongs to the subquery and so comes first. Link types 2 and 3
    // are the ones ImportRowInto passes on for notes and invoices. The party type sought is one
    // less than the causal's, so 3 looks for source documents with TipoA 2.
    const HRESULT hr = shvw::OpenBound(query, session, RowsStatement(session.GetEngine(), invoices).c_str(),
                                       {LONG(invoices ? 3 : 2), target.idDitta, LONG(tipoDa - 1), target.idDa, target.data});
    if (hr != S_OK)
        return hr;
    for (HRESULT step = query.MoveFirst(); step == S_OK; step = query.MoveNext()) {
        LONG idArticolo = 0;
        // Articles are filtered here rather than in the statement, before any text or amount is
        // worked out for the row.
        if (query.GetValue(5, idArticolo) != DBSTATUS_S_OK || !articles.count(idArticolo))
            continue;
        double qt = 0, taken = 0;
        if (query.GetValue(6, qt) != DBSTATUS_S_OK)
            qt = 0;
        // No links means a null sum, so nothing has been taken yet.
        if (query.GetValue(7, taken) != DBSTATUS_S_OK)
            taken = 0;
        // A row of 10 with 4 taken goes on with 6 left; one with all 10 taken is dropped. As
        // documents are made only after this test, one with nothing left does not appear at all.
        if (!quantity::Positive(qt - taken))
            continue;
        LONG idDoc = 0;
        query.GetValue(1, idDoc);
        // The map is consulted only when the document changes. The empty test covers the first
        // row, where lastId does not yet stand for a document.
        if (documents.empty() || lastId != idDoc) {
            last = Document(query, invoices, idDoc, documents, byId);
            lastId = idDoc;
        }
        ++documents[last].rows;
        // The reference is valid only until the next row is added to the list, so the row is
        // completed within this pass.
        ImportRow& row = found.emplace_back(last, ImportRow()).second;
        row.left = qt - taken;
        query.GetValue(4, row.id);
        // These are the values of the dialog's KIND_RIGA_BOLLA and KIND_RIGA_FATTURA, and
        // ImportRowInto chooses the source table by them.
        row.kind = invoices ? 2 : 1;
        // Texts repeat over thousands of rows: each article and variant's, and each unit's, is read once.
        LONG idVariante = 0;
        // Null gets -1 as its cache key, so rows without a variant share one entry per article.
        if (query.GetValue(18, idVariante) != DBSTATUS_S_OK)
            idVariante = -1;
        const auto text = texts.try_emplace({idArticolo, idVariante});
        if (text.second)
            text.first->second = ArticleText(query);
        row.text = text.first->second;
        LONG idUM = 0;
        if (query.GetValue(19, idUM) != DBSTATUS_S_OK)
            idUM = -1;
        const auto unit = units.try_emplace(idUM);
        if (unit.second)
            unit.first->second = Column(query, 16);
        row.um = unit.first->second;
        if (prices)
            Amounts(query, row);
    }
    // The counts kept while reading give each document its exact size, so its rows are stored with
    // a single allocation.
    for (FoundDocument& d : documents)
        d.doc.rows.reserve(d.rows);
    // The stored indexes refer to the order in which documents were found. The rows have to be
    // handed out before the sort below, or they would land in the wrong documents.
    for (auto& [index, row] : found)
        documents[index].doc.rows.push_back(std::move(row));
    // By date and number, as the list shows them, each document's rows in the order written.
    std::sort(documents.begin(), documents.end(),
              [](const FoundDocument& a, const FoundDocument& b) { return a.key < b.key; });
    out.reserve(out.size() + documents.size());
    const auto byKey = [](const ImportRow& a, const ImportRow& b) { return a.id < b.id; };
    for (FoundDocument& d : documents) {
        std::vector<ImportRow>& rows = d.doc.rows;
        // Rows often arrive in key order already, and checking that costs less than sorting.
        if (!std::is_sorted(rows.begin(), rows.end(), byKey))
            std::sort(rows.begin(), rows.end(), byKey);
        // Appended without clearing the list, so the invoices follow the notes read before them.
        out.push_back(std::move(d.doc));
    }
    return S_OK;
}

// Resets the value along with the status, so no old figure is left behind a null.
template <class T>
void Clear(DBSTATUS& status, T& value)
{
    status = DBSTATUS_S_ISNULL;
    value = T{};
}

} // namespace

HRESULT ReadImportCausal(db::CSession& session, const ImportTarget& target, int& tipoDa, bool& fatturare)
{
    // These defaults stand when there is no document: no party type, and prices wanted only if the
    // target is an invoice.
    tipoDa = -1;
    fatturare = target.invoice;
    if (!target.hasRecord)
        return S_OK;
    shvw::CBoundQuery query;
    HRESULT hr = shvw::OpenBound(query, session,
                                 target.invoice ? L"SELECT CauMag.TipoDa FROM CauFatt INNER JOIN CauMag ON "
                                                  L"CauFatt.IDCauMag = CauMag.IDCausale WHERE CauFatt.IDCausale = ?"
                                                : L"SELECT TipoDa, Fatturare FROM CauMag WHERE IDCausale = ?",
                                 {target.idCausale});
    if (hr != S_OK)
        return hr;
    // A causal that is not found comes back as a success code other than S_OK; it is turned into
    // E_FAIL so that the caller gets an error to show.
    if ((hr = query.MoveFirst()) != S_OK)
        return FAILED(hr) ? hr : E_FAIL;
    short value = 0;
    if (query.GetValue(1, value) == DBSTATUS_S_OK)
        tipoDa = value;
    // Only the delivery-note statement has a second column. A null there counts as not to be
    // invoiced, and the note rows then come without prices.
    if (!target.invoice)
        fatturare = query.GetValue(2, value) == DBSTATUS_S_OK && value != 0;
    return S_OK;
}

HRESULT ReadImportable(db::CSession& session, const ImportTarget& target, int tipoDa, bool fatturare,
                       const std::set<LONG>& articles, std::vector<ImportDocument>& out)
{
    // Note rows are priced only when the causal asks for it, invoice rows in every case. If the
    // notes fail, the invoices are not read.
    HRESULT hr = ReadKind(session, target, tipoDa, false, fatturare, articles, out);
    if (hr == S_OK)
        hr = ReadKind(session, target, tipoDa, true, true, articles, out);
    return hr;
}

HRESULT ImportRowInto(db::CSession& session, bool invoice, LONG idDoc, LONG idSource, int kind, double qt, bool prices,
                      LONG& key)
{
    NewDocRow row;
    HRESULT hr = S_OK;
    if (kind == 1) {
        MOVIMENTI::CSottoBolleSet source;
        // Despite its name, the parameter takes the key of the row: the statement selects by
        // IDSottoBolla. The invoice branch does the same with IDSottoFattura.
        source.m_IDBollaParam = idSource;
        if ((hr = source.Open(session, L"SELECT Descrizione, IDArticolo, IDAutoCant, IDBolla, IDIva, IDSottoBolla, IDUM, "
                                       L"IDVariante, NumLotto, Prezzo, Provvigione, Qt, Sconto1, Sconto2, Sconto3 "
                                       L"FROM SottoBolle WHERE IDSottoBolla = ?")) != S_OK ||
            (hr = source.MoveFirst()) != S_OK)
            return S_FALSE; // passed over
        // The columns shared by both kinds are copied as a block. The vehicle has a different name
        // in each table, so it is carried over separately together with its status.
        row.cols = source;
        row.idVehicle = source.m_IDAutoCant;
        row.idVehicleStatus = source.m_IDAutoCantStatus;
    } else {
        MOVIMENTI::CSottoFattureSet source;
        source.m_IDFatturaParam = idSource;
        if ((hr = source.Open(session, L"SELECT Descrizione, IDArticolo, IDAutomezzo, IDFattura, IDIva, IDSottoFattura, "
                                       L"IDUM, IDVariante, NumLotto, Prezzo, Provvigione, Qt, Sconto1, Sconto2, Sconto3 "
                                       L"FROM SottoFatture WHERE IDSottoFattura = ?")) != S_OK ||
            (hr = source.MoveFirst()) != S_OK)
            return S_FALSE;
        row.cols = source;
        row.idVehicle = source.m_IDAutomezzo;
        row.idVehicleStatus = source.m_IDAutomezzoStatus;
    }
    MOVIMENTI::DocumentRowColumns& c = row.cols;
    // The quantity chosen replaces the one in the source row, which may have been partly taken
    // already: from a row of 10 with 6 left, 6 are copied.
    c.m_Qt = qt;
    c.m_QtStatus = DBSTATUS_S_OK;
    // Without prices, the VAT, commission and discounts go as well; the article, description,
    // unit, lot and vehicle stay.
    if (!prices) {
        Clear(c.m_PrezzoStatus, c.m_Prezzo);
        Clear(c.m_IDIvaStatus, c.m_IDIva);
        Clear(c.m_ProvvigioneStatus, c.m_Provvigione);
        Clear(c.m_Sconto1Status, c.m_Sconto1);
        Clear(c.m_Sconto2Status, c.m_Sconto2);
        Clear(c.m_Sconto3Status, c.m_Sconto3);
    }
    // Kind 1 becomes link type 2 and the other becomes 3, the values ReadKind filters by when it
    // sums what was taken. The two places have to change together, or rows already imported would
    // be offered in full again.
    return InsertLinkedRow(session, invoice, idDoc, row, idSource, static_cast<short>(kind == 1 ? 2 : 3), qt, key);
}

} // namespace docpages
