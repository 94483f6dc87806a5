// The fields of one category of the export field catalogue, by name: the catalogue's record
// with the category as a bound parameter, so that any category text (an apostrophe
// included) selects exactly its own rows.
#pragma once

#include "core/records/CampiSet.h"

#include <wx/string.h>

class _CCampiCategoriaSetAccessor : public _CCampiSetAccessor {
public:
    // The lowest id listed is above m_IDCampoParam.
    wchar_t m_TabUtenteParam[50 + 1]{};

    static HRESULT GetDefaultCommand(const wchar_t** command);
    void BindParameters(db::ParamMap& map);
    // Sets the category parameter; false when the text is longer than any category can be.
    bool SetCategoria(const wxString& categoria);
};

class CCampiCategoriaSet : public db::CCommand<db::CAccessor<_CCampiCategoriaSetAccessor>> {};
