/*
 * Builds the one-row summary of a stored delivery note or invoice from its header, its causal and
 * its computed figures. CalcBolla and CalcFattura take the same path: the header gives the ids,
 * the causal gives the description, the series and the kinds of party, and the kinds decide which
 * register each id is looked up in. The amounts come next, then the rate is stored with the
 * document, and the summary row is written last, so a failure in either earlier step leaves the
 * old row as it was. Everything runs on the caller's session, and nothing is kept between calls.
 */
#include "docviews/DocSummary.h"

#include "docpages/DocCausals.h"
#include "docpages/DocFigures.h"
#include "docviews/MovementPrint.h"
#include "data/CauFattSet.h"
#include "db/Utf8.h"
#include "registers/RegisterList.h"
#include "framework/BoundQuery.h"

#include <optional>
#include <string>

namespace docviews {

namespace {

// What the summary reads of the header besides its figures.
struct Header {
    // Zero stands for a null column as well as for no party, so the lookups below need no separate
    // status.
    LONG idCausale = 0;
    LONG idDa = 0, idDaOther = 0, idA = 0, idAOther = 0;
    bool inPartyCurrency = false; // Valuta present and 0: the amounts are shown in the party's currency
};

// The document's table names: the header, its summary and their key.
struct Tables {
    // The key column has the same name in the header table and in the summary table; both
    // ReadHeader and WriteSummary rely on that.
    const wchar_t* header;
    const wchar_t* summary;
    const wchar_t* key;
};
// These names are joined into the SQL text, so they must stay fixed literals; the ids and values
// are bound as parameters instead.
constexpr Tables kBolla{L"Bolle", L"AppBolle", L"IDBolla"};
constexpr Tables kFattura{L"Fatture", L"AppFatture", L"IDFattura"};

// A null or unreadable column counts as 0, which the callers take as "no id".
LONG Long(const shvw::CBoundQuery& q, int col)
{
    LONG value = 0;
    return q.GetValue(col, value) == DBSTATUS_S_OK ? value : 0;
}

// False covers a failed query as well as a missing row; the callers turn both into S_FALSE and
// write nothing. The column numbers below start at 1 and follow the order of the SELECT list, so a
// column added in the middle shifts the ones after it.
bool ReadHeader(db::CSession& session, const Tables& t, LONG id, Header& h)
{
    const std::wstring sql = std::wstring(L"SELECT IDCausale, IDDa, IDDaOther, IDA, IDAOther, Valuta FROM ") +
                             t.header + L" WHERE " + t.key + L" = ?";
    shvw::CBoundQuery q;
    if (shvw::OpenBound(q, session, sql.c_str(), {id}) != S_OK || q.MoveFirst() != S_OK)
        return false;
    h.idCausale = Long(q, 1);
    h.idDa = Long(q, 2);
    h.idDaOther = Long(q, 3);
    h.idA = Long(q, 4);
    h.idAOther = Long(q, 5);
    short valuta = 0;
    h.inPartyCurrency = q.GetValue(6, valuta) == DBSTATUS_S_OK && valuta == 0;
    return true;
}

// The causal's description and numbering series; empty and 0 when it cannot be read.
void ReadCausal(db::CSession& session, LONG idCausale, wxString& text, short& numerazione)
{
    // On failure the two outputs are left untouched; they end up empty and 0 because the caller
    // passes the fields of a fresh Summary. A causal whose Tipo is negative or null does not match
    // the query and counts as not found.
    shvw::CBoundQuery q;
    if (shvw::OpenBound(q, session, L"SELECT Descrizione, Numerazione FROM Causali WHERE IDCausale = ? AND Tipo >= ?",
                        {idCausale, LONG(0)}) != S_OK ||
        q.MoveFirst() != S_OK)
        return;
    // Each column has its own status test, so a null description does not cost the document its
    // numbering series.
    std::wstring descrizione;
    if (q.GetValue(1, descrizione) == DBSTATUS_S_OK)
        text = descrizione;
    short series = 0;
    if (q.GetValue(2, series) == DBSTATUS_S_OK)
        numerazione = series;
}

// The first column, and a blank and the second when the second is not empty; empty when the
// lookup finds nothing.
wxString PairText(db::CSession& session, const wchar_t* sql, const std::vector<SqlParam>& ids)
{
    // The SQL passed in must select exactly the two text columns wanted, in order. "Deposito" and
    // "Via Roma" give "Deposito Via Roma"; with an empty second column the text is "Deposito"
    // without a trailing blank.
    shvw::CBoundQuery q;
    if (shvw::OpenBound(q, session, sql, ids) != S_OK || q.MoveFirst() != S_OK)
        return wxString();
    std::wstring first, second;
    q.GetValue(1, first);
    q.GetValue(2, second);
    wxString text(first);
    if (!second.empty())
        text += L" " + wxString(second);
    return text;
}

// The register of a party: customers, suppliers, warehouses, vehicles, sites.
enum class Register { None, Cliente, Fornitore, Magazzino, Automezzo, Cantiere };

// Only a warehouse uses `other`; for the remaining registers it is ignored.
wxString RegisterText(db::CSession& session, Register reg, LONG id, LONG other)
{
    switch (reg) {
    case Register::Cliente: return PairText(session, L"SELECT RagSoc, Nome FROM Clienti WHERE IDCliente = ?", {id});
    case Register::Fornitore:
        return PairText(session, L"SELECT RagSoc, Nome FROM Fornitori WHERE IDFornitore = ?", {id});
    case Register::Magazzino:
        if (other == 0)
            return PairText(session, L"SELECT Descrizione, Indirizzo FROM Magazzini WHERE IDMagazzino = ?", {id});
        // The condition on IDReparto must hold as well, so a department that does not belong to
        // this warehouse gives an empty text, not the warehouse's name alone.
        return PairText(session,
                        L"SELECT Magazzini.Descrizione, Reparti.Descrizione FROM Magazzini LEFT JOIN Reparti "
                        L"ON Magazzini.IDMagazzino = Reparti.IDMagazzino "
                        L"WHERE Magazzini.IDMagazzino = ? AND Reparti.IDReparto = ?",
                        {id, other});
    case Register::Automezzo: return PairText(session, L"SELECT Nome, Targa FROM Automezzi WHERE IDAutomezzo = ?", {id});
    case Register::Cantiere:
        return PairText(session, L"SELECT Descrizione, Indirizzo FROM Cantieri WHERE IDCantiere = ?", {id});
    case Register::None: break;
    }
    return wxString();
}

// The amounts of the summary, in the system currency: the document's figures.
HRESULT DocumentAmounts(db::CSession& session, LONG idDitta, LONG id, bool invoice, bool refuelling,
                        docpages::Totals& totals)
{
    // Both reads must succeed before anything is computed, so on failure `totals` keeps the value
    // the caller gave it.
    docpages::FigureHeader header;
    std::vector<docpages::FigureRow> rows;
    if (!docpages::ReadFigureHeader(session, id, invoice, header) ||
        !docpages::ReadFigureRows(session, idDitta, id, invoice, rows))
        return session.Failed(E_FAIL);
    totals = docpages::ComputeFigures(rows, header, refuelling, std::nullopt).totals;
    return S_OK;
}

// Keeps with the document the rate its amounts are shown in when it is in its party's currency
// (the party the print takes), so that it shows the same figures whatever the rate becomes.
HRESULT KeepRate(db::CSession& session, LONG idDitta, LONG id, bool invoice, const Header& h)
{
    // The rate stays empty for a document in the system currency, and StoreRate is called in that
    // case too, so a document that has left its party's currency goes through the same step.
    std::optional<double> rate;
    if (h.inPartyCurrency) {
        // The header's 0 means no party, and it must reach the context as an absent value, not as
        // a key of 0.
        const auto party = [](LONG key) { return key > 0 ? std::optional<long>(key) : std::nullopt; };
        const MovementContext context =
            ReadMovementContext(invoice ? MovementKind::Invoice : MovementKind::Note, session, idDitta, h.idCausale,
                                party(h.idDa), party(h.idA));
        rate = docpages::CurrencyRate(session, context.currencyKey);
    }
    return docpages::StoreRate(session, id, invoice, rate);
}

// What one summary row holds.
struct Summary {
    wxString da, a, causale;
    docpages::Totals totals;
    short numerazione = 0;
    // Whether this is set also decides if the Fatturare column appears in the SQL at all, because
    // WriteSummary serves both tables with one statement shape.
    std::optional<bool> fatturare; // delivery notes only
};

// Updates the document's row, or inserts it when there is none yet; every value bound.
HRESULT WriteSummary(db::CSession& session, const Tables& t, LONG id, const Summary& s)
{
    // The bound values must follow the order of the placeholders: seven common values, then
    // Fatturare for a delivery note, then the key. The key comes last in the UPDATE and in the
    // INSERT alike, so one list serves both: eight values for an invoice, nine for a delivery
    // note.
    const std::wstring key(t.key);
    shvw::CBoundQuery exists;
    const std::wstring find = L"SELECT " + key + L" FROM " + t.summary + L" WHERE " + key + L" = ?";
    // A lookup that fails counts as no row, so the INSERT is tried and its result is what the
    // caller gets.
    const bool found = shvw::OpenBound(exists, session, find.c_str(), {id}) == S_OK && exists.MoveFirst() == S_OK;
    // The lookup is closed before the same table is written, so no rowset stays open on it during
    // the write.
    exists.Close();

    std::vector<SqlParam> values{listquery::TextParam(s.da), listquery::TextParam(s.a),
                                 listquery::TextParam(s.causale), s.totals.taxable, s.totals.tax, s.totals.total,
                                 registers::IntParam(s.numerazione)};
    if (s.fatturare)
        values.push_back(registers::IntParam(*s.fatturare ? 1 : 0));
    const std::wstring flag = s.fatturare ? L", Fatturare" : L"";
    std::wstring sql;
    if (found) {
        sql = std::wstring(L"UPDATE ") + t.summary +
              L" SET Da = ?, A = ?, Causale = ?, Imponibile = ?, Imposta = ?, Totale = ?, Numerazione = ?" +
              (s.fatturare ? L", Fatturare = ?" : L"") + L" WHERE " + key + L" = ?";
        values.push_back(registers::IntParam(id));
    } else {
        sql = std::wstring(L"INSERT INTO ") + t.summary + L" (Da, A, Causale, Imponibile, Imposta, Totale, Numerazione" +
              flag + L", " + key + L") VALUES (?, ?, ?, ?, ?, ?, ?" + (s.fatturare ? L", ?" : L"") + L", ?)";
        values.push_back(registers::IntParam(id));
    }
    return shvw::ExecuteBound(session, sql.c_str(), values);
}

} // namespace

PartyDirection InvoicePartyDirection(int tipoFatt, long direction)
{
    // Both sides start at -1 and at most one is set. Kind 0 with direction 1 gives origin 2 and
    // destination -1; kind 3 with direction 2 gives origin -1 and destination 0; kind 1 leaves
    // both at -1.
    PartyDirection d;
    if (tipoFatt != 0 && tipoFatt != 3)
        return d;
    if (direction == 1)
        d.tipoDa = 2;
    else if (direction == 2)
        d.tipoA = 0;
    return d;
}

wxString OriginText(db::CSession& session, int tipoDa, LONG id, LONG other)
{
    // The position in the table is the kind, so the order must not change. Kind 0 has no register
    // and gives an empty text; the callers replace it with their own wording before coming here.
    static constexpr Register kByKind[] = {Register::None,      Register::Cliente,   Register::Fornitore,
                                           Register::Magazzino, Register::Automezzo, Register::Cantiere};
    return tipoDa >= 0 && tipoDa <= 5 ? RegisterText(session, kByKind[tipoDa], id, other) : wxString();
}

wxString DestinationText(db::CSession& session, int tipoA, LONG id, LONG other)
{
    // Destinations have no leading empty entry, so their numbers are one lower than the origins':
    // a customer is 1 as origin but 0 as destination. Kind 5 lies outside the table and gives an
    // empty text.
    static constexpr Register kByKind[] = {Register::Cliente, Register::Fornitore, Register::Magazzino,
                                           Register::Automezzo, Register::Cantiere};
    return tipoA >= 0 && tipoA <= 4 ? RegisterText(session, kByKind[tipoA], id, other) : wxString();
}

HRESULT CalcBolla(db::CSession& session, LONG idDitta, LONG idBolla)
{
    Header h;
    if (!ReadHeader(session, kBolla, idBolla, h))
        return S_FALSE;
    Summary s;
    ReadCausal(session, h.idCausale, s.causale, s.numerazione);
    const docpages::PartyKinds kinds = docpages::ReadPartyKinds(session, h.idCausale, false);
    const bool refuelling = kinds.automezzi;
    s.fatturare = kinds.fatturare == 1;
    // A refuelling supplier is the causal's, not the header's.
    const LONG idDa = refuelling && kinds.tipoDa == 2 ? (kinds.idMagForStatus == DBSTATUS_S_OK ? kinds.idMagFor : 0)
                                                      : h.idDa;
    // Kinds 0 and -1 both take the fixed text, so OriginText is called only with a kind that has a
    // register or lies beyond the table.
    s.da = kinds.tipoDa < 1 ? wxString(L"Carico Iniziale Magazzini") : OriginText(session, kinds.tipoDa, idDa, h.idDaOther);
    s.a = kinds.tipoA < 0 ? wxString(L"Automezzi per Rifornimento")
                          : DestinationText(session, kinds.tipoA, h.idA, h.idAOther);
    HRESULT hr = S_OK;
    // Only a delivery note that is to be invoiced gets amounts; for the others the row is written
    // with the totals a new Summary starts with.
    if (*s.fatturare && FAILED(hr = DocumentAmounts(session, idDitta, idBolla, false, refuelling, s.totals)))
        return hr;
    if (FAILED(hr = KeepRate(session, idDitta, idBolla, false, h)))
        return hr;
    return WriteSummary(session, kBolla, idBolla, s);
}

HRESULT CalcFattura(db::CSession& session, LONG idDitta, LONG idFattura, wxString& phrase)
{
    // Cleared before the first return, so a caller that reuses its string does not keep the phrase
    // of an earlier invoice.
    phrase.clear();
    Header h;
    if (!ReadHeader(session, kFattura, idFattura, h))
        return S_FALSE;
    Summary s;
    ReadCausal(session, h.idCausale, s.causale, s.numerazione);

    // These starting values stand when the causal has no invoice row or its columns are null.
    // Direction 0 then skips both branches below, and no party is looked up.
    int tipoFatt = -1;
    long direction = 0;
    TABELLE::CCauFattSet fatt;
    fatt.m_IDCausaleParam = h.idCausale;
    if (fatt.Open(session) == S_OK && fatt.MoveFirst() == S_OK) {
        if (fatt.m_TipoFattStatus == DBSTATUS_S_OK)
            tipoFatt = fatt.m_TipoFatt;
        if (fatt.m_IDCauMagStatus == DBSTATUS_S_OK)
            direction = fatt.m_IDCauMag;
    }
    fatt.Close();

    PartyDirection kinds;
    bool refuelling = false;
    if (direction >= 1 && tipoFatt == 1) {
        // An accompanying invoice moves goods like its linked warehouse or refuelling causal.
        const docpages::PartyKinds linked = docpages::ReadPartyKinds(session, h.idCausale, true);
        kinds = {linked.tipoDa, linked.tipoA};
        refuelling = linked.automezzi && linked.origin;
    } else if (direction >= 1) {
        kinds = InvoicePartyDirection(tipoFatt, direction);
    }

    // Invoices of kinds 0 and 3 name one party, so the other side stays blank instead of taking
    // the fixed warehouse or vehicle text. Kind 3 with direction 2 gives an empty origin and the
    // customer's text as destination.
    const bool noFixedOrigin = tipoFatt == 0 || tipoFatt == 3;
    const bool noFixedDestination = tipoFatt < 1 || tipoFatt == 3;
    if (kinds.tipoDa < 1)
        s.da = noFixedOrigin ? wxString() : wxString(L"Carico Iniziale Magazzini");
    else
        s.da = OriginText(session, kinds.tipoDa, h.idDa, h.idDaOther);
    if (kinds.tipoA < 0)
        s.a = noFixedDestination ? wxString() : wxString(L"Automezzi per Rifornimento");
    else
        s.a = DestinationText(session, kinds.tipoA, h.idA, h.idAOther);
    // Unlike for a delivery note, the amounts are computed for each invoice. A failure skips the
    // remaining steps but not the phrase below, so the caller must go by the returned result and
    // not by the phrase.
    HRESULT hr = DocumentAmounts(session, idDitta, idFattura, true, refuelling, s.totals);
    if (SUCCEEDED(hr))
        hr = KeepRate(session, idDitta, idFattura, true, h);
    if (SUCCEEDED(hr))
        hr = WriteSummary(session, kFattura, idFattura, s);
    // The destination is tested first, so a customer there wins over a supplier as origin.
    if (kinds.tipoA == 0)
        phrase = L" a " + s.a;
    else if (kinds.tipoDa == 2)
        phrase = L" da " + s.da;
    return hr;
}

} // namespace docviews
