/*
 * Opens one Interventi row by its key for reading and writing, and binds its columns to value,
 * length and status members. The caller puts the key into m_IDInterventoParam and opens the set.
 * BindColumns lets BindVersion20Columns set up both accessors and the first 65 columns of accessor
 * 1, then adds 17 more to it. Some of these columns come back in the due list of
 * ImpiantiScadSet.cpp, which joins Interventi to its plants, so what is stored here affects which
 * plants are found due.
 */
#include "core/records/InterventiSet.h"

// Selects by the row's own key, not by plant: to get all the interventions of one plant, a caller
// needs a command of its own. The column names bound below must all be present in the result,
// which SELECT * ensures as long as the table has them.
HRESULT _CInterventiSetAccessor::GetDefaultCommand(const wchar_t** command)
{
    *command = L"SELECT * FROM Interventi WHERE IDIntervento = ? ORDER BY DataIntervento ASC";
    return S_OK;
}

void _CInterventiSetAccessor::GetRowsetProperties(db::CDBPropSet* set)
{
    db::GetRowsetProperties(set);
}

// Can be bound alone, in which case the 17 columns added by BindColumns are neither asked for nor
// filled, and their members keep what they held. A caller that does so must not read those members
// as data of the row.
void _CInterventiSetAccessor::BindVersion20Columns(db::ColumnMap& map)
{
    map.Accessor(0);
    // Kept out of accessor 1, so that storing the other columns sends no key value along.
    map.Column("IDIntervento", m_IDIntervento, m_IDInterventoLength, m_IDInterventoStatus);
    map.Accessor(1);
    // Links the intervention to its plant. The due list joins on this column starting from
    // Impianti, so an intervention whose IDImpianto is NULL or matches no plant does not show up
    // there at all.
    map.Column("IDImpianto", m_IDImpianto, m_IDImpiantoLength, m_IDImpiantoStatus);
    // The due list sorts a plant's interventions by this date, newest first, so a changed date can
    // make another intervention the plant's latest. RuleColumns passes it on as dataIntervento,
    // empty when the column is NULL.
    map.Column("DataIntervento", m_DataIntervento, m_DataInterventoLength, m_DataInterventoStatus);
    // Impianti has a DichConf column too, and a Tiraggio like the one further down. They are
    // separate values in separate tables: writing one through this set leaves the plant's own
    // unchanged.
    map.Column("DichConf", m_DichConf, m_DichConfLength, m_DichConfStatus);
    map.Column("LibImp", m_LibImp, m_LibImpLength, m_LibImpStatus);
    map.Column("LibUso", m_LibUso, m_LibUsoLength, m_LibUsoStatus);
    map.Column("IdoLocInst", m_IdoLocInst, m_IdoLocInstLength, m_IdoLocInstStatus);
    map.Column("AdApVent", m_AdApVent, m_AdApVentLength, m_AdApVentStatus);
    map.Column("ApVentLib", m_ApVentLib, m_ApVentLibLength, m_ApVentLibStatus);
    map.Column("Pendenza", m_Pendenza, m_PendenzaLength, m_PendenzaStatus);
    map.Column("Sezioni", m_Sezioni, m_SezioniLength, m_SezioniStatus);
    map.Column("Curve", m_Curve, m_CurveLength, m_CurveStatus);
    map.Column("Lunghezza", m_Lunghezza, m_LunghezzaLength, m_LunghezzaStatus);
    map.Column("BuonoStato", m_BuonoStato, m_BuonoStatoLength, m_BuonoStatoStatus);
    map.Column("CaminoSingolo", m_CaminoSingolo, m_CaminoSingoloLength, m_CaminoSingoloStatus);
    map.Column("ScaricoParete", m_ScaricoParete, m_ScaricoPareteLength, m_ScaricoPareteStatus);
    map.Column("TiraggioNaturale", m_TiraggioNaturale, m_TiraggioNaturaleLength, m_TiraggioNaturaleStatus);
    map.Column("TiraggioForzato", m_TiraggioForzato, m_TiraggioForzatoLength, m_TiraggioForzatoStatus);
    map.Column("Ugelli", m_Ugelli, m_UgelliLength, m_UgelliStatus);
    map.Column("Rompitiraggio", m_Rompitiraggio, m_RompitiraggioLength, m_RompitiraggioStatus);
    map.Column("Scambiatore", m_Scambiatore, m_ScambiatoreLength, m_ScambiatoreStatus);
    map.Column("AccFunz", m_AccFunz, m_AccFunzLength, m_AccFunzStatus);
    map.Column("Dispositivi", m_Dispositivi, m_DispositiviLength, m_DispositiviStatus);
    map.Column("Ossidazioni", m_Ossidazioni, m_OssidazioniLength, m_OssidazioniStatus);
    map.Column("Valvola", m_Valvola, m_ValvolaLength, m_ValvolaStatus);
    map.Column("Vaso", m_Vaso, m_VasoLength, m_VasoStatus);
    map.Column("DispSicManomessi", m_DispSicManomessi, m_DispSicManomessiLength, m_DispSicManomessiStatus);
    map.Column("Organi", m_Organi, m_OrganiLength, m_OrganiStatus);
    map.Column("CircAria", m_CircAria, m_CircAriaLength, m_CircAriaStatus);
    map.Column("Guarnizione", m_Guarnizione, m_GuarnizioneLength, m_GuarnizioneStatus);
    map.Column("AssFughe", m_AssFughe, m_AssFugheLength, m_AssFugheStatus);
    map.Column("VerificaVisiva", m_VerificaVisiva, m_VerificaVisivaLength, m_VerificaVisivaStatus);
    map.Column("EffEvacFumi", m_EffEvacFumi, m_EffEvacFumiLength, m_EffEvacFumiStatus);
    map.Column("RendComb", m_RendComb, m_RendCombLength, m_RendCombStatus);
    map.Column("TempFumi", m_TempFumi, m_TempFumiLength, m_TempFumiStatus);
    map.Column("TempAmb", m_TempAmb, m_TempAmbLength, m_TempAmbStatus);
    map.Column("O2", m_O2, m_O2Length, m_O2Status);
    map.Column("CO2", m_CO2, m_CO2Length, m_CO2Status);
    map.Column("Bacharach", m_Bacharach, m_BacharachLength, m_BacharachStatus);
    map.Column("CO", m_CO, m_COLength, m_COStatus);
    map.Column("RendCombPotNom", m_RendCombPotNom, m_RendCombPotNomLength, m_RendCombPotNomStatus);
    map.Column("Osservazioni", m_Osservazioni, m_OsservazioniLength, m_OsservazioniStatus);
    map.Column("Raccomandazioni", m_Raccomandazioni, m_RaccomandazioniLength, m_RaccomandazioniStatus);
    map.Column("Prescrizioni", m_Prescrizioni, m_PrescrizioniLength, m_PrescrizioniStatus);
    map.Column("ImpVersamento", m_ImpVersamento, m_ImpVersamentoLength, m_ImpVersamentoStatus);
    map.Column("NumVersamento", m_NumVersamento, m_NumVersamentoLength, m_NumVersamentoStatus);
    map.Column("DataVersamento", m_DataVersamento, m_DataVersamentoLength, m_DataVersamentoStatus);
    map.Column("IDManutentore", m_IDManutentore, m_IDManutentoreLength, m_IDManutentoreStatus);
    map.Column("Tiraggio", m_Tiraggio, m_TiraggioLength, m_TiraggioStatus);
    map.Column("AppCannaRamificata", m_AppCannaRamificata, m_AppCannaRamificataLength, m_AppCannaRamificataStatus);
    map.Column("NumeroDocumento", m_NumeroDocumento, m_NumeroDocumentoLength, m_NumeroDocumentoStatus);
    // The type is named for the two Ora columns, while DataIntervento and DataVersamento leave it
    // to the member. In a DBTYPE_DATE value the fraction is the time of day, so 0.5 is noon and
    // 0.75 is six in the evening; rounding it to whole days would lose the hour.
    map.Column("OraArrivo", db::DBTYPE_DATE, m_OraArrivo, m_OraArrivoLength, m_OraArrivoStatus);
    map.Column("OraPartenza", db::DBTYPE_DATE, m_OraPartenza, m_OraPartenzaLength, m_OraPartenzaStatus);
    // The two years are bound first and the two amounts after them, but the pairs go by number:
    // AnnoRisc1 with Consumi1, AnnoRisc2 with Consumi2.
    map.Column("AnnoRisc1", m_AnnoRisc1, m_AnnoRisc1Length, m_AnnoRisc1Status);
    map.Column("AnnoRisc2", m_AnnoRisc2, m_AnnoRisc2Length, m_AnnoRisc2Status);
    map.Column("Consumi1", m_Consumi1, m_Consumi1Length, m_Consumi1Status);
    map.Column("Consumi2", m_Consumi2, m_Consumi2Length, m_Consumi2Status);
    map.Column("Funzionante", m_Funzionante, m_FunzionanteLength, m_FunzionanteStatus);
    // Pulizia, Controllo and, two lines below them, Pagato are columns 36 to 38 of the due query.
    // RuleColumns hands the first two to the due rule; Pagato is fetched along with them but is
    // not part of what RuleColumns copies.
    map.Column("Pulizia", m_Pulizia, m_PuliziaLength, m_PuliziaStatus);
    map.Column("Controllo", m_Controllo, m_ControlloLength, m_ControlloStatus);
    map.Column("Totale", m_Totale, m_TotaleLength, m_TotaleStatus);
    map.Column("Pagato", m_Pagato, m_PagatoLength, m_PagatoStatus);
    map.Column("Esportato", m_Esportato, m_EsportatoLength, m_EsportatoStatus);
    map.Column("NOx", m_NOx, m_NOxLength, m_NOxStatus);
    map.Column("IDBruciatore", m_IDBruciatore, m_IDBruciatoreLength, m_IDBruciatoreStatus);
    // Last column of the shorter list. One added here is also asked for when BindVersion20Columns
    // is used alone, so a column that such a table may lack belongs in BindColumns instead.
    map.Column("IDGruppo", m_IDGruppo, m_IDGruppoLength, m_IDGruppoStatus);
}

void _CInterventiSetAccessor::BindColumns(db::ColumnMap& map)
{
    // Selects accessor 0 for the key and then accessor 1, which the columns below join without
    // naming it. Moved to the end, it would leave them with no accessor chosen.
    BindVersion20Columns(map);
    // From here to SostSistema come the 17 columns that the shorter list leaves out. None of them
    // is in the due query, so they can change without touching ImpiantiScadSet.cpp.
    map.Column("LibCompilato", m_LibCompilato, m_LibCompilatoLength, m_LibCompilatoStatus);
    map.Column("DurezzaAcqua", m_DurezzaAcqua, m_DurezzaAcquaLength, m_DurezzaAcquaStatus);
    map.Column("TrattRiscaldamento", m_TrattRiscaldamento, m_TrattRiscaldamentoLength, m_TrattRiscaldamentoStatus);
    map.Column("TrattACS", m_TrattACS, m_TrattACSLength, m_TrattACSStatus);
    map.Column("GenIdonei", m_GenIdonei, m_GenIdoneiLength, m_GenIdoneiStatus);
    map.Column("ScarIdonei", m_ScarIdonei, m_ScarIdoneiLength, m_ScarIdoneiStatus);
    map.Column("RegTempAmb", m_RegTempAmb, m_RegTempAmbLength, m_RegTempAmbStatus);
    map.Column("AssCombustibile", m_AssCombustibile, m_AssCombustibileLength, m_AssCombustibileStatus);
    map.Column("TenutaImp", m_TenutaImp, m_TenutaImpLength, m_TenutaImpStatus);
    map.Column("UNI10389", m_UNI10389, m_UNI10389Length, m_UNI10389Status);
    map.Column("DepressioneFumo", m_DepressioneFumo, m_DepressioneFumoLength, m_DepressioneFumoStatus);
    map.Column("RendLegge", m_RendLegge, m_RendLeggeLength, m_RendLeggeStatus);
    map.Column("ModTermico", m_ModTermico, m_ModTermicoLength, m_ModTermicoStatus);
    map.Column("AdozValvole", m_AdozValvole, m_AdozValvoleLength, m_AdozValvoleStatus);
    map.Column("IsolRete", m_IsolRete, m_IsolReteLength, m_IsolReteStatus);
    map.Column("IntroSistema", m_IntroSistema, m_IntroSistemaLength, m_IntroSistemaStatus);
    map.Column("SostSistema", m_SostSistema, m_SostSistemaLength, m_SostSistemaStatus);
}

void _CInterventiSetAccessor::BindParameters(db::ParamMap& map)
{
    // InterventiFSet.cpp has a parameter member of the same name. There it picks the rows of a
    // parent intervention; here it picks the intervention itself, so one IDIntervento can serve to
    // open both sets.
    map.Param(m_IDInterventoParam);
}
