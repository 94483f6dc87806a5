/*
 * Builds SQLite files holding known rows at a chosen schema version, and files that can be left in
 * the middle of a write. FillDatabase creates the version's tables through a Writer, then adds
 * old-layout or current-layout rows depending on the version, then the lookup rows. The row
 * functions are written once for a range of versions: Writer drops columns and tables that the
 * version lacks and throws on names that no layout knows. Rows refer to one another by literal
 * key, so the tables must start empty and the order of inserts matters. A second group works on
 * raw SQLite: MakeTaggedFile writes a file, CutWriteShort kills a process during an update of it,
 * and TaggedNames reads back the names.
 */
#include "Fixtures.h"

#include "core/schema/Schema.h"
#include "db/ConnectionString.h"
#include "db/Utf8.h"

#include <sqlite3.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <stdexcept>
#include <utility>
#include <variant>

namespace fs = std::filesystem;

namespace fixtures {

namespace {

// A date and time as "YYYY-MM-DD HH:MM:SS".
struct When {
    // Not owned: the text has to live as long as the row that holds it, which string literals do.
    // Insert throws if the date part cannot be read.
    const char* text;
};
using Bytes = std::vector<unsigned char>;
using Value = std::variant<std::monostate, long long, double, std::string, When, Bytes>;
using Row = std::vector<std::pair<const char*, Value>>;

// A column given as Null is bound as an explicit NULL, while a column left out of the row is not
// named in the INSERT at all and gets whatever the table gives it by default.
constexpr std::monostate Null{};

// A table's definition at any version (the old layout and the current one), so that a
// misspelt column is an error and not a silently missing value.
const schema::TableDef* AnyVersionTable(const std::string& name, int version)
{
    // Below this version the old layout is searched first, because a name such as Bruciatori is
    // used in both layouts with different columns: Scheda_n in the old rows, IDImpianto in the
    // current ones. A table that the old layout lacks falls through to the current schema.
    if (version < schema::kLegacyTemplateVersion)
        if (const auto* t = schema::FindTable(schema::OldLayoutTables(), name))
            return t;
    return schema::FindTable(schema::MainSchema(), name);
}

// Turns a Row into a parameterised INSERT for one fixed version. A failed statement or a bad name
// becomes an exception, so the row functions need no error handling of their own. It keeps a
// reference to the session, which must outlive it.
class Writer {
public:
    Writer(db::CSession& session, int version) : m_session(session), m_version(version), m_layout(schema::SchemaAt(version)) {}

    bool Has(const char* table) const { return schema::FindTable(m_layout, table) != nullptr; }

    // Inserts the row's columns that the table has at this version; nothing when the table
    // does not exist yet.
    void Insert(const char* table, const Row& row)
    {
        // Two definitions are looked up: `now` decides what is written, `any` decides what counts
        // as a correct name.
        const schema::TableDef* now = schema::FindTable(m_layout, table);
        const schema::TableDef* any = AnyVersionTable(table, m_version);
        // This test has to come before the quiet return below, otherwise a misspelt table would
        // pass as one that does not exist yet.
        if (!any)
            throw std::logic_error(std::string("no table ") + table);
        if (!now)
            return;
        std::string names, markers;
        // Holds pointers to the caller's values and to the layout's columns, not copies; both stay
        // alive until the statement has run.
        std::vector<std::pair<const schema::ColumnDef*, const Value*>> bound;
        for (const auto& [name, value] : row) {
            // The spelling is checked before the version filter. A known column that this version
            // lacks is skipped below, but a name unknown to the wider definition throws.
            if (!any->Column(name))
                throw std::logic_error(std::string("no column ") + table + "." + name);
            const schema::ColumnDef* column = now->Column(name);
            if (!column)
                continue;
            names += (names.empty() ? "" : ", ") + std::string(column->name);
            // The names, the markers and `bound` grow together, so the n-th marker belongs to the
            // n-th bound value. For a row of A, B and C where this version lacks B, the result is
            // "(A, C) VALUES (?, ?)" with two bound values.
            markers += markers.empty() ? "?" : ", ?";
            bound.emplace_back(column, &value);
        }
        const std::string sql = std::string("INSERT INTO ") + table + " (" + names + ") VALUES (" + markers + ")";
        std::unique_ptr<db::Statement> st;
        Check(m_session.GetConnection()->Prepare(sql, st), sql);
        // Parameters count from 1 and `bound` from 0, hence the shift by one.
        for (std::size_t i = 0; i < bound.size(); ++i)
            Check(Bind(*st, static_cast<int>(i) + 1, *bound[i].first, *bound[i].second), sql);
        Check(st->Execute(), sql);
    }

    void Exec(const std::string& sql) { Check(m_session.GetConnection()->Execute(sql), sql); }

private:
    // The type held by the value picks the binding; the column's kind matters just for numbers,
    // which need scaling in a currency column. When is the last alternative, so it is what remains
    // after the other tests.
    HRESULT Bind(db::Statement& st, int index, const schema::ColumnDef& column, const Value& value)
    {
        if (std::holds_alternative<std::monostate>(value))
            return st.BindNull(index);
        // Currency is bound as a whole number of ten-thousandths, so 3 becomes 30000.
        if (const auto* n = std::get_if<long long>(&value))
            return column.bind == schema::BindKind::Currency ? st.BindCurrency(index, *n * 10000) : st.BindInt(index, *n);
        // Rounding to the nearest ten-thousandth removes binary floating-point error that a plain
        // cast could turn into a value one unit too low. In a currency column 12.5 is bound as
        // 125000.
        if (const auto* d = std::get_if<double>(&value))
            return column.bind == schema::BindKind::Currency ? st.BindCurrency(index, std::llround(*d * 10000))
                                                              : st.BindDouble(index, *d);
        if (const auto* s = std::get_if<std::string>(&value))
            return st.BindText(index, *s);
        if (const auto* b = std::get_if<Bytes>(&value))
            return st.BindBytes(index, b->data(), b->size());
        DBTIMESTAMP ts;
        int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
        // Three fields read are enough: a date without a time keeps the zeros set above and means
        // midnight. %d reads decimal even with a leading zero, so "08" is 8.
        if (std::sscanf(std::get<When>(value).text, "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) < 3)
            throw std::logic_error(std::string("bad date ") + std::get<When>(value).text);
        ts.year = static_cast<std::int16_t>(y);
        ts.month = static_cast<std::uint16_t>(mo);
        ts.day = static_cast<std::uint16_t>(d);
        ts.hour = static_cast<std::uint16_t>(h);
        ts.minute = static_cast<std::uint16_t>(mi);
        ts.second = static_cast<std::uint16_t>(s);
        return st.BindDate(index, ts);
    }

    // Throws on failure codes alone; other success codes than S_OK pass. The message starts with
    // the SQL, followed by the first error record or, when there is none, by "failed".
    void Check(HRESULT hr, const std::string& sql)
    {
        if (FAILED(hr)) {
            const auto& errors = m_session.GetErrorRecords();
            throw std::runtime_error(sql + ": " + (errors.empty() ? "failed" : errors.front().message));
        }
    }

    db::CSession& m_session;
    int m_version;
    // The tables as they are at m_version, taken once at construction and searched on each insert.
    std::vector<schema::TableDef> m_layout;
};

// Table and column pairs shared by the template and the filled databases, so that both hold the
// same rows.
const std::vector<std::pair<std::string, std::string>> kTemplateCampiRows = {
    {"Impianti", "CognomeTit"}, {"Impianti", "NomeTit"}, {"Interventi", "DataIntervento"}};

// LookupRows writes these same values in the same order before the user's own. A change here has
// to be made there too, or the databases no longer contain what the template contains.
void TemplateRows(Writer& w)
{
    for (const auto& n : kTemplateNomi)
        w.Insert("Nomi", {{"Nome", n}});
    for (const auto& n : kTemplateCognomi)
        w.Insert("Cognomi", {{"Cognome", n}});
    for (const auto& [table, column] : kTemplateCampiRows)
        w.Insert("Campi", {{"TabOriginale", table}, {"Originale", column}, {"TabUtente", "Dati " + table},
                           {"Utente", column}});
    w.Insert("Iva", {{"Descrizione", std::string("Aliquota 22%")}, {"Valore", 22.0}});
    w.Insert("Iva", {{"Descrizione", std::string("Aliquota 10%")}, {"Valore", 10.0}});
    for (const auto& u : kTemplateUnits)
        w.Insert("UnMis", {{"Sigla", u}});
    w.Insert("Comuni", {{"Comune", std::string("Bergamo")}, {"Provincia", std::string("BG")}, {"CF", std::string("A794")},
                        {"CAP", std::string("24100")}, {"Regione", std::string("Lombardia")}});
}

// The lookup rows of an old database: the template's, as the steps copied them, and one of
// the user's own in each table.
void LookupRows(Writer& w)
{
    for (const auto& n : kTemplateNomi)
        w.Insert("Nomi", {{"Nome", n}});
    // Written after the template's names, so those keep the same places as in the template file.
    w.Insert("Nomi", {{"Nome", std::string(kUserNome)}});
    for (const auto& n : kTemplateCognomi)
        w.Insert("Cognomi", {{"Cognome", n}});
    w.Insert("Cognomi", {{"Cognome", std::string(kUserCognome)}});
    for (const auto& [table, column] : kTemplateCampiRows)
        w.Insert("Campi", {{"TabOriginale", table}, {"Originale", column}, {"TabUtente", "Dati " + table},
                           {"Utente", column}});
    w.Insert("Campi", {{"TabOriginale", std::string("Impianti")}, {"Originale", std::string("Note")},
                       {"TabUtente", std::string("Personale")}, {"Utente", std::string("Annotazioni")}});
    w.Insert("Iva", {{"Descrizione", std::string("Aliquota 22%")}, {"Valore", 22.0}});
    w.Insert("Iva", {{"Descrizione", std::string("Aliquota 10%")}, {"Valore", 10.0}});
    // The third rate in the table. No key is given, so in an empty table it gets 3, the IDIva that
    // the invoice line below refers to.
    w.Insert("Iva", {{"Descrizione", std::string(kUserIva)}, {"Valore", 0.0}});
    // The first invoice gets key 1, which the line after it uses as IDFattura. At a version
    // without these tables both inserts do nothing.
    w.Insert("Fatture", {{"Numero", std::string("12/2020")}, {"Data", When{"2020-03-12 00:00:00"}},
                         {"Descrizione", std::string("Manutenzione annuale")}, {"IDCliente", 1LL}});
    w.Insert("SottoFatture", {{"IDFattura", 1LL}, {"Descrizione", std::string("Pulizia caldaia")}, {"Qt", 1.0},
                              {"Prezzo", 80.0}, {"IDIva", 3LL}});
    w.Insert("Comuni", {{"Comune", std::string("Bergamo")}, {"Provincia", std::string("BG")}, {"CF", std::string("A794")},
                        {"CAP", std::string("24100")}, {"Regione", std::string("Lombardia")}});
}

// Plants 1, 3, 4, 7 (by card number), burners 2, 5 (plant 1) and 3 (plant 4), visits 1 to 4
// whose keys are not in date order (4, 2, 1, 3 by date), check lists of visits 1, 2, 4,
// spare parts used in visits 1 and 4.
void OldLayoutRows(Writer& w)
{
    // Plant 1 is the fully filled one, with the 80-character surname and the 40000-byte photo.
    // Keys are explicit and have gaps: numbered by position, cards 1, 3, 4 and 7 would become 1,
    // 2, 3 and 4, so a reference that is not carried along with its plant points to the wrong one.
    w.Insert("Controlli",
             {{"Scheda_n", 1LL}, {"Nome_tit", std::string("Lucia")}, {"Cognome_tit", std::string("D'Amico")},
              {"Ragione_tit", Null}, {"Via_tit", std::string("Via")}, {"Indirizzo_tit", std::string("dei Mille")},
              {"NCivico_tit", std::string("12/B")}, {"Piano_tit", std::string("2")}, {"Comune_tit", std::string("Bergamo")},
              {"Cap_tit", std::string("24121")}, {"Prov_tit", std::string("BG")},
              {"Telefono_tit", std::string("035 221100")}, {"Ubicazione_imp", -1LL},
              {"Nome_occupante", std::string("Giorgio")}, {"Cognome_occupante", LongOccupantSurname()},
              {"Via_imp", std::string("Piazza")}, {"Indirizzo_imp", std::string("Vecchia")},
              {"NCivico_imp", std::string("3")}, {"Comune_imp", std::string("Bergamo")}, {"Cap_imp", std::string("24129")},
              {"Prov_imp", std::string("BG")}, {"Terzo_responsabile", 1LL},
              {"Ragione_terzo_resp", std::string("Termoidraulica Orobica")}, {"NCivico_terzo_resp", std::string("5")},
              {"CAP_terzo_resp", std::string("24100")}, {"NCivico_amm", std::string("7")},
              {"Nome_amm", std::string("Franco")}, {"Cognome_amm", std::string("Colombo")},
              {"Potenza_nominale", 35.0}, {"Matricola_apparecchio", std::string("VT-2231")},
              {"Nome_caldaia", std::string("A Basamento")}, {"Costruttore", std::string("Vaillant")},
              {"Anno_costruzione", std::string("2001")}, {"Combustibile", std::string("Metano")},
              {"Data_installazione", When{"2001-05-14 00:00:00"}},
              {"Note", std::string("Caldaia in centrale termica, accesso dal cortile")}, {"Riscaldamento", -1LL},
              {"AcquaCalda", 0LL}, {"CodiceImpianto", std::string("BG-0001")},
              {"Volumetria_riscaldata", std::string("1250")}, {"valido", std::string("S")}, {"ZIDOther", 9LL},
              {"Data_ultimo_controllo", When{"2019-05-01 00:00:00"}}, {"Foto", PlantPhoto()},
              {"Scala", std::string("A")}, {"Descrizione", std::string("Condominio")}, {"Progetto", 0LL},
              {"Progetto57", -1LL}, {"DataFumi", When{"2019-10-01 00:00:00"}}, {"SchedaSucc", 0LL}});
    w.Insert("Controlli", {{"Scheda_n", 3LL}, {"Nome_tit", std::string("Mario")}, {"Cognome_tit", std::string("Rossi")},
                           {"Ubicazione_imp", 0LL}, {"Potenza_nominale", 34.9},
                           {"CodiceImpianto", std::string("BG-0002")}, {"Note", Null}});
    // Shares the code BG-0001 with plant 1, and plant 7 has a null code, so CodiceImpianto does
    // not identify a plant in these rows. The powers are 35.0, 34.9, 40.0 and null.
    w.Insert("Controlli", {{"Scheda_n", 4LL}, {"Cognome_tit", std::string("Bianchi")},
                           {"Ragione_tit", std::string("Bianchi & Figli S.n.c.")}, {"Potenza_nominale", 40.0},
                           {"CodiceImpianto", std::string("BG-0001")}, {"Note", std::string("Seconda centrale")}});
    w.Insert("Controlli", {{"Scheda_n", 7LL}, {"Cognome_tit", std::string("Verdi")}, {"Potenza_nominale", Null},
                           {"CodiceImpianto", Null}});

    // Plant 1 has two burners, and the inserts run 2, 5, 3, so neither the key nor the insertion
    // order can stand in for the link through Scheda_n.
    w.Insert("Bruciatori", {{"IDBruciatore", 2LL}, {"Scheda_n", 1LL}, {"Costruttore", std::string("Riello")},
                            {"Modello", std::string("40 G10")}, {"Matricola", std::string("R-100")},
                            {"Anno", std::string("2001")}, {"Tipo", std::string("Gas")},
                            {"CostruttoreGen", std::string("Vaillant")}, {"DataInstBruc", When{"2015-09-01 08:30:00"}}});
    w.Insert("Bruciatori",
             {{"IDBruciatore", 5LL}, {"Scheda_n", 1LL}, {"Costruttore", std::string("Baltur")}, {"Matricola", std::string("B-7")}});
    w.Insert("Bruciatori",
             {{"IDBruciatore", 3LL}, {"Scheda_n", 4LL}, {"Costruttore", std::string("Ecoflam")}, {"Matricola", std::string("E-3")}});

    // The old layout repeats the maintainer's details inside the visit row. The current layout has
    // a Manutentori row instead, and visits point to it by IDManutentore.
    const Row maintainer = {{"Ragione_man", std::string("Termo Service S.r.l.")}, {"Nome_man", std::string("Paolo")},
                            {"Cognome_man", std::string("D'Angelo")}, {"Via_man", std::string("Via")},
                            {"Indirizzo_man", std::string("Roma")}, {"NCivico_man", std::string("1")},
                            {"Comune_man", std::string("Bergamo")}, {"Cap_man", std::string("24100")},
                            {"Prov_man", std::string("BG")}, {"Telefono_man", std::string("035 000000")},
                            {"Documento_man", std::string("Patentino 12")}};
    // Takes the row by value, so the maintainer's columns are appended to a copy. With false these
    // columns are absent from the INSERT, not written as NULL.
    auto visit = [&](Row row, bool withMaintainer) {
        if (withMaintainer)
            row.insert(row.end(), maintainer.begin(), maintainer.end());
        w.Insert("Verifiche", row);
    };
    visit({{"N_verifica", 1LL}, {"N_Impianto", 1LL}, {"Data_verifica", When{"2020-03-10 00:00:00"}},
           {"DichConf", std::string("Si")}, {"LibImp", std::string("No")}, {"RendComb", -1LL},
           {"TempFumi", std::string("142")}, {"O2", std::string("4.1")}, {"CO", std::string("12")},
           {"Osservazioni", std::string("Nessuna anomalia")}, {"ImpVersamento", std::string("Bollino")},
           {"Data_scadenza", When{"2021-03-10 00:00:00"}}, {"Stato", std::string("C")},
           {"OraArrivo", When{"2020-03-10 08:15:00"}}, {"OraPartenza", When{"2020-03-10 09:40:00"}},
           {"Funzionante", -1LL}, {"Pulizia", -1LL}, {"Controllo", 0LL}, {"Totale", 125.5}, {"Pagato", -1LL},
           {"Esportato", 0LL}, {"Nox", std::string("85")}, {"IDBruciatore", 5LL}, {"IDGruppo", 100LL}},
          true);
    // The visit with neither burner nor group: the burner is an explicit NULL and IDGruppo is left
    // out.
    visit({{"N_verifica", 2LL}, {"N_Impianto", 3LL}, {"Data_verifica", When{"2019-01-20 00:00:00"}},
           {"Osservazioni", std::string("Sostituito l'ugello")}, {"Totale", 60.0}, {"IDBruciatore", Null}},
          true);
    // Burner 3 belongs to plant 4, the plant of this visit. No maintainer's columns are written.
    visit({{"N_verifica", 3LL}, {"N_Impianto", 4LL}, {"Data_verifica", When{"2021-06-01 00:00:00"}},
           {"Osservazioni", std::string("Senza manutentore")}, {"IDBruciatore", 3LL}, {"IDGruppo", 101LL}},
          false);
    visit({{"N_verifica", 4LL}, {"N_Impianto", 1LL}, {"Data_verifica", When{"2018-11-05 00:00:00"}},
           {"Osservazioni", std::string("Prima visita")}, {"IDBruciatore", 2LL}, {"IDGruppo", 102LL}},
          true);

    // The note carries the visit's key, so a list attached to the wrong visit can be recognised:
    // "Libretto V4" belongs to visit 4. Non-zero marks appear both as -1 and as 1 in the same row.
    for (const auto& [visitKey, note] : std::vector<std::pair<long long, std::string>>{
             {1, "Libretto V1"}, {2, "Libretto V2"}, {4, "Libretto V4"}})
        w.Insert("VerificheF", {{"N_verifica", visitKey}, {"LibCentrale", -1LL}, {"NoteLibCentrale", note},
                                {"RappControllo", 1LL}, {"Pratica", 0LL}, {"SchemiIdraulici", -1LL},
                                {"NoteSchemiIdraulici", "Schemi " + note}, {"EsameLineeElettriche", 0LL}});

    // The keys differ from the places in kTemplateUnits. Here 5 is "m", while "m" is fourth in the
    // template and "cf" is fifth, so an article that kept its 5 against units numbered in template
    // order would change from metres to "cf".
    w.Insert("UnMis", {{"IDUM", 1LL}, {"Sigla", std::string("pz")}});
    w.Insert("UnMis", {{"IDUM", 2LL}, {"Sigla", std::string("kg")}});
    w.Insert("UnMis", {{"IDUM", 5LL}, {"Sigla", std::string("m")}});
    w.Insert("Articoli", {{"IDArticolo", 1LL}, {"Codice", std::string("VAL-01")},
                          {"Descrizione", std::string("Valvola gas 1/2\"")}, {"IDUM", 5LL}, {"ScortaMin", 2.0},
                          {"Prezzo", 12.5}, {"Foto", Bytes(100, 0x5A)}});
    w.Insert("Articoli", {{"IDArticolo", 2LL}, {"Codice", std::string("UGE-02")},
                          {"Descrizione", std::string("Ugello 0,65 GPH")}, {"IDUM", 1LL}, {"Prezzo", 3.2}});
    // The load has key 3 although it is the sole one, so its lines cannot be matched by position.
    w.Insert("Carichi", {{"IDCarico", 3LL}, {"Numero", std::string("F-12")}, {"Data", When{"2020-02-01 09:00:00"}},
                         {"Fornitore", std::string("Idrotermica S.r.l.")}});
    w.Insert("SottoCarichi", {{"IDCarico", 3LL}, {"IDUM", 5LL}, {"IDArticolo", 1LL}, {"Qt", 10.0}});
    w.Insert("SottoCarichi", {{"IDCarico", 3LL}, {"IDUM", 1LL}, {"IDArticolo", 2LL}, {"Qt", 4.0}});
    // Two withdrawals belong to visits 1 and 4; the next two have 0 and NULL, and no visit has
    // either key. The quantities 2, 1.5, 9 and 8 all differ, so a row lost or moved can be told
    // from its amount.
    w.Insert("Scarichi", {{"IDVerifica", 1LL}, {"IDUM", 5LL}, {"IDArticolo", 1LL}, {"Qt", 2.0}});
    w.Insert("Scarichi", {{"IDVerifica", 4LL}, {"IDUM", 1LL}, {"IDArticolo", 2LL}, {"Qt", 1.5}});
    w.Insert("Scarichi", {{"IDVerifica", 0LL}, {"IDUM", 1LL}, {"IDArticolo", 2LL}, {"Qt", 9.0}});
    w.Insert("Scarichi", {{"IDVerifica", Null}, {"IDUM", 1LL}, {"IDArticolo", 2LL}, {"Qt", 8.0}});

    w.Insert("Appuntamenti", {{"DataInit", When{"2020-03-10 08:00:00"}}, {"DataEnd", When{"2020-03-10 18:30:00"}},
                              {"Oggetto", std::string("Manutenzione D'Amico")}, {"Chiuso", -1LL}, {"Tipo", 0LL},
                              {"IDCliente", 0LL}});
}

// The same plants and visits in the current layout (keys given by the database, in order).
void CurrentLayoutRows(Writer& w)
{
    // The row names no key, so its place is its key: this plant is 1, Rossi 2 and Verdi 3. An
    // insert placed before it would shift the references below. The occupant's surname is the
    // first 50 characters of the 80 used in the old layout.
    w.Insert("Impianti",
             {{"NomeTit", std::string("Lucia")}, {"CognomeTit", std::string("D'Amico")}, {"TipoIndTit", std::string("Via")},
              {"IndirizzoTit", std::string("dei Mille")}, {"NumCivTit", std::string("12/B")}, {"Occupante", 1LL},
              {"CognomeOcc", LongOccupantSurname().substr(0, 50)}, {"Potenza", 35.0},
              {"DataInstallazione", When{"2001-05-14 00:00:00"}}, {"Note", std::string("Caldaia in centrale termica")},
              {"CodiceImpianto", std::string("BG-0001")}, {"Foto", PlantPhoto()}, {"SchedaSucc", 0LL},
              {"TipoImp", 0LL}, {"PartIvaTit", std::string("01234567890")}, {"CatImp", 1LL},
              {"AltroLomb", std::string("Contabilizzazione")}});
    w.Insert("Impianti", {{"NomeTit", std::string("Mario")}, {"CognomeTit", std::string("Rossi")}, {"Potenza", 34.9},
                          {"TipoImp", 0LL}, {"CatImp", 0LL}});
    w.Insert("Impianti", {{"CognomeTit", std::string("Verdi")}, {"Potenza", Null}, {"TipoImp", 0LL}});

    // These become burners 1 and 2, both of plant 1; the two visits below point to one each.
    w.Insert("Bruciatori", {{"IDImpianto", 1LL}, {"Costruttore", std::string("Riello")}, {"Matricola", std::string("R-100")},
                            {"DataInstBruc", When{"2015-09-01 08:30:00"}}});
    w.Insert("Bruciatori", {{"IDImpianto", 1LL}, {"Costruttore", std::string("Baltur")}, {"Matricola", std::string("B-7")}});

    w.Insert("Manutentori", {{"RagSoc", std::string("Termo Service S.r.l.")}, {"Nome", std::string("Paolo")},
                             {"Cognome", std::string("D'Angelo")}, {"Cellulare", Null}});
    w.Insert("Interventi",
             {{"IDImpianto", 1LL}, {"DataIntervento", When{"2020-03-10 00:00:00"}}, {"DichConf", std::string("Si")},
              {"RendComb", 1LL}, {"Osservazioni", std::string("Nessuna anomalia")}, {"IDManutentore", 1LL},
              {"OraArrivo", When{"2020-03-10 08:15:00"}}, {"Totale", 125.5}, {"Pagato", 1LL}, {"NOx", std::string("85")},
              {"IDBruciatore", 1LL}, {"IDGruppo", 1LL}, {"LibCompilato", std::string("Si")}, {"TrattRiscaldamento", 1LL},
              {"AdozValvole", 0LL}, {"IsolRete", 0LL}, {"IntroSistema", 0LL}, {"SostSistema", 0LL}});
    // Same plant, date, maintainer and group as the visit before it, but burner 2: two rows of one
    // group that differ by burner. It has few other values and no check list, so the optional
    // parts are also seen empty.
    w.Insert("Interventi", {{"IDImpianto", 1LL}, {"DataIntervento", When{"2020-03-10 00:00:00"}}, {"IDManutentore", 1LL},
                            {"IDBruciatore", 2LL}, {"IDGruppo", 1LL}, {"TrattRiscaldamento", 1LL}, {"AdozValvole", 0LL},
                            {"IsolRete", 0LL}, {"IntroSistema", 0LL}, {"SostSistema", 0LL}});
    w.Insert("InterventiF", {{"IDIntervento", 1LL}, {"LibCentrale", 1LL}, {"NoteLibCentrale", std::string("Libretto V1")}});
    // Written where the version has this table and quietly skipped where it does not; the same
    // holds for single columns in the rows above.
    w.Insert("InterventiLomb", {{"IDIntervento", 1LL}, {"COSecco", std::string("12")}, {"RispettaBach", 1LL}});

    // Units go in before the article that uses them: "pz" is the first and gets key 1, the IDUM
    // used below.
    for (const auto& u : kTemplateUnits)
        w.Insert("UnMis", {{"Sigla", u}});
    w.Insert("Articoli", {{"Codice", std::string("VAL-01")}, {"Descrizione", std::string("Valvola gas 1/2\"")},
                          {"IDUM", 1LL}, {"Prezzo", 12.5}, {"Foto", Bytes(100, 0x5A)}});
    w.Insert("Carichi", {{"Numero", std::string("F-12")}, {"Data", When{"2020-02-01 09:00:00"}}});
    w.Insert("SottoCarichi", {{"IDCarico", 1LL}, {"IDUM", 1LL}, {"IDArticolo", 1LL}, {"Qt", 10.0}});
    w.Insert("Scarichi", {{"IDIntervento", 1LL}, {"IDUM", 1LL}, {"IDArticolo", 1LL}, {"Qt", 2.0}});
    w.Insert("Appuntamenti", {{"DataInit", When{"2020-03-10 08:00:00"}}, {"DataEnd", When{"2020-03-10 18:30:00"}},
                              {"Oggetto", std::string("Manutenzione D'Amico")}, {"Chiuso", 1LL}, {"Tipo", 0LL},
                              {"IDCliente", 0LL}});
}

// Runs the statements in the order given by the schema and stops with an exception at the first
// that fails; the tables made before it stay.
void CreateTables(Writer& w, db::Engine engine, const std::vector<schema::TableDef>& tables, int version)
{
    for (const auto& sql : schema::CreateSchemaSql(engine, tables, version))
        w.Exec(sql);
}

} // namespace

const std::vector<std::string> kTemplateNomi = {"Mario", "Lucia", "Paolo"};
const std::vector<std::string> kTemplateCognomi = {"Rossi", "Bianchi", "Colombo"};
// The order counts: CurrentLayoutRows relies on "pz" being first.
const std::vector<std::string> kTemplateUnits = {"pz", "kg", "lt", "m", "cf"};

// From the oldest upgradable version up to the one before the current; empty if the two are equal.
std::vector<int> StartVersions()
{
    std::vector<int> out;
    for (int v = schema::kOldestUpgradableVersion; v < schema::kCurrentVersion; ++v)
        out.push_back(v);
    return out;
}

std::string LongOccupantSurname()
{
    // The piece is 12 characters long, so seven of them give 84, cut to exactly 80.
    std::string s;
    while (s.size() < 80)
        s += "Bergamaschi-";
    return s.substr(0, 80);
}

std::vector<unsigned char> PlantPhoto()
{
    std::vector<unsigned char> photo(40000);
    // Byte 0 is 7, byte 1 is 38, and byte 8 is 255 % 251 = 4. The pattern repeats after 251 bytes,
    // which does not divide block sizes such as 4096, so a lost, repeated or shifted block changes
    // the content.
    for (std::size_t i = 0; i < photo.size(); ++i)
        photo[i] = static_cast<unsigned char>((i * 31 + 7) % 251);
    return photo;
}

// Replaces whatever is at the path and creates the folders above it. Throws if SQLite cannot open
// the file.
void CreateEmptyFile(const fs::path& file)
{
    std::error_code ec;
    // With an error code, a file that does not exist yet is not an exception.
    fs::remove(file, ec);
    fs::create_directories(file.parent_path());
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite writes nothing to a new file until the first change. Setting user_version forces that
    // change, so the file gets a real header and is not left at zero bytes.
    if (rc == SQLITE_OK)
        sqlite3_exec(raw, "PRAGMA user_version = 1", nullptr, nullptr, nullptr);
    // Closed before the result is tested, since SQLite can hand back a handle even when the open
    // fails.
    sqlite3_close(raw);
    if (rc != SQLITE_OK)
        throw std::runtime_error("cannot create " + file.string());
}

std::wstring ConnectionString(const fs::path& file)
{
    // The path's bytes are read as UTF-8 on the way to the wide string.
    return db::JetConnectionString(db::FromUtf8(file.string()));
}

// Returns an empty string on success and a message otherwise, so callers test for a non-empty
// result. Anything but S_OK counts as a failure here, unlike in Writer::Check. The data source
// comes first because the session is opened on it.
std::string Open(db::CDataSource& dataSource, db::CSession& session, const std::wstring& connection)
{
    if (dataSource.OpenFromInitializationString(connection.c_str()) != S_OK)
        return dataSource.GetErrorRecords().empty() ? "the data source does not open"
                                                    : dataSource.GetErrorRecords().front().message;
    if (session.Open(dataSource) != S_OK)
        return "the session does not open";
    return {};
}

// Expects a session on a database without these tables. Creating them fresh is what makes the
// literal keys in the row functions come out right.
void FillDatabase(db::CSession& session, int version)
{
    Writer w(session, version);
    CreateTables(w, session.GetEngine(), schema::SchemaAt(version), version);
    // The version equal to kLegacyTemplateVersion already takes the current layout;
    // AnyVersionTable draws the line at the same point, and the two must stay in step.
    if (version < schema::kLegacyTemplateVersion)
        OldLayoutRows(w);
    else
        CurrentLayoutRows(w);
    LookupRows(w);
}

void MakeDatabaseFile(const fs::path& file, int version)
{
    CreateEmptyFile(file);
    // Declared before the session, so it is destroyed after it. The same order is used in
    // MakeProgramFolder.
    db::CDataSource dataSource;
    db::CSession session;
    if (const std::string error = Open(dataSource, session, ConnectionString(file)); !error.empty())
        throw std::runtime_error(error);
    FillDatabase(session, version);
}

// Makes the template database at its place under the folder and returns its path. It holds lookup
// rows alone, without plants or visits.
fs::path MakeProgramFolder(const fs::path& folder)
{
    const fs::path file = folder / "Database" / "Dravena.mdb";
    CreateEmptyFile(file);
    db::CDataSource dataSource;
    db::CSession session;
    if (const std::string error = Open(dataSource, session, ConnectionString(file)); !error.empty())
        throw std::runtime_error(error);
    // The writer filters columns by SchemaAt for this version, while the tables below come from
    // LegacySchema. The two must agree on the columns that TemplateRows uses, or the inserts fail.
    Writer w(session, schema::kLegacyTemplateVersion);
    CreateTables(w, db::Engine::SQLite, schema::LegacySchema(), schema::kLegacyTemplateVersion);
    TemplateRows(w);
    return file;
}

// Writes 32 rows named tag1 to tag32 with 64 KiB of random content each, about 2 MiB in all. That
// size is what lets CutWriteShort overflow its small cache. The parent folder must already exist.
void MakeTaggedFile(const fs::path& file, const std::string& tag)
{
    std::error_code ignored;
    fs::remove(file, ignored);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot create " + file.string());
    }
    sqlite3_stmt* insert = nullptr;
    // The BEGIN at the end puts the 32 inserts into one transaction, committed below.
    bool ok = sqlite3_exec(db, "CREATE TABLE Dati (Nome TEXT, Contenuto BLOB); BEGIN", nullptr, nullptr, nullptr) ==
                  SQLITE_OK &&
              sqlite3_prepare_v2(db, "INSERT INTO Dati VALUES (?, randomblob(65536))", -1, &insert, nullptr) == SQLITE_OK;
    for (int i = 1; ok && i <= 32; ++i) {
        const std::string name = tag + std::to_string(i);
        // SQLITE_TRANSIENT makes SQLite copy the text, because the binding outlasts `name`, which
        // is rebuilt on each round. The reset is needed before the next bind, which SQLite refuses
        // on a statement that has been stepped and not reset.
        ok = sqlite3_bind_text(insert, 1, name.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
             sqlite3_step(insert) == SQLITE_DONE && sqlite3_reset(insert) == SQLITE_OK;
    }
    // Has to come before the close, which SQLite refuses while a statement is still open. After a
    // failure the commit is skipped, and closing rolls the transaction back.
    sqlite3_finalize(insert);
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    if (!ok)
        throw std::runtime_error("cannot fill " + file.string());
}

// Returns the names in insertion order. The list is also empty when the file does not open or has
// no Dati table, so an empty result does not prove an empty table.
std::vector<std::string> TaggedNames(const fs::path& file)
{
    std::vector<std::string> names;
    sqlite3* db = nullptr;
    // Opened for writing although it just reads: SQLite needs that to roll back a journal left by
    // a killed writer, as after CutWriteShort. Without the create flag a missing file is not made.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
        sqlite3_exec(
            db, "SELECT Nome FROM Dati ORDER BY rowid",
            [](void* out, int, char** values, char**) {
                // A NULL name becomes an empty string. Returning 0 lets the query go on; another
                // value would stop it.
                static_cast<std::vector<std::string>*>(out)->push_back(values[0] ? values[0] : "");
                return 0;
            },
            &names, nullptr);
    sqlite3_close(db);
    return names;
}

// Leaves the file as a crash during a write would. A child process updates the rows of a file from
// MakeTaggedFile without committing, reports through a pipe and is killed. True means that the
// child got that far and a non-empty rollback journal remains beside the file.
bool CutWriteShort(const fs::path& file)
{
    int ready[2];
    if (pipe(ready) != 0)
        return false;
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        close(ready[0]);
        sqlite3* db = nullptr;
        // With a cache of 4 pages, the update of about 2 MiB (512 pages of 4096 bytes) cannot stay
        // in memory. SQLite has to write changed pages to the file before any commit, with the old
        // ones saved in the journal.
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
            sqlite3_exec(db,
                         "PRAGMA cache_size = 4; BEGIN; "
                         "UPDATE Dati SET Nome = 'scritto a metà', Contenuto = randomblob(65536)",
                         nullptr, nullptr, nullptr) != SQLITE_OK)
            _exit(2);
        // The transaction stays open until the kill.
        if (write(ready[1], "x", 1) != 1)
            _exit(3);
        // pause returns after a handled signal, so it is repeated until the kill.
        for (;;)
            pause();
    }
    // Without this the parent would itself hold a write end open. With it closed, a child that
    // exits early ends the wait at once: poll reports the hang-up, read returns 0 and the result
    // is false.
    close(ready[1]);
    pollfd wait{ready[0], POLLIN, 0};
    char said = 0;
    // Waits at most 60 seconds for the child's byte; a timeout also gives false.
    const bool inTheMiddle = poll(&wait, 1, 60000) == 1 && read(ready[0], &said, 1) == 1;
    // SIGKILL cannot be caught, so SQLite has no chance to roll back or remove the journal. A
    // child that has already exited keeps its pid until waitpid, so the signal cannot reach
    // another process.
    kill(pid, SIGKILL);
    int status = 0;
    // Once this returns the child is gone and its file locks are released, so the journal's size
    // is final.
    waitpid(pid, &status, 0);
    close(ready[0]);
    std::error_code ec;
    // On a missing file file_size returns the largest unsigned value, which is above 0; the test
    // of `ec` below is what rules that case out.
    const auto journal = fs::file_size(file.string() + "-journal", ec);
    return inTheMiddle && !ec && journal > 0;
}

} // namespace fixtures
