/*
 * Maps 105 columns of the Controlli table onto one record, by their position in the SELECT list.
 * Two commands share that mapping: the default one picks the rows with a given Scheda_n, the
 * source one walks the rows above a given Scheda_n. Both take their single parameter from the same
 * field, which has to be set before the rowset is opened. Because the binding uses ordinals and
 * not names, the two column lists and the numbers in the binding form one contract: a column
 * added, removed or moved in one place has to change in all three.
 */
#include "core/upgrade/ControlliSet.h"

// Supplies the command that selects by exact number: with 120 in the parameter, card 120 is
// returned and 121 is not. If no row has that number, the rowset opens empty. The list names
// columns that the upgrade steps add to Controlli, such as Foto (step 8), Scala (step 9), DataFumi
// (step 10) and SchedaSucc (step 11), so the table must be at version 12 or later, or the
// statement fails on an unknown column.
HRESULT _CControlliSetAccessor::GetDefaultCommand(const wchar_t** command)
{
    *command = L"SELECT AcquaCalda, Adibito, AllFac1, AllFac2, AmmDiverso, AnniVer, Anno_costruzione, AttConf, "
               L"Cap_amm, Cap_imp, CAP_terzo_resp, Cap_tit, Cell_amm, Cell_occ, Cell_terzo, Cell_tit, Certificato, "
               L"CF_PIVA_RESP, CodiceImpianto, Codice_catasto, CodFisc_amm, CodFisc_occ, CodFisc_tit, Cognome_amm, "
               L"Cognome_occupante, Cognome_terzo_resp, Cognome_tit, Combustibile, Comune_amm, Comune_imp, "
               L"Comune_terzo_resp, Comune_tit, CompAdatti, Costruttore, DataFumi, Data_installazione, "
               L"Data_realizzazione, Data_ultimo_controllo, Data_ultimo_rapporto_pervenuto, Descrizione, "
               L"DescProgetto, DescNormativa, DichConf, EfficenzaEnergetica, FluidoTermF, Foto, ImpSicurezza, "
               L"Indirizzo_amm, Indirizzo_imp, Indirizzo_terzo_resp, Indirizzo_tit, Interno_amm, Interno_imp, "
               L"Interno_tit, Inteso, Locale_installazione, Matricola_apparecchio, Modello, NCivico_imp, "
               L"NCivico_terzo_resp, NCivico_amm, NCivico_tit, Nome_amm, Nome_caldaia, Nome_occupante, "
               L"Nome_terzo_resp, Nome_tit, Normativa, Piano_amm, Piano_imp, Piano_terzo_resp, Piano_tit, "
               L"Potenza_focolare, Potenza_nominale, Progetto, Progetto57, Prov_amm, Prov_imp, Prov_tit, "
               L"Provincia_terzo_resp, Ragione_amm, Ragione_occupante, Ragione_terzo_resp, Ragione_tit, RelMat, "
               L"Riscaldamento, Scala, Scheda_n, SchedaSucc, SchemaImp, Telefono_amm, Telefono_occupante, "
               L"Telefono_terzo_resp, Telefono_tit, Terzo_responsabile, Tipo, Tiraggio, Ubicazione_imp, valido, "
               L"Via_amm, Via_imp, Via_terzo_resp, Via_tit, Volumetria_riscaldata, "
               L"ZIDOther FROM Controlli WHERE Scheda_n = ? ORDER BY Scheda_n ASC";
    // The pointer handed back is to a string literal, which lives as long as the program and must
    // not be freed by the caller.
    return S_OK;
}

void _CControlliSetAccessor::GetRowsetProperties(db::CDBPropSet* set)
{
    // Qualified with db:: so that the call reaches the library function. Inside the class the bare
    // name resolves to this member, which would call itself until the stack ran out.
    db::GetRowsetProperties(set);
}

// Each call ties one SELECT position to a value, its length and its status. The position counts
// the names in the command from 1, so AcquaCalda is 1, Scheda_n is 88 and ZIDOther is 105. A name
// inserted in the middle of the list shifts every later number by one; left unadjusted, the fields
// after it would receive their neighbour's data, often without an error where the types convert.
// Appending a new column after ZIDOther keeps the existing numbers valid. The columns are split
// over three accessors, and a Column call belongs to the Accessor call before it.
void _CControlliSetAccessor::BindColumns(db::ColumnMap& map)
{
    map.Accessor(0);
    // The key stands alone in accessor 0, so that the values in accessor 1 can be handled without
    // touching the number that identifies the row. It is bound first but keeps its SELECT
    // position, 88.
    map.Column(88, m_Scheda_n, m_Scheda_nLength, m_Scheda_nStatus);
    map.Accessor(1);
    map.Column(1, m_AcquaCalda, m_AcquaCaldaLength, m_AcquaCaldaStatus);
    // Step 9 of the upgrade adds Adibito without a first value, so rows that existed then hold
    // null until something fills them. Check the status before using the number, since a null and
    // a stored 0 are different things.
    map.Column(2, m_Adibito, m_AdibitoLength, m_AdibitoStatus);
    map.Column(3, m_AllFac1, m_AllFac1Length, m_AllFac1Status);
    map.Column(4, m_AllFac2, m_AllFac2Length, m_AllFac2Status);
    map.Column(5, m_AmmDiverso, m_AmmDiversoLength, m_AmmDiversoStatus);
    map.Column(6, m_AnniVer, m_AnniVerLength, m_AnniVerStatus);
    map.Column(7, m_Anno_costruzione, m_Anno_costruzioneLength, m_Anno_costruzioneStatus);
    map.Column(8, m_AttConf, m_AttConfLength, m_AttConfStatus);
    map.Column(9, m_Cap_amm, m_Cap_ammLength, m_Cap_ammStatus);
    map.Column(10, m_Cap_imp, m_Cap_impLength, m_Cap_impStatus);
    map.Column(11, m_CAP_terzo_resp, m_CAP_terzo_respLength, m_CAP_terzo_respStatus);
    map.Column(12, m_Cap_tit, m_Cap_titLength, m_Cap_titStatus);
    map.Column(13, m_Cell_amm, m_Cell_ammLength, m_Cell_ammStatus);
    map.Column(14, m_Cell_occ, m_Cell_occLength, m_Cell_occStatus);
    map.Column(15, m_Cell_terzo, m_Cell_terzoLength, m_Cell_terzoStatus);
    map.Column(16, m_Cell_tit, m_Cell_titLength, m_Cell_titStatus);
    map.Column(17, m_Certificato, m_CertificatoLength, m_CertificatoStatus);
    map.Column(18, m_CF_PIVA_RESP, m_CF_PIVA_RESPLength, m_CF_PIVA_RESPStatus);
    map.Column(19, m_CodiceImpianto, m_CodiceImpiantoLength, m_CodiceImpiantoStatus);
    map.Column(20, m_Codice_catasto, m_Codice_catastoLength, m_Codice_catastoStatus);
    map.Column(21, m_CodFisc_amm, m_CodFisc_ammLength, m_CodFisc_ammStatus);
    map.Column(22, m_CodFisc_occ, m_CodFisc_occLength, m_CodFisc_occStatus);
    map.Column(23, m_CodFisc_tit, m_CodFisc_titLength, m_CodFisc_titStatus);
    map.Column(24, m_Cognome_amm, m_Cognome_ammLength, m_Cognome_ammStatus);
    map.Column(25, m_Cognome_occupante, m_Cognome_occupanteLength, m_Cognome_occupanteStatus);
    map.Column(26, m_Cognome_terzo_resp, m_Cognome_terzo_respLength, m_Cognome_terzo_respStatus);
    map.Column(27, m_Cognome_tit, m_Cognome_titLength, m_Cognome_titStatus);
    map.Column(28, m_Combustibile, m_CombustibileLength, m_CombustibileStatus);
    map.Column(29, m_Comune_amm, m_Comune_ammLength, m_Comune_ammStatus);
    map.Column(30, m_Comune_imp, m_Comune_impLength, m_Comune_impStatus);
    map.Column(31, m_Comune_terzo_resp, m_Comune_terzo_respLength, m_Comune_terzo_respStatus);
    map.Column(32, m_Comune_tit, m_Comune_titLength, m_Comune_titStatus);
    map.Column(33, m_CompAdatti, m_CompAdattiLength, m_CompAdattiStatus);
    map.Column(34, m_Costruttore, m_CostruttoreLength, m_CostruttoreStatus);
    map.Column(35, m_DataFumi, m_DataFumiLength, m_DataFumiStatus);
    map.Column(36, m_Data_installazione, m_Data_installazioneLength, m_Data_installazioneStatus);
    map.Column(37, m_Data_realizzazione, m_Data_realizzazioneLength, m_Data_realizzazioneStatus);
    map.Column(38, m_Data_ultimo_controllo, m_Data_ultimo_controlloLength, m_Data_ultimo_controlloStatus);
    map.Column(39, m_Data_ultimo_rapporto_pervenuto, m_Data_ultimo_rapporto_pervenutoLength, m_Data_ultimo_rapporto_pervenutoStatus);
    map.Column(40, m_Descrizione, m_DescrizioneLength, m_DescrizioneStatus);
    map.Column(41, m_DescProgetto, m_DescProgettoLength, m_DescProgettoStatus);
    map.Column(42, m_DescNormativa, m_DescNormativaLength, m_DescNormativaStatus);
    map.Column(43, m_DichConf, m_DichConfLength, m_DichConfStatus);
    map.Column(44, m_EfficenzaEnergetica, m_EfficenzaEnergeticaLength, m_EfficenzaEnergeticaStatus);
    map.Column(45, m_FluidoTermF, m_FluidoTermFLength, m_FluidoTermFStatus);
    // Positions follow the SELECT list, not the layout of the table: step 8 appends Foto at the
    // end of Controlli, yet here it is 46 because 45 names precede it in the command.
    map.Column(46, m_Foto, m_FotoLength, m_FotoStatus);
    map.Column(47, m_ImpSicurezza, m_ImpSicurezzaLength, m_ImpSicurezzaStatus);
    map.Column(48, m_Indirizzo_amm, m_Indirizzo_ammLength, m_Indirizzo_ammStatus);
    map.Column(49, m_Indirizzo_imp, m_Indirizzo_impLength, m_Indirizzo_impStatus);
    map.Column(50, m_Indirizzo_terzo_resp, m_Indirizzo_terzo_respLength, m_Indirizzo_terzo_respStatus);
    map.Column(51, m_Indirizzo_tit, m_Indirizzo_titLength, m_Indirizzo_titStatus);
    map.Column(52, m_Interno_amm, m_Interno_ammLength, m_Interno_ammStatus);
    map.Column(53, m_Interno_imp, m_Interno_impLength, m_Interno_impStatus);
    map.Column(54, m_Interno_tit, m_Interno_titLength, m_Interno_titStatus);
    map.Column(55, m_Inteso, m_IntesoLength, m_IntesoStatus);
    map.Column(56, m_Locale_installazione, m_Locale_installazioneLength, m_Locale_installazioneStatus);
    map.Column(57, m_Matricola_apparecchio, m_Matricola_apparecchioLength, m_Matricola_apparecchioStatus);
    map.Column(58, m_Modello, m_ModelloLength, m_ModelloStatus);
    // This group breaks the order used by its neighbours: the command lists imp, terzo_resp, amm,
    // tit, while Indirizzo and Piano start with amm. Sorting these four lines to match the others
    // is harmless only if each keeps its number; renumbering them would swap the house numbers
    // between addresses.
    map.Column(59, m_NCivico_imp, m_NCivico_impLength, m_NCivico_impStatus);
    map.Column(60, m_NCivico_terzo_resp, m_NCivico_terzo_respLength, m_NCivico_terzo_respStatus);
    map.Column(61, m_NCivico_amm, m_NCivico_ammLength, m_NCivico_ammStatus);
    map.Column(62, m_NCivico_tit, m_NCivico_titLength, m_NCivico_titStatus);
    map.Column(63, m_Nome_amm, m_Nome_ammLength, m_Nome_ammStatus);
    map.Column(64, m_Nome_caldaia, m_Nome_caldaiaLength, m_Nome_caldaiaStatus);
    map.Column(65, m_Nome_occupante, m_Nome_occupanteLength, m_Nome_occupanteStatus);
    map.Column(66, m_Nome_terzo_resp, m_Nome_terzo_respLength, m_Nome_terzo_respStatus);
    map.Column(67, m_Nome_tit, m_Nome_titLength, m_Nome_titStatus);
    map.Column(68, m_Normativa, m_NormativaLength, m_NormativaStatus);
    map.Column(69, m_Piano_amm, m_Piano_ammLength, m_Piano_ammStatus);
    map.Column(70, m_Piano_imp, m_Piano_impLength, m_Piano_impStatus);
    map.Column(71, m_Piano_terzo_resp, m_Piano_terzo_respLength, m_Piano_terzo_respStatus);
    map.Column(72, m_Piano_tit, m_Piano_titLength, m_Piano_titStatus);
    map.Column(73, m_Potenza_focolare, m_Potenza_focolareLength, m_Potenza_focolareStatus);
    map.Column(74, m_Potenza_nominale, m_Potenza_nominaleLength, m_Potenza_nominaleStatus);
    map.Column(75, m_Progetto, m_ProgettoLength, m_ProgettoStatus);
    // The 57 belongs to the column's name; its position is 76, right after Progetto at 75.
    map.Column(76, m_Progetto57, m_Progetto57Length, m_Progetto57Status);
    map.Column(77, m_Prov_amm, m_Prov_ammLength, m_Prov_ammStatus);
    map.Column(78, m_Prov_imp, m_Prov_impLength, m_Prov_impStatus);
    map.Column(79, m_Prov_tit, m_Prov_titLength, m_Prov_titStatus);
    map.Column(80, m_Provincia_terzo_resp, m_Provincia_terzo_respLength, m_Provincia_terzo_respStatus);
    map.Column(81, m_Ragione_amm, m_Ragione_ammLength, m_Ragione_ammStatus);
    map.Column(82, m_Ragione_occupante, m_Ragione_occupanteLength, m_Ragione_occupanteStatus);
    map.Column(83, m_Ragione_terzo_resp, m_Ragione_terzo_respLength, m_Ragione_terzo_respStatus);
    map.Column(84, m_Ragione_tit, m_Ragione_titLength, m_Ragione_titStatus);
    map.Column(85, m_RelMat, m_RelMatLength, m_RelMatStatus);
    map.Column(86, m_Riscaldamento, m_RiscaldamentoLength, m_RiscaldamentoStatus);
    map.Column(87, m_Scala, m_ScalaLength, m_ScalaStatus);
    // The count goes from 87 to 89 because 88, Scheda_n, is already bound in accessor 0.
    map.Column(89, m_SchedaSucc, m_SchedaSuccLength, m_SchedaSuccStatus);
    map.Column(90, m_SchemaImp, m_SchemaImpLength, m_SchemaImpStatus);
    map.Column(91, m_Telefono_amm, m_Telefono_ammLength, m_Telefono_ammStatus);
    map.Column(92, m_Telefono_occupante, m_Telefono_occupanteLength, m_Telefono_occupanteStatus);
    map.Column(93, m_Telefono_terzo_resp, m_Telefono_terzo_respLength, m_Telefono_terzo_respStatus);
    map.Column(94, m_Telefono_tit, m_Telefono_titLength, m_Telefono_titStatus);
    map.Column(95, m_Terzo_responsabile, m_Terzo_responsabileLength, m_Terzo_responsabileStatus);
    map.Column(96, m_Tipo, m_TipoLength, m_TipoStatus);
    map.Column(97, m_Tiraggio, m_TiraggioLength, m_TiraggioStatus);
    map.Column(98, m_Ubicazione_imp, m_Ubicazione_impLength, m_Ubicazione_impStatus);
    map.Column(99, m_valido, m_validoLength, m_validoStatus);
    map.Column(100, m_Via_amm, m_Via_ammLength, m_Via_ammStatus);
    map.Column(101, m_Via_imp, m_Via_impLength, m_Via_impStatus);
    map.Column(102, m_Via_terzo_resp, m_Via_terzo_respLength, m_Via_terzo_respStatus);
    map.Column(103, m_Via_tit, m_Via_titLength, m_Via_titStatus);
    map.Column(104, m_Volumetria_riscaldata, m_Volumetria_riscaldataLength, m_Volumetria_riscaldataStatus);
    // ZIDOther gets an accessor of its own, so work done through accessor 1 leaves it out; code
    // that needs this column has to use accessor 2 as well.
    map.Accessor(2);
    map.Column(105, m_ZIDOther, m_ZIDOtherLength, m_ZIDOtherStatus);
}

void _CControlliSetAccessor::BindParameters(db::ParamMap& map)
{
    // Fills the one placeholder of whichever command is opened: the number to match in the default
    // command, the number to start after in the source command.
    map.Param(m_Scheda_nParam);
}

// Supplies the command for walking the table, in the same "greater than" form as those
// DatabaseUpgrade.cpp passes to CopyRows. The bound is exclusive: with cards 3, 7 and 9, a
// parameter of 0 gives all three in that order, and 7 gives just 9. The ascending order lets a
// reader continue after the last number it handled. Rows whose Scheda_n is null do not satisfy the
// comparison and are left out.
const wchar_t* _CControlliSetAccessor::GetSourceCommand()
{
    // Apart from the comparison in the WHERE clause, this text must stay identical to the default
    // command, because BindColumns applies the same 105 positions to both.
    return L"SELECT AcquaCalda, Adibito, AllFac1, AllFac2, AmmDiverso, AnniVer, Anno_costruzione, AttConf, "
           L"Cap_amm, Cap_imp, CAP_terzo_resp, Cap_tit, Cell_amm, Cell_occ, Cell_terzo, Cell_tit, Certificato, "
           L"CF_PIVA_RESP, CodiceImpianto, Codice_catasto, CodFisc_amm, CodFisc_occ, CodFisc_tit, Cognome_amm, "
           L"Cognome_occupante, Cognome_terzo_resp, Cognome_tit, Combustibile, Comune_amm, Comune_imp, "
           L"Comune_terzo_resp, Comune_tit, CompAdatti, Costruttore, DataFumi, Data_installazione, "
           L"Data_realizzazione, Data_ultimo_controllo, Data_ultimo_rapporto_pervenuto, Descrizione, "
           L"DescProgetto, DescNormativa, DichConf, EfficenzaEnergetica, FluidoTermF, Foto, ImpSicurezza, "
           L"Indirizzo_amm, Indirizzo_imp, Indirizzo_terzo_resp, Indirizzo_tit, Interno_amm, Interno_imp, "
           L"Interno_tit, Inteso, Locale_installazione, Matricola_apparecchio, Modello, NCivico_imp, "
           L"NCivico_terzo_resp, NCivico_amm, NCivico_tit, Nome_amm, Nome_caldaia, Nome_occupante, "
           L"Nome_terzo_resp, Nome_tit, Normativa, Piano_amm, Piano_imp, Piano_terzo_resp, Piano_tit, "
           L"Potenza_focolare, Potenza_nominale, Progetto, Progetto57, Prov_amm, Prov_imp, Prov_tit, "
           L"Provincia_terzo_resp, Ragione_amm, Ragione_occupante, Ragione_terzo_resp, Ragione_tit, RelMat, "
           L"Riscaldamento, Scala, Scheda_n, SchedaSucc, SchemaImp, Telefono_amm, Telefono_occupante, "
           L"Telefono_terzo_resp, Telefono_tit, Terzo_responsabile, Tipo, Tiraggio, Ubicazione_imp, valido, "
           L"Via_amm, Via_imp, Via_terzo_resp, Via_tit, Volumetria_riscaldata, "
           L"ZIDOther FROM Controlli WHERE Scheda_n > ? ORDER BY Scheda_n ASC";
}
