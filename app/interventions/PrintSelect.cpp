#include "interventions/PrintSelect.h"

#include "core/MaintenanceInterval.h"
#include "core/records/ImpiantiScadSet.h"
#include "db/Provider.h"
#include "utl/Csv.h"
#include "utl/Format.h"
#include "win/durable.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>

namespace printsel {

namespace {

bool IsYes(const std::optional<short>& value)
{
    // Older data hold −1 for yes: any value but 0 is yes.
    return value && *value != 0;
}

// The flue-gas test's day in a year; 29 February falls on the 28th in a year without it.
COleDateTime TestDay(const DBDATE& dataFumi, int year)
{
    COleDateTime day;
    int dayOfMonth = dataFumi.day;
    if (dataFumi.month == 2 && dayOfMonth == 29 && !(year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)))
        dayOfMonth = 28;
    day.SetDate(year, dataFumi.month, dayOfMonth);
    return day;
}

bool HasValue(DBSTATUS status) { return status == DBSTATUS_S_OK || status == DBSTATUS_S_TRUNCATED; }

template <class V>
std::optional<V> ValueOf(const V& value, DBSTATUS status)
{
    return HasValue(status) ? std::optional<V>(value) : std::nullopt;
}

std::optional<wxString> TextOf(const wchar_t* value, DBSTATUS status)
{
    return HasValue(status) ? std::optional<wxString>(wxString(value)) : std::nullopt;
}

// The texts below are built for every listed row: their literals are wide, so that no
// narrow text is converted each time.

// Adds a part after a separator, the separator only when the text is not empty.
void Append(wxString& text, const wchar_t* separator, const std::optional<wxString>& part)
{
    if (!part)
        return;
    if (!text.empty())
        text += separator;
    text += *part;
}

// "Surname Name", then the company alone or after " - ".
wxString PersonText(const std::optional<wxString>& cognome, const std::optional<wxString>& nome,
                    const std::optional<wxString>& ragSoc)
{
    wxString text;
    if (cognome && nome) {
        text = *cognome;
        text += L' ';
        text += *nome;
    }
    Append(text, L" - ", ragSoc);
    return text;
}

wxString AddressText(const std::optional<wxString>& tipoInd, const std::optional<wxString>& indirizzo,
                     const std::optional<wxString>& numCiv)
{
    wxString text;
    Append(text, L"", tipoInd);
    Append(text, L" ", indirizzo);
    Append(text, L", ", numCiv);
    return text;
}

wxString TownText(const std::optional<wxString>& cap, const std::optional<wxString>& comune,
                  const std::optional<wxString>& provincia)
{
    wxString text;
    Append(text, L"", cap);
    Append(text, L" ", comune);
    if (provincia) {
        text += text.empty() ? L"(" : L" (";
        text += *provincia;
        text += L')';
    }
    return text;
}

wxString PhoneText(const std::optional<wxString>& telefono, const std::optional<wxString>& cellulare)
{
    wxString text;
    Append(text, L"", telefono);
    if (cellulare) {
        text += text.empty() ? L"Cell. " : L" - Cell. ";
        text += *cellulare;
    }
    return text;
}

wxString DueText(bool test, const std::optional<LONG>& anniVer)
{
    if (test)
        return L"Prova fumi mezza stagione di riscaldamento";
    if (!anniVer)
        return wxString();
    if (*anniVer == maint::kAnniVerSixMonths)
        return L"Manutenzione ordinaria ogni 6 mesi";
    if (*anniVer > 1)
        return wxString::Format(L"Manutenzione ordinaria ogni %d anni", static_cast<int>(*anniVer));
    return L"Manutenzione ordinaria ogni anno";
}

std::optional<wxString> StatementText(db::Statement& st, int col)
{
    if (st.IsNull(col))
        return std::nullopt;
    const std::string_view text = st.GetText(col);
    return wxString::FromUTF8(text.data(), text.size());
}

std::optional<COleDateTime> StatementDate(db::Statement& st, int col)
{
    DBTIMESTAMP ts{};
    if (st.IsNull(col) || !st.GetDate(col, ts))
        return std::nullopt;
    DBDATE d;
    d.year = ts.year;
    d.month = ts.month;
    d.day = ts.day;
    return DBDateToOleDate(d);
}

// The side columns of the listed plants. On the file engine they are read after the rule has
// chosen the plants, by a few statements over a few hundred plants each; on the server they
// come with the plants' own statement (see CDueRowsSet), as every statement there costs a
// round trip. A statement that cannot run leaves its column empty.
class SideColumns {
public:
    static constexpr int kKeys = 256;

    explicit SideColumns(const db::CSession& session) : m_session(session) {}

    void ReadFor(const std::vector<LONG>& plants)
    {
        // The first burner by its key; the plant's own dates.
        Read("SELECT IDImpianto, Matricola FROM Bruciatori WHERE IDImpianto IN (%s) ORDER BY IDImpianto, IDBruciatore",
             plants, [this](LONG plant, db::Statement& st) { m_burner.try_emplace(plant, StatementText(st, 1)); });
        Read("SELECT IDImpianto, DataRealizzo, DataInstallazione FROM Impianti WHERE IDImpianto IN (%s)", plants,
             [this](LONG plant, db::Statement& st) {
                 m_firstDate.try_emplace(plant, FirstDate{StatementDate(st, 1), StatementDate(st, 2)});
             });
        // Of the visits, one row a plant: the maintainer of its newest visit (a visit without a
        // date never the newest, the same order on both engines) and the day of its newest visit
        // with a combustion test.
        Read("SELECT IDImpianto, IDManutentore, ProvaFumi FROM (SELECT IDImpianto, IDManutentore, MAX(CASE WHEN "
             "RendComb <> 0 THEN DataIntervento END) OVER (PARTITION BY IDImpianto) AS ProvaFumi, ROW_NUMBER() OVER "
             "(PARTITION BY IDImpianto ORDER BY CASE WHEN DataIntervento IS NULL THEN 1 ELSE 0 END, DataIntervento "
             "DESC, IDIntervento DESC) AS n FROM Interventi WHERE IDImpianto IN (%s)) v WHERE n = 1",
             plants, [this](LONG plant, db::Statement& st) {
                 m_technician.try_emplace(plant, st.IsNull(1) ? std::nullopt
                                                               : std::optional<LONG>(static_cast<LONG>(st.GetInt(1))));
                 if (!st.IsNull(2))
                     m_test.try_emplace(plant, StatementDate(st, 2));
             });
    }

    // A listed plant's side columns as the server's statement gives them.
    void Take(LONG plant, std::optional<wxString> burner, std::optional<COleDateTime> lit,
              std::optional<COleDateTime> installed, std::optional<LONG> technician, std::optional<COleDateTime> test)
    {
        m_burner.try_emplace(plant, std::move(burner));
        m_firstDate.try_emplace(plant, FirstDate{lit, installed});
        m_technician.try_emplace(plant, technician);
        if (test)
            m_test.try_emplace(plant, test);
    }

    // The serial number of the plant's first burner.
    std::optional<wxString> FirstBurnerSerial(LONG plant) const
    {
        const auto it = m_burner.find(plant);
        return it == m_burner.end() ? std::nullopt : it->second;
    }

    // " (prima accensione: …)" or " (installazione: …)", from the plant record.
    wxString FirstDateText(LONG plant) const
    {
        const auto it = m_firstDate.find(plant);
        if (it == m_firstDate.end())
            return wxString();
        if (const auto& lit = it->second.lit)
            return wxString::Format(L" (prima accensione: %s)", FormatDate(*lit));
        if (const auto& installed = it->second.installed)
            return wxString::Format(L" (installazione: %s)", FormatDate(*installed));
        return wxString();
    }

    // The newest visit with a combustion test.
    std::optional<COleDateTime> LastTest(LONG plant) const
    {
        const auto it = m_test.find(plant);
        return it == m_test.end() ? std::nullopt : it->second;
    }

    // The technician text of the maintainer of the plant's newest visit.
    wxString LastTechnician(LONG plant)
    {
        const auto it = m_technician.find(plant);
        if (it == m_technician.end() || !it->second)
            return wxString();
        LoadMaintainers();
        const auto found = m_maintainers.find(*it->second);
        return found == m_maintainers.end() ? wxString() : found->second;
    }

private:
    struct FirstDate {
        std::optional<COleDateTime> lit, installed;
    };

    // Runs the statement over the plants, kKeys at a time; `read` gets each row with its plant.
    template <class Handler>
    void Read(const char* sqlFormat, const std::vector<LONG>& plants, Handler read)
    {
        if (plants.empty() || !m_session.GetConnection())
            return;
        std::string places = "?";
        for (int i = 1; i < kKeys; ++i)
            places += ", ?";
        std::string sql = sqlFormat;
        sql.replace(sql.find("%s"), 2, places);
        std::unique_ptr<db::Statement> st;
        if (FAILED(m_session.GetConnection()->Prepare(sql, st)))
            return;
        for (std::size_t first = 0; first < plants.size(); first += kKeys) {
            // Places past the last plant repeat the first, which finds nothing new.
            for (int i = 0; i < kKeys; ++i) {
                const std::size_t at = first + static_cast<std::size_t>(i);
                st->BindInt(i + 1, plants[at < plants.size() ? at : first]);
            }
            if (FAILED(st->Execute()))
                return;
            while (st->MoveNext() == S_OK)
                if (!st->IsNull(0))
                    read(static_cast<LONG>(st->GetInt(0)), *st);
            st->Close();
        }
    }

    // The maintainers are few: read once, looked up by key.
    void LoadMaintainers()
    {
        if (m_bMaintainersRead)
            return;
        m_bMaintainersRead = true;
        std::unique_ptr<db::Statement> st;
        if (!m_session.GetConnection() ||
            FAILED(m_session.GetConnection()->Prepare("SELECT IDManutentore, RagSoc, Nome, Cognome FROM Manutentori", st)) ||
            FAILED(st->Execute()))
            return;
        while (st->MoveNext() == S_OK)
            if (!st->IsNull(0))
                m_maintainers[static_cast<LONG>(st->GetInt(0))] =
                    TechnicianText(StatementText(*st, 1), StatementText(*st, 2), StatementText(*st, 3));
    }

    const db::CSession& m_session;
    std::unordered_map<LONG, std::optional<wxString>> m_burner;
    std::unordered_map<LONG, FirstDate> m_firstDate;
    std::unordered_map<LONG, std::optional<COleDateTime>> m_test;
    std::unordered_map<LONG, std::optional<LONG>> m_technician;
    std::map<LONG, wxString> m_maintainers;
    bool m_bMaintainersRead = false;
};

// What a listed row still needs from the side columns once every plant is chosen.
struct PendingSide {
    std::size_t burnerAt = wxString::npos; // where the first burner's serial goes in the boiler text
    bool neverMaintained = false;
};

// The texts of a listed row from the plants query's current row; the side columns come later.
Row MakeRow(const _CImpiantiScadSetAccessor& s, bool test, PendingSide& pending)
{
    Row row;
    row.idImpianto = s.m_IDImpianto;
    row.image = HasValue(s.m_PagatoStatus) && s.m_Pagato == 0 ? 1 : 0;
    auto& t = row.texts;
#define TEXT_OF(column) TextOf(s.m_##column, s.m_##column##Status)
    t[kColOccupante] = PersonText(TEXT_OF(CognomeOcc), TEXT_OF(NomeOcc), TEXT_OF(RagSocOcc));
    t[kColIndirizzoOcc] = AddressText(TEXT_OF(TipoIndOcc), TEXT_OF(IndirizzoOcc), TEXT_OF(NumCivOcc));
    t[kColComuneOcc] = TownText(TEXT_OF(CapOcc), TEXT_OF(ComuneOcc), TEXT_OF(ProvinciaOcc));
    t[kColTelefonoOcc] = PhoneText(TEXT_OF(TelefonoOcc), TEXT_OF(CellulareOcc));
    t[kColProprietario] = PersonText(TEXT_OF(CognomeTit), TEXT_OF(NomeTit), TEXT_OF(RagSocTit));
    t[kColIndirizzoTit] = AddressText(TEXT_OF(TipoIndTit), TEXT_OF(IndirizzoTit), TEXT_OF(NumCivTit));
    t[kColComuneTit] = TownText(TEXT_OF(CapTit), TEXT_OF(ComuneTit), TEXT_OF(ProvinciaTit));
    t[kColTelefonoTit] = PhoneText(TEXT_OF(TelefonoTit), TEXT_OF(CellulareTit));
    t[kColResponsabile] = PersonText(TEXT_OF(CognomeTR), TEXT_OF(NomeTR), TEXT_OF(RagSocTR));

    // The boiler: its code, its serial with the first burner's, model, maker and year.
    wxString& boiler = t[kColCaldaia];
    if (const auto code = HasValue(s.m_CodCatStatus) ? TEXT_OF(CodCat) : TEXT_OF(CodiceImpianto))
        boiler = L"Cod:" + *code;
    // Each part as "<label><value>" after " - ".
    const auto part = [&boiler](const wchar_t* label, const std::optional<wxString>& value) {
        if (!value)
            return false;
        if (!boiler.empty())
            boiler += L" - ";
        boiler += label;
        boiler += *value;
        return true;
    };
    if (part(L"Matr:", TEXT_OF(Matricola)))
        pending.burnerAt = boiler.length();
    part(L"Mod:", TEXT_OF(Modello));
    part(L"Costr:", TEXT_OF(Costruttore));
    part(L"Anno:", TEXT_OF(Anno));
#undef TEXT_OF

    if (HasValue(s.m_DataInterventoStatus)) {
        const COleDateTime visit = DBDateToOleDate(s.m_DataIntervento);
        t[kColUltimaManutenzione] = FormatDate(visit);
        row.date5 = visit.DateOnly().m_dt;
    } else {
        pending.neverMaintained = true;
    }
    t[kColTipo] = DueText(test, ValueOf(s.m_AnniVer, s.m_AnniVerStatus));
    return row;
}

void AddSideColumns(Row& row, const PendingSide& pending, SideColumns& side)
{
    auto& t = row.texts;
    if (pending.burnerAt != wxString::npos)
        if (const auto burner = side.FirstBurnerSerial(row.idImpianto))
            t[kColCaldaia].insert(pending.burnerAt, L" (" + *burner + L")");
    if (pending.neverMaintained)
        t[kColUltimaManutenzione] = L"Mai effettuata" + side.FirstDateText(row.idImpianto);
    if (const auto lastTest = side.LastTest(row.idImpianto)) {
        t[kColUltimaProvaFumi] = FormatDate(*lastTest);
        row.date6 = lastTest->DateOnly().m_dt;
    } else {
        t[kColUltimaProvaFumi] = L"Mai effettuata";
    }
    t[kColManutentore] = side.LastTechnician(row.idImpianto);
}

} // namespace

// ---- the rule ------------------------------------------------------------------------------

CDueRule::CDueRule(const RuleOptions& options)
    : m_start(options.start.DateOnly()), m_end(options.end.DateOnly()), m_nTestYear(options.end.GetYear()),
      m_options(options)
{
}

Verdict CDueRule::Next(const RuleRow& row)
{
    if (!m_options.town.empty() && row.comuneOcc && *row.comuneOcc != m_options.town)
        return Verdict::Skip;
    if (row.idImpianto && m_listed.count(*row.idImpianto))
        return Verdict::Skip;
    const auto inPeriod = [this](const COleDateTime& day) { return day.IsValid() && m_start <= day && day <= m_end; };
    COleDateTime due;
    due.SetStatus(COleDateTime::invalid);
    if (row.anniVer && row.dataIntervento)
        due = maint::DueDate(DBDateToOleDate(*row.dataIntervento), row.anniVer);
    const auto list = [this, &row](Verdict verdict) {
        if (row.idImpianto)
            m_listed.insert(*row.idImpianto);
        return verdict;
    };

    // The mid-season flue-gas test in the period, unless a maintenance due earlier in the period
    // covers it.
    if (row.dataFumi) {
        const COleDateTime test = TestDay(*row.dataFumi, m_nTestYear);
        if (inPeriod(test)) {
            const bool counted = (m_options.bChecksCount && IsYes(row.controllo)) ||
                (m_options.bCleaningsCount && IsYes(row.pulizia));
            if (!(inPeriod(due) && counted && test > due))
                return list(Verdict::Test);
        }
    }

    // The maintenance: the plant's newest visit that counts.
    if ((!m_options.bCleaningsCount && IsYes(row.pulizia)) || (!m_options.bChecksCount && IsYes(row.controllo)))
        return Verdict::Skip;
    if (!row.idImpianto || row.idImpianto == m_lastPlant)
        return Verdict::Skip;
    m_lastPlant = row.idImpianto;
    if (!row.anniVer || !row.dataIntervento)
        return m_options.bAlmenoUna ? Verdict::Skip : list(Verdict::Maintenance);
    return inPeriod(due) ? list(Verdict::Maintenance) : Verdict::Skip;
}

bool IsPeriodTooShort(const COleDateTime& start, const COleDateTime& end)
{
    if (start > end || start == end)
        return true;
    const double days = (end - start).GetTotalDays();
    return static_cast<long>(days + 0.5 / 86400.0) <= 0;
}

// ---- the fill ------------------------------------------------------------------------------

namespace {

// The columns of the plants-with-visits record, in the order it binds them.
const char* const kScadColumns[] = {
    "Impianti.AnniVer", "Impianti.Anno", "Impianti.CapOcc", "Impianti.CapTit", "Impianti.CellulareOcc",
    "Impianti.CellulareTit", "Impianti.CodCat", "Impianti.CodiceImpianto", "Impianti.CognomeOcc",
    "Impianti.CognomeTR", "Impianti.CognomeTit", "Impianti.ComuneOcc", "Impianti.ComuneTit", "Impianti.Costruttore",
    "Impianti.DataFumi", "Interventi.DataIntervento", "Impianti.IndirizzoOcc", "Impianti.IndirizzoTit",
    "Impianti.Matricola", "Impianti.Modello", "Impianti.NumCivOcc", "Impianti.NumCivTit", "Impianti.NomeOcc",
    "Impianti.NomeTR", "Impianti.NomeTit", "Impianti.ProvinciaOcc", "Impianti.ProvinciaTit", "Impianti.RagSocOcc",
    "Impianti.RagSocTR", "Impianti.RagSocTit", "Impianti.IDImpianto", "Impianti.TelefonoOcc", "Impianti.TelefonoTit",
    "Impianti.TipoIndOcc", "Impianti.TipoIndTit", "Interventi.Pulizia", "Interventi.Controllo", "Interventi.Pagato",
};

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// The side columns the server's statement adds after the record's own 38 (DueRowsQuery): the
// first burner's serial, the plant's dates, the maintainer of the newest visit and the day of
// the newest combustion test. Read with the shown columns, for the listed rows only.
class _CDueRowsSetAccessor : public _CImpiantiScadSetAccessor {
public:
    wchar_t m_Bruciatore[50 + 1]{};
    DBLENGTH m_BruciatoreLength{};
    DBSTATUS m_BruciatoreStatus{};
    DBDATE m_DataRealizzo{};
    DBLENGTH m_DataRealizzoLength{};
    DBSTATUS m_DataRealizzoStatus{};
    DBDATE m_DataInstallazione{};
    DBLENGTH m_DataInstallazioneLength{};
    DBSTATUS m_DataInstallazioneStatus{};
    LONG m_IDManutentore{};
    DBLENGTH m_IDManutentoreLength{};
    DBSTATUS m_IDManutentoreStatus{};
    DBDATE m_ProvaFumi{};
    DBLENGTH m_ProvaFumiLength{};
    DBSTATUS m_ProvaFumiStatus{};

    void BindColumns(db::ColumnMap& map)
    {
        _CImpiantiScadSetAccessor::BindColumns(map);
        map.Accessor(1, false);
        map.Column(39, m_Bruciatore, m_BruciatoreLength, m_BruciatoreStatus);
        map.Column(40, m_DataRealizzo, m_DataRealizzoLength, m_DataRealizzoStatus);
        map.Column(41, m_DataInstallazione, m_DataInstallazioneLength, m_DataInstallazioneStatus);
        map.Column(42, m_IDManutentore, m_IDManutentoreLength, m_IDManutentoreStatus);
        map.Column(43, m_ProvaFumi, m_ProvaFumiLength, m_ProvaFumiStatus);
    }
};

class CDueRowsSet : public db::CCommand<db::CAccessor<_CDueRowsSetAccessor>> {};

std::optional<COleDateTime> DateOf(const DBDATE& value, DBSTATUS status)
{
    return HasValue(status) ? std::optional<COleDateTime>(DBDateToOleDate(value)) : std::nullopt;
}

// The file engine's record has no side columns: they are read after the fill.
void TakeSideColumns(const CImpiantiScadSet&, SideColumns&) {}

void TakeSideColumns(const CDueRowsSet& s, SideColumns& side)
{
    side.Take(s.m_IDImpianto, TextOf(s.m_Bruciatore, s.m_BruciatoreStatus),
              DateOf(s.m_DataRealizzo, s.m_DataRealizzoStatus),
              DateOf(s.m_DataInstallazione, s.m_DataInstallazioneStatus),
              ValueOf(s.m_IDManutentore, s.m_IDManutentoreStatus), DateOf(s.m_ProvaFumi, s.m_ProvaFumiStatus));
}

// Judges the rows of the open record and makes the listed ones; false when a row cannot be read.
template <class Set>
bool ListDueRows(Set& set, const FillOptions& options, FillResult& out, std::vector<PendingSide>& pending,
                 SideColumns& side)
{
    CDueRule rule(options);
    std::set<wxString> towns;
    const bool byTown = !options.town.empty();
    HRESULT hr = S_OK;
    while ((hr = set.MoveNext()) == S_OK) {
        RuleRow r{RuleColumns(set), std::nullopt};
        if (byTown)
            r.comuneOcc = TextOf(set.m_ComuneOcc, set.m_ComuneOccStatus);
        const Verdict verdict = rule.Next(r);
        if (verdict == Verdict::Skip)
            continue;
        if (set.GetData(1) != S_OK)
            return false;
        out.rows.push_back(MakeRow(set, verdict == Verdict::Test, pending.emplace_back()));
        TakeSideColumns(set, side);
        if (HasValue(set.m_ComuneOccStatus))
            towns.insert(wxString(set.m_ComuneOcc));
    }
    set.Close();
    out.towns.assign(towns.begin(), towns.end());
    return hr == DB_S_ENDOFROWSET;
}

} // namespace

std::string DueRowsQuery(const RuleOptions& options)
{
    // The rule passes over the visits that do not count and decides on a plant's newest that
    // does: that visit is chosen over the visits alone, and the plant is kept only when its
    // maintenance can fall due in the period (or it has no interval, no dated visit or no visit
    // at all). A plant whose flue-gas test may fall in the period, which the day and month of
    // DataFumi tell, comes with every visit. The bounds are generous: the rule still decides
    // every row it gets.
    const COleDateTime start = options.start.DateOnly(), end = options.end.DateOnly();
    // The test's day of the year as month * 100 + day: from the first of January when the
    // period crosses a year (the test falls in the year the period ends).
    const int lo = start.GetYear() < end.GetYear() ? 101 : start.GetMonth() * 100 + start.GetDay();
    int hi = end.GetMonth() * 100 + end.GetDay();
    if (hi == 228 && !IsLeapYear(end.GetYear()))
        hi = 229; // a test on 29 February falls on the 28th
    const auto day = [](const COleDateTime& d) { return "DATE '" + d.Format("%Y-%m-%d").utf8_string() + "'"; };
    const std::string from = day(start - COleDateTimeSpan(1.0)), to = day(end + COleDateTimeSpan(1.0));
    std::string counted = "1 = 1";
    if (!options.bCleaningsCount)
        counted += " AND COALESCE(Pulizia, 0) = 0";
    if (!options.bChecksCount)
        counted += " AND COALESCE(Controllo, 0) = 0";
    const std::string test = "(Impianti.DataFumi IS NOT NULL AND EXTRACT(MONTH FROM Impianti.DataFumi) * 100 + "
                             "EXTRACT(DAY FROM Impianti.DataFumi) BETWEEN " + std::to_string(lo) + " AND " +
                             std::to_string(hi) + ")";
    // The same days as maint::DueDate; intervals out of any real range are left to the rule.
    const std::string due = "(Impianti.AnniVer IS NULL OR v.DataIntervento IS NULL OR Impianti.AnniVer < 1 OR "
                            "Impianti.AnniVer > 1000 OR CAST(v.DataIntervento AS date) + CASE WHEN Impianti.AnniVer "
                            "= 60 THEN 183 ELSE 365 * Impianti.AnniVer END BETWEEN " + from + " AND " + to + ")";
    // One scan of the plants: a plant whose test may fall in the period (t.f) takes its visits
    // from w, any other its newest counted visit from v. (A second scan for the test's plants
    // alone is run by the server with parallel workers, whose start costs more than the scan.)
    const auto visitColumn = [](const std::string& name) {
        return "CASE WHEN t.f THEN w." + name + " ELSE v." + name + " END AS " + name;
    };
    std::string outer, columns;
    for (const char* column : kScadColumns) {
        const char* name = std::strchr(column, '.') + 1;
        const bool visit = std::strncmp(column, "Interventi.", 11) == 0;
        outer += std::string(outer.empty() ? "" : ", ") + "q." + name;
        columns += std::string(columns.empty() ? "" : ", ") + (visit ? visitColumn(name) : std::string(column));
    }
    // Of a plant whose test may fall in the period the rule decides at its first visit that
    // does not pass over for the maintenance (it lists the plant there, for the test or the
    // maintenance, or passes over it for good): the visits after that one are not sent.
    const std::string order = "ORDER BY DataIntervento DESC NULLS LAST, IDIntervento DESC";
    // The side columns, once a listed row: the first burner's serial, the plant's dates, the
    // maintainer of the newest visit (one without a date never the newest) and the day of the
    // newest combustion test.
    const std::string side =
        ", (SELECT b.Matricola FROM Bruciatori b WHERE b.IDImpianto = q.IDImpianto ORDER BY b.IDBruciatore LIMIT 1) "
        "AS Bruciatore, q.DataRealizzo, q.DataInstallazione, (SELECT x.IDManutentore FROM Interventi x WHERE "
        "x.IDImpianto = q.IDImpianto ORDER BY x.DataIntervento DESC NULLS LAST, x.IDIntervento DESC LIMIT 1) AS "
        "IDManutentore, (SELECT MAX(x.DataIntervento) FROM Interventi x WHERE x.IDImpianto = q.IDImpianto AND "
        "x.RendComb <> 0) AS ProvaFumi";
    return "SELECT " + outer + side + " FROM (SELECT " + columns + ", Impianti.TipoImp, Impianti.DataRealizzo, "
           "Impianti.DataInstallazione, " + visitColumn("IDIntervento") +
           " FROM Impianti CROSS JOIN LATERAL (SELECT " + test + " AS f) t LEFT JOIN (SELECT IDImpianto, "
           "IDIntervento, DataIntervento, Pulizia, Controllo, Pagato, ROW_NUMBER() OVER (PARTITION BY IDImpianto " +
           order + ") AS n FROM Interventi WHERE " + counted + ") v ON v.IDImpianto = Impianti.IDImpianto AND v.n = 1 "
           "LEFT JOIN LATERAL (SELECT IDIntervento, DataIntervento, Pulizia, Controllo, Pagato, COUNT(CASE WHEN " +
           counted + " THEN 1 END) OVER (" + order + " ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING) AS n FROM "
           "Interventi WHERE Interventi.IDImpianto = Impianti.IDImpianto AND t.f) w ON w.n = 0 WHERE t.f OR "
           "v.IDIntervento IS NOT NULL AND " + due + " OR v.IDIntervento IS NULL AND NOT EXISTS (SELECT 1 FROM "
           "Interventi x WHERE x.IDImpianto = Impianti.IDImpianto)) q WHERE q.TipoImp = ? ORDER BY q.IDImpianto, "
           "q.DataIntervento DESC NULLS LAST, q.IDIntervento DESC";
}

bool Fill(const db::CSession& session, const FillOptions& options, FillResult& result)
{
    FillResult out;
    std::vector<PendingSide> pending;
    SideColumns side(session);
    // On the server every row and every statement crosses the network: there the database
    // returns only the rows the rule needs, with their side columns. The file engine reads the
    // rows in its index's order, in the process, faster than it can choose them.
    if (session.GetEngine() == db::Engine::PostgreSQL) {
        CDueRowsSet set;
        set.m_TipoImpParam = options.tipoImp;
        const std::wstring command = wxString::FromUTF8(DueRowsQuery(options)).ToStdWstring();
        if (set.OpenRowset(session, command.c_str()) != S_OK)
            return false;
        // A listed row is copied whole each time the list grows (its texts cannot be moved):
        // the result, all at hand, bounds the rows listed.
        std::int64_t rowsRead = 0;
        if (set.GetRowCount(rowsRead) == S_OK && rowsRead > 0)
            out.rows.reserve(static_cast<std::size_t>(rowsRead));
        if (!ListDueRows(set, options, out, pending, side))
            return false;
    } else {
        CImpiantiScadSet set;
        set.m_TipoImpParam = options.tipoImp;
        if (set.OpenRowset(session) != S_OK || !ListDueRows(set, options, out, pending, side))
            return false;
        std::vector<LONG> plants;
        plants.reserve(out.rows.size());
        for (const Row& row : out.rows)
            plants.push_back(row.idImpianto);
        side.ReadFor(plants);
    }
    for (std::size_t i = 0; i < out.rows.size(); ++i)
        AddSideColumns(out.rows[i], pending[i], side);
    result = std::move(out);
    return true;
}

wxString TechnicianText(const std::optional<wxString>& ragSoc, const std::optional<wxString>& nome,
                        const std::optional<wxString>& cognome)
{
    wxString text;
    if (ragSoc)
        text = *ragSoc;
    if (nome && cognome)
        text += wxString::Format(text.empty() ? "P: %s %s" : " - %s %s", *nome, *cognome);
    else if (!text.empty())
        text = "A: " + text;
    return text;
}

std::vector<std::pair<wxString, LONG>> TechnicianChoices(const db::CSession& session)
{
    std::vector<std::pair<wxString, LONG>> choices;
    std::unique_ptr<db::Statement> st;
    if (!session.GetConnection() ||
        FAILED(session.GetConnection()->Prepare(
            "SELECT IDManutentore, RagSoc, Nome, Cognome FROM Manutentori WHERE IDManutentore > ? ORDER BY IDManutentore",
            st)) ||
        FAILED(st->BindInt(1, 0)) || FAILED(st->Execute()))
        return choices;
    while (st->MoveNext() == S_OK) {
        const wxString text = TechnicianText(StatementText(*st, 1), StatementText(*st, 2), StatementText(*st, 3));
        const wxString lower = text.Lower();
        const bool taken = std::any_of(choices.begin(), choices.end(),
                                       [&](const auto& c) { return c.first.Lower().StartsWith(lower); });
        if (!taken)
            choices.emplace_back(text, static_cast<LONG>(st->GetInt(0)));
    }
    return choices;
}

int CountBurners(const db::CSession& session, LONG plant)
{
    std::unique_ptr<db::Statement> st;
    if (!session.GetConnection() ||
        FAILED(session.GetConnection()->Prepare("SELECT COUNT(IDBruciatore) AS Totale FROM Bruciatori WHERE IDImpianto = ?",
                                                st)) ||
        FAILED(st->BindInt(1, plant)) || FAILED(st->Execute()) || st->MoveNext() != S_OK || st->IsNull(0))
        return 0;
    return static_cast<int>(st->GetInt(0));
}

std::vector<wxString> TechniciansByPage(const std::vector<long>& pagePlants,
                                        const std::vector<std::pair<long, wxString>>& plantTechnicians)
{
    const std::map<long, wxString> byPlant(plantTechnicians.begin(), plantTechnicians.end());
    std::vector<wxString> texts;
    texts.reserve(pagePlants.size());
    for (long plant : pagePlants) {
        const auto found = byPlant.find(plant);
        texts.push_back(found == byPlant.end() ? wxString() : found->second);
    }
    return texts;
}

// ---- sorting -------------------------------------------------------------------------------

int CompareRows(const Row& a, const Row& b, int column)
{
    if (column == kColUltimaManutenzione || column == kColUltimaProvaFumi) {
        // A row without a date counts as 1 January 1900; dates within half a second are equal.
        constexpr DATE kNoDate = 2.0;
        const DATE da = column == kColUltimaManutenzione ? a.date5 : a.date6;
        const DATE db = column == kColUltimaManutenzione ? b.date5 : b.date6;
        const double diff = (da == 0 ? kNoDate : da) - (db == 0 ? kNoDate : db);
        if (std::fabs(diff) < 0.5 / 86400.0)
            return 0;
        return diff < 0 ? -1 : 1;
    }
    return a.texts[static_cast<std::size_t>(column)].compare(b.texts[static_cast<std::size_t>(column)]);
}

void SortRows(std::vector<Row>& rows, int column, bool ascending)
{
    SortRows(rows, column, ascending, [](const Row& r) -> const Row& { return r; });
}

// ---- export --------------------------------------------------------------------------------

wxString TechnicianForFile(const wxString& cell)
{
    wxString text = cell;
    text.Replace("A:", "");
    text.Replace("P:", "");
    return text.Trim(true).Trim(false);
}

wxString CsvField(const wxString& field)
{
    return ::CsvField(field, ';');
}

wxString CsvText(const std::vector<std::array<wxString, kCsvFields>>& rows)
{
    wxString text = "Occupante;Indirizzo;Comune;Telefono;Caldaia;Ultima_Manutenzione;Ultima_Prova_Fumi;"
                    "Manutentore_Assegnato\n";
    for (const auto& fields : rows) {
        for (const wxString& field : fields)
            text += CsvField(field) + ";";
        text += "\n";
    }
    return text;
}

wxString TextLine(const std::array<wxString, kCsvFields>& fields)
{
    wxString line;
    for (std::size_t i = 0; i < fields.size(); ++i)
        line += (i ? " - " : "") + fields[i];
    return line;
}

namespace {

wxString Lines(const std::vector<wxString>& lines)
{
    wxString text = "Lista dei clienti da ispezionare\n\n\n";
    for (const wxString& line : lines)
        text += line + "\n";
    return text;
}

} // namespace

wxString TextFileText(const std::vector<wxString>& lines, const COleDateTime& start, const COleDateTime& end)
{
    return "Velmora Brivolta\n\n" + wxString::Format("Da %s a %s\n", FormatDate(start), FormatDate(end)) + Lines(lines);
}

wxString ReminderTextFileText(const std::vector<wxString>& lines, const COleDateTime& today, const wxString& webPage)
{
    return "Velmora Brivolta\n" + webPage + "\n\n" +
           wxString::Format("Da %s a %s\n", FormatDate(today), FormatDate(today + COleDateTimeSpan(15.0))) +
           Lines(lines);
}

bool WriteFile(const wxString& path, const wxString& text, wxString* pError)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return DurableWriteFile(path, utf8.data(), utf8.length(), pError);
}

} // namespace printsel
