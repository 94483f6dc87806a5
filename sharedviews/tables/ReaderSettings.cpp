/*
 * Derives the reader's settings path from the running application's name and looks up its port
 * there.
 */
#include "tables/ReaderSettings.h"

#include "utl/RegEx.h"

#include <wx/app.h>

wxString ReaderSettingsKey()
{
    // With no application object the path falls to Zorbenta's.
    const bool caspilo = wxTheApp && wxTheApp->GetAppName() == "Caspilo";
    return wxString(L"Software\\Velmora\\") + (caspilo ? L"Caspilo" : L"Zorbenta") + L"\\Hardware\\LetCodBarre";
}

bool IsReaderPortMissing()
{
    CRegEx reg;
    if (!reg.SetKey(ReaderSettingsKey(), true))
        return false;
    return reg.GetKeyValueString(L"Port").empty();
}
