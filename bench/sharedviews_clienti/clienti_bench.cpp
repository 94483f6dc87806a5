// One customer card opened by key (CClientiSet: 43 columns, the notes and photo buffers in
// the record) for 1,000 of 100,000 customers (bench/gen_shared), against a prepared statement
// reading the same columns of the same rows into buffers as large as the record's, emptied after
// each card as closing the record empties it, run with the sqlite3 API on the file and libpq on
// the server, interleaved. Target: the record class within 2 times the statement (the ratio
// counter), on SQLite and, with BRIVOLTA_BENCH_PG set to "host=...
// port=... user=... password=... dbname=..." naming an empty database, on PostgreSQL.
#include "GenShared.h"
#include "data/ClientiSet.h"
#include "db/DataSource.h"
#include "db/DateText.h"
#include "db/Dialect.h"
#include "db/Provider.h"
#include "db/Saturate.h"
#include "db/SqliteSession.h"
#include "db/Utf8.h"

#include "EnginePair.h"
#include "Interleave.h"
#include "RawPgStatements.h"
#include "SharedBenchDb.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kCustomers = 100000;
constexpr int kOpened = 1000;

struct Database {
    db::CDataSource source;
    db::CSession session;
    std::string path; // the SQLite file, for the baseline
    std::vector<std::pair<LONG, LONG>> keys; // company and customer of the cards opened
    std::string error;
};

bool Fill(Database& d, const std::wstring& connection, bool pg)
{
    if (d.source.OpenFromInitializationString(connection.c_str()) != S_OK || d.session.Open(d.source) != S_OK) {
        d.error = "cannot open the database";
        return false;
    }
    benchgen::SharedOptions options;
    options.customers = kCustomers;
    options.suppliers = 10;
    options.articles = 10;
    options.deliveryNotes = 0;
    options.photoBytes = 2000;
    options.notesChars = 200;
    if (!benchgen::GenerateShared(d.session, BRIVOLTA_DATA_DIR, options, d.error))
        return false;
    if (pg)
        bench::SettlePg(d.session);
    // Every hundredth customer, with its company.
    std::unique_ptr<db::Statement> st;
    if (FAILED(d.session.GetConnection()->Prepare("SELECT IDDitta, IDCliente FROM Clienti ORDER BY IDCliente", st)) ||
        FAILED(st->Execute())) {
        d.error = "cannot read the customers' keys";
        return false;
    }
    for (std::int64_t row = 0; st->MoveNext() == S_OK; ++row)
        if (row % (kCustomers / kOpened) == 0)
            d.keys.emplace_back(static_cast<LONG>(st->GetInt(0)), static_cast<LONG>(st->GetInt(1)));
    return true;
}

Database* ForEngine(benchmark::State& state)
{
    return bench::SharedDbWithPathFor<Database>(state, "clienti", Fill);
}

// How a reader of the card keeps a column.
enum class Kind { Text, Bytes, Amount, Date, Real, Integer };

Kind KindOf(db::DBTYPE type)
{
    switch (type) {
    case db::DBTYPE_WSTR: return Kind::Text;
    case db::DBTYPE_BYTES: return Kind::Bytes;
    case db::DBTYPE_CY: return Kind::Amount;
    case db::DBTYPE_DATE:
    case db::DBTYPE_DBTIMESTAMP: return Kind::Date;
    case db::DBTYPE_R4:
    case db::DBTYPE_R8: return Kind::Real;
    default: return Kind::Integer;
    }
}

// The values land in buffers as large as the record's, as a reader of the card needs.
struct Buffers {
    std::vector<wchar_t> notes = std::vector<wchar_t>(150001);
    std::vector<BYTE> photo = std::vector<BYTE>(150001);

    void Text(const char* utf8)
    {
        const std::wstring text = db::FromUtf8(utf8);
        text.copy(notes.data(), std::min(text.size(), notes.size() - 1));
    }
    void Bytes(const unsigned char* data, std::size_t size)
    {
        std::copy(data, data + std::min(size, photo.size()), photo.begin());
    }
    void Date(const char* text)
    {
        DBTIMESTAMP t{};
        benchmark::DoNotOptimize(db::ParseDateText(text, t));
    }
    // Emptied after each card, as closing the record empties its members: the next card must
    // not show this one's notes or photo where it has none.
    void Clear()
    {
        std::fill(notes.begin(), notes.end(), L'\0');
        std::fill(photo.begin(), photo.end(), BYTE{0});
        benchmark::ClobberMemory();
    }
};

// The card's statement prepared once and run for each key, against the record class opened by
// key, interleaved. Argument 0: SQLite (the sqlite3 API, CPU time); 1: PostgreSQL (libpq,
// elapsed time).
void BM_CClientiSetByKey(benchmark::State& state)
{
    if (bench::SkipWithoutServer(state, state.range(0)))
        return;
    Database* d = ForEngine(state);
    if (!d || d->keys.size() != kOpened) {
        state.SkipWithError(d ? d->error.c_str() : "no database");
        return;
    }
    auto set = std::make_unique<ANAGRAFICHE::CClientiSet>();
    bool ok = true;
    const auto program = [&] {
        for (const auto& [company, customer] : d->keys) {
            set->m_IDDittaParam = company;
            set->m_IDClienteParam = customer;
            if (set->OpenRowset(d->session) != S_OK || set->MoveFirst() != S_OK) {
                ok = false;
                return;
            }
            benchmark::DoNotOptimize(set->m_FotoLength);
            set->Close();
        }
    };
    // The statement as the engine receives it, and the kind of each of its columns.
    const wchar_t* command = nullptr;
    ANAGRAFICHE::CClientiSet::GetDefaultCommand(&command);
    const bool server = state.range(0) != 0;
    const std::string sql = db::RewriteSql(bench::EngineOf(state.range(0)), db::ToUtf8(command));
    std::vector<Kind> kinds;
    {
        std::unique_ptr<db::Statement> st;
        if (FAILED(d->session.GetConnection()->Prepare(db::ToUtf8(command), st)) || FAILED(st->BindInt(1, d->keys[0].first)) ||
            FAILED(st->BindInt(2, d->keys[0].second)) || FAILED(st->Execute())) {
            state.SkipWithError("the card's statement fails");
            return;
        }
        for (int c = 0; c < st->ColumnCount(); ++c)
            kinds.push_back(KindOf(st->Column(c).type));
    }
    Buffers buffers;
    if (!server) {
        sqlite3* db = nullptr;
        db::OpenSqliteSession(d->path, true, &db);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            state.SkipWithError("the statement did not prepare");
            return;
        }
        bench::Interleave(state, bench::Clock::Cpu, program, [&] {
            for (const auto& [company, customer] : d->keys) {
                sqlite3_bind_int64(st, 1, company);
                sqlite3_bind_int64(st, 2, customer);
                if (sqlite3_step(st) != SQLITE_ROW) {
                    ok = false;
                    break;
                }
                for (int c = 0; c < static_cast<int>(kinds.size()); ++c) {
                    if (sqlite3_column_type(st, c) == SQLITE_NULL)
                        continue;
                    switch (kinds[static_cast<size_t>(c)]) {
                    case Kind::Text: buffers.Text(reinterpret_cast<const char*>(sqlite3_column_text(st, c))); break;
                    case Kind::Bytes:
                        buffers.Bytes(static_cast<const unsigned char*>(sqlite3_column_blob(st, c)),
                                      static_cast<std::size_t>(sqlite3_column_bytes(st, c)));
                        break;
                    case Kind::Amount:
                        benchmark::DoNotOptimize(db::CurrencyFromUnits(sqlite3_column_double(st, c)));
                        break;
                    case Kind::Date: buffers.Date(reinterpret_cast<const char*>(sqlite3_column_text(st, c))); break;
                    case Kind::Real: benchmark::DoNotOptimize(sqlite3_column_double(st, c)); break;
                    case Kind::Integer: benchmark::DoNotOptimize(sqlite3_column_int64(st, c)); break;
                    }
                }
                benchmark::DoNotOptimize(buffers.photo.data());
                buffers.Clear();
                sqlite3_reset(st);
            }
        });
        sqlite3_finalize(st);
        sqlite3_close(db);
    } else if (state.range(0) == 2) {
        const auto maria = bench::OpenMariaBaseline(state, d->session);
        if (!maria)
            return;
        bench::Interleave(state, bench::Clock::Wall, program, [&] {
            for (const auto& [company, customer] : d->keys) {
                const bench::MariaRows r = maria->Exec(sql, {bench::MariaInt(company), bench::MariaInt(customer)});
                if (r.Rows() != 1) {
                    ok = false;
                    break;
                }
                for (int c = 0; c < static_cast<int>(kinds.size()); ++c) {
                    if (r.IsNull(0, c))
                        continue;
                    switch (kinds[static_cast<size_t>(c)]) {
                    case Kind::Text: buffers.Text(r.Text(0, c)); break;
                    case Kind::Bytes:
                        buffers.Bytes(reinterpret_cast<const unsigned char*>(r.Text(0, c)),
                                      static_cast<std::size_t>(r.Length(0, c)));
                        break;
                    case Kind::Amount: benchmark::DoNotOptimize(bench::PgTenThousandths(r.Text(0, c))); break;
                    case Kind::Date: buffers.Date(r.Text(0, c)); break;
                    case Kind::Real: benchmark::DoNotOptimize(r.Double(0, c)); break;
                    case Kind::Integer: benchmark::DoNotOptimize(r.Int(0, c)); break;
                    }
                }
                benchmark::DoNotOptimize(buffers.photo.data());
                buffers.Clear();
            }
        });
    } else {
        const bench::RawPg pg(d->session);
        const bench::RawPg::Prepared card = pg.Prepare(sql);
        if (!pg.Ok() || !card.Ok()) {
            state.SkipWithError("the statement did not prepare on PostgreSQL");
            return;
        }
        bench::Interleave(state, bench::Clock::Wall, program, [&] {
            for (const auto& [company, customer] : d->keys) {
                const bench::PgRows r = card.Run({bench::PgInt(company), bench::PgInt(customer)});
                if (r.Rows() != 1) {
                    ok = false;
                    break;
                }
                for (int c = 0; c < static_cast<int>(kinds.size()); ++c) {
                    if (r.IsNull(0, c))
                        continue;
                    switch (kinds[static_cast<size_t>(c)]) {
                    case Kind::Text: buffers.Text(r.Text(0, c)); break;
                    case Kind::Bytes: {
                        std::size_t size = 0;
                        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(r.Text(0, c)), &size);
                        buffers.Bytes(bytes, size);
                        PQfreemem(bytes);
                        break;
                    }
                    case Kind::Amount: benchmark::DoNotOptimize(bench::PgTenThousandths(r.Text(0, c))); break;
                    case Kind::Date: buffers.Date(r.Text(0, c)); break;
                    case Kind::Real: benchmark::DoNotOptimize(r.Double(0, c)); break;
                    case Kind::Integer: benchmark::DoNotOptimize(r.Int(0, c)); break;
                    }
                }
                benchmark::DoNotOptimize(buffers.photo.data());
                buffers.Clear();
            }
        });
    }
    if (!ok)
        state.SkipWithError("a card was not read");
}

// A fixed number of turns: on the server a turn takes most of a second, and the median of the two
// or three the time alone would give swings with the server's other work.
BENCHMARK(BM_CClientiSetByKey)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace
