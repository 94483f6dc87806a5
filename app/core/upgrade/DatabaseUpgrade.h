// The schema upgrade of the main database: reads the version in Informazioni and raises the
// database one step at a time to the current version (23). Versions below 5 are refused; at
// 18 and 19 the old tables are converted into the current ones (OldDatabaseConversion.h).
//
// Each step runs in one transaction and writes its new version last, so a step that fails
// leaves the database at the version before it, unchanged. (The steps that copy whole tables
// out of the earlier product's template do that copy just before their transaction and drop
// the copied tables again when the step fails; a copy left by an attempt that the program did
// not live to commit is recognised by the template's layout and rows and made again.)
//
// A server database is only raised from version 20 on: the steps before need the earlier
// product's template and the conversion needs a database file, so a server database below 20
// is refused before anything changes.
#pragma once

#include "db/DataSource.h"
#include "db/Session.h"

#include <wx/string.h>

#include <functional>

class CDatabaseUpgrade {
public:
    // Shows a message and returns the answer (IDOK, IDYES, IDNO); AfxMessageBox unless
    // replaced.
    using MessageBoxFn = std::function<int(const wxString& text, long style)>;

    // strProgramFolder: the program folder (Settings\Directory), whose Database folder holds
    // the earlier product's template "Dravena.mdb". strWorkFolder: a folder of this user's own
    // in which the conversion of an old database builds the new file.
    CDatabaseUpgrade(const wxString& strProgramFolder, const wxString& strWorkFolder);

    // Raises the database open on dataSource and session. True when it is at the current
    // version or above at the end; false after a refusal (with its message) or at the first
    // step that fails. The conversion of a version-18/19 file closes both and reopens them on
    // the converted file.
    bool Run(db::CDataSource& dataSource, db::CSession& session);

    void SetMessageBox(MessageBoxFn fn) { m_messageBox = std::move(fn); }

    // The version read at the start of the last Run (0 when none could be read).
    int GetStartVersion() const { return m_nStartVersion; }
    // The backup of the old file when the last Run converted one, else empty.
    const wxString& GetBackupPath() const { return m_strBackupPath; }

    // The earlier product's template database in the program folder.
    static wxString LegacyTemplatePath(const wxString& strProgramFolder);

private:
    int Message(const wxString& text, long style) const;
    bool ReadVersion(db::CSession& session, int& version) const;
    // The step from version `from`; when it succeeds, `next` is the version it led to.
    bool RunStep(int from, int& next, db::CDataSource& dataSource, db::CSession& session);

    wxString m_strProgramFolder;
    wxString m_strWorkFolder;
    MessageBoxFn m_messageBox;
    int m_nStartVersion = 0;
    wxString m_strBackupPath;
};
