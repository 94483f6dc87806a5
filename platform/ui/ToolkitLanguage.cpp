#include "ui/ToolkitLanguage.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <clocale>
#include <cstdlib>

bool UseToolkitLanguage(wxLanguage language)
{
    const wxLanguageInfo* info = wxLocale::GetLanguageInfo(language);
    if (!info)
        return false;
    // The toolkit's own texts come from the message catalogues, which a desktop's LANGUAGE
    // list would otherwise choose ahead of the locale.
    const wxString code = info->CanonicalName; // it_IT
    setenv("LANGUAGE", (code + ":" + code.BeforeFirst('_')).utf8_str(), 1);

    // Lives as long as the program: the toolkit reads the translations and the locale's
    // formats from it.
    static wxLocale* s_locale = nullptr;
    static bool s_ok = false;
    if (!s_locale || s_locale->GetLanguage() != language) {
        delete s_locale;
        s_locale = new wxLocale;
        wxLogNull quiet; // a missing locale is answered below, not with a message at start
        s_ok = s_locale->Init(language, wxLOCALE_LOAD_DEFAULT);
    }
    std::setlocale(LC_NUMERIC, "C");
    return s_ok;
}
