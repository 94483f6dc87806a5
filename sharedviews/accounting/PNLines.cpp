/*
 * Stores, reads, totals and describes the lines of an accounting entry, kept in memory as Line
 * values and in the database as SottoPrimaNota rows, and builds new lines from an accounting
 * causal. LineOf and CopyToSet translate between row and Line, so a column added to one belongs in
 * the other as well. ApplyCausal only reads the database: it changes the caller's entry record and
 * line vector in memory and tells the CausalHost about added and changed lines, while storing them
 * takes separate calls to InsertLine or UpdateLine. Amounts keep their fractions until a rounding
 * flag or the final totals round them. No transaction is opened here, so grouping several writes
 * is up to the caller.
 */
#include "accounting/PNLines.h"

#include "data/CauContiSet.h"
#include "data/CauFattSet.h"
#include "data/ContoTexts.h"
#include "data/PNSet.h"
#include "data/SottoPNSet.h"
#include "framework/BoundQuery.h"
#include "tables/CauFattDlg.h"
#include "utl/Format.h"

#include "db/Session.h"

namespace pn {

namespace {

constexpr const wchar_t* kLineByKey = L"SELECT Arrotondamento, DarAve, IDAna, IDConto, IDPrimaNota, IDSottoPrimaNota, "
                                      L"Importo FROM SottoPrimaNota WHERE IDSottoPrimaNota = ?";

// Leaves the set standing on the one line with this key, ready for LineOf or SetData.
HRESULT OpenLine(MOVIMENTI::CSottoPNSet& set, db::CSession& session, LONG id)
{
    // The parameter is named for the entry's key but carries the line's own key here, because
    // kLineByKey compares it with IDSottoPrimaNota.
    set.m_IDPrimaNotaParam = id;
    HRESULT hr = set.OpenRowset(session, kLineByKey);
    if (hr == S_OK)
        hr = set.MoveFirst();
    // Success codes other than S_OK mean that no row was reached. They become DB_E_DELETEDROW, so
    // callers can treat S_OK as "standing on the row" and need no further test.
    return hr == S_OK || FAILED(hr) ? hr : DB_E_DELETEDROW;
}

// Fills the columns a Line owns and leaves the line's key and the entry's key alone: InsertLine
// sets the entry's key itself, and UpdateLine keeps the one just read.
void CopyToSet(const Line& line, MOVIMENTI::CSottoPNSet& set)
{
    set.m_IDConto = line.conto;
    set.m_DarAve = line.dare ? 1 : 0;
    set.m_Arrotondamento = line.arrotondamento ? 1 : 0;
    set.m_IDAna = line.ana;
    set.m_Importo = line.importo;
    set.m_IDContoStatus = set.m_DarAveStatus = set.m_ArrotondamentoStatus = set.m_ImportoStatus = DBSTATUS_S_OK;
    // A line without a register row stores null rather than key 0; LineOf turns that null back
    // into 0.
    set.m_IDAnaStatus = line.ana > 0 ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL;
}

// The first row's columns as optional texts (null left out).
bool ReadTexts(db::CSession& session, const wchar_t* sql, LONG id, int columns, std::vector<std::wstring>& texts,
               std::vector<bool>& present)
{
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, session, sql, {id}) != S_OK || query.MoveFirst() != S_OK)
        return false;
    texts.assign(static_cast<std::size_t>(columns), std::wstring());
    present.assign(static_cast<std::size_t>(columns), false);
    // Query columns count from 1 and the vectors from 0. The present flags keep a null apart from
    // an empty text, which RegisterRowText treats differently.
    for (int c = 0; c < columns; ++c)
        present[static_cast<std::size_t>(c)] =
            query.GetValue(static_cast<DBORDINAL>(c + 1), texts[static_cast<std::size_t>(c)]) == DBSTATUS_S_OK;
    return true;
}

// The record of a register kind shown beside a line.
const wchar_t* RegisterQuery(int kind)
{
    // Each query returns the code first and then two texts, the order and count AnaText relies on.
    // VAT codes have no query here because AnaText reads them itself, their third column being a
    // number.
    switch (kind) {
    case ANA_CLIENTI:
        return L"SELECT Codice, RagSoc, Nome FROM Clienti WHERE IDCliente = ?";
    case ANA_FORNITORI:
        return L"SELECT Codice, RagSoc, Nome FROM Fornitori WHERE IDFornitore = ?";
    case ANA_DIPENDENTI:
        return L"SELECT Codice, Cognome, Nome FROM Dipendenti WHERE IDDipendente = ?";
    case ANA_AUTOMEZZI:
        return L"SELECT Codice, Nome, Targa FROM Automezzi WHERE IDAutomezzo = ?";
    case ANA_CANTIERI:
        return L"SELECT Codice, Descrizione, Zona FROM Cantieri WHERE IDCantiere = ?";
    default:
        return nullptr;
    }
}

} // namespace

COleCurrency Line::Counted() const
{
    // The stored amount stays exact; rounding applies only when the line is counted, so clearing
    // the flag brings the full amount back.
    return arrotondamento ? RoundCurrency(importo) : importo;
}

bool Totals::Balanced() const
{
    // CURRENCY holds ten-thousandths in a 64-bit integer, so this comparison is exact. The
    // tolerance for fractions comes from LinesTotals, which rounds both sides beforehand.
    return CURRENCY(dare).int64 == CURRENCY(avere).int64;
}

namespace {

// The line the set stands on; null columns read as none.
Line LineOf(const MOVIMENTI::CSottoPNSet& set)
{
    Line line;
    line.id = set.m_IDSottoPrimaNota;
    line.conto = set.m_IDContoStatus == DBSTATUS_S_OK ? set.m_IDConto : 0;
    line.dare = set.m_DarAveStatus == DBSTATUS_S_OK && set.m_DarAve != 0;
    line.arrotondamento = set.m_ArrotondamentoStatus == DBSTATUS_S_OK && set.m_Arrotondamento != 0;
    line.ana = set.m_IDAnaStatus == DBSTATUS_S_OK ? set.m_IDAna : 0;
    line.importo = set.m_ImportoStatus == DBSTATUS_S_OK ? COleCurrency(set.m_Importo) : COleCurrency(0, 0);
    return line;
}

} // namespace

// The output line is assigned only on S_OK; otherwise the caller's value stays as it was.
HRESULT ReadLine(db::CSession& session, LONG idSottoPrimaNota, Line& line)
{
    MOVIMENTI::CSottoPNSet set;
    const HRESULT hr = OpenLine(set, session, idSottoPrimaNota);
    if (hr != S_OK)
        return hr;
    line = LineOf(set);
    return S_OK;
}

// Replaces whatever the vector held. An entry without lines gives true and an empty vector.
bool ReadEntryLines(db::CSession& session, LONG idPrimaNota, std::vector<Line>& lines)
{
    lines.clear();
    MOVIMENTI::CSottoPNSet set;
    set.m_IDPrimaNotaParam = idPrimaNota;
    if (set.OpenRowset(session) != S_OK)
        return false;
    for (HRESULT hr = set.MoveFirst(); hr == S_OK; hr = set.MoveNext())
        lines.push_back(LineOf(set));
    return true;
}

std::vector<LONG> ReadLineKeys(db::CSession& session, LONG idPrimaNota)
{
    std::vector<LONG> keys;
    shvw::ReadIds(session,
                  L"SELECT IDSottoPrimaNota FROM SottoPrimaNota WHERE IDPrimaNota = ? ORDER BY IDSottoPrimaNota",
                  {idPrimaNota}, keys);
    return keys;
}

HRESULT InsertLine(db::CSession& session, LONG idPrimaNota, Line& line)
{
    MOVIMENTI::CSottoPNSet set;
    set.m_IDPrimaNotaParam = 0; // an empty rowset to insert into
    HRESULT hr = set.OpenRowset(session);
    // A success code other than S_OK still means there is no usable rowset, so it is turned into a
    // failure the caller cannot mistake for a stored line.
    if (hr != S_OK)
        return FAILED(hr) ? hr : E_FAIL;
    CopyToSet(line, set);
    set.m_IDPrimaNota = idPrimaNota;
    set.m_IDPrimaNotaStatus = DBSTATUS_S_OK;
    hr = set.Insert(1);
    // The row is read back after the insert to obtain its new key. The line receives its id only
    // when both steps succeed, so an id left unchanged marks a line not confirmed as stored.
    if (hr == S_OK)
        hr = set.GetData(0);
    if (hr == S_OK)
        line.id = set.m_IDSottoPrimaNota;
    return hr;
}

// The row is fetched by key first, so a line deleted in the meantime returns DB_E_DELETEDROW and
// is not inserted again.
HRESULT UpdateLine(db::CSession& session, const Line& line)
{
    MOVIMENTI::CSottoPNSet set;
    HRESULT hr = OpenLine(set, session, line.id);
    if (hr != S_OK)
        return hr;
    CopyToSet(line, set);
    return set.SetData(1);
}

HRESULT DeleteLine(db::CSession& session, LONG idSottoPrimaNota)
{
    return shvw::ExecuteBound(session, L"DELETE FROM SottoPrimaNota WHERE IDSottoPrimaNota = ?", {idSottoPrimaNota});
}

HRESULT DeleteEntryLines(db::CSession& session, LONG idPrimaNota)
{
    return shvw::ExecuteBound(session, L"DELETE FROM SottoPrimaNota WHERE IDPrimaNota = ?", {idPrimaNota});
}

// Rounding happens twice: per line where its flag asks for it, then on each side's sum. Two debit
// lines of 10.004 total 20.008 and show as 20.01; with the flag set, each counts as 10.00 and the
// total is 20.00.
Totals LinesTotals(const std::vector<Line>& lines)
{
    COleCurrency dare(0, 0), avere(0, 0);
    for (const Line& line : lines)
        (line.dare ? dare : avere) += line.Counted();
    // Compared as shown: fractions of a cent never make an entry look unbalanced.
    return Totals{RoundCurrency(dare), RoundCurrency(avere)};
}

bool ComputeBalance(db::CSession& session, LONG idPrimaNota, Totals& totals)
{
    // Zero totals also count as balanced, so the return value must be checked before Balanced() is
    // trusted after a failed read.
    totals = Totals{COleCurrency(0, 0), COleCurrency(0, 0)};
    std::vector<Line> lines;
    if (!ReadEntryLines(session, idPrimaNota, lines))
        return false;
    totals = LinesTotals(lines);
    return true;
}

// Climbs from the account through its masters and returns the highest one reached without a break
// in the register kinds (Tipo of 65536 or more). If account 50 has master 20 of such a kind, and
// master 5 above it is not, the result is 20. With no qualifying master the account itself is
// returned; its own kind is not tested.
LONG GetRegIva(db::CSession& session, LONG idConto)
{
    LONG registro = idConto;
    std::set<LONG> seen{idConto};
    LONG mastro = 0;
    std::vector<LONG> first;
    if (shvw::ReadIds(session, L"SELECT IDMastro FROM Conti WHERE IDConto = ?", {idConto}, first) && !first.empty())
        mastro = first[0];
    // Upwards while the master still carries a register kind; a damaged chart that loops stops.
    while (mastro > 0 && seen.insert(mastro).second) {
        shvw::CBoundQuery query;
        if (shvw::OpenBound(query, session, L"SELECT IDMastro, Tipo FROM Conti WHERE IDConto = ?", {mastro}) != S_OK ||
            query.MoveFirst() != S_OK)
            break;
        LONG next = 0, tipo = 0;
        query.GetValue(1, next);
        query.GetValue(2, tipo);
        if (tipo < 65536)
            break;
        registro = mastro;
        mastro = next;
    }
    return registro;
}

bool ReadVatCode(db::CSession& session, LONG idIva, VatCode& code)
{
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, session, L"SELECT Valore, Indetraibile, IDContoInd FROM Iva WHERE IDIva = ?", {idIva}) !=
            S_OK ||
        query.MoveFirst() != S_OK)
        return false;
    code = VatCode{};
    double value = 0;
    code.hasValore = query.GetValue(1, value) == DBSTATUS_S_OK;
    if (code.hasValore)
        code.valore = value;
    // Any non-null share marks the code as non-deductible, even a share of zero; the flag records
    // presence, not size.
    code.indetraibile = query.GetValue(2, code.quotaInd) == DBSTATUS_S_OK;
    LONG conto = 0;
    if (query.GetValue(3, conto) == DBSTATUS_S_OK)
        code.contoInd = conto;
    return true;
}

VatSplit SplitVat(const COleCurrency& vat, const VatCode& code)
{
    VatSplit split{vat, COleCurrency(0, 0)};
    if (code.indetraibile) {
        split.indetraibile = MulCurrency(vat, code.quotaInd);
        split.iva = vat - split.indetraibile;
    }
    return split;
}

// Overwrites any register the entry already had. True means the entry has no protocol number yet,
// which ApplyRows passes on through ProtocolPending.
bool GiveRegister(db::CSession& session, MOVIMENTI::CPNSet& entry, LONG idConto)
{
    entry.m_IDRegIva = GetRegIva(session, idConto);
    entry.m_IDRegIvaStatus = DBSTATUS_S_OK;
    return entry.m_NumProtStatus != DBSTATUS_S_OK;
}

wxString AccountText(db::CSession& session, LONG idConto)
{
    return wxString::Format(L"[%s] %s", GetContoCodice(idConto, &session, 1),
                            GetContoDescrizione(idConto, &session, 1));
}

// A null pointer stands for a null column and is skipped together with its separator: code 12, no
// second text and third text Nord give "[12] Nord". Without a code, the first text present starts
// the string with no leading space.
wxString RegisterRowText(const wxString* codice, const wxString* second, const wxString* third)
{
    wxString text;
    if (codice)
        text = wxString::Format(L"[%s]", *codice);
    for (const wxString* part : {second, third})
        if (part)
            text += text.empty() ? *part : L" " + *part;
    return text;
}

wxString AnaText(db::CSession& session, LONG idConto, LONG idAna)
{
    if (idAna <= 0)
        return wxString();
    // The account's type decides which table idAna refers to, so the same number means different
    // records under different accounts.
    const int kind = AnaKindOf(CCauFattDlg::GetTipoConto(session, idConto));
    std::vector<std::wstring> texts;
    std::vector<bool> present;
    if (kind == ANA_IVA) {
        shvw::CBoundQuery query;
        if (shvw::OpenBound(query, session, L"SELECT Codice, Descrizione, Valore FROM Iva WHERE IDIva = ?", {idAna}) !=
                S_OK ||
            query.MoveFirst() != S_OK)
            return wxString();
        std::wstring codice, descrizione;
        double valore = 0;
        query.GetValue(1, codice);
        query.GetValue(2, descrizione);
        query.GetValue(3, valore);
        return wxString::Format(L"[%s] %s (%s)", codice, descrizione, FormatNumber(valore, 1));
    }
    const wchar_t* sql = RegisterQuery(kind);
    if (!sql || !ReadTexts(session, sql, idAna, 3, texts, present))
        return wxString();
    const wxString a(texts[0]), b(texts[1]), c(texts[2]);
    return RegisterRowText(present[0] ? &a : nullptr, present[1] ? &b : nullptr, present[2] ? &c : nullptr);
}

// The balance is debit minus credit, so an account with more credit shows a negative figure: 100
// against 150 gives -50.
wxString SituazioneText(const COleCurrency& dare, const COleCurrency& avere)
{
    return wxString::Format(L"Situazione del conto prima di questo movimento: DARE %s - AVERE %s - SALDO %s",
                            FormatCurrency(dare, wxString()), FormatCurrency(avere, wxString()),
                            FormatCurrency(dare - avere, wxString()));
}

// ---- Causal application ----

HRESULT ReadCausalRows(db::CSession& session, LONG idCauFatt, std::vector<CausalRow>& rows)
{
    rows.clear();
    TABELLE::CCauContiSet conti;
    conti.m_IDCauFattParam = idCauFatt;
    HRESULT hr = conti.OpenRowset(session);
    if (FAILED(hr))
        return hr;
    for (hr = conti.MoveFirst(); hr == S_OK; hr = conti.MoveNext()) {
        CausalRow row;
        row.conto = conti.m_IDContoStatus == DBSTATUS_S_OK ? conti.m_IDConto : 0;
        row.dare = conti.m_DarAveStatus == DBSTATUS_S_OK && conti.m_DarAve != 0;
        row.arrotondamento = conti.m_ArrotondamentoStatus == DBSTATUS_S_OK && conti.m_Arrotondamento != 0;
        // A null total type becomes -1, which keeps it distinct from a stored 0; for the linked
        // causal, 0 itself means there is none.
        row.tipoTot = conti.m_TipoTotStatus == DBSTATUS_S_OK ? conti.m_TipoTot : -1;
        row.collegata = conti.m_IDCauFattCollStatus == DBSTATUS_S_OK ? conti.m_IDCauFattColl : 0;
        rows.push_back(row);
    }
    // Reaching the end of the rowset is a success code and becomes S_OK. After a read failure, the
    // rows collected so far remain in the vector.
    return FAILED(hr) ? hr : S_OK;
}

namespace {

// Holds the state of one causal application, including the linked causals it calls recursively.
// Entry, lines and host are the caller's and are changed directly, so a false result leaves in
// place the lines and columns changed up to that point.
class CausalRun {
public:
    CausalRun(db::CSession& session, MOVIMENTI::CPNSet& entry, std::vector<Line>& lines, CausalHost& host)
        : m_session(session), m_entry(entry), m_lines(lines), m_host(host)
    {
    }

    bool Apply(LONG idCausale, const COleCurrency& value)
    {
        // A chain of linked causals that comes back to one being applied would never end.
        if (!m_active.insert(idCausale).second)
            return false;
        const bool done = ApplyRows(idCausale, value);
        // Only nesting is refused, so the key is released afterwards: two rows of one causal may
        // both link to the same other causal, while a causal linking back to one still running
        // fails.
        m_active.erase(idCausale);
        return done;
    }

private:
    bool ReadRows(LONG idCausale, std::vector<CausalRow>& rows)
    {
        TABELLE::CCauFattSet fatt;
        fatt.m_IDCausaleParam = idCausale;
        HRESULT hr = fatt.OpenRowset(m_session);
        if (hr == S_OK)
            hr = fatt.MoveFirst();
        if (FAILED(hr)) {
            m_host.ReportError(hr);
            return false;
        }
        // A causal without an accounting record is not an error: the row list stays empty and
        // ApplyRows still takes its numbering series.
        if (hr != S_OK)
            return true; // no accounting rows
        hr = ReadCausalRows(m_session, fatt.m_IDCauFatt, rows);
        if (FAILED(hr)) {
            m_host.ReportError(hr);
            return false;
        }
        return true;
    }

    // Must run before the causal's rows are applied, because it zeroes the register that a VAT row
    // then sets through GiveRegister.
    void TakeSeries(LONG idCausale)
    {
        std::vector<LONG> series;
        shvw::ReadIds(m_session, L"SELECT Numerazione FROM Causali WHERE IDCausale = ?", {idCausale}, series);
        m_entry.m_Numerazione = static_cast<short>(series.empty() ? 0 : series[0]);
        m_entry.m_NumerazioneStatus = DBSTATUS_S_OK;
        m_entry.m_IDRegIva = 0;
        m_entry.m_IDRegIvaStatus = DBSTATUS_S_OK;
    }

    void Append(const Line& line)
    {
        m_lines.push_back(line);
        // The host is told after the line is in the vector, so the index it receives is already
        // valid.
        m_host.LineAppended(m_lines.size() - 1);
    }

    // Every line already listed on the VAT row's side gives up the VAT, exactly; the side's
    // remainder grows by it once for each line so changed.
    void CarveVat(bool dare, const COleCurrency& vat, COleCurrency& remainder)
    {
        for (std::size_t i = m_lines.size(); i-- > 0;) {
            Line& line = m_lines[i];
            if (line.dare != dare)
                continue;
            line.importo -= vat;
            remainder += vat;
            m_host.LineChanged(i);
        }
    }

    bool ApplyRows(LONG idCausale, const COleCurrency& value)
    {
        std::vector<CausalRow> rows;
        if (!ReadRows(idCausale, rows))
            return false;
        TakeSeries(idCausale);
        // Each side starts with the full value, and its rows consume it independently. For 100.00
        // with a VAT factor of 0.2, a plain debit row first takes 100.00; a debit VAT row then
        // cuts it to 80.00, returns 20.00 to the remainder and takes that as its own line. A
        // credit row still gets 100.00, so both sides agree.
        COleCurrency dareRem = value, avereRem = value;
        for (const CausalRow& row : rows) {
            COleCurrency& remainder = row.dare ? dareRem : avereRem;
            COleCurrency amount = remainder;
            const LONG choice = m_host.ChooseAna(row.conto);
            // A negative choice abandons the causal. Zero means no register row, and for a VAT
            // account the choice is the key of the VAT code read below.
            if (choice < 0)
                return false;
            if (AnaKindOf(CCauFattDlg::GetTipoConto(m_session, row.conto)) == ANA_IVA) {
                if (GiveRegister(m_session, m_entry, row.conto))
                    m_host.ProtocolPending();
                VatCode code;
                if (!ReadVatCode(m_session, choice, code))
                    return false;
                // VAT is computed on the whole value applied, not on what is left of the side.
                amount = MulCurrency(value, code.valore);
                CarveVat(row.dare, amount, remainder);
                const VatSplit split = SplitVat(amount, code);
                // The non-deductible part gets its own line ahead of the VAT line, on the same
                // side but on the VAT code's account and without a register row.
                if (code.indetraibile && code.contoInd != 0)
                    Append(Line{0, code.contoInd, row.dare, row.arrotondamento, 0, split.indetraibile});
                amount = split.iva;
                // Rounding comes before the subtraction below, so the fraction it adds or drops
                // stays in the side's remainder for a later row.
                if (row.arrotondamento)
                    amount = RoundCurrency(amount);
            }
            remainder -= amount;
            Append(Line{0, row.conto, row.dare, row.arrotondamento, choice > 0 ? choice : 0, amount});
            // The linked causal works on this line's amount, not on the original value. As a
            // failure unwinds through several linked levels, the flag lets the host report it only
            // once.
            if (row.collegata != 0 && !Apply(row.collegata, amount)) {
                if (!m_linkedReported)
                    m_host.ReportLinkedFailure();
                m_linkedReported = true;
                return false;
            }
        }
        return true;
    }

    db::CSession& m_session;
    MOVIMENTI::CPNSet& m_entry;
    std::vector<Line>& m_lines;
    CausalHost& m_host;
    std::set<LONG> m_active;
    bool m_linkedReported = false;
};

} // namespace

bool ApplyCausal(db::CSession& session, MOVIMENTI::CPNSet& entry, LONG idCausale, const COleCurrency& value,
                 std::vector<Line>& lines, CausalHost& host)
{
    // A fresh run per call starts with no active causals and no failure reported, so nothing
    // carries over from an earlier application.
    CausalRun run(session, entry, lines, host);
    return run.Apply(idCausale, value);
}

} // namespace pn
