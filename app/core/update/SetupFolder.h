// The private folder where a downloaded setup package waits to be run, and the names of its
// files there: the package, its signature, the mark left once it has been started, and
// downloads in progress under temporary names. Only a complete, verified download ever gets
// the package's name, so whatever carries that name may be offered.
#pragma once

#include <wx/string.h>

#include <string>

class CSetupFolder {
public:
    // Opens the folder, creating it (mode 0700) when missing. Not usable when it cannot be
    // made private or the package name is not a plain file name.
    explicit CSetupFolder(const wxString& strSetupName);

    bool IsOk() const { return !m_strFolder.empty(); }
    const wxString& GetFolder() const { return m_strFolder; }

    wxString Package() const;
    wxString Signature() const;
    wxString StartedMark() const;

    bool HasPackage() const;
    bool WasStarted() const;
    bool MarkStarted() const;
    // The signature kept beside the package; false when it cannot be read.
    bool ReadSignature(std::string& signature) const;

    // A new empty file for a download, under a temporary name that nothing offers; its
    // descriptor (closed on exec), or -1.
    int CreateTemporary(wxString& strPath) const;
    // Keeps the signature beside the download, then gives the download the package's name,
    // each durably (flushed, renamed, the folder flushed). On false the download is gone.
    bool Publish(const wxString& strTemporary, const std::string& signature) const;

    // Removes the package, its signature and its mark; false when the package or its
    // signature is still there.
    bool RemovePackage() const;
    // Removes downloads that a crash or a power failure cut off.
    void RemoveLeftovers() const;

private:
    wxString Path(const wxString& suffix) const;

    wxString m_strFolder;
    wxString m_strName;
};
