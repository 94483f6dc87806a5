/*
 * Opens the InterventiF rows that belong to one intervention, for reading and writing. The search
 * goes by the parent's IDIntervento, while accessor 0 identifies a row by its own IDInterventoF,
 * so the parameter and the row key are different numbers. The caller sets m_IDInterventoParam and
 * opens the set; the other columns, the link to the parent among them, move through accessor 1.
 */
#include "core/records/InterventiFSet.h"

// Nothing in the query limits it to one row. An intervention without an InterventiF row gives an
// empty set, and one with two gives both, in no promised order since there is no ORDER BY.
HRESULT _CInterventiFSetAccessor::GetDefaultCommand(const wchar_t** command)
{
    *command = L"SELECT * FROM InterventiF WHERE IDIntervento = ?";
    return S_OK;
}

void _CInterventiFSetAccessor::GetRowsetProperties(db::CDBPropSet* set)
{
    db::GetRowsetProperties(set);
}

void _CInterventiFSetAccessor::BindColumns(db::ColumnMap& map)
{
    map.Accessor(0);
    map.Column("IDInterventoF", m_IDInterventoF, m_IDInterventoFLength, m_IDInterventoFStatus);
    map.Accessor(1);
    // The code that inserts a row must fill this link itself: opening with m_IDInterventoParam at
    // 12 and finding nothing does not put 12 here, and a row stored with another number will not
    // be found by a search for 12.
    map.Column("IDIntervento", m_IDIntervento, m_IDInterventoLength, m_IDInterventoStatus);
    map.Column("LibCentrale", m_LibCentrale, m_LibCentraleLength, m_LibCentraleStatus);
    map.Column("NoteLibCentrale", m_NoteLibCentrale, m_NoteLibCentraleLength, m_NoteLibCentraleStatus);
    map.Column("RappControllo", m_RappControllo, m_RappControlloLength, m_RappControlloStatus);
    map.Column("NoteRappControllo", m_NoteRappControllo, m_NoteRappControlloLength, m_NoteRappControlloStatus);
    map.Column("Certificazione", m_Certificazione, m_CertificazioneLength, m_CertificazioneStatus);
    map.Column("NoteCertificazione", m_NoteCertificazione, m_NoteCertificazioneLength, m_NoteCertificazioneStatus);
    map.Column("Dichiarazione", m_Dichiarazione, m_DichiarazioneLength, m_DichiarazioneStatus);
    map.Column("NoteDichiarazione", m_NoteDichiarazione, m_NoteDichiarazioneLength, m_NoteDichiarazioneStatus);
    map.Column("LibBruciatore", m_LibBruciatore, m_LibBruciatoreLength, m_LibBruciatoreStatus);
    map.Column("NoteLibBruciatore", m_NoteLibBruciatore, m_NoteLibBruciatoreLength, m_NoteLibBruciatoreStatus);
    map.Column("LibCaldaia", m_LibCaldaia, m_LibCaldaiaLength, m_LibCaldaiaStatus);
    map.Column("NoteLibCaldaia", m_NoteLibCaldaia, m_NoteLibCaldaiaLength, m_NoteLibCaldaiaStatus);
    map.Column("Pratica", m_Pratica, m_PraticaLength, m_PraticaStatus);
    map.Column("NotePratica", m_NotePratica, m_NotePraticaLength, m_NotePraticaStatus);
    map.Column("Certificato", m_Certificato, m_CertificatoLength, m_CertificatoStatus);
    map.Column("NoteCertificato", m_NoteCertificato, m_NoteCertificatoLength, m_NoteCertificatoStatus);
    map.Column("SchemiIdraulici", m_SchemiIdraulici, m_SchemiIdrauliciLength, m_SchemiIdrauliciStatus);
    map.Column("NoteSchemiIdraulici", m_NoteSchemiIdraulici, m_NoteSchemiIdrauliciLength, m_NoteSchemiIdrauliciStatus);
    map.Column("SchemiElettrici", m_SchemiElettrici, m_SchemiElettriciLength, m_SchemiElettriciStatus);
    map.Column("NoteSchemiElettrici", m_NoteSchemiElettrici, m_NoteSchemiElettriciLength, m_NoteSchemiElettriciStatus);
    // The ten items above are each followed by a Note column; this last one has none, so code that
    // walks the items in pairs has to treat it separately.
    map.Column("EsameLineeElettriche", m_EsameLineeElettriche, m_EsameLineeElettricheLength, m_EsameLineeElettricheStatus);
}

void _CInterventiFSetAccessor::BindParameters(db::ParamMap& map)
{
    map.Param(m_IDInterventoParam);
}
