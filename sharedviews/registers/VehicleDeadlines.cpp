/*
 * Works out when a vehicle's recurring terms next fall due and stores the outcome in one summary
 * row and up to three reminders. RecalcScadenzeAutomezzi collects the vehicles, asks GetScadData
 * for three dates each, reads the kilometre figures by SQL, writes the summary row and then a
 * reminder for each valid date. The date series take "now" as an argument and touch no database;
 * everything else runs on the caller's session. An invalid date is the shared signal for "no
 * deadline": it becomes NULL in the summary row and skips the reminder. Each reminder has its own
 * savepoint, the summary row has none.
 */
#include "registers/VehicleDeadlines.h"

#include "AccountTotals.h"
#include "Lookups.h"
#include "data/AutoGiacSet.h"
#include "data/AutomezziSet.h"
#include "data/DitteSet.h"
#include "data/ScadenzeSet.h"
#include "tables/RecordText.h"

#include "db/ErrorInfo.h"
#include "db/LockWait.h"
#include "db/Savepoint.h"
#include "db/Session.h"

#include <memory>
#include <string>
#include <vector>

namespace {


// Gregorian rule: 2024 and 2000 are leap years, 1900 and 2023 are not.
bool IsLeap(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The one way these functions say "no deadline". The status is set explicitly, so the result does
// not depend on what a newly made date reports.
COleDateTime InvalidDate()
{
    COleDateTime date;
    date.SetStatus(COleDateTime::invalid);
    return date;
}

// Keeps a NULL column apart from a stored 0: the value counts only when its status is
// DBSTATUS_S_OK.
template <class T>
std::optional<T> Value(T value, DBSTATUS status)
{
    return status == DBSTATUS_S_OK ? std::optional<T>(value) : std::nullopt;
}

// The same day and month in another year, at midnight; 29 February becomes the 28th in a
// year without it, so that the series goes on.
COleDateTime SameDayInYear(const COleDateTime& date, int year)
{
    // The day is cut before the date is built: 29 February 2024 asked for 2025 gives 28 February
    // 2025, where day 29 would give an invalid date and end the series.
    int day = date.GetDay();
    if (date.GetMonth() == 2 && day == 29 && !IsLeap(year))
        day = 28;
    return COleDateTime(year, date.GetMonth(), day, 0, 0, 0);
}

} // namespace

// The month indexes the table unchecked, so callers must pass 1 to 12; NextMonthlyDeadline does so
// by wrapping after December.
int DaysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Adds whole days, so the time of day of the start is kept. From 15 January 2023 with 3 months it
// adds 31 + 28 + 31 = 90 days and reaches 15 April. A late day can slip: 31 January 2023 with 1
// month adds 31 days and gives 3 March, and the series goes on from the 3rd.
COleDateTime NextMonthlyDeadline(const COleDateTime& start, int months, const COleDateTime& now)
{
    // A term of 0 or less would add no days, and the loop below would never end for a start in the
    // past.
    if (start.GetStatus() != COleDateTime::valid || months <= 0)
        return InvalidDate();
    COleDateTime date = start;
    // The step comes before the comparison, so a start still in the future also moves on by one
    // term: 1 June 2025 with 12 months gives 1 June 2026 even when now is January 2025.
    do {
        int year = date.GetYear();
        int month = date.GetMonth();
        int days = 0;
        for (int i = 0; i < months; ++i) {
            days += DaysInMonth(year, month);
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
        date += COleDateTimeSpan(static_cast<double>(days));
        // A sum outside the range of the date type ends the series here, before an invalid date is
        // compared with now.
        if (date.GetStatus() != COleDateTime::valid)
            return InvalidDate();
    } while (date < now);
    return date;
}

// Registered on 10 May 2018 with terms of 4 and 2 years, and now 1 January 2025, the series runs
// 2022, 2024, 2026 and returns 10 May 2026. Unlike the monthly series, the first date is returned
// as it is when it is not yet past.
COleDateTime NextInspection(const COleDateTime& registration, int firstYears, std::optional<int> laterYears,
                            const COleDateTime& now)
{
    if (registration.GetStatus() != COleDateTime::valid || firstYears <= 0)
        return InvalidDate();
    // Without a later term the series steps by the first one.
    const int step = laterYears ? *laterYears : firstYears;
    COleDateTime date = SameDayInYear(registration, registration.GetYear() + firstYears);
    while (date.GetStatus() == COleDateTime::valid && date < now) {
        // Checked only when a further step is needed: a later term of 0 does no harm while the
        // first inspection is still ahead, but here it would loop for ever.
        if (step <= 0)
            return InvalidDate();
        // Each step starts from the date reached, so a 29 February once cut to the 28th stays on
        // the 28th, in later leap years too.
        date = SameDayInYear(date, date.GetYear() + step);
    }
    return date.GetStatus() == COleDateTime::valid ? date : InvalidDate();
}

// Runs in a fixed order: the vehicle's row, the bare date for the kind, the company's starting
// hour, then the move to a working day. The comparison with now is made on the bare date, before
// the hour and the working day change it.
COleDateTime GetScadData(db::CSession& session, long idDitta, long idAutomezzo, int kind, const COleDateTime& now)
{
    auto vehicle = std::make_unique<ANAGRAFICHE::CAutomezziSet>(); // photo and notes: a large record
    vehicle->m_IDDittaParam = static_cast<LONG>(idDitta);
    vehicle->m_IDAutomezzoParam = static_cast<LONG>(idAutomezzo);
    // An unreadable vehicle and a missing one end alike, as no deadline.
    if (vehicle->OpenRowset(session) != S_OK || vehicle->MoveFirst() != S_OK)
        return InvalidDate();

    COleDateTime due;
    switch (kind) {
    case SCADDATA_BOLLO:
    case SCADDATA_ASSICURAZIONE: {
        // Both kinds follow the same monthly rule and differ only in the pair of columns they
        // read. A NULL in either the start or the term means no deadline.
        const bool bollo = kind == SCADDATA_BOLLO;
        const auto start = bollo ? Value(vehicle->m_DataBollo, vehicle->m_DataBolloStatus)
                                 : Value(vehicle->m_DataAss, vehicle->m_DataAssStatus);
        const auto months = bollo ? Value(vehicle->m_MesiBollo, vehicle->m_MesiBolloStatus)
                                  : Value(vehicle->m_MesiAss, vehicle->m_MesiAssStatus);
        if (!start || !months)
            return InvalidDate();
        due = NextMonthlyDeadline(COleDateTime(*start), *months, now);
        break;
    }
    case SCADDATA_REVISIONE: {
        const auto registration = Value(vehicle->m_DataImm, vehicle->m_DataImmStatus);
        const auto first = Value(vehicle->m_AnniPrimaRev, vehicle->m_AnniPrimaRevStatus);
        if (!registration || !first)
            return InvalidDate();
        // Only the registration and the first term are required. A NULL later term is passed on as
        // absent, so the first one repeats; a stored 0 is passed as 0 and ends the series after
        // the first inspection.
        const auto later = Value(vehicle->m_AnniDopoRev, vehicle->m_AnniDopoRevStatus);
        due = NextInspection(COleDateTime(*registration), *first,
                             later ? std::optional<int>(*later) : std::nullopt, now);
        break;
    }
    default: return InvalidDate();
    }
    // Without a date there is nothing to adjust, so the company's row and calendar are not read.
    if (due.GetStatus() != COleDateTime::valid)
        return due;

    auto ditta = std::make_unique<ANAGRAFICHE::CDitteSet>(); // logo and calendar: a large record
    ditta->m_IDDittaParam = static_cast<LONG>(idDitta);
    // The starting hour is optional. When the company cannot be read or has none, the date keeps
    // its own time: midnight for an inspection, the time held by the start column for the other
    // two.
    if (ditta->OpenRowset(session) == S_OK && ditta->MoveFirst() == S_OK &&
        ditta->m_OraInizioLavoroStatus == DBSTATUS_S_OK) {
        const COleDateTime start(ditta->m_OraInizioLavoro);
        due.SetDateTime(due.GetYear(), due.GetMonth(), due.GetDay(), start.GetHour(), start.GetMinute(),
                        start.GetSecond());
    }
    // The large company record has served its purpose and is freed before the calendar is built.
    ditta.reset();
    const CWorkCalendar calendar(&session, idDitta);
    return StepBackToWorkDay(due, [&](const COleDateTime& d) { return calendar.IsWorkDay(d); });
}

namespace {

// The few columns a run needs, copied out so that the selecting statement is finished before any
// row is written.
struct Vehicle {
    LONG id = 0;
    // Added to the last oil reading to give the summary's Olio figure; NULL is read as 0.
    double kmCambioOlio = 0;
    wxString nome, targa;
};

// The vehicles of a run: the one given (in service or not), or those of the company in service.
std::vector<Vehicle> SelectVehicles(db::CSession& session, long idDitta, long idAutomezzo)
{
    std::vector<Vehicle> out;
    std::unique_ptr<db::Statement> st;
    const char* sql = idAutomezzo > 0
                          ? "SELECT IDAutomezzo, KmCambioOlio, Nome, Targa FROM Automezzi WHERE IDAutomezzo = ?"
                          : "SELECT IDAutomezzo, KmCambioOlio, Nome, Targa FROM Automezzi WHERE IDDitta = ? AND "
                            "Dismesso = 0";
    // The single parameter is a vehicle or a company id, chosen by the same test that chose the
    // SQL, so the two must change together. A failure returns an empty list, and the run then ends
    // with S_OK having written nothing.
    if (FAILED(session.GetConnection()->Prepare(sql, st)) ||
        FAILED(st->BindInt(1, idAutomezzo > 0 ? idAutomezzo : idDitta)) || FAILED(st->Execute()))
        return out;
    while (st->MoveNext() == S_OK) {
        Vehicle v;
        v.id = static_cast<LONG>(st->GetInt(0));
        v.kmCambioOlio = st->IsNull(1) ? 0.0 : st->GetDouble(1);
        v.nome = st->IsNull(2) ? wxString() : wxString::FromUTF8(st->GetText(2).data(), st->GetText(2).size());
        v.targa = st->IsNull(3) ? wxString() : wxString::FromUTF8(st->GetText(3).data(), st->GetText(3).size());
        out.push_back(std::move(v));
    }
    return out;
}

// The Km column of a reading statement for the vehicle; 0 when it is NULL or cannot be run.
double ReadKm(db::CSession& session, const char* sql, long idAutomezzo)
{
    std::unique_ptr<db::Statement> st;
    // Column 0 is DataMax and column 1 is Km, an order each statement passed here must keep. MAX
    // over no matching lines still returns one row, with NULL in it, which is why the NULL test is
    // needed besides MoveNext.
    if (FAILED(session.GetConnection()->Prepare(sql, st)) || FAILED(st->BindInt(1, idAutomezzo)) ||
        FAILED(st->Execute()) || st->MoveNext() != S_OK || st->IsNull(1))
        return 0.0;
    return st->GetDouble(1);
}

// The Km figure is taken from the lines' Sconto1 column, for articles of Tipo 4 only. The two MAX
// are independent: the highest Km need not come from the latest date. The WHERE conditions on the
// joined tables drop the unmatched rows that the LEFT JOINs would keep.
constexpr const char* kOilKm = "SELECT MAX(Bolle.Data) AS DataMax, MAX(SottoBolle.Sconto1) AS Km "
                               "FROM (CauAuto INNER JOIN (Bolle LEFT JOIN SottoBolle "
                               "ON Bolle.IDBolla = SottoBolle.IDBolla) "
                               "ON CauAuto.IDCausale = Bolle.IDCausale) "
                               "LEFT JOIN Articoli ON SottoBolle.IDArticolo = Articoli.IDArticolo "
                               "WHERE Articoli.Tipo = 4 AND SottoBolle.IDAutoCant = ?";
// Same joins as the oil statement, with articles of Tipo 3 let in as well.
constexpr const char* kBolleKm = "SELECT MAX(Bolle.Data) AS DataMax, MAX(SottoBolle.Sconto1) AS Km "
                                 "FROM (CauAuto INNER JOIN (Bolle LEFT JOIN SottoBolle "
                                 "ON Bolle.IDBolla = SottoBolle.IDBolla) "
                                 "ON CauAuto.IDCausale = Bolle.IDCausale) "
                                 "LEFT JOIN Articoli ON SottoBolle.IDArticolo = Articoli.IDArticolo "
                                 "WHERE (Articoli.Tipo = 4 OR Articoli.Tipo = 3) AND SottoBolle.IDAutoCant = ?";
// Here the vehicle is matched on IDAutomezzo instead of IDAutoCant, and CauAuto is reached through
// the invoice causal's IDCauMag.
constexpr const char* kFattureKm = "SELECT MAX(Fatture.Data) AS DataMax, MAX(SottoFatture.Sconto1) AS Km "
                                   "FROM CauAuto INNER JOIN (CauFatt INNER JOIN "
                                   "((Fatture LEFT JOIN SottoFatture "
                                   "ON Fatture.IDFattura = SottoFatture.IDFattura) LEFT JOIN Articoli "
                                   "ON SottoFatture.IDArticolo = Articoli.IDArticolo) "
                                   "ON CauFatt.IDCausale = Fatture.IDCausale) "
                                   "ON CauAuto.IDCausale = CauFatt.IDCauMag "
                                   "WHERE (Articoli.Tipo = 3 OR Articoli.Tipo = 4) "
                                   "AND CauFatt.TipoFatt = 1 AND SottoFatture.IDAutomezzo = ?";

// Stores the day alone, dropping the hour GetScadData put on it; an invalid date becomes NULL.
void SetDateColumn(DATE& value, DBLENGTH& length, DBSTATUS& status, const COleDateTime& date)
{
    length = sizeof(DATE);
    if (date.GetStatus() != COleDateTime::valid) {
        value = 0;
        status = DBSTATUS_S_ISNULL;
        return;
    }
    value = COleDateTime(date.GetYear(), date.GetMonth(), date.GetDay(), 0, 0, 0);
    status = DBSTATUS_S_OK;
}

// Writes the vehicle's summary row: updated when it exists, inserted otherwise.
HRESULT WriteSummary(db::CSession& session, LONG idAutomezzo, const COleDateTime (&due)[3], double olio, double totKm)
{
    ANAGRAFICHE::CAutoGiacSet giac;
    giac.m_IDAutomezzoParam = idAutomezzo;
    HRESULT hr = giac.OpenRowset(session);
    if (FAILED(hr))
        return hr;
    // Decides between update and insert at the end; the columns are filled in the same way for
    // both.
    const bool exists = giac.MoveFirst() == S_OK;
    giac.m_IDAutomezzo = idAutomezzo;
    giac.m_IDAutomezzoStatus = DBSTATUS_S_OK;
    // The order of due is fixed by the caller: road tax, insurance, inspection.
    SetDateColumn(giac.m_DataBollo, giac.m_DataBolloLength, giac.m_DataBolloStatus, due[0]);
    SetDateColumn(giac.m_DataAss, giac.m_DataAssLength, giac.m_DataAssStatus, due[1]);
    SetDateColumn(giac.m_DataRev, giac.m_DataRevLength, giac.m_DataRevStatus, due[2]);
    giac.m_Olio = static_cast<float>(olio);
    giac.m_OlioStatus = DBSTATUS_S_OK;
    giac.m_TotKm = static_cast<float>(totKm);
    giac.m_TotKmStatus = DBSTATUS_S_OK;
    hr = exists ? giac.SetData() : giac.Insert();
    return FAILED(hr) ? hr : S_OK;
}

// Both texts must hold exactly two %s, filled with the vehicle's name and then its plate.
struct ReminderText {
    int tipo;
    const char* oggetto;
    const char* descrizione;
};

// Matched by position with the due array of RecalcScadenzeAutomezzi, so the order must stay the
// same. Tipo is the stored reminder kind, not the kind given to GetScadData: an inspection is 7
// here and 8 there.
constexpr ReminderText kReminders[] = {
    {SCADENZA_TIPO_BOLLO, "Scadenza Bollo per %s %s", "Occorre rinnovare il bollo per %s %s."},
    {SCADENZA_TIPO_ASSICURAZIONE, "Scadenza Assicurazione per %s %s", "Occorre rinnovare l'assicurazione per %s %s."},
    {SCADENZA_TIPO_REVISIONE, "Revisione per %s %s", "Occorre fare la revisione di %s %s."},
};

// The first open reminder of the vehicle and kind; 0 when there is none, -1 when the look-up
// cannot be run.
long FindOpenReminder(db::CSession& session, LONG idAutomezzo, int tipo)
{
    std::unique_ptr<db::Statement> st;
    if (FAILED(session.GetConnection()->Prepare(
            "SELECT IDScadenza FROM Scadenze WHERE IDHelper = ? AND Tipo = ? AND Chiuso = 0", st)) ||
        FAILED(st->BindInt(1, idAutomezzo)) || FAILED(st->BindInt(2, tipo)) || FAILED(st->Execute()))
        return -1;
    // No order is asked for, so among several open reminders the engine decides which one comes
    // back.
    return st->MoveNext() == S_OK ? static_cast<long>(st->GetInt(0)) : 0;
}

// Creates the reminder of a deadline, or moves the open one to the new date. S_OK, or the
// failure of its write.
HRESULT WriteReminder(db::CSession& session, long idDitta, const Vehicle& v, const ReminderText& text,
                      const COleDateTime& due)
{
    const long open = FindOpenReminder(session, v.id, text.tipo);
    // A failed look-up must not pass for "none", or a second open reminder would be inserted
    // beside the first.
    if (open < 0)
        return S_OK;
    auto set = std::make_unique<MOVIMENTI::CScadenzeSet>(); // notes: a large record
    set->m_IDDittaParam = static_cast<LONG>(idDitta);
    set->m_IDScadenzaParam = static_cast<LONG>(open);
    if (set->OpenRowset(session) != S_OK)
        return S_OK;
    // With no open reminder the rowset serves only for the insert, so no row is looked for.
    const bool found = open > 0 && set->MoveFirst() == S_OK;
    if (open > 0 && !found)
        return S_OK; // the open reminder belongs to no row this company can write
    // The reminder lasts two hours: due at 08:30, it ends at 10:30.
    const COleDateTime end = due + COleDateTimeSpan(0, 2, 0, 0);
    set->m_DataInit = due;
    set->m_DataInitLength = sizeof(DATE);
    set->m_DataInitStatus = DBSTATUS_S_OK;
    set->m_DataEnd = end;
    set->m_DataEndLength = sizeof(DATE);
    set->m_DataEndStatus = DBSTATUS_S_OK;
    // On an open reminder only the two dates are changed; its texts and notes are left as they
    // are.
    if (found) {
        const HRESULT hr = set->SetData(1);
        return FAILED(hr) ? hr : S_OK;
    }
    set->m_IDDitta = static_cast<LONG>(idDitta);
    set->m_IDDittaStatus = DBSTATUS_S_OK;
    set->m_Tipo = static_cast<short>(text.tipo);
    set->m_TipoStatus = DBSTATUS_S_OK;
    set->m_IDHelper = v.id;
    set->m_IDHelperStatus = DBSTATUS_S_OK;
    SetTextColumn(set->m_Oggetto, set->m_OggettoLength, set->m_OggettoStatus,
                  wxString::Format(wxString::FromUTF8(text.oggetto), v.nome, v.targa));
    SetTextColumn(set->m_Descrizione, set->m_DescrizioneLength, set->m_DescrizioneStatus,
                  wxString::Format(wxString::FromUTF8(text.descrizione), v.nome, v.targa));
    set->m_Chiuso = 0;
    set->m_ChiusoStatus = DBSTATUS_S_OK;
    set->m_Ricorsivo = 0;
    set->m_RicorsivoStatus = DBSTATUS_S_OK;
    set->m_TimeRicStatus = DBSTATUS_S_ISNULL;
    set->m_NotesStatus = DBSTATUS_S_ISNULL;
    // Success codes other than S_OK are folded into S_OK, so callers see either S_OK or a failure.
    const HRESULT hr = set->Insert(1);
    return FAILED(hr) ? hr : S_OK;
}

// A reminder's write in a savepoint of its own: a failure is passed over (the next run writes
// it again) with nothing of it left, but another workstation's lock past the wait, or a server
// out of reach, is handed back for the save around it to tell and try again.
HRESULT StoreReminder(db::CSession& session, long idDitta, const Vehicle& v, const ReminderText& text,
                      const COleDateTime& due)
{
    db::CSavepoint guard(session);
    HRESULT hr = guard.Start();
    if (SUCCEEDED(hr))
        hr = WriteReminder(session, idDitta, v, text, due);
    // The reminder counts as stored only once the savepoint is released, so a failed release is
    // treated like a failed write.
    if (SUCCEEDED(hr))
        hr = guard.Release();
    if (SUCCEEDED(hr))
        return S_OK;
    // The guard's destructor takes the reminder back; the failure's records stay the last ones.
    return db::LockWaitFailed(session) || db::IsConnectionLost(session.GetErrorRecords()) ? hr : S_OK;
}

} // namespace

HRESULT RecalcScadenzeAutomezzi(db::CSession& session, long idDitta, long idAutomezzo, const COleDateTime& now)
{
    for (const Vehicle& v : SelectVehicles(session, idDitta, idAutomezzo)) {
        // All three dates are worked out before anything is written for this vehicle.
        const COleDateTime due[3] = {GetScadData(session, idDitta, v.id, SCADDATA_BOLLO, now),
                                     GetScadData(session, idDitta, v.id, SCADDATA_ASSICURAZIONE, now),
                                     GetScadData(session, idDitta, v.id, SCADDATA_REVISIONE, now)};
        // An interval of 15000 and a last oil reading of 82000 give 97000. Without a reading the
        // figure is the interval alone.
        const double olio = v.kmCambioOlio + ReadKm(session, kOilKm, v.id);
        const double kmBolle = ReadKm(session, kBolleKm, v.id);
        const double kmFatture = ReadKm(session, kFattureKm, v.id);
        // A source without readings gives 0, so the larger value also covers a vehicle found in
        // only one of them: 84200 and 85000 give 85000, 0 and 84200 give 84200.
        const double totKm = kmFatture > kmBolle ? kmFatture : kmBolle;
        const HRESULT hr = WriteSummary(session, v.id, due, olio, totKm);
        if (FAILED(hr))
            return session.Failed(hr);
        // An invalid deadline is passed over: no reminder is created, and one already open keeps
        // its dates.
        for (int i = 0; i < 3; ++i)
            if (due[i].GetStatus() == COleDateTime::valid)
                if (const HRESULT step = StoreReminder(session, idDitta, v, kReminders[i], due[i]); FAILED(step))
                    return step;
    }
    return S_OK;
}

// Returns nothing, so a caller that must undo its own work on failure needs
// RecalcScadenzeAutomezzi instead.
void CalcScad(db::CSession& session, long idDitta, long idAutomezzo, const COleDateTime& now)
{
    const HRESULT hr = RecalcScadenzeAutomezzi(session, idDitta, idAutomezzo, now);
    if (FAILED(hr))
        GetOleError(hr);
}
