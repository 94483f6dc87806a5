// Conversion of a database of the old layout (version 18 or 19: plants in Controlli, visits
// in Verifiche) into the version-20 layout.
//
// The new database is a copy of the earlier product's template, filled row by row from the
// old file: every row gets the key its new table gives it, and every reference is translated
// through a table of old and new keys while it is copied, so that no row can end up on
// another row's parent whatever order the old keys were in. The old file is only read. When
// the new file is complete, the old one is kept beside it as "Backup51-<ddmmyyyy>.mdb" and
// the new one takes its name (copied under a temporary name beside it and renamed over it),
// and the program's data source and session are reopened on it.
#pragma once

#include "db/DataSource.h"
#include "db/Session.h"

#include <wx/string.h>

class COldDatabaseConversion {
public:
    // strLegacyTemplate: the earlier product's template database (Database/Dravena.mdb of the
    // program folder). strWorkFolder: a folder of this user's own (the per-user folder will
    // do); the new file is built in its subfolder "Conversione", removed afterwards.
    COldDatabaseConversion(const wxString& strLegacyTemplate, const wxString& strWorkFolder);

    // Converts the file database open on dataSource and session. True: both are open on the
    // converted file, at the old file's path, which holds version 20. False: the old file is
    // in place as it was, or, when only the reopening failed, the whole converted file is; the
    // data source and session are still open when the failure came before the backup, closed
    // from then on.
    bool Run(db::CDataSource& dataSource, db::CSession& session);

    // The backup of the old file written by the last run, empty before.
    const wxString& GetBackupPath() const { return m_strBackupPath; }

    // "Backup51-<ddmmyyyy>.mdb" in the folder of the old file, with today's date.
    static wxString BackupPathFor(const wxString& strOldFile);

private:
    wxString m_strLegacyTemplate;
    wxString m_strWorkFolder;
    wxString m_strBackupPath;
};
