/*
 * Moves a template between memory and its archive, and turns template names into paths. Load and
 * Store hand LoadFrom and StoreTo to the archive's file helpers and turn a failure into a message
 * for the user. Locate and UserPath both pass the name through IsValidName before building a path
 * from it.
 */
#include "export/ExportTemplate.h"

#include "win/folders.h"
#include "win/settings.h"

#include <wx/filename.h>

#include <cstdint>

const wxString CExportTemplate::kExtension = ".tram";

const wxString CExportTemplate::kSeparatori[kSeparatoreCount] = {
    "Punto e virgola", "Spazio", "Virgola", "Punto", "Due punti", "Punto interrogativo", "Punto esclamativo",
    "Barra verticale"};

namespace {

// Runs parallel to kSeparatori. Files store the index, not the character, so reordering either
// list changes what existing templates mean.
const wxUniChar kSeparatorChars[CExportTemplate::kSeparatoreCount] = {';', ' ', ',', '.', ':', '?', '!', '|'};

wxString Join(wxString folder, const wxString& name)
{
    // Trailing slashes go first, so "/a//" and "b" give "/a/b"; the length test keeps a lone "/"
    // from being emptied.
    while (folder.length() > 1 && folder.EndsWith("/"))
        folder.RemoveLast();
    return folder + "/" + name;
}

} // namespace

wxUniChar CExportTemplate::SeparatorChar(int index)
{
    return index >= 0 && index < kSeparatoreCount ? kSeparatorChars[index] : kSeparatorChars[0];
}

void CExportTemplate::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        StoreTo(ar);
    else
        LoadFrom(ar);
}

void CExportTemplate::StoreTo(CArchive& ar) const
{
    // LoadFrom reads in this same order; a change here needs the same change there.
    ar << m_nSeparatore << m_strEmail;
    ar.WriteCount(m_rows.size());
    for (const auto& row : m_rows)
        ar.WriteObject(row.get());
}

void CExportTemplate::LoadFrom(CArchive& ar)
{
    // Loading replaces the rows already held instead of adding to them.
    m_rows.clear();
    try {
        int separator = ar.ReadLong();
        m_nSeparatore = separator >= 0 && separator < kSeparatoreCount ? separator : 0;
        ar >> m_strEmail;
        const std::uint64_t count = ar.ReadCount();
        // Rows are appended as they arrive: a bogus count only runs into the end of the file.
        for (std::uint64_t i = 0; i < count; ++i) {
            CObject* object = ar.ReadOwnedObject(RUNTIME_CLASS(CRowModel));
            // The export and StoreTo use each row without a null test, so none may enter m_rows.
            if (!object)
                throw CArchiveException(CArchiveException::badIndex, ar.GetFileName(), "a null row");
            m_rows.emplace_back(static_cast<CRowModel*>(object));
        }
    } catch (...) {
        // A throw at the third of five rows would otherwise leave two rows and the new address
        // behind; the exception then goes on to the caller.
        m_nSeparatore = 0;
        m_strEmail.clear();
        m_rows.clear();
        throw;
    }
}

bool CExportTemplate::Load(const wxString& path, wxString& message)
{
    wxString why;
    if (ArchiveLoadFile(path, [this](CArchive& ar) { LoadFrom(ar); }, &why))
        return true;
    // Repeats the reset of LoadFrom for a failure that comes before LoadFrom has run, when the old
    // template would still be here.
    m_nSeparatore = 0;
    m_strEmail.clear();
    m_rows.clear();
    message = wxString::Format(
        wxString::FromUTF8("Il file \"%s\" non è un modello di esportazione valido o è danneggiato."), path);
    return false;
}

bool CExportTemplate::Store(const wxString& path, wxString& message) const
{
    wxString why;
    if (ArchiveStoreFile(path, [this](CArchive& ar) { StoreTo(ar); }, &why))
        return true;
    message = wxString::Format(wxString::FromUTF8("Impossibile salvare il modello nel file \"%s\"."), path);
    return false;
}

wxString CExportTemplate::UserFolder()
{
    return Join(GetUserDataFolder("Velmora", "Brivolta"), "Modelli");
}

wxString CExportTemplate::ProgramFolder()
{
    const wxString directory = GetSettingsDirectory();
    // Without the empty test, Join would give "/Modelli", a folder at the root.
    return directory.empty() ? wxString() : Join(directory, "Modelli");
}

wxString CExportTemplate::Locate(const wxString& name)
{
    if (!IsValidName(name))
        return wxString();
    // Looked for first, which is what lets a user's template hide the shipped one.
    const wxString user = Join(UserFolder(), name + kExtension);
    if (wxFileName::FileExists(user))
        return user;
    const wxString folder = ProgramFolder();
    if (folder.empty())
        return wxString();
    const wxString shipped = Join(folder, name + kExtension);
    return wxFileName::FileExists(shipped) ? shipped : wxString();
}

bool CExportTemplate::IsValidName(const wxString& name)
{
    if (name.empty() || name.StartsWith(".") || name.Contains("..") || name.Contains("/") || name.Contains("\\"))
        return false;
    for (wxUniChar c : name)
        if (c.GetValue() < 0x20 || c.GetValue() == 0x7F || (c.GetValue() >= 0x80 && c.GetValue() < 0xA0))
            return false;
    return true;
}

wxString CExportTemplate::UserPath(const wxString& name)
{
    if (!IsValidName(name))
        return wxString();
    const wxString folder = UserFolder();
    const wxString path = Join(folder, name + kExtension);
    wxFileName file(path);
    file.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    // DirName takes the whole text as a folder; otherwise "Modelli" would count as a file name and
    // drop out of the comparison. Both sides are normalized alike, so only a real difference of
    // folder gives the empty result.
    wxFileName base = wxFileName::DirName(folder);
    base.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    if (file.GetPath(wxPATH_GET_SEPARATOR) != base.GetPath(wxPATH_GET_SEPARATOR))
        return wxString();
    return path;
}
