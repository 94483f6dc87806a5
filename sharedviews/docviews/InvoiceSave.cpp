#include "docviews/InvoiceSave.h"

#include "AccountTotals.h"
#include "data/FattureSet.h"
#include "data/StockRefresh.h"
#include "docviews/DocSheet.h"
#include "docpages/DocFigures.h"
#include "docviews/DocSummary.h"
#include "docviews/MovementPrint.h"
#include "framework/BoundQuery.h"

#include "db/Session.h"
#include "utl/Format.h"
#include "win/currency.h"
#include "win/oledate.h"

#include <cmath>
#include <optional>

namespace docviews {

namespace {

constexpr double kReminderHours = 2.0 / 24.0;

// The time of day the company starts work, as a fraction of a day: 08:00 when it has none.
double ReminderTime(db::CSession& session, LONG idDitta)
{
    shvw::CBoundQuery ditta;
    DBTIMESTAMP start{};
    if (shvw::OpenBound(ditta, session, L"SELECT OraInizioLavoro FROM Ditte WHERE IDDitta = ?", {idDitta}) == S_OK &&
        ditta.MoveFirst() == S_OK && ditta.GetValue(1, start) == DBSTATUS_S_OK)
        return (start.hour * 3600.0 + start.minute * 60.0 + start.second) / 86400.0;
    return 8.0 / 24.0;
}

// The total of the invoice's summary row, 0 when it cannot be read.
COleCurrency InvoiceTotal(db::CSession& session, LONG idFattura)
{
    shvw::CBoundQuery total;
    CURRENCY value{};
    if (shvw::OpenBound(total, session, L"SELECT Totale FROM AppFatture WHERE IDFattura = ?", {idFattura}) == S_OK &&
        total.MoveFirst() == S_OK && total.GetValue(1, value) == DBSTATUS_S_OK)
        return COleCurrency(value);
    return COleCurrency(0, 0);
}

// What the reminders ask for: the invoice's total in the currency it is shown in, with that
// currency's text; in the system currency (no text) its summary's total.
struct DueAmount {
    COleCurrency total;
    wxString symbol;
};

DueAmount InvoiceDue(db::CSession& session, LONG idDitta, LONG idFattura)
{
    DueAmount due{InvoiceTotal(session, idFattura), wxString()};
    shvw::CBoundQuery head;
    if (shvw::OpenBound(head, session, L"SELECT IDCausale, IDDa, IDA, Valuta FROM Fatture WHERE IDFattura = ?",
                        {idFattura}) != S_OK ||
        head.MoveFirst() != S_OK)
        return due;
    const auto key = [&head](int col) {
        LONG value = 0;
        return head.GetValue(col, value) == DBSTATUS_S_OK ? std::optional<long>(value) : std::nullopt;
    };
    short valuta = 1;
    if (head.GetValue(4, valuta) != DBSTATUS_S_OK || valuta != 0)
        return due;
    const MovementContext context =
        ReadMovementContext(MovementKind::Invoice, session, idDitta, key(1).value_or(0), key(2), key(3));
    head.Close();
    if (context.currencyKey <= 0)
        return due;
    // At the rate the invoice was saved with, from its converted rows, as it prints.
    std::optional<double> rate = docpages::StoredRate(session, idFattura, true);
    if (!rate)
        rate = docpages::CurrencyRate(session, context.currencyKey);
    docpages::DocumentFigures figures;
    if (rate && docpages::ReadDocumentFigures(session, idDitta, idFattura, true, rate, figures))
        due.total = figures.totals.total;
    due.symbol = context.currency;
    return due;
}

// The invoice's due dates: its date, replaced by its payment terms' dates when it has terms.
std::vector<DATE> DueDates(db::CSession& session, LONG idDitta, const MOVIMENTI::CFattureSet& record)
{
    std::vector<DATE> dates;
    if (record.m_DataStatus != DBSTATUS_S_OK)
        return dates; // no date, nothing falls due
    dates.push_back(record.m_Data);
    if (record.m_IDPagamentoStatus == DBSTATUS_S_OK)
        GetPagScad(record.m_IDPagamento, idDitta, &session, dates);
    return dates;
}

HRESULT ReadRowArticles(db::CSession& session, LONG idFattura, std::vector<LONG>& articles)
{
    std::vector<LONG> ids;
    if (!shvw::ReadIds(session, L"SELECT IDArticolo FROM SottoFatture WHERE IDFattura = ? ORDER BY IDSottoFattura",
                       {idFattura}, ids))
        return session.Failed(E_FAIL);
    articles.insert(articles.end(), ids.begin(), ids.end());
    return S_OK;
}

// The invoice's stock: a new or completed invoice refreshes every article of its rows, an
// edited one only when it moves a warehouse, its articles before the edit included.
HRESULT RefreshInvoiceStock(db::CSession& session, LONG idDitta, LONG idFattura, const InvoiceSave& save)
{
    if (save.kind == InvoiceSaveKind::Edit && !save.editMovesStock)
        return S_OK;
    std::vector<LONG> articles = save.articlesBefore;
    const HRESULT hr = ReadRowArticles(session, idFattura, articles);
    return FAILED(hr) ? hr : giacenza::RefreshStock(session, idDitta, articles);
}

bool HasEntry(db::CSession& session, LONG idFattura)
{
    std::vector<LONG> entries;
    return shvw::ReadIds(session, L"SELECT IDPrimaNota FROM PrimaNota WHERE IDFattura = ?", {idFattura}, entries) &&
           !entries.empty();
}

// The journal entry: a new invoice gets one; an edited one, or one completed again, has its
// entry posted again in place, so that it never gets a second.
HRESULT PostInvoice(db::CSession& session, LONG idDitta, LONG idFattura, PostingHost& host, InvoiceSave& save)
{
    CFatturaPosting posting(session, idDitta, host);
    const bool again = save.kind == InvoiceSaveKind::Edit ||
                       (save.kind == InvoiceSaveKind::Completion && HasEntry(session, idFattura));
    const HRESULT hr = again ? posting.Repost(idFattura, save.entry) : posting.Post(idFattura, save.entry);
    save.reported = FAILED(hr);
    save.notice = posting.Notice();
    return hr;
}

// The reminders of the due dates, and whether the deadlines view is to hear of them.
void WriteDeadlines(db::CSession& session, LONG idDitta, const MOVIMENTI::CFattureSet& record,
                    const std::vector<DATE>& dates, const wxString& phrase, InvoiceSave& save)
{
    const LONG idFattura = record.m_IDFattura;
    if (save.kind != InvoiceSaveKind::New &&
        FAILED(shvw::ExecuteBound(session, L"DELETE FROM Scadenze WHERE Tipo = 2 AND IDHelper = ?", {idFattura}))) {
        save.tellDeadlines = false; // the old ones stay: none are added beside them
        return;
    }
    const bool written =
        !dates.empty() && WriteReminders(session, idDitta, idFattura, dates, InvoiceReference(record), phrase);
    switch (save.kind) {
    case InvoiceSaveKind::New: save.tellDeadlines = dates.empty() || written; break;
    case InvoiceSaveKind::Edit: save.tellDeadlines = !dates.empty(); break;
    case InvoiceSaveKind::Completion: save.tellDeadlines = written; break;
    }
}

} // namespace

void MoveToWorkingDays(db::CSession& session, LONG idDitta, std::vector<DATE>& dates)
{
    const CWorkCalendar calendar(&session, idDitta);
    const auto isWorkDay = [&](const COleDateTime& d) { return calendar.IsWorkDay(d); };
    for (DATE& date : dates) {
        const COleDateTime due(date);
        if (isWorkDay(due))
            continue;
        // Searched from the day before, the moved date at the end of its day.
        const COleDateTime before =
            COleDateTime(due.GetYear(), due.GetMonth(), due.GetDay(), 23, 59, 59) - COleDateTimeSpan(1.0);
        const COleDateTime moved = StepBackToWorkDay(before, isWorkDay);
        if (isWorkDay(moved))
            date = moved.m_dt;
    }
}

wxString InvoiceReference(const MOVIMENTI::CFattureSet& record)
{
    wxString reference;
    if (record.m_NumeroStatus == DBSTATUS_S_OK)
        reference = "N." + shvw::Text(record.m_Numero);
    if (record.m_DataStatus == DBSTATUS_S_OK)
        reference += " del " + COleDateTime(record.m_Data).Format("%d/%m/%Y");
    return reference;
}

wxString ReminderDescription(int n, const wxString& amount, const wxString& phrase, const wxString& reference)
{
    if (phrase.empty())
        return wxString::Format(L"Sta per scadere la rata N.%d dell'ammontare di %s, riguardante la fattura %s", n,
                                amount, reference);
    return wxString::Format(L"Sta per scadere la rata N.%d dell'ammontare di %s %s, riguardante la fattura %s", n,
                            amount, phrase, reference);
}

bool WriteReminders(db::CSession& session, LONG idDitta, LONG idFattura, const std::vector<DATE>& dates,
                    const wxString& reference, const wxString& phrase)
{
    const DueAmount due = InvoiceDue(session, idDitta, idFattura);
    if (CURRENCY(due.total).int64 <= 0)
        return false;
    const double start = ReminderTime(session, idDitta);
    // In cents, the last instalment taking what the others leave: together they are the total.
    const std::vector<COleCurrency> instalments = docpages::Instalments(due.total, static_cast<int>(dates.size()));
    int n = 0;
    for (DATE date : dates) {
        const double init = std::floor(date) + start;
        const wxString amount = FormatCurrency(instalments[static_cast<size_t>(n)], due.symbol);
        // A reminder that cannot be written is passed over: the invoice is what counts.
        shvw::ExecuteBound(session,
                           L"INSERT INTO Scadenze (Tipo, IDHelper, IDDitta, DataInit, DataEnd, Oggetto, Descrizione, "
                           L"Chiuso, Ricorsivo) VALUES (2, ?, ?, ?, ?, ?, ?, 0, 0)",
                           {idFattura, idDitta, COleDateTime(init), COleDateTime(init + kReminderHours),
                            std::wstring(L"Scadenza Rata"),
                            ReminderDescription(++n, amount, phrase, reference).ToStdWstring()});
    }
    return true;
}

int ReadTipoFatt(db::CSession& session, LONG idCausale)
{
    shvw::CBoundQuery causal;
    short tipo = 0;
    if (shvw::OpenBound(causal, session, L"SELECT TipoFatt FROM CauFatt WHERE IDCausale = ?", {idCausale}) == S_OK &&
        causal.MoveFirst() == S_OK && causal.GetValue(1, tipo) == DBSTATUS_S_OK)
        return tipo;
    return -1;
}

HRESULT SaveInvoice(db::CSession& session, LONG idDitta, MOVIMENTI::CFattureSet& record, PostingHost& host,
                    InvoiceSave& save)
{
    save.reported = false;
    save.tellDeadlines = false;
    save.entry = 0;
    save.notice.clear();
    CutDateToDay(record);
    HRESULT hr = record.SetData(1);
    if (hr != S_OK)
        return FAILED(hr) ? hr : E_FAIL;
    const LONG idFattura = record.m_IDFattura;
    // Also a posting that stopped for a question to ask with nothing held (saveretry::kAskFirst).
    if ((hr = PostInvoice(session, idDitta, idFattura, host, save)) != S_OK)
        return hr;
    if (save.kind != InvoiceSaveKind::Edit)
        save.tipoFatt = ReadTipoFatt(session, record.m_IDCausaleStatus == DBSTATUS_S_OK ? record.m_IDCausale : 0);
    std::vector<DATE> dates = DueDates(session, idDitta, record);
    if (FAILED(hr = RefreshInvoiceStock(session, idDitta, idFattura, save)))
        return hr;
    // Inside the transaction: an invoice without its summary would never be listed.
    wxString phrase;
    if (FAILED(hr = CalcFattura(session, idDitta, idFattura, phrase)))
        return hr;
    MoveToWorkingDays(session, idDitta, dates);
    WriteDeadlines(session, idDitta, record, dates, phrase, save);
    return S_OK;
}

} // namespace docviews
