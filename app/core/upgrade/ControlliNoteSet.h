// The note of one old plant, read apart from the rest of its row.
#pragma once

#include "db/Command.h"

class _CControlliNoteSetAccessor {
public:
    wchar_t m_Note[49999 + 1]{};
    DBLENGTH m_NoteLength{};
    DBSTATUS m_NoteStatus{};

    LONG m_Scheda_nParam{};

    static HRESULT GetDefaultCommand(const wchar_t** command);
    static void GetRowsetProperties(db::CDBPropSet* set);
    void BindColumns(db::ColumnMap& map);
    void BindParameters(db::ParamMap& map);
};

class CControlliNoteSet : public db::CCommand<db::CAccessor<_CControlliNoteSetAccessor>> {};
