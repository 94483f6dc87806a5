// The rows page reloading a delivery note of 1,000 rows (articles, variants, kits, generic
// descriptions, three discounts, each row's own VAT code) among 20,000 rows of other notes:
// the page's whole activation (causal, columns, rows with every figure, totals) against one
// hand-written join that yields the same cell texts. Target: within 3 times the join on SQLite;
// PostgreSQL (BRIVOLTA_BENCH_PG naming an empty database) reported beside.
#include "docpages/ThirdMov.h"

#include "BenchGui.h"
#include "BenchPage.h"
#include "BulkInsert.h"
#include "SharedBenchDb.h"

#include "data/schema/SharedSchema.h"
#include "db/Command.h"
#include "ui/ListCtrl.h"
#include "utl/Format.h"

#include <wx/frame.h>

#include <benchmark/benchmark.h>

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

Cells JoinCells(db::CSession& session)
{
    Cells cells;
    db::CCommand<db::CDynamicAccessor> q;
    if (q.Open(session, kJoin) != S_OK)
        return cells;
    for (HRESULT hr = q.MoveFirst(); hr == S_OK; hr = q.MoveNext()) {
        std::wstring rowText, artText, varText, sigla, lotto;
        LONG idArticolo = 0, tipo = 0, idVar = 0;
        double qt = 0, iva = 0;
        CURRENCY prezzo{};
        q.GetValue(2, idArticolo);
        const bool kit = q.GetValue(4, tipo) == DBSTATUS_S_OK && tipo == 5;
        wxString text;
        if (idArticolo <= 0) {
            q.GetValue(1, rowText);
            text = rowText;
        } else {
            q.GetValue(3, artText);
            text = artText;
            if (q.GetValue(5, idVar) == DBSTATUS_S_OK && q.GetValue(6, varText) == DBSTATUS_S_OK && !varText.empty())
                text += " --> " + wxString(varText);
        }
        q.GetValue(7, sigla);
        q.GetValue(8, qt);
        q.GetValue(9, lotto);
        (void)kit;
        std::vector<wxString> row{wxString::Format("%d", static_cast<int>(cells.size()) + 1), text, sigla,
                                  FormatNumber(qt), lotto};
        const COleCurrency price = q.GetValue(10, prezzo) == DBSTATUS_S_OK ? COleCurrency(prezzo) : COleCurrency();
        COleCurrency amount = MulCurrency(price, qt);
        const COleCurrency line = amount;
        COleCurrency discounts[3], total;
        for (int s = 0; s < 3; ++s) {
            float sconto = 0;
            if (q.GetValue(static_cast<DBORDINAL>(11 + s), sconto) == DBSTATUS_S_OK) {
                discounts[s] = MulCurrency(amount, sconto);
                total += discounts[s];
                amount -= discounts[s];
            }
        }
        float provv = 0;
        const COleCurrency commission = q.GetValue(14, provv) == DBSTATUS_S_OK ? MulCurrency(amount, provv) : COleCurrency();
        if (q.GetValue(15, iva) != DBSTATUS_S_OK)
            iva = 0;
        const COleCurrency tax = MulCurrency(amount, iva);
        for (const wxString& cell : {FormatCurrency(price), FormatCurrency(line), FormatCurrency(discounts[0]),
                                     FormatCurrency(discounts[1]), FormatCurrency(discounts[2]), FormatCurrency(total),
                                     FormatCurrency(amount), FormatNumber(iva, 1), FormatCurrency(tax),
                                     FormatCurrency(commission), FormatCurrency(amount + tax)})
            row.push_back(cell);
        cells.push_back(std::move(row));
    }
    return cells;
}

void BM_RowsPageReload(benchmark::State& state)
{
    Db* d = bench::SharedDbFor<Db>(state, "rows_reload", Fill);
    if (!d || !bench::StartGui())
        return;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench");
    auto* page = new BenchPage;
    page->m_pBolla = &d->note;
    page->m_lIDDitta = kDitta;
    page->m_session = d->session;
    if (!page->Make(frame)) {
        state.SkipWithError("page");
        return;
    }
    for (auto _ : state)
        page->OnSetActive();
    if (page->Rows()->GetItemCount() != kRows || PageCells(*page->Rows()) != JoinCells(d->session))
        state.SkipWithError("the page and the join show different cells");
    frame->Destroy();
}

void BM_RowsJoin(benchmark::State& state)
{
    Db* d = bench::SharedDbFor<Db>(state, "rows_reload", Fill);
    if (!d)
        return;
    for (auto _ : state) {
        Cells cells = JoinCells(d->session);
        if (cells.size() != kRows) {
            state.SkipWithError("rows");
            break;
        }
        benchmark::DoNotOptimize(cells);
    }
}

} // namespace

// Argument 0: SQLite; 1: PostgreSQL.
BENCHMARK(BM_RowsPageReload)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowsJoin)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
