// The measured values of the earlier flue-gas (or temperature) tests of one plant of a kind,
// read only, newest first by date and then by key; the test page proposes the first row's
// values, and nothing when there is no row.
// A new record starts zeroed: every value 0 or empty, every length 0, every status 0.
#pragma once

#include "db/Command.h"

class _CProvaFumiSetAccessor {
public:
    wchar_t m_TempFumi[10 + 1]{};
    DBLENGTH m_TempFumiLength{};
    DBSTATUS m_TempFumiStatus{};
    wchar_t m_TempAmb[10 + 1]{};
    DBLENGTH m_TempAmbLength{};
    DBSTATUS m_TempAmbStatus{};
    wchar_t m_O2[10 + 1]{};
    DBLENGTH m_O2Length{};
    DBSTATUS m_O2Status{};
    wchar_t m_CO2[10 + 1]{};
    DBLENGTH m_CO2Length{};
    DBSTATUS m_CO2Status{};
    wchar_t m_Bacharach[10 + 1]{};
    DBLENGTH m_BacharachLength{};
    DBSTATUS m_BacharachStatus{};
    wchar_t m_CO[10 + 1]{};
    DBLENGTH m_COLength{};
    DBSTATUS m_COStatus{};
    wchar_t m_NOx[10 + 1]{};
    DBLENGTH m_NOxLength{};
    DBSTATUS m_NOxStatus{};
    wchar_t m_Tiraggio[10 + 1]{};
    DBLENGTH m_TiraggioLength{};
    DBSTATUS m_TiraggioStatus{};
    wchar_t m_ModTermico[10 + 1]{};
    DBLENGTH m_ModTermicoLength{};
    DBSTATUS m_ModTermicoStatus{};
    wchar_t m_RendCombPotNom[10 + 1]{};
    DBLENGTH m_RendCombPotNomLength{};
    DBSTATUS m_RendCombPotNomStatus{};
    wchar_t m_RendLegge[10 + 1]{};
    DBLENGTH m_RendLeggeLength{};
    DBSTATUS m_RendLeggeStatus{};

    LONG m_TipoImpParam{};
    LONG m_IDImpiantoParam{};
    LONG m_IDBruciatoreParam{};  // the test's burner; 0: the plant's tests of any burner
    LONG m_IDInterventoParam{};  // the test being edited, left out; 0 for a new one

    static HRESULT GetDefaultCommand(const wchar_t** command);
    static void GetRowsetProperties(db::CDBPropSet* set);
    void BindColumns(db::ColumnMap& map);
    void BindParameters(db::ParamMap& map);
};

class CProvaFumiSet : public db::CCommand<db::CAccessor<_CProvaFumiSetAccessor>> {};
