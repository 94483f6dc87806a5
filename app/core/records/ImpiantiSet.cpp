/*
 * Opens one Impianti row by its key for reading and writing, and ties each column to a value, a
 * length and a status member. The key to look for goes into m_IDImpiantoParam before opening; the
 * key of the row found arrives in m_IDImpianto. Binding takes two steps: BindColumns calls
 * BindVersion20Columns and then adds ten columns to the accessor which that method left open. Many
 * columns repeat for four parties, told apart by the endings Tit, Occ, TR and Amm.
 */
#include "core/records/ImpiantiSet.h"

// The result points to a string literal, which lives as long as the program, so the caller must
// not free it. The one question mark is matched by the one Param call in BindParameters; a second
// condition here would need a second Param, added in the order of the marks.
HRESULT _CImpiantiSetAccessor::GetDefaultCommand(const wchar_t** command)
{
    *command = L"SELECT * FROM Impianti WHERE IDImpianto = ? ORDER BY IDImpianto ASC";
    return S_OK;
}

void _CImpiantiSetAccessor::GetRowsetProperties(db::CDBPropSet* set)
{
    // The same call as in the updatable CCampiSet. GetReadRowsetProperties, which
    // CarichiArtSet.cpp uses for its read-only list, would not suit a row that is written through
    // accessor 1.
    db::GetRowsetProperties(set);
}

// Leaves accessor 1 current on return, so columns added next by the caller join it. Used alone it
// binds 102 columns beside the key and does not ask for the ten that BindColumns adds, so the
// table need not have those. Columns are given by name, which frees this list from the table's
// column order but means that a column renamed in the database must be renamed here too.
void _CImpiantiSetAccessor::BindVersion20Columns(db::ColumnMap& map)
{
    map.Accessor(0);
    // The key stands alone in accessor 0, so a write through accessor 1 carries no value for it.
    map.Column("IDImpianto", m_IDImpianto, m_IDImpiantoLength, m_IDImpiantoStatus);
    map.Accessor(1);
    // The Tit block runs for twelve columns, down to TelefonoTit. The Occ and Amm blocks repeat
    // the same twelve with their own endings, and the TR block has them plus CodFiscTR.
    map.Column("NomeTit", m_NomeTit, m_NomeTitLength, m_NomeTitStatus);
    map.Column("CognomeTit", m_CognomeTit, m_CognomeTitLength, m_CognomeTitStatus);
    map.Column("RagSocTit", m_RagSocTit, m_RagSocTitLength, m_RagSocTitStatus);
    map.Column("TipoIndTit", m_TipoIndTit, m_TipoIndTitLength, m_TipoIndTitStatus);
    map.Column("IndirizzoTit", m_IndirizzoTit, m_IndirizzoTitLength, m_IndirizzoTitStatus);
    map.Column("NumCivTit", m_NumCivTit, m_NumCivTitLength, m_NumCivTitStatus);
    map.Column("PianoTit", m_PianoTit, m_PianoTitLength, m_PianoTitStatus);
    map.Column("InternoTit", m_InternoTit, m_InternoTitLength, m_InternoTitStatus);
    map.Column("ComuneTit", m_ComuneTit, m_ComuneTitLength, m_ComuneTitStatus);
    map.Column("CapTit", m_CapTit, m_CapTitLength, m_CapTitStatus);
    map.Column("ProvinciaTit", m_ProvinciaTit, m_ProvinciaTitLength, m_ProvinciaTitStatus);
    map.Column("TelefonoTit", m_TelefonoTit, m_TelefonoTitLength, m_TelefonoTitStatus);
    map.Column("Occupante", m_Occupante, m_OccupanteLength, m_OccupanteStatus);
    map.Column("NomeOcc", m_NomeOcc, m_NomeOccLength, m_NomeOccStatus);
    map.Column("CognomeOcc", m_CognomeOcc, m_CognomeOccLength, m_CognomeOccStatus);
    map.Column("RagSocOcc", m_RagSocOcc, m_RagSocOccLength, m_RagSocOccStatus);
    map.Column("TipoIndOcc", m_TipoIndOcc, m_TipoIndOccLength, m_TipoIndOccStatus);
    map.Column("IndirizzoOcc", m_IndirizzoOcc, m_IndirizzoOccLength, m_IndirizzoOccStatus);
    map.Column("NumCivOcc", m_NumCivOcc, m_NumCivOccLength, m_NumCivOccStatus);
    map.Column("PianoOcc", m_PianoOcc, m_PianoOccLength, m_PianoOccStatus);
    map.Column("InternoOcc", m_InternoOcc, m_InternoOccLength, m_InternoOccStatus);
    map.Column("ComuneOcc", m_ComuneOcc, m_ComuneOccLength, m_ComuneOccStatus);
    map.Column("CapOcc", m_CapOcc, m_CapOccLength, m_CapOccStatus);
    map.Column("ProvinciaOcc", m_ProvinciaOcc, m_ProvinciaOccLength, m_ProvinciaOccStatus);
    map.Column("TelefonoOcc", m_TelefonoOcc, m_TelefonoOccLength, m_TelefonoOccStatus);
    map.Column("TerzoResponsabile", m_TerzoResponsabile, m_TerzoResponsabileLength, m_TerzoResponsabileStatus);
    // In this block Cognome comes before Nome, the reverse of the other three. The order has no
    // effect on the values, since each call pairs a column name with its own member.
    map.Column("CognomeTR", m_CognomeTR, m_CognomeTRLength, m_CognomeTRStatus);
    map.Column("NomeTR", m_NomeTR, m_NomeTRLength, m_NomeTRStatus);
    map.Column("RagSocTR", m_RagSocTR, m_RagSocTRLength, m_RagSocTRStatus);
    map.Column("TipoIndTR", m_TipoIndTR, m_TipoIndTRLength, m_TipoIndTRStatus);
    map.Column("IndirizzoTR", m_IndirizzoTR, m_IndirizzoTRLength, m_IndirizzoTRStatus);
    map.Column("NumCivTR", m_NumCivTR, m_NumCivTRLength, m_NumCivTRStatus);
    map.Column("PianoTR", m_PianoTR, m_PianoTRLength, m_PianoTRStatus);
    map.Column("InternoTR", m_InternoTR, m_InternoTRLength, m_InternoTRStatus);
    map.Column("ComuneTR", m_ComuneTR, m_ComuneTRLength, m_ComuneTRStatus);
    map.Column("CapTR", m_CapTR, m_CapTRLength, m_CapTRStatus);
    map.Column("ProvinciaTR", m_ProvinciaTR, m_ProvinciaTRLength, m_ProvinciaTRStatus);
    map.Column("TelefonoTR", m_TelefonoTR, m_TelefonoTRLength, m_TelefonoTRStatus);
    map.Column("CodFiscTR", m_CodFiscTR, m_CodFiscTRLength, m_CodFiscTRStatus);
    map.Column("Matricola", m_Matricola, m_MatricolaLength, m_MatricolaStatus);
    map.Column("Caldaia", m_Caldaia, m_CaldaiaLength, m_CaldaiaStatus);
    map.Column("Costruttore", m_Costruttore, m_CostruttoreLength, m_CostruttoreStatus);
    map.Column("Modello", m_Modello, m_ModelloLength, m_ModelloStatus);
    map.Column("Anno", m_Anno, m_AnnoLength, m_AnnoStatus);
    map.Column("Potenza", m_Potenza, m_PotenzaLength, m_PotenzaStatus);
    map.Column("Tipo", m_Tipo, m_TipoLength, m_TipoStatus);
    map.Column("Tiraggio", m_Tiraggio, m_TiraggioLength, m_TiraggioStatus);
    map.Column("Combustibile", m_Combustibile, m_CombustibileLength, m_CombustibileStatus);
    map.Column("DataInstallazione", m_DataInstallazione, m_DataInstallazioneLength, m_DataInstallazioneStatus);
    map.Column("Note", m_Note, m_NoteLength, m_NoteStatus);
    map.Column("Riscaldamento", m_Riscaldamento, m_RiscaldamentoLength, m_RiscaldamentoStatus);
    map.Column("AcquaCalda", m_AcquaCalda, m_AcquaCaldaLength, m_AcquaCaldaStatus);
    map.Column("CodiceImpianto", m_CodiceImpianto, m_CodiceImpiantoLength, m_CodiceImpiantoStatus);
    map.Column("EfficienzaEnergetica", m_EfficienzaEnergetica, m_EfficienzaEnergeticaLength, m_EfficienzaEnergeticaStatus);
    map.Column("FluidoTermF", m_FluidoTermF, m_FluidoTermFLength, m_FluidoTermFStatus);
    // The Amm block stands apart from the other three, after the columns on the plant itself, so a
    // change meant for all four parties has to be carried down to here as well.
    map.Column("NomeAmm", m_NomeAmm, m_NomeAmmLength, m_NomeAmmStatus);
    map.Column("CognomeAmm", m_CognomeAmm, m_CognomeAmmLength, m_CognomeAmmStatus);
    map.Column("RagSocAmm", m_RagSocAmm, m_RagSocAmmLength, m_RagSocAmmStatus);
    map.Column("TipoIndAmm", m_TipoIndAmm, m_TipoIndAmmLength, m_TipoIndAmmStatus);
    map.Column("IndirizzoAmm", m_IndirizzoAmm, m_IndirizzoAmmLength, m_IndirizzoAmmStatus);
    map.Column("NumCivAmm", m_NumCivAmm, m_NumCivAmmLength, m_NumCivAmmStatus);
    map.Column("PianoAmm", m_PianoAmm, m_PianoAmmLength, m_PianoAmmStatus);
    map.Column("InternoAmm", m_InternoAmm, m_InternoAmmLength, m_InternoAmmStatus);
    map.Column("ComuneAmm", m_ComuneAmm, m_ComuneAmmLength, m_ComuneAmmStatus);
    map.Column("CapAmm", m_CapAmm, m_CapAmmLength, m_CapAmmStatus);
    map.Column("ProvinciaAmm", m_ProvinciaAmm, m_ProvinciaAmmLength, m_ProvinciaAmmStatus);
    map.Column("TelefonoAmm", m_TelefonoAmm, m_TelefonoAmmLength, m_TelefonoAmmStatus);
    // CodFisc for Tit, Occ and Amm is bound here, but CodFiscTR is in its own block above. With
    // Cellulare just below and PartIva in BindColumns, the columns of one party lie in several
    // places; search by ending rather than by position when changing them.
    map.Column("CodFiscTit", m_CodFiscTit, m_CodFiscTitLength, m_CodFiscTitStatus);
    map.Column("CodFiscOcc", m_CodFiscOcc, m_CodFiscOccLength, m_CodFiscOccStatus);
    map.Column("CodFiscAmm", m_CodFiscAmm, m_CodFiscAmmLength, m_CodFiscAmmStatus);
    map.Column("CellulareTit", m_CellulareTit, m_CellulareTitLength, m_CellulareTitStatus);
    map.Column("CellulareOcc", m_CellulareOcc, m_CellulareOccLength, m_CellulareOccStatus);
    map.Column("CellulareTR", m_CellulareTR, m_CellulareTRLength, m_CellulareTRStatus);
    map.Column("CellulareAmm", m_CellulareAmm, m_CellulareAmmLength, m_CellulareAmmStatus);
    map.Column("CodCat", m_CodCat, m_CodCatLength, m_CodCatStatus);
    map.Column("PotFoc", m_PotFoc, m_PotFocLength, m_PotFocStatus);
    map.Column("Volumetria", m_Volumetria, m_VolumetriaLength, m_VolumetriaStatus);
    map.Column("Locale", m_Locale, m_LocaleLength, m_LocaleStatus);
    map.Column("DataRealizzo", m_DataRealizzo, m_DataRealizzoLength, m_DataRealizzoStatus);
    map.Column("AmmDiverso", m_AmmDiverso, m_AmmDiversoLength, m_AmmDiversoStatus);
    // The query in ImpiantiScadSet.cpp reads AnniVer back as its column 1 and DataFumi, bound
    // further down, as column 15; RuleColumns passes both to the due rule. A NULL stored in either
    // reaches that rule as an empty optional, a stored 0 as 0, so the status matters as much as
    // the value.
    map.Column("AnniVer", m_AnniVer, m_AnniVerLength, m_AnniVerStatus);
    map.Column("Foto", m_Foto, m_FotoLength, m_FotoStatus);
    map.Column("Scala", m_Scala, m_ScalaLength, m_ScalaStatus);
    map.Column("Descrizione", m_Descrizione, m_DescrizioneLength, m_DescrizioneStatus);
    map.Column("Inteso", m_Inteso, m_IntesoLength, m_IntesoStatus);
    map.Column("Adibito", m_Adibito, m_AdibitoLength, m_AdibitoStatus);
    map.Column("Progetto", m_Progetto, m_ProgettoLength, m_ProgettoStatus);
    // Goes with m_Progetto, as m_DescNormativa goes with m_Normativa. Nothing in the binding keeps
    // the two members of a pair in step; that is left to the code that fills the record.
    map.Column("DescProgetto", m_DescProgetto, m_DescProgettoLength, m_DescProgettoStatus);
    map.Column("Normativa", m_Normativa, m_NormativaLength, m_NormativaStatus);
    map.Column("DescNormativa", m_DescNormativa, m_DescNormativaLength, m_DescNormativaStatus);
    map.Column("CompAdatti", m_CompAdatti, m_CompAdattiLength, m_CompAdattiStatus);
    map.Column("ImpSicurezza", m_ImpSicurezza, m_ImpSicurezzaLength, m_ImpSicurezzaStatus);
    map.Column("Progetto57", m_Progetto57, m_Progetto57Length, m_Progetto57Status);
    map.Column("RelMat", m_RelMat, m_RelMatLength, m_RelMatStatus);
    map.Column("SchemaImp", m_SchemaImp, m_SchemaImpLength, m_SchemaImpStatus);
    map.Column("DichConf", m_DichConf, m_DichConfLength, m_DichConfStatus);
    map.Column("Certificato", m_Certificato, m_CertificatoLength, m_CertificatoStatus);
    map.Column("AttConf", m_AttConf, m_AttConfLength, m_AttConfStatus);
    map.Column("AllFac1", m_AllFac1, m_AllFac1Length, m_AllFac1Status);
    map.Column("AllFac2", m_AllFac2, m_AllFac2Length, m_AllFac2Status);
    map.Column("DataFumi", m_DataFumi, m_DataFumiLength, m_DataFumiStatus);
    map.Column("SchedaSucc", m_SchedaSucc, m_SchedaSuccLength, m_SchedaSuccStatus);
}

void _CImpiantiSetAccessor::BindColumns(db::ColumnMap& map)
{
    // Has to come first, because it is the call that selects the accessors. The columns below name
    // no accessor of their own and rely on accessor 1 being current.
    BindVersion20Columns(map);
    // The due list in ImpiantiScadSet.cpp selects plants by comparing TipoImp with its parameter.
    // NULL equals no value, so a plant stored without TipoImp appears in none of those lists,
    // whatever type is asked for.
    map.Column("TipoImp", m_TipoImp, m_TipoImpLength, m_TipoImpStatus);
    map.Column("Palazzo", m_Palazzo, m_PalazzoLength, m_PalazzoStatus);
    // With these four columns each party has fifteen: the twelve of its block, one CodFisc, one
    // Cellulare and one PartIva.
    map.Column("PartIvaTit", m_PartIvaTit, m_PartIvaTitLength, m_PartIvaTitStatus);
    map.Column("PartIvaOcc", m_PartIvaOcc, m_PartIvaOccLength, m_PartIvaOccStatus);
    map.Column("PartIvaTR", m_PartIvaTR, m_PartIvaTRLength, m_PartIvaTRStatus);
    map.Column("PartIvaAmm", m_PartIvaAmm, m_PartIvaAmmLength, m_PartIvaAmmStatus);
    map.Column("CodGruppo", m_CodGruppo, m_CodGruppoLength, m_CodGruppoStatus);
    map.Column("CatImp", m_CatImp, m_CatImpLength, m_CatImpStatus);
    map.Column("PotUtile", m_PotUtile, m_PotUtileLength, m_PotUtileStatus);
    map.Column("AltroLomb", m_AltroLomb, m_AltroLombLength, m_AltroLombStatus);
}

void _CImpiantiSetAccessor::BindParameters(db::ParamMap& map)
{
    // Fetching a row overwrites m_IDImpianto but not this member, so the search key stays as the
    // caller set it and the set can be opened again with it.
    map.Param(m_IDImpiantoParam);
}
