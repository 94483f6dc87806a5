// Invoice rows (table SottoFatture), carried into the new file by the conversion with their
// invoice and VAT rate.
#pragma once

#include "db/Command.h"

// One row's buffers, with a length and a status beside each value. A value counts only when its
// status says so.
class _CSottoFattureConvSetAccessor {
public:
    LONG m_IDSottoFattura{};
    DBLENGTH m_IDSottoFatturaLength{};
    DBSTATUS m_IDSottoFatturaStatus{};
    LONG m_IDFattura{};
    DBLENGTH m_IDFatturaLength{};
    DBSTATUS m_IDFatturaStatus{};
    // Room for 150 characters and the terminating zero. CopyText cuts to that: a text of 200
    // characters is stored as 150, with a length of 300.
    wchar_t m_Descrizione[150 + 1]{};
    DBLENGTH m_DescrizioneLength{};
    DBSTATUS m_DescrizioneStatus{};
    float m_Qt{};
    DBLENGTH m_QtLength{};
    DBSTATUS m_QtStatus{};
    // CopyValue copies this as a CURRENCY, with no detour through a float.
    CURRENCY m_Prezzo{};
    DBLENGTH m_PrezzoLength{};
    DBSTATUS m_PrezzoStatus{};
    LONG m_IDIva{};
    DBLENGTH m_IDIvaLength{};
    DBSTATUS m_IDIvaStatus{};

    LONG m_IDSottoFatturaParam{};

    static HRESULT GetDefaultCommand(const wchar_t** command);
    static void GetRowsetProperties(db::CDBPropSet* set);
    void BindColumns(db::ColumnMap& map);
    void BindParameters(db::ParamMap& map);
};

class CSottoFattureConvSet : public db::CCommand<db::CAccessor<_CSottoFattureConvSetAccessor>> {};
