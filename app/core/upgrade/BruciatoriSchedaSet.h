// Burners of the old layout, which name their plant by card number (Scheda_n). Bound by
// position: the first 18 columns of the current burners, with Scheda_n in second place.
#pragma once

#include "db/Command.h"

// Row buffer and parameter for reading the burners that belong to one card number. The caller puts
// the number in the parameter member, the command runs with it, and each row read lands in the
// column members through the bindings made in BindColumns. The members start zeroed, so a zero or
// an empty text alone does not prove that a row was read; the status beside each value belongs to
// it.
class _CBruciatoriSchedaSetAccessor {
public:
    LONG m_IDBruciatore{};
    DBLENGTH m_IDBruciatoreLength{};
    DBSTATUS m_IDBruciatoreStatus{};
    // The old link to the plant, in the place where the converted layout has m_IDImpianto; code
    // that copies a row across has to translate this number, not copy it.
    LONG m_Scheda_n{};
    DBLENGTH m_Scheda_nLength{};
    DBSTATUS m_Scheda_nStatus{};
    wchar_t m_Costruttore[50 + 1]{};
    DBLENGTH m_CostruttoreLength{};
    DBSTATUS m_CostruttoreStatus{};
    wchar_t m_Modello[50 + 1]{};
    DBLENGTH m_ModelloLength{};
    DBSTATUS m_ModelloStatus{};
    wchar_t m_Matricola[50 + 1]{};
    DBLENGTH m_MatricolaLength{};
    DBSTATUS m_MatricolaStatus{};
    // Four characters and the terminating null, so a year is kept as text, not as a number.
    wchar_t m_Anno[4 + 1]{};
    DBLENGTH m_AnnoLength{};
    DBSTATUS m_AnnoStatus{};
    wchar_t m_Tipo[50 + 1]{};
    DBLENGTH m_TipoLength{};
    DBSTATUS m_TipoStatus{};
    wchar_t m_CampoFunz[50 + 1]{};
    DBLENGTH m_CampoFunzLength{};
    DBSTATUS m_CampoFunzStatus{};
    wchar_t m_CostruttoreGen[50 + 1]{};
    DBLENGTH m_CostruttoreGenLength{};
    DBSTATUS m_CostruttoreGenStatus{};
    wchar_t m_ModelloGen[50 + 1]{};
    DBLENGTH m_ModelloGenLength{};
    DBSTATUS m_ModelloGenStatus{};
    wchar_t m_MatricolaGen[50 + 1]{};
    DBLENGTH m_MatricolaGenLength{};
    DBSTATUS m_MatricolaGenStatus{};
    wchar_t m_AnnoCostruzioneGen[4 + 1]{};
    DBLENGTH m_AnnoCostruzioneGenLength{};
    DBSTATUS m_AnnoCostruzioneGenStatus{};
    wchar_t m_TipoGen[50 + 1]{};
    DBLENGTH m_TipoGenLength{};
    DBSTATUS m_TipoGenStatus{};
    wchar_t m_EffEnergeticaGen[50 + 1]{};
    DBLENGTH m_EffEnergeticaGenLength{};
    DBSTATUS m_EffEnergeticaGenStatus{};
    wchar_t m_PotenzaTermGen[50 + 1]{};
    DBLENGTH m_PotenzaTermGenLength{};
    DBSTATUS m_PotenzaTermGenStatus{};
    wchar_t m_PotenzaFocGen[50 + 1]{};
    DBLENGTH m_PotenzaFocGenLength{};
    DBSTATUS m_PotenzaFocGenStatus{};
    wchar_t m_FluidoTGen[50 + 1]{};
    DBLENGTH m_FluidoTGenLength{};
    DBSTATUS m_FluidoTGenStatus{};
    DATE m_DataInstBruc{};
    DBLENGTH m_DataInstBrucLength{};
    DBSTATUS m_DataInstBrucStatus{};

    // Separate from m_Scheda_n, which is bound to the second column: the search value stays as set
    // while rows are read.
    LONG m_Scheda_nParam{};

    static HRESULT GetDefaultCommand(const wchar_t** command);
    static void GetRowsetProperties(db::CDBPropSet* set);
    void BindColumns(db::ColumnMap& map);
    void BindParameters(db::ParamMap& map);
};

// The type to open and read from; its buffers are the accessor's public members.
class CBruciatoriSchedaSet : public db::CCommand<db::CAccessor<_CBruciatoriSchedaSetAccessor>> {};
