// Values of the program's encoded configuration file (the update server's address and
// credentials, for example), looked up by key.
//
// The file is UTF-8 text. Its first line is "VMRCERT 1"; every further line holds one item as
// two base64 texts separated by one blank: the key's UTF-8 bytes, then the value's. Empty lines
// are ignored. Keys are compared exactly. The encoding keeps the values from being read at a
// glance; it is not encryption.
#pragma once

#include "win/types.h"

#include <wx/string.h>

#include <vector>

struct CERTITEM {
    wxString strKey;   // set by the caller
    wxString strValue; // filled by GetCertValue
};

// Non-zero when the file holds the item's key; its value is then in pItem->strValue (and
// emptied otherwise). A missing, unreadable or malformed file reads nothing.
BOOL GetCertValue(CERTITEM* pItem, const wxString& strFile);

// Writes the items as such a file, through a temporary file renamed over it.
bool WriteCertFile(const wxString& strFile, const std::vector<CERTITEM>& items);
