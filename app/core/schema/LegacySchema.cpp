// The old layout of the main database (before version 20) and the earlier product's
// template database that the upgrade and the conversion of old databases read.
//
// The template database ("Dravena.mdb" in the program's Database folder) has two users:
//
//  - the upgrade steps before version 20 copy tables and rows from it into the old
//    database: Nomi and Cognomi (5 to 6), the warehouse tables (8 to 9), the rows of Campi
//    (11 to 12) and of Iva (13 to 14); the two row copies fail when the template's table is
//    empty;
//  - the conversion of a version-18/19 database copies the whole file, inserts the old rows
//    into its tables at the version-20 layout, and then the steps 20 to 23 add their columns
//    and InterventiLomb with ALTER TABLE and CREATE TABLE, which fail if they already exist.
//
// So the template is a database at the version-20 layout, SchemaAt(20): Impianti with the
// columns up to SchedaSucc, Interventi up to IDGruppo, Bruciatori by IDImpianto with its
// first 18 columns (no Codice: the conversion binds the burners it inserts without it, and
// step 22 to 23 adds it), Scarichi by IDIntervento, no InterventiLomb; Informazioni holds 20.
// Everything the conversion does not copy comes from the template, so it also holds Comuni,
// Campi, Nomi, Cognomi, UnMis and Iva with their base rows and Fatture, SottoFatture and
// Manutentori empty: after the conversion and the steps 20 to 23 the database has every
// table and column of the current schema (the conversion empties UnMis and fills it with
// the old units).
//
// The old warehouse tables have the layout of the new ones except Scarichi, which names its
// visit by IDVerifica up to version 19. The template cannot hold both layouts under one name,
// so step 8 to 9 copies Articoli, UnMis, Carichi and SottoCarichi from it and creates the old
// Scarichi itself, empty as the copy would be, from the old-layout definition below:
// CreateTableSql(engine, *FindTable(SchemaAt(9), "Scarichi")).
#include "core/schema/Schema.h"

namespace schema {

namespace {

using B = BindKind;

// Old-layout tables; they end at version 19, when the conversion replaces them.
constexpr int kLastOld = 19;
// The conversion makes the version-20 tables; the steps before it create no indexes.
constexpr int kConversion = 20;

const std::vector<TableDef> kOldLayout = {
    // Plants by card number. Bound over an explicit list of names, so the order is free;
    // the columns the steps 8 to 12 add come last, as ALTER TABLE appends them.
    {"Controlli",
     {
         {"Scheda_n", "COUNTER PRIMARY KEY", B::Int32},
         {"AcquaCalda", "BIT", B::Int16},
         {"AmmDiverso", "BIT", B::Int16},
         {"AnniVer", "INTEGER", B::Int32},
         {"Anno_costruzione", "TEXT(50)", B::Text, 50},
         {"Cap_amm", "TEXT(5)", B::Text, 5},
         {"Cap_imp", "TEXT(5)", B::Text, 5},
         {"CAP_terzo_resp", "TEXT(50)", B::Text, 50},
         {"Cap_tit", "TEXT(5)", B::Text, 5},
         {"Cell_amm", "TEXT(50)", B::Text, 50},
         {"Cell_occ", "TEXT(50)", B::Text, 50},
         {"Cell_terzo", "TEXT(50)", B::Text, 50},
         {"Cell_tit", "TEXT(50)", B::Text, 50},
         {"CF_PIVA_RESP", "TEXT(16)", B::Text, 16},
         {"CodiceImpianto", "TEXT(50)", B::Text, 50},
         {"Codice_catasto", "TEXT(50)", B::Text, 50},
         {"CodFisc_amm", "TEXT(16)", B::Text, 16},
         {"CodFisc_occ", "TEXT(16)", B::Text, 16},
         {"CodFisc_tit", "TEXT(16)", B::Text, 16},
         {"Cognome_amm", "TEXT(50)", B::Text, 50},
         {"Cognome_occupante", "TEXT(255)", B::Text, 255},
         {"Cognome_terzo_resp", "TEXT(50)", B::Text, 50},
         {"Cognome_tit", "TEXT(50)", B::Text, 50},
         {"Combustibile", "TEXT(50)", B::Text, 50},
         {"Comune_amm", "TEXT(50)", B::Text, 50},
         {"Comune_imp", "TEXT(50)", B::Text, 50},
         {"Comune_terzo_resp", "TEXT(50)", B::Text, 50},
         {"Comune_tit", "TEXT(50)", B::Text, 50},
         {"Costruttore", "TEXT(50)", B::Text, 50},
         {"Data_installazione", "DATETIME", B::DbDate},
         {"Data_realizzazione", "DATETIME", B::DbDate},
         {"Data_ultimo_controllo", "DATETIME", B::DbDate},
         {"Data_ultimo_rapporto_pervenuto", "DATETIME", B::DbDate},
         {"EfficenzaEnergetica", "TEXT(50)", B::Text, 50},
         {"FluidoTermF", "TEXT(50)", B::Text, 50},
         {"Indirizzo_amm", "TEXT(50)", B::Text, 50},
         {"Indirizzo_imp", "TEXT(50)", B::Text, 50},
         {"Indirizzo_terzo_resp", "TEXT(50)", B::Text, 50},
         {"Indirizzo_tit", "TEXT(50)", B::Text, 50},
         {"Interno_amm", "TEXT(50)", B::Text, 50},
         {"Interno_imp", "TEXT(50)", B::Text, 50},
         {"Interno_tit", "TEXT(50)", B::Text, 50},
         {"Locale_installazione", "TEXT(50)", B::Text, 50},
         {"Matricola_apparecchio", "TEXT(50)", B::Text, 50},
         {"Modello", "TEXT(50)", B::Text, 50},
         {"NCivico_imp", "TEXT(50)", B::Text, 50},
         {"NCivico_terzo_resp", "TEXT(50)", B::Text, 50},
         {"NCivico_amm", "TEXT(50)", B::Text, 50},
         {"NCivico_tit", "TEXT(50)", B::Text, 50},
         {"Nome_amm", "TEXT(50)", B::Text, 50},
         {"Nome_caldaia", "TEXT(50)", B::Text, 50},
         {"Nome_occupante", "TEXT(255)", B::Text, 255},
         {"Nome_terzo_resp", "TEXT(50)", B::Text, 50},
         {"Nome_tit", "TEXT(50)", B::Text, 50},
         {"Piano_amm", "TEXT(50)", B::Text, 50},
         {"Piano_imp", "TEXT(50)", B::Text, 50},
         {"Piano_terzo_resp", "TEXT(50)", B::Text, 50},
         {"Piano_tit", "TEXT(50)", B::Text, 50},
         {"Potenza_focolare", "TEXT(50)", B::Text, 50},
         {"Potenza_nominale", "FLOAT", B::Double},
         {"Prov_amm", "TEXT(10)", B::Text, 10},
         {"Prov_imp", "TEXT(10)", B::Text, 10},
         {"Prov_tit", "TEXT(10)", B::Text, 10},
         {"Provincia_terzo_resp", "TEXT(50)", B::Text, 50},
         {"Ragione_amm", "TEXT(50)", B::Text, 50},
         {"Ragione_occupante", "TEXT(255)", B::Text, 255},
         {"Ragione_terzo_resp", "TEXT(50)", B::Text, 50},
         {"Ragione_tit", "TEXT(50)", B::Text, 50},
         {"Riscaldamento", "BIT", B::Int16},
         {"Telefono_amm", "TEXT(50)", B::Text, 50},
         {"Telefono_occupante", "TEXT(50)", B::Text, 50},
         {"Telefono_terzo_resp", "TEXT(50)", B::Text, 50},
         {"Telefono_tit", "TEXT(50)", B::Text, 50},
         {"Terzo_responsabile", "BIT", B::Int16},
         {"Tipo", "TEXT(50)", B::Text, 50},
         {"Tiraggio", "TEXT(50)", B::Text, 50},
         {"Ubicazione_imp", "BIT", B::Int16},
         {"valido", "TEXT(1)", B::Text, 1},
         {"Via_amm", "TEXT(50)", B::Text, 50},
         {"Via_imp", "TEXT(50)", B::Text, 50},
         {"Via_terzo_resp", "TEXT(50)", B::Text, 50},
         {"Via_tit", "TEXT(50)", B::Text, 50},
         {"Volumetria_riscaldata", "TEXT(50)", B::Text, 50},
         {"ZIDOther", "INTEGER", B::Int32},
         {"Note", "MEMO", B::Text, 49999},
         {"Foto", "LONGBINARY", B::Bytes, 150001, 9},
         {"Scala", "TEXT(50)", B::Text, 50, 10},
         {"Descrizione", "TEXT(250)", B::Text, 250, 10},
         {"Inteso", "TEXT(250)", B::Text, 250, 10},
         {"Adibito", "INTEGER", B::Int32, 0, 10},
         {"Progetto", "BIT", B::Int16, 0, 10},
         {"DescProgetto", "TEXT(250)", B::Text, 250, 10},
         {"Normativa", "BIT", B::Int16, 0, 10},
         {"DescNormativa", "TEXT(250)", B::Text, 250, 10},
         {"CompAdatti", "BIT", B::Int16, 0, 10},
         {"ImpSicurezza", "BIT", B::Int16, 0, 10},
         {"Progetto57", "BIT", B::Int16, 0, 10},
         {"RelMat", "BIT", B::Int16, 0, 10},
         {"SchemaImp", "BIT", B::Int16, 0, 10},
         {"DichConf", "BIT", B::Int16, 0, 10},
         {"Certificato", "BIT", B::Int16, 0, 10},
         {"AttConf", "BIT", B::Int16, 0, 10},
         {"AllFac1", "TEXT(250)", B::Text, 250, 10},
         {"AllFac2", "TEXT(250)", B::Text, 250, 10},
         {"DataFumi", "DATETIME", B::DbDate, 0, 11},
         {"SchedaSucc", "INTEGER", B::Int32, 0, 12},
     },
     {},
     0,
     kLastOld},
    // Visits, bound by position: ordinal k is the k-th column. The maintainer of the visit
    // is held in the row (ordinals 50 to 60); ordinals 45 and 49 are not carried over.
    {"Verifiche",
     {
         {"N_verifica", "COUNTER PRIMARY KEY", B::Int32},
         {"N_Impianto", "INTEGER", B::Int32},
         {"Data_verifica", "DATETIME", B::DbDate},
         {"DichConf", "TEXT(2)", B::Text, 2},
         {"LibImp", "TEXT(2)", B::Text, 2},
         {"LibUso", "TEXT(2)", B::Text, 2},
         {"IdoLocInst", "TEXT(2)", B::Text, 2},
         {"AdApVent", "TEXT(2)", B::Text, 2},
         {"ApVentLib", "TEXT(2)", B::Text, 2},
         {"Pendenza", "TEXT(2)", B::Text, 2},
         {"Sezioni", "TEXT(2)", B::Text, 2},
         {"Curve", "TEXT(2)", B::Text, 2},
         {"Lunghezza", "TEXT(2)", B::Text, 2},
         {"BuonoStato", "TEXT(2)", B::Text, 2},
         {"CaminoSingolo", "TEXT(2)", B::Text, 2},
         {"ScaricoParete", "TEXT(2)", B::Text, 2},
         {"TiraggioNaturale", "TEXT(2)", B::Text, 2},
         {"TiraggioForzato", "TEXT(2)", B::Text, 2},
         {"Ugelli", "TEXT(2)", B::Text, 2},
         {"Rompitiraggio", "TEXT(2)", B::Text, 2},
         {"Scambiatore", "TEXT(2)", B::Text, 2},
         {"AccFunz", "TEXT(2)", B::Text, 2},
         {"Dispositivi", "TEXT(2)", B::Text, 2},
         {"Ossidazioni", "TEXT(2)", B::Text, 2},
         {"Valvola", "TEXT(2)", B::Text, 2},
         {"Vaso", "TEXT(2)", B::Text, 2},
         {"DispSicManomessi", "TEXT(2)", B::Text, 2},
         {"Organi", "TEXT(2)", B::Text, 2},
         {"CircAria", "TEXT(2)", B::Text, 2},
         {"Guarnizione", "TEXT(2)", B::Text, 2},
         {"AssFughe", "TEXT(2)", B::Text, 2},
         {"VerificaVisiva", "TEXT(2)", B::Text, 2},
         {"EffEvacFumi", "TEXT(2)", B::Text, 2},
         {"RendComb", "BIT", B::Int16},
         {"TempFumi", "TEXT(10)", B::Text, 10},
         {"TempAmb", "TEXT(10)", B::Text, 10},
         {"O2", "TEXT(10)", B::Text, 10},
         {"CO2", "TEXT(10)", B::Text, 10},
         {"Bacharach", "TEXT(10)", B::Text, 10},
         {"CO", "TEXT(10)", B::Text, 10},
         {"RendCombPotNom", "TEXT(10)", B::Text, 10},
         {"Osservazioni", "TEXT(255)", B::Text, 255},
         {"Raccomandazioni", "TEXT(255)", B::Text, 255},
         {"Prescrizioni", "TEXT(255)", B::Text, 255},
         {"Data_scadenza", "DATETIME", B::DbDate},
         {"ImpVersamento", "TEXT(25)", B::Text, 25},
         {"NumVersamento", "TEXT(25)", B::Text, 25},
         {"DataVersamento", "DATETIME", B::DbDate},
         {"Stato", "TEXT(1)", B::Text, 1},
         {"Cognome_man", "TEXT(50)", B::Text, 50},
         {"Nome_man", "TEXT(50)", B::Text, 50},
         {"Via_man", "TEXT(50)", B::Text, 50},
         {"Indirizzo_man", "TEXT(50)", B::Text, 50},
         {"NCivico_man", "TEXT(50)", B::Text, 50},
         {"Comune_man", "TEXT(50)", B::Text, 50},
         {"Cap_man", "TEXT(50)", B::Text, 50},
         {"Prov_man", "TEXT(50)", B::Text, 50},
         {"Ragione_man", "TEXT(50)", B::Text, 50},
         {"Telefono_man", "TEXT(50)", B::Text, 50},
         {"Documento_man", "TEXT(50)", B::Text, 50},
         {"Tiraggio", "TEXT(10)", B::Text, 10},
         {"AppCannaRamificata", "TEXT(2)", B::Text, 2},
         {"NumeroDocumento", "TEXT(50)", B::Text, 50},
         {"OraArrivo", "DATETIME", B::Date},
         {"OraPartenza", "DATETIME", B::Date},
         {"AnnoRisc1", "TEXT(10)", B::Text, 10},
         {"AnnoRisc2", "TEXT(10)", B::Text, 10},
         {"Consumi1", "TEXT(20)", B::Text, 20},
         {"Consumi2", "TEXT(20)", B::Text, 20},
         {"Funzionante", "BIT", B::Int16},
         {"Pulizia", "BIT", B::Int16, 0, 7},
         {"Controllo", "BIT", B::Int16, 0, 8},
         {"Totale", "CURRENCY", B::Currency, 0, 9},
         {"Pagato", "BIT", B::Int16, 0, 9},
         {"Esportato", "BIT", B::Int16, 0, 12},
         {"Nox", "TEXT(10)", B::Text, 10, 15},
         {"IDBruciatore", "INTEGER", B::Int32, 0, 16},
         // Step 16 to 18 adds it; a database at 17 (written by no step) already has it.
         {"IDGruppo", "INTEGER", B::Int32, 0, 17},
     },
     {},
     0,
     kLastOld},
    // Documents check lists of a visit, bound by position.
    {"VerificheF",
     {
         {"IDVerificaF", "COUNTER PRIMARY KEY", B::Int32},
         {"N_verifica", "INTEGER", B::Int32},
         {"LibCentrale", "BIT", B::Int16},
         {"NoteLibCentrale", "TEXT(50)", B::Text, 50},
         {"RappControllo", "BIT", B::Int16},
         {"NoteRappControllo", "TEXT(50)", B::Text, 50},
         {"Certificazione", "BIT", B::Int16},
         {"NoteCertificazione", "TEXT(50)", B::Text, 50},
         {"Dichiarazione", "BIT", B::Int16},
         {"NoteDichiarazione", "TEXT(50)", B::Text, 50},
         {"LibBruciatore", "BIT", B::Int16},
         {"NoteLibBruciatore", "TEXT(50)", B::Text, 50},
         {"LibCaldaia", "BIT", B::Int16},
         {"NoteLibCaldaia", "TEXT(50)", B::Text, 50},
         {"Pratica", "BIT", B::Int16},
         {"NotePratica", "TEXT(50)", B::Text, 50},
         {"Certificato", "BIT", B::Int16},
         {"NoteCertificato", "TEXT(50)", B::Text, 50},
         {"SchemiIdraulici", "BIT", B::Int16, 0, 13},
         {"NoteSchemiIdraulici", "TEXT(50)", B::Text, 50, 13},
         {"SchemiElettrici", "BIT", B::Int16, 0, 13},
         {"NoteSchemiElettrici", "TEXT(50)", B::Text, 50, 13},
         {"EsameLineeElettriche", "BIT", B::Int16, 0, 13},
     },
     {},
     0,
     kLastOld},
    // Burners by the plant's card number, bound by position: the current layout with
    // Scheda_n in place of IDImpianto and without Codice.
    {"Bruciatori",
     {
         {"IDBruciatore", "COUNTER PRIMARY KEY", B::Int32},
         {"Scheda_n", "INTEGER", B::Int32},
         {"Costruttore", "TEXT(50)", B::Text, 50},
         {"Modello", "TEXT(50)", B::Text, 50},
         {"Matricola", "TEXT(50)", B::Text, 50},
         {"Anno", "TEXT(4)", B::Text, 4},
         {"Tipo", "TEXT(50)", B::Text, 50},
         {"CampoFunz", "TEXT(50)", B::Text, 50},
         {"CostruttoreGen", "TEXT(50)", B::Text, 50, 18},
         {"ModelloGen", "TEXT(50)", B::Text, 50, 18},
         {"MatricolaGen", "TEXT(50)", B::Text, 50, 18},
         {"AnnoCostruzioneGen", "TEXT(4)", B::Text, 4, 18},
         {"TipoGen", "TEXT(50)", B::Text, 50, 18},
         {"EffEnergeticaGen", "TEXT(50)", B::Text, 50, 18},
         {"PotenzaTermGen", "TEXT(50)", B::Text, 50, 18},
         {"PotenzaFocGen", "TEXT(50)", B::Text, 50, 18},
         {"FluidoTGen", "TEXT(50)", B::Text, 50, 18},
         {"DataInstBruc", "DATETIME", B::Date, 0, 18},
     },
     {},
     0,
     kLastOld},
    // Spare parts used, by visit (created by step 8 to 9).
    {"Scarichi",
     {
         {"IDScarico", "COUNTER PRIMARY KEY", B::Int32},
         {"IDVerifica", "INTEGER", B::Int32},
         {"IDUM", "INTEGER", B::Int32},
         {"IDArticolo", "INTEGER", B::Int32},
         {"Qt", "REAL", B::Single},
     },
     {},
     9,
     kLastOld},
};

void AddTablesAt(const std::vector<TableDef>& from, int version, std::vector<TableDef>& out)
{
    for (const auto& table : from) {
        if (version < table.since || version > table.until)
            continue;
        TableDef t{table.name, {}, {}, table.since, table.until};
        for (const auto& c : table.columns)
            if (c.since <= version)
                t.columns.push_back(c);
        if (version >= kConversion) {
            for (const auto& index : table.indexes) {
                bool present = true;
                for (const char* name : index.columns)
                    present = present && t.Column(name) != nullptr;
                if (present)
                    t.indexes.push_back(index);
            }
        }
        out.push_back(std::move(t));
    }
}

} // namespace

const std::vector<TableDef>& OldLayoutTables()
{
    return kOldLayout;
}

std::vector<TableDef> SchemaAt(int version)
{
    std::vector<TableDef> tables;
    AddTablesAt(kOldLayout, version, tables);
    AddTablesAt(MainSchema(), version, tables);
    return tables;
}

const std::vector<TableDef>& LegacySchema()
{
    static const std::vector<TableDef> tables = SchemaAt(kLegacyTemplateVersion);
    return tables;
}

} // namespace schema
