/*
 * Rebuilds one shown day: its Easter date, working band and list of items. Load is the entry point
 * and runs in a fixed order: it sets m_date, refreshes Easter, empties m_items, sets the hours,
 * then appends the stored appointments and after them the computed deadlines. Both loaders read
 * m_date, so it has to be set before them. The helpers above turn database columns and their
 * status into texts, and BlockQuota spreads the due plants over two-hour blocks.
 */
#include "agenda/AgendaDay.h"

#include "core/records/AppuntamentiList.h"
#include "core/records/ImpiantiSet.h"

#include <algorithm>
#include <memory>

namespace agenda {

namespace {

constexpr DATE kHour = 1.0 / 24.0;
const wchar_t* const kDeadlineTitle = L"Manutenzione da Effettuare";

// Items that overlap the day, also those that begin the evening before or end the next
// morning: the parameters are the day's end and the day's start, in this order.
const wchar_t* const kOverlapCommand = L"SELECT * FROM Appuntamenti WHERE DataInit <= ? AND DataEnd >= ?";

DATE DayStart(const COleDateTime& date)
{
    return COleDateTime(date.GetYear(), date.GetMonth(), date.GetDay(), 0, 0, 0).m_dt;
}

DATE DayEnd(const COleDateTime& date)
{
    return COleDateTime(date.GetYear(), date.GetMonth(), date.GetDay(), 23, 59, 59).m_dt;
}

// The text of a column with its status; null as not present.
bool Text(const wchar_t* value, DBSTATUS status, wxString& out)
{
    // out keeps its old value when the status is not OK; BoilerText depends on this to start from
    // an empty string.
    if (status != DBSTATUS_S_OK)
        return false;
    out = wxString(value);
    return true;
}

// Takes the first source that is present: m_RagSocOcc, m_NomeOcc with m_CognomeOcc, m_RagSocTit,
// m_NomeTit with m_CognomeTit. A name without its surname, or the reverse, counts as absent and
// the search goes on.
wxString ClientText(const _CImpiantiSetAccessor& plant)
{
    wxString company, name, surname;
    if (Text(plant.m_RagSocOcc, plant.m_RagSocOccStatus, company))
        return company;
    if (Text(plant.m_NomeOcc, plant.m_NomeOccStatus, name) && Text(plant.m_CognomeOcc, plant.m_CognomeOccStatus, surname))
        return wxString::Format("%s %s", name, surname);
    if (Text(plant.m_RagSocTit, plant.m_RagSocTitStatus, company))
        return company;
    if (Text(plant.m_NomeTit, plant.m_NomeTitStatus, name) && Text(plant.m_CognomeTit, plant.m_CognomeTitStatus, surname))
        return wxString::Format("%s %s", name, surname);
    return wxString();
}

// Joins m_Costruttore and m_Caldaia with a space, or returns the one that is present; both null
// give an empty string.
wxString BoilerText(const _CImpiantiSetAccessor& plant)
{
    wxString boiler, model;
    Text(plant.m_Costruttore, plant.m_CostruttoreStatus, boiler);
    if (Text(plant.m_Caldaia, plant.m_CaldaiaStatus, model)) {
        if (boiler.empty())
            boiler = model;
        else
            boiler += wxString::Format(" %s", model);
    }
    return boiler;
}

} // namespace

// For 2024 g is 10, h 4, i 4, j 1 and l 3, which gives month 3 and day 31, so 31 March. l counts
// days from 28 March; for 2025 it is 23, so month is 4 and day 23 + 28 - 31 = 20. The divisions
// must stay integer divisions.
DATE ComputeEaster(int year)
{
    const int g = year % 19;
    const int c = year / 100;
    const int h = (c - c / 4 - (8 * c + 13) / 25 + 19 * g + 15) % 30;
    const int i = h - (h / 28) * (1 - (29 / (h + 1)) * ((21 - g) / 11));
    const int j = (year + year / 4 + i + 2 - c + c / 4) % 7;
    const int l = i - j;
    const int month = 3 + (l + 40) / 44;
    const int day = l + 28 - 31 * (month / 4);
    return COleDateTime(year, month, day, 0, 0, 0).m_dt;
}

void WorkingHours::Clear()
{
    for (COleDateTime* time : {&start, &end, &pauseStart, &pauseEnd})
        time->SetStatus(COleDateTime::invalid);
}

wxString PlantDescription(const wxString& client, const wxString& boiler, const wxString& serial)
{
    if (client.empty())
        return wxString();
    wxString text = wxString::Format("Cliente %s, con caldaia %s e matricola %s", client, boiler, serial);
    if (text.length() > 250)
        text = text.Left(247) + "...";
    return text;
}

int BlockQuota(int n)
{
    // The quota n / 8 + 1 leaves plants out of the five blocks for some n (6, 7, 11 and
    // more); at least a fifth of them per block places every one.
    return std::max(n / 8 + 1, (n + 4) / 5);
}

CAgendaDay::CAgendaDay(DATE now)
{
    m_date = COleDateTime(now);
    UpdateEaster();
}

void CAgendaDay::SetWorkingHours(DATE start, DATE end, DATE pauseStart, DATE pauseEnd)
{
    m_hours.start = COleDateTime(start);
    m_hours.end = COleDateTime(end);
    m_hours.pauseStart = COleDateTime(pauseStart);
    m_hours.pauseEnd = COleDateTime(pauseEnd);
}

bool CAgendaDay::UpdateEaster()
{
    // m_nEasterYear starts at 0, so the first valid date computes Easter; later calls do so when
    // the year changes.
    if (!m_date.IsValid() || m_date.GetYear() == m_nEasterYear)
        return false;
    m_nEasterYear = m_date.GetYear();
    m_easter = COleDateTime(ComputeEaster(m_nEasterYear));
    return true;
}

bool CAgendaDay::Load(const db::CSession& session, DATE date, const VisitSettings& settings)
{
    m_date = COleDateTime(date);
    m_date.SetStatus(COleDateTime::valid);
    const bool easterChanged = UpdateEaster();
    m_items.clear();

    const int weekday = m_date.GetDayOfWeek(); // 1 Sunday .. 7 Saturday
    // Monday to Friday get 8 to 18 with a pause from 13 to 14, as fractions of a day. Otherwise
    // Clear removes the band that an earlier load may have left.
    if (weekday >= 2 && weekday <= 6)
        SetWorkingHours(8 * kHour, 18 * kHour, 13 * kHour, 14 * kHour);
    else
        m_hours.Clear();

    bool keepSelection = false;
    // Must run before m_nSelectedID is reset below, since it compares the stored ids with it. If
    // the query fails, keepSelection stays false and the selection is dropped.
    LoadAppointments(session, keepSelection);
    LoadDeadlines(session, settings);
    // A computed deadline never keeps the selection across a load.
    if (!keepSelection)
        m_nSelectedID = -1;
    return easterChanged;
}

void CAgendaDay::LoadAppointments(const db::CSession& session, bool& keepSelection)
{
    CAppuntamentiList list;
    list.m_DataInitParam = DayEnd(m_date);
    list.m_DataEndParam = DayStart(m_date);
    if (list.OpenRowset(session, kOverlapCommand) != S_OK)
        return;
    while (list.MoveNext() == S_OK) {
        // A row lacking start, end or subject is left out; a missing description just stays empty.
        if (list.m_DataInitStatus != DBSTATUS_S_OK || list.m_DataEndStatus != DBSTATUS_S_OK ||
            list.m_OggettoStatus != DBSTATUS_S_OK)
            continue;
        CAppuntamento item;
        item.m_dtInit = list.m_DataInit;
        item.m_dtEnd = list.m_DataEnd;
        item.m_strOggetto = wxString(list.m_Oggetto);
        if (list.m_DescrizioneStatus == DBSTATUS_S_OK)
            item.m_strDescrizione = wxString(list.m_Descrizione);
        item.m_nID = list.m_IDAppuntamento;
        item.m_nTipo = list.m_Tipo;
        if (item.m_nID == m_nSelectedID)
            keepSelection = true;
        m_items.push_back(item);
    }
}

void CAgendaDay::LoadDeadlines(const db::CSession& session, const VisitSettings& settings)
{
    const std::vector<LONG> due = DuePlants(session, settings, m_date.m_dt);
    if (due.empty())
        return;
    const int quota = BlockQuota(static_cast<int>(due.size()));
    DATE blockStart = DayStart(m_date) + 8 * kHour;
    DATE blockEnd = DayStart(m_date) + 10 * kHour;
    // blockEnd grows by repeated floating-point additions; the extra half second keeps rounding
    // from making a block that ends at 18:00 look past the limit.
    const DATE lastEnd = DayStart(m_date) + 18 * kHour + 0.5 / 86400.0;
    auto plant = std::make_unique<CImpiantiSet>(); // large: not on the stack
    int inBlock = 0;
    for (LONG key : due) {
        plant->m_IDImpiantoParam = key;
        const bool found = plant->OpenRowset(session) == S_OK && plant->MoveFirst() == S_OK;
        if (found) {
            const wxString client = ClientText(*plant);
            wxString serial;
            Text(plant->m_Matricola, plant->m_MatricolaStatus, serial);
            const wxString description = PlantDescription(client, BoilerText(*plant), serial);
            if (!client.empty()) {
                CAppuntamento item;
                item.m_dtInit = blockStart;
                item.m_dtEnd = blockEnd;
                item.m_strOggetto = kDeadlineTitle;
                item.m_strDescrizione = description;
                item.m_nID = key;
                item.m_nTipo = APPUNTAMENTO_CALCOLATO;
                m_items.push_back(item);
            }
        }
        plant->Close();
        if (!found)
            continue;
        // A plant that was found takes a place in its block even without client text; one not
        // found takes none. With 11 plants the quota is 3, so the blocks from 8, 10, 12 and 14
        // hold 3, 3, 3 and 2.
        if (++inBlock == quota) {
            inBlock = 0;
            blockStart += 2 * kHour;
            blockEnd += 2 * kHour;
            if (blockEnd > lastEnd)
                break;
        }
    }
}

} // namespace agenda
