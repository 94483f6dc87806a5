#include "core/records/ProvaFumiSet.h"

HRESULT _CProvaFumiSetAccessor::GetDefaultCommand(const wchar_t** command)
{
    // Yes/no columns hold -1 in older data and 1 in ours: tested as "not 0". Only the plant's own
    // tests (of the same burner, when the test has one) are proposed, the newest first; an
    // undated test comes last on both engines.
    *command = L"SELECT Interventi.TempFumi, Interventi.TempAmb, Interventi.O2, Interventi.CO2, "
               L"Interventi.Bacharach, Interventi.CO, Interventi.NOx, Interventi.Tiraggio, Interventi.ModTermico, "
               L"Interventi.RendCombPotNom, Interventi.RendLegge FROM Interventi RIGHT JOIN Impianti ON "
               L"Interventi.IDImpianto = Impianti.IDImpianto WHERE Interventi.RendComb <> 0 AND Impianti.TipoImp = ? "
               L"AND Interventi.IDImpianto = ? AND (? = 0 OR Interventi.IDBruciatore = ?) "
               L"AND Interventi.IDIntervento <> ? "
               L"ORDER BY Interventi.DataIntervento DESC NULLS LAST, Interventi.IDIntervento DESC";
    return S_OK;
}

void _CProvaFumiSetAccessor::GetRowsetProperties(db::CDBPropSet* set)
{
    db::GetReadRowsetProperties(set);
}

void _CProvaFumiSetAccessor::BindColumns(db::ColumnMap& map)
{
    map.Accessor(0);
    map.Column(1, m_TempFumi, m_TempFumiLength, m_TempFumiStatus);
    map.Column(2, m_TempAmb, m_TempAmbLength, m_TempAmbStatus);
    map.Column(3, m_O2, m_O2Length, m_O2Status);
    map.Column(4, m_CO2, m_CO2Length, m_CO2Status);
    map.Column(5, m_Bacharach, m_BacharachLength, m_BacharachStatus);
    map.Column(6, m_CO, m_COLength, m_COStatus);
    map.Column(7, m_NOx, m_NOxLength, m_NOxStatus);
    map.Column(8, m_Tiraggio, m_TiraggioLength, m_TiraggioStatus);
    map.Column(9, m_ModTermico, m_ModTermicoLength, m_ModTermicoStatus);
    map.Column(10, m_RendCombPotNom, m_RendCombPotNomLength, m_RendCombPotNomStatus);
    map.Column(11, m_RendLegge, m_RendLeggeLength, m_RendLeggeStatus);
}

void _CProvaFumiSetAccessor::BindParameters(db::ParamMap& map)
{
    map.Param(m_TipoImpParam);
    map.Param(m_IDImpiantoParam);
    map.Param(m_IDBruciatoreParam);
    map.Param(m_IDBruciatoreParam);
    map.Param(m_IDInterventoParam);
}
