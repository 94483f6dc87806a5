// Printing selected delivery notes and invoices through a document template: for each document
// its header fields and the fields of every row, as the lists' print walk asks them
// (ReadMovementFields, the print field table), over a generated company (bench/gen_shared:
// 20,000 notes and 20,000 invoices of 10 rows by default). 200 documents of each kind are
// printed in one print job (its look-ups shared), each to a customer with a payment, bank,
// carrier, agent, consignee town, VAT code, discounts, commission and its summary row. The
// baseline reads the same values with three joined statements a document (header with its
// summary, causal and look-ups; the party with its town; the rows with article, unit and VAT
// code), written straight on sqlite3 or libpq and prepared once, and formats them as texts.
// The two take turns in one benchmark; "ratio" is the print's median time over the baseline's
// (processor time on the file, elapsed time on the server). Target: the print within 2 times
// the baseline, on SQLite and, with BRIVOLTA_BENCH_PG naming an empty database, on PostgreSQL.
//
// --documents=N sets the number of generated documents of each kind.
#include "GenShared.h"
#include "Interleave.h"
#include "RawStatements.h"
#include "SharedBenchDb.h"

#include "docviews/DocSummary.h"
#include "docviews/MovementPrint.h"
#include "registers/RegisterList.h"

#include "utl/Format.h"
#include "win/currency.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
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
    std::vector<listquery::Param> params;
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

// ---- the baseline: the same values by three joined statements a document ------------------------

// Every column of the current row as its text; amounts (currency columns) formatted.
std::size_t Texts(rawsql::Statement& st, int firstMoney = -1, int lastMoney = -1)
{
    std::size_t chars = 0;
    for (int col = 0; col < st.ColumnCount(); ++col) {
        if (st.IsNull(col))
            continue;
        if (col >= firstMoney && col <= lastMoney) {
            chars += FormatCurrency(COleCurrency::FromScaled(st.GetCurrency(col)), wxString()).length();
        } else {
            const std::string_view text = st.GetText(col);
            chars += wxString::FromUTF8(text.data(), text.size()).length();
        }
    }
    return chars;
}

std::size_t RawDocuments(rawsql::Connection& c, long company, MovementKind kind, const std::vector<long>& ids)
{
    const bool note = kind == MovementKind::Note;
    const std::string h = note ? "Bolle" : "Fatture", key = note ? "IDBolla" : "IDFattura";
    const std::string r = note ? "SottoBolle" : "SottoFatture", rowKey = note ? "IDSottoBolla" : "IDSottoFattura";
    const std::string s = note ? "AppBolle" : "AppFatture";
    const std::string kinds = note ? "LEFT JOIN CauMag ON CauMag.IDCausale = h.IDCausale "
                                   : "LEFT JOIN CauFatt ON CauFatt.IDCausale = h.IDCausale ";
    rawsql::Statement* header = c.Prepare(
        "SELECT s.Imponibile, s.Imposta, s.Totale, h.SpeseTrasp, h.SpeseIncasso, h.SpeseVarie, h.EsenzBolli, "
        "h.Numero, h.Data, h.Descrizione, h.IDDa, h.IDA, h.ScFinale, h.RagSocDest, h.IndirDest, h.NomeDest, "
        "h.CauTra, h.Porto, h.Mezzo, h.DataRitMerce1, h.DataRitMerce2, h.Aspetto, h.NumColli, h.DataTrasp, "
        "h.ContoBanca, h.PesoKg, h.Notes, h.Valuta, s.Causale, s.Da, s.A, Causali.Tipo, " +
        std::string(note ? "CauMag.TipoDa, CauMag.TipoA" : "CauFatt.TipoFatt, CauFatt.IDCauMag") +
        ", Pagamenti.Codice, Pagamenti.Descrizione, Banche.Banca, Banche.ABI, Banche.CAB, Banche.Agenzia, "
        "Banche.Comune, Comuni.Comune, Comuni.CAP, Comuni.Provincia, Vettori.RagSoc, Vettori.Nome, "
        "Dipendenti.Cognome, Dipendenti.Nome FROM " + h + " h LEFT JOIN " + s + " s ON s." + key + " = h." + key +
        " LEFT JOIN Causali ON Causali.IDCausale = h.IDCausale " + kinds +
        "LEFT JOIN Pagamenti ON Pagamenti.IDPagamento = h.IDPagamento "
        "LEFT JOIN Banche ON Banche.IDBanca = h.IDBancaApp LEFT JOIN Comuni ON Comuni.IDComune = h.IDComDest "
        "LEFT JOIN Fornitori Vettori ON Vettori.IDFornitore = h.IDVettore1 "
        "LEFT JOIN Dipendenti ON Dipendenti.IDDipendente = h.IDAgente WHERE h." + key + " = ?");
    rawsql::Statement* party = c.Prepare(
        "SELECT Clienti.CodFisc, Clienti.PartIva, Clienti.Indirizzo, Clienti.IDValuta, Comuni.Comune, Comuni.CAP, "
        "Comuni.Provincia, Comuni.Regione FROM Clienti LEFT JOIN Comuni ON Comuni.IDComune = Clienti.IDComune "
        "WHERE Clienti.IDCliente = ? AND Clienti.IDDitta = ?");
    rawsql::Statement* rows = c.Prepare(
        "SELECT r.Prezzo, r.Qt, r.Sconto1, r.Sconto2, r.Sconto3, r.Provvigione, r.NumLotto, r.Descrizione, "
        "Articoli.Codice, Articoli.CodForn, Articoli.Descrizione, UnMis.Sigla, UnMis.Descrizione, Iva.Codice, "
        "Iva.Descrizione, Iva.Valore FROM " + r + " r LEFT JOIN Articoli ON Articoli.IDArticolo = r.IDArticolo "
        "LEFT JOIN UnMis ON UnMis.IDUM = r.IDUM LEFT JOIN Iva ON Iva.IDIva = r.IDIva WHERE r." + key +
        " = ? ORDER BY r." + rowKey);
    if (!header || !party || !rows)
        return 0;
    std::size_t chars = 0;
    for (long id : ids) {
        header->BindInt(1, id);
        if (!header->Execute() || !header->MoveNext())
            continue;
        chars += Texts(*header, 0, 6);
        if (!header->IsNull(11)) {
            party->BindInt(1, header->GetInt(11));
            party->BindInt(2, company);
            if (party->Execute() && party->MoveNext())
                chars += Texts(*party);
        }
        rows->BindInt(1, id);
        if (!rows->Execute())
            continue;
        while (rows->MoveNext()) {
            // The row's amounts as the print computes them: gross, the cascade, net, VAT, commission.
            COleCurrency net = rows->IsNull(0) ? COleCurrency::FromScaled(0)
                                               : MulCurrency(COleCurrency::FromScaled(rows->GetCurrency(0)),
                                                             rows->IsNull(1) ? 0 : rows->GetDouble(1));
            chars += FormatCurrency(net, wxString()).length();
            for (int col = 2; col <= 4; ++col)
                if (!rows->IsNull(col)) {
                    const COleCurrency discount = MulCurrency(net, rows->GetDouble(col));
                    net -= discount;
                    chars += FormatCurrency(discount, wxString()).length() + FormatNumber(rows->GetDouble(col) * 100, 1).length();
                }
            chars += FormatCurrency(net, wxString()).length();
            if (!rows->IsNull(15))
                chars += FormatCurrency(MulCurrency(net, rows->GetDouble(15)), wxString()).length();
            if (!rows->IsNull(5))
                chars += FormatCurrency(MulCurrency(net, rows->GetDouble(5)), wxString()).length();
            chars += Texts(*rows, 0, 0);
        }
        header->Close();
        party->Close();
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
    const bool pg = state.range(0) != 0;
    const std::unique_ptr<rawsql::Connection> raw = rawsql::Connection::Open(pg, d->path);
    if (!raw) {
        state.SkipWithError("the baseline cannot open the database");
        return;
    }
    const auto kind = static_cast<MovementKind>(state.range(1));
    const std::vector<long>& ids = kind == MovementKind::Note ? d->notes : d->invoices;
    bench::Interleave(
        state, bench::ClockFor(state.range(0)), [&] { return PrintDocuments(*d, kind, ids); },
        [&] { return RawDocuments(*raw, d->company, kind, ids); });
    state.counters["documents"] = static_cast<double>(ids.size());
}

} // namespace

// Arguments: engine (0 SQLite, 1 PostgreSQL), kind (0 delivery notes, 1 invoices).
BENCHMARK(BM_Print)->ArgsProduct({{0, 1}, {0, 1}})->UseManualTime()->Unit(benchmark::kMillisecond);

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
