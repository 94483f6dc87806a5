// One VAT rate by company and key. Updatable.
#pragma once

#include "db/Command.h"

namespace TABELLE {

// Record and command text for one row of Iva. The caller sets the two parameter fields and opens
// the set; the column fields then hold the row that was fetched.
class _CIvaSetAccessor {
public:
    LONG m_IDIva{};
    // Each column has a length and a status beside its value. The status has to be checked before
    // the value is used, since a null column is reported there.
    DBLENGTH m_IDIvaLength{};
    DBSTATUS m_IDIvaStatus{};
    // The extra element holds the terminator, so ten characters fit.
    wchar_t m_Codice[10 + 1]{};
    DBLENGTH m_CodiceLength{};
    DBSTATUS m_CodiceStatus{};
    wchar_t m_Descrizione[100 + 1]{};
    DBLENGTH m_DescrizioneLength{};
    DBSTATUS m_DescrizioneStatus{};
    LONG m_IDConto{};
    DBLENGTH m_IDContoLength{};
    DBSTATUS m_IDContoStatus{};
    LONG m_IDContoInd{};
    DBLENGTH m_IDContoIndLength{};
    DBSTATUS m_IDContoIndStatus{};
    LONG m_IDDitta{};
    DBLENGTH m_IDDittaLength{};
    DBSTATUS m_IDDittaStatus{};
    float m_Indetraibile{};
    DBLENGTH m_IndetraibileLength{};
    DBSTATUS m_IndetraibileStatus{};
    float m_Valore{};
    DBLENGTH m_ValoreLength{};
    DBSTATUS m_ValoreStatus{};
    short m_Ventilazione{};
    DBLENGTH m_VentilazioneLength{};
    DBSTATUS m_VentilazioneStatus{};
    // Kept apart from m_IDDitta and m_IDIva, so that fetching a row doesn't overwrite the search
    // values.
    LONG m_IDDittaParam{};
    LONG m_IDIvaParam{};

    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT Codice, Descrizione, IDConto, IDContoInd, IDDitta, IDIva, Indetraibile, Valore, Ventilazione FROM Iva WHERE IDDitta = ? AND IDIva = ?";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::Updatable);
    }
    void BindColumns(db::ColumnMap& map)
    {
        // The key sits alone in accessor 0, so work done through accessor 1 leaves IDIva out.
        // Columns are bound by name, which is why IDIva can come first here though the SELECT
        // lists it sixth.
        map.Accessor(0);
        map.Column("IDIva", m_IDIva, m_IDIvaLength, m_IDIvaStatus);
        map.Accessor(1);
        map.Column("Codice", m_Codice, m_CodiceLength, m_CodiceStatus);
        map.Column("Descrizione", m_Descrizione, m_DescrizioneLength, m_DescrizioneStatus);
        map.Column("IDConto", m_IDConto, m_IDContoLength, m_IDContoStatus);
        map.Column("IDContoInd", m_IDContoInd, m_IDContoIndLength, m_IDContoIndStatus);
        map.Column("IDDitta", m_IDDitta, m_IDDittaLength, m_IDDittaStatus);
        map.Column("Indetraibile", m_Indetraibile, m_IndetraibileLength, m_IndetraibileStatus);
        map.Column("Valore", m_Valore, m_ValoreLength, m_ValoreStatus);
        map.Column("Ventilazione", m_Ventilazione, m_VentilazioneLength, m_VentilazioneStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        // Order must follow the markers, company and then key. Both are LONG, so a swap would
        // compile and look up another row.
        map.Param(m_IDDittaParam);
        map.Param(m_IDIvaParam);
    }
};

class CIvaSet : public db::CCommand<db::CAccessor<_CIvaSetAccessor>> {};

} // namespace TABELLE
