/*
 * Reads the rows of VerificheF that belong to one N_verifica and places their columns in the
 * record by number, not by name. The select list is *, so the numbers follow the order of the
 * columns in the table. A command used in place of the default one must return the same columns in
 * the same order.
 */
#include "core/upgrade/VerificheFSet.h"

HRESULT _CVerificheFSetAccessor::GetDefaultCommand(const wchar_t** command)
{
    *command = L"SELECT * FROM VerificheF WHERE N_verifica = ?";
    return S_OK;
}

void _CVerificheFSetAccessor::GetRowsetProperties(db::CDBPropSet* set)
{
    db::GetRowsetProperties(set);
}

void _CVerificheFSetAccessor::BindColumns(db::ColumnMap& map)
{
    map.Accessor(0);
    // Column 1 is alone in accessor 0, apart from the columns an insert through accessor 1 would
    // write.
    map.Column(1, m_IDVerificaF, m_IDVerificaFLength, m_IDVerificaFStatus);
    map.Accessor(1);
    map.Column(2, m_N_verifica, m_N_verificaLength, m_N_verificaStatus);
    // From column 3 to column 22 each flag is followed by its note: an even number is the note of
    // the odd number before it, so 15 is m_Pratica and 16 is m_NotePratica.
    map.Column(3, m_LibCentrale, m_LibCentraleLength, m_LibCentraleStatus);
    map.Column(4, m_NoteLibCentrale, m_NoteLibCentraleLength, m_NoteLibCentraleStatus);
    map.Column(5, m_RappControllo, m_RappControlloLength, m_RappControlloStatus);
    map.Column(6, m_NoteRappControllo, m_NoteRappControlloLength, m_NoteRappControlloStatus);
    map.Column(7, m_Certificazione, m_CertificazioneLength, m_CertificazioneStatus);
    map.Column(8, m_NoteCertificazione, m_NoteCertificazioneLength, m_NoteCertificazioneStatus);
    map.Column(9, m_Dichiarazione, m_DichiarazioneLength, m_DichiarazioneStatus);
    map.Column(10, m_NoteDichiarazione, m_NoteDichiarazioneLength, m_NoteDichiarazioneStatus);
    map.Column(11, m_LibBruciatore, m_LibBruciatoreLength, m_LibBruciatoreStatus);
    map.Column(12, m_NoteLibBruciatore, m_NoteLibBruciatoreLength, m_NoteLibBruciatoreStatus);
    map.Column(13, m_LibCaldaia, m_LibCaldaiaLength, m_LibCaldaiaStatus);
    map.Column(14, m_NoteLibCaldaia, m_NoteLibCaldaiaLength, m_NoteLibCaldaiaStatus);
    map.Column(15, m_Pratica, m_PraticaLength, m_PraticaStatus);
    map.Column(16, m_NotePratica, m_NotePraticaLength, m_NotePraticaStatus);
    map.Column(17, m_Certificato, m_CertificatoLength, m_CertificatoStatus);
    map.Column(18, m_NoteCertificato, m_NoteCertificatoLength, m_NoteCertificatoStatus);
    map.Column(19, m_SchemiIdraulici, m_SchemiIdrauliciLength, m_SchemiIdrauliciStatus);
    map.Column(20, m_NoteSchemiIdraulici, m_NoteSchemiIdrauliciLength, m_NoteSchemiIdrauliciStatus);
    map.Column(21, m_SchemiElettrici, m_SchemiElettriciLength, m_SchemiElettriciStatus);
    map.Column(22, m_NoteSchemiElettrici, m_NoteSchemiElettriciLength, m_NoteSchemiElettriciStatus);
    map.Column(23, m_EsameLineeElettriche, m_EsameLineeElettricheLength, m_EsameLineeElettricheStatus);
}

void _CVerificheFSetAccessor::BindParameters(db::ParamMap& map)
{
    // Filters on the second column, not on the one in accessor 0, so one value may bring several
    // rows.
    map.Param(m_N_verificaParam);
}
