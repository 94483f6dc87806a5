// The customers list (CClientiList: 16 columns joined with the town and the bank) over 100,000
// customers with towns and banks (bench/gen_shared), ordered by name, as the list view reads
// it: rows 0-49, the page in the middle and the last page, fetched by position. Against the
// same text stepped to the same rows and reading them: the file provider's statement on SQLite,
// libpq on the server; interleaved. Target: the record class within 1.5 times the statement
// (the ratio counter), on SQLite and, with BRIVOLTA_BENCH_PG set to "host=... port=... user=...
// password=... dbname=..." naming an empty database, on PostgreSQL.
#include "GenShared.h"
#include "data/ClientiList.h"
#include "db/Provider.h"
#include "db/Utf8.h"

#include "EnginePair.h"
#include "Interleave.h"
#include "RawPg.h"
#include "SharedBenchDb.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kCustomers = 100000;
constexpr int kPage = 50;

struct Database : bench::SharedDb {
    std::wstring command;
};

bool Fill(Database& d, const std::wstring& connection, bool pg)
{
    if (!bench::OpenSharedDb(d, connection))
        return false;
    benchgen::SharedOptions options;
    options.customers = kCustomers;
    options.suppliers = 10;
    options.articles = 10;
    options.deliveryNotes = 0;
    options.photoBytes = 100;
    options.notesChars = 50;
    options.towns = true;
    options.banks = 300;
    if (!benchgen::GenerateShared(d.session, BRIVOLTA_DATA_DIR, options, d.error))
        return false;
    if (pg)
        bench::SettlePg(d.session);
    const wchar_t* text = nullptr;
    ANAGRAFICHE::CClientiList::GetDefaultCommand(&text);
    d.command = std::wstring(text) + L" ORDER BY Clienti.RagSoc, Clienti.IDCliente";
    return true;
}

Database* ForEngine(benchmark::State& state)
{
    return bench::SharedDbFor<Database>(state, "clientilist", Fill);
}

// The first row of each of the three pages of a list of `count` rows.
std::vector<std::int64_t> PageStarts(std::int64_t count)
{
    return {0, count / 2, count - kPage};
}

// The record class: opened, counted, and the three pages read by position.
std::int64_t ClassPages(Database& d, ANAGRAFICHE::CClientiList& list)
{
    std::int64_t count = 0;
    if (list.OpenRowset(d.session, d.command.c_str()) != S_OK || list.GetRowCount(count) != S_OK || count != kCustomers)
        return -1;
    std::int64_t read = 0;
    for (const std::int64_t start : PageStarts(count)) {
        for (std::int64_t row = start; row < start + kPage; ++row) {
            if (list.MoveToRow(row) != S_OK)
                return -1;
            benchmark::DoNotOptimize(list.m_RagSoc[0]);
            benchmark::DoNotOptimize(list.m_Banca[0]);
            ++read;
        }
    }
    list.Close();
    return read;
}

bool Wanted(std::int64_t row)
{
    for (const std::int64_t start : PageStarts(kCustomers))
        if (row >= start && row < start + kPage)
            return true;
    return false;
}

// The provider's statement of the same text on the file, stepped to the same rows, their values
// landing in buffers as wide as the record's, as the list needs them.
std::int64_t StatementPages(Database& d, std::vector<wchar_t>& text)
{
    // Prepared at each opening, as the record class is.
    std::unique_ptr<db::Statement> st;
    if (FAILED(d.session.GetConnection()->Prepare(db::ToUtf8(d.command), st)) || FAILED(st->Execute()))
        return -1;
    std::int64_t row = 0, read = 0;
    for (; st->MoveNext() == S_OK; ++row) {
        if (!Wanted(row))
            continue;
        for (int c = 0; c < st->ColumnCount(); ++c) {
            if (st->IsNull(c))
                continue;
            if (st->Column(c).type == db::DBTYPE_WSTR) {
                const std::wstring value = db::FromUtf8(std::string(st->GetText(c)));
                value.copy(text.data(), std::min(value.size(), text.size() - 1));
            } else if (st->Column(c).type == db::DBTYPE_CY) {
                benchmark::DoNotOptimize(st->GetCurrency(c));
            } else {
                benchmark::DoNotOptimize(st->GetInt(c));
            }
        }
        benchmark::DoNotOptimize(text.data());
        ++read;
    }
    st->Close();
    return row == kCustomers ? read : -1;
}

// The same text straight through the server's client library (libpq, the MariaDB client): every
// row comes as text, the wanted ones' texts made wide into the same buffers.
template <class Raw>
std::int64_t ServerPages(const Raw& raw, const std::string& sql, std::vector<wchar_t>& text)
{
    const auto r = raw.Exec(sql);
    if (!r.Ok() || r.Rows() != kCustomers)
        return -1;
    std::int64_t read = 0;
    for (int row = 0; row < r.Rows(); ++row) {
        if (!Wanted(row))
            continue;
        for (int c = 0; c < r.Columns(); ++c) {
            if (r.IsNull(row, c))
                continue;
            const std::wstring value = db::FromUtf8(std::string(r.Text(row, c), static_cast<size_t>(r.Length(row, c))));
            value.copy(text.data(), std::min(value.size(), text.size() - 1));
        }
        benchmark::DoNotOptimize(text.data());
        ++read;
    }
    return read;
}

void BM_Pages(benchmark::State& state)
{
    Database* d = ForEngine(state);
    if (!d)
        return;
    auto list = std::make_unique<ANAGRAFICHE::CClientiList>();
    std::vector<wchar_t> text(151);
    const auto program = [&] {
        const std::int64_t read = ClassPages(*d, *list);
        if (read < 0)
            state.SkipWithError("the record class failed");
        return read;
    };
    if (state.range(0) == 0) {
        bench::Interleave(state, bench::Clock::Cpu, program, [&] {
            const std::int64_t read = StatementPages(*d, text);
            if (read < 0)
                state.SkipWithError("the statement failed");
            return read;
        });
        return;
    }
    if (state.range(0) == 2) {
        const auto maria = bench::OpenMariaBaseline(state, d->session);
        if (!maria)
            return;
        const std::string sql = bench::RawMaria::ServerText(db::ToUtf8(d->command));
        bench::Interleave(state, bench::Clock::Wall, program, [&] {
            const std::int64_t read = ServerPages(*maria, sql, text);
            if (read < 0)
                state.SkipWithError("the statement failed");
            return read;
        });
        return;
    }
    const auto pg = bench::OpenPgBaseline(state, d->session);
    if (!pg)
        return;
    // The text as the server takes it: what the provider sends for it.
    const std::string sql = pg->ServerText(db::ToUtf8(d->command));
    bench::Interleave(state, bench::Clock::Wall, program, [&] {
        const std::int64_t read = ServerPages(*pg, sql, text);
        if (read < 0)
            state.SkipWithError("the statement failed");
        return read;
    });
}

// Argument 0: SQLite (process CPU time); 1: PostgreSQL, 2: MariaDB (elapsed time: on the server
// the work is not the program's own processor time).
BENCHMARK(BM_Pages)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
