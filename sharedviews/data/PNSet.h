// One first-note entry by its key (a caller's text may select it by another column, its value
// in m_IDPrimaNotaParam). A large record (notes): allocate it on the heap. Updatable;
// "... WHERE IDDitta = 0" or key 0 opens an empty rowset to insert into.
#pragma once

#include "db/Command.h"

namespace MOVIMENTI {

class _CPNSetAccessor {
public:
    LONG m_IDPrimaNota{};
    DATE m_Data{};
    wchar_t m_Descrizione[200 + 1]{};
    LONG m_IDDitta{};
    LONG m_IDFattura{};
    LONG m_IDRegIva{}; // the VAT register's account; null until a protocol number is given
    wchar_t m_Notes[150000 + 1]{};
    short m_Numerazione{};
    wchar_t m_Numero[10 + 1]{};
    LONG m_NumProt{};
    LONG m_IDPrimaNotaParam{};

    DBSTATUS m_IDPrimaNotaStatus{};
    DBSTATUS m_DataStatus{};
    DBSTATUS m_DescrizioneStatus{};
    DBSTATUS m_IDDittaStatus{};
    DBSTATUS m_IDFatturaStatus{};
    DBSTATUS m_IDRegIvaStatus{};
    DBSTATUS m_NotesStatus{};
    DBSTATUS m_NumerazioneStatus{};
    DBSTATUS m_NumeroStatus{};
    DBSTATUS m_NumProtStatus{};
    DBLENGTH m_IDPrimaNotaLength{};
    DBLENGTH m_DataLength{};
    DBLENGTH m_DescrizioneLength{};
    DBLENGTH m_IDDittaLength{};
    DBLENGTH m_IDFatturaLength{};
    DBLENGTH m_IDRegIvaLength{};
    DBLENGTH m_NotesLength{};
    DBLENGTH m_NumerazioneLength{};
    DBLENGTH m_NumeroLength{};
    DBLENGTH m_NumProtLength{};

    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT Data, Descrizione, IDDitta, IDFattura, IDPrimaNota, IDRegIva, Notes, Numerazione, Numero, "
                   L"NumProt FROM PrimaNota WHERE IDPrimaNota = ?";
        return S_OK;
    }
    // The empty rowset an invoice's posting inserts its entry into.
    static constexpr const wchar_t* kEmpty =
        L"SELECT Data, Descrizione, IDDitta, IDFattura, IDPrimaNota, IDRegIva, Notes, Numerazione, Numero, NumProt "
        L"FROM PrimaNota WHERE IDDitta = 0";
    // The posting of an invoice, its key in m_IDPrimaNotaParam.
    static constexpr const wchar_t* kByFattura =
        L"SELECT Data, Descrizione, IDFattura, IDDitta, IDPrimaNota, IDRegIva, Notes, Numerazione, Numero, NumProt "
        L"FROM PrimaNota WHERE IDFattura = ?";
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::Updatable);
    }
    void BindColumns(db::ColumnMap& map)
    {
        map.Accessor(0);
        map.Column("IDPrimaNota", m_IDPrimaNota, m_IDPrimaNotaLength, m_IDPrimaNotaStatus);
        map.Accessor(1);
        map.Column("Data", db::DBTYPE_DATE, m_Data, m_DataLength, m_DataStatus);
        map.Column("Descrizione", m_Descrizione, m_DescrizioneLength, m_DescrizioneStatus);
        map.Column("IDDitta", m_IDDitta, m_IDDittaLength, m_IDDittaStatus);
        map.Column("IDFattura", m_IDFattura, m_IDFatturaLength, m_IDFatturaStatus);
        map.Column("IDRegIva", m_IDRegIva, m_IDRegIvaLength, m_IDRegIvaStatus);
        map.Column("Notes", m_Notes, m_NotesLength, m_NotesStatus);
        map.Column("Numerazione", m_Numerazione, m_NumerazioneLength, m_NumerazioneStatus);
        map.Column("Numero", m_Numero, m_NumeroLength, m_NumeroStatus);
        map.Column("NumProt", m_NumProt, m_NumProtLength, m_NumProtStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        map.Param(m_IDPrimaNotaParam);
    }
};

class CPNSet : public db::CCommand<db::CAccessor<_CPNSetAccessor>> {};

} // namespace MOVIMENTI
