#include "core/upgrade/DatabaseUpgrade.h"

#include "core/schema/Schema.h"
#include "db/Utf8.h"
#include "core/records/CampiSet.h"
#include "core/records/LegacyTemplate.h"
#include "core/upgrade/BruciatoriSchedaSet.h"
#include "core/upgrade/IvaUpgradeSet.h"
#include "core/upgrade/OldDatabaseConversion.h"
#include "core/upgrade/RecordCopy.h"
#include "win/msgbox.h"

#include <wx/filename.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using Statements = std::initializer_list<const wchar_t*>;

bool Exec(db::CSession& session, const wchar_t* sql)
{
    return session.Execute(sql) == S_OK;
}

bool Exec(db::CSession& session, const wxString& sql)
{
    return Exec(session, sql.wc_str());
}

bool ExecAll(db::CSession& session, Statements statements)
{
    for (const wchar_t* sql : statements)
        if (!Exec(session, sql))
            return false;
    return true;
}

// One step's work in one transaction: committed when `body` succeeds, rolled back otherwise.
template <class Body>
bool InTransaction(db::CSession& session, Body body)
{
    if (session.StartTransaction() != S_OK)
        return false;
    if (!body() || session.Commit() != S_OK) {
        session.Abort();
        return false;
    }
    return true;
}

// A statement in the file database's form and in the server's.
struct DualStatement {
    const wchar_t* jet;
    const wchar_t* server;
};

bool ExecForEngine(db::CSession& session, std::initializer_list<DualStatement> statements)
{
    const bool server = session.GetEngine() == db::Engine::PostgreSQL;
    for (const auto& s : statements)
        if (!Exec(session, server ? s.server : s.jet))
            return false;
    return true;
}

// The earlier product's template, opened for the duration of a step.
class CLegacyDatabase {
public:
    ~CLegacyDatabase()
    {
        m_session.Close();
        m_dataSource.Close();
    }

    bool Open(const wxString& strProgramFolder)
    {
        if (strProgramFolder.empty())
            return false;
        const std::wstring connection = records::LegacyTemplateConnectionString(
            CDatabaseUpgrade::LegacyTemplatePath(strProgramFolder).ToStdWstring());
        return m_dataSource.OpenFromInitializationString(connection.c_str()) == S_OK &&
               m_session.Open(m_dataSource) == S_OK;
    }

    db::CSession& Session() { return m_session; }

private:
    db::CDataSource m_dataSource;
    db::CSession m_session;
};

// A table's columns as name, declared type and key flag, in order; empty when it does not exist.
std::vector<std::tuple<std::wstring, std::string, bool>> TableColumns(db::CSession& session, const char* table)
{
    std::vector<db::SchemaColumn> columns;
    std::vector<std::tuple<std::wstring, std::string, bool>> out;
    if (session.GetColumns(db::FromUtf8(table).c_str(), columns) != S_OK)
        return out;
    for (const auto& c : columns)
        out.emplace_back(wxString::FromUTF8(c.name).Lower().ToStdWstring(), c.declaredType, c.autoKey);
    return out;
}

// The number of rows of a table, -1 when it cannot be counted.
std::int64_t RowCount(db::CSession& session, const char* table)
{
    db::CCommand<db::CDynamicAccessor> query;
    std::int64_t count = -1;
    if (query.Open(session, db::FromUtf8(std::string("SELECT COUNT(*) FROM ") + table).c_str()) != S_OK ||
        query.MoveFirst() != S_OK || query.GetValue(1, count) != DBSTATUS_S_OK)
        return -1;
    return count;
}

// Before a table is copied out of the template: the database, at the version the step starts
// from, has no table of that name, unless an earlier attempt of this same step copied it and
// the program stopped before the step's commit (its version was never written, nothing else
// could use the table since). Such a copy, recognised by the template's own columns and
// number of rows, is dropped so that the step can copy it again. Any other table of that name
// is somebody else's: it stays as it is and the step fails (false).
bool DropLeftoverCopy(db::CSession& session, db::CSession& legacy, const char* table)
{
    const auto present = TableColumns(session, table);
    if (present.empty())
        return true;
    const std::int64_t rows = RowCount(session, table);
    if (present != TableColumns(legacy, table) || rows < 0 || rows != RowCount(legacy, table))
        return false;
    return Exec(session, wxString("DROP TABLE ") + table);
}

// Whole tables copied out of the template into the database file, with their rows: the
// template's session writes them into the main file (SELECT ... INTO ... IN), which cannot
// happen inside the main session's transaction. So the copy comes first; `rest` then runs in
// the step's transaction, and when either fails the tables copied so far are dropped again.
// A copy left by an attempt that was cut short before its commit is replaced.
template <class Rest>
bool CopyTablesThen(db::CDataSource& dataSource, db::CSession& session, const wxString& strProgramFolder,
                    std::initializer_list<const char*> tables, Rest rest)
{
    std::vector<const char*> copied;
    auto dropCopied = [&] {
        for (const char* table : copied)
            Exec(session, wxString("DROP TABLE ") + table);
    };
    {
        CLegacyDatabase legacy;
        if (dataSource.GetEngine() != db::Engine::SQLite || !legacy.Open(strProgramFolder))
            return false;
        const std::string path = db::QuoteLiteral(dataSource.GetParams().path);
        for (const char* table : tables) {
            const std::string sql = std::string("SELECT * INTO ") + table + " IN " + path + " FROM " + table;
            if (!DropLeftoverCopy(session, legacy.Session(), table) ||
                !Exec(legacy.Session(), db::FromUtf8(sql).c_str())) {
                dropCopied();
                return false;
            }
            copied.push_back(table);
        }
    }
    if (!InTransaction(session, rest)) {
        dropCopied();
        return false;
    }
    return true;
}

// The rows of Campi or Iva of the template appended to the database's table: every row, and
// the template's table must have rows.
template <class Set, class Fill>
bool CopyAllRows(db::CSession& from, db::CSession& to, const wchar_t* command, Fill fill)
{
    int rows = 0;
    bool allInserted = true;
    const upgrade::Opened opened = upgrade::CopyRows<Set, Set>(
        from, to, command,
        [&](const Set& s, Set& d) {
            fill(s, d);
            ++rows;
            return true;
        },
        [&](const Set&, Set&, bool ok) { allInserted = allInserted && ok; });
    return opened == upgrade::Opened::Both && rows > 0 && allInserted;
}

// The card numbers of the plants that share a plant code.
class _CSchedeCodiceAccessor {
public:
    LONG m_Scheda_n{};
    DBLENGTH m_Scheda_nLength{};
    DBSTATUS m_Scheda_nStatus{};
    wchar_t m_CodiceImpiantoParam[50 + 1]{};

    static void GetRowsetProperties(db::CDBPropSet* set) { db::GetReadRowsetProperties(set); }
    void BindColumns(db::ColumnMap& map) { map.Column(1, m_Scheda_n, m_Scheda_nLength, m_Scheda_nStatus); }
    void BindParameters(db::ParamMap& map) { map.Param(m_CodiceImpiantoParam); }
};

// Plants of 35 kW or more that share a plant code are merged into the first plant of that
// code: the others' burners and visits move to it and their rows go. The codes are bound as
// parameters, so any code (an apostrophe in it) finds its plants. Failures only skip a part:
// a plant whose burners or visits could not be moved stays.
void RegroupPlants(db::CSession& session)
{
    std::vector<std::wstring> codes;
    {
        db::CCommand<db::CDynamicAccessor> query;
        if (query.Open(session, L"SELECT DISTINCT CodiceImpianto FROM Controlli WHERE Potenza_nominale >= 35.0") != S_OK)
            return;
        for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
            std::wstring code;
            if (query.GetValue(1, code) == DBSTATUS_S_OK)
                codes.push_back(code.substr(0, 50));
        }
    }
    std::vector<LONG> merged;
    for (const auto& code : codes) {
        std::vector<LONG> plants;
        {
            db::CCommand<db::CAccessor<_CSchedeCodiceAccessor>> query;
            code.copy(query.m_CodiceImpiantoParam, 50);
            if (query.OpenRowset(session, L"SELECT Scheda_n FROM Controlli WHERE CodiceImpianto = ?") != S_OK)
                continue;
            for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext())
                plants.push_back(query.m_Scheda_nStatus == DBSTATUS_S_OK ? query.m_Scheda_n : 0);
        }
        if (plants.empty() || plants.front() <= 0)
            continue;
        const LONG kept = plants.front();
        for (std::size_t i = 1; i < plants.size(); ++i) {
            if (plants[i] <= 0)
                continue;
            // A plant whose burners or visits stayed behind is kept, so that none of them
            // points at a plant that no longer exists.
            const bool burnersMoved = Exec(
                session, wxString::Format("UPDATE Bruciatori SET Scheda_n = %d WHERE Scheda_n = %d", kept, plants[i]));
            const bool visitsMoved = Exec(
                session, wxString::Format("UPDATE Verifiche SET N_Impianto = %d WHERE N_Impianto = %d", kept, plants[i]));
            if (burnersMoved && visitsMoved)
                merged.push_back(plants[i]);
        }
    }
    for (LONG plant : merged)
        Exec(session, wxString::Format("DELETE FROM Controlli WHERE Scheda_n = %d", plant));
}

// Every visit of a plant of 35 kW or more becomes a visit group of its own, linked to the
// plant's first burner (0 when it has none). Failures only skip a visit.
void RelinkVisits(db::CSession& session)
{
    std::vector<std::pair<std::optional<LONG>, std::optional<LONG>>> rows;
    {
        db::CCommand<db::CDynamicAccessor> query;
        if (query.Open(session, L"SELECT Verifiche.N_verifica, Scheda_n FROM Controlli INNER JOIN Verifiche ON "
                                L"Controlli.Scheda_n = Verifiche.N_Impianto "
                                L"WHERE Controlli.Potenza_nominale >= 35.0") != S_OK)
            return;
        for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
            LONG visit = 0, plant = 0;
            const bool hasVisit = query.GetValue(1, visit) == DBSTATUS_S_OK;
            const bool hasPlant = query.GetValue(2, plant) == DBSTATUS_S_OK;
            rows.emplace_back(hasVisit ? std::optional<LONG>(visit) : std::nullopt,
                              hasPlant ? std::optional<LONG>(plant) : std::nullopt);
        }
    }
    LONG group = 1;
    for (const auto& [visit, plant] : rows) {
        if (!visit || *visit <= 0)
            continue;
        LONG burner = 0;
        if (plant && *plant >= 1) {
            auto burners = std::make_unique<CBruciatoriSchedaSet>();
            burners->m_Scheda_nParam = *plant;
            if (burners->OpenRowset(session, L"SELECT * FROM Bruciatori WHERE Scheda_n = ? ORDER BY IDBruciatore") ==
                    S_OK &&
                burners->MoveFirst() == S_OK && burners->m_IDBruciatoreStatus == DBSTATUS_S_OK)
                burner = burners->m_IDBruciatore;
        }
        if (Exec(session, wxString::Format("UPDATE Verifiche SET IDBruciatore = %d, IDGruppo = %d WHERE N_verifica = %d",
                                           burner, group, *visit)))
            ++group;
    }
}

constexpr Statements kGeneratorColumns = {
    L"ALTER TABLE Bruciatori ADD COLUMN CostruttoreGen TEXT(50)",
    L"ALTER TABLE Bruciatori ADD COLUMN ModelloGen TEXT(50)",
    L"ALTER TABLE Bruciatori ADD COLUMN MatricolaGen TEXT(50)",
    L"ALTER TABLE Bruciatori ADD COLUMN AnnoCostruzioneGen TEXT(4)",
    L"ALTER TABLE Bruciatori ADD COLUMN TipoGen TEXT(50)",
    L"ALTER TABLE Bruciatori ADD COLUMN EffEnergeticaGen TEXT(50)",
    L"ALTER TABLE Bruciatori ADD COLUMN PotenzaTermGen TEXT(50)",
    L"ALTER TABLE Bruciatori ADD COLUMN PotenzaFocGen TEXT(50)",
    L"ALTER TABLE Bruciatori ADD COLUMN FluidoTGen TEXT(50)",
    L"ALTER TABLE Bruciatori ADD COLUMN DataInstBruc DATETIME",
};

// The columns step 9 adds to the checks, with their first values.
constexpr Statements kChecksColumns = {
    L"ALTER TABLE Controlli ADD COLUMN Scala TEXT(50)",
    L"ALTER TABLE Controlli ADD COLUMN Descrizione TEXT(250)",
    L"ALTER TABLE Controlli ADD COLUMN Inteso TEXT(250)",
    L"ALTER TABLE Controlli ADD COLUMN Adibito INTEGER",
    L"ALTER TABLE Controlli ADD COLUMN Progetto BIT",
    L"UPDATE Controlli SET Progetto = FALSE",
    L"ALTER TABLE Controlli ADD COLUMN DescProgetto TEXT(250)",
    L"ALTER TABLE Controlli ADD COLUMN Normativa BIT",
    L"UPDATE Controlli SET Normativa = FALSE",
    L"ALTER TABLE Controlli ADD COLUMN DescNormativa TEXT(250)",
    L"ALTER TABLE Controlli ADD COLUMN CompAdatti BIT",
    L"UPDATE Controlli SET CompAdatti = FALSE",
    L"ALTER TABLE Controlli ADD COLUMN ImpSicurezza BIT",
    L"UPDATE Controlli SET ImpSicurezza = FALSE",
    L"ALTER TABLE Controlli ADD COLUMN Progetto57 BIT",
    L"UPDATE Controlli SET Progetto57 = TRUE",
    L"ALTER TABLE Controlli ADD COLUMN RelMat BIT",
    L"UPDATE Controlli SET RelMat = TRUE",
    L"ALTER TABLE Controlli ADD COLUMN SchemaImp BIT",
    L"UPDATE Controlli SET SchemaImp = TRUE",
    L"ALTER TABLE Controlli ADD COLUMN DichConf BIT",
    L"UPDATE Controlli SET DichConf = TRUE",
    L"ALTER TABLE Controlli ADD COLUMN Certificato BIT",
    L"UPDATE Controlli SET Certificato = TRUE",
    L"ALTER TABLE Controlli ADD COLUMN AttConf BIT",
    L"UPDATE Controlli SET AttConf = TRUE",
    L"ALTER TABLE Controlli ADD COLUMN AllFac1 TEXT(250)",
    L"ALTER TABLE Controlli ADD COLUMN AllFac2 TEXT(250)",
};

// The columns step 12 adds to the boiler-room checks, with their first values.
constexpr Statements kBoilerRoomColumns = {
    L"ALTER TABLE VerificheF ADD COLUMN SchemiIdraulici BIT",
    L"UPDATE VerificheF SET SchemiIdraulici = FALSE",
    L"ALTER TABLE VerificheF ADD COLUMN NoteSchemiIdraulici TEXT(50)",
    L"ALTER TABLE VerificheF ADD COLUMN SchemiElettrici BIT",
    L"UPDATE VerificheF SET SchemiElettrici = FALSE",
    L"ALTER TABLE VerificheF ADD COLUMN NoteSchemiElettrici TEXT(50)",
    L"ALTER TABLE VerificheF ADD COLUMN EsameLineeElettriche BIT",
    L"UPDATE VerificheF SET EsameLineeElettriche = TRUE",
};

// The plants' and visits' columns of step 20, with their first values.
constexpr std::initializer_list<DualStatement> kPlantAndVisitColumns = {
    {L"ALTER TABLE Impianti ADD COLUMN TipoImp SMALLINT", L"ALTER TABLE Impianti ADD TipoImp SMALLINT"},
    {L"UPDATE Impianti SET TipoImp = 0", L"UPDATE Impianti SET TipoImp = 0"},
    {L"ALTER TABLE Impianti ADD COLUMN Palazzo TEXT(20)", L"ALTER TABLE Impianti ADD Palazzo NVARCHAR(20)"},
    {L"ALTER TABLE Impianti ADD COLUMN PartIvaTit TEXT(11)",
     L"ALTER TABLE Impianti ADD PartIvaTit NVARCHAR(11)"},
    {L"ALTER TABLE Impianti ADD COLUMN PartIvaOcc TEXT(11)",
     L"ALTER TABLE Impianti ADD PartIvaOcc NVARCHAR(11)"},
    {L"ALTER TABLE Impianti ADD COLUMN PartIvaTR TEXT(11)", L"ALTER TABLE Impianti ADD PartIvaTR NVARCHAR(11)"},
    {L"ALTER TABLE Impianti ADD COLUMN PartIvaAmm TEXT(11)",
     L"ALTER TABLE Impianti ADD PartIvaAmm NVARCHAR(11)"},
    {L"ALTER TABLE Impianti ADD COLUMN CodGruppo TEXT(20)", L"ALTER TABLE Impianti ADD CodGruppo NVARCHAR(20)"},
    // The plant category: 1 from 35 kW, 0 below, none without a power.
    {L"ALTER TABLE Impianti ADD COLUMN CatImp SMALLINT", L"ALTER TABLE Impianti ADD CatImp SMALLINT"},
    {L"UPDATE Impianti SET CatImp = 0 WHERE Potenza < 35", L"UPDATE Impianti SET CatImp = 0 WHERE Potenza < 35"},
    {L"UPDATE Impianti SET CatImp = 1 WHERE Potenza >= 35",
     L"UPDATE Impianti SET CatImp = 1 WHERE Potenza >= 35"},
    {L"ALTER TABLE Impianti ADD COLUMN PotUtile TEXT(20)", L"ALTER TABLE Impianti ADD PotUtile NVARCHAR(20)"},
    {L"ALTER TABLE Interventi ADD COLUMN LibCompilato TEXT(5)",
     L"ALTER TABLE Interventi ADD LibCompilato NVARCHAR(5)"},
    {L"ALTER TABLE Interventi ADD COLUMN DurezzaAcqua TEXT(20)",
     L"ALTER TABLE Interventi ADD DurezzaAcqua NVARCHAR(20)"},
    {L"ALTER TABLE Interventi ADD COLUMN TrattRiscaldamento SMALLINT",
     L"ALTER TABLE Interventi ADD TrattRiscaldamento SMALLINT"},
    {L"UPDATE Interventi SET TrattRiscaldamento = 1", L"UPDATE Interventi SET TrattRiscaldamento = 1"},
    {L"ALTER TABLE Interventi ADD COLUMN TrattACS SMALLINT", L"ALTER TABLE Interventi ADD TrattACS SMALLINT"},
    {L"ALTER TABLE Interventi ADD COLUMN GenIdonei TEXT(5)", L"ALTER TABLE Interventi ADD GenIdonei NVARCHAR(5)"},
    {L"ALTER TABLE Interventi ADD COLUMN ScarIdonei TEXT(5)",
     L"ALTER TABLE Interventi ADD ScarIdonei NVARCHAR(5)"},
    {L"ALTER TABLE Interventi ADD COLUMN RegTempAmb TEXT(5)",
     L"ALTER TABLE Interventi ADD RegTempAmb NVARCHAR(5)"},
    {L"ALTER TABLE Interventi ADD COLUMN AssCombustibile TEXT(5)",
     L"ALTER TABLE Interventi ADD AssCombustibile NVARCHAR(5)"},
    {L"ALTER TABLE Interventi ADD COLUMN TenutaImp TEXT(5)", L"ALTER TABLE Interventi ADD TenutaImp NVARCHAR(5)"},
    {L"ALTER TABLE Interventi ADD COLUMN UNI10389 TEXT(5)", L"ALTER TABLE Interventi ADD UNI10389 NVARCHAR(5)"},
    {L"ALTER TABLE Interventi ADD COLUMN DepressioneFumo TEXT(20)",
     L"ALTER TABLE Interventi ADD DepressioneFumo NVARCHAR(20)"},
    {L"ALTER TABLE Interventi ADD COLUMN RendLegge TEXT(10)",
     L"ALTER TABLE Interventi ADD RendLegge NVARCHAR(10)"},
    {L"ALTER TABLE Interventi ADD COLUMN ModTermico TEXT(10)",
     L"ALTER TABLE Interventi ADD ModTermico NVARCHAR(10)"},
    {L"ALTER TABLE Interventi ADD COLUMN AdozValvole BIT", L"ALTER TABLE Interventi ADD AdozValvole BIT"},
    {L"UPDATE Interventi SET AdozValvole = FALSE", L"UPDATE Interventi SET AdozValvole = 0"},
    {L"ALTER TABLE Interventi ADD COLUMN IsolRete BIT", L"ALTER TABLE Interventi ADD IsolRete BIT"},
    {L"UPDATE Interventi SET IsolRete = FALSE", L"UPDATE Interventi SET IsolRete = 0"},
    {L"ALTER TABLE Interventi ADD COLUMN IntroSistema BIT", L"ALTER TABLE Interventi ADD IntroSistema BIT"},
    {L"UPDATE Interventi SET IntroSistema = FALSE", L"UPDATE Interventi SET IntroSistema = 0"},
    {L"ALTER TABLE Interventi ADD COLUMN SostSistema BIT", L"ALTER TABLE Interventi ADD SostSistema BIT"},
    {L"UPDATE Interventi SET SostSistema = FALSE", L"UPDATE Interventi SET SostSistema = 0"},
};

// Step 21: the plants' regional field and the visits' regional sheet.
constexpr std::initializer_list<DualStatement> kRegionalSheet = {
    {L"ALTER TABLE Impianti ADD COLUMN AltroLomb TEXT(50)", L"ALTER TABLE Impianti ADD AltroLomb NVARCHAR(50)"},
    {L"CREATE TABLE InterventiLomb ( IDInterventoLomb COUNTER PRIMARY KEY, IDIntervento INTEGER, COSecco "
     L"TEXT(20), Portata TEXT(20), RispettaBach BIT, "
     L"COFumi BIT, Rendimento BIT, Esercizio1 TEXT(20), LetturaInit1 TEXT(20), LetturaEnd1 TEXT(20), "
     L"Consumo1 TEXT(20), "
     L"Esercizio2 TEXT(20), LetturaInit2 TEXT(20), LetturaEnd2 TEXT(20), Consumo2 TEXT(20), "
     L"\tTrattAcqua1 TEXT(30), "
     L"Esercizio3 TEXT(20), Qt1 TEXT(20), Unit1 TEXT(20), Circuito1 SMALLINT, TrattAcqua2 TEXT(30), "
     L"Esercizio4 TEXT(20), Qt2 TEXT(20), Unit2 TEXT(20), Circuito2 SMALLINT, Combustibile1 TEXT(20), "
     L"Unit3 TEXT(20), "
     L"Esercizio5 TEXT(20), Acquisti1 TEXT(20), ScortaInit1 TEXT(20), ScortaEnd1 TEXT(20), Consumo3 "
     L"TEXT(20), Combustibile2 TEXT(20), Unit4 TEXT(20), "
     L"Esercizio6 TEXT(20), Acquisti2 TEXT(20), ScortaInit2 TEXT(20), ScortaEnd2 TEXT(20), Consumo4 "
     L"TEXT(20), Esercizio7 TEXT(20), LetturaInit3 TEXT(20), "
     L"LetturaEnd3 TEXT(20), Consumo5 TEXT(20), Esercizio8 TEXT(20), LetturaInit4 TEXT(20), LetturaEnd4 "
     L"TEXT(20), Consumo6 TEXT(20) )",
     L"CREATE TABLE InterventiLomb ( IDInterventoLomb INT IDENTITY PRIMARY KEY, IDIntervento INT, COSecco "
     L"NVARCHAR(20), Portata NVARCHAR(20), RispettaBach BIT, COFumi BIT, Rendimento BIT, Esercizio1 "
     L"NVARCHAR(20), LetturaInit1 NVARCHAR(20), LetturaEnd1 NVARCHAR(20), Consumo1 NVARCHAR(20), "
     L"Esercizio2 NVARCHAR(20), LetturaInit2 NVARCHAR(20), LetturaEnd2 NVARCHAR(20), Consumo2 "
     L"NVARCHAR(20), TrattAcqua1 NVARCHAR(30), Esercizio3 NVARCHAR(20), Qt1 NVARCHAR(20), Unit1 "
     L"NVARCHAR(20), Circuito1 SMALLINT, TrattAcqua2 NVARCHAR(30), Esercizio4 NVARCHAR(20), Qt2 "
     L"NVARCHAR(20), Unit2 NVARCHAR(20), Circuito2 SMALLINT, Combustibile1 NVARCHAR(20), Unit3 "
     L"NVARCHAR(20), Esercizio5 NVARCHAR(20), Acquisti1 NVARCHAR(20), ScortaInit1 NVARCHAR(20), "
     L"ScortaEnd1 NVARCHAR(20), Consumo3 NVARCHAR(20), Combustibile2 NVARCHAR(20), Unit4 NVARCHAR(20), "
     L"Esercizio6 NVARCHAR(20), Acquisti2 NVARCHAR(20), ScortaInit2 NVARCHAR(20), ScortaEnd2 "
     L"NVARCHAR(20), Consumo4 NVARCHAR(20), Esercizio7 NVARCHAR(20), LetturaInit3 NVARCHAR(20), "
     L"LetturaEnd3 NVARCHAR(20), Consumo5 NVARCHAR(20), Esercizio8 NVARCHAR(20), LetturaInit4 "
     L"NVARCHAR(20), LetturaEnd4 NVARCHAR(20), Consumo6 NVARCHAR(20) )"},
};

// What a step works with, and the version it leads to.
struct StepContext {
    db::CDataSource& dataSource;
    db::CSession& session;
    const wxString& programFolder;
    const wxString& workFolder;
    CDatabaseUpgrade::MessageBoxFn message;
    wxString& backupPath;
    int to;
};

// The version the step leads to: the last statement of its transaction, so that a step cut short
// leaves the version before it.
bool WriteVersion(const StepContext& c)
{
    return Exec(c.session, wxString::Format(L"UPDATE Informazioni SET Versione = %d", c.to));
}

// A step of statements alone, in one transaction that writes its version last.
bool InStep(const StepContext& c, Statements statements)
{
    return InTransaction(c.session, [&] { return ExecAll(c.session, statements) && WriteVersion(c); });
}

bool From5(const StepContext& c)
{
    return CopyTablesThen(c.dataSource, c.session, c.programFolder, {"Nomi", "Cognomi"}, [&] { return WriteVersion(c); });
}

bool From6(const StepContext& c)
{
    return InStep(c, {L"ALTER TABLE Verifiche ADD COLUMN Pulizia BIT", L"UPDATE Verifiche SET Pulizia = FALSE"});
}

bool From7(const StepContext& c)
{
    return InStep(c, {L"ALTER TABLE Verifiche ADD COLUMN Controllo BIT", L"UPDATE Verifiche SET Controllo = FALSE"});
}

bool From8(const StepContext& c)
{
    // The template's Scarichi has the current layout; the old one names the visit, so it
    // is made here, empty as the copy would be.
    return CopyTablesThen(c.dataSource, c.session, c.programFolder, {"Articoli", "UnMis", "Carichi", "SottoCarichi"}, [&] {
        const std::string scarichi =
            schema::CreateTableSql(c.session.GetEngine(), *schema::FindTable(schema::SchemaAt(9), "Scarichi"));
        return Exec(c.session, db::FromUtf8(scarichi).c_str()) &&
               ExecAll(c.session, {L"ALTER TABLE Verifiche ADD COLUMN Totale CURRENCY", L"UPDATE Verifiche SET Totale = 0",
                                   L"ALTER TABLE Verifiche ADD COLUMN Pagato BIT", L"UPDATE Verifiche SET Pagato = TRUE",
                                   L"ALTER TABLE Controlli ADD COLUMN Foto LONGBINARY"}) &&
               WriteVersion(c);
    });
}

bool From9(const StepContext& c)
{
    return InStep(c, kChecksColumns);
}

bool From10(const StepContext& c)
{
    return InStep(c, {L"ALTER TABLE Controlli ADD COLUMN DataFumi DATETIME"});
}

bool From11(const StepContext& c)
{
    return InTransaction(c.session, [&] {
        CLegacyDatabase legacy;
        return ExecAll(c.session, {L"CREATE TABLE Appuntamenti ( IDAppuntamento COUNTER PRIMARY KEY, DataInit DATETIME, "
                                   L"DataEnd DATETIME, Oggetto TEXT(100), Descrizione TEXT(255), Chiuso BIT, Tipo "
                                   L"SMALLINT, IDCliente INTEGER)",
                                   L"CREATE TABLE Campi ( IDCampo COUNTER PRIMARY KEY, TabOriginale TEXT(50), Originale "
                                   L"TEXT(100), TabUtente TEXT(50), Utente TEXT(100))"}) &&
               legacy.Open(c.programFolder) &&
               CopyAllRows<CCampiSet>(legacy.Session(), c.session, L"SELECT * FROM Campi WHERE IDCampo > ?",
                                      [](const CCampiSet& s, CCampiSet& d) {
                                          CONV_TEXT(TabOriginale, TabOriginale);
                                          CONV_TEXT(Originale, Originale);
                                          CONV_TEXT(TabUtente, TabUtente);
                                          CONV_TEXT(Utente, Utente);
                                      }) &&
               ExecAll(c.session, {L"ALTER TABLE Controlli ADD COLUMN SchedaSucc INTEGER",
                                   L"UPDATE Controlli SET SchedaSucc = 0", L"ALTER TABLE Verifiche ADD COLUMN Esportato BIT",
                                   L"UPDATE Verifiche SET Esportato = FALSE"}) &&
               WriteVersion(c);
    });
}

bool From12(const StepContext& c)
{
    return InStep(c, kBoilerRoomColumns);
}

bool From13(const StepContext& c)
{
    return InTransaction(c.session, [&] {
        CLegacyDatabase legacy;
        return ExecAll(c.session, {L"CREATE TABLE Iva ( IDIva COUNTER PRIMARY KEY, Descrizione TEXT(50), Valore REAL )",
                                   L"CREATE TABLE Fatture ( IDFattura COUNTER PRIMARY KEY, Numero TEXT(20), Data DateTime, "
                                   L"Descrizione TEXT(200), IDCliente INTEGER )",
                                   L"CREATE TABLE SottoFatture ( IDSottoFattura COUNTER PRIMARY KEY, IDFattura INTEGER, "
                                   L"Descrizione TEXT(150), Qt REAL, Prezzo CURRENCY, IDIva INTEGER )"}) &&
               legacy.Open(c.programFolder) &&
               CopyAllRows<CIvaUpgradeSet>(legacy.Session(), c.session, L"SELECT * FROM Iva WHERE IDIva > ?",
                                           [](const CIvaUpgradeSet& s, CIvaUpgradeSet& d) {
                                               CONV_TEXT(Descrizione, Descrizione);
                                               CONV_VALUE(Valore, Valore);
                                           }) &&
               WriteVersion(c);
    });
}

bool From14(const StepContext& c)
{
    // Asked before the step's transaction, so no lock is held while the user decides.
    const bool regroup = c.message("Si desidera raggruppare gli impianti con bruciatori per codice impianto?",
                                   MB_YESNO | MB_ICONQUESTION) == IDYES;
    return InTransaction(c.session, [&] {
        if (!Exec(c.session, L"ALTER TABLE Verifiche ADD COLUMN Nox TEXT(10)"))
            return false;
        if (regroup)
            RegroupPlants(c.session);
        return WriteVersion(c);
    });
}

bool From15(const StepContext& c)
{
    return InStep(c, {L"ALTER TABLE Verifiche ADD COLUMN IDBruciatore INTEGER"});
}

bool From16(const StepContext& c)
{
    return InTransaction(c.session, [&] {
        if (!Exec(c.session, L"ALTER TABLE Verifiche ADD COLUMN IDGruppo INTEGER") ||
            !ExecAll(c.session, kGeneratorColumns))
            return false;
        RelinkVisits(c.session);
        return WriteVersion(c);
    });
}

bool From17(const StepContext& c)
{
    return InStep(c, kGeneratorColumns);
}

// The old tables converted into a new file, which the conversion leaves at the version it leads to.
bool Convert(const StepContext& c)
{
    COldDatabaseConversion conversion(CDatabaseUpgrade::LegacyTemplatePath(c.programFolder), c.workFolder);
    const bool converted = !c.programFolder.empty() && conversion.Run(c.dataSource, c.session);
    c.backupPath = conversion.GetBackupPath();
    return converted;
}

// The steps from 20 on, which a server database takes too: each statement in the engine's form.
bool InStepForEngine(const StepContext& c, std::initializer_list<DualStatement> statements)
{
    return InTransaction(c.session, [&] { return ExecForEngine(c.session, statements) && WriteVersion(c); });
}

bool From20(const StepContext& c)
{
    return InStepForEngine(c, kPlantAndVisitColumns);
}

bool From21(const StepContext& c)
{
    return InStepForEngine(c, kRegionalSheet);
}

bool From22(const StepContext& c)
{
    return InStepForEngine(
        c, {{L"ALTER TABLE Bruciatori ADD COLUMN Codice TEXT(30)", L"ALTER TABLE Bruciatori ADD Codice NVARCHAR(30)"}});
}

struct UpgradeStep {
    int from;
    int to;
    bool (*run)(const StepContext&);
};

// Every step by the version it starts from and the one it leads to: 16 and 17 lead to 18, the
// conversion of 18 and 19 to 20, the others one version up.
constexpr UpgradeStep kUpgradeSteps[] = {
    {5, 6, From5},     {6, 7, From6},     {7, 8, From7},     {8, 9, From8},     {9, 10, From9},    {10, 11, From10},
    {11, 12, From11},  {12, 13, From12},  {13, 14, From13},  {14, 15, From14},  {15, 16, From15},  {16, 18, From16},
    {17, 18, From17},  {18, 20, Convert}, {19, 20, Convert}, {20, 21, From20},  {21, 22, From21},  {22, 23, From22},
};

} // namespace

CDatabaseUpgrade::CDatabaseUpgrade(const wxString& strProgramFolder, const wxString& strWorkFolder)
    : m_strProgramFolder(strProgramFolder), m_strWorkFolder(strWorkFolder)
{
}

wxString CDatabaseUpgrade::LegacyTemplatePath(const wxString& strProgramFolder)
{
    wxFileName path = wxFileName::DirName(strProgramFolder);
    path.AppendDir("Database");
    path.SetFullName(records::kLegacyTemplateFile);
    return path.GetFullPath();
}

int CDatabaseUpgrade::Message(const wxString& text, long style) const
{
    return m_messageBox ? m_messageBox(text, style) : AfxMessageBox(text, style);
}

bool CDatabaseUpgrade::ReadVersion(db::CSession& session, int& version) const
{
    db::CCommand<db::CDynamicAccessor> query;
    if (query.Open(session, L"SELECT Versione FROM Informazioni") != S_OK) {
        Message("Non è stato possibile aprire il database, contattare l'assistenza tecnica!", MB_ICONWARNING);
        return false;
    }
    if (query.MoveFirst() != S_OK) {
        Message("Non è stato possibile verificare il database, contattare l'assistenza tecnica!", MB_ICONWARNING);
        return false;
    }
    // Only a 2- or 4-byte integer column holds a version; anything else reads as version 2.
    version = 2;
    db::DBTYPE type = db::DBTYPE_EMPTY;
    if (query.GetColumnType(1, &type)) {
        if (short v = 0; type == db::DBTYPE_I2 && query.GetValue(1, v) == DBSTATUS_S_OK)
            version = v;
        else if (LONG w = 0; type == db::DBTYPE_I4 && query.GetValue(1, w) == DBSTATUS_S_OK)
            version = w;
    }
    return true;
}

bool CDatabaseUpgrade::Run(db::CDataSource& dataSource, db::CSession& session)
{
    m_nStartVersion = 0;
    m_strBackupPath.clear();
    int version = 0;
    if (!ReadVersion(session, version))
        return false;
    m_nStartVersion = version;
    if (version < schema::kOldestUpgradableVersion) {
        Message("Database troppo vecchio per essere aggiornato, contattare il servizio di assistenza!", MB_ICONWARNING);
        return false;
    }
    if (version >= schema::kCurrentVersion)
        return true;
    // Below 20 a server database would need the template file and the conversion of a file.
    if (session.GetEngine() != db::Engine::SQLite && version < schema::kLegacyTemplateVersion)
        return false;
    while (version < schema::kCurrentVersion)
        if (!RunStep(version, version, dataSource, session))
            return false;
    return true;
}

bool CDatabaseUpgrade::RunStep(int from, int& next, db::CDataSource& dataSource, db::CSession& session)
{
    const auto step = std::find_if(std::begin(kUpgradeSteps), std::end(kUpgradeSteps),
                                   [&](const UpgradeStep& s) { return s.from == from; });
    if (step == std::end(kUpgradeSteps))
        return false;
    const auto message = [this](const wxString& text, long style) { return Message(text, style); };
    const StepContext context{dataSource, session, m_strProgramFolder, m_strWorkFolder, message, m_strBackupPath, step->to};
    if (!step->run(context))
        return false;
    next = step->to;
    return true;
}
