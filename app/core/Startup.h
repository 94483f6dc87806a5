// The steps of the start that work on files and the profile rather than on windows: the
// one-time import of the earlier product, the swap of a restored backup, the firm's data on
// the first run and the first maintainer.
#pragma once

#include "win/durable.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <chrono>

class CProfile;

namespace db {
class CSession;
}

// The program's command line, which has no options of its own: the first argument that is
// not a switch names a file to open instead of making a new document; the switches
// "-Embedding" and "-Automation" (any case, one or two dashes) start without the splash;
// other switches are passed over.
struct CCommandLineInfo {
    enum ShellCommand { FileNew, FileOpen };
    ShellCommand m_nShellCommand = FileNew;
    wxString m_strFileName;
    bool m_bShowSplash = true;
};
CCommandLineInfo ParseCommandLine(const wxArrayString& arguments);

// The database file named by a file connection string ("Data Source=..."); empty when there
// is none.
wxString DatabasePathOf(const wxString& connection);

// Copies a file durably (DurableCopyFile: a temporary name beside the target, flushed,
// renamed over it only when the copy is complete), so that a failure or a crash never leaves
// half a file or loses the old one. With `overwrite` false an existing target makes it fail.
bool CopyFileSafely(const wxString& from, const wxString& to, bool overwrite);

// Imports the data and settings of the earlier product, in its two stages, once per profile.
// False when the start must end (a folder could not be made; the message has been shown).
bool ImportFromEarlierProduct();

// Swaps a restored backup (vmrbck11.mdb in the per-user folder) in for the file database,
// once no other workstation has the database open, holding the exclusive presence lock until
// the restored file is in place. Waits a bounded time, with a small window that says so. What
// a write cut short left beside the old file (its journal) never reaches the restored one; the
// restored file is checked, and when it is not sound the old one is kept under another name
// and the user told where. When the database changed after the restore was staged, the user
// is asked first (with the date it was staged), before the lock is taken, so that the other
// workstations go on while the question waits: No drops the restore and keeps the database;
// Yes holds while the database stays as it was when asked (saved to meanwhile, it is asked
// again). No message waits for an answer while the lock is held. Another start of the same
// user's that ends the backup meanwhile (restores it, or drops it at the user's No) leaves word
// of it beside the backup; this start then tells the user what became of the restore and goes
// on with the database as it is, refusing nothing that is no longer pending.
void CompletePendingRestore(int waitMilliseconds = 10000);

// Removes what writers killed in an earlier run left (temporary names older than `before`
// that no process holds): at every start, of any database kind, beside the profile and the
// column layouts and the backup's temporary folders; the rest of the per-user data folder
// (logo, archives, a staged restore) and what is beside the file database only while no
// other workstation or run of the program has that database open (its exclusive presence
// lock), otherwise a later start does it; with a server database, the per-user folder whole.
void RemoveLeftoverTemporaries(std::chrono::system_clock::time_point before = ProcessStartTime());

// Inserts the firm's own maintainer, from the firm's data, when the table is empty.
void InsertFirstMaintainer(db::CSession& session);

// Tells the user when the settings could not be read at the start (the profile has then
// copied a damaged file aside, or refuses to write over a file it cannot read).
void ReportUnreadSettings(CProfile& profile);
