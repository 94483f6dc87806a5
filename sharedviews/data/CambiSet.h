// One currency, with its exchange rate, by key. Updatable.
#pragma once

#include "db/Command.h"

namespace TABELLE {

// Reads and writes one row of Cambi, selected by m_IDCambioParam, which must be set before the
// command is opened. The row's values pass through the column members in both directions, with the
// key bound apart from the editable columns.
class _CCambiSetAccessor {
public:
    LONG m_IDCambio{};
    DBLENGTH m_IDCambioLength{};
    DBSTATUS m_IDCambioStatus{};
    wchar_t m_Descrizione[50 + 1]{};
    DBLENGTH m_DescrizioneLength{};
    DBSTATUS m_DescrizioneStatus{};
    wchar_t m_Simbolo[5 + 1]{};
    DBLENGTH m_SimboloLength{};
    DBSTATUS m_SimboloStatus{};
    wchar_t m_Stato[50 + 1]{};
    DBLENGTH m_StatoLength{};
    DBSTATUS m_StatoStatus{};
    // A float keeps about seven significant digits: a rate of 1936.27 is held as roughly
    // 1936.27002. Compare rates with a tolerance, and expect small differences when large amounts
    // are multiplied by it.
    float m_Valore{};
    DBLENGTH m_ValoreLength{};
    DBSTATUS m_ValoreStatus{};
    short m_Aggiornabile{};
    DBLENGTH m_AggiornabileLength{};
    DBSTATUS m_AggiornabileStatus{};
    LONG m_IDCambioParam{};

    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT Descrizione, IDCambio, Simbolo, Stato, Valore, Aggiornabile FROM Cambi WHERE IDCambio = ?";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::Updatable);
    }
    void BindColumns(db::ColumnMap& map)
    {
        map.Accessor(0);
        map.Column("IDCambio", m_IDCambio, m_IDCambioLength, m_IDCambioStatus);
        // Columns bound after this call are written together. Leaving it out would put them in
        // accessor 0 with the key.
        map.Accessor(1);
        map.Column("Descrizione", m_Descrizione, m_DescrizioneLength, m_DescrizioneStatus);
        map.Column("Simbolo", m_Simbolo, m_SimboloLength, m_SimboloStatus);
        map.Column("Stato", m_Stato, m_StatoLength, m_StatoStatus);
        map.Column("Valore", m_Valore, m_ValoreLength, m_ValoreStatus);
        map.Column("Aggiornabile", m_Aggiornabile, m_AggiornabileLength, m_AggiornabileStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        map.Param(m_IDCambioParam);
    }
};

class CCambiSet : public db::CCommand<db::CAccessor<_CCambiSetAccessor>> {};

} // namespace TABELLE
