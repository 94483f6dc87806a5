// The weekly archive written at exit, on a worker thread: the program's progress window shows
// over the main window until the archive is closed, and the window thread keeps answering
// (it repaints and the bar moves) while the database is compacted and compressed.
#pragma once

#include "plants/Backup.h"

#include <functional>

class CElabDlg;
class wxWindow;

// The work of a backup, run on the worker thread; it moves the progress as it goes.
using BackupWork = std::function<BackupResult(BackupProgress&)>;

// Runs `work` on a worker thread and returns its result once it has ended. With a parent the
// progress window shows modal meanwhile (the other windows take no input); without one
// (no window left, or no display) the call just waits.
BackupResult RunBackupWithProgress(wxWindow* parent, const BackupWork& work);

// The automatic archive of an exit, written as above.
BackupResult WriteExitBackup(wxWindow* parent, const BackupSources& sources, const wxString& archivePath);

// Called on the window thread at each turn of the wait, with the progress window shown and
// up to date; for tests. An empty function stops the calls.
void SetBackupWaitObserver(std::function<void(CElabDlg&)> observer);
