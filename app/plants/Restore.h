// Bringing back a backup archive: the firm's values into the profile, the logo and the column
// layouts into the data folder, and the database staged as "vmrbck11.mdb" for the next start,
// which swaps it in. The open database is never touched. Nothing here shows a window.
//
// Everything is checked before anything changes: the archive must open whole, hold no entry
// that would leave its folder or is a link, hold a readable firm's data file and a database
// that opens as one of the program's. Only then are the profile values written and exactly
// the files the archive holds put in place, each by a rename of a whole copy, the database
// last. On any refusal the profile and the data folder stay as they were.
#pragma once

#include <wx/string.h>

class CProfile;

enum class RestoreResult {
    Ok,
    NotAnArchive,    // not a zip archive, cut short or damaged
    UnsafeEntry,     // an entry with "..", an absolute name, or a link
    NoFirmData,      // no "Manutentore.dat", or one that is not a string array
    NoDatabase,      // no database entry
    AccessDatabase,  // the database entry is an Access file of the Windows program
    ForeignDatabase, // the database entry is not one of the program's databases
    WriteFailed,     // the data folder could not take the files
};

struct RestoreOutcome {
    RestoreResult result = RestoreResult::NotAnArchive;
    int firmValues = 0;      // the strings of the firm's data file
    wxString databaseEntry;  // the entry staged
    wxString error;          // why, in English, for a log or a test
};

// The staged database in the data folder.
constexpr const char* kStagedDatabase = "vmrbck11.mdb";

RestoreOutcome RestoreBackup(const wxString& archivePath, const wxString& dataFolder, CProfile& profile);
