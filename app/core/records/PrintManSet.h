// The plants with their interventions, for the maintainers' time report and the due-maintenance
// list: read only, bound by position. The default command reads every plant with all its visits,
// newest first within a plant; callers may open a text of their own with the same columns.
// CPrintManPeriodSet reads the same rows of the visits dated in a period, its two days bound,
// with the columns the report uses.
// A new record starts zeroed: every value 0 or empty, every length 0, every status 0.
#pragma once

#include "db/Command.h"

class _CPrintManSetAccessor {
public:
    LONG m_AnniVer{};
    DBLENGTH m_AnniVerLength{};
    DBSTATUS m_AnniVerStatus{};
    wchar_t m_Anno[50 + 1]{};
    DBLENGTH m_AnnoLength{};
    DBSTATUS m_AnnoStatus{};
    wchar_t m_CapOcc[5 + 1]{};
    DBLENGTH m_CapOccLength{};
    DBSTATUS m_CapOccStatus{};
    wchar_t m_CapTit[5 + 1]{};
    DBLENGTH m_CapTitLength{};
    DBSTATUS m_CapTitStatus{};
    wchar_t m_CognomeOcc[50 + 1]{};
    DBLENGTH m_CognomeOccLength{};
    DBSTATUS m_CognomeOccStatus{};
    wchar_t m_CognomeTR[50 + 1]{};
    DBLENGTH m_CognomeTRLength{};
    DBSTATUS m_CognomeTRStatus{};
    wchar_t m_CognomeTit[50 + 1]{};
    DBLENGTH m_CognomeTitLength{};
    DBSTATUS m_CognomeTitStatus{};
    wchar_t m_ComuneOcc[50 + 1]{};
    DBLENGTH m_ComuneOccLength{};
    DBSTATUS m_ComuneOccStatus{};
    wchar_t m_ComuneTit[50 + 1]{};
    DBLENGTH m_ComuneTitLength{};
    DBSTATUS m_ComuneTitStatus{};
    wchar_t m_Costruttore[50 + 1]{};
    DBLENGTH m_CostruttoreLength{};
    DBSTATUS m_CostruttoreStatus{};
    DBDATE m_DataIntervento{};
    DBLENGTH m_DataInterventoLength{};
    DBSTATUS m_DataInterventoStatus{};
    wchar_t m_IndirizzoOcc[100 + 1]{};
    DBLENGTH m_IndirizzoOccLength{};
    DBSTATUS m_IndirizzoOccStatus{};
    wchar_t m_IndirizzoTit[100 + 1]{};
    DBLENGTH m_IndirizzoTitLength{};
    DBSTATUS m_IndirizzoTitStatus{};
    wchar_t m_Matricola[50 + 1]{};
    DBLENGTH m_MatricolaLength{};
    DBSTATUS m_MatricolaStatus{};
    wchar_t m_Modello[50 + 1]{};
    DBLENGTH m_ModelloLength{};
    DBSTATUS m_ModelloStatus{};
    wchar_t m_NumCivOcc[10 + 1]{};
    DBLENGTH m_NumCivOccLength{};
    DBSTATUS m_NumCivOccStatus{};
    wchar_t m_NumCivTit[10 + 1]{};
    DBLENGTH m_NumCivTitLength{};
    DBSTATUS m_NumCivTitStatus{};
    wchar_t m_NomeOcc[50 + 1]{};
    DBLENGTH m_NomeOccLength{};
    DBSTATUS m_NomeOccStatus{};
    wchar_t m_NomeTR[50 + 1]{};
    DBLENGTH m_NomeTRLength{};
    DBSTATUS m_NomeTRStatus{};
    wchar_t m_NomeTit[50 + 1]{};
    DBLENGTH m_NomeTitLength{};
    DBSTATUS m_NomeTitStatus{};
    wchar_t m_ProvinciaOcc[10 + 1]{};
    DBLENGTH m_ProvinciaOccLength{};
    DBSTATUS m_ProvinciaOccStatus{};
    wchar_t m_ProvinciaTit[10 + 1]{};
    DBLENGTH m_ProvinciaTitLength{};
    DBSTATUS m_ProvinciaTitStatus{};
    wchar_t m_RagSocOcc[100 + 1]{};
    DBLENGTH m_RagSocOccLength{};
    DBSTATUS m_RagSocOccStatus{};
    wchar_t m_RagSocTR[100 + 1]{};
    DBLENGTH m_RagSocTRLength{};
    DBSTATUS m_RagSocTRStatus{};
    wchar_t m_RagSocTit[100 + 1]{};
    DBLENGTH m_RagSocTitLength{};
    DBSTATUS m_RagSocTitStatus{};
    LONG m_IDImpianto{};
    DBLENGTH m_IDImpiantoLength{};
    DBSTATUS m_IDImpiantoStatus{};
    wchar_t m_TelefonoOcc[50 + 1]{};
    DBLENGTH m_TelefonoOccLength{};
    DBSTATUS m_TelefonoOccStatus{};
    wchar_t m_TelefonoTit[50 + 1]{};
    DBLENGTH m_TelefonoTitLength{};
    DBSTATUS m_TelefonoTitStatus{};
    wchar_t m_TipoIndOcc[20 + 1]{};
    DBLENGTH m_TipoIndOccLength{};
    DBSTATUS m_TipoIndOccStatus{};
    wchar_t m_TipoIndTit[20 + 1]{};
    DBLENGTH m_TipoIndTitLength{};
    DBSTATUS m_TipoIndTitStatus{};
    short m_Pulizia{};
    DBLENGTH m_PuliziaLength{};
    DBSTATUS m_PuliziaStatus{};
    short m_Controllo{};
    DBLENGTH m_ControlloLength{};
    DBSTATUS m_ControlloStatus{};
    LONG m_IDManutentore{};
    DBLENGTH m_IDManutentoreLength{};
    DBSTATUS m_IDManutentoreStatus{};
    DATE m_OraArrivo{};
    DBLENGTH m_OraArrivoLength{};
    DBSTATUS m_OraArrivoStatus{};
    DATE m_OraPartenza{};
    DBLENGTH m_OraPartenzaLength{};
    DBSTATUS m_OraPartenzaStatus{};
    LONG m_IDIntervento{};
    DBLENGTH m_IDInterventoLength{};
    DBSTATUS m_IDInterventoStatus{};
    LONG m_IDGruppo{};
    DBLENGTH m_IDGruppoLength{};
    DBSTATUS m_IDGruppoStatus{};

    static HRESULT GetDefaultCommand(const wchar_t** command);
    static void GetRowsetProperties(db::CDBPropSet* set);
    void BindColumns(db::ColumnMap& map);
    void BindParameters(db::ParamMap& map);
};

class CPrintManSet : public db::CCommand<db::CAccessor<_CPrintManSetAccessor>> {};

// The columns the maintainers' time report reads, of the visits dated in a period: the same
// rows as the default command's, without the plant's other columns, which the report never
// shows and a month of visits would otherwise carry by the thousand.
class _CPrintManPeriodSetAccessor {
public:
    DBDATE m_DataIntervento{};
    DBLENGTH m_DataInterventoLength{};
    DBSTATUS m_DataInterventoStatus{};
    wchar_t m_CognomeOcc[50 + 1]{};
    DBLENGTH m_CognomeOccLength{};
    DBSTATUS m_CognomeOccStatus{};
    wchar_t m_NomeOcc[50 + 1]{};
    DBLENGTH m_NomeOccLength{};
    DBSTATUS m_NomeOccStatus{};
    wchar_t m_RagSocOcc[100 + 1]{};
    DBLENGTH m_RagSocOccLength{};
    DBSTATUS m_RagSocOccStatus{};
    LONG m_IDImpianto{};
    DBLENGTH m_IDImpiantoLength{};
    DBSTATUS m_IDImpiantoStatus{};
    short m_Pulizia{};
    DBLENGTH m_PuliziaLength{};
    DBSTATUS m_PuliziaStatus{};
    short m_Controllo{};
    DBLENGTH m_ControlloLength{};
    DBSTATUS m_ControlloStatus{};
    LONG m_IDManutentore{};
    DBLENGTH m_IDManutentoreLength{};
    DBSTATUS m_IDManutentoreStatus{};
    DATE m_OraArrivo{};
    DBLENGTH m_OraArrivoLength{};
    DBSTATUS m_OraArrivoStatus{};
    DATE m_OraPartenza{};
    DBLENGTH m_OraPartenzaLength{};
    DBSTATUS m_OraPartenzaStatus{};
    LONG m_IDIntervento{};
    DBLENGTH m_IDInterventoLength{};
    DBSTATUS m_IDInterventoStatus{};
    LONG m_IDGruppo{};
    DBLENGTH m_IDGruppoLength{};
    DBSTATUS m_IDGruppoStatus{};

    // The visits from the first day (inclusive) to the day after the last (exclusive).
    DATE m_DataDalParam{};
    DATE m_DataAlParam{};

    static HRESULT GetDefaultCommand(const wchar_t** command);
    static void GetRowsetProperties(db::CDBPropSet* set);
    void BindColumns(db::ColumnMap& map);
    void BindParameters(db::ParamMap& map);
};

class CPrintManPeriodSet : public db::CCommand<db::CAccessor<_CPrintManPeriodSetAccessor>> {};
