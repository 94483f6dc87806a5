// A delivery note's sheet on one SQLite file of a firm's size (bench/gen_shared: 200,000 notes of
// 5 rows, 1,000,000 rows, with 300,000 links to order rows and 500,000 stock placements), with
// its pages' writes kept in a draft (docviews::OpenDocumentDraft) against the same work in the
// view's transaction, which holds the file's write lock from the sheet's start. In one run:
// - opening: the draft opened (with a stored note's rows watched) and dropped, against the
//   transaction begun and rolled back; and, for the record, what copying the written tables and
//   their indexes would cost at every opening (the alternative of private copies);
// - what the pages read while the sheet is open, each on the draft and on the tables, their turns
//   interleaved (the ratio counter): the stored
//   note's header, its rows as the side list shows them, its totals, the next number of the
//   year, an article's stock figures and last prices, a warehouse's placed stock and the
//   fulfilment list of a customer with 2,000 orders;
// - a new note of 20 rows, each with its link and placement, written and stored: through the
//   draft (the file locked only for the write-back and the commit) against the same writes in
//   one transaction; the counter "locked_ms" is how long the file's write lock was held.
// Targets: opening with the draft within 50 milliseconds (a stored note's placements are found
// through the placements' index on their row); every read through the draft within 3
// times the same read on the tables; the file locked by the draft's save of a 20-row note within
// 50 milliseconds, the wait another workstation may meet (the same writes in one transaction are
// timed beside it for comparison).
#include "GenShared.h"
#include "BulkInsert.h"
#include "Interleave.h"
#include "SharedBenchDb.h"

#include "data/BolleSet.h"
#include "data/Giacenza.h"
#include "db/DraftTables.h"
#include "docpages/ArticleLookup.h"
#include "docpages/DocNumbering.h"
#include "docpages/DocRowWrite.h"
#include "docpages/DocTotals.h"
#include "docpages/Fulfilment.h"
#include "docpages/StockPlacement.h"
#include "docviews/BolleView.h"
#include "docviews/DocListView.h"
#include "docviews/DocSheet.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kNotes = 200000;
constexpr int kRowsPerNote = 5;
constexpr int kLinks = 300000;
constexpr int kPlacements = 500000;
constexpr int kOrders = 2000;
constexpr int kRowsPerOrder = 5;
constexpr int kYear = 2024;
constexpr int kNewRows = 20;

struct Database : bench::SharedDb {
    LONG company = 0, note = 0, causal = 0, article = 0, customer = 0, firstOrderRow = 0;
    short series = 0;
};

bool Fill(Database& d, const std::wstring& connection, bool)
{
    if (!bench::OpenSharedDb(d, connection))
        return false;
    benchgen::SharedOptions options;
    options.customers = 1000;
    options.suppliers = 10;
    options.articles = 10000;
    options.deliveryNotes = kNotes;
    options.rowsPerNote = kRowsPerNote;
    options.firstYear = kYear;
    options.photoBytes = 10;
    options.notesChars = 10;
    if (!benchgen::GenerateShared(d.session, BRIVOLTA_DATA_DIR, options, d.error))
        return false;
    d.company = static_cast<LONG>(bench::FirstInt(d.session, "SELECT MIN(IDDitta) FROM Bolle"));
    d.causal = static_cast<LONG>(bench::FirstInt(d.session, "SELECT MIN(IDCausale) FROM Bolle"));
    d.series = static_cast<short>(bench::FirstInt(
        d.session, ("SELECT Numerazione FROM Causali WHERE IDCausale = " + std::to_string(d.causal)).c_str()));
    d.note = static_cast<LONG>(bench::FirstInt(d.session, "SELECT MAX(IDBolla) / 2 FROM Bolle"));
    d.article = static_cast<LONG>(bench::FirstInt(
        d.session, ("SELECT IDArticolo FROM SottoBolle WHERE IDBolla = " + std::to_string(d.note)).c_str()));
    d.customer = static_cast<LONG>(bench::FirstInt(d.session, "SELECT MIN(IDCliente) FROM Clienti"));
    const std::int64_t rows = bench::FirstInt(d.session, "SELECT MAX(IDSottoBolla) FROM SottoBolle");
    db::Connection& conn = *d.session.GetConnection();
    if (FAILED(conn.BeginTransaction(db::Isolation::Default))) {
        d.error = "cannot begin";
        return false;
    }
    unsigned seed = 43;
    auto rnd = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFFFF; };
    DBTIMESTAMP day{};
    day.year = kYear;
    day.month = 2;
    day.day = 1;
    bench::BulkInsert orders(conn, "Ordini", "CliFor, Data, Descrizione, IDCliFor, IDDitta, Numero", 6);
    for (int o = 0; o < kOrders; ++o) {
        bench::Binder(orders.Row()).Int(1).Date(day).Text("Ordine").Int(d.customer).Int(d.company).Text(
            std::to_string(o + 1));
        if (!orders.Next(d.error))
            return false;
    }
    if (!orders.Flush(d.error))
        return false;
    const LONG firstOrder = static_cast<LONG>(bench::FirstInt(d.session, "SELECT MIN(IDOrdine) FROM Ordini"));
    bench::BulkInsert orderRows(conn, "SottoOrdini", "IDOrdine, IDArticolo, IDUM, Qt", 4);
    for (int r = 0; r < kOrders * kRowsPerOrder; ++r) {
        bench::Binder(orderRows.Row()).Int(firstOrder + r / kRowsPerOrder).Int(d.article).Int(1).Double(10);
        if (!orderRows.Next(d.error))
            return false;
    }
    if (!orderRows.Flush(d.error))
        return false;
    d.firstOrderRow = static_cast<LONG>(bench::FirstInt(d.session, "SELECT MIN(IDSottoOrdine) FROM SottoOrdini"));
    bench::BulkInsert links(conn, "AssMov", "IDA, IDDa, Qt, TipoA, TipoDa", 5);
    // 8,000 of them from the customer's order rows, which stay partly open; the others from rows
    // of orders the benchmark leaves out.
    for (int l = 0; l < kLinks; ++l) {
        bench::Binder(links.Row())
            .Int(1 + static_cast<int>(rnd() % rows))
            .Int(l < 8000 ? d.firstOrderRow + static_cast<int>(rnd() % (kOrders * kRowsPerOrder))
                          : 2000000 + static_cast<int>(rnd() % 1000000))
            .Double(1)
            .Int(1)
            .Int(1);
        if (!links.Next(d.error))
            return false;
    }
    bench::BulkInsert placements(conn, "ReordMag",
                                 "BollaFattura, Data, Entrata, IDArticolo, IDMagazzino, IDReparto, IDSottoMov, IDUM, "
                                 "IDVariante, Qt",
                                 10);
    for (int p = 0; p < kPlacements; ++p) {
        bench::Binder(placements.Row())
            .Int(1)
            .Date(day)
            .Int(rnd() % 3 ? 1 : 0)
            .Int(1 + static_cast<int>(rnd() % 10000))
            .Int(1 + static_cast<int>(rnd() % 4))
            .Int(static_cast<int>(rnd() % 20))
            .Int(1 + static_cast<int>(rnd() % rows))
            .Int(1)
            .Int(0)
            .Double(1 + rnd() % 10);
        if (!placements.Next(d.error))
            return false;
    }
    if (!links.Flush(d.error) || !placements.Flush(d.error) || FAILED(conn.Commit())) {
        d.error = "cannot write the links and placements";
        return false;
    }
    return SUCCEEDED(d.session.Execute(L"ANALYZE"));
}

Database* Db(benchmark::State& state)
{
    return bench::SharedDbFor<Database>(state, "docdraft", Fill);
}

// ---- Opening -------------------------------------------------------------------------------------

void BM_OpenSheet(benchmark::State& state)
{
    Database* d = Db(state);
    if (!d)
        return;
    for (auto _ : state) {
        if (state.range(1) != 0) {
            auto draft = docviews::OpenDocumentDraft(d->session, false, state.range(1) == 2 ? d->note : 0);
            if (!draft || draft->Discard() != S_OK) {
                state.SkipWithError("draft");
                return;
            }
        } else if (d->session.StartTransaction() != S_OK || d->session.Abort() != S_OK) {
            state.SkipWithError("transaction");
            return;
        }
    }
}
// draft: 0 none (the transaction), 1 a new note's, 2 a stored note's (its rows, links and placements
// watched).
BENCHMARK(BM_OpenSheet)->ArgNames({"engine", "draft"})->Args({0, 0})->Args({0, 1})->Args({0, 2})->Unit(benchmark::kMillisecond);

// What private copies of the four written tables, with the indexes the pages' reads need, would
// cost at every opening.
void BM_OpenSheetByCopies(benchmark::State& state)
{
    Database* d = Db(state);
    if (!d)
        return;
    auto& c = *d->session.GetConnection();
    static const char* const kCopy[] = {
        "CREATE TEMP TABLE c_Bolle AS SELECT * FROM main.Bolle",
        "CREATE TEMP TABLE c_SottoBolle AS SELECT * FROM main.SottoBolle",
        "CREATE TEMP TABLE c_AssMov AS SELECT * FROM main.AssMov",
        "CREATE TEMP TABLE c_ReordMag AS SELECT * FROM main.ReordMag",
        "CREATE INDEX temp.c_Bolle_i ON c_Bolle (IDDitta, Data, IDCausale, Numero)",
        "CREATE INDEX temp.c_SottoBolle_i ON c_SottoBolle (IDBolla)",
        "CREATE INDEX temp.c_SottoBolle_a ON c_SottoBolle (IDArticolo, IDVariante)",
        "CREATE INDEX temp.c_AssMov_d ON c_AssMov (TipoDa, IDDa)",
        "CREATE INDEX temp.c_AssMov_a ON c_AssMov (TipoA, IDA)",
        "CREATE INDEX temp.c_ReordMag_a ON c_ReordMag (IDArticolo)",
        "DROP TABLE temp.c_Bolle",
        "DROP TABLE temp.c_SottoBolle",
        "DROP TABLE temp.c_AssMov",
        "DROP TABLE temp.c_ReordMag"};
    for (auto _ : state)
        for (const char* sql : kCopy)
            if (FAILED(c.Execute(sql, nullptr))) {
                state.SkipWithError(sql);
                return;
            }
}
BENCHMARK(BM_OpenSheetByCopies)->ArgNames({"engine"})->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- Reading while the sheet is open -------------------------------------------------------------

using Read = std::function<bool(Database&)>;

const std::vector<std::pair<const char*, Read>>& Reads()
{
    static const SYSTEMTIME end{kYear, 12, 0, 31, 0, 0, 0, 0};
    static const std::vector<std::pair<const char*, Read>> reads{
        {"header",
         [](Database& d) {
             auto record = std::make_unique<MOVIMENTI::CBolleSet>();
             record->m_IDBollaParam = d.note;
             return record->OpenRowset(d.session) == S_OK && record->MoveFirst() == S_OK;
         }},
        {"rows",
         [](Database& d) {
             return docviews::ReadSideRows(CBolleView::Definition(), d.session, d.company, d.note).size() ==
                    static_cast<std::size_t>(kRowsPerNote);
         }},
        {"totals",
         [](Database& d) {
             docpages::SumDocumentRows(d.session, d.company, d.note, false, false);
             return true;
         }},
        {"next number",
         [](Database& d) { return !docpages::NextDocNumber(d.session, false, d.company, kYear, d.series).empty(); }},
        {"stock figures",
         [](Database& d) {
             giacenza::ReadStockFigures(d.session, d.article, end);
             return true;
         }},
        {"last prices",
         [](Database& d) {
             docpages::LastPrices(d.session, d.article, 0);
             return true;
         }},
        {"placed stock",
         [](Database& d) {
             docpages::PlacedRow row;
             row.idMagazzino = 1;
             row.idArticolo = d.article;
             docpages::GetMagGiac(d.session, row, 0);
             return true;
         }},
        {"fulfilment list",
         [](Database& d) {
             docpages::FulfilDoc doc;
             doc.idDitta = d.company;
             doc.idDoc = d.note;
             doc.tipoDa = 3;
             doc.tipoA = 0;
             doc.idA = d.customer;
             std::vector<docpages::FulfilEntry> entries;
             return docpages::ReadFulfilEntries(d.session, doc, d.customer, true, entries) && !entries.empty();
         }},
    };
    return reads;
}

// Runs a read `times` times; its CPU time in `seconds`, false when one failed.
bool TimedReads(const Read& read, Database& d, int times, double& seconds)
{
    const double start = bench::Now(bench::Clock::Cpu);
    for (int i = 0; i < times; ++i)
        if (!read(d))
            return false;
    seconds = bench::Now(bench::Clock::Cpu) - start;
    return true;
}

// A read through the draft (the program) against the same read on the tables (the baseline), their
// turns interleaved, on the CPU clock (the file's engine runs in the process). Each turn opens the
// draft, reads once untimed (the draft's statements are made at the first read, as the sheet's
// first page makes them), times at least five reads and drops the draft; the tables' turn likewise
// reads once untimed first. The counters are those of bench::Interleave: program_ms and baseline_ms the
// medians of one read, ratio their quotient.
void BM_Read(benchmark::State& state)
{
    Database* d = Db(state);
    if (!d)
        return;
    const auto& [name, read] = Reads()[static_cast<std::size_t>(state.range(1))];
    state.SetLabel(name);
    constexpr int kReads = 5;
    std::vector<double> draftTimes, tableTimes;
    bool draftFirst = true;
    for (auto _ : state) {
        double draftTime = 0, tableTime = 0;
        for (int turn = 0; turn < 2; ++turn) {
            const bool throughDraft = (turn == 0) == draftFirst;
            std::unique_ptr<db::CDraftTables> draft;
            if (throughDraft && !(draft = docviews::OpenDocumentDraft(d->session, false, d->note))) {
                state.SkipWithError("the draft cannot be opened");
                return;
            }
            // The untimed read also sets how many are timed: enough for a turn of some 20 ms, so
            // that a short read is not measured on the caches the draft's opening has just
            // filled with other rows.
            double seconds = 0;
            if (!TimedReads(read, *d, 1, seconds)) {
                state.SkipWithError(name);
                return;
            }
            const int reads = std::clamp(static_cast<int>(0.02 / std::max(seconds, 1e-6)), kReads, 400);
            if (!TimedReads(read, *d, reads, seconds)) {
                state.SkipWithError(name);
                return;
            }
            (throughDraft ? draftTime : tableTime) = seconds / reads;
            if (draft && draft->Discard() != S_OK) {
                state.SkipWithError("the draft cannot be dropped");
                return;
            }
        }
        draftFirst = !draftFirst;
        draftTimes.push_back(draftTime);
        tableTimes.push_back(tableTime);
        state.SetIterationTime(draftTime);
    }
    const double p = bench::detail::Median(draftTimes) * 1e3, b = bench::detail::Median(tableTimes) * 1e3;
    state.counters["program_ms"] = p;
    state.counters["baseline_ms"] = b;
    state.counters["ratio"] = b > 0 ? p / b : 0;
}

void ReadArgs(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"engine", "read"});
    for (int read = 0; read < static_cast<int>(Reads().size()); ++read)
        b->Args({0, read});
}
BENCHMARK(BM_Read)->Apply(ReadArgs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

// ---- A new note stored ---------------------------------------------------------------------------

// The note's header, rows with their links and placements, on the session as the pages write them.
bool WriteNote(Database& d)
{
    auto header = std::make_unique<MOVIMENTI::CBolleSet>();
    header->m_IDBollaParam = 0;
    if (header->OpenRowset(d.session) != S_OK)
        return false;
    docviews::FillNewHeader(*header, d.company, {kYear, 1, 0, 1, 0, 0, 0, 0}, {kYear, 12, 0, 31, 0, 0, 0, 0}, 0);
    header->m_IDCausale = d.causal;
    header->m_IDCausaleStatus = DBSTATUS_S_OK;
    if (header->Insert(1) != S_OK)
        return false;
    for (int r = 0; r < kNewRows; ++r) {
        docpages::NewDocRow row;
        row.cols.m_IDArticolo = d.article;
        row.cols.m_IDArticoloStatus = DBSTATUS_S_OK;
        row.cols.m_Qt = 1;
        row.cols.m_QtStatus = DBSTATUS_S_OK;
        LONG key = 0;
        if (docpages::InsertLinkedRow(d.session, false, header->m_IDBolla, row, d.firstOrderRow + r, 1, 1, key) != S_OK)
            return false;
        docpages::PlacedRow placed;
        placed.idSottoMov = key;
        placed.idMagazzino = 1;
        placed.idArticolo = d.article;
        if (docpages::WritePlacement(d.session, placed, 1, false, 1, COleDateTime(kYear, 2, 1, 0, 0, 0)) != S_OK)
            return false;
    }
    return true;
}

void BM_NewNote(benchmark::State& state)
{
    Database* d = Db(state);
    if (!d)
        return;
    using Clock = std::chrono::steady_clock;
    Clock::duration locked{};
    const std::int64_t before = bench::FirstInt(d->session, "SELECT MAX(IDBolla) FROM Bolle");
    for (auto _ : state) {
        bool ok = false;
        if (state.range(1) != 0) {
            auto draft = docviews::OpenDocumentDraft(d->session, false, 0);
            db::DraftOutcome outcome;
            ok = draft && WriteNote(*d);
            const auto from = Clock::now();
            ok = ok && d->session.StartTransaction() == S_OK && draft->WriteBack(outcome) == S_OK &&
                 d->session.Commit() == S_OK;
            locked += Clock::now() - from;
        } else {
            const auto from = Clock::now();
            ok = d->session.StartTransaction() == S_OK && WriteNote(*d) && d->session.Commit() == S_OK;
            locked += Clock::now() - from;
        }
        if (!ok) {
            state.SkipWithError("the note was not stored");
            break;
        }
        // Every round from the same rows.
        state.PauseTiming();
        const std::string newer = " > " + std::to_string(before);
        auto& c = *d->session.GetConnection();
        c.Execute("DELETE FROM ReordMag WHERE IDSottoMov IN (SELECT IDSottoBolla FROM SottoBolle WHERE IDBolla" + newer +
                      ")",
                  nullptr);
        c.Execute("DELETE FROM AssMov WHERE TipoA = 1 AND IDA IN (SELECT IDSottoBolla FROM SottoBolle WHERE IDBolla" +
                      newer + ")",
                  nullptr);
        c.Execute("DELETE FROM SottoBolle WHERE IDBolla" + newer, nullptr);
        c.Execute("DELETE FROM Bolle WHERE IDBolla" + newer, nullptr);
        state.ResumeTiming();
    }
    state.counters["locked_ms"] = benchmark::Counter(
        std::chrono::duration<double, std::milli>(locked).count() / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_NewNote)->ArgNames({"engine", "draft"})->Args({0, 0})->Args({0, 1})->Unit(benchmark::kMillisecond);

} // namespace
