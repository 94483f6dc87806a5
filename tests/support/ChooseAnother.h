// What a refusal asks of the user after naming the row another workstation deleted: the feminine
// rows ("la banca", "l'unità di misura", …) take "un'altra".
#pragma once

#include <wx/string.h>

namespace testenv {

inline wxString ChooseAnother(const wxString& named)
{
    for (const wchar_t* feminine : {L"la ", L"l'aliquota", L"l'unità"})
        if (named.StartsWith(feminine))
            return L"sceglierne un'altra";
    return L"sceglierne un altro";
}

} // namespace testenv
