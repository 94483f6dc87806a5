// Detached Ed25519 signatures of setup packages: a package is run only when the maker's
// signature over its exact bytes verifies against the public key of the settings.
#pragma once

#include <wx/string.h>

#include <string>

// Size of a signature file.
constexpr size_t kSetupSignatureBytes = 64;

// True when the signature (the raw bytes of the ".sig" file) is the maker's signature of the
// file; false for a missing or unreadable file, a signature of the wrong size, a public key
// that is not 64 hex digits, or any mismatch.
bool VerifySetupSignature(const wxString& strFile, const std::string& signature, const wxString& strPublicKeyHex);
