// The rows page reloading a delivery note of 1,000 rows (articles, variants, kits, generic
// descriptions, three discounts, each row's own VAT code) among 20,000 rows of other notes:
// the page's whole activation (causal, columns, rows with every figure, totals) against one
// hand-written join that yields the same cell texts, run straight on the engine (sqlite3 on the
// file, libpq or the MariaDB client on a server) and formatted as the page formats them, the
// repetitions interleaved. Target: within 3 times the join on SQLite and within 2 on PostgreSQL
// (BRIVOLTA_BENCH_PG naming an empty database) and on MariaDB (BRIVOLTA_BENCH_MARIADB likewise),
// the ratio counter.
#include "docpages/ThirdMov.h"

#include "BenchGui.h"
#include "BenchPage.h"
#include "BulkInsert.h"
#include "EnginePair.h"
#include "Interleave.h"
#include "RawDb.h"
#include "SharedBenchDb.h"

#include "data/schema/SharedSchema.h"
#include "db/Command.h"
#include "ui/ListCtrl.h"
#include "utl/Format.h"

#include <wx/frame.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int kNotes = 21;
constexpr int kRows = 1000;
constexpr long kDitta = 1;
constexpr long kCausale = 1;
constexpr long kNote = 7;
constexpr int kArticles = 300;

struct Db : bench::SharedDb {
    std::string path; // the SQLite file, for the baseline
    MOVIMENTI::CBolleSet note;
};

bool Fill(Db& d, const std::wstring& connection, bool pg)
{
    if (!bench::OpenSharedDb(d, connection))
        return false;
    if (FAILED(shschema::CreateSharedTables(d.session))) {
        d.error = "cannot make the tables";
        return false;
    }
    db::Connection& conn = *d.session.GetConnection();
    if (FAILED(conn.BeginTransaction(db::Isolation::Default))) {
        d.error = "cannot begin";
        return false;
    }
    auto exec = [&](const std::wstring& sql) { return SUCCEEDED(d.session.Execute(sql.c_str())); };
    bool ok = exec(L"INSERT INTO Ditte (IDDitta, RagSoc) VALUES (1, 'Prova')") &&
              exec(L"INSERT INTO Causali (IDCausale, Codice, Descrizione, IDDitta, Numerazione, Tipo) VALUES (1, 'MC', "
                   L"'Reso', 1, 0, 1)") &&
              exec(L"INSERT INTO CauMag (IDCauMag, ContoLav, DatiBolla, DescGen, Fatturare, IDCausale, ImmArt, TipoA, "
                   L"TipoDa, TipoDest, Lettore) VALUES (1, 0, 1, 1, 1, 1, 0, 3, 1, 0, 0)") &&
              exec(L"INSERT INTO Clienti (IDCliente, Codice, RagSoc, IDDitta) VALUES (1, 'C1', 'Rossi', 1)");
    const double rates[] = {0.22, 0.1, 0.04, 0.05};
    for (int k = 0; ok && k < 4; ++k)
        ok = exec(L"INSERT INTO Iva (IDIva, Codice, Descrizione, IDDitta, Valore) VALUES (" + std::to_wstring(k + 1) +
                  L", 'I" + std::to_wstring(k) + L"', 'Aliquota', 1, " + std::to_wstring(rates[k]) + L")");
    for (int k = 0; ok && k < 3; ++k)
        ok = exec(L"INSERT INTO UnMis (IDUM, Descrizione, IDDitta, Sigla) VALUES (" + std::to_wstring(k + 1) +
                  L", 'Unità', 1, 'U" + std::to_wstring(k) + L"')");
    if (!ok) {
        d.error = "cannot write the tables";
        return false;
    }
    bench::BulkInsert articles(conn, "Articoli", "IDArticolo, Codice, Descrizione, IDDitta, IDIva, IDUMBase, Prezzo, Tipo", 8);
    for (int a = 1; a <= kArticles; ++a) {
        bench::Binder(articles.Row())
            .Int(a)
            .Text("A" + std::to_string(a))
            .Text("Articolo numero " + std::to_string(a))
            .Int(kDitta)
            .Int(1 + a % 4)
            .Int(1 + a % 3)
            .Currency(a * 10000)
            .Int(a % 10 == 0 ? 5 : 0);
        if (!articles.Next(d.error))
            return false;
    }
    bench::BulkInsert variants(conn, "VarArt", "IDVarArt, Codice, Descrizione, IDArticolo, Prezzo", 5);
    for (int v = 1; v <= kArticles; ++v) {
        bench::Binder(variants.Row()).Int(v).Text("V" + std::to_string(v)).Text("Variante " + std::to_string(v)).Int(v).Currency(v * 12000);
        if (!variants.Next(d.error))
            return false;
    }
    bench::BulkInsert notes(conn, "Bolle", "IDBolla, IDCausale, IDDa, IDDitta, Numero, Valuta", 6);
    for (int n = 1; n <= kNotes; ++n) {
        bench::Binder(notes.Row()).Int(n).Int(kCausale).Int(1).Int(kDitta).Text(std::to_string(n)).Int(1);
        if (!notes.Next(d.error))
            return false;
    }
    bench::BulkInsert rows(conn, "SottoBolle",
                           "Descrizione, IDArticolo, IDBolla, IDIva, IDUM, IDVariante, NumLotto, Prezzo, Provvigione, Qt, "
                           "Sconto1, Sconto2, Sconto3",
                           13);
    unsigned seed = 98; // deterministic
    auto rnd = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFFFF; };
    for (int r = 0; r < kRows; ++r)
        for (int n = 1; n <= kNotes; ++n) {
            bench::Binder b(rows.Row());
            const bool generic = rnd() % 10 == 0;
            const int article = 1 + static_cast<int>(rnd() % kArticles);
            b.Text(generic ? "Descrizione libera" : "").Int(generic ? 0 : article).Int(n);
            if (generic)
                b.Null().Null().Int(0).Null().Null().Null();
            else
                b.Int(1 + rnd() % 5).Int(1 + rnd() % 3).Int(rnd() % 3 == 0 ? article : 0).Text(rnd() % 2 ? "L" + std::to_string(r) : "")
                    .Currency(static_cast<std::int64_t>(rnd() % 500000) * 100).Double(0.05);
            b.Double(1 + rnd() % 12);
            for (int s = 0; s < 3; ++s)
                if (!generic && rnd() % 3 == 0)
                    b.Double((1 + rnd() % 20) / 100.0);
                else
                    b.Null();
            if (!rows.Next(d.error))
                return false;
        }
    if (!articles.Flush(d.error) || !variants.Flush(d.error) || !notes.Flush(d.error) || !rows.Flush(d.error) ||
        FAILED(conn.Commit())) {
        if (d.error.empty())
            d.error = "cannot write the rows";
        return false;
    }
    if (!(pg ? bench::SettlePg(d.session) : SUCCEEDED(d.session.Execute(L"ANALYZE"))))
        return false;
    d.note.m_IDBollaParam = kNote;
    if (d.note.Open(d.session) != S_OK || d.note.MoveFirst() != S_OK) {
        d.error = "cannot read the note";
        return false;
    }
    return true;
}

// The page without a sheet: every activation rebuilds it whole, as after a change of causal.
using BenchPage = bench::BenchPage<CThirdMov>;

using Cells = std::vector<std::vector<wxString>>;

Cells PageCells(const CListCtrl& list)
{
    Cells cells(list.GetItemCount());
    for (int i = 0; i < list.GetItemCount(); ++i)
        for (int c = 0; c < list.GetColumnCount(); ++c)
            cells[i].push_back(list.GetItemText(i, c));
    return cells;
}

// The same cells from one join, with the page's arithmetic and formats.
const wchar_t kJoin[] =
    L"SELECT SottoBolle.Descrizione, SottoBolle.IDArticolo, Articoli.Descrizione, Articoli.Tipo, VarArt.IDVarArt, "
    L"VarArt.Descrizione, UnMis.Sigla, SottoBolle.Qt, SottoBolle.NumLotto, SottoBolle.Prezzo, SottoBolle.Sconto1, "
    L"SottoBolle.Sconto2, SottoBolle.Sconto3, SottoBolle.Provvigione, Iva.Valore FROM ((((SottoBolle LEFT JOIN Articoli "
    L"ON Articoli.IDArticolo = SottoBolle.IDArticolo AND Articoli.IDDitta = 1) LEFT JOIN VarArt ON VarArt.IDVarArt = "
    L"SottoBolle.IDVariante) LEFT JOIN UnMis ON UnMis.IDUM = SottoBolle.IDUM AND UnMis.IDDitta = 1) LEFT JOIN Iva ON "
    L"Iva.IDIva = SottoBolle.IDIva AND Iva.IDDitta = 1) WHERE SottoBolle.IDBolla = 7 ORDER BY SottoBolle.IDSottoBolla";

// An amount read as the file or the server gives it (a real, a decimal's text), in
// ten-thousandths as the program keeps it.
COleCurrency RawCurrency(const bench::RawRow& row, int col)
{
    CURRENCY c{};
    c.int64 = std::llround(row.Double(col) * 10000);
    return COleCurrency(c);
}

// The join straight on the engine (sqlite3 on the file, libpq or the MariaDB client on a
// server), each row's cells formatted as the page formats them.
Cells JoinCells(bench::RawDb& raw, bench::RawDb::Statement& st)
{
    Cells cells;
    raw.Run(st, {}, [&](const bench::RawRow& q) {
        const long idArticolo = q.IsNull(1) ? 0 : static_cast<long>(q.Int(1));
        wxString text;
        if (idArticolo <= 0) {
            text = wxString::FromUTF8(q.Text(0));
        } else {
            text = wxString::FromUTF8(q.Text(2));
            if (!q.IsNull(4) && !q.IsNull(5) && *q.Text(5))
                text += " --> " + wxString::FromUTF8(q.Text(5));
        }
        const double qt = q.IsNull(7) ? 0 : q.Double(7);
        std::vector<wxString> row{wxString::Format("%d", static_cast<int>(cells.size()) + 1), text,
                                  wxString::FromUTF8(q.Text(6)), FormatNumber(qt), wxString::FromUTF8(q.Text(8))};
        // The row's figures to the cent, half away from zero: the cascade of discounts on four
        // decimals, each discount, the gross and the net amount rounded from it; the VAT and
        // the commission on the rounded net amount; the discounts together as gross less net,
        // so that the cells of a row add up.
        const COleCurrency price = q.IsNull(9) ? COleCurrency() : RawCurrency(q, 9);
        const COleCurrency gross = MulCurrency(price, qt);
        COleCurrency net = gross;
        COleCurrency discounts[3];
        for (int s = 0; s < 3; ++s)
            if (!q.IsNull(10 + s)) {
                const COleCurrency discount = MulCurrency(net, static_cast<float>(q.Double(10 + s)));
                discounts[s] = RoundCurrency(discount);
                net -= discount;
            }
        const COleCurrency line = RoundCurrency(gross), amount = RoundCurrency(net), total = line - amount;
        const COleCurrency commission =
            q.IsNull(13) ? COleCurrency() : RoundCurrency(MulCurrency(amount, static_cast<float>(q.Double(13))));
        const double iva = q.IsNull(14) ? 0 : q.Double(14);
        const COleCurrency tax = q.IsNull(14) ? COleCurrency() : RoundCurrency(MulCurrency(amount, iva));
        for (const wxString& cell : {FormatCurrency(price), FormatCurrency(line), FormatCurrency(discounts[0]),
                                     FormatCurrency(discounts[1]), FormatCurrency(discounts[2]), FormatCurrency(total),
                                     FormatCurrency(amount), FormatNumber(iva, 1), FormatCurrency(tax),
                                     FormatCurrency(commission), FormatCurrency(amount + tax)})
            row.push_back(cell);
        cells.push_back(std::move(row));
    });
    return cells;
}

// Where two screens of cells differ first ("row 3, cell 7: '1,00' / '1,10'"); empty when they
// are the same.
std::string FirstDifference(const Cells& page, const Cells& join)
{
    if (page.size() != join.size())
        return "rows " + std::to_string(page.size()) + " / " + std::to_string(join.size());
    for (size_t r = 0; r < page.size(); ++r)
        for (size_t c = 0; c < std::max(page[r].size(), join[r].size()); ++c) {
            const wxString a = c < page[r].size() ? page[r][c] : wxString("(none)");
            const wxString b = c < join[r].size() ? join[r][c] : wxString("(none)");
            if (a != b)
                return "row " + std::to_string(r) + ", cell " + std::to_string(c) + ": '" + a.utf8_string() + "' / '" +
                       b.utf8_string() + "'";
        }
    return {};
}

// The page's whole activation against the join, interleaved. Argument 0: SQLite; 1: PostgreSQL;
// 2: MariaDB.
void BM_RowsPageReload(benchmark::State& state)
{
    auto [d, raw] = bench::OpenWithBaseline<Db>(state, "rows_reload", Fill);
    if (!raw || !bench::StartGui())
        return;
    bench::RawDb::Statement st = raw->Prepare(std::wstring_view(kJoin));
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench");
    auto* page = new BenchPage;
    page->m_pBolla = &d->note;
    page->m_lIDDitta = kDitta;
    page->m_session = d->session;
    if (!page->Make(frame)) {
        state.SkipWithError("page");
        return;
    }
    Cells joined;
    const bool baselineOk = bench::InterleaveOn(
        state, *raw, [&] { page->OnSetActive(); },
        [&] {
            joined = JoinCells(*raw, st);
            return joined.size();
        });
    if (baselineOk) {
        const std::string why = FirstDifference(PageCells(*page->Rows()), joined);
        if (page->Rows()->GetItemCount() != kRows || joined.size() != kRows || !why.empty())
            state.SkipWithError(("the page and the join show different cells: " + why).c_str());
    }
    frame->Destroy();
}

} // namespace

// Argument 0: SQLite; 1: PostgreSQL; 2: MariaDB.
BENCHMARK(BM_RowsPageReload)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);
