/*
 * Builds a benchmark database of heating plants with their burners, maintainers and interventions.
 * WritePlantsDatabase prepares the file and session, GeneratePlants creates the tables, and
 * FillPlants writes the rows, each handing on to the next. Inside FillPlants the insert steps run
 * in a fixed order, because burners need plant keys and interventions need the keys of plants,
 * burners and maintainers. The steps share one Writer, one Random and the summary, whose counters
 * and first plant key are also inputs to later steps.
 */
#include "GenPlants.h"

#include "core/records/TemplateDatabase.h"
#include "core/schema/Schema.h"
#include "db/ConnectionString.h"
#include "db/DataSource.h"
#include "db/Utf8.h"

#include "BulkInsert.h"


#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace benchgen {

namespace {

// A small generator of our own: std's distributions differ between library versions, and
// the rows must not.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    // A splitmix64 step: the state advances by a fixed odd constant and a copy of it is scrambled.
    // The arithmetic relies on unsigned 64-bit wraparound, which the language defines.
    std::uint64_t Next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1. For n of zero or less it returns 0 without drawing, so the sequence does
    // not advance.
    int Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
    // Uses one draw, with a resolution of one millionth: a share of 0.25 is true for remainders 0
    // to 249,999. A share of 0 is never true and a share of 1 always is.
    bool Chance(double share) { return static_cast<double>(Next() % 1000000) < share * 1000000.0; }
    // The vector must not be empty, since Below(0) returns 0 and element 0 would not exist. The
    // result refers into the vector and lives no longer than it does.
    template <class T> const T& Pick(const std::vector<T>& from) { return from[static_cast<std::size_t>(Below(static_cast<int>(from.size())))]; }

private:
    std::uint64_t m_state;
};

struct Town {
    std::string name, province, postcode;
};

// Loaded once by ReadReference and only read afterwards.
struct Reference {
    std::vector<std::string> firstNames, surnames;
    std::vector<Town> towns;
};

// A file that cannot be opened gives an empty list rather than an error; ReadReference turns that
// into a message.
std::vector<std::string> ReadLines(const std::filesystem::path& file)
{
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

bool ReadReference(const std::filesystem::path& folder, Reference& ref, std::string& error)
{
    ref.firstNames = ReadLines(folder / "nomi.txt");
    ref.surnames = ReadLines(folder / "cognomi.txt");
    const auto rows = ReadLines(folder / "comuni.tsv");
    for (std::size_t i = 1; i < rows.size(); ++i) { // the first line names the fields
        std::vector<std::string> f;
        std::stringstream s(rows[i]);
        for (std::string field; std::getline(s, field, '\t');)
            f.push_back(field);
        // The fourth field is read below, so shorter rows are skipped. The third field is not
        // used.
        if (f.size() < 4)
            continue;
        // With no space, find returns npos and substr keeps the whole field; "00100 00118" gives
        // "00100".
        const std::string postcode = f[3].substr(0, f[3].find(' ')); // several for a large town
        ref.towns.push_back({f[0], f[1], postcode});
    }
    // Pick cannot take from an empty list, so this check has to pass before any row is made.
    if (ref.firstNames.empty() || ref.surnames.empty() || ref.towns.empty()) {
        error = "reference data missing in " + folder.string();
        return false;
    }
    return true;
}

const std::vector<std::string> kStreetKinds = {"Via", "Viale", "Piazza", "Corso", "Vicolo", "Largo"};
const std::vector<std::string> kMakers = {"Ardena", "Calorix", "Fiamma Nord", "Termovit", "Idrokal", "Brucia"};
const std::vector<std::string> kModels = {"Compact 24", "Eco 28", "Maxi 35", "Linea 50", "Pro 120", "Plus 18"};
const std::vector<std::string> kBoilerKinds = {"Murale", "A basamento", "Condensazione", "Camera stagna"};
const std::vector<std::string> kFuels = {"Metano", "Gasolio", "GPL", "Pellet"};
const std::vector<std::string> kNotes = {"Chiamare prima di passare", "Cliente disponibile solo al mattino",
                                         "Caldaia in cantina, chiavi dal vicino", "Pagamento alla consegna",
                                         "Canna fumaria da verificare"};

DBTIMESTAMP Day(int year, int month, int day)
{
    DBTIMESTAMP t;
    t.year = static_cast<std::int16_t>(year);
    t.month = static_cast<std::uint16_t>(month);
    t.day = static_cast<std::uint16_t>(day);
    return t;
}

// Both years are included: 2005 to 2026 draws from 22 values. Days stop at 28, so the date exists
// in every month.
DBTIMESTAMP RandomDay(Random& r, int firstYear, int lastYear)
{
    return Day(firstYear + r.Below(lastYear - firstYear + 1), 1 + r.Below(12), 1 + r.Below(28));
}

// Kept as text so that leading zeros survive.
std::string Digits(Random& r, int count)
{
    std::string s;
    for (int i = 0; i < count; ++i)
        s += static_cast<char>('0' + r.Below(10));
    return s;
}

// Changes only ASCII letters; the bytes of accented letters in UTF-8 pass through as they are.
std::string Upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

constexpr const char* kPlantColumns =
    "NomeTit, CognomeTit, RagSocTit, TipoIndTit, IndirizzoTit, NumCivTit, ComuneTit, CapTit, ProvinciaTit, "
    "TelefonoTit, CellulareTit, CodFiscTit, Occupante, NomeOcc, CognomeOcc, TipoIndOcc, IndirizzoOcc, NumCivOcc, "
    "ComuneOcc, CapOcc, ProvinciaOcc, Matricola, Caldaia, Costruttore, Modello, Anno, Potenza, Combustibile, "
    "DataInstallazione, DataRealizzo, Note, Riscaldamento, AcquaCalda, CodiceImpianto, TipoImp, CatImp, AnniVer, "
    "DataFumi";
// Must equal the number of names in kPlantColumns and of values bound in InsertPlants; a new
// column changes all three. The other column lists follow the same rule.
constexpr int kPlantValues = 38;

constexpr const char* kBurnerColumns = "IDImpianto, Costruttore, Modello, Matricola, Anno, Tipo, DataInstBruc";
constexpr int kBurnerValues = 7;

constexpr const char* kMaintainerColumns =
    "RagSoc, Nome, Cognome, TipoInd, Indirizzo, NumCiv, Cap, Comune, Provincia, Telefono";
constexpr int kMaintainerValues = 10;

constexpr const char* kInterventionColumns =
    "IDImpianto, DataIntervento, NumeroDocumento, Totale, Pagato, Funzionante, Pulizia, Controllo, IDBruciatore, "
    "IDGruppo, Osservazioni, IDManutentore, OraArrivo, OraPartenza, RendComb";
constexpr int kInterventionValues = 15;

// Holds one batch per table on a shared connection, which must outlive it. The insert steps report
// through the one error string, which FillPlants copies out on failure.
struct Writer {
    explicit Writer(db::Connection& c)
        : conn(c), plant(c, "Impianti", kPlantColumns, kPlantValues), burner(c, "Bruciatori", kBurnerColumns, kBurnerValues),
          maintainer(c, "Manutentori", kMaintainerColumns, kMaintainerValues),
          intervention(c, "Interventi", kInterventionColumns, kInterventionValues)
    {
    }
    db::Connection& conn;
    bench::BulkInsert plant, burner, maintainer, intervention;
    std::string error;
};

// While InsertBurners runs, first is a position counted from zero; on its success it is a real key
// for plants with burners. A count of 0 means the plant has none, and first is then not used.
struct Burners {
    std::int64_t first = 0;
    int count = 0;
};

struct Person {
    std::string first, last, kind, street, number, town, postcode, province;
};

// Town, postcode and province come from the same Town, so an address agrees with itself. Street
// names are borrowed from the surnames. The braces evaluate left to right, which fixes the order
// of these draws.
Person MakePerson(Random& r, const Reference& ref)
{
    const Town& town = r.Pick(ref.towns);
    return {r.Pick(ref.firstNames), r.Pick(ref.surnames), r.Pick(kStreetKinds), r.Pick(ref.surnames),
            std::to_string(1 + r.Below(200)), town.name, town.postcode, town.province};
}

// Draws a plant's values, binds them in the order of kPlantColumns, and marks in large which
// plants InsertBurners must give burners. It also sets s.firstPlantId, from which later steps
// count plant keys.
bool InsertPlants(Writer& w, Random& r, const Reference& ref, const PlantsOptions& o, PlantsSummary& s,
                  std::vector<bool>& large)
{
    large.assign(static_cast<std::size_t>(o.plants), false);
    for (int i = 0; i < o.plants; ++i) {
        const Person owner = MakePerson(r, ref);
        const bool occupant = r.Chance(0.25);
        // Without a separate occupant the fields stay empty strings and no draws are made for
        // them.
        const Person occ = occupant ? MakePerson(r, ref) : Person{};
        const bool firm = r.Chance(0.08);
        const std::string firmName = firm ? owner.last + " S.r.l." : std::string();
        const bool big = r.Chance(o.largeShare);
        // A large plant is 35 kW or more, or of category 1 with any power.
        const bool category1 = big && r.Chance(0.3);
        // Category 1 plants get 20.0 to 34.9 kW, other large ones 35.0 to 334.9, and the rest 10.0
        // to 34.8. The last range must stay below 35, or a small plant would count as large
        // further down.
        const double power = big ? (category1 ? 20.0 + r.Below(150) / 10.0 : 35.0 + r.Below(3000) / 10.0)
                                 : 10.0 + r.Below(249) / 10.0;
        const bool notes = r.Chance(o.notesShare);
        const int kind = r.Chance(o.otherKindShare) ? 1 + r.Below(3) : 0;
        const std::string phone = "0" + Digits(r, 9), mobile = "3" + Digits(r, 9);
        // Only the shape of a fiscal code: the final X is fixed, not a computed check character,
        // and names under three letters make it shorter.
        const std::string fiscal = Upper(owner.last.substr(0, 3) + owner.first.substr(0, 3)) + Digits(r, 2) + "A" +
                                   Digits(r, 2) + "H" + Digits(r, 3) + "X";
        const std::string serial = "M" + Digits(r, 8), model = r.Pick(kModels), maker = r.Pick(kMakers);
        const std::string boiler = r.Pick(kBoilerKinds), fuel = r.Pick(kFuels);
        const std::string year = std::to_string(1990 + r.Below(36));
        // Numbered by position, so codes do not repeat within a run: the first plant is IMP100000.
        const std::string code = "IMP" + std::to_string(100000 + i);
        const std::string note = notes ? r.Pick(kNotes) : std::string();
        const bool installed = r.Chance(0.9), lit = r.Chance(0.6);
        const DBTIMESTAMP installedOn = RandomDay(r, 1990, 2025), litOn = RandomDay(r, 1990, 2025);
        // Checked every year mostly, some every two or four years, a few every six months (60).
        const int check = r.Below(100);
        // Out of 100 values, 60 give 1, 25 give 2, 10 give 4 and 5 give 60; a draw of 84 gives 2
        // and 85 gives 4.
        const int interval = check < 60 ? 1 : check < 85 ? 2 : check < 95 ? 4 : 60;
        const bool flueTest = r.Chance(0.4);
        const DBTIMESTAMP flueTestOn = RandomDay(r, 2015, 2026);

        bench::Binder b(w.plant.Row());
        b.Text(owner.first).Text(owner.last).Text(firmName).Text(owner.kind).Text(owner.street).Text(owner.number)
            .Text(owner.town).Text(owner.postcode).Text(owner.province).Text(phone).Text(mobile).Text(fiscal)
            .Int(occupant ? 1 : 0).Text(occ.first).Text(occ.last).Text(occ.kind).Text(occ.street).Text(occ.number)
            .Text(occ.town).Text(occ.postcode).Text(occ.province).Text(serial).Text(boiler).Text(maker).Text(model)
            .Text(year).Double(power).Text(fuel);
        // An absent date must still bind a null, or the values after it would move to the wrong
        // columns.
        installed ? b.Date(installedOn) : b.Null();
        lit ? b.Date(litOn) : b.Null();
        b.Text(note).Int(1).Int(r.Chance(0.7) ? 1 : 0).Text(code).Int(kind).Int(category1 ? 1 : 0).Int(interval);
        flueTest ? b.Date(flueTestOn) : b.Null();
        if (!w.plant.Next(w.error))
            return false;
        ++s.plants;
        s.boilers += kind == 0;
        s.withNotes += notes;
        // Matches big exactly, since the power ranges above keep other plants under 35 kW.
        large[static_cast<std::size_t>(i)] = power >= 35.0 || category1;
        s.large += power >= 35.0 || category1;
    }
    // The flush writes the rows still in the batch, so that the first key can then be read.
    return w.plant.Flush(w.error) && w.plant.FirstKey("IDImpianto", s.firstPlantId, w.error);
}

// Large plants have two or three burners, the others none. Keeps each plant's first burner
// key and count (the keys of one plant are consecutive).
bool InsertBurners(Writer& w, Random& r, const PlantsOptions& o, PlantsSummary& s, const std::vector<bool>& large,
                   std::vector<Burners>& burners)
{
    // One entry per plant, in plant order; those without burners keep a count of 0.
    burners.assign(static_cast<std::size_t>(o.plants), Burners{});
    for (int i = 0; i < o.plants; ++i) {
        const int count = large[static_cast<std::size_t>(i)] ? 2 + r.Below(2) : 0;
        for (int k = 0; k < count; ++k) {
            const bool serial = !r.Chance(0.05);
            const std::string maker = r.Pick(kMakers), model = r.Pick(kModels);
            const std::string number = serial ? "B" + Digits(r, 8) : std::string();
            const std::string year = std::to_string(1990 + r.Below(36));
            const DBTIMESTAMP on = RandomDay(r, 1990, 2025);
            bench::Binder b(w.burner.Row());
            // The plant's key is the first key plus its position, which holds because CheckKeys
            // has already found the keys consecutive.
            b.Int(s.firstPlantId + i).Text(maker).Text(model).Text(number).Text(year).Text("Pressurizzato").Date(on);
            if (!w.burner.Next(w.error))
                return false;
            // Counted from the first burner's key, known once they are written.
            if (k == 0)
                burners[static_cast<std::size_t>(i)] = {s.burners, count};
            // Raised after the position above is taken: if the first large plant has three
            // burners, the next one starts at 3.
            ++s.burners;
            s.burnersNoSerial += !serial;
        }
    }
    std::int64_t key = 0;
    // With no burners at all there is no key to read, and the loop below changes nothing.
    if (!w.burner.Flush(w.error) || (s.burners > 0 && !w.burner.FirstKey("IDBruciatore", key, w.error)))
        return false;
    // Turns positions into keys: position 3 with a first key of 1 becomes 4.
    for (Burners& b : burners)
        if (b.count > 0)
            b.first += key;
    return true;
}

// Technicians by name, and maintenance firms by company name alone.
bool InsertMaintainers(Writer& w, Random& r, const Reference& ref, const PlantsOptions& o, PlantsSummary& s,
                       std::int64_t& firstKey)
{
    for (int i = 0; i < o.maintainers; ++i) {
        const Person p = MakePerson(r, ref);
        // Every fifth row, at i = 4, 9, 14 and so on, is a firm; its first and last name are bound
        // as empty strings.
        const bool firm = i % 5 == 4;
        const std::string company = firm ? p.last + " Manutenzioni S.n.c." : std::string();
        const std::string phone = "0" + Digits(r, 9);
        bench::Binder b(w.maintainer.Row());
        b.Text(company).Text(firm ? std::string() : p.first).Text(firm ? std::string() : p.last).Text(p.kind)
            .Text(p.street).Text(p.number).Text(p.postcode).Text(p.town).Text(p.province).Text(phone);
        if (!w.maintainer.Next(w.error))
            return false;
        ++s.maintainers;
    }
    // With no maintainers firstKey is left as it was; InsertInterventions tests the count before
    // using it.
    return w.maintainer.Flush(w.error) && (s.maintainers == 0 || w.maintainer.FirstKey("IDManutentore", firstKey, w.error));
}

// Takes minutes from midnight, which must stay under 1440: 455 gives 7:35.
DBTIMESTAMP TimeOfDay(int minutes)
{
    // A time alone is kept on the day the dates count from.
    DBTIMESTAMP t = Day(1899, 12, 30);
    t.hour = static_cast<std::uint16_t>(minutes / 60);
    t.minute = static_cast<std::uint16_t>(minutes % 60);
    return t;
}

// Visits until the rows are written: a large plant's visit writes one row per burner (the last
// visit may be cut short by the count), each visit its own group number.
bool InsertInterventions(Writer& w, Random& r, const PlantsOptions& o, PlantsSummary& s,
                         const std::vector<Burners>& burners, std::int64_t firstMaintainer)
{
    // Counts only visits to plants with burners; rows of other plants carry group 0.
    int group = 0;
    // Needs at least one plant when interventions are asked for, because a plant's entry in
    // burners is read on each pass.
    while (s.interventions < o.interventions) {
        // Two draws, the smaller kept: the first plants get more visits, as old customers do.
        const int plant = std::min(r.Below(o.plants), r.Below(o.plants));
        const Burners& of = burners[static_cast<std::size_t>(plant)];
        const DBTIMESTAMP on = RandomDay(r, 2005, 2026);
        const bool byMaintainer = s.maintainers > 0 && !r.Chance(0.05);
        const std::int64_t maintainer = byMaintainer ? firstMaintainer + r.Below(s.maintainers) : 0;
        const bool cleaning = r.Chance(0.8), check = r.Chance(0.6), flueTest = r.Chance(0.5);
        const bool timed = r.Chance(0.85);
        // Arrival falls between 7:00 and 16:59 and the stay lasts 30 to 239 minutes, so the latest
        // departure is 20:58 and never crosses midnight.
        const int arrival = 7 * 60 + r.Below(10 * 60), departure = arrival + 30 + r.Below(210);
        const bool paid = r.Chance(0.8);
        // A plant without burners still gets one row, with a null burner.
        const int rows = of.count > 0 ? of.count : 1;
        if (of.count > 0)
            ++group;
        ++s.visits;
        for (int k = 0; k < rows && s.interventions < o.interventions; ++k) {
            // The counter runs over the whole table and does not restart with the year, so numbers
            // stay distinct: 2015/1 may be followed by 2009/2.
            const std::string number = std::to_string(on.year) + "/" + std::to_string(s.interventions + 1);
            const std::string remark = r.Chance(0.2) ? "Sostituita guarnizione" : std::string();
            bench::Binder b(w.intervention.Row());
            b.Int(s.firstPlantId + plant).Date(on).Text(number).Currency((50 + r.Below(300)) * 10000)
                .Int(paid ? 1 : 0).Int(1).Int(cleaning ? 1 : 0).Int(check ? 1 : 0);
            // Burner keys of one plant are consecutive: first 4 and count 3 give 4, 5 and 6 as k
            // rises.
            of.count > 0 ? b.Int(of.first + k) : b.Null();
            b.Int(of.count > 0 ? group : 0).Text(remark);
            byMaintainer ? b.Int(maintainer) : b.Null();
            // Both times depend on the same flag, so a visit has arrival and departure or neither.
            timed ? b.Date(TimeOfDay(arrival)) : b.Null();
            timed ? b.Date(TimeOfDay(departure)) : b.Null();
            b.Int(flueTest ? 1 : 0);
            if (!w.intervention.Next(w.error))
                return false;
            ++s.interventions;
        }
    }
    return w.intervention.Flush(w.error);
}

// Compares the span of keys with the number of rows: 1000 plants starting at key 1 must end at
// 1000. It runs before any burner is written, as a gap would attach burners to the wrong plants.
bool CheckKeys(db::Connection& conn, const PlantsSummary& s, std::string& error)
{
    // The burners and interventions refer to plants by keys counted from the first one.
    std::int64_t last = 0;
    if (FAILED(conn.LastInsertedKey("Impianti", "IDImpianto", last)) || last - s.firstPlantId + 1 != s.plants) {
        error = "the plants' keys are not consecutive: fill an empty database";
        return false;
    }
    return true;
}

} // namespace

// Expects the tables to exist. The summary is reset first; after a failure it may hold the counts
// reached so far, even though the rows were rolled back.
bool FillPlants(db::CSession& session, const PlantsOptions& options, PlantsSummary& summary, std::string& error)
{
    summary = {};
    Reference ref;
    if (!ReadReference(options.dataFolder, ref, error))
        return false;
    if (!session.IsOpen()) {
        error = "no session";
        return false;
    }
    db::Connection& conn = *session.GetConnection();
    Writer w(conn);
    Random r(options.seed);
    std::vector<bool> large;
    std::vector<Burners> burners;
    std::int64_t firstMaintainer = 0;
    // When the caller already has a transaction open, the rows join it, and committing or rolling
    // back is left to the caller.
    const bool ownTransaction = !conn.InTransaction();
    if (ownTransaction && FAILED(conn.BeginTransaction(db::Isolation::Default))) {
        error = "cannot start a transaction";
        return false;
    }
    // The && chain stops at the first failure and fixes the order: each step uses keys or counts
    // left by those before it.
    const bool ok = InsertPlants(w, r, ref, options, summary, large) &&
                    CheckKeys(conn, summary, w.error) && InsertBurners(w, r, options, summary, large, burners) &&
                    InsertMaintainers(w, r, ref, options, summary, firstMaintainer) &&
                    InsertInterventions(w, r, options, summary, burners, firstMaintainer);
    if (!ok) {
        error = w.error;
        if (ownTransaction)
            conn.Rollback();
        return false;
    }
    if (ownTransaction && FAILED(conn.Commit())) {
        error = "cannot commit";
        return false;
    }
    return true;
}

// Creates the tables first because FillPlants only writes rows. On failure the first error record,
// if there is one, is added to the message.
bool GeneratePlants(db::CSession& session, const PlantsOptions& options, PlantsSummary& summary, std::string& error)
{
    if (FAILED(records::CreateTables(session, schema::MainSchema(), schema::kCurrentVersion))) {
        const auto& records = session.GetErrorRecords();
        error = "cannot create the tables" + (records.empty() ? std::string() : ": " + records.front().message);
        return false;
    }
    return FillPlants(session, options, summary, error);
}

// Replaces whatever is at the path: an existing file is lost even if a later step fails.
bool WritePlantsDatabase(const std::filesystem::path& file, const PlantsOptions& options, PlantsSummary& summary,
                         std::string& error)
{
    std::error_code ec;
    // The error code is ignored, as a file that is not there is no problem; the stream below
    // truncates one that could not be removed, or fails and is reported.
    std::filesystem::remove(file, ec);
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ec);
    {
        // The provider opens only existing files: an empty file is an empty database.
        std::ofstream create(file);
        // The enclosing block closes the stream before the provider opens the file.
        if (!create) {
            error = "cannot create " + file.string();
            return false;
        }
    }
    // Declared before the session so that it is destroyed after it.
    db::CDataSource source;
    db::CSession session;
    if (FAILED(source.OpenFromInitializationString(db::JetConnectionString(db::FromUtf8(file.string())).c_str())) ||
        FAILED(session.Open(source))) {
        error = "cannot open " + file.string();
        return false;
    }
    return GeneratePlants(session, options, summary, error);
}

} // namespace benchgen
