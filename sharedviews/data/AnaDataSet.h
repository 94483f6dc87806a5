// The extra data of one register entry (the further telephones, faxes, e-mail and web
// addresses of a customer, supplier or contact), ordered by value. TipoAna: 0 contacts,
// 1 customers, 2 suppliers; Tipo: 0 office telephone, 1 mobile, 2 fax, 3 e-mail, 4 web.
#pragma once

#include "db/Command.h"

namespace ANAGRAFICHE {

class _CAnaDataSetAccessor {
public:
    wchar_t m_Data[100 + 1]{};
    DBLENGTH m_DataLength{};
    DBSTATUS m_DataStatus{};
    LONG m_IDAna{};
    DBLENGTH m_IDAnaLength{};
    DBSTATUS m_IDAnaStatus{};
    short m_Tipo{};
    DBLENGTH m_TipoLength{};
    DBSTATUS m_TipoStatus{};
    short m_TipoAna{};
    DBLENGTH m_TipoAnaLength{};
    DBSTATUS m_TipoAnaStatus{};
    short m_TipoAnaParam{};
    LONG m_IDAnaParam{};

    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT Data, IDAna, Tipo, TipoAna FROM AnaData WHERE TipoAna = ? AND IDAna = ? ORDER BY Data";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::ReadOnlyPreserved);
    }
    void BindColumns(db::ColumnMap& map)
    {
        map.Column("Data", m_Data, m_DataLength, m_DataStatus);
        map.Column("IDAna", m_IDAna, m_IDAnaLength, m_IDAnaStatus);
        map.Column("Tipo", m_Tipo, m_TipoLength, m_TipoStatus);
        map.Column("TipoAna", m_TipoAna, m_TipoAnaLength, m_TipoAnaStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        map.Param(m_TipoAnaParam);
        map.Param(m_IDAnaParam);
    }
};

class CAnaDataSet : public db::CCommand<db::CAccessor<_CAnaDataSetAccessor>> {};

} // namespace ANAGRAFICHE
