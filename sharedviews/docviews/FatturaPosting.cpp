/*
 * Posts an invoice to the journal: from the rows of the invoice's causal it writes one entry with
 * its VAT, taxable, surcharge, expense and balancing lines. Post and Repost both go through Run,
 * which reads the invoice, parties, figures and causal rows, takes the locks, opens or creates the
 * entry, writes the lines and lastly the summary and balances. Members reset at the start of Run
 * carry the protocol, the two side totals and the active causals between the steps. Questions,
 * errors and notices go through a host; one host replays earlier answers, so that a posting can be
 * stopped, the user asked, and the posting run again.
 */
#include "docviews/FatturaPosting.h"

#include "db/WorkKeeping.h"
#include "AvvisoDlg.h"
#include "Lookups.h"
#include "SaveRetry.h"
#include "accounting/PNLines.h"
#include "accounting/PNPosting.h"
#include "accounting/SceltaAnaDlg.h"
#include "data/CauFattSet.h"
#include "data/FattureSet.h"
#include "data/NextNumeroPN.h"
#include "data/PNSet.h"
#include "docpages/DocCausals.h"
#include "framework/BoundQuery.h"
#include "tables/CauFattDlg.h"

#include "db/Session.h"
#include "utl/Format.h"
#include "win/msgbox.h"
#include "win/oledate.h"
#include "win/profile.h"

#include <cwchar>
#include <iterator>
#include <memory>

namespace docviews {

namespace {

// Finds the entry by its invoice instead of by its own key, so the one parameter that CPNSet binds
// has to carry an invoice id when this statement is opened.
constexpr const wchar_t* kEntryOfInvoice = L"SELECT Data, Descrizione, IDFattura, IDDitta, IDPrimaNota, IDRegIva, Notes, "
                                           L"Numerazione, Numero, NumProt FROM PrimaNota WHERE IDFattura = ?";

// What amount of the invoice a causal row takes. The value 2, the second surcharge, has no name
// here but is valid: WriteLines dispatches on the ranges 1 to 3 and 4 to 7, so the values must
// stay contiguous.
enum TipoTot { TOT_DOCUMENTO = 0, TOT_VAL1 = 1, TOT_VAL3 = 3, TOT_TRASPORTO = 4, TOT_INCASSO = 5, TOT_VARIE = 6,
               TOT_BOLLI = 7 };

COleCurrency Zero()
{
    return COleCurrency(0, 0);
}

// A null column counts as zero, so an expense left blank on the invoice is skipped by the same
// test as one typed as 0.
COleCurrency Amount(const CURRENCY& value, DBSTATUS status)
{
    return status == DBSTATUS_S_OK ? COleCurrency(value) : Zero();
}

// Compares the scaled integer, which counts ten-thousandths: 0.0001 is not zero here. Callers that
// want "nothing to the cent" round with ToCent first.
bool IsZero(const COleCurrency& amount)
{
    return CURRENCY(amount).int64 == 0;
}

// The kind of the invoice's surcharge `which` (TOT_VAL1 to TOT_VAL3: "Rit.Acc.", "Iva", another);
// empty when its kind or its value is not set.
wxString SurchargeKind(const MOVIMENTI::CFattureSet& rec, int which)
{
    const wchar_t* const kinds[] = {rec.m_TipoVal1, rec.m_TipoVal2, rec.m_TipoVal3};
    const DBSTATUS kindStatus[] = {rec.m_TipoVal1Status, rec.m_TipoVal2Status, rec.m_TipoVal3Status};
    const DBSTATUS valueStatus[] = {rec.m_ValVal1Status, rec.m_ValVal2Status, rec.m_ValVal3Status};
    // A `which` of 2 reads index 1, the second surcharge. There is no range check, so callers must
    // have established that `which` lies between 1 and 3 before calling.
    const int i = which - TOT_VAL1;
    if (kindStatus[i] != DBSTATUS_S_OK || valueStatus[i] != DBSTATUS_S_OK)
        return wxString();
    return wxString(kinds[i]);
}

// The register an origin (MOV_DA_KIND) or destination (MOV_A_KIND) of a document names: customers,
// suppliers, vehicles and sites have accounts of their own; a warehouse or a disposal has none.
int RegisterOfOrigin(int tipoDa)
{
    switch (tipoDa) {
    case 1: return pn::ANA_CLIENTI;
    case 2: return pn::ANA_FORNITORI;
    case 4: return pn::ANA_AUTOMEZZI;
    case 5: return pn::ANA_CANTIERI;
    default: return pn::ANA_NESSUNA;
    }
}

// The destination codes run one below the origin codes: a customer is 0 here and 1 in
// RegisterOfOrigin. The two mappings cannot be merged or swapped.
int RegisterOfDestination(int tipoA)
{
    switch (tipoA) {
    case 0: return pn::ANA_CLIENTI;
    case 1: return pn::ANA_FORNITORI;
    case 3: return pn::ANA_AUTOMEZZI;
    case 4: return pn::ANA_CANTIERI;
    default: return pn::ANA_NESSUNA;
    }
}

// Each statement takes the record's key as its single parameter and returns the account the record
// names. A kind without accounts gives null, which GetRightConto turns into 0.
const wchar_t* AccountOfRecordSql(int kind)
{
    switch (kind) {
    case pn::ANA_CLIENTI: return L"SELECT IDConto FROM Clienti WHERE IDCliente = ?";
    case pn::ANA_FORNITORI: return L"SELECT IDConto FROM Fornitori WHERE IDFornitore = ?";
    case pn::ANA_IVA: return L"SELECT IDConto FROM Iva WHERE IDIva = ?";
    case pn::ANA_DIPENDENTI: return L"SELECT IDConto FROM Dipendenti WHERE IDDipendente = ?";
    case pn::ANA_AUTOMEZZI: return L"SELECT IDConto FROM Automezzi WHERE IDAutomezzo = ?";
    case pn::ANA_CANTIERI: return L"SELECT IDConto FROM Cantieri WHERE IDCantiere = ?";
    default: return nullptr;
    }
}

// The first integer of a query, 0 when it cannot be read, finds nothing or reads null.
LONG FirstId(db::CSession& session, const wchar_t* sql, LONG id)
{
    std::vector<LONG> ids;
    if (!shvw::ReadIds(session, sql, {id}, ids) || ids.empty())
        return 0;
    return ids.front();
}

// Copies a text column between two records, cutting it to the target's size. `from` is read only
// when its status is OK; otherwise the target becomes an empty string marked null. The last
// character is set by hand because wcsncpy leaves no terminator when the source fills the space.
template <std::size_t N>
void CopyText(wchar_t (&to)[N], DBSTATUS& toStatus, const wchar_t* from, DBSTATUS fromStatus)
{
    toStatus = fromStatus == DBSTATUS_S_OK ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL;
    to[0] = L'\0';
    if (toStatus == DBSTATUS_S_OK)
        wcsncpy(to, from, N - 1);
    to[N - 1] = L'\0';
}

} // namespace

// ---- The dialogs of the program ----

LONG CDialogPostingHost::ChooseAna(LONG idConto)
{
    return ChooseAnaOfConto(nullptr, m_session, m_nIDDitta, idConto);
}

// Answers from the list of earlier choices while the posting asks for the same accounts in the
// same order. With answers kept for accounts 10 and 20, a posting that now asks 10 and then 30
// reuses the first and drops the rest. Past the list, an account that needs no question is
// recorded with answer 0; one that does is left in m_pending and kNotYet stops the posting.
LONG CFinishPostingHost::ChooseAna(LONG idConto)
{
    if (m_next < m_choices.size()) {
        if (m_choices[m_next].conto == idConto)
            return m_choices[m_next++].answer;
        m_choices.resize(m_next); // the posting now asks otherwise: from here on, anew
    }
    if (!AnaChoiceAsks(m_session, m_nIDDitta, idConto)) {
        m_choices.push_back({idConto, 0});
        ++m_next;
        return 0;
    }
    m_pending = idConto;
    return kNotYet;
}

// Rewinds to the first kept answer for another run of the posting; the answers themselves stay. It
// also clears the pending question, so AskPending has to come before it.
void CFinishPostingHost::Restart()
{
    m_next = 0;
    m_pending = 0;
    m_linkedFailed = false;
}

// Puts the question that stopped the last run and stores its answer at the place the run had
// reached. False means no question was waiting, so the run ended for another reason. m_next does
// not move past the new answer: Restart and a new posting replay the list up to it.
bool CFinishPostingHost::AskPending()
{
    if (m_pending == 0)
        return false;
    const LONG conto = m_pending;
    // Cleared before the dialog opens, so the same question is not put twice by a second call.
    m_pending = 0;
    m_choices.resize(m_next);
    m_choices.push_back({conto, CDialogPostingHost::ChooseAna(conto)});
    return true;
}

// Returns whether the user ticked the box; storing that choice is left to ShowPostingNotice.
bool CDialogPostingHost::ShowNotice(const wxString& text)
{
    CAvvisoDlg notice;
    notice.m_strMessage = text;
    notice.m_nKind = AVVISO_INFORMATION;
    notice.m_strCheckText = L"&Non mostrare più questa informazione";
    notice.DoModal();
    return notice.m_bNoRepeat != 0;
}

void CDialogPostingHost::ReportError(HRESULT hr)
{
    GetOleError(hr);
}

void CDialogPostingHost::ReportLinkedFailure()
{
    AfxMessageBox(L"Errore nell'elaborazione di una causale collegata!", MB_OK | MB_ICONEXCLAMATION);
}

// ---- The posting ----

struct CFatturaPosting::Invoice {
    LONG id = 0;
    std::unique_ptr<MOVIMENTI::CFattureSet> record = std::make_unique<MOVIMENTI::CFattureSet>();
};

// A balancing line already inserted with amount zero. It keeps the line's id and the account and
// party resolved at that time, so that SettleBalancing can rewrite the same line once the totals
// are known.
struct CFatturaPosting::Pending {
    LONG id = 0;
    Row row;
    LONG conto = 0;
    LONG ana = 0;
};

CFatturaPosting::CFatturaPosting(db::CSession& session, LONG idDitta, PostingHost& host)
    : m_session(session), m_nIDDitta(idDitta), m_host(host)
{
}

bool CFatturaPosting::NoticeSuppressed()
{
    return GetAppProfile().GetProfileInt(L"Settings", L"AvvRPN", 0) == 1;
}

// To be called after the transaction has ended, since it may wait for the user. A tick is stored
// as 1, the one value that NoticeSuppressed takes as "do not show".
void ShowPostingNotice(PostingHost& host, const wxString& notice)
{
    if (notice.empty() || CFatturaPosting::NoticeSuppressed())
        return;
    if (host.ShowNotice(notice))
        GetAppProfile().WriteProfileInt(L"Settings", L"AvvRPN", 1);
}

HRESULT CFatturaPosting::Post(LONG idFattura, LONG& idPrimaNota)
{
    return Run(idFattura, false, idPrimaNota);
}

HRESULT CFatturaPosting::Repost(LONG idFattura, LONG& idPrimaNota)
{
    return Run(idFattura, true, idPrimaNota);
}

// Sums the rows of one VAT code, or of all codes, including rows without a code, when idIva is 0
// or less. Gives zero when the figures cannot be read.
COleCurrency CFatturaPosting::GetCurImponibile(LONG idFattura, LONG idIva)
{
    docpages::DocumentFigures figures;
    if (!docpages::ReadDocumentFigures(m_session, m_nIDDitta, idFattura, true, std::nullopt, figures))
        return Zero();
    COleCurrency total = Zero();
    for (const docpages::VatFigures& code : figures.sums.codes)
        if (idIva <= 0 || (code.idIva && *code.idIva == idIva))
            total += code.rows;
    return total;
}

// Gives the VAT of exactly the code asked for; unlike GetCurImponibile, it has no value that means
// all codes. Zero when the code is not on the invoice or the figures cannot be read.
COleCurrency CFatturaPosting::GetCurImposta(LONG idFattura, LONG idIva)
{
    // A credit note (a negative taxable amount) gives a negative VAT.
    docpages::DocumentFigures figures;
    if (!docpages::ReadDocumentFigures(m_session, m_nIDDitta, idFattura, true, std::nullopt, figures))
        return Zero();
    for (const docpages::VatFigures& code : figures.sums.codes)
        if (code.idIva && *code.idIva == idIva)
            return code.vat;
    return Zero();
}

// Resolves the account to post to for a record, given the account `root` named by the causal row.
// If the record's account is 30, under 20, under 10, a root of 10 gives 30, while a root of 99 is
// never met on the way up and gives 99 itself. 0 means that the kind has no accounts or the record
// names none, and leaves the fallback to the caller.
LONG CFatturaPosting::GetRightConto(LONG id, int kind, LONG root)
{
    const wchar_t* sql = AccountOfRecordSql(kind);
    if (!sql)
        return 0;
    const LONG own = FirstId(m_session, sql, id);
    if (own <= 0)
        return 0;
    if (own == root)
        return root;
    // Up the chart from the record's account: below the root it is the record's own account.
    std::set<LONG> seen{own};
    for (LONG conto = own;;) {
        // The climb ends at an account without a parent or at one met before; without the set,
        // accounts that name each other as parent would keep it going forever.
        const LONG parent = FirstId(m_session, L"SELECT IDMastro FROM Conti WHERE IDConto = ?", conto);
        if (parent <= 0 || !seen.insert(parent).second)
            return root;
        if (parent == root)
            return own;
        conto = parent;
    }
}

// Any success code other than S_OK means that no row was found and becomes DB_E_DELETEDROW, so Run
// can treat whatever is not S_OK as a failure and report it.
HRESULT CFatturaPosting::ReadInvoice(LONG idFattura, Invoice& invoice)
{
    invoice.id = idFattura;
    invoice.record->m_IDFatturaParam = idFattura;
    HRESULT hr = invoice.record->OpenRowset(m_session);
    if (hr == S_OK)
        hr = invoice.record->MoveFirst();
    return hr == S_OK || FAILED(hr) ? hr : DB_E_DELETEDROW;
}

// Besides the parties and the key of the causal's posting record, this sets m_refuellingRows,
// which Run passes to ReadDocumentFigures; it must therefore run before the figures are read.
// False when the causal has no posting record or it cannot be read, and then m_parties is left as
// it was.
bool CFatturaPosting::ReadParties(LONG idCausale, const MOVIMENTI::DocumentColumns& rec, LONG& idCauFatt)
{
    TABELLE::CCauFattSet fatt;
    fatt.m_IDCausaleParam = idCausale;
    if (fatt.OpenRowset(m_session) != S_OK || fatt.MoveFirst() != S_OK)
        return false;
    idCauFatt = fatt.m_IDCauFatt;
    // The parties as the header page keeps them: a sale's customer in IDA, a purchase's supplier
    // in IDDa, the origin and destination of an accompanying invoice by its warehouse causal.
    const docpages::PartyKinds kinds = docpages::ReadPartyKinds(m_session, idCausale, true);
    // The rows of an invoice of a refuelling causal keep readings in their discount columns.
    m_refuellingRows = kinds.automezzi && kinds.origin;
    Party origin{RegisterOfOrigin(kinds.tipoDa), rec.m_IDDaStatus == DBSTATUS_S_OK ? rec.m_IDDa : 0};
    // Here the causal fixes the origin, so the id comes from the causal and not from the
    // document's IDDa; the register still comes from tipoDa.
    if (kinds.origin)
        origin.id = kinds.idMagForStatus == DBSTATUS_S_OK ? kinds.idMagFor : 0;
    const Party destination{RegisterOfDestination(kinds.tipoA), rec.m_IDAStatus == DBSTATUS_S_OK ? rec.m_IDA : 0};
    // The order matters: PartyAccount tries the origin first and the destination only when the
    // origin gives no account.
    m_parties = {origin, destination};
    return true;
}


short CFatturaPosting::ReadSeries(LONG idCauFatt)
{
    return static_cast<short>(FirstId(m_session,
                                      L"SELECT Causali.Numerazione FROM CauFatt LEFT JOIN Causali ON CauFatt.IDCausale "
                                      L"= Causali.IDCausale WHERE CauFatt.IDCauFatt = ?",
                                      idCauFatt));
}

// Runs the whole posting inside the caller's transaction. idPrimaNota stays 0 on failure and also
// on the S_OK paths that post nothing, so a caller must look at it to know whether an entry was
// written. On failure the steps already written are not undone here.
HRESULT CFatturaPosting::Run(LONG idFattura, bool reposting, LONG& idPrimaNota)
{
    idPrimaNota = 0;
    // All the state of an earlier run is cleared first, so one object can post several invoices
    // without carrying over a protocol, totals or old lines.
    m_entry = 0;
    m_dare = m_avere = Zero();
    m_protocol = m_registro = m_keptProtocol = m_keptRegistro = 0;
    m_parties.clear();
    m_active.clear();
    m_linkedReported = false;
    m_formerLines.clear();
    m_notice.clear();

    Invoice invoice;
    HRESULT hr = ReadInvoice(idFattura, invoice);
    if (hr != S_OK)
        return Fail(hr);
    const MOVIMENTI::CFattureSet& rec = *invoice.record;
    if (rec.m_ScFinaleStatus == DBSTATUS_S_OK && rec.m_ScFinale >= 1)
        return S_OK; // a free invoice posts nothing
    // A null date counts as day 0, in the year 1899. OpenEntry reads the old entry's date in the
    // same way, so the two years can be compared.
    m_year = COleDateTime(rec.m_DataStatus == DBSTATUS_S_OK ? rec.m_Data : 0.0).GetYear();
    const LONG idCausale = rec.m_IDCausaleStatus == DBSTATUS_S_OK ? rec.m_IDCausale : 0;
    LONG idCauFatt = 0;
    if (!ReadParties(idCausale, rec, idCauFatt))
        return reposting ? S_OK : Fail(DB_E_DELETEDROW); // an edit without its causal posts nothing
    // The figures the invoice prints: its lines post exactly these.
    if (!docpages::ReadDocumentFigures(m_session, m_nIDDitta, idFattura, true, std::nullopt, m_figures,
                                       m_refuellingRows))
        return Fail(m_session.Failed(E_FAIL));
    std::vector<Row> rows;
    hr = pn::ReadCausalRows(m_session, idCauFatt, rows);
    if (FAILED(hr))
        return Fail(hr);
    if (rows.empty())
        return S_OK;

    // Locks are taken in a fixed order: the parties' records, the entry numbering, then the VAT
    // registers in ascending order. Moving one of these steps would let two postings each hold
    // what the other waits for.
    if ((hr = LockRecords(idFattura, reposting)) != S_OK)
        return hr;
    auto entry = std::make_unique<MOVIMENTI::CPNSet>();
    hr = OpenEntry(invoice, idCauFatt, reposting, *entry);
    if (hr != S_OK)
        return hr;
    hr = LockRegisters(invoice, rows);
    if (hr != S_OK)
        return hr;
    // A link that comes back to the invoice's own causal is a chain that comes back on itself.
    m_active.insert(idCausale);
    hr = WriteLines(invoice, rows, reposting);
    if (hr != S_OK)
        return hr;
    // The protocol is known only now, because it is assigned while the lines are written. The
    // entry is therefore updated a second time, through the rowset that OpenEntry left open.
    if (m_protocol > 0) {
        entry->m_NumProt = m_protocol;
        entry->m_NumProtStatus = DBSTATUS_S_OK;
        entry->m_IDRegIva = m_registro;
        entry->m_IDRegIvaStatus = m_registro > 0 ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL;
        hr = entry->SetData(1);
        if (hr != S_OK)
            return Fail(FAILED(hr) ? hr : E_FAIL);
    }
    if ((hr = WriteJournalFigures(idFattura)) != S_OK)
        return hr;
    idPrimaNota = m_entry;
    // Told once the invoice is committed: shown here, the notice would keep the transaction (and
    // every other workstation's numbering) waiting for the user, over figures not yet kept.
    if (!reposting)
        m_notice = wxString::Format(
            L"La Fattura è stata registrata con successo.\n\nData: %s\nNumero: %s\nNumero di Protocollo: %d",
            FormatDate(entry->m_Data), shvw::Text(entry->m_Numero), static_cast<int>(m_protocol));
    return S_OK;
}

// Takes the locks of a later Repost before the caller writes anything else, working from the
// header in memory instead of the stored invoice. It repeats Run's early exits so that nothing is
// locked for an invoice that will post nothing. Passing true to LockRecords also brings in the
// records named by the entry's present lines.
HRESULT CFatturaPosting::LockRecordsAhead(const MOVIMENTI::DocumentColumns& header, LONG idFattura)
{
    if (db::TransactionHoldsAll(m_session))
        return S_OK; // the writer holds the whole file
    m_parties.clear();
    // As Run will find the invoice: free, without its causal's rows or without accounts, it
    // posts nothing and its entry stays as it is.
    if (header.m_ScFinaleStatus == DBSTATUS_S_OK && header.m_ScFinale >= 1)
        return S_OK;
    LONG idCauFatt = 0;
    if (!ReadParties(header.m_IDCausaleStatus == DBSTATUS_S_OK ? header.m_IDCausale : 0, header, idCauFatt))
        return S_OK;
    std::vector<Row> rows;
    const HRESULT hr = pn::ReadCausalRows(m_session, idCauFatt, rows);
    if (FAILED(hr))
        return Fail(hr);
    return rows.empty() ? S_OK : LockRecords(idFattura, true);
}

HRESULT CFatturaPosting::WriteJournalFigures(LONG idFattura)
{
    // Written with the entry: one without its summary is never listed, and balances left to a
    // later step would be stale after a failure or a crash in between.
    std::vector<pn::Line> lines;
    if (!pn::ReadEntryLines(m_session, m_entry, lines))
        return Fail(m_session.Failed(E_FAIL));
    // The totals are taken from the lines just read back from the database, so the linked causals'
    // lines, which stay out of m_dare and m_avere, are counted too.
    HRESULT hr = pn::WriteSummary(m_session, m_entry, pn::InvoiceReference(m_session, idFattura), pn::PlainTotals(lines));
    std::vector<int> kinds;
    // The former lines go in as well: when an edit changes the customer from 12 to 15, customer 12
    // appears only there and would otherwise keep the old amount in its balance.
    if (SUCCEEDED(hr))
        hr = pn::UpdateAna(m_session, m_nIDDitta, m_entry, kinds, m_formerLines);
    return FAILED(hr) ? Fail(hr) : S_OK;
}

// Reports an error where it arises and hands it back. Methods that received a result from another
// method of this class pass it on without calling this again; otherwise the user would see the
// same error twice.
HRESULT CFatturaPosting::Fail(HRESULT hr)
{
    m_host.ReportError(hr);
    return hr;
}

// Gathers the parties of the invoice and, on an edit, the records named by the old lines, and
// locks them in one call. Both sets are needed because the balances of both are rewritten at the
// end.
HRESULT CFatturaPosting::LockRecords(LONG idFattura, bool reposting)
{
    if (db::TransactionHoldsAll(m_session))
        return S_OK; // the writer holds the whole file
    std::vector<std::pair<int, LONG>> records;
    for (const Party& party : m_parties)
        if (party.kind != pn::ANA_NESSUNA && party.id > 0)
            records.push_back({party.kind, party.id});
    std::vector<pn::Line> former;
    std::vector<LONG> entries;
    if (reposting && !shvw::ReadIds(m_session, L"SELECT IDPrimaNota FROM PrimaNota WHERE IDFattura = ?", {idFattura},
                                    entries))
        return Fail(m_session.Failed(E_FAIL));
    for (const LONG entry : entries) {
        std::vector<pn::Line> lines;
        if (!pn::ReadEntryLines(m_session, entry, lines))
            return Fail(m_session.Failed(E_FAIL));
        former.insert(former.end(), lines.begin(), lines.end());
    }
    const HRESULT hr = pn::LockRegisters(m_session, records, former);
    return FAILED(hr) ? Fail(hr) : S_OK;
}

// On an edit, reuses the invoice's entry: its number stays, its header is refreshed and its lines
// are deleted. An edit that finds no entry falls through and creates one, as a first posting does.
// On success `entry` stays open on its row, because Run may still write the protocol through it.
HRESULT CFatturaPosting::OpenEntry(const Invoice& invoice, LONG idCauFatt, bool reposting, MOVIMENTI::CPNSet& entry)
{
    const MOVIMENTI::CFattureSet& rec = *invoice.record;
    HRESULT hr = S_OK;
    if (reposting) {
        // The parameter takes the invoice's id because kEntryOfInvoice filters on IDFattura.
        entry.m_IDPrimaNotaParam = invoice.id;
        hr = entry.OpenRowset(m_session, kEntryOfInvoice);
        if (hr == S_OK)
            hr = entry.MoveFirst();
        if (FAILED(hr))
            return Fail(hr);
        if (hr == S_OK) {
            // The protocol stays with its register and year; moved to another year it is given anew.
            const int oldYear = COleDateTime(entry.m_DataStatus == DBSTATUS_S_OK ? entry.m_Data : 0.0).GetYear();
            if (oldYear == m_year && entry.m_NumProtStatus == DBSTATUS_S_OK && entry.m_IDRegIvaStatus == DBSTATUS_S_OK) {
                m_keptProtocol = entry.m_NumProt;
                m_keptRegistro = entry.m_IDRegIva;
            }
            entry.m_Data = rec.m_Data;
            entry.m_DataStatus = rec.m_DataStatus == DBSTATUS_S_OK ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL;
            CopyText(entry.m_Descrizione, entry.m_DescrizioneStatus, rec.m_Descrizione, rec.m_DescrizioneStatus);
            CopyText(entry.m_Notes, entry.m_NotesStatus, rec.m_Notes, rec.m_NotesStatus);
            hr = entry.SetData(1);
            // The records the old lines name get their balances again without them.
            if (hr == S_OK && !pn::ReadEntryLines(m_session, entry.m_IDPrimaNota, m_formerLines))
                hr = m_session.Failed(E_FAIL);
            // The old lines must be read before this deletion; afterwards nothing would tell which
            // records need their balances again.
            if (hr == S_OK)
                hr = pn::DeleteEntryLines(m_session, entry.m_IDPrimaNota);
            if (hr != S_OK)
                return Fail(FAILED(hr) ? hr : E_FAIL);
            m_entry = entry.m_IDPrimaNota;
            return S_OK;
        }
        // The rowset was opened with the other statement and is closed here before the insert path
        // opens it again.
        entry.Close();
    }
    const short series = ReadSeries(idCauFatt);
    // The numbering is locked before the next number is read; in the other order two workstations
    // could read the same number.
    hr = LockNumeroPN(m_session, m_nIDDitta, m_year, series);
    if (FAILED(hr))
        return Fail(hr);
    const wxString numero = NextNumeroPN(m_session, m_nIDDitta, m_year, series, 0);
    if (numero.empty())
        return Fail(E_FAIL);
    entry.m_IDPrimaNotaParam = 0; // an empty rowset to insert into
    hr = entry.OpenRowset(m_session);
    if (hr != S_OK)
        return Fail(FAILED(hr) ? hr : E_FAIL);
    entry.ClearRecord();
    entry.m_Data = rec.m_Data;
    entry.m_DataStatus = rec.m_DataStatus == DBSTATUS_S_OK ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL;
    CopyText(entry.m_Descrizione, entry.m_DescrizioneStatus, rec.m_Descrizione, rec.m_DescrizioneStatus);
    CopyText(entry.m_Notes, entry.m_NotesStatus, rec.m_Notes, rec.m_NotesStatus);
    entry.m_IDDitta = m_nIDDitta;
    entry.m_IDFattura = invoice.id;
    entry.m_Numerazione = series;
    wcsncpy(entry.m_Numero, numero.wc_str(), std::size(entry.m_Numero) - 1);
    entry.m_IDDittaStatus = entry.m_IDFatturaStatus = entry.m_NumerazioneStatus = entry.m_NumeroStatus =
        DBSTATUS_S_OK;
    entry.m_NumProtStatus = entry.m_IDRegIvaStatus = DBSTATUS_S_ISNULL;
    hr = entry.Insert(1);
    // Reads the inserted row back, which is where the new IDPrimaNota used just below comes from.
    if (hr == S_OK)
        hr = entry.GetData(0);
    if (hr != S_OK)
        return Fail(FAILED(hr) ? hr : E_FAIL);
    m_entry = entry.m_IDPrimaNota;
    return S_OK;
}

// 0 for an account that is not of the VAT kind; callers use this to tell a row that needs a
// protocol from one that does not.
LONG CFatturaPosting::RegisterOf(LONG conto)
{
    if (pn::AnaKindOf(CCauFattDlg::GetTipoConto(m_session, conto)) != pn::ANA_IVA)
        return 0;
    return pn::GetRegIva(m_session, conto);
}

// Finds ahead of the writing the registers whose protocols GetNumProt may ask for: those of the
// document rows and of the surcharges of kind "Iva". The set removes duplicates and sorts, so rows
// naming registers 7, 3 and 7 lock 3 and then 7, whatever the order of the causal's rows.
HRESULT CFatturaPosting::LockRegisters(const Invoice& invoice, const std::vector<Row>& rows)
{
    std::set<LONG> registers; // ascending
    for (const Row& row : rows) {
        // The range test must come first, since SurchargeKind indexes its arrays with tipoTot
        // unchecked.
        const bool surcharge = row.tipoTot >= TOT_VAL1 && row.tipoTot <= TOT_VAL3 &&
                               SurchargeKind(*invoice.record, row.tipoTot) == L"Iva";
        if (row.tipoTot != TOT_DOCUMENTO && !surcharge)
            continue;
        const LONG registro = RegisterOf(row.conto);
        // A kept protocol is not read again: its register needs no lock.
        if (registro > 0 && !(m_keptProtocol > 0 && m_keptRegistro == registro))
            registers.insert(registro);
    }
    for (const LONG registro : registers) {
        const HRESULT hr = LockNumProtPN(m_session, m_nIDDitta, m_year, registro);
        if (FAILED(hr))
            return Fail(hr);
    }
    return S_OK;
}

// `registro` goes in as an account and comes out as its VAT register, or unchanged when the
// account has none; S_OK with protocol 0 is that second case and not an error. The kept protocol
// is reused only for its own register: number 15 of register 3 does not serve a causal that now
// points to register 4.
HRESULT CFatturaPosting::GetNumProt(LONG& registro, LONG& protocol)
{
    protocol = 0;
    const LONG own = RegisterOf(registro);
    if (own == 0)
        return S_OK;
    registro = own;
    if (m_keptProtocol > 0 && m_keptRegistro == registro) {
        protocol = m_keptProtocol;
        return S_OK;
    }
    const HRESULT hr = LockNumProtPN(m_session, m_nIDDitta, m_year, registro);
    if (FAILED(hr))
        return Fail(hr);
    protocol = NextNumProtPN(m_session, m_nIDDitta, m_year, registro, m_entry);
    return protocol > 0 ? S_OK : Fail(E_FAIL);
}

// Writes one line and, with `count`, adds it to its side's total, from which the balancing lines
// are computed. The balancing lines pass false because their amount is still zero, and the linked
// causals' lines because they must not shift the invoice's balance.
HRESULT CFatturaPosting::Insert(LONG conto, bool dare, bool arrotondamento, LONG ana, const COleCurrency& importo,
                                LONG iva, LONG* id, bool count)
{
    pn::Line line{0, conto, dare, arrotondamento, ana, importo};
    HRESULT hr = pn::InsertLine(m_session, m_entry, line);
    // A VAT line also names its code where the VAT codes' use check looks for it.
    if (hr == S_OK && iva > 0)
        hr = shvw::ExecuteBound(m_session, L"UPDATE SottoPrimaNota SET IDIva = ? WHERE IDSottoPrimaNota = ?",
                                {iva, line.id});
    if (hr != S_OK)
        return Fail(FAILED(hr) ? hr : E_FAIL);
    if (count)
        (dare ? m_dare : m_avere) += line.Counted();
    if (id)
        *id = line.id;
    return S_OK;
}

// Chooses the account and party for a line. The first party with an account wins; when none has
// one, the line goes to the causal's own account but still names the last party tried. Customer 12
// with account 30 under root 10 gives account 30 and party 12; without an account it gives 10 and
// 12.
void CFatturaPosting::PartyAccount(LONG root, bool reposting, LONG& conto, LONG& ana)
{
    LONG last = 0;
    ana = 0;
    for (const Party& party : m_parties) {
        if (party.kind == pn::ANA_NESSUNA || party.id <= 0)
            continue;
        last = GetRightConto(party.id, party.kind, root);
        ana = party.id;
        if (last > 0)
            break;
    }
    conto = last > 0 ? last : root;
    // An edited invoice names its party only on an account tied to a register.
    if (reposting && pn::AnaKindOf(CCauFattDlg::GetTipoConto(m_session, last)) == pn::ANA_NESSUNA)
        ana = 0;
}

// Does nothing when the row has no linked causal or `post` is false, so callers need not test
// either.
HRESULT CFatturaPosting::Linked(LONG idCausale, const COleCurrency& amount, bool post)
{
    return post && idCausale > 0 ? ElaboraCausale(idCausale, amount) : S_OK;
}

// The meaning of a document row depends on the rows before it. Take a credit revenue row, a credit
// VAT row and a debit customer row, with 100 taxable and 22 VAT. The first finds no protocol and
// posts the taxable 100; the second obtains the protocol and posts 22; the third, now that a
// protocol exists, becomes the balancing line and ends at 122. Reordering the rows changes the
// entry. Rows of other kinds are passed over.
HRESULT CFatturaPosting::WriteLines(const Invoice& invoice, const std::vector<Row>& rows, bool reposting)
{
    std::vector<Pending> pending;
    for (const Row& row : rows) {
        HRESULT hr = S_OK;
        if (row.tipoTot == TOT_DOCUMENTO && m_protocol > 0) {
            // The party's balancing line: written at its place, its amount set once every other
            // row has entered the totals.
            Pending balancing{0, row, 0, 0};
            PartyAccount(row.conto, reposting, balancing.conto, balancing.ana);
            hr = Insert(balancing.conto, row.dare, row.arrotondamento, balancing.ana, Zero(), 0, &balancing.id, false);
            pending.push_back(balancing);
        } else if (row.tipoTot == TOT_DOCUMENTO) {
            LONG registro = row.conto;
            hr = GetNumProt(registro, m_protocol);
            if (hr == S_OK && m_protocol > 0) {
                m_registro = registro;
                hr = WriteVatLines(invoice, row, reposting);
            } else if (hr == S_OK) {
                hr = WriteTaxable(invoice, row, reposting);
            }
        } else if (row.tipoTot >= TOT_VAL1 && row.tipoTot <= TOT_VAL3) {
            hr = WriteSurcharge(invoice, row, row.tipoTot);
        } else if (row.tipoTot >= TOT_TRASPORTO && row.tipoTot <= TOT_BOLLI) {
            hr = WriteExpense(invoice, row);
        }
        if (hr != S_OK)
            return hr;
    }
    return SettleBalancing(pending, reposting);
}

HRESULT CFatturaPosting::WriteVatLines(const Invoice& invoice, const Row& row, bool reposting)
{
    std::vector<LONG> codes;
    if (!shvw::ReadIds(m_session,
                       L"SELECT DISTINCT IDIva FROM SottoFatture WHERE IDFattura = ? AND IDIva IS NOT NULL ORDER BY IDIva",
                       {invoice.id}, codes))
        return Fail(E_FAIL);
    for (const LONG code : codes) {
        // The code's VAT on its taxable amount after the final discount, as the invoice prints it.
        const docpages::VatFigures* figures = m_figures.Code(code);
        COleCurrency tax = figures ? figures->vat : Zero();
        pn::VatCode vat;
        // A non-deductible share without its own account stays on the VAT line; with one, both
        // lines are to the cent and add up to the code's VAT.
        if (pn::ReadVatCode(m_session, code, vat) && vat.indetraibile && vat.contoInd > 0) {
            // With a VAT of 22.00 and a quotaInd of 0.4, 8.80 goes to the non-deductible account
            // and 13.20 stays for the VAT line. Subtracting the rounded part, instead of computing
            // the other share, is what makes the two add up to 22.00.
            const COleCurrency part = docpages::ToCent(MulCurrency(tax, vat.quotaInd));
            const HRESULT hr = Insert(vat.contoInd, true, row.arrotondamento, 0, part);
            if (hr != S_OK)
                return hr;
            tax -= part;
        }
        const LONG account = GetRightConto(code, pn::ANA_IVA, row.conto);
        // The code is passed twice: as the record the line names, and as the VAT code that Insert
        // also stores in IDIva.
        HRESULT hr = Insert(account > 0 ? account : row.conto, row.dare, row.arrotondamento, code, tax, code);
        if (hr == S_OK)
            hr = Linked(row.collegata, row.arrotondamento ? RoundCurrency(tax) : tax, !reposting);
        if (hr != S_OK)
            return hr;
    }
    return S_OK;
}

HRESULT CFatturaPosting::WriteTaxable(const Invoice&, const Row& row, bool reposting)
{
    // The taxable amount of every code after the final discount, as the invoice prints it.
    const COleCurrency amount = m_figures.totals.taxable;
    LONG conto = 0, ana = 0;
    PartyAccount(row.conto, reposting, conto, ana);
    const HRESULT hr = Insert(conto, row.dare, row.arrotondamento, ana, amount);
    if (hr != S_OK)
        return hr;
    return Linked(row.collegata, row.arrotondamento ? RoundCurrency(amount) : amount, !reposting);
}

// Posts one of the invoice's three surcharges; one without a kind or value posts nothing. Since a
// kind of "Iva" sets m_protocol, a document row that follows it is treated as a balancing line.
HRESULT CFatturaPosting::WriteSurcharge(const Invoice& invoice, const Row& row, int which)
{
    const MOVIMENTI::CFattureSet& rec = *invoice.record;
    const CURRENCY values[] = {rec.m_ValVal1, rec.m_ValVal2, rec.m_ValVal3};
    const wxString kind = SurchargeKind(rec, which);
    if (kind.empty())
        return S_OK;
    if (kind == L"Iva") {
        // A VAT surcharge gives the entry its protocol, as a VAT-register row does.
        LONG registro = row.conto;
        const HRESULT hr = GetNumProt(registro, m_protocol);
        if (hr != S_OK)
            return hr;
        m_registro = registro;
    }
    // The line's value to the cent, as the invoice's total takes it.
    COleCurrency amount = docpages::ToCent(COleCurrency(values[which - TOT_VAL1]));
    // Tested after rounding to the cent, so a value of 0.004 leaves no line of 0.00.
    if (IsZero(amount))
        return S_OK;
    if (row.arrotondamento)
        amount = RoundCurrency(amount);
    // Withholding tax is posted with its sign reversed: a value of 20.00 gives a line of -20.00 on
    // the row's own side. The linked causal below receives the positive 20.00.
    const HRESULT hr =
        Insert(row.conto, row.dare, row.arrotondamento, 0, kind == L"Rit.Acc." ? Zero() - amount : amount);
    if (hr != S_OK)
        return hr;
    return Linked(row.collegata, amount, true);
}

HRESULT CFatturaPosting::WriteExpense(const Invoice& invoice, const Row& row)
{
    const MOVIMENTI::CFattureSet& rec = *invoice.record;
    COleCurrency amount;
    switch (row.tipoTot) {
    case TOT_TRASPORTO: amount = Amount(rec.m_SpeseTrasp, rec.m_SpeseTraspStatus); break;
    case TOT_INCASSO: amount = Amount(rec.m_SpeseIncasso, rec.m_SpeseIncassoStatus); break;
    case TOT_VARIE: amount = Amount(rec.m_SpeseVarie, rec.m_SpeseVarieStatus); break;
    // Covers TOT_BOLLI: WriteLines sends only kinds 4 to 7 here, and the other three have their
    // own case.
    default: amount = Amount(rec.m_EsenzBolli, rec.m_EsenzBolliStatus); break;
    }
    // To the cent, as the invoice's total takes it.
    amount = docpages::ToCent(amount);
    if (IsZero(amount))
        return S_OK;
    if (row.arrotondamento)
        amount = RoundCurrency(amount);
    const HRESULT hr = Insert(row.conto, row.dare, row.arrotondamento, 0, amount);
    if (hr != S_OK)
        return hr;
    return Linked(row.collegata, amount, true);
}

// Fills in the balancing lines in the order of their rows. With 122 in credit and nothing in
// debit, a debit line gets 122. Its amount enters the totals at once, so a second balancing line
// takes only what is still missing and not the same 122 again.
HRESULT CFatturaPosting::SettleBalancing(std::vector<Pending>& pending, bool reposting)
{
    for (const Pending& p : pending) {
        const COleCurrency amount = p.row.dare ? m_avere - m_dare : m_dare - m_avere;
        const pn::Line line{p.id, p.conto, p.row.dare, p.row.arrotondamento, p.ana, amount};
        HRESULT hr = pn::UpdateLine(m_session, line);
        if (hr != S_OK)
            return Fail(FAILED(hr) ? hr : E_FAIL);
        (p.row.dare ? m_dare : m_avere) += line.Counted();
        hr = Linked(p.row.collegata, amount, !reposting);
        if (hr != S_OK)
            return hr;
    }
    return S_OK;
}

// m_active holds the causals now being posted, from the invoice's own down to this one. If 5 links
// to 8 and 8 links back to 5, the second 5 is refused, and the posting goes on without it.
HRESULT CFatturaPosting::ElaboraCausale(LONG idCausale, const COleCurrency& amount)
{
    if (!m_active.insert(idCausale).second) {
        // A chain of linked causals that comes back to one being posted ends here, told once.
        if (!m_linkedReported)
            m_host.ReportLinkedFailure();
        m_linkedReported = true;
        return S_OK;
    }
    const HRESULT hr = ElaboraRows(idCausale, amount);
    // Removed on success and failure alike, so a later row may link to the same causal again; only
    // a causal nested within itself is refused.
    m_active.erase(idCausale);
    return hr;
}

// Splits `amount` over the rows of a linked causal, debit and credit each starting from the whole.
// Its rows may link further causals, which come back here through Linked. A causal without a
// posting record writes nothing and is not an error.
HRESULT CFatturaPosting::ElaboraRows(LONG idCausale, const COleCurrency& amount)
{
    TABELLE::CCauFattSet fatt;
    fatt.m_IDCausaleParam = idCausale;
    HRESULT hr = fatt.OpenRowset(m_session);
    if (hr == S_OK)
        hr = fatt.MoveFirst();
    if (FAILED(hr))
        return Fail(hr);
    if (hr != S_OK)
        return S_OK;
    std::vector<Row> rows;
    hr = pn::ReadCausalRows(m_session, fatt.m_IDCauFatt, rows);
    if (FAILED(hr))
        return Fail(hr);
    // What each side still has to take: a row takes the rest of its side.
    COleCurrency remaining[2] = {amount, amount};
    for (const Row& row : rows) {
        // A reference, so that what this row takes is missing for the next row of the same side.
        // With an amount of 100, a credit VAT row with a valore of 0.22 takes 22 and the next
        // credit row takes 78, while the debit side still has its full 100.
        COleCurrency& rest = remaining[row.dare ? 1 : 0];
        COleCurrency m = rest;
        const LONG choice = m_host.ChooseAna(row.conto);
        if (choice == PostingHost::kNotYet)
            return saveretry::kAskFirst; // asked with nothing held, then posted again
        if (choice < 0)
            return S_OK; // the user stopped the linked causal; what it wrote stays
        LONG ana = 0;
        if (pn::AnaKindOf(CCauFattDlg::GetTipoConto(m_session, row.conto)) == pn::ANA_IVA) {
            pn::VatCode vat;
            pn::ReadVatCode(m_session, choice, vat);
            // The VAT is computed on the whole amount and not on the rest of the side, so it does
            // not depend on the rows already written.
            m = MulCurrency(amount, vat.valore);
            if (vat.indetraibile && vat.contoInd > 0) {
                const COleCurrency part = MulCurrency(m, vat.quotaInd);
                hr = Insert(vat.contoInd, row.dare, row.arrotondamento, 0, part, 0, nullptr, false);
                if (hr != S_OK)
                    return hr;
                m -= part;
            }
            ana = choice;
        }
        hr = Insert(row.conto, row.dare, row.arrotondamento, ana, m, ana, nullptr, false);
        if (hr != S_OK)
            return hr;
        if (ana > 0 && row.arrotondamento)
            m = RoundCurrency(m);
        rest -= m;
        hr = Linked(row.collegata, m, true);
        if (hr != S_OK)
            return hr;
    }
    return S_OK;
}

} // namespace docviews
