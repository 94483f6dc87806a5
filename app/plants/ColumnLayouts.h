// The column layouts of the lists: the five layout files of the user's data folder, their
// default descriptors, and the repairs a file from an older release or a damaged one needs.
// Kept apart from the frame so that the build's layout tool writes the shipped default
// Settings.dat with the same code.
#pragma once

#include "win/object.h"

#include <wx/string.h>

namespace layouts {

// The files in load and save order; the index is also the frame's LAYOUT value.
enum Which { Impianti, Frigo, Scambiatore, Cogeneratore, Magazzino, Count };

// Plants-like layouts have this many descriptors; the spare-parts layout kSpareParts.
constexpr int kPlantColumns = 38;
constexpr int kSpareParts = 10;
// Descriptors of the plants layout whose filter is a date (header item data 4).
constexpr int kInstallDate = 36;
constexpr int kLightingDate = 37;

// "Settings.dat", "FrigoSettings.dat", ...
wxString FileName(Which which);
// Descriptors a complete layout of this kind holds.
int DefaultSize(Which which);

// Appends the default descriptors of a layout to an empty array (the caller owns them).
void FillDefaults(Which which, CObArray& layout);
// Grows a layout that holds fewer descriptors than its kind to its full size with the
// default descriptors of the missing indexes, hidden; then gives every hidden descriptor the
// sort state -1. A null element (never written by us) is replaced by its default, hidden.
void Complete(Which which, CObArray& layout);
// Deletes the descriptors and empties the array.
void Free(CObArray& layout);

enum class LoadResult {
    Loaded,   // read from the file
    Defaults, // no file: the default layout
    KeptAside // the file could not be read: it was renamed and the defaults are used
};

// Loads one layout file into an empty array, completed (see Complete). A file that cannot
// be read is never lost: it is renamed to "<file>.damaged" (or "-2", "-3" ...) and its name
// goes to *pKeptAs.
LoadResult Load(const wxString& path, Which which, CObArray& layout, wxString* pKeptAs = nullptr);
// Writes a layout file durably (a crash leaves the old file whole). False with the reason.
bool Save(const wxString& path, const CObArray& layout, wxString* pError = nullptr);

} // namespace layouts
