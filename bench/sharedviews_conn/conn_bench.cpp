// A new shared database made from the model, as the connection dialog makes it (the model's
// tables replayed, then every base row copied in batches), against a raw copy of the same rows
// in one transaction into the same tables made from the shared schema. Argument: 0 an SQLite
// file, 1 a database of the server that BRIVOLTA_BENCH_PG names.
#include "BenchPg.h"
#include "BuildPaths.h"

#include "conn/BaseCopy.h"
#include "conn/SchemaReplay.h"
#include "data/schema/SharedSchema.h"
#include "db/ConnectionString.h"
#include "db/PgProvider.h"
#include "db/Session.h"
#include "db/SqliteFile.h"
#include "db/Utf8.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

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

// An empty database of the engine for one iteration, made and dropped outside the timing.
class Target {
public:
    Target(benchmark::State& state, int n) : m_server(state.range(0) == 1)
    {
        std::wstring conn;
        if (m_server) {
            db::Engine engine;
            std::string error;
            db::ConnectParamsFromString(bench::PgConnectionFromEnv(), engine, m_params, error);
            m_name = "bench_conn_" + std::to_string(::getpid()) + "_" + std::to_string(n);
            if (FAILED(db::CreatePgDatabase(m_params, m_name)))
                return;
            conn = db::ServerConnectionString(db::FromUtf8(m_name), db::FromUtf8(m_params.host + "," + m_params.port),
                                              db::FromUtf8(m_params.user), db::FromUtf8(m_params.password));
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
        if (m_server && !m_name.empty())
            db::DropPgDatabase(m_params, m_name);
        if (!m_path.empty())
            std::filesystem::remove(m_path);
    }
    bool ok() const { return m_ok; }

    db::CSession session;

private:
    bool m_server;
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

bool Skip(benchmark::State& state)
{
    return bench::SkipWithoutServer(state, state.range(0));
}

void BM_CreateFromModel(benchmark::State& state)
{
    if (Skip(state))
        return;
    Model model;
    const auto form = state.range(0) == 1 ? shvw::conn::DdlForm::Server : shvw::conn::DdlForm::Jet;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto target = std::make_unique<Target>(state, ++n);
        state.ResumeTiming();
        std::string failed;
        if (!model.ok || !target->ok() ||
            FAILED(shvw::conn::ReplaySchema(model.session, target->session, form, {}, failed))) {
            state.SkipWithError(("creation failed: " + failed).c_str());
            return;
        }
        shvw::conn::CopyBaseTables(model.session, target->session, {});
        state.PauseTiming();
        target.reset();
        state.ResumeTiming();
    }
}

// The same tables from the shared schema, then every row read and inserted with bound values
// in one transaction.
void BM_RawCopy(benchmark::State& state)
{
    if (Skip(state))
        return;
    Model model;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto target = std::make_unique<Target>(state, ++n);
        state.ResumeTiming();
        if (!model.ok || !target->ok() || FAILED(shschema::CreateSharedTables(target->session))) {
            state.SkipWithError("raw copy failed");
            return;
        }
        target->session.StartTransaction();
        for (const auto& copy : kRawCopies) {
            std::unique_ptr<db::Statement> rows, insert;
            if (FAILED(model.session.GetConnection()->Prepare(copy[0], rows)) || FAILED(rows->Execute()) ||
                FAILED(target->session.GetConnection()->Prepare(copy[1], insert)))
                continue;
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
        target->session.Commit();
        state.PauseTiming();
        target.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_CreateFromModel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RawCopy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
