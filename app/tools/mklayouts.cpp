// mklayouts <output folder>
//
// Writes the default plants column layout, Settings.dat, into the program folder, with the
// same code that gives a first start its default layouts; the program copies it into the
// user's data folder at the first start. Run by the build.
#include "plants/ColumnLayouts.h"

#include <wx/filename.h>
#include <wx/init.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    wxInitializer init;
    const wxString folder = wxString::FromUTF8(argv[1]);
    wxFileName::Mkdir(folder, 0755, wxPATH_MKDIR_FULL);
    CObArray layout;
    layouts::FillDefaults(layouts::Impianti, layout);
    layouts::Complete(layouts::Impianti, layout);
    wxString error;
    const bool ok = layouts::Save(wxFileName(folder, layouts::FileName(layouts::Impianti)).GetFullPath(), layout, &error);
    layouts::Free(layout);
    if (!ok) {
        std::fprintf(stderr, "mklayouts: %s\n", static_cast<const char*>(error.utf8_str()));
        return 1;
    }
    return 0;
}
