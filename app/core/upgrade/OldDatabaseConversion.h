// Conversion of a database of the old layout (version 18 or 19: plants in Controlli, visits
// in Verifiche) into the version-20 layout.
//
// The new database is a copy of the earlier product's template, filled row by row from the
// old file: every row gets the key its new table gives it, and every reference is translated
// through a table of old and new keys while it is copied, so that no row can end up on
// another row's parent whatever order the old keys were in. From its first read of the old
// file until the new file is in place the conversion holds the file's exclusive presence
// lock, so no other workstation can write a row that would be in neither file; it reads a
// copy taken under that lock. The old file is kept beside the new one as
// "Backup51-<ddmmyyyy>.mdb", and the new one takes its name, mode and group (durably, see
// win/durable.h); the program's data source and session are reopened from the string they
// were opened from.
#pragma once

#include "db/DataSource.h"
#include "db/Session.h"

#include <wx/string.h>

#include <functional>

class COldDatabaseConversion {
public:
    // strLegacyTemplate: the earlier product's template database (Database/Dravena.mdb of the
    // program folder). strWorkFolder: a folder of this user's own (the per-user folder will
    // do); the new file is built in its subfolder "Conversione", removed afterwards.
    COldDatabaseConversion(const wxString& strLegacyTemplate, const wxString& strWorkFolder);

    // Converts the file database open on dataSource and session. True: both are open on the
    // converted file, at the old file's path, which holds version 20. False: the old file is
    // in place as it was (a file opened read-only or that this user may not write, or one
    // that another workstation has open, is refused), or, when only the reopening failed, the
    // whole converted file is; the data source and session are open again when they could be
    // reopened.
    bool Run(db::CDataSource& dataSource, db::CSession& session);

    // The backup of the old file written by the last run, empty before.
    const wxString& GetBackupPath() const { return m_strBackupPath; }

    // "Backup51-<ddmmyyyy>.mdb" in the folder of the old file, with today's date.
    static wxString BackupPathFor(const wxString& strOldFile);

    // Called when the new file is complete, just before the old one is replaced (a test
    // writes to the old file from another connection there).
    void SetBeforeReplace(std::function<void()> fn) { m_beforeReplace = std::move(fn); }

private:
    // The old file kept as its backup, then replaced by the new one; the backup's path is kept
    // as soon as it is written. False when either copy failed.
    bool ReplaceOldFile(const wxString& oldPath, const wxString& newPath);

    wxString m_strLegacyTemplate;
    wxString m_strWorkFolder;
    wxString m_strBackupPath;
    std::function<void()> m_beforeReplace;
};
