/*
 * Fetches rows of Verifiche by N_verifica and binds 78 columns to the record by their position.
 * The select list is *, so a column added, removed or moved in the middle of the table shifts
 * those after it onto the wrong members. A caller that opens with a command of its own, as
 * CopyRows does for its source, still depends on these positions and on the single parameter bound
 * here.
 */
#include "core/upgrade/VerificheSet.h"

// The text is a literal, so the pointer handed back stays valid for the whole run and the caller
// has nothing to free.
HRESULT _CVerificheSetAccessor::GetDefaultCommand(const wchar_t** command)
{
    *command = L"SELECT * FROM Verifiche WHERE N_verifica = ? ORDER BY Data_verifica ASC";
    return S_OK;
}

void _CVerificheSetAccessor::GetRowsetProperties(db::CDBPropSet* set)
{
    // The db:: prefix is needed: inside the class the plain name means this method, which would
    // then call itself without end.
    db::GetRowsetProperties(set);
}

void _CVerificheSetAccessor::BindColumns(db::ColumnMap& map)
{
    // Position 1 is kept apart as accessor 0, so that an insert through accessor 1 sends the 77
    // columns from 2 to 78 and leaves this key out.
    map.Accessor(0);
    map.Column(1, m_N_verifica, m_N_verificaLength, m_N_verificaStatus);
    map.Accessor(1);
    map.Column(2, m_N_Impianto, m_N_ImpiantoLength, m_N_ImpiantoStatus);
    map.Column(3, m_Data_verifica, m_Data_verificaLength, m_Data_verificaStatus);
    map.Column(4, m_DichConf, m_DichConfLength, m_DichConfStatus);
    map.Column(5, m_LibImp, m_LibImpLength, m_LibImpStatus);
    map.Column(6, m_LibUso, m_LibUsoLength, m_LibUsoStatus);
    map.Column(7, m_IdoLocInst, m_IdoLocInstLength, m_IdoLocInstStatus);
    map.Column(8, m_AdApVent, m_AdApVentLength, m_AdApVentStatus);
    map.Column(9, m_ApVentLib, m_ApVentLibLength, m_ApVentLibStatus);
    map.Column(10, m_Pendenza, m_PendenzaLength, m_PendenzaStatus);
    map.Column(11, m_Sezioni, m_SezioniLength, m_SezioniStatus);
    map.Column(12, m_Curve, m_CurveLength, m_CurveStatus);
    map.Column(13, m_Lunghezza, m_LunghezzaLength, m_LunghezzaStatus);
    map.Column(14, m_BuonoStato, m_BuonoStatoLength, m_BuonoStatoStatus);
    map.Column(15, m_CaminoSingolo, m_CaminoSingoloLength, m_CaminoSingoloStatus);
    map.Column(16, m_ScaricoParete, m_ScaricoPareteLength, m_ScaricoPareteStatus);
    map.Column(17, m_TiraggioNaturale, m_TiraggioNaturaleLength, m_TiraggioNaturaleStatus);
    map.Column(18, m_TiraggioForzato, m_TiraggioForzatoLength, m_TiraggioForzatoStatus);
    map.Column(19, m_Ugelli, m_UgelliLength, m_UgelliStatus);
    map.Column(20, m_Rompitiraggio, m_RompitiraggioLength, m_RompitiraggioStatus);
    map.Column(21, m_Scambiatore, m_ScambiatoreLength, m_ScambiatoreStatus);
    map.Column(22, m_AccFunz, m_AccFunzLength, m_AccFunzStatus);
    map.Column(23, m_Dispositivi, m_DispositiviLength, m_DispositiviStatus);
    map.Column(24, m_Ossidazioni, m_OssidazioniLength, m_OssidazioniStatus);
    map.Column(25, m_Valvola, m_ValvolaLength, m_ValvolaStatus);
    map.Column(26, m_Vaso, m_VasoLength, m_VasoStatus);
    map.Column(27, m_DispSicManomessi, m_DispSicManomessiLength, m_DispSicManomessiStatus);
    map.Column(28, m_Organi, m_OrganiLength, m_OrganiStatus);
    map.Column(29, m_CircAria, m_CircAriaLength, m_CircAriaStatus);
    map.Column(30, m_Guarnizione, m_GuarnizioneLength, m_GuarnizioneStatus);
    map.Column(31, m_AssFughe, m_AssFugheLength, m_AssFugheStatus);
    map.Column(32, m_VerificaVisiva, m_VerificaVisivaLength, m_VerificaVisivaStatus);
    map.Column(33, m_EffEvacFumi, m_EffEvacFumiLength, m_EffEvacFumiStatus);
    map.Column(34, m_RendComb, m_RendCombLength, m_RendCombStatus);
    map.Column(35, m_TempFumi, m_TempFumiLength, m_TempFumiStatus);
    map.Column(36, m_TempAmb, m_TempAmbLength, m_TempAmbStatus);
    map.Column(37, m_O2, m_O2Length, m_O2Status);
    map.Column(38, m_CO2, m_CO2Length, m_CO2Status);
    map.Column(39, m_Bacharach, m_BacharachLength, m_BacharachStatus);
    map.Column(40, m_CO, m_COLength, m_COStatus);
    map.Column(41, m_RendCombPotNom, m_RendCombPotNomLength, m_RendCombPotNomStatus);
    map.Column(42, m_Osservazioni, m_OsservazioniLength, m_OsservazioniStatus);
    map.Column(43, m_Raccomandazioni, m_RaccomandazioniLength, m_RaccomandazioniStatus);
    map.Column(44, m_Prescrizioni, m_PrescrizioniLength, m_PrescrizioniStatus);
    map.Column(45, m_Data_scadenza, m_Data_scadenzaLength, m_Data_scadenzaStatus);
    map.Column(46, m_ImpVersamento, m_ImpVersamentoLength, m_ImpVersamentoStatus);
    map.Column(47, m_NumVersamento, m_NumVersamentoLength, m_NumVersamentoStatus);
    map.Column(48, m_DataVersamento, m_DataVersamentoLength, m_DataVersamentoStatus);
    map.Column(49, m_Stato, m_StatoLength, m_StatoStatus);
    // Positions 50 to 60 are one block of _man members. Several are texts, and two swapped numbers
    // between texts can bind without an error and put a surname in the place of a first name, so
    // check them against the table and not only by running the code.
    map.Column(50, m_Cognome_man, m_Cognome_manLength, m_Cognome_manStatus);
    map.Column(51, m_Nome_man, m_Nome_manLength, m_Nome_manStatus);
    map.Column(52, m_Via_man, m_Via_manLength, m_Via_manStatus);
    map.Column(53, m_Indirizzo_man, m_Indirizzo_manLength, m_Indirizzo_manStatus);
    map.Column(54, m_NCivico_man, m_NCivico_manLength, m_NCivico_manStatus);
    map.Column(55, m_Comune_man, m_Comune_manLength, m_Comune_manStatus);
    map.Column(56, m_Cap_man, m_Cap_manLength, m_Cap_manStatus);
    map.Column(57, m_Prov_man, m_Prov_manLength, m_Prov_manStatus);
    map.Column(58, m_Ragione_man, m_Ragione_manLength, m_Ragione_manStatus);
    map.Column(59, m_Telefono_man, m_Telefono_manLength, m_Telefono_manStatus);
    map.Column(60, m_Documento_man, m_Documento_manLength, m_Documento_manStatus);
    map.Column(61, m_Tiraggio, m_TiraggioLength, m_TiraggioStatus);
    map.Column(62, m_AppCannaRamificata, m_AppCannaRamificataLength, m_AppCannaRamificataStatus);
    map.Column(63, m_NumeroDocumento, m_NumeroDocumentoLength, m_NumeroDocumentoStatus);
    // This column and the next name their type, DBTYPE_DATE, in the call, while the other calls
    // here give none. Without the argument another overload would be used, and the type asked of
    // the provider could differ.
    map.Column(64, db::DBTYPE_DATE, m_OraArrivo, m_OraArrivoLength, m_OraArrivoStatus);
    map.Column(65, db::DBTYPE_DATE, m_OraPartenza, m_OraPartenzaLength, m_OraPartenzaStatus);
    map.Column(66, m_AnnoRisc1, m_AnnoRisc1Length, m_AnnoRisc1Status);
    map.Column(67, m_AnnoRisc2, m_AnnoRisc2Length, m_AnnoRisc2Status);
    map.Column(68, m_Consumi1, m_Consumi1Length, m_Consumi1Status);
    map.Column(69, m_Consumi2, m_Consumi2Length, m_Consumi2Status);
    map.Column(70, m_Funzionante, m_FunzionanteLength, m_FunzionanteStatus);
    map.Column(71, m_Pulizia, m_PuliziaLength, m_PuliziaStatus);
    map.Column(72, m_Controllo, m_ControlloLength, m_ControlloStatus);
    map.Column(73, m_Totale, m_TotaleLength, m_TotaleStatus);
    map.Column(74, m_Pagato, m_PagatoLength, m_PagatoStatus);
    map.Column(75, m_Esportato, m_EsportatoLength, m_EsportatoStatus);
    map.Column(76, m_Nox, m_NoxLength, m_NoxStatus);
    map.Column(77, m_IDBruciatore, m_IDBruciatoreLength, m_IDBruciatoreStatus);
    // The last position bound. A column added at the end of the table needs a line with 79 here
    // and its three members in the record; the numbers above can then stay as they are.
    map.Column(78, m_IDGruppo, m_IDGruppoLength, m_IDGruppoStatus);
}

void _CVerificheSetAccessor::BindParameters(db::ParamMap& map)
{
    // One value for the one placeholder. A command with more placeholders would need a Param call
    // for each, in the order in which they stand in the text.
    map.Param(m_N_verificaParam);
}
