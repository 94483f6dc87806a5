/*
 * Lists the plants of one type joined with their interventions and turns a fetched row into the
 * values a due rule works on. The caller sets m_TipoImpParam, opens the set and moves through the
 * rows; RuleColumns then copies six columns of accessor 0 into a ScadRuleColumns. A row that is to
 * be listed needs a further GetData(1) for the rest of its columns. The SELECT list and the
 * numbers in BindColumns depend on each other and must change together.
 */
#include "core/records/ImpiantiScadSet.h"

// The LEFT JOIN keeps a plant without interventions as one row with NULL Interventi columns, while
// a plant with three interventions comes as three rows. The sort keeps a plant's rows together,
// newest intervention first and, on equal dates, the higher IDIntervento first, so a reader meets
// the latest intervention before the older ones.
HRESULT _CImpiantiScadSetAccessor::GetDefaultCommand(const wchar_t** command)
{
    *command = L"SELECT Impianti.AnniVer, Impianti.Anno, Impianti.CapOcc, Impianti.CapTit, "
        L"Impianti.CellulareOcc, Impianti.CellulareTit, Impianti.CodCat, Impianti.CodiceImpianto, "
        L"Impianti.CognomeOcc, Impianti.CognomeTR, Impianti.CognomeTit, Impianti.ComuneOcc, "
        L"Impianti.ComuneTit, Impianti.Costruttore, Impianti.DataFumi, Interventi.DataIntervento, "
        L"Impianti.IndirizzoOcc, Impianti.IndirizzoTit, Impianti.Matricola, Impianti.Modello, "
        L"Impianti.NumCivOcc, Impianti.NumCivTit, Impianti.NomeOcc, Impianti.NomeTR, "
        L"Impianti.NomeTit, Impianti.ProvinciaOcc, Impianti.ProvinciaTit, Impianti.RagSocOcc, "
        L"Impianti.RagSocTR, Impianti.RagSocTit, Impianti.IDImpianto, Impianti.TelefonoOcc, "
        L"Impianti.TelefonoTit, Impianti.TipoIndOcc, Impianti.TipoIndTit, Interventi.Pulizia, "
        L"Interventi.Controllo, Interventi.Pagato FROM Impianti LEFT JOIN Interventi ON "
        L"Impianti.IDImpianto = Interventi.IDImpianto WHERE Impianti.TipoImp = ? ORDER BY "
        L"Impianti.IDImpianto, Interventi.DataIntervento DESC, Interventi.IDIntervento DESC";
    return S_OK;
}

void _CImpiantiScadSetAccessor::GetRowsetProperties(db::CDBPropSet* set)
{
    db::GetReadRowsetProperties(set);
}

// Columns are bound by their position in the SELECT list, counted from 1: AnniVer is 1, DataFumi
// 15, Pagato 38. A column put into the middle of the query shifts the numbers after it, and a
// number left unchanged would then fill its member from a neighbouring column. Each of the 38
// positions is bound once, 8 in accessor 0 and 30 in accessor 1.
void _CImpiantiScadSetAccessor::BindColumns(db::ColumnMap& map)
{
    // What the due rule looks at on every row...
    map.Accessor(0);
    map.Column(1, m_AnniVer, m_AnniVerLength, m_AnniVerStatus);
    map.Column(12, m_ComuneOcc, m_ComuneOccLength, m_ComuneOccStatus);
    map.Column(15, m_DataFumi, m_DataFumiLength, m_DataFumiStatus);
    map.Column(16, m_DataIntervento, m_DataInterventoLength, m_DataInterventoStatus);
    map.Column(31, m_IDImpianto, m_IDImpiantoLength, m_IDImpiantoStatus);
    map.Column(36, m_Pulizia, m_PuliziaLength, m_PuliziaStatus);
    map.Column(37, m_Controllo, m_ControlloLength, m_ControlloStatus);
    map.Column(38, m_Pagato, m_PagatoLength, m_PagatoStatus);
    // ...and what only a listed row shows, read for it by GetData(1).
    map.Accessor(1, false);
    // Moving to another row does not refresh these members; before GetData(1) has run for the
    // current row they must not be taken as its values.
    map.Column(2, m_Anno, m_AnnoLength, m_AnnoStatus);
    map.Column(3, m_CapOcc, m_CapOccLength, m_CapOccStatus);
    map.Column(4, m_CapTit, m_CapTitLength, m_CapTitStatus);
    map.Column(5, m_CellulareOcc, m_CellulareOccLength, m_CellulareOccStatus);
    map.Column(6, m_CellulareTit, m_CellulareTitLength, m_CellulareTitStatus);
    map.Column(7, m_CodCat, m_CodCatLength, m_CodCatStatus);
    map.Column(8, m_CodiceImpianto, m_CodiceImpiantoLength, m_CodiceImpiantoStatus);
    map.Column(9, m_CognomeOcc, m_CognomeOccLength, m_CognomeOccStatus);
    map.Column(10, m_CognomeTR, m_CognomeTRLength, m_CognomeTRStatus);
    map.Column(11, m_CognomeTit, m_CognomeTitLength, m_CognomeTitStatus);
    map.Column(13, m_ComuneTit, m_ComuneTitLength, m_ComuneTitStatus);
    map.Column(14, m_Costruttore, m_CostruttoreLength, m_CostruttoreStatus);
    map.Column(17, m_IndirizzoOcc, m_IndirizzoOccLength, m_IndirizzoOccStatus);
    map.Column(18, m_IndirizzoTit, m_IndirizzoTitLength, m_IndirizzoTitStatus);
    map.Column(19, m_Matricola, m_MatricolaLength, m_MatricolaStatus);
    map.Column(20, m_Modello, m_ModelloLength, m_ModelloStatus);
    map.Column(21, m_NumCivOcc, m_NumCivOccLength, m_NumCivOccStatus);
    map.Column(22, m_NumCivTit, m_NumCivTitLength, m_NumCivTitStatus);
    map.Column(23, m_NomeOcc, m_NomeOccLength, m_NomeOccStatus);
    map.Column(24, m_NomeTR, m_NomeTRLength, m_NomeTRStatus);
    map.Column(25, m_NomeTit, m_NomeTitLength, m_NomeTitStatus);
    map.Column(26, m_ProvinciaOcc, m_ProvinciaOccLength, m_ProvinciaOccStatus);
    map.Column(27, m_ProvinciaTit, m_ProvinciaTitLength, m_ProvinciaTitStatus);
    map.Column(28, m_RagSocOcc, m_RagSocOccLength, m_RagSocOccStatus);
    map.Column(29, m_RagSocTR, m_RagSocTRLength, m_RagSocTRStatus);
    map.Column(30, m_RagSocTit, m_RagSocTitLength, m_RagSocTitStatus);
    map.Column(32, m_TelefonoOcc, m_TelefonoOccLength, m_TelefonoOccStatus);
    map.Column(33, m_TelefonoTit, m_TelefonoTitLength, m_TelefonoTitStatus);
    map.Column(34, m_TipoIndOcc, m_TipoIndOccLength, m_TipoIndOccStatus);
    map.Column(35, m_TipoIndTit, m_TipoIndTitLength, m_TipoIndTitStatus);
}

void _CImpiantiScadSetAccessor::BindParameters(db::ParamMap& map)
{
    map.Param(m_TipoImpParam);
}

namespace {

// Keeps a real 0 apart from NULL: value 0 with DBSTATUS_S_OK gives an optional holding 0, while
// another status gives an empty one, whatever the member contains. It fits the scalar members; a
// text member would make V an array, which std::optional cannot hold.
template <class V>
std::optional<V> ValueOf(const V& value, DBSTATUS status)
{
    return status == DBSTATUS_S_OK ? std::optional<V>(value) : std::nullopt;
}

} // namespace

// Call it after a row has been fetched: DBSTATUS_S_OK is 0, so statuses that are merely zeroed
// would make all six values look present. For a plant without interventions, idImpianto is set
// while dataIntervento, pulizia and controllo stay empty.
ScadRuleColumns RuleColumns(const _CImpiantiScadSetAccessor& set)
{
    ScadRuleColumns row;
    row.anniVer = ValueOf(set.m_AnniVer, set.m_AnniVerStatus);
    row.dataFumi = ValueOf(set.m_DataFumi, set.m_DataFumiStatus);
    row.dataIntervento = ValueOf(set.m_DataIntervento, set.m_DataInterventoStatus);
    row.idImpianto = ValueOf(set.m_IDImpianto, set.m_IDImpiantoStatus);
    row.pulizia = ValueOf(set.m_Pulizia, set.m_PuliziaStatus);
    row.controllo = ValueOf(set.m_Controllo, set.m_ControlloStatus);
    return row;
}
