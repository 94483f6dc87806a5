// An export template in memory and on disk: the field separator, the mail address and the
// rows, read from and written to "<name>.tram", and where templates are looked for.
//
// Templates live in two folders: the per-user one (<data folder>/Velmora/Brivolta/Modelli),
// where the editor writes, and the program folder's "Modelli" (profile Settings/Directory),
// which holds the shipped ones and is never written. A per-user template hides a shipped one
// of the same name.
//
// The file is the archive's: the separator index (32-bit), the address (string), then the
// rows as an object array (count, then each row with the class record of CRowModel the first
// time and a reference to it afterwards).
#pragma once

#include "export/RowModel.h"

#include <wx/string.h>

#include <memory>
#include <vector>

class CExportTemplate {
public:
    // Separator index 0 to 7 (kSeparatori); anything else read from a file becomes 0.
    int m_nSeparatore = 0;
    wxString m_strEmail;
    std::vector<std::unique_ptr<CRowModel>> m_rows;

    static constexpr int kSeparatoreCount = 8;
    // The names the editor shows for the separators, in index order.
    static const wxString kSeparatori[kSeparatoreCount];
    // The character a separator index stands for (';' for an index out of range).
    static wxUniChar SeparatorChar(int index);

    // Writes or reads the whole template; a damaged stream throws CArchiveException, the
    // template then holding nothing of it.
    void Serialize(CArchive& ar);
    void StoreTo(CArchive& ar) const;
    void LoadFrom(CArchive& ar);

    // Reads a template file. On failure (false) the template is empty and the message, in
    // Italian and naming the file, says why.
    bool Load(const wxString& path, wxString& message);
    // Writes the file durably: the old file stays whole until the new one is complete.
    // On failure the message, in Italian, names the file.
    bool Store(const wxString& path, wxString& message) const;

    // ---- where templates are ----
    static const wxString kExtension; // ".tram"
    // <per-user data folder>/Modelli, not created here.
    static wxString UserFolder();
    // <program folder>/Modelli; empty when the profile names no program folder.
    static wxString ProgramFolder();
    // The file of the template: the per-user one, or else the shipped one; empty when
    // neither exists or the name cannot be a template name.
    static wxString Locate(const wxString& name);
    // True when the name can be used as a file name in the template folder: not empty, no
    // "/" or "\", no "..", no control characters, not beginning with ".".
    static bool IsValidName(const wxString& name);
    // The per-user file of a valid name, checked to lie in the per-user folder; empty
    // otherwise.
    static wxString UserPath(const wxString& name);
};
