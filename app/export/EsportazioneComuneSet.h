// The export list of one town: the export join record with the occupant's town as a bound
// parameter, so that any town name (an apostrophe included) selects exactly its own visits.
#pragma once

#include "core/records/EsportazioneSet.h"

#include <wx/string.h>

class _CEsportazioneComuneSetAccessor : public _CEsportazioneSetAccessor {
public:
    wchar_t m_ComuneOccParam[50 + 1]{};

    // The export list's command with "AND Impianti.ComuneOcc = ? " before its ORDER BY.
    static HRESULT GetDefaultCommand(const wchar_t** command);
    void BindParameters(db::ParamMap& map);
    // Sets the town; false when the text is longer than any town can be.
    bool SetComune(const wxString& comune);
};

class CEsportazioneComuneSet : public db::CCommand<db::CAccessor<_CEsportazioneComuneSetAccessor>> {};
