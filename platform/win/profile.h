// The application profile: integer, string and binary values in named sections, as the
// class library's profile functions keep them in the registry.
//
// One profile is one text file (wxFileConfig): the per-user profile of <vendor>/<product> is
// $XDG_CONFIG_HOME/<vendor>/<product>.conf, the installer's machine-wide values the first
// <vendor>/<product>.conf found in $XDG_CONFIG_DIRS (read-only). A section may name a
// sub-key with backslashes ("Hardware\LetCodBarre"). Names are compared without regard to
// case, as registry names are, and may hold any character. Binary values are kept as base64.
//
// Every write reaches the disk before it returns, through a temporary file renamed over the
// profile (the durable replacement), so that a reader in another process sees the whole old
// file or the whole new one, and a crash loses nothing already written and never leaves half
// a file or none. A profile written meanwhile by another process (a second copy of the
// program) is read again before each access, so that neither copy undoes the other's values.
//
// A file that cannot be read is never written over: while it cannot be read (an I/O or
// permission error) every write is refused and the values read last, or the defaults, stay.
// A file that reads but is damaged (not UTF-8 text, NUL bytes, lines that are no value or
// section) is first copied aside under a new name beside it ("<file>.damaged", then
// "<file>.damaged-2", ...); its readable values stay and the rest take their defaults.
// GetLoadState tells the program, which tells the user.
#pragma once

#include "win/types.h"

#include <wx/string.h>

#include <memory>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <vector>

class wxFileConfig;

class CProfile {
public:
    // A profile on the given file (need not exist yet); an empty name gives a profile kept
    // in memory only. A read-only profile refuses every write and never creates its file.
    explicit CProfile(const wxString& strFile = wxString(), bool bReadOnly = false);
    ~CProfile();
    CProfile(const CProfile&) = delete;
    CProfile& operator=(const CProfile&) = delete;

    // The per-user profile of a product (writable).
    static std::unique_ptr<CProfile> OpenUser(const wxString& strVendor, const wxString& strProduct);
    // The installer's machine-wide values of a product (read-only); null when there is none.
    static std::unique_ptr<CProfile> OpenMachine(const wxString& strVendor, const wxString& strProduct);

    static wxString UserFile(const wxString& strVendor, const wxString& strProduct);
    // The first existing machine-wide file of the product, or empty.
    static wxString FindMachineFile(const wxString& strVendor, const wxString& strProduct);

    // What the last reading of the file found.
    enum class LoadState {
        Ok,         // read, or no file yet
        Unreadable, // the file exists but could not be read: no write reaches it
        Damaged,    // read, but not all of it made sense: see GetDamagedCopy
    };
    LoadState GetLoadState();
    // Where the damaged file was copied before anything was written; empty when it could
    // not be copied (then every write is refused, as for an unreadable file) or for a
    // read-only profile.
    wxString GetDamagedCopy();

    const wxString& GetFile() const { return m_strFile; }
    bool IsReadOnly() const { return m_bReadOnly; }
    // The file exists on disk (always false for a profile kept in memory).
    bool FileExists() const;

    bool HasSection(const wxString& strSection);
    bool HasEntry(const wxString& strSection, const wxString& strEntry);

    // A missing value, or one that is not a whole number, gives the default.
    int GetProfileInt(const wxString& strSection, const wxString& strEntry, int nDefault);
    BOOL WriteProfileInt(const wxString& strSection, const wxString& strEntry, int nValue);

    wxString GetProfileString(const wxString& strSection, const wxString& strEntry,
                              const wxString& strDefault = wxString());
    BOOL WriteProfileString(const wxString& strSection, const wxString& strEntry, const wxString& strValue);

    // False, with the bytes emptied, when the value is missing or not binary.
    bool GetProfileBinary(const wxString& strSection, const wxString& strEntry, std::vector<BYTE>& data);
    BOOL WriteProfileBinary(const wxString& strSection, const wxString& strEntry, const BYTE* pData, UINT nBytes);

private:
    struct Stamp {
        bool exists = false;
        dev_t dev = 0;
        ino_t ino = 0;
        off_t size = 0;
        long long mtimeNs = 0;
        bool operator==(const Stamp&) const = default;
    };

    static Stamp StampOf(const wxString& file);
    static wxString KeyPath(const wxString& section, const wxString& entry);
    void RefreshLocked();
    void LoadLocked();
    void LoadTextLocked(const std::string& bytes);
    void KeepDamagedCopyLocked(const std::string& bytes);
    bool ReadLocked(const wxString& section, const wxString& entry, wxString& value);
    BOOL WriteLocked(const wxString& section, const wxString& entry, const wxString& value);

    wxString m_strFile;
    bool m_bReadOnly;
    std::mutex m_mutex;
    std::unique_ptr<wxFileConfig> m_config;
    Stamp m_stamp;
    bool m_bStale = false;      // the values in memory may differ from the file: read again
    LoadState m_state = LoadState::Ok;
    bool m_bWritable = true;    // the file may be replaced (read, or copied aside when damaged)
    Stamp m_damagedStamp;       // the damaged file already copied aside
    wxString m_strDamagedCopy;
};

// The process-wide profile of the program, set up at start with its maker and product. Until
// then it is the per-user profile named by the wx application's vendor and application names,
// or, without them, a profile kept in memory.
void SetAppProfile(std::unique_ptr<CProfile> profile);
CProfile& GetAppProfile();
