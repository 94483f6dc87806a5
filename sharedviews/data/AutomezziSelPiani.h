// The vehicles and machines that work planning can assign: kinds 0 to 4 of a company, in or
// out of service as asked, bought by the day or with no purchase date. A large record (photo):
// allocate it on the heap. Read-only; for host programs.
#pragma once

#include "db/Command.h"

namespace ANAGRAFICHE {

class _CAutomezziSelPianiAccessor {
public:
    LONG m_IDAutomezzo{};
    DBLENGTH m_IDAutomezzoLength{};
    DBSTATUS m_IDAutomezzoStatus{};
    wchar_t m_Codice[10 + 1]{};
    DBLENGTH m_CodiceLength{};
    DBSTATUS m_CodiceStatus{};
    BYTE m_Foto[150001]{};
    DBLENGTH m_FotoLength{};
    DBSTATUS m_FotoStatus{};
    wchar_t m_Nome[100 + 1]{};
    DBLENGTH m_NomeLength{};
    DBSTATUS m_NomeStatus{};
    wchar_t m_Targa[20 + 1]{};
    DBLENGTH m_TargaLength{};
    DBSTATUS m_TargaStatus{};
    short m_Tipo{};
    DBLENGTH m_TipoLength{};
    DBSTATUS m_TipoStatus{};
    LONG m_IDDittaParam{};
    short m_DismessoParam{}; // yes/no: -1 true, 0 false
    DATE m_GiornoParam{};

    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT IDAutomezzo, Codice, Foto, Nome, Targa, Tipo FROM Automezzi WHERE IDDitta = ? AND "
                   L"Dismesso = ? AND (DataAcq <= ? OR DataAcq IS NULL) AND (Tipo BETWEEN 0 AND 4)";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::ReadOnlyWithServerData);
    }
    void BindColumns(db::ColumnMap& map)
    {
        map.Column("IDAutomezzo", m_IDAutomezzo, m_IDAutomezzoLength, m_IDAutomezzoStatus);
        map.Column("Codice", m_Codice, m_CodiceLength, m_CodiceStatus);
        map.Column("Foto", m_Foto, m_FotoLength, m_FotoStatus);
        map.Column("Nome", m_Nome, m_NomeLength, m_NomeStatus);
        map.Column("Targa", m_Targa, m_TargaLength, m_TargaStatus);
        map.Column("Tipo", m_Tipo, m_TipoLength, m_TipoStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        map.Param(m_IDDittaParam);
        map.Param(db::DBTYPE_BOOL, m_DismessoParam);
        map.Param(db::DBTYPE_DATE, m_GiornoParam);
    }
};

class CAutomezziSelPiani : public db::CCommand<db::CAccessor<_CAutomezziSelPianiAccessor>> {};

} // namespace ANAGRAFICHE
