// Replacing a file that a user keeps so that a crash, a full disk or a second process never
// leaves half a file or no file: the new content goes to a temporary file in the target's
// own folder, reaches the disk (fsync), takes the mode and group of the file it replaces,
// is renamed over it, and the folder entry reaches the disk too. A reader sees either the
// whole old file or the whole new one.
//
// Every file the program and the libraries keep for the user is written through here.
#pragma once

#include <wx/string.h>

#include <chrono>
#include <cstddef>
#include <vector>

// A temporary file beside a target, to be written and then put in place by Commit.
// Destroyed without Commit, it removes the temporary file and leaves the target untouched.
class CDurableFile {
public:
    // Creates "<target>.XXXXXX.tmp" (mode 0600 while written). IsOpen tells whether it worked.
    explicit CDurableFile(const wxString& strTarget);
    ~CDurableFile();
    CDurableFile(const CDurableFile&) = delete;
    CDurableFile& operator=(const CDurableFile&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    // The descriptor to write through (for code that writes by itself); -1 when not open.
    int GetFd() const { return m_fd; }
    // The temporary file's name, for code that writes by name (it is still removed on failure).
    const wxString& GetTempPath() const { return m_strTemp; }
    const wxString& GetTarget() const { return m_strTarget; }

    // Appends bytes; false (and every later Commit fails) when the disk refuses them.
    bool Write(const void* pData, size_t nBytes);

    // Flushes the file, gives it the replaced file's mode and group (a new file gets the
    // mode the umask allows), renames it over the target and flushes the folder. On false the
    // target is as it was and GetError says why.
    bool Commit();
    // Removes the temporary file; the target stays as it was.
    void Abandon();

    const wxString& GetError() const { return m_strError; }

private:
    bool Fail(const wxString& strWhy);

    wxString m_strTarget;
    wxString m_strTemp;
    wxString m_strError;
    int m_fd = -1;
    bool m_bFailed = false;
    bool m_bDone = false;
};

// Puts a complete file already written under another name in the same folder (by a library
// that writes by name: SQLite, an image or zip writer) in place of the target, as Commit does.
// The temporary file is removed on failure. On false, pError (when given) says why.
bool DurableReplaceFile(const wxString& strTemp, const wxString& strTarget, wxString* pError = nullptr);

// Copies a file over a target durably (the target keeps its mode and group when it exists,
// otherwise it takes the source's permission bits within the umask).
bool DurableCopyFile(const wxString& strSource, const wxString& strTarget, wxString* pError = nullptr);

// Writes the whole content to the target durably.
bool DurableWriteFile(const wxString& strTarget, const void* pData, size_t nBytes, wxString* pError = nullptr);

// A fresh unique name beside the target ("<target>.XXXXXX.tmp"), created empty with mode 0600
// so that no one else can take it; empty when the folder refuses it.
wxString MakeTempFileBeside(const wxString& strTarget);

// Flushes a folder's entries (after a rename, create or delete in it).
bool SyncFolder(const wxString& strFolder);
// Flushes the folder that holds the file.
bool SyncFolderOf(const wxString& strFile);

// ---- What writers killed in the middle of their work leave behind

// A writer killed (or a machine that lost power) between making its temporary name and the
// rename leaves that name: "<target>.XXXXXX.tmp", and for a database written under it also
// SQLite's "-journal", "-wal", "-shm" and the presence lock's ".lck" beside it. A name is left
// over when nothing in it changed since `before` (the start of this run, before which every
// writer of this run began) and no process of this user has it open; only those are removed.

// When this process started (when its libraries were loaded).
std::chrono::system_clock::time_point ProcessStartTime();

// Removes the leftovers of writes to `target` (its temporary names alone: the folder may hold
// other programs' files). Returns what it removed.
std::vector<wxString> RemoveLeftoverTemps(const wxString& strTarget, std::chrono::system_clock::time_point before);

// Removes the leftovers of writes to any file of `folder`, a folder only this program writes in.
std::vector<wxString> RemoveLeftoverTempsIn(const wxString& strFolder, std::chrono::system_clock::time_point before);

// Removes, with everything in them, the subfolders of `folder` named `prefix` followed by the six
// characters of a mkdtemp name, that are left over (nothing in them changed since `before`,
// nothing in them open). Returns what it removed.
std::vector<wxString> RemoveLeftoverTempFolders(const wxString& strFolder, const wxString& strPrefix,
                                                std::chrono::system_clock::time_point before);
