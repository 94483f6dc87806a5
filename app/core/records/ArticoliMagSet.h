// Spare parts of the warehouse (table Articoli), one by key.
// Updatable: accessor 0 holds the key alone, accessor 1 every other column; a row is
// inserted by opening with a key that selects nothing (0) and inserting through accessor 1,
// the database numbering the key.
// A new record starts zeroed: every value 0 or empty, every length 0, every status 0.
// The record holds the photo (150,001 bytes) in place: allocate it on the heap, not on the stack.
#pragma once

#include "db/Command.h"

class _CArticoliMagSetAccessor {
public:
    LONG m_IDArticolo{};
    DBLENGTH m_IDArticoloLength{};
    DBSTATUS m_IDArticoloStatus{};
    wchar_t m_Codice[20 + 1]{};
    DBLENGTH m_CodiceLength{};
    DBSTATUS m_CodiceStatus{};
    wchar_t m_Descrizione[150 + 1]{};
    DBLENGTH m_DescrizioneLength{};
    DBSTATUS m_DescrizioneStatus{};
    LONG m_IDUM{};
    DBLENGTH m_IDUMLength{};
    DBSTATUS m_IDUMStatus{};
    float m_ScortaMin{};
    DBLENGTH m_ScortaMinLength{};
    DBSTATUS m_ScortaMinStatus{};
    CURRENCY m_Prezzo{};
    DBLENGTH m_PrezzoLength{};
    DBSTATUS m_PrezzoStatus{};
    wchar_t m_Marca[100 + 1]{};
    DBLENGTH m_MarcaLength{};
    DBSTATUS m_MarcaStatus{};
    wchar_t m_Fornitore[100 + 1]{};
    DBLENGTH m_FornitoreLength{};
    DBSTATUS m_FornitoreStatus{};
    float m_Carichi{};
    DBLENGTH m_CarichiLength{};
    DBSTATUS m_CarichiStatus{};
    float m_Scarichi{};
    DBLENGTH m_ScarichiLength{};
    DBSTATUS m_ScarichiStatus{};
    float m_Giacenza{};
    DBLENGTH m_GiacenzaLength{};
    DBSTATUS m_GiacenzaStatus{};
    float m_Riordino{};
    DBLENGTH m_RiordinoLength{};
    DBSTATUS m_RiordinoStatus{};
    BYTE m_Foto[150001]{};
    DBLENGTH m_FotoLength{};
    DBSTATUS m_FotoStatus{};

    LONG m_IDArticoloParam{};

    static HRESULT GetDefaultCommand(const wchar_t** command);
    static void GetRowsetProperties(db::CDBPropSet* set);
    void BindColumns(db::ColumnMap& map);
    void BindParameters(db::ParamMap& map);
};

class CArticoliMagSet : public db::CCommand<db::CAccessor<_CArticoliMagSetAccessor>> {};
