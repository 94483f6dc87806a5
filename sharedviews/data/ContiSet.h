// Accounts of a company's account trees (Type 0 the chart of accounts), by company, key and
// tree. Users keep the three markers, of these types, in their own texts. Updatable.
#pragma once

#include "db/Command.h"

namespace ANAGRAFICHE {

// Binds one row of Conti to plain members that serve as both read and write buffers. The caller
// fills the three Param members, opens the command and moves to the first row; the fetch then
// fills the value, length and status of each column. A value counts only when its status is
// DBSTATUS_S_OK, since a null column shows in the status and not in the value.
class _CContiSetAccessor {
public:
    LONG m_IDConto{};
    DBLENGTH m_IDContoLength{};
    DBSTATUS m_IDContoStatus{};
    // One segment of the account code, four characters at most plus the terminator. GetContoCodice
    // joins the segments up the IDMastro chain, as in 1000.01.003.
    wchar_t m_Codice[4 + 1]{};
    DBLENGTH m_CodiceLength{};
    DBSTATUS m_CodiceStatus{};
    wchar_t m_Descrizione[250 + 1]{};
    DBLENGTH m_DescrizioneLength{};
    DBSTATUS m_DescrizioneStatus{};
    LONG m_IDDitta{};
    DBLENGTH m_IDDittaLength{};
    DBSTATUS m_IDDittaStatus{};
    LONG m_IDMastro{};
    DBLENGTH m_IDMastroLength{};
    DBSTATUS m_IDMastroStatus{};
    wchar_t m_Nome[100 + 1]{};
    DBLENGTH m_NomeLength{};
    DBSTATUS m_NomeStatus{};
    LONG m_Tipo{};
    DBLENGTH m_TipoLength{};
    DBSTATUS m_TipoStatus{};
    CURRENCY m_Dare{};
    DBLENGTH m_DareLength{};
    DBSTATUS m_DareStatus{};
    CURRENCY m_Avere{};
    DBLENGTH m_AvereLength{};
    DBSTATUS m_AvereStatus{};
    CURRENCY m_Saldo{};
    DBLENGTH m_SaldoLength{};
    DBSTATUS m_SaldoStatus{};
    // The tree of the account, a different column from m_Tipo. Mode 1 of GetContoCodice reads Type
    // 0, mode 2 reads Type 1.
    short m_Type{};
    DBLENGTH m_TypeLength{};
    DBSTATUS m_TypeStatus{};
    LONG m_IDDittaParam{};
    LONG m_IDContoParam{};
    short m_TypeParam{};

    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT Codice, Descrizione, IDConto, IDDitta, IDMastro, Nome, Tipo, Dare, Avere, Saldo, Type FROM Conti WHERE IDDitta = ? AND IDConto = ? AND Type = ?";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::Updatable);
    }
    void BindColumns(db::ColumnMap& map)
    {
        // The key stands alone in accessor 0, so a write through accessor 1 does not send it.
        map.Accessor(0);
        map.Column("IDConto", m_IDConto, m_IDContoLength, m_IDContoStatus);
        map.Accessor(1);
        map.Column("Codice", m_Codice, m_CodiceLength, m_CodiceStatus);
        map.Column("Descrizione", m_Descrizione, m_DescrizioneLength, m_DescrizioneStatus);
        map.Column("IDDitta", m_IDDitta, m_IDDittaLength, m_IDDittaStatus);
        map.Column("IDMastro", m_IDMastro, m_IDMastroLength, m_IDMastroStatus);
        map.Column("Nome", m_Nome, m_NomeLength, m_NomeStatus);
        map.Column("Tipo", m_Tipo, m_TipoLength, m_TipoStatus);
        map.Column("Dare", m_Dare, m_DareLength, m_DareStatus);
        map.Column("Avere", m_Avere, m_AvereLength, m_AvereStatus);
        map.Column("Saldo", m_Saldo, m_SaldoLength, m_SaldoStatus);
        map.Column("Type", m_Type, m_TypeLength, m_TypeStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        // Markers are filled by position, so this order must stay that of the WHERE clause. The
        // first two are both LONG: swapped, they would still compile and look up the wrong row.
        map.Param(m_IDDittaParam);
        map.Param(m_IDContoParam);
        map.Param(m_TypeParam);
    }
};

class CContiSet : public db::CCommand<db::CAccessor<_CContiSetAccessor>> {};

} // namespace ANAGRAFICHE
