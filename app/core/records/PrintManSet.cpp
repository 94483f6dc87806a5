/*
 * Describes two read-only rowsets over the same join of plants and interventions, one for the
 * whole table and one for a period. In each, the command text fixes the column positions and
 * BindColumns ties those positions to members, so the two must change together. The whole-table
 * command takes no parameters, while the period one needs both its dates set before it is opened.
 * Both sort by plant and then by descending date, so a reader can treat a change of m_IDImpianto
 * as the start of the next plant.
 */
#include "core/records/PrintManSet.h"

// The LEFT JOIN keeps a plant that has no visits: it gives one row whose Interventi columns are
// all null. A reader must therefore check the status of a visit column before using its value. A
// plant with three visits gives three rows, its own columns repeated in each.
HRESULT _CPrintManSetAccessor::GetDefaultCommand(const wchar_t** command)
{
    *command = L"SELECT Impianti.AnniVer, Impianti.Anno, Impianti.CapOcc, Impianti.CapTit, Impianti.CognomeOcc, "
        L"Impianti.CognomeTR, Impianti.CognomeTit, Impianti.ComuneOcc, Impianti.ComuneTit, "
        L"Impianti.Costruttore, Interventi.DataIntervento, Impianti.IndirizzoOcc, Impianti.IndirizzoTit, "
        L"Impianti.Matricola, Impianti.Modello, Impianti.NumCivOcc, Impianti.NumCivTit, Impianti.NomeOcc, "
        L"Impianti.NomeTR, Impianti.NomeTit, Impianti.ProvinciaOcc, Impianti.ProvinciaTit, Impianti.RagSocOcc, "
        L"Impianti.RagSocTR, Impianti.RagSocTit, Impianti.IDImpianto, Impianti.TelefonoOcc, "
        L"Impianti.TelefonoTit, Impianti.TipoIndOcc, Impianti.TipoIndTit, Interventi.Pulizia, "
        L"Interventi.Controllo, Interventi.IDManutentore, Interventi.OraArrivo, Interventi.OraPartenza, "
        L"Interventi.IDIntervento, Interventi.IDGruppo FROM Impianti LEFT JOIN Interventi ON "
        L"Impianti.IDImpianto = Interventi.IDImpianto ORDER BY Impianti.IDImpianto, Interventi.DataIntervento "
        L"DESC";
    return S_OK;
}

void _CPrintManSetAccessor::GetRowsetProperties(db::CDBPropSet* set)
{
    db::GetReadRowsetProperties(set);
}

void _CPrintManSetAccessor::BindColumns(db::ColumnMap& map)
{
    map.Accessor(0);
    // The numbers are places in the SELECT list, counted from 1. A column inserted in the middle
    // of the text shifts every later number here, and a caller's own text has to list the same 37
    // columns in the same order.
    map.Column(1, m_AnniVer, m_AnniVerLength, m_AnniVerStatus);
    map.Column(2, m_Anno, m_AnnoLength, m_AnnoStatus);
    map.Column(3, m_CapOcc, m_CapOccLength, m_CapOccStatus);
    map.Column(4, m_CapTit, m_CapTitLength, m_CapTitStatus);
    map.Column(5, m_CognomeOcc, m_CognomeOccLength, m_CognomeOccStatus);
    map.Column(6, m_CognomeTR, m_CognomeTRLength, m_CognomeTRStatus);
    map.Column(7, m_CognomeTit, m_CognomeTitLength, m_CognomeTitStatus);
    map.Column(8, m_ComuneOcc, m_ComuneOccLength, m_ComuneOccStatus);
    map.Column(9, m_ComuneTit, m_ComuneTitLength, m_ComuneTitStatus);
    map.Column(10, m_Costruttore, m_CostruttoreLength, m_CostruttoreStatus);
    // DBDATE holds only year, month and day, so a time of day stored in the column does not reach
    // the record, although the ORDER BY still sorts on the full value.
    map.Column(11, m_DataIntervento, m_DataInterventoLength, m_DataInterventoStatus);
    map.Column(12, m_IndirizzoOcc, m_IndirizzoOccLength, m_IndirizzoOccStatus);
    map.Column(13, m_IndirizzoTit, m_IndirizzoTitLength, m_IndirizzoTitStatus);
    map.Column(14, m_Matricola, m_MatricolaLength, m_MatricolaStatus);
    map.Column(15, m_Modello, m_ModelloLength, m_ModelloStatus);
    map.Column(16, m_NumCivOcc, m_NumCivOccLength, m_NumCivOccStatus);
    map.Column(17, m_NumCivTit, m_NumCivTitLength, m_NumCivTitStatus);
    map.Column(18, m_NomeOcc, m_NomeOccLength, m_NomeOccStatus);
    map.Column(19, m_NomeTR, m_NomeTRLength, m_NomeTRStatus);
    map.Column(20, m_NomeTit, m_NomeTitLength, m_NomeTitStatus);
    map.Column(21, m_ProvinciaOcc, m_ProvinciaOccLength, m_ProvinciaOccStatus);
    map.Column(22, m_ProvinciaTit, m_ProvinciaTitLength, m_ProvinciaTitStatus);
    map.Column(23, m_RagSocOcc, m_RagSocOccLength, m_RagSocOccStatus);
    map.Column(24, m_RagSocTR, m_RagSocTRLength, m_RagSocTRStatus);
    map.Column(25, m_RagSocTit, m_RagSocTitLength, m_RagSocTitStatus);
    // Taken from Impianti, not from Interventi, so it is filled even on the row of a plant without
    // visits.
    map.Column(26, m_IDImpianto, m_IDImpiantoLength, m_IDImpiantoStatus);
    map.Column(27, m_TelefonoOcc, m_TelefonoOccLength, m_TelefonoOccStatus);
    map.Column(28, m_TelefonoTit, m_TelefonoTitLength, m_TelefonoTitStatus);
    map.Column(29, m_TipoIndOcc, m_TipoIndOccLength, m_TipoIndOccStatus);
    map.Column(30, m_TipoIndTit, m_TipoIndTitLength, m_TipoIndTitStatus);
    map.Column(31, m_Pulizia, m_PuliziaLength, m_PuliziaStatus);
    map.Column(32, m_Controllo, m_ControlloLength, m_ControlloStatus);
    map.Column(33, m_IDManutentore, m_IDManutentoreLength, m_IDManutentoreStatus);
    // DATE is a typedef of double, so the C++ type alone cannot tell a time from a plain number;
    // the type is passed explicitly. The time of day is the fraction: 0.5 is noon, 0.75 is 18:00.
    map.Column(34, db::DBTYPE_DATE, m_OraArrivo, m_OraArrivoLength, m_OraArrivoStatus);
    map.Column(35, db::DBTYPE_DATE, m_OraPartenza, m_OraPartenzaLength, m_OraPartenzaStatus);
    map.Column(36, m_IDIntervento, m_IDInterventoLength, m_IDInterventoStatus);
    map.Column(37, m_IDGruppo, m_IDGruppoLength, m_IDGruppoStatus);
}

// The default command has no question marks, so there is nothing to bind.
void _CPrintManSetAccessor::BindParameters(db::ParamMap&) {}

// The WHERE clause tests a visit column, and a null date passes neither comparison. Plants without
// visits therefore drop out here despite the LEFT JOIN, unlike in the whole-table command.
HRESULT _CPrintManPeriodSetAccessor::GetDefaultCommand(const wchar_t** command)
{
    // The period before the default command's order: the rows it keeps are the ones the report
    // would keep of the whole table, without reading every plant.
    *command = L"SELECT Interventi.DataIntervento, Impianti.CognomeOcc, Impianti.NomeOcc, Impianti.RagSocOcc, "
        L"Impianti.IDImpianto, Interventi.Pulizia, Interventi.Controllo, Interventi.IDManutentore, "
        L"Interventi.OraArrivo, Interventi.OraPartenza, Interventi.IDIntervento, Interventi.IDGruppo FROM Impianti "
        L"LEFT JOIN Interventi ON Impianti.IDImpianto = Interventi.IDImpianto WHERE Interventi.DataIntervento >= ? "
        L"AND Interventi.DataIntervento < ? ORDER BY Impianti.IDImpianto, Interventi.DataIntervento DESC";
    return S_OK;
}

void _CPrintManPeriodSetAccessor::GetRowsetProperties(db::CDBPropSet* set)
{
    db::GetReadRowsetProperties(set);
}

void _CPrintManPeriodSetAccessor::BindColumns(db::ColumnMap& map)
{
    // These positions belong to the shorter list of 12 columns and do not match those of
    // _CPrintManSetAccessor: the visit's date is 1 here and 11 there.
    map.Accessor(0);
    map.Column(1, m_DataIntervento, m_DataInterventoLength, m_DataInterventoStatus);
    map.Column(2, m_CognomeOcc, m_CognomeOccLength, m_CognomeOccStatus);
    map.Column(3, m_NomeOcc, m_NomeOccLength, m_NomeOccStatus);
    map.Column(4, m_RagSocOcc, m_RagSocOccLength, m_RagSocOccStatus);
    map.Column(5, m_IDImpianto, m_IDImpiantoLength, m_IDImpiantoStatus);
    map.Column(6, m_Pulizia, m_PuliziaLength, m_PuliziaStatus);
    map.Column(7, m_Controllo, m_ControlloLength, m_ControlloStatus);
    map.Column(8, m_IDManutentore, m_IDManutentoreLength, m_IDManutentoreStatus);
    map.Column(9, db::DBTYPE_DATE, m_OraArrivo, m_OraArrivoLength, m_OraArrivoStatus);
    map.Column(10, db::DBTYPE_DATE, m_OraPartenza, m_OraPartenzaLength, m_OraPartenzaStatus);
    map.Column(11, m_IDIntervento, m_IDInterventoLength, m_IDInterventoStatus);
    map.Column(12, m_IDGruppo, m_IDGruppoLength, m_IDGruppoStatus);
}

void _CPrintManPeriodSetAccessor::BindParameters(db::ParamMap& map)
{
    // Bound in the order of the question marks, lower limit first. The upper limit is excluded, so
    // for March the values are 1 March and 1 April: a visit on 31 March at 15:00 is kept, one
    // dated 1 April is not.
    map.Param(db::DBTYPE_DATE, m_DataDalParam);
    map.Param(db::DBTYPE_DATE, m_DataAlParam);
}
