/*
 * Reads the Note column of the Controlli rows whose Scheda_n equals the parameter.
 */
#include "core/upgrade/ControlliNoteSet.h"

HRESULT _CControlliNoteSetAccessor::GetDefaultCommand(const wchar_t** command)
{
    *command = L"SELECT Note FROM Controlli WHERE Scheda_n = ?";
    return S_OK;
}

void _CControlliNoteSetAccessor::GetRowsetProperties(db::CDBPropSet* set)
{
    db::GetRowsetProperties(set);
}

void _CControlliNoteSetAccessor::BindColumns(db::ColumnMap& map)
{
    // Ordinal 1 is Note, the command's single column.
    map.Column(1, m_Note, m_NoteLength, m_NoteStatus);
}

void _CControlliNoteSetAccessor::BindParameters(db::ParamMap& map)
{
    // Set m_Scheda_nParam before opening.
    map.Param(m_Scheda_nParam);
}
