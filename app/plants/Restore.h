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

#include <string>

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
// Beside it, what the database in use was when the restore was staged (its size and a digest
// of its bytes): the start that carries the restore out compares, so that what was saved after
// the restore was staged is not thrown away without the user's word.
constexpr const char* kStagedBase = "vmrbck11.base";

// Stages the archive's database for the next start, with the state of the database the
// profile's connection names as the base it replaces.
RestoreOutcome RestoreBackup(const wxString& archivePath, const wxString& dataFolder, CProfile& profile);

// Records the database's present state as the base of the restore staged in `dataFolder`. False
// (and no record left) when the database cannot be read.
bool RecordStagedBase(const wxString& dataFolder, const wxString& database);
// True when the database is as it was recorded for the restore staged in `dataFolder`; false
// when it changed, cannot be read, or no base was recorded (a restore staged by an earlier
// version).
bool MatchesStagedBase(const wxString& dataFolder, const wxString& database);
// The database's size and a digest of all its bytes; empty when it cannot be read whole.
std::string DatabaseState(const wxString& database);
