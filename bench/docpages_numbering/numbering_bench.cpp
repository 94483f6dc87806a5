// The header page's numbering over 1,000,000 delivery notes of one company, series and year
// (bench/gen_shared): the next number proposed and then confirmed under the series' lock (the
// highest number, the duplicate check, the lock, inside a savepoint of the transaction),
// against the same statements run straight on the engine (sqlite3 on the file, libpq on the
// server), the highest number read from the index of numbers by company, causal and year.
// Target: within 1.5 times. And the origin combo filled with 100,000 customers against
// the statement reading the same rows and texts, straight on the engine. Target: within 2 times.
// Each pair's repetitions interleaved; the ratio counter is the figure the targets are set on.
// On SQLite and, with BRIVOLTA_BENCH_PG set to
// "host=... port=... user=... password=... dbname=..." naming an empty database, on PostgreSQL;
// with BRIVOLTA_BENCH_MARIADB likewise, on MariaDB.
#include "GenShared.h"
#include "docpages/DocNumbering.h"
#include "docpages/SecondMov.h"

#include "db/Dialect.h"
#include "db/NumberingLock.h"
#include "db/Utf8.h"
#include "win/oledate.h"

#include "BenchGui.h"
#include "BenchPage.h"
#include "Interleave.h"
#include "RawDbCustomers.h"
#include "SharedBenchDb.h"

#include <benchmark/benchmark.h>

#include <wx/frame.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kNotes = 1000000;
constexpr int kCustomers = 100000;
constexpr int kYear = 2024;

struct Database : bench::SharedDb {
    std::string path; // the SQLite file, for the baseline
    LONG company = 0;
    LONG causal = 0;
    short series = 0;
};

bool Fill(Database& d, const std::wstring& connection, bool pg)
{
    if (!bench::OpenSharedDb(d, connection))
        return false;
    benchgen::SharedOptions options;
    options.customers = kCustomers;
    options.suppliers = 10;
    options.articles = 10;
    options.deliveryNotes = kNotes;
    options.rowsPerNote = 0;
    options.firstYear = kYear;
    options.photoBytes = 10;
    options.notesChars = 10;
    if (!benchgen::GenerateShared(d.session, BRIVOLTA_DATA_DIR, options, d.error))
        return false;
    if (pg)
        bench::SettlePg(d.session);
    d.company = static_cast<LONG>(bench::FirstInt(d.session, "SELECT MIN(IDDitta) FROM Ditte"));
    d.causal = static_cast<LONG>(bench::FirstInt(d.session, "SELECT MIN(IDCausale) FROM Bolle"));
    d.series = static_cast<short>(bench::FirstInt(
        d.session, ("SELECT Numerazione FROM Causali WHERE IDCausale = " + std::to_string(d.causal)).c_str()));
    if (bench::FirstInt(d.session, "SELECT COUNT(*) FROM Bolle") != kNotes) {
        d.error = "the delivery notes are not all there";
        return false;
    }
    return true;
}

Database* ForEngine(benchmark::State& state)
{
    return bench::SharedDbWithPathFor<Database>(state, "docnumbering", Fill);
}

// The program's proposal and confirmation, in a transaction rolled back; false when it failed.
bool ProposeAndConfirm(Database& d, const wxString& expected)
{
    if (d.session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED) != S_OK)
        return false;
    docpages::DocNumberToConfirm doc;
    doc.idDitta = d.company;
    doc.idCausale = d.causal;
    doc.data = COleDateTime(kYear, 6, 1, 0, 0, 0);
    doc.numero = docpages::NextDocNumber(d.session, false, d.company, kYear, d.series);
    doc.proposed = true;
    const docpages::NumberConfirm result = docpages::ConfirmDocNumber(d.session, doc);
    d.session.Abort();
    return result == docpages::NumberConfirm::Kept && doc.numero == expected;
}

// The year's highest number as a hand-written client finds it: the top of the index of numbers
// by company, causal and year (the schema's Bolle_Numeri), one look a causal of the series.
std::string MaxStatement(db::Engine engine)
{
    if (engine == db::Engine::SQLite)
        return "SELECT MAX((SELECT MAX(CASE WHEN Numero <> '' AND Numero NOT GLOB '*[^0-9]*' AND LENGTH(Numero) <= 18 "
               "THEN CAST(Numero AS INTEGER) END) FROM Bolle WHERE IDDitta = ? AND IDCausale = Causali.IDCausale AND "
               "substr(Data, 1, 4) = ?)) FROM Causali WHERE Numerazione = ?";
    if (engine == db::Engine::PostgreSQL)
        return "SELECT MAX((SELECT MAX(CASE WHEN Numero ~ '^[0-9]{1,18}$' THEN CAST(Numero AS BIGINT) END) FROM Bolle "
               "WHERE IDDitta = ? AND IDCausale = Causali.IDCausale AND date_part('year', Data) = ?)) FROM Causali "
               "WHERE Numerazione = ?";
    // MariaDB's index keeps the year and the whole number as generated columns of the table.
    return "SELECT MAX((SELECT NumeroIntero FROM Bolle WHERE IDDitta = ? AND IDCausale = Causali.IDCausale AND "
           "AnnoNumero = ? ORDER BY NumeroIntero DESC LIMIT 1)) FROM Causali WHERE Numerazione = ?";
}

// The series' lock as the engine has it (db::LockNumbering): an advisory lock on PostgreSQL, the
// series' row of the numbering table on MariaDB; nothing more on the file, whose transaction
// holds the write lock already.
std::string LockStatement(db::Engine engine)
{
    if (engine == db::Engine::PostgreSQL)
        return "SELECT pg_advisory_xact_lock(?)";
    if (engine == db::Engine::MariaDB)
        return std::string("INSERT INTO ") + db::kNumberingTable +
               " (Series) VALUES (?) ON DUPLICATE KEY UPDATE Series = VALUES(Series)";
    return "SELECT ?";
}

// The same statements straight on the engine (sqlite3 on the file, libpq on PostgreSQL, the
// MariaDB client on MariaDB), each prepared once.
class RawNumbering {
public:
    RawNumbering(bench::RawDb& raw, const Database& d, db::Engine engine)
        : m_raw(raw), m_d(d), m_engine(engine),
          m_max(raw.Prepare(MaxStatement(engine))),
          m_series(raw.Prepare("SELECT Numerazione FROM Causali WHERE IDCausale = ?")),
          m_lock(raw.Prepare(LockStatement(engine))),
          m_dup(raw.Prepare("SELECT Bolle.IDBolla FROM Bolle INNER JOIN Causali ON Bolle.IDCausale = Causali.IDCausale "
                            "WHERE Bolle.IDBolla IN (SELECT IDBolla FROM Bolle WHERE IDDitta = ? AND Numero IN (?, ?, ?, ?)) "
                            "AND Bolle.IDBolla <> ? AND (Bolle.Data BETWEEN ? AND ?) AND Causali.Numerazione = ?"))
    {
    }

    // False when a statement failed or the figures are not the expected ones.
    bool Run()
    {
        const bench::RawValue from = bench::RawDate(kYear, 1, 1), to = bench::RawDate(kYear, 12, 31, 23, 59, 59);
        std::int64_t series = 0, highest = 0, found = 0;
        const auto first = [](std::int64_t& value) {
            value = 0;
            return [&value](const bench::RawRow& row) {
                if (!value)
                    value = row.IsNull(0) ? -1 : row.Int(0);
            };
        };
        // On the file the series' lock is the file's write lock, which the program's transaction
        // takes as it begins; on a server it is the lock below (LockStatement).
        bool ok = m_raw.Execute(m_engine == db::Engine::PostgreSQL ? "BEGIN ISOLATION LEVEL READ COMMITTED"
                                : m_engine == db::Engine::SQLite   ? "BEGIN IMMEDIATE"
                                                                   : "BEGIN");
        if (m_engine == db::Engine::SQLite)
            m_raw.Run(m_max, {bench::RawInt(m_d.company), bench::RawText(std::to_string(kYear)), bench::RawInt(m_d.series)},
                      first(highest));
        else
            m_raw.Run(m_max, {bench::RawInt(m_d.company), bench::RawInt(kYear), bench::RawInt(m_d.series)}, first(highest));
        const std::string number = std::to_string(highest + 1);
        ok = ok && m_raw.Execute("SAVEPOINT numero");
        m_raw.Run(m_series, {bench::RawInt(m_d.causal)}, first(series));
        if (m_engine == db::Engine::PostgreSQL)
            m_raw.Run(m_lock, {bench::RawInt(db::NumberingKey("Bolle", m_d.company, m_d.series, kYear))});
        else if (m_engine == db::Engine::MariaDB)
            m_raw.Run(m_lock, {bench::RawText(db::NumberingSeries("Bolle", m_d.company, m_d.series, kYear))});
        // The company's documents with one of the number's spellings (leading zeros, up to 10
        // characters) found by the number's index, then their key, year and series.
        std::vector<bench::RawValue> dup = {bench::RawInt(m_d.company)};
        for (int zeros = 0; zeros < 4; ++zeros)
            dup.push_back(bench::RawText(std::string(static_cast<size_t>(zeros), '0') + number));
        for (const bench::RawValue& v : {bench::RawInt(0), from, to, bench::RawInt(series)})
            dup.push_back(v);
        m_raw.Run(m_dup, dup, first(found));
        ok = ok && m_raw.Execute("RELEASE SAVEPOINT numero");
        ok = m_raw.Execute("ROLLBACK") && ok;
        return ok && m_raw.Failure().empty() && highest == kNotes && found == 0;
    }

private:
    bench::RawDb& m_raw;
    const Database& m_d;
    db::Engine m_engine;
    bench::RawDb::Statement m_max, m_series, m_lock, m_dup;
};

// The proposal and confirmation against the raw statements, interleaved.
void BM_ProposeAndConfirm(benchmark::State& state)
{
    Database* d = ForEngine(state);
    if (!d)
        return;
    const auto raw = bench::RawDb::For(state.range(0), d->path, d->session);
    if (!raw->Ok()) {
        state.SkipWithError("no connection for the baseline");
        return;
    }
    RawNumbering numbering(*raw, *d, d->session.GetEngine());
    const wxString expected = wxString::Format("%d", kNotes + 1);
    bool programOk = true, rawOk = true;
    bench::Interleave(
        state, bench::ClockFor(state.range(0)), [&] { programOk = ProposeAndConfirm(*d, expected) && programOk; },
        [&] { rawOk = numbering.Run() && rawOk; });
    if (!programOk)
        state.SkipWithError("number");
    else if (!rawOk)
        state.SkipWithError(("baseline statements: " + raw->Failure()).c_str());
}

using BenchPage = bench::BenchPage<CSecondMov>;

// The combo's fill against the same customers read straight on the engine, interleaved.
void BM_FillComboCli(benchmark::State& state)
{
    Database* d = ForEngine(state);
    if (!d || !bench::StartGui())
        return;
    const auto raw = bench::RawDb::For(state.range(0), d->path, d->session);
    if (!raw->Ok()) {
        state.SkipWithError("no connection for the baseline");
        return;
    }
    bench::RawDbCustomers customersRaw(*raw);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench");
    auto* page = new BenchPage;
    page->m_lIDDitta = d->company;
    page->m_session = d->session;
    if (!page->Make(frame)) {
        state.SkipWithError("page");
        return;
    }
    auto* combo = dynamic_cast<wxItemContainer*>(page->FindWindow(CSecondMov::IDC_COMBOBOXEX_DA));
    std::vector<std::wstring> texts;
    texts.reserve(kCustomers);
    std::vector<std::int64_t> ids;
    ids.reserve(kCustomers);
    bool items = true;
    bench::Interleave(
        state, bench::ClockFor(state.range(0)),
        [&] {
            page->FillComboCli(true, 0);
            items = items && combo && combo->GetCount() == static_cast<unsigned>(kCustomers);
        },
        [&] {
            customersRaw.Read(d->company, ids, texts);
            return texts.data();
        });
    frame->Destroy();
    if (!items)
        state.SkipWithError("items");
    else if (!raw->Failure().empty() || texts.size() != static_cast<size_t>(kCustomers))
        state.SkipWithError(("baseline rows: " + raw->Failure()).c_str());
}

// Argument 0: SQLite; 1: PostgreSQL; 2: MariaDB.
BENCHMARK(BM_ProposeAndConfirm)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseManualTime();
// Equal warm runs on both sides: a single run of the combo measured first-use costs (the first
// text measured, memory first touched), not the fill.
BENCHMARK(BM_FillComboCli)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);

} // namespace
