// One row of the employees list. The view always gives its own text, a join of Dipendenti
// with Comuni that supplies every bound name (Comune among them); the default text lacks
// Comune and so does not open. Read-only; survives the commit and abort of the edits.
#pragma once

#include "db/Command.h"
#include "data/DipendentiListParams.h"

namespace ANAGRAFICHE {

// Receives the rows of the employees list into members bound by column name. The base class brings
// the five parameters and the BindParameters that sends them, so the list and its count query put
// the same values on the same markers. A caller sets the parameters, opens with its own text and
// moves from row to row, each move refilling the same buffers. One accessor is enough because
// nothing is written back.
class _CDipendentiListAccessor : public DipendentiListParams {
public:
    LONG m_IDDipendente{};
    DBLENGTH m_IDDipendenteLength{};
    DBSTATUS m_IDDipendenteStatus{};
    // The text widths equal those of the same columns in _CDipendentiSetAccessor. Change both
    // together, or a longer value arrives cut in the list.
    wchar_t m_Codice[10 + 1]{};
    DBLENGTH m_CodiceLength{};
    DBSTATUS m_CodiceStatus{};
    wchar_t m_Cognome[50 + 1]{};
    DBLENGTH m_CognomeLength{};
    DBSTATUS m_CognomeStatus{};
    wchar_t m_Nome[50 + 1]{};
    DBLENGTH m_NomeLength{};
    DBSTATUS m_NomeStatus{};
    wchar_t m_Indirizzo[150 + 1]{};
    DBLENGTH m_IndirizzoLength{};
    DBSTATUS m_IndirizzoStatus{};
    // Text from the joined table: the employee record itself holds the number IDComune instead, so
    // this column has no counterpart in _CDipendentiSetAccessor.
    wchar_t m_Comune[60 + 1]{};
    DBLENGTH m_ComuneLength{};
    DBSTATUS m_ComuneStatus{};
    wchar_t m_CodFisc[16 + 1]{};
    DBLENGTH m_CodFiscLength{};
    DBSTATUS m_CodFiscStatus{};
    wchar_t m_Qualifica[50 + 1]{};
    DBLENGTH m_QualificaLength{};
    DBSTATUS m_QualificaStatus{};
    wchar_t m_Telefono[15 + 1]{};
    DBLENGTH m_TelefonoLength{};
    DBSTATUS m_TelefonoStatus{};
    wchar_t m_Cellulare[15 + 1]{};
    DBLENGTH m_CellulareLength{};
    DBSTATUS m_CellulareStatus{};
    short m_Tipo{};
    DBLENGTH m_TipoLength{};
    DBSTATUS m_TipoStatus{};
    // Check the status before showing this date or the next. A null column leaves no usable value,
    // and 0 taken as a DATE is 30 December 1899.
    DATE m_DataLic{};
    DBLENGTH m_DataLicLength{};
    DBSTATUS m_DataLicStatus{};
    DATE m_DataAss{};
    DBLENGTH m_DataAssLength{};
    DBSTATUS m_DataAssStatus{};
    CURRENCY m_Dare{};
    DBLENGTH m_DareLength{};
    DBSTATUS m_DareStatus{};
    CURRENCY m_Avere{};
    DBLENGTH m_AvereLength{};
    DBSTATUS m_AvereStatus{};
    CURRENCY m_Saldo{};
    DBLENGTH m_SaldoLength{};
    DBSTATUS m_SaldoStatus{};

    // A text given in place of this one must carry five markers in the order of
    // DipendentiListParams, because the base class binds them by position.
    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT * FROM Dipendenti";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::ReadOnlyPreserved);
    }
    void BindColumns(db::ColumnMap& map)
    {
        // Binding by name leaves the column order of the list text free, but the text must return
        // each name used here, through an alias if needed.
        map.Column("IDDipendente", m_IDDipendente, m_IDDipendenteLength, m_IDDipendenteStatus);
        map.Column("Codice", m_Codice, m_CodiceLength, m_CodiceStatus);
        map.Column("Cognome", m_Cognome, m_CognomeLength, m_CognomeStatus);
        map.Column("Nome", m_Nome, m_NomeLength, m_NomeStatus);
        map.Column("Indirizzo", m_Indirizzo, m_IndirizzoLength, m_IndirizzoStatus);
        map.Column("Comune", m_Comune, m_ComuneLength, m_ComuneStatus);
        map.Column("CodFisc", m_CodFisc, m_CodFiscLength, m_CodFiscStatus);
        map.Column("Qualifica", m_Qualifica, m_QualificaLength, m_QualificaStatus);
        map.Column("Telefono", m_Telefono, m_TelefonoLength, m_TelefonoStatus);
        map.Column("Cellulare", m_Cellulare, m_CellulareLength, m_CellulareStatus);
        map.Column("Tipo", m_Tipo, m_TipoLength, m_TipoStatus);
        // The type is named for the two dates because DATE is a double and would otherwise pass
        // for a number.
        map.Column("DataLic", db::DBTYPE_DATE, m_DataLic, m_DataLicLength, m_DataLicStatus);
        map.Column("DataAss", db::DBTYPE_DATE, m_DataAss, m_DataAssLength, m_DataAssStatus);
        map.Column("Dare", m_Dare, m_DareLength, m_DareStatus);
        map.Column("Avere", m_Avere, m_AvereLength, m_AvereStatus);
        map.Column("Saldo", m_Saldo, m_SaldoLength, m_SaldoStatus);
    }
};

class CDipendentiList : public db::CCommand<db::CAccessor<_CDipendentiListAccessor>> {};

} // namespace ANAGRAFICHE
