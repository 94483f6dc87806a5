// The firm's maintainers (table Manutentori), one by key. Lists open it with their own text,
// such as "SELECT * FROM Manutentori WHERE IDManutentore > ? ORDER BY RagSoc, Nome, Cognome" and 0.
// Updatable: accessor 0 holds the key alone, accessor 1 every other column; a row is
// inserted by opening with a key that selects nothing (0) and inserting through accessor 1,
// the database numbering the key.
// A new record starts zeroed: every value 0 or empty, every length 0, every status 0.
#pragma once

#include "db/Command.h"

class _CManutentoriSetAccessor {
public:
    LONG m_IDManutentore{};
    DBLENGTH m_IDManutentoreLength{};
    DBSTATUS m_IDManutentoreStatus{};
    wchar_t m_RagSoc[100 + 1]{};
    DBLENGTH m_RagSocLength{};
    DBSTATUS m_RagSocStatus{};
    wchar_t m_Nome[50 + 1]{};
    DBLENGTH m_NomeLength{};
    DBSTATUS m_NomeStatus{};
    wchar_t m_Cognome[50 + 1]{};
    DBLENGTH m_CognomeLength{};
    DBSTATUS m_CognomeStatus{};
    wchar_t m_TipoInd[20 + 1]{};
    DBLENGTH m_TipoIndLength{};
    DBSTATUS m_TipoIndStatus{};
    wchar_t m_Indirizzo[100 + 1]{};
    DBLENGTH m_IndirizzoLength{};
    DBSTATUS m_IndirizzoStatus{};
    wchar_t m_NumCiv[10 + 1]{};
    DBLENGTH m_NumCivLength{};
    DBSTATUS m_NumCivStatus{};
    wchar_t m_Cap[5 + 1]{};
    DBLENGTH m_CapLength{};
    DBSTATUS m_CapStatus{};
    wchar_t m_Comune[50 + 1]{};
    DBLENGTH m_ComuneLength{};
    DBSTATUS m_ComuneStatus{};
    wchar_t m_Provincia[10 + 1]{};
    DBLENGTH m_ProvinciaLength{};
    DBSTATUS m_ProvinciaStatus{};
    wchar_t m_Telefono[50 + 1]{};
    DBLENGTH m_TelefonoLength{};
    DBSTATUS m_TelefonoStatus{};
    wchar_t m_Cellulare[50 + 1]{};
    DBLENGTH m_CellulareLength{};
    DBSTATUS m_CellulareStatus{};
    wchar_t m_Documento[50 + 1]{};
    DBLENGTH m_DocumentoLength{};
    DBSTATUS m_DocumentoStatus{};

    LONG m_IDManutentoreParam{};

    static HRESULT GetDefaultCommand(const wchar_t** command);
    static void GetRowsetProperties(db::CDBPropSet* set);
    void BindColumns(db::ColumnMap& map);
    void BindParameters(db::ParamMap& map);
};

class CManutentoriSet : public db::CCommand<db::CAccessor<_CManutentoriSetAccessor>> {};
