// Where the update looks for new versions and how it checks and starts them. Every value is a
// profile setting (section "Update"), so that a firm, or a test on loopback, can point the
// program elsewhere; the defaults are the maker's.
#pragma once

#include <wx/string.h>

class CUpdateSettings {
public:
    // The values of the program's profile, defaults where a value is missing.
    static CUpdateSettings Load();

    wxString VersionUrl() const;   // the version file
    wxString SetupUrl() const;     // the setup package
    wxString SignatureUrl() const; // its detached signature, beside it

    wxString strServer;           // "https://host[:port]", no trailing slash needed
    wxString strVersionPath;      // path of the version file on the server
    wxString strSetupName;        // name of the setup package, on the server and here
    wxString strPublicKey;        // Ed25519 public key of the maker, 64 hex digits
    wxString strCAFile;           // certificates to trust instead of the system's; empty: the system's
    wxString strInstallerCommand; // command that installs the package; empty: the desktop's opener
    int nOpenAttempts = 3;        // attempts to open a remote file before giving up
    int nRetryPauseMs = 5000;     // pause between two attempts
    long long nMaxSetupBytes = 512LL << 20; // the largest setup package taken (Update\MaxSetupMB)
};
