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
#include "core/schema/SchemaIndexes.h"

namespace schema {

namespace {

using T = ColumnType;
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
         {"Scheda_n", T::Key},
         {"AcquaCalda", T::YesNo},
         {"AmmDiverso", T::YesNo},
         {"AnniVer", T::I4},
         {"Anno_costruzione", T::Text, 50},
         {"Cap_amm", T::Text, 5},
         {"Cap_imp", T::Text, 5},
         {"CAP_terzo_resp", T::Text, 50},
         {"Cap_tit", T::Text, 5},
         {"Cell_amm", T::Text, 50},
         {"Cell_occ", T::Text, 50},
         {"Cell_terzo", T::Text, 50},
         {"Cell_tit", T::Text, 50},
         {"CF_PIVA_RESP", T::Text, 16},
         {"CodiceImpianto", T::Text, 50},
         {"Codice_catasto", T::Text, 50},
         {"CodFisc_amm", T::Text, 16},
         {"CodFisc_occ", T::Text, 16},
         {"CodFisc_tit", T::Text, 16},
         {"Cognome_amm", T::Text, 50},
         {"Cognome_occupante", T::Text, 255},
         {"Cognome_terzo_resp", T::Text, 50},
         {"Cognome_tit", T::Text, 50},
         {"Combustibile", T::Text, 50},
         {"Comune_amm", T::Text, 50},
         {"Comune_imp", T::Text, 50},
         {"Comune_terzo_resp", T::Text, 50},
         {"Comune_tit", T::Text, 50},
         {"Costruttore", T::Text, 50},
         {"Data_installazione", T::Date, B::DbDate},
         {"Data_realizzazione", T::Date, B::DbDate},
         {"Data_ultimo_controllo", T::Date, B::DbDate},
         {"Data_ultimo_rapporto_pervenuto", T::Date, B::DbDate},
         {"EfficenzaEnergetica", T::Text, 50},
         {"FluidoTermF", T::Text, 50},
         {"Indirizzo_amm", T::Text, 50},
         {"Indirizzo_imp", T::Text, 50},
         {"Indirizzo_terzo_resp", T::Text, 50},
         {"Indirizzo_tit", T::Text, 50},
         {"Interno_amm", T::Text, 50},
         {"Interno_imp", T::Text, 50},
         {"Interno_tit", T::Text, 50},
         {"Locale_installazione", T::Text, 50},
         {"Matricola_apparecchio", T::Text, 50},
         {"Modello", T::Text, 50},
         {"NCivico_imp", T::Text, 50},
         {"NCivico_terzo_resp", T::Text, 50},
         {"NCivico_amm", T::Text, 50},
         {"NCivico_tit", T::Text, 50},
         {"Nome_amm", T::Text, 50},
         {"Nome_caldaia", T::Text, 50},
         {"Nome_occupante", T::Text, 255},
         {"Nome_terzo_resp", T::Text, 50},
         {"Nome_tit", T::Text, 50},
         {"Piano_amm", T::Text, 50},
         {"Piano_imp", T::Text, 50},
         {"Piano_terzo_resp", T::Text, 50},
         {"Piano_tit", T::Text, 50},
         {"Potenza_focolare", T::Text, 50},
         {"Potenza_nominale", T::R8},
         {"Prov_amm", T::Text, 10},
         {"Prov_imp", T::Text, 10},
         {"Prov_tit", T::Text, 10},
         {"Provincia_terzo_resp", T::Text, 50},
         {"Ragione_amm", T::Text, 50},
         {"Ragione_occupante", T::Text, 255},
         {"Ragione_terzo_resp", T::Text, 50},
         {"Ragione_tit", T::Text, 50},
         {"Riscaldamento", T::YesNo},
         {"Telefono_amm", T::Text, 50},
         {"Telefono_occupante", T::Text, 50},
         {"Telefono_terzo_resp", T::Text, 50},
         {"Telefono_tit", T::Text, 50},
         {"Terzo_responsabile", T::YesNo},
         {"Tipo", T::Text, 50},
         {"Tiraggio", T::Text, 50},
         {"Ubicazione_imp", T::YesNo},
         {"valido", T::Text, 1},
         {"Via_amm", T::Text, 50},
         {"Via_imp", T::Text, 50},
         {"Via_terzo_resp", T::Text, 50},
         {"Via_tit", T::Text, 50},
         {"Volumetria_riscaldata", T::Text, 50},
         {"ZIDOther", T::I4},
         {"Note", T::Text, 49999},
         {"Foto", T::Bytes, 150001, 9},
         {"Scala", T::Text, 50, 10},
         {"Descrizione", T::Text, 250, 10},
         {"Inteso", T::Text, 250, 10},
         {"Adibito", T::I4, 0, 10},
         {"Progetto", T::YesNo, 0, 10},
         {"DescProgetto", T::Text, 250, 10},
         {"Normativa", T::YesNo, 0, 10},
         {"DescNormativa", T::Text, 250, 10},
         {"CompAdatti", T::YesNo, 0, 10},
         {"ImpSicurezza", T::YesNo, 0, 10},
         {"Progetto57", T::YesNo, 0, 10},
         {"RelMat", T::YesNo, 0, 10},
         {"SchemaImp", T::YesNo, 0, 10},
         {"DichConf", T::YesNo, 0, 10},
         {"Certificato", T::YesNo, 0, 10},
         {"AttConf", T::YesNo, 0, 10},
         {"AllFac1", T::Text, 250, 10},
         {"AllFac2", T::Text, 250, 10},
         {"DataFumi", T::Date, B::DbDate, 0, 11},
         {"SchedaSucc", T::I4, 0, 12},
     },
     {},
     0,
     kLastOld},
    // Visits, bound by position: ordinal k is the k-th column. The maintainer of the visit
    // is held in the row (ordinals 50 to 60); ordinals 45 and 49 are not carried over.
    {"Verifiche",
     {
         {"N_verifica", T::Key},
         {"N_Impianto", T::I4},
         {"Data_verifica", T::Date, B::DbDate},
         {"DichConf", T::Text, 2},
         {"LibImp", T::Text, 2},
         {"LibUso", T::Text, 2},
         {"IdoLocInst", T::Text, 2},
         {"AdApVent", T::Text, 2},
         {"ApVentLib", T::Text, 2},
         {"Pendenza", T::Text, 2},
         {"Sezioni", T::Text, 2},
         {"Curve", T::Text, 2},
         {"Lunghezza", T::Text, 2},
         {"BuonoStato", T::Text, 2},
         {"CaminoSingolo", T::Text, 2},
         {"ScaricoParete", T::Text, 2},
         {"TiraggioNaturale", T::Text, 2},
         {"TiraggioForzato", T::Text, 2},
         {"Ugelli", T::Text, 2},
         {"Rompitiraggio", T::Text, 2},
         {"Scambiatore", T::Text, 2},
         {"AccFunz", T::Text, 2},
         {"Dispositivi", T::Text, 2},
         {"Ossidazioni", T::Text, 2},
         {"Valvola", T::Text, 2},
         {"Vaso", T::Text, 2},
         {"DispSicManomessi", T::Text, 2},
         {"Organi", T::Text, 2},
         {"CircAria", T::Text, 2},
         {"Guarnizione", T::Text, 2},
         {"AssFughe", T::Text, 2},
         {"VerificaVisiva", T::Text, 2},
         {"EffEvacFumi", T::Text, 2},
         {"RendComb", T::YesNo},
         {"TempFumi", T::Text, 10},
         {"TempAmb", T::Text, 10},
         {"O2", T::Text, 10},
         {"CO2", T::Text, 10},
         {"Bacharach", T::Text, 10},
         {"CO", T::Text, 10},
         {"RendCombPotNom", T::Text, 10},
         {"Osservazioni", T::Text, 255},
         {"Raccomandazioni", T::Text, 255},
         {"Prescrizioni", T::Text, 255},
         {"Data_scadenza", T::Date, B::DbDate},
         {"ImpVersamento", T::Text, 25},
         {"NumVersamento", T::Text, 25},
         {"DataVersamento", T::Date, B::DbDate},
         {"Stato", T::Text, 1},
         {"Cognome_man", T::Text, 50},
         {"Nome_man", T::Text, 50},
         {"Via_man", T::Text, 50},
         {"Indirizzo_man", T::Text, 50},
         {"NCivico_man", T::Text, 50},
         {"Comune_man", T::Text, 50},
         {"Cap_man", T::Text, 50},
         {"Prov_man", T::Text, 50},
         {"Ragione_man", T::Text, 50},
         {"Telefono_man", T::Text, 50},
         {"Documento_man", T::Text, 50},
         {"Tiraggio", T::Text, 10},
         {"AppCannaRamificata", T::Text, 2},
         {"NumeroDocumento", T::Text, 50},
         {"OraArrivo", T::Date},
         {"OraPartenza", T::Date},
         {"AnnoRisc1", T::Text, 10},
         {"AnnoRisc2", T::Text, 10},
         {"Consumi1", T::Text, 20},
         {"Consumi2", T::Text, 20},
         {"Funzionante", T::YesNo},
         {"Pulizia", T::YesNo, 0, 7},
         {"Controllo", T::YesNo, 0, 8},
         {"Totale", T::Currency, 0, 9},
         {"Pagato", T::YesNo, 0, 9},
         {"Esportato", T::YesNo, 0, 12},
         {"Nox", T::Text, 10, 15},
         {"IDBruciatore", T::I4, 0, 16},
         // Step 16 to 18 adds it; a database at 17 (written by no step) already has it.
         {"IDGruppo", T::I4, 0, 17},
     },
     {},
     0,
     kLastOld},
    // Documents check lists of a visit, bound by position.
    {"VerificheF",
     {
         {"IDVerificaF", T::Key},
         {"N_verifica", T::I4},
         {"LibCentrale", T::YesNo},
         {"NoteLibCentrale", T::Text, 50},
         {"RappControllo", T::YesNo},
         {"NoteRappControllo", T::Text, 50},
         {"Certificazione", T::YesNo},
         {"NoteCertificazione", T::Text, 50},
         {"Dichiarazione", T::YesNo},
         {"NoteDichiarazione", T::Text, 50},
         {"LibBruciatore", T::YesNo},
         {"NoteLibBruciatore", T::Text, 50},
         {"LibCaldaia", T::YesNo},
         {"NoteLibCaldaia", T::Text, 50},
         {"Pratica", T::YesNo},
         {"NotePratica", T::Text, 50},
         {"Certificato", T::YesNo},
         {"NoteCertificato", T::Text, 50},
         {"SchemiIdraulici", T::YesNo, 0, 13},
         {"NoteSchemiIdraulici", T::Text, 50, 13},
         {"SchemiElettrici", T::YesNo, 0, 13},
         {"NoteSchemiElettrici", T::Text, 50, 13},
         {"EsameLineeElettriche", T::YesNo, 0, 13},
     },
     {},
     0,
     kLastOld},
    // Burners by the plant's card number, bound by position: the current layout with
    // Scheda_n in place of IDImpianto and without Codice.
    {"Bruciatori",
     {
         {"IDBruciatore", T::Key},
         {"Scheda_n", T::I4},
         {"Costruttore", T::Text, 50},
         {"Modello", T::Text, 50},
         {"Matricola", T::Text, 50},
         {"Anno", T::Text, 4},
         {"Tipo", T::Text, 50},
         {"CampoFunz", T::Text, 50},
         {"CostruttoreGen", T::Text, 50, 18},
         {"ModelloGen", T::Text, 50, 18},
         {"MatricolaGen", T::Text, 50, 18},
         {"AnnoCostruzioneGen", T::Text, 4, 18},
         {"TipoGen", T::Text, 50, 18},
         {"EffEnergeticaGen", T::Text, 50, 18},
         {"PotenzaTermGen", T::Text, 50, 18},
         {"PotenzaFocGen", T::Text, 50, 18},
         {"FluidoTGen", T::Text, 50, 18},
         {"DataInstBruc", T::Date, 0, 18},
     },
     {},
     0,
     kLastOld},
    // Spare parts used, by visit (created by step 8 to 9).
    {"Scarichi",
     {
         {"IDScarico", T::Key},
         {"IDVerifica", T::I4},
         {"IDUM", T::I4},
         {"IDArticolo", T::I4},
         {"Qt", T::R4},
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
                if (present) {
                    t.indexes.push_back(index);
                    // Made unique as a database opens, so at no version of the layout.
                    if (UniqueOnOpening(index.name))
                        t.indexes.back().unique = false;
                }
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
