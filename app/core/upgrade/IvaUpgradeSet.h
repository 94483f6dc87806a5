// VAT rates: read from the earlier product's template and written into the database by the
// step to version 14; the conversion carries the database's own rates with it.
#pragma once

#include "db/Command.h"

class _CIvaUpgradeSetAccessor {
public:
    LONG m_IDIva{};
    DBLENGTH m_IDIvaLength{};
    DBSTATUS m_IDIvaStatus{};
    wchar_t m_Descrizione[50 + 1]{};
    DBLENGTH m_DescrizioneLength{};
    DBSTATUS m_DescrizioneStatus{};
    float m_Valore{};
    DBLENGTH m_ValoreLength{};
    DBSTATUS m_ValoreStatus{};

    LONG m_IDIvaParam{};

    static HRESULT GetDefaultCommand(const wchar_t** command);
    static void GetRowsetProperties(db::CDBPropSet* set);
    void BindColumns(db::ColumnMap& map);
    void BindParameters(db::ParamMap& map);
};

class CIvaUpgradeSet : public db::CCommand<db::CAccessor<_CIvaUpgradeSetAccessor>> {};
