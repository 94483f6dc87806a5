// The export writer (CExportWriter: one prepared statement per table, run over a few hundred
// visits at a time) over 100,000 interventions of 30,000 plants with burners (bench/gen_plants),
// through a 20-field template that covers every kind of value, to csv and to XML; against one
// hand-written join query, run straight on the engine (sqlite3 on the file, libpq on the server),
// that formats the same values and writes them with a plain buffered write; the repetitions
// interleaved. Each run checks that both give the same bytes. Target: the writer within 1.3
// times the join (the ratio counter), on SQLite and on PostgreSQL.
//
// With BRIVOLTA_BENCH_PG set to "host=... port=... user=... password=... dbname=..." naming an
// empty database, the same cases run on PostgreSQL as well.
#include "GenPlants.h"
#include "BenchPg.h"
#include "Interleave.h"
#include "RawDb.h"
#include "ScratchDatabase.h"
#include "db/ConnectionString.h"
#include "db/Provider.h"
#include "db/Utf8.h"
#include "export/ExportFormat.h"
#include "export/ExportTemplate.h"
#include "export/ExportWriter.h"
#include "export/RowModel.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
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

// Whether a field is the plant's (the plant's own, its first burner's, a legal nature) or the
// visit's.
bool OfPlant(const Field& f)
{
    return f.special || std::string(f.table) != "Interventi";
}

// The join: every field's column in template order, the plant's category first, its key last.
std::string JoinSql()
{
    std::string sql = "SELECT i.IDIntervento, p.CatImp";
    for (const Field& f : kFields) {
        const std::string table = f.table;
        const std::string alias = f.special ? "p" : table == "Interventi" ? "i" : table == "Bruciatori" ? "b" : "p";
        sql += ", " + alias + "." + (f.special ? CRowModel::SpecialColumn(f.special).utf8_string() : std::string(f.column));
    }
    sql += ", i.IDImpianto FROM Interventi i JOIN Impianti p ON p.IDImpianto = i.IDImpianto LEFT JOIN Bruciatori b ON "
           "b.IDBruciatore = (SELECT MIN(b2.IDBruciatore) FROM Bruciatori b2 WHERE b2.IDImpianto = p.IDImpianto) "
           "ORDER BY i.IDIntervento";
    return sql;
}

// A day and time as both engines give it as text ("YYYY-MM-DD HH:MM:SS", the time optional).
bool ParseDate(const char* text, DBTIMESTAMP& d)
{
    int y = 0, mo = 0, da = 0, h = 0, mi = 0, se = 0;
    if (std::sscanf(text, "%d-%d-%d %d:%d:%d", &y, &mo, &da, &h, &mi, &se) < 3)
        return false;
    d = DBTIMESTAMP{};
    d.year = static_cast<std::int16_t>(y);
    d.month = static_cast<std::uint16_t>(mo);
    d.day = static_cast<std::uint16_t>(da);
    d.hour = static_cast<std::uint16_t>(h);
    d.minute = static_cast<std::uint16_t>(mi);
    d.second = static_cast<std::uint16_t>(se);
    return true;
}

// A cell formatted by its column's type (as the schema declares it, read once before timing).
wxString Value(const bench::RawRow& row, int col, const Field& f, db::DBTYPE type)
{
    const wxString formato = f.formato;
    if (f.special)
        return exportfmt::FormatSpeciale(!row.IsNull(col), formato);
    if (row.IsNull(col))
        return wxString();
    switch (type) {
    case db::DBTYPE_I2: return exportfmt::FormatIntero(static_cast<std::int16_t>(row.Int(col)), formato);
    case db::DBTYPE_I4: return exportfmt::FormatIntero(static_cast<std::int32_t>(row.Int(col)), formato);
    case db::DBTYPE_R4: return exportfmt::FormatDecimale(static_cast<float>(row.Double(col)), formato);
    case db::DBTYPE_R8: return exportfmt::FormatDecimale(row.Double(col), formato);
    case db::DBTYPE_CY: return exportfmt::FormatValuta(std::llround(row.Double(col) * 10000));
    case db::DBTYPE_DATE:
    case db::DBTYPE_DBDATE:
    case db::DBTYPE_DBTIMESTAMP: {
        DBTIMESTAMP d;
        return ParseDate(row.Text(col), d) ? exportfmt::FormatData(d, formato) : wxString();
    }
    case db::DBTYPE_BOOL: return exportfmt::FormatVeroFalso(row.Int(col) != 0, formato);
    case db::DBTYPE_STR:
    case db::DBTYPE_WSTR:
    case db::DBTYPE_BSTR: return exportfmt::TagliaTesto(wxString::FromUTF8(row.Text(col), row.Length(col)), formato);
    default: return wxString();
    }
}

// The join's column types as the provider reports them: the schema's, not the engine's storage.
std::vector<db::DBTYPE> JoinTypes(db::CSession& session)
{
    std::vector<db::DBTYPE> types;
    std::unique_ptr<db::Statement> st;
    if (FAILED(session.GetConnection()->Prepare(JoinSql() + " LIMIT 1", st)) || FAILED(st->Execute()) ||
        st->MoveNext() != S_OK)
        return types;
    for (int col = 0; col < st->ColumnCount(); ++col)
        types.push_back(st->Column(col).type);
    return types;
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

// The reference: one query straight on the engine (sqlite3 on the file, libpq on the server),
// the same values, a plain buffered write; a plant's values formatted once, at its first visit,
// as the writer makes them once for all the plant's visits.
bool WriteByJoin(bench::RawDb& raw, bench::RawDb::Statement& st, const std::vector<db::DBTYPE>& types, bool xml,
                 const std::string& path, std::size_t visits)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    std::string out;
    if (xml)
        out += "<?xml version='1.0' encoding='UTF-8'?>\r\n\r\n<Database>\r\n";
    wxString line;
    std::size_t n = 0;
    const int plantColumn = static_cast<int>(std::size(kFields)) + 2;
    std::unordered_map<std::int64_t, std::vector<wxString>> plants;
    raw.Run(st, {}, [&](const bench::RawRow& row) {
        ++n;
        const int category = row.IsNull(1) ? 0 : static_cast<int>(row.Int(1));
        auto [plant, added] = plants.try_emplace(row.IsNull(plantColumn) ? -1 : row.Int(plantColumn));
        if (added) {
            plant->second.resize(std::size(kFields));
            for (std::size_t k = 0; k < std::size(kFields); ++k)
                if (OfPlant(kFields[k]))
                    plant->second[k] = Value(row, static_cast<int>(k) + 2, kFields[k], types[k + 2]);
        }
        line.clear();
        bool first = true;
        if (xml)
            out += "<Manutenzione>\r\n";
        for (std::size_t k = 0; k < std::size(kFields); ++k) {
            const Field& f = kFields[k];
            if ((f.allegato == 2) != (category == 1))
                continue;
            const wxString value =
                OfPlant(f) ? plant->second[k] : Value(row, static_cast<int>(k) + 2, f, types[k + 2]);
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
    });
    if (xml)
        out += "</Database>";
    std::fwrite(out.data(), 1, out.size(), file);
    return std::fclose(file) == 0 && n == visits && raw.Failure().empty();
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
    std::string path; // the SQLite file, for the baseline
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
        p->path = scratch.path;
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

// The join's side: its connection and statement, and the column types it formats by.
struct Join {
    std::unique_ptr<bench::RawDb> raw;
    bench::RawDb::Statement st;
    std::vector<db::DBTYPE> types;
};

// The writer's file and the join's file must hold the same bytes.
bool SameBytes(Data& d, Join& join, bool xml, std::string& why)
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
    if (!WriteByJoin(*join.raw, join.st, join.types, xml, b, d.visits.size())) {
        why = "the join failed: " + join.raw->Failure();
        return false;
    }
    if (ReadAll(a) != ReadAll(b)) {
        why = "the files differ";
        return false;
    }
    return true;
}

// The writer against the join, interleaved, once both were seen to write the same bytes.
// Arguments: the engine (0 SQLite, 1 PostgreSQL), the format (0 csv, 1 XML).
void BM_Export(benchmark::State& state)
{
    if (bench::SkipWithoutServer(state, state.range(0)))
        return;
    Data* d = state.range(0) == 0 ? SqliteData() : PgData();
    if (!d) {
        state.SkipWithError("no database (the data could not be made)");
        return;
    }
    const bool xml = state.range(1) != 0;
    Join join;
    join.raw = bench::RawDb::For(state.range(0), d->path, d->session);
    if (!join.raw->Ok()) {
        state.SkipWithError("no connection for the baseline");
        return;
    }
    join.st = join.raw->Prepare(JoinSql());
    join.types = JoinTypes(d->session);
    if (join.types.size() != std::size(kFields) + 3) {
        state.SkipWithError("the join's column types");
        return;
    }
    std::string why;
    if (!SameBytes(*d, join, xml, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    const CExportTemplate t = MakeTemplate();
    const wxString path = wxString::FromUTF8(d->folder + (xml ? "/bench.xml" : "/bench.csv"));
    const std::string joinPath = d->folder + (xml ? "/bench-join.xml" : "/bench-join.csv");
    bench::Interleave(
        state, bench::ClockFor(state.range(0)),
        [&] {
            CExportWriter writer(d->session, t);
            return writer.Write(d->visits, path, xml ? ExportKind::Xml : ExportKind::Csv);
        },
        [&] { return WriteByJoin(*join.raw, join.st, join.types, xml, joinPath, d->visits.size()); });
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(d->visits.size()));
}

} // namespace

// A fixed number of turns: one turn takes seconds, so the time alone would give a single pair,
// whose ratio is whatever the machine and the server did in those seconds.
BENCHMARK(BM_Export)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"engine", "xml"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
