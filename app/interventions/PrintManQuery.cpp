/*
 * Feeds the maintainers' time report from the database. ReadVisits runs the period's query and
 * turns each fetched record into one reused SourceRow, which it passes to the caller's function
 * before fetching the next; CMaintainerNames looks names up by key and remembers them. Column
 * values count only when their status is DBSTATUS_S_OK, so nulls reach the report as empty
 * optionals.
 */
#include "interventions/PrintManQuery.h"

#include "core/records/ManutentoriSet.h"
#include "core/records/PrintManSet.h"
#include "win/oledate.h"

namespace printman {

namespace {

std::optional<wxString> Text(const wchar_t* value, DBSTATUS status)
{
    if (status != DBSTATUS_S_OK)
        return std::nullopt;
    return wxString(value);
}

// A text into the reused row's own, whose buffer keeps its room from row to row.
void ReadText(std::optional<wxString>& out, const wchar_t* value, DBSTATUS status)
{
    if (status != DBSTATUS_S_OK)
        out.reset();
    else if (out)
        out->assign(value);
    else
        out.emplace(value);
}

template <class T>
std::optional<T> Value(T value, DBSTATUS status)
{
    return status == DBSTATUS_S_OK ? std::optional<T>(value) : std::nullopt;
}

// Seconds since midnight, the date part ignored: 08:30:00 gives 8 * 3600 + 30 * 60 = 30600. A null
// or unconvertible time gives no value.
std::optional<int> Seconds(DATE value, DBSTATUS status)
{
    OleDateParts parts;
    if (status != DBSTATUS_S_OK || !OleDateToParts(value, parts))
        return std::nullopt;
    return parts.hour * 3600 + parts.minute * 60 + parts.second;
}

// Every member of the reused row is written.
void ReadRow(const CPrintManPeriodSet& set, SourceRow& row)
{
    // The three parts are set or cleared together; CReportBuilder::Add leaves out a row without
    // them.
    if (set.m_DataInterventoStatus == DBSTATUS_S_OK) {
        row.year = set.m_DataIntervento.year;
        row.month = set.m_DataIntervento.month;
        row.day = set.m_DataIntervento.day;
    } else {
        row.year.reset();
        row.month.reset();
        row.day.reset();
    }
    row.pulizia = Value<int>(set.m_Pulizia, set.m_PuliziaStatus);
    row.controllo = Value<int>(set.m_Controllo, set.m_ControlloStatus);
    row.idManutentore = Value<long>(set.m_IDManutentore, set.m_IDManutentoreStatus);
    row.arrival = Seconds(set.m_OraArrivo, set.m_OraArrivoStatus);
    row.departure = Seconds(set.m_OraPartenza, set.m_OraPartenzaStatus);
    row.idIntervento = Value<long>(set.m_IDIntervento, set.m_IDInterventoStatus);
    row.idGruppo = Value<long>(set.m_IDGruppo, set.m_IDGruppoStatus);
    row.idImpianto = Value<long>(set.m_IDImpianto, set.m_IDImpiantoStatus);
    ReadText(row.cognomeOcc, set.m_CognomeOcc, set.m_CognomeOccStatus);
    ReadText(row.nomeOcc, set.m_NomeOcc, set.m_NomeOccStatus);
    ReadText(row.ragSocOcc, set.m_RagSocOcc, set.m_RagSocOccStatus);
}

} // namespace

bool ReadVisits(const db::CSession& session, DATE from, DATE to, const std::function<void(const SourceRow&)>& add)
{
    auto set = std::make_unique<CPrintManPeriodSet>(); // a large record: on the heap
    set->m_DataDalParam = from;
    set->m_DataAlParam = to;
    if (set->Open(session) != S_OK)
        return false;
    // One object serves all rows: add must copy what it wants to keep, since the next fetch
    // overwrites it.
    SourceRow row;
    for (HRESULT hr = set->MoveFirst(); hr == S_OK; hr = set->MoveNext()) {
        ReadRow(*set, row);
        add(row);
    }
    // A period without visits also gives true.
    return true;
}

wxString CMaintainerNames::Get(long id)
{
    auto found = m_names.find(id);
    if (found != m_names.end())
        return found->second;
    wxString name;
    CManutentoriSet set;
    set.m_IDManutentoreParam = static_cast<LONG>(id);
    if (set.Open(m_session) == S_OK && set.MoveFirst() == S_OK)
        name = MaintainerName(Text(set.m_Cognome, set.m_CognomeStatus), Text(set.m_Nome, set.m_NomeStatus),
                              Text(set.m_RagSoc, set.m_RagSocStatus), Text(set.m_Telefono, set.m_TelefonoStatus));
    // An unreadable maintainer is remembered too, as an empty name, so this object does not query
    // it again.
    m_names.emplace(id, name);
    return name;
}

} // namespace printman
