/*
 * Supplies the query for the burners of one card and ties its result columns and its parameter to
 * the accessor's members. The query selects every column, so the numbers in BindColumns rest on
 * the order of the table's columns: one inserted among the first 18 would shift the later fields.
 */
#include "core/upgrade/BruciatoriSchedaSet.h"

HRESULT _CBruciatoriSchedaSetAccessor::GetDefaultCommand(const wchar_t** command)
{
    *command = L"SELECT * FROM Bruciatori WHERE Scheda_n = ?";
    return S_OK;
}

void _CBruciatoriSchedaSetAccessor::GetRowsetProperties(db::CDBPropSet* set)
{
    // The db:: is needed: the bare name would find this method itself.
    db::GetRowsetProperties(set);
}

void _CBruciatoriSchedaSetAccessor::BindColumns(db::ColumnMap& map)
{
    // Accessor 0 holds the key alone and accessor 1 the other 17 columns, so the data can be
    // handled without the key.
    map.Accessor(0);
    map.Column(1, m_IDBruciatore, m_IDBruciatoreLength, m_IDBruciatoreStatus);
    map.Accessor(1);
    map.Column(2, m_Scheda_n, m_Scheda_nLength, m_Scheda_nStatus);
    map.Column(3, m_Costruttore, m_CostruttoreLength, m_CostruttoreStatus);
    map.Column(4, m_Modello, m_ModelloLength, m_ModelloStatus);
    map.Column(5, m_Matricola, m_MatricolaLength, m_MatricolaStatus);
    map.Column(6, m_Anno, m_AnnoLength, m_AnnoStatus);
    map.Column(7, m_Tipo, m_TipoLength, m_TipoStatus);
    map.Column(8, m_CampoFunz, m_CampoFunzLength, m_CampoFunzStatus);
    map.Column(9, m_CostruttoreGen, m_CostruttoreGenLength, m_CostruttoreGenStatus);
    map.Column(10, m_ModelloGen, m_ModelloGenLength, m_ModelloGenStatus);
    map.Column(11, m_MatricolaGen, m_MatricolaGenLength, m_MatricolaGenStatus);
    map.Column(12, m_AnnoCostruzioneGen, m_AnnoCostruzioneGenLength, m_AnnoCostruzioneGenStatus);
    map.Column(13, m_TipoGen, m_TipoGenLength, m_TipoGenStatus);
    map.Column(14, m_EffEnergeticaGen, m_EffEnergeticaGenLength, m_EffEnergeticaGenStatus);
    map.Column(15, m_PotenzaTermGen, m_PotenzaTermGenLength, m_PotenzaTermGenStatus);
    map.Column(16, m_PotenzaFocGen, m_PotenzaFocGenLength, m_PotenzaFocGenStatus);
    map.Column(17, m_FluidoTGen, m_FluidoTGenLength, m_FluidoTGenStatus);
    // The one column whose type is named, since a DATE is a plain double in OLE.
    map.Column(18, db::DBTYPE_DATE, m_DataInstBruc, m_DataInstBrucLength, m_DataInstBrucStatus);
}

void _CBruciatoriSchedaSetAccessor::BindParameters(db::ParamMap& map)
{
    // Fills the single question mark of the command, so it must be set before the command runs.
    map.Param(m_Scheda_nParam);
}
