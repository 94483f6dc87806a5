// The export writer (CExportWriter: one prepared statement per table, run over a few hundred
// visits at a time) over 100,000 interventions of 30,000 plants with burners (bench/gen_plants),
// through a 20-field template that covers every kind of value, to csv and to XML; against one
// hand-written join query that formats the same values and writes them with a plain buffered
// write. Each run checks that both give the same bytes. Target: the writer within 1.5 times
// the join, on SQLite and on PostgreSQL.
//
// With BRIVOLTA_BENCH_PG set to "host=... port=... user=... password=... dbname=..." naming an
// empty database, the same cases run on PostgreSQL as well.
#include "GenPlants.h"
#include "BenchPg.h"
#include "ScratchDatabase.h"
#include "db/ConnectionString.h"
#include "db/Provider.h"
#include "db/Utf8.h"
#include "export/ExportFormat.h"
#include "export/ExportTemplate.h"
#include "export/ExportWriter.h"
#include "export/RowModel.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kPlants = 30000;
constexpr int kInterventions = 100000;

struct Field {
    const char* table;
    const char* column;
    const char* formato;
    LONG allegato;
    LONG special; // 0, or the legal-nature code
};

// Twenty fields: texts, whole numbers of both sizes, a real, currency, dates with and
// without a format, yes/no with and without words, the first burner, and legal natures.
const Field kFields[] = {
    {"Impianti", "NomeTit", "100", 0, 0},
    {"Impianti", "CognomeTit", "100", 0, 0},
    {"Impianti", "RagSocTit", "30", 0, 0},
    {"Impianti", "IndirizzoTit", "100", 0, 0},
    {"Impianti", "ComuneTit", "100", 0, 0},
    {"Impianti", "CapTit", "5", 0, 0},
    {"Impianti", "Matricola", "20", 0, 0},
    {"Impianti", "AnniVer", "", 0, 0},
    {"Impianti", "CatImp", "%02d", 0, 0},
    {"Impianti", "Potenza", "%.1f", 1, 0},
    {"Impianti", "DataInstallazione", "%d/%m/%Y", 0, 0},
    {"Interventi", "DataIntervento", "", 0, 0},
    {"Interventi", "Totale", "", 0, 0},
    {"Interventi", "Pulizia", "", 0, 0},
    {"Interventi", "Controllo", "Si - No", 0, 0},
    {"Interventi", "NumeroDocumento", "10", 0, 0},
    {"Bruciatori", "Matricola", "30", 2, 0},
    {"Bruciatori", "Costruttore", "30", 2, 0},
    {"Speciale", "1000", "G - F", 0, 1000},
    {"Speciale", "1001", "", 2, 1001},
};

CExportTemplate MakeTemplate()
{
    CExportTemplate t;
    for (const Field& f : kFields) {
        auto row = std::make_unique<CRowModel>();
        if (f.special) {
            row->SetSpecial(f.special);
        } else {
            row->TabOriginale = f.table;
            row->Originale = f.column;
        }
        row->Formato = f.formato;
        row->Allegato = f.allegato;
        t.m_rows.push_back(std::move(row));
    }
    return t;
}

// The join: every field's column in template order, the plant's category first.
std::string JoinSql()
{
    std::string sql = "SELECT i.IDIntervento, p.CatImp";
    for (const Field& f : kFields) {
        const std::string table = f.table;
        const std::string alias = f.special ? "p" : table == "Interventi" ? "i" : table == "Bruciatori" ? "b" : "p";
        sql += ", " + alias + "." + (f.special ? CRowModel::SpecialColumn(f.special).utf8_string() : std::string(f.column));
    }
    sql += " FROM Interventi i JOIN Impianti p ON p.IDImpianto = i.IDImpianto LEFT JOIN Bruciatori b ON "
           "b.IDBruciatore = (SELECT MIN(b2.IDBruciatore) FROM Bruciatori b2 WHERE b2.IDImpianto = p.IDImpianto) "
           "ORDER BY i.IDIntervento";
    return sql;
}

wxString Value(db::Statement& st, int col, const Field& f)
{
    const wxString formato = f.formato;
    if (f.special)
        return exportfmt::FormatSpeciale(!st.IsNull(col), formato);
    if (st.IsNull(col))
        return wxString();
    switch (st.Column(col).type) {
    case db::DBTYPE_I2: return exportfmt::FormatIntero(static_cast<std::int16_t>(st.GetInt(col)), formato);
    case db::DBTYPE_I4: return exportfmt::FormatIntero(static_cast<std::int32_t>(st.GetInt(col)), formato);
    case db::DBTYPE_R4: return exportfmt::FormatDecimale(static_cast<float>(st.GetDouble(col)), formato);
    case db::DBTYPE_R8: return exportfmt::FormatDecimale(st.GetDouble(col), formato);
    case db::DBTYPE_CY: return exportfmt::FormatValuta(st.GetCurrency(col));
    case db::DBTYPE_DATE:
    case db::DBTYPE_DBDATE:
    case db::DBTYPE_DBTIMESTAMP: {
        DBTIMESTAMP d;
        return st.GetDate(col, d) ? exportfmt::FormatData(d, formato) : wxString();
    }
    case db::DBTYPE_BOOL: return exportfmt::FormatVeroFalso(st.GetInt(col) != 0, formato);
    case db::DBTYPE_STR:
    case db::DBTYPE_WSTR:
    case db::DBTYPE_BSTR: {
        const std::string_view text = st.GetText(col);
        return exportfmt::TagliaTesto(wxString::FromUTF8(text.data(), text.size()), formato);
    }
    default: return wxString();
    }
}

void XmlField(std::string& out, const Field& f, const wxString& value)
{
    const wxString table = f.special ? wxString("Speciale") : wxString(f.table);
    const wxString column = f.special ? wxString::Format("%ld", static_cast<long>(f.special)) : wxString(f.column);
    out += '<';
    exportfmt::AppendXmlName(out, table);
    out += ">\r\n<";
    exportfmt::AppendXmlName(out, column);
    out += '>';
    exportfmt::AppendXmlText(out, value);
    out += "</";
    exportfmt::AppendXmlName(out, column);
    out += ">\r\n</";
    exportfmt::AppendXmlName(out, table);
    out += ">\r\n";
}

// The reference: one query, the same values, a plain buffered write.
bool WriteByJoin(db::CSession& session, bool xml, const std::string& path, std::size_t visits)
{
    std::unique_ptr<db::Statement> st;
    if (FAILED(session.GetConnection()->Prepare(JoinSql(), st)) || FAILED(st->Execute()))
        return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    std::string out;
    if (xml)
        out += "<?xml version='1.0' encoding='UTF-8'?>\r\n\r\n<Database>\r\n";
    wxString line;
    std::size_t n = 0;
    while (st->MoveNext() == S_OK) {
        ++n;
        const int category = st->IsNull(1) ? 0 : static_cast<int>(st->GetInt(1));
        line.clear();
        bool first = true;
        if (xml)
            out += "<Manutenzione>\r\n";
        for (std::size_t k = 0; k < std::size(kFields); ++k) {
            const Field& f = kFields[k];
            if ((f.allegato == 2) != (category == 1))
                continue;
            const wxString value = Value(*st, static_cast<int>(k) + 2, f);
            if (xml) {
                XmlField(out, f, value);
            } else {
                if (!first)
                    line += ';';
                line += value;
                first = false;
            }
        }
        if (xml) {
            out += "</Manutenzione>\r\n";
        } else if (!line.empty()) {
            exportfmt::AppendWindows1252(out, line);
            if (n < visits)
                out += "\r\n";
        }
        if (out.size() >= (1u << 20)) {
            std::fwrite(out.data(), 1, out.size(), file);
            out.clear();
        }
    }
    if (xml)
        out += "</Database>";
    std::fwrite(out.data(), 1, out.size(), file);
    return std::fclose(file) == 0 && n == visits;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<LONG> AllVisits(db::CSession& session)
{
    std::vector<LONG> ids;
    std::unique_ptr<db::Statement> st;
    if (SUCCEEDED(session.GetConnection()->Prepare("SELECT IDIntervento FROM Interventi ORDER BY IDIntervento", st)) &&
        SUCCEEDED(st->Execute()))
        while (st->MoveNext() == S_OK)
            ids.push_back(static_cast<LONG>(st->GetInt(0)));
    return ids;
}

struct Data {
    db::CDataSource source;
    db::CSession session;
    std::vector<LONG> visits;
    std::string folder;
    bool ok = false;

    bool Fill()
    {
        benchgen::PlantsOptions options;
        options.plants = kPlants;
        options.interventions = kInterventions;
        benchgen::PlantsSummary summary;
        std::string error;
        if (!benchgen::GeneratePlants(session, options, summary, error)) {
            std::fprintf(stderr, "gen_plants: %s\n", error.c_str());
            return false;
        }
        visits = AllVisits(session);
        return visits.size() == static_cast<std::size_t>(kInterventions);
    }
};

Data* SqliteData()
{
    static bench::ScratchDatabase scratch{"export", "Brivolta.mdb"};
    static std::unique_ptr<Data> d = [] {
        auto p = std::make_unique<Data>();
        p->folder = std::filesystem::path(scratch.path).parent_path().string();
        p->ok = SUCCEEDED(p->source.OpenFromInitializationString(scratch.connection.c_str())) &&
                SUCCEEDED(p->session.Open(p->source)) && p->Fill();
        return p;
    }();
    return d->ok ? d.get() : nullptr;
}

Data* PgData()
{
    static std::unique_ptr<Data> d = [] {
        auto p = std::make_unique<Data>();
        const std::wstring connection = bench::PgConnectionFromEnv();
        if (connection.empty())
            return p;
        p->folder = SqliteData() ? SqliteData()->folder : std::filesystem::temp_directory_path().string();
        p->ok = SUCCEEDED(p->source.OpenFromInitializationString(connection.c_str())) &&
                SUCCEEDED(p->session.Open(p->source)) && p->Fill();
        return p;
    }();
    return d->ok ? d.get() : nullptr;
}

// The writer's file and the join's file must hold the same bytes.
bool SameBytes(Data& d, bool xml, std::string& why)
{
    const CExportTemplate t = MakeTemplate();
    const std::string ext = xml ? ".xml" : ".csv";
    const std::string a = d.folder + "/writer" + ext, b = d.folder + "/join" + ext;
    CExportWriter writer(d.session, t);
    if (writer.Write(d.visits, wxString::FromUTF8(a), xml ? ExportKind::Xml : ExportKind::Csv) !=
        CExportWriter::Result::Ok) {
        why = "the writer failed: " + writer.GetError().utf8_string();
        return false;
    }
    if (!WriteByJoin(d.session, xml, b, d.visits.size())) {
        why = "the join failed";
        return false;
    }
    if (ReadAll(a) != ReadAll(b)) {
        why = "the files differ";
        return false;
    }
    return true;
}

void RunWriter(benchmark::State& state, Data* d, bool xml)
{
    if (!d) {
        state.SkipWithError("no database (BRIVOLTA_BENCH_PG not set, or the data could not be made)");
        return;
    }
    std::string why;
    if (!SameBytes(*d, xml, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    const CExportTemplate t = MakeTemplate();
    const wxString path = wxString::FromUTF8(d->folder + (xml ? "/bench.xml" : "/bench.csv"));
    for (auto _ : state) {
        CExportWriter writer(d->session, t);
        benchmark::DoNotOptimize(writer.Write(d->visits, path, xml ? ExportKind::Xml : ExportKind::Csv));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(d->visits.size()));
}

void RunJoin(benchmark::State& state, Data* d, bool xml)
{
    if (!d) {
        state.SkipWithError("no database (BRIVOLTA_BENCH_PG not set, or the data could not be made)");
        return;
    }
    const std::string path = d->folder + (xml ? "/bench-join.xml" : "/bench-join.csv");
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteByJoin(d->session, xml, path, d->visits.size()));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(d->visits.size()));
}

void BM_WriterCsv(benchmark::State& s) { RunWriter(s, SqliteData(), false); }
void BM_JoinCsv(benchmark::State& s) { RunJoin(s, SqliteData(), false); }
void BM_WriterXml(benchmark::State& s) { RunWriter(s, SqliteData(), true); }
void BM_JoinXml(benchmark::State& s) { RunJoin(s, SqliteData(), true); }
void BM_WriterCsvPostgres(benchmark::State& s) { RunWriter(s, PgData(), false); }
void BM_JoinCsvPostgres(benchmark::State& s) { RunJoin(s, PgData(), false); }
void BM_WriterXmlPostgres(benchmark::State& s) { RunWriter(s, PgData(), true); }
void BM_JoinXmlPostgres(benchmark::State& s) { RunJoin(s, PgData(), true); }

} // namespace

BENCHMARK(BM_WriterCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JoinCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriterXml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JoinXml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriterCsvPostgres)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JoinCsvPostgres)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriterXmlPostgres)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JoinXmlPostgres)->Unit(benchmark::kMillisecond);
