// Detached Ed25519 signatures of setup packages: a package is run only when the maker's
// signature over its exact bytes and its version verifies against the public key of the
// settings.
//
// A signature file holds the 64 bytes of the signature followed by the package's version as
// the version file writes it ("1.0.1"). The maker signs that version text, a line feed and
// then the package's bytes, so that an older package, signed in its day, cannot be passed off
// as a newer one: the version it was signed with is the one it is taken for.
#pragma once

#include <wx/string.h>

#include <string>

// Size of the signature part of a signature file.
constexpr size_t kSetupSignatureBytes = 64;
// The longest version text a signature file may carry.
constexpr size_t kSetupVersionLimit = 32;

// True when the signature file (its raw bytes) is the maker's signature of the file with the
// version it names; that version then goes to strVersion. False for a missing or unreadable
// file, a signature file without a version or with a malformed one, a public key that is not
// 64 hex digits, or any mismatch.
bool VerifySetupSignature(const wxString& strFile, const std::string& signature, const wxString& strPublicKeyHex,
                          wxString* pVersion = nullptr);
