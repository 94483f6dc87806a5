// How the text of the version file on the maker's server becomes a version number.
#pragma once

#include "Version.h"

#include <wx/string.h>

// The number this program's version has under the rule below.
constexpr int kProgramVersionNumber = BRIVOLTA_VERSION_NUMBER;

struct UpdateVersion {
    wxString strText; // the text as cut by the rule, shown to the user ("1.0.1")
    int nNumber = 0;  // the number compared with kProgramVersionNumber
};

// Text without any "." counts as "1.0.0". Otherwise it is cut one character after its last
// "." (1.0.12 gives 1.0.1), the dots are removed and the leading digits, after blanks, read
// as a decimal number: 1.0.0.9 gives 1009, 1.1 gives 11, a text starting with a letter 0.
UpdateVersion ReadVersionText(const wxString& strFile);

// True when the version is newer than this program.
inline bool IsNewerVersion(const UpdateVersion& version)
{
    return version.nNumber > kProgramVersionNumber;
}
