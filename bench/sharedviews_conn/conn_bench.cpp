// A new shared database made from the model, as the connection dialog makes it (the model's
// tables replayed, then every base row copied in batches), against a raw copy of the same rows
// in one transaction into the same tables made from the shared schema, their turns interleaved
// (Interleave.h: the ratio counter is the median of each side's turns). Argument: 0 an SQLite
// file, 1 a database of the PostgreSQL server that BRIVOLTA_BENCH_PG names, 2 one of the MariaDB
// server that BRIVOLTA_BENCH_MARIADB names.
#include "BenchPg.h"
#include "BuildPaths.h"
#include "Interleave.h"

#include "conn/BaseCopy.h"
#include "conn/SchemaReplay.h"
#include "data/schema/SharedSchema.h"
#include "db/ConnectionString.h"
#include "db/MariaProvider.h"
#include "db/PgProvider.h"
#include "db/Session.h"
#include "db/SqliteFile.h"
#include "db/Utf8.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace {

const char* const kRawCopies[][2] = {
    {"SELECT Comune, Provincia, CF, CAP, Regione, Zona, rcx, rcy FROM Comuni",
     "INSERT INTO Comuni (Comune, Provincia, CF, CAP, Regione, Zona, rcx, rcy) VALUES(?, ?, ?, ?, ?, ?, ?, ?)"},
    {"SELECT Banca, Agenzia, ABI, CAB, Indirizzo, Comune, Cin FROM Banche",
     "INSERT INTO Banche (Banca, Agenzia, ABI, CAB, Indirizzo, Comune, Cin) VALUES(?, ?, ?, ?, ?, ?, ?)"},
    {"SELECT Sigla, Codice, Descrizione FROM CodIstat", "INSERT INTO CodIstat (Sigla, Codice, Descrizione) VALUES(?, ?, ?)"},
    {"SELECT Stato, Simbolo, Descrizione, Valore, Aggiornabile FROM Cambi",
     "INSERT INTO Cambi (Stato, Simbolo, Descrizione, Valore, Aggiornabile) VALUES(?, ?, ?, ?, ?)"},
    {"SELECT IDStampa, Campo, Nome, Tipo, SottoTipo, Categoria, NCat FROM Stampe",
     "INSERT INTO Stampe (IDStampa, Campo, Nome, Tipo, SottoTipo, Categoria, NCat) VALUES(?, ?, ?, ?, ?, ?, ?)"},
};

// An empty database of the engine for one turn, made and dropped outside the timing.
class Target {
public:
    Target(std::int64_t engine, int n) : m_engine(engine)
    {
        std::wstring conn;
        if (engine != 0) {
            db::Engine kind;
            std::string error;
            db::ConnectParamsFromString(bench::ServerConnectionFromEnv(engine), kind, m_params, error);
            m_name = "bench_conn_" + std::to_string(::getpid()) + "_" + std::to_string(n);
            if (engine == 2) {
                if (FAILED(db::CreateMariaDatabase(m_params, m_name)))
                    return;
                conn = bench::MariaConnectionString(bench::ServerPartsFromEnv(2), m_name);
            } else {
                if (FAILED(db::CreatePgDatabase(m_params, m_name)))
                    return;
                conn = db::ServerConnectionString(db::FromUtf8(m_name), db::FromUtf8(m_params.host + "," + m_params.port),
                                                  db::FromUtf8(m_params.user), db::FromUtf8(m_params.password));
            }
        } else {
            m_path = (std::filesystem::temp_directory_path() /
                      ("brivolta-bench-conn-" + std::to_string(::getpid()) + "-" + std::to_string(n) + ".mdb"))
                         .string();
            std::filesystem::remove(m_path);
            if (!db::CreateSqliteFile(m_path))
                return;
            conn = db::JetConnectionString(db::FromUtf8(m_path));
        }
        m_ok = SUCCEEDED(m_source.OpenFromInitializationString(conn.c_str())) && SUCCEEDED(session.Open(m_source));
    }
    ~Target()
    {
        session.Close();
        m_source.Close();
        if (m_engine == 2 && !m_name.empty())
            db::DropMariaDatabase(m_params, m_name);
        else if (m_engine == 1 && !m_name.empty())
            db::DropPgDatabase(m_params, m_name);
        if (!m_path.empty())
            std::filesystem::remove(m_path);
    }
    bool ok() const { return m_ok; }

    db::CSession session;

private:
    std::int64_t m_engine;
    bool m_ok = false;
    db::ConnectParams m_params;
    std::string m_name, m_path;
    db::CDataSource m_source;
};

struct Model {
    db::CDataSource source;
    db::CSession session;
    bool ok = false;
    Model()
    {
        const std::wstring conn =
            db::BuildConnectionString({{L"Provider", L"Microsoft.Jet.OLEDB.4.0"}, {L"Data Source", db::FromUtf8(std::string(buildpaths::ProgramDir()) + "/ModZor.mdb")},
                                       {L"Mode", L"Read"}},
                                      true);
        ok = SUCCEEDED(source.OpenFromInitializationString(conn.c_str())) && SUCCEEDED(session.Open(source));
    }
};

// The model's tables replayed and its base rows copied, as the connection dialog does.
bool CreateFromModel(Model& model, Target& target, shvw::conn::DdlForm form, std::string& failed)
{
    if (!model.ok || !target.ok() || FAILED(shvw::conn::ReplaySchema(model.session, target.session, form, {}, failed)))
        return false;
    shvw::conn::CopyBaseTables(model.session, target.session, {});
    return true;
}

// The same tables from the shared schema, then every row read and inserted with bound values
// in one transaction.
bool RawCopy(Model& model, Target& target)
{
    if (!model.ok || !target.ok() || FAILED(shschema::CreateSharedTables(target.session)) ||
        FAILED(target.session.StartTransaction()))
        return false;
    for (const auto& copy : kRawCopies) {
        std::unique_ptr<db::Statement> rows, insert;
        if (FAILED(model.session.GetConnection()->Prepare(copy[0], rows)) || FAILED(rows->Execute()) ||
            FAILED(target.session.GetConnection()->Prepare(copy[1], insert)))
            return false;
        while (rows->MoveNext() == S_OK) {
            for (int c = 0; c < rows->ColumnCount(); ++c) {
                if (rows->IsNull(c))
                    insert->BindNull(c + 1);
                else if (rows->Column(c).type == db::DBTYPE_WSTR)
                    insert->BindText(c + 1, rows->GetText(c));
                else if (rows->Column(c).type == db::DBTYPE_R4 || rows->Column(c).type == db::DBTYPE_R8)
                    insert->BindDouble(c + 1, rows->GetDouble(c));
                else
                    insert->BindInt(c + 1, rows->GetInt(c));
            }
            insert->Execute();
        }
    }
    return SUCCEEDED(target.session.Commit());
}

// The creation from the model against the raw copy, each side on a fresh database made (and the
// one before dropped) untimed before its turn. Elapsed time on every engine: the work on the
// file is mostly its writes and syncs, which the process's CPU time leaves out.
void BM_CreateFromModel(benchmark::State& state)
{
    const std::int64_t engine = state.range(0);
    if (bench::SkipWithoutServer(state, engine))
        return;
    Model model;
    const auto form = engine == 2   ? shvw::conn::DdlForm::MySql
                      : engine == 1 ? shvw::conn::DdlForm::Server
                                    : shvw::conn::DdlForm::Jet;
    int n = 0;
    std::unique_ptr<Target> target;
    std::string failed;
    bool made = true, copied = true;
    bench::Interleave(
        state, bench::Clock::Wall, [&] { made = CreateFromModel(model, *target, form, failed) && made; },
        [&] { copied = RawCopy(model, *target) && copied; },
        [&] {
            target.reset();
            target = std::make_unique<Target>(engine, ++n);
        });
    target.reset();
    if (!made)
        state.SkipWithError(("creation failed: " + failed).c_str());
    else if (!copied)
        state.SkipWithError("baseline: the raw copy failed");
}

BENCHMARK(BM_CreateFromModel)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
