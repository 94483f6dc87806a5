// The deadlines of a company whose period meets a range (DataInit up to the first date,
// DataEnd from the second: one date twice gives the periods that contain it), closed or open
// as asked, in key order. A large record (notes): allocate it on the heap. Updatable; for
// host programs.
#pragma once

#include "db/Command.h"
#include "data/ScadenzaColumns.h"

namespace MOVIMENTI {

class _CScadSetAccessor : public ScadenzaColumns {
public:
    LONG m_IDScadenza{};
    DBLENGTH m_IDScadenzaLength{};
    DBSTATUS m_IDScadenzaStatus{};
    LONG m_IDDittaParam{};
    DATE m_DataInitParam{};
    DATE m_DataEndParam{};
    short m_ChiusoParam{}; // yes/no: -1 true, 0 false

    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT Chiuso, DataEnd, DataInit, Descrizione, IDDitta, IDHelper, IDScadenza, Notes, Oggetto, "
                   L"Tipo FROM Scadenze WHERE IDDitta = ? AND (DataInit <= ? AND DataEnd >= ?) AND Chiuso = ? ORDER "
                   L"BY IDScadenza";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::Updatable);
    }
    void BindColumns(db::ColumnMap& map)
    {
        map.Accessor(0);
        map.Column("IDScadenza", m_IDScadenza, m_IDScadenzaLength, m_IDScadenzaStatus);
        BindScadenzaColumns(map);
        map.Column("Tipo", m_Tipo, m_TipoLength, m_TipoStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        map.Param(m_IDDittaParam);
        map.Param(db::DBTYPE_DATE, m_DataInitParam);
        map.Param(db::DBTYPE_DATE, m_DataEndParam);
        map.Param(db::DBTYPE_BOOL, m_ChiusoParam);
    }
};

class CScadSet : public db::CCommand<db::CAccessor<_CScadSetAccessor>> {};

} // namespace MOVIMENTI
