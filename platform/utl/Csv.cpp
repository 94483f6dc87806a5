/*
 * Encloses a value in quotes only when its characters require it: with the separator ; the text
 * a;"b" becomes "a;""b""".
 */
#include "utl/Csv.h"

wxString CsvField(const wxString& field, wxUniChar separator)
{
    const wxString special = wxString("\"\r\n") + separator;
    if (field.find_first_of(special) == wxString::npos)
        return field;
    wxString quoted = field;
    // Doubling comes before the enclosing quotes are added, since those must stay single.
    quoted.Replace("\"", "\"\"");
    return "\"" + quoted + "\"";
}
