// Printing selected delivery notes and invoices through a document template: for each document
// its header fields and the fields of every row, as the lists' print walk asks them
// (ReadMovementFields, the print field table), over a generated company (bench/gen_shared:
// 20,000 notes and 20,000 invoices of 10 rows by default). 200 documents of each kind are
// printed in one print job (its look-ups shared), each to a customer with a payment, bank,
// carrier, agent, consignee town, VAT code, discounts, commission and its summary row. The
// baseline sends the print's own two statements a document (its header with the summary row; its
// rows with VAT code and article: docviews::ReadMovementStatements), straight on sqlite3, libpq
// or the MariaDB client (RawStatements.h: prepared once, sent as the program's connection sends
// them, on a server through the program's own session), reads the job's look-ups once each as the print does, and
// formats the values as texts.
// The two take turns in one benchmark; "ratio" is the print's median time over the baseline's
// (processor time on the file, elapsed time on the server). Target: the print within 2 times
// the baseline, on SQLite and, with BRIVOLTA_BENCH_PG or BRIVOLTA_BENCH_MARIADB naming an empty
// database, on that server.
//
// --documents=N sets the number of generated documents of each kind.
#include "GenShared.h"
#include "Interleave.h"
#include "RawStatements.h"
#include "SharedBenchDb.h"

#include "docpages/DocFigures.h"
#include "docviews/DocSummary.h"
#include "docviews/MovementPrint.h"
#include "registers/RegisterList.h"

#include "utl/Format.h"
#include "win/currency.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

int s_documents = 20000;
constexpr int kRows = 10;
constexpr int kPrinted = 200;

using docviews::MovementKind;

struct Database : bench::SharedDb {
    std::string path; // the SQLite file, for the baseline's own connection
    long company = 0;
    std::vector<long> notes, invoices; // the printed documents
};

// Runs one statement with integer parameters; false with d.error set.
bool Run(Database& d, const std::string& sql, std::initializer_list<long> keys)
{
    std::vector<SqlParam> params;
    for (long key : keys)
        params.push_back(registers::IntParam(key));
    if (registers::RunBound(d.session, sql, params))
        return true;
    const db::ErrorRecords& errors = d.session.GetConnection()->Errors();
    d.error = "cannot run: " + sql + (errors.empty() ? std::string() : " (" + errors.front().message + ")");
    return false;
}

long Max(Database& d, const char* table, const char* key)
{
    return static_cast<long>(bench::FirstInt(d.session, (std::string("SELECT MAX(") + key + ") FROM " + table).c_str()));
}

std::vector<long> FirstKeys(Database& d, const char* table, const char* key)
{
    std::vector<long> keys;
    const std::unique_ptr<db::Statement> st = registers::RunBound(
        d.session, std::string("SELECT ") + key + " FROM " + table + " WHERE IDDitta = ? ORDER BY " + key,
        {registers::IntParam(d.company)});
    while (st && keys.size() < kPrinted && st->MoveNext() == S_OK)
        keys.push_back(static_cast<long>(st->GetInt(0)));
    return keys;
}

// The printed documents get what a real one carries: a customer as the other party, a
// payment, bank, carrier, agent, consignee town and transport; rows with a VAT code, a unit,
// cascaded discounts, commission and lot; then their summary rows.
bool Enrich(Database& d, MovementKind kind, const std::vector<long>& ids)
{
    const bool note = kind == MovementKind::Note;
    const std::string head = note ? "Bolle" : "Fatture", key = note ? "IDBolla" : "IDFattura";
    const std::string rows = note ? "SottoBolle" : "SottoFatture";
    const char* causalSql =
        note ? "INSERT INTO Causali (IDDitta, Codice, Descrizione, Numerazione, Tipo) VALUES (?, 'STB', 'Stampa', 1, 1)"
             : "INSERT INTO Causali (IDDitta, Codice, Descrizione, Numerazione, Tipo) VALUES (?, 'STF', 'Stampa', 1, 2)";
    if (!Run(d, causalSql, {d.company}))
        return false;
    const long causal = Max(d, "Causali", "IDCausale");
    // A note from a warehouse to a customer; a plain invoice to a customer.
    if (!(note ? Run(d, "INSERT INTO CauMag (IDCausale, TipoDa, TipoA) VALUES (?, 3, 0)", {causal})
               : Run(d, "INSERT INTO CauFatt (IDCausale, TipoFatt, IDCauMag, CauMag) VALUES (?, 3, 2, 0)", {causal})))
        return false;
    const long customer = static_cast<long>(bench::FirstInt(d.session, "SELECT MIN(IDCliente) FROM Clienti"));
    const long carrier = static_cast<long>(bench::FirstInt(d.session, "SELECT MIN(IDFornitore) FROM Fornitori"));
    const long town = static_cast<long>(bench::FirstInt(d.session, "SELECT MIN(IDComune) FROM Comuni"));
    const long bank = static_cast<long>(bench::FirstInt(d.session, "SELECT MIN(IDBanca) FROM Banche"));
    const long agent = static_cast<long>(bench::FirstInt(d.session, "SELECT MIN(IDDipendente) FROM Dipendenti"));
    const long payment = Max(d, "Pagamenti", "IDPagamento");
    const long unit = Max(d, "UnMis", "IDUM");
    const long vat = Max(d, "Iva", "IDIva");
    for (long id : ids) {
        if (!Run(d, "UPDATE " + head + " SET IDCausale = ?, IDA = ?, IDPagamento = ?, IDBancaApp = ?, "
                    "IDVettore1 = ?, IDAgente = ?, IDComDest = ?, RagSocDest = 'Cantiere Nord', "
                    "IndirDest = 'Via Dante 4', Mezzo = 3, ScFinale = 0.02, SpeseTrasp = 25, NumColli = 3, "
                    "DataTrasp = Data, DataRitMerce1 = Data WHERE " + key + " = ?",
                 {causal, customer, payment, bank, carrier, agent, town, id}) ||
            !Run(d, "UPDATE " + rows + " SET IDUM = ?, IDIva = ?, Sconto1 = 0.1, "
                    "Sconto2 = 0.05, Provvigione = 0.03, NumLotto = 'L7' WHERE " + key + " = ?",
                 {unit, vat, id}))
            return false;
        wxString phrase;
        const HRESULT hr = note ? docviews::CalcBolla(d.session, d.company, id)
                                : docviews::CalcFattura(d.session, d.company, id, phrase);
        if (hr != S_OK) {
            d.error = "cannot write a summary row";
            return false;
        }
    }
    return true;
}

bool Fill(Database& d, const std::wstring& connection, bool pg)
{
    if (!bench::OpenSharedDb(d, connection))
        return false;
    benchgen::SharedOptions options;
    options.customers = 2000;
    options.suppliers = 200;
    options.articles = 2000;
    options.deliveryNotes = s_documents;
    options.rowsPerNote = kRows;
    options.invoices = s_documents;
    options.rowsPerInvoice = kRows;
    options.warehouses = 2;
    options.towns = true;
    options.banks = 20;
    options.employees = 20;
    options.photoBytes = 10;
    options.notesChars = 10;
    if (!benchgen::GenerateShared(d.session, BRIVOLTA_DATA_DIR, options, d.error))
        return false;
    d.company = static_cast<long>(bench::FirstInt(d.session, "SELECT MIN(IDDitta) FROM Ditte"));
    if (!Run(d, "INSERT INTO Pagamenti (IDDitta, Codice, Descrizione) VALUES (?, 'RB30', 'Ri.Ba. 30 gg')", {d.company}) ||
        !Run(d, "INSERT INTO UnMis (IDDitta, Sigla, Descrizione) VALUES (?, 'pz', 'Pezzi')", {d.company}) ||
        !Run(d, "INSERT INTO Iva (IDDitta, Codice, Descrizione, Valore) VALUES (?, 'I10', 'Aliquota 10', 0.1)", {d.company}) ||
        !Run(d, "INSERT INTO Iva (IDDitta, Codice, Descrizione, Valore) VALUES (?, 'I22', 'Aliquota 22', 0.22)", {d.company}))
        return false;
    d.notes = FirstKeys(d, "Bolle", "IDBolla");
    d.invoices = FirstKeys(d, "Fatture", "IDFattura");
    if (!Enrich(d, MovementKind::Note, d.notes) || !Enrich(d, MovementKind::Invoice, d.invoices))
        return false;
    return pg ? bench::SettlePg(d.session) : SUCCEEDED(d.session.Execute(L"ANALYZE"));
}

Database* ForEngine(benchmark::State& state)
{
    return bench::SharedDbWithPathFor<Database>(state, "movement_print", Fill);
}

// ---- the print --------------------------------------------------------------------------------

// The document's header fields and its rows' fields (delivery-note numbers; an invoice's are
// 200 higher, or the invoice's own for the vehicle ones).
std::vector<LONG> Fields(MovementKind kind, bool rowFields)
{
    std::vector<LONG> fields;
    const LONG first = kind == MovementKind::Note ? 600 : 800, last = kind == MovementKind::Note ? 722 : 920;
    for (LONG field = first; field <= last; ++field) {
        const LONG note = docviews::NoteFieldOf(kind, field);
        if (note != 0 && docviews::IsNoteRowField(note) == rowFields)
            fields.push_back(field);
    }
    return fields;
}

std::size_t PrintDocuments(Database& d, MovementKind kind, const std::vector<long>& ids)
{
    static const std::vector<LONG> noteHead = Fields(MovementKind::Note, false), noteRow = Fields(MovementKind::Note, true);
    static const std::vector<LONG> invoiceHead = Fields(MovementKind::Invoice, false),
                                   invoiceRow = Fields(MovementKind::Invoice, true);
    const std::vector<LONG>& head = kind == MovementKind::Note ? noteHead : invoiceHead;
    const std::vector<LONG>& row = kind == MovementKind::Note ? noteRow : invoiceRow;
    std::size_t chars = 0;
    std::vector<docviews::PrintFieldReader> rows;
    // One print job: its look-ups shared by its documents, as the lists' print keeps them.
    const auto lookups = std::make_shared<docviews::PrintLookups>();
    for (long id : ids) {
        const docviews::PrintFieldReader header =
            docviews::ReadMovementFields(kind, d.session, d.company, id, &rows, lookups);
        for (const LONG field : head)
            chars += header(field).text.length();
        for (const docviews::PrintFieldReader& r : rows)
            for (const LONG field : row)
                chars += r(field).text.length();
    }
    return chars;
}

// ---- the baseline: the print's own statements, by hand -----------------------------------------

// The columns of the print's two statements (docviews::ReadMovementStatements) that the baseline
// reads by place: the header's keys of its look-ups and its amounts (then, after the stored rate
// where the database keeps one, the summary row: three texts and three amounts), the rows' keys
// and figures.
enum HeadAt { atIDCausale = 3, atIDA = 5, atIDPagamento = 6, atIDAgente = 8, atIDComDest = 12, atIDVettore1 = 16,
              atIDVettore2 = 17, atIDBancaApp = 23, atFirstCharge = 25, atLastCharge = 28, atFirstSurcharge = 32,
              atLastSurcharge = 34, kHeadAt = 38 };
constexpr int kSummaryAt = 6;
enum RowAt { atIDUM = 2, atQt = 3, atPrezzo = 5, atSconto1 = 6, atSconto3 = 8, atProvvigione = 9, atIvaValore = 14,
             kRowAt = 19 };

// The texts of a print job's look-ups, each row read once by its statement and key, as the
// print keeps them for the documents of a job.
class JobLookups {
public:
    JobLookups(rawsql::Connection& c, long company) : m_c(c), m_company(company) {}

    // The texts of the row of `key` that `sql` reads (bound on the key, then on the company where
    // it has a second marker); empty when there is none.
    const std::vector<wxString>& Get(const char* sql, long key, bool ofCompany = false)
    {
        const auto found = m_rows.find({sql, key});
        if (found != m_rows.end())
            return found->second;
        std::vector<wxString> texts;
        if (rawsql::Statement* st = m_c.Prepare(sql)) {
            st->BindInt(1, key);
            if (ofCompany)
                st->BindInt(2, m_company);
            if (st->Execute() && st->MoveNext())
                for (int col = 0; col < st->ColumnCount(); ++col) {
                    const std::string_view text = st->IsNull(col) ? std::string_view() : st->GetText(col);
                    texts.push_back(wxString::FromUTF8(text.data(), text.size()));
                }
            st->Close();
        }
        return m_rows.emplace(std::make_pair(sql, key), std::move(texts)).first->second;
    }

    // The characters of the looked-up texts of the row of `key`; none for a null key.
    std::size_t Chars(rawsql::Statement& from, int keyCol, const char* sql, bool ofCompany = false)
    {
        if (from.IsNull(keyCol))
            return 0;
        std::size_t chars = 0;
        for (const wxString& text : Get(sql, static_cast<long>(from.GetInt(keyCol)), ofCompany))
            chars += text.length();
        return chars;
    }

private:
    rawsql::Connection& m_c;
    long m_company;
    std::map<std::pair<const char*, long>, std::vector<wxString>> m_rows;
};

constexpr const char* kTown = "SELECT Comune, CAP, Provincia, Regione FROM Comuni WHERE IDComune = ?";

// Every column of the current row as its text; amounts (the columns `money` takes) formatted.
template <class Money>
std::size_t Texts(rawsql::Statement& st, Money money)
{
    std::size_t chars = 0;
    for (int col = 0; col < st.ColumnCount(); ++col) {
        if (st.IsNull(col))
            continue;
        if (money(col)) {
            chars += FormatCurrency(COleCurrency::FromScaled(st.GetCurrency(col)), wxString()).length();
        } else {
            const std::string_view text = st.GetText(col);
            chars += wxString::FromUTF8(text.data(), text.size()).length();
        }
    }
    return chars;
}

struct RawPrint {
    docviews::MovementStatements sql; // the print's, with the database's stored rate or without
    bool keepsRate = false;
};

RawPrint RawPrintOf(Database& d, MovementKind kind)
{
    RawPrint p;
    p.keepsRate = docpages::KeepsRate(d.session, kind == MovementKind::Invoice);
    p.sql = docviews::ReadMovementStatements(kind, p.keepsRate);
    return p;
}

// Whether the print's statements give the columns the baseline reads by place.
bool ReadsByPlace(rawsql::Connection& c, const RawPrint& p, long id)
{
    rawsql::Statement* header = c.Prepare(p.sql.header);
    rawsql::Statement* rows = c.Prepare(p.sql.rows);
    if (!header || !rows)
        return false;
    header->BindInt(1, id);
    rows->BindInt(1, id);
    const bool ok = header->Execute() && header->MoveNext() &&
                    header->ColumnCount() == kHeadAt + (p.keepsRate ? 1 : 0) + kSummaryAt && rows->Execute() &&
                    rows->MoveNext() && rows->ColumnCount() == kRowAt;
    header->Close();
    rows->Close();
    return ok;
}

// The documents read by the print's two statements, prepared once, with the job's look-ups read
// once each (causal, customer and its town, payment, agent, consignee's town, carriers, bank, unit),
// every value formatted as a text.
std::size_t RawDocuments(rawsql::Connection& c, long company, MovementKind kind, const RawPrint& p,
                         const std::vector<long>& ids)
{
    const bool note = kind == MovementKind::Note;
    rawsql::Statement* header = c.Prepare(p.sql.header);
    rawsql::Statement* rows = c.Prepare(p.sql.rows);
    if (!header || !rows)
        return 0;
    const int summary = kHeadAt + (p.keepsRate ? 1 : 0);
    const auto headMoney = [summary](int col) {
        return (col >= atFirstCharge && col <= atLastCharge) || (col >= atFirstSurcharge && col <= atLastSurcharge) ||
               col >= summary + 3;
    };
    JobLookups lookups(c, company);
    std::size_t chars = 0;
    for (long id : ids) {
        header->BindInt(1, id);
        if (!header->Execute() || !header->MoveNext())
            continue;
        chars += Texts(*header, headMoney);
        chars += lookups.Chars(*header, atIDCausale, "SELECT Tipo FROM Causali WHERE IDCausale = ?") +
                 lookups.Chars(*header, atIDCausale,
                               note ? "SELECT TipoDa, TipoA FROM CauMag WHERE IDCausale = ?"
                                    : "SELECT TipoFatt, IDCauMag FROM CauFatt WHERE IDCausale = ?");
        if (!header->IsNull(atIDA)) {
            const std::vector<wxString>& party = lookups.Get(
                "SELECT CodFisc, PartIva, Indirizzo, IDComune FROM Clienti WHERE IDCliente = ? AND IDDitta = ?",
                static_cast<long>(header->GetInt(atIDA)), true);
            for (std::size_t i = 0; i < party.size(); ++i)
                chars += i < 3 ? party[i].length() : 0;
            long town = 0;
            if (party.size() == 4 && party[3].ToLong(&town))
                for (const wxString& text : lookups.Get(kTown, town))
                    chars += text.length();
        }
        chars += lookups.Chars(*header, atIDPagamento, "SELECT Codice, Descrizione FROM Pagamenti WHERE IDPagamento = ?") +
                 lookups.Chars(*header, atIDAgente, "SELECT Cognome, Nome FROM Dipendenti WHERE IDDipendente = ?") +
                 lookups.Chars(*header, atIDComDest, kTown) +
                 lookups.Chars(*header, atIDVettore1, "SELECT RagSoc, Nome FROM Fornitori WHERE IDFornitore = ?") +
                 lookups.Chars(*header, atIDVettore2, "SELECT RagSoc, Nome FROM Fornitori WHERE IDFornitore = ?") +
                 lookups.Chars(*header, atIDBancaApp,
                               "SELECT Banca, ABI, CAB, Agenzia, Comune FROM Banche WHERE IDBanca = ?");
        rows->BindInt(1, id);
        if (!rows->Execute())
            continue;
        while (rows->MoveNext()) {
            // The row's amounts as the print computes them: gross, the cascade, net, VAT, commission.
            COleCurrency net = rows->IsNull(atPrezzo)
                                   ? COleCurrency::FromScaled(0)
                                   : MulCurrency(COleCurrency::FromScaled(rows->GetCurrency(atPrezzo)),
                                                 rows->IsNull(atQt) ? 0 : rows->GetDouble(atQt));
            chars += FormatCurrency(net, wxString()).length();
            for (int col = atSconto1; col <= atSconto3; ++col)
                if (!rows->IsNull(col)) {
                    const COleCurrency discount = MulCurrency(net, rows->GetDouble(col));
                    net -= discount;
                    chars += FormatCurrency(discount, wxString()).length() + FormatNumber(rows->GetDouble(col) * 100, 1).length();
                }
            chars += FormatCurrency(net, wxString()).length();
            if (!rows->IsNull(atIvaValore))
                chars += FormatCurrency(MulCurrency(net, rows->GetDouble(atIvaValore)), wxString()).length();
            if (!rows->IsNull(atProvvigione))
                chars += FormatCurrency(MulCurrency(net, rows->GetDouble(atProvvigione)), wxString()).length();
            chars += Texts(*rows, [](int col) { return col == atPrezzo; }) +
                     lookups.Chars(*rows, atIDUM, "SELECT Sigla, Descrizione FROM UnMis WHERE IDUM = ?");
        }
        header->Close();
        rows->Close();
    }
    return chars;
}

// The print and its baseline for the state's engine and kind, their repetitions interleaved.
void BM_Print(benchmark::State& state)
{
    Database* d = ForEngine(state);
    if (!d)
        return;
    const std::unique_ptr<rawsql::Connection> raw = rawsql::Connection::Beside(d->session, d->path);
    if (!raw) {
        state.SkipWithError("the baseline cannot open the database");
        return;
    }
    const auto kind = static_cast<MovementKind>(state.range(1));
    const std::vector<long>& ids = kind == MovementKind::Note ? d->notes : d->invoices;
    const RawPrint print = RawPrintOf(*d, kind);
    if (ids.empty() || !ReadsByPlace(*raw, print, ids.front())) {
        state.SkipWithError("the print's statements no longer give the columns the baseline reads");
        return;
    }
    bench::Interleave(
        state, bench::ClockFor(state.range(0)), [&] { return PrintDocuments(*d, kind, ids); },
        [&] { return RawDocuments(*raw, d->company, kind, print, ids); });
    state.counters["documents"] = static_cast<double>(ids.size());
}

} // namespace

// Arguments: engine (0 SQLite, 1 PostgreSQL, 2 MariaDB), kind (0 delivery notes, 1 invoices).
BENCHMARK(BM_Print)->ArgsProduct({{0, 1, 2}, {0, 1}})->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--documents=", 12) == 0)
            s_documents = std::atoi(argv[i] + 12);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
