#include "core/update/SetupSignature.h"

#include <sodium.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace {

bool ReadFile(const wxString& strFile, std::vector<unsigned char>& bytes)
{
    std::ifstream in(strFile.fn_str(), std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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

} // namespace

bool VerifySetupSignature(const wxString& strFile, const std::string& signature, const wxString& strPublicKeyHex)
{
    static_assert(kSetupSignatureBytes == crypto_sign_BYTES);
    if (sodium_init() < 0 || signature.size() != crypto_sign_BYTES)
        return false;
    unsigned char key[crypto_sign_PUBLICKEYBYTES];
    if (!DecodeKey(strPublicKeyHex, key))
        return false;
    std::vector<unsigned char> bytes;
    if (!ReadFile(strFile, bytes))
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()), bytes.data(),
                                       bytes.size(), key)
        == 0;
}
