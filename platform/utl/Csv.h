// One field of a delimited text file as spreadsheets read it (RFC 4180): a field that holds the
// separator, a double quote, a carriage return or a line feed is enclosed in double quotes with
// its quotes doubled; any other field is written as it is, so files whose values need no
// quoting keep every byte.
#pragma once

#include <wx/string.h>

wxString CsvField(const wxString& field, wxUniChar separator);
