/*
 * Rebuilds in memory the message the maker signed and checks it against the detached signature
 * with libsodium. The version text and the key are checked first, so the package is read only when
 * both are well formed. The caller gets the version only after the signature has matched.
 */
#include "core/update/SetupSignature.h"

#include <sodium.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace {

bool AppendFile(const wxString& strFile, std::vector<unsigned char>& bytes)
{
    std::ifstream in(strFile.fn_str(), std::ios::binary);
    if (!in)
        return false;
    // Appends behind the version line already in the buffer; the whole package stays in memory
    // until the check ends.
    bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool DecodeKey(const wxString& strHex, unsigned char (&key)[crypto_sign_PUBLICKEYBYTES])
{
    const std::string hex = strHex.Strip(wxString::both).utf8_string();
    size_t length = 0;
    return hex.size() == 2 * crypto_sign_PUBLICKEYBYTES
        && sodium_hex2bin(key, sizeof key, hex.data(), hex.size(), nullptr, &length, nullptr) == 0
        && length == sizeof key;
}

// The version text of a signature file: printable ASCII, no blanks around it.
bool IsVersionText(const std::string& text)
{
    if (text.empty() || text.size() > kSetupVersionLimit || text.front() == ' ' || text.back() == ' ')
        return false;
    // Bytes above 0x7F fail whether char is signed (negative, below 0x20) or unsigned (above
    // 0x7E).
    for (const char c : text)
        if (c < 0x20 || c > 0x7E)
            return false;
    return true;
}

} // namespace

bool VerifySetupSignature(const wxString& strFile, const std::string& signature, const wxString& strPublicKeyHex,
                          wxString* pVersion)
{
    static_assert(kSetupSignatureBytes == crypto_sign_BYTES);
    // Exactly 64 bytes would be a signature without a version, so that length is refused too.
    if (sodium_init() < 0 || signature.size() <= crypto_sign_BYTES)
        return false;
    const std::string version = signature.substr(crypto_sign_BYTES);
    if (!IsVersionText(version))
        return false;
    unsigned char key[crypto_sign_PUBLICKEYBYTES];
    if (!DecodeKey(strPublicKeyHex, key))
        return false;
    std::vector<unsigned char> message(version.begin(), version.end());
    // Part of the signed bytes: without it no signature would match.
    message.push_back('\n');
    if (!AppendFile(strFile, message))
        return false;
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()), message.data(),
                                    message.size(), key)
        != 0)
        return false;
    if (pVersion)
        *pVersion = wxString::FromAscii(version.c_str());
    return true;
}
