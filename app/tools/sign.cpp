// The release step's signing tool: makes the Ed25519 key pair the updates are signed with, and
// writes the detached signature of a package that the program's update verifies.
//
//   brivolta-sign keygen <secret key file>          writes the secret key (hex, mode 0600) and
//                                                   prints the public key for the settings
//   brivolta-sign sign <secret key file> <package> <version>
//                                                   writes <package>.sig: the 64 bytes of the
//                                                   signature of "<version>\n<package bytes>",
//                                                   then the version
#include <sodium.h>

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string ToHex(const unsigned char* bytes, size_t size)
{
    // sodium_bin2hex writes two digits a byte and a closing zero. The extra character makes room
    // for that zero and is then dropped, so 32 bytes give a text of 64.
    std::string hex(2 * size + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes, size);
    hex.pop_back();
    return hex;
}

bool ReadFile(const char* path, std::vector<unsigned char>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // Appends to what the vector already holds; Sign relies on this to put the package behind the
    // version line.
    bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Reaching the end of the file is normal here; only bad() tells of a read error.
    return !in.bad();
}

// Writes the file readable by its owner only, never over an existing key.
bool WriteSecret(const char* path, const std::string& text)
{
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return false;
    // A short write counts as failure, and fsync makes success mean that the key has been flushed
    // to the file.
    const bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && fsync(fd) == 0;
    // close comes first in the test so that the descriptor is released even when the write failed.
    return close(fd) == 0 && ok;
}

bool ReadSecret(const char* path, unsigned char (&secret)[crypto_sign_SECRETKEYBYTES])
{
    std::vector<unsigned char> text;
    if (!ReadFile(path, text))
        return false;
    // KeyGen ends the file with a newline, which sodium_hex2bin would refuse, as it is given no
    // characters to ignore.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    size_t length = 0;
    // A text that is too long or not hex fails the call; one that is too short decodes without
    // error, so the length is checked as well.
    return sodium_hex2bin(secret, sizeof secret, reinterpret_cast<const char*>(text.data()), text.size(), nullptr,
                          &length, nullptr)
            == 0
        && length == sizeof secret;
}

bool IsVersionText(const std::string& version)
{
    // Accepts 1 to 32 printable ASCII characters without a space at either end. A newline is
    // refused, so the first one in the signed message always ends the version.
    if (version.empty() || version.size() > 32 || version.front() == ' ' || version.back() == ' ')
        return false;
    for (const char c : version)
        if (c < 0x20 || c > 0x7E)
            return false;
    return true;
}

int KeyGen(const char* secretPath)
{
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    const bool ok = WriteSecret(secretPath, ToHex(sk, sizeof sk) + "\n");
    // Wiped before the result is examined, so both exits leave the array cleared.
    sodium_memzero(sk, sizeof sk);
    if (!ok) {
        std::cerr << "cannot write the secret key to " << secretPath << " (it must not exist yet)\n";
        return 1;
    }
    // The public key goes alone to standard output, with errors on the other stream, so it can be
    // captured directly.
    std::cout << ToHex(pk, sizeof pk) << "\n";
    return 0;
}

int Sign(const char* secretPath, const char* packagePath, const std::string& version)
{
    if (!IsVersionText(version)) {
        std::cerr << "not a version text: " << version << "\n";
        return 1;
    }
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    if (!ReadSecret(secretPath, sk)) {
        std::cerr << "cannot read the secret key " << secretPath << "\n";
        return 1;
    }
    // The version is signed together with the package, so neither can be changed without breaking
    // the signature. Version "1.2" and a 10-byte package make a 14-byte message.
    std::vector<unsigned char> message(version.begin(), version.end());
    message.push_back('\n');
    if (!ReadFile(packagePath, message)) {
        sodium_memzero(sk, sizeof sk);
        std::cerr << "cannot read " << packagePath << "\n";
        return 1;
    }
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr, message.data(), message.size(), sk);
    sodium_memzero(sk, sizeof sk);

    const std::string sigPath = std::string(packagePath) + ".sig";
    // The signature has a fixed length, so the version follows without a separator: "1.2" gives a
    // file of 67 bytes.
    std::ofstream out(sigPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(signature), sizeof signature);
    out.write(version.data(), static_cast<std::streamsize>(version.size()));
    // Closing flushes the buffer, so the test below also sees a late write error; a partial file
    // is then removed.
    out.close();
    if (!out) {
        std::cerr << "cannot write " << sigPath << "\n";
        std::remove(sigPath.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Must precede every other libsodium call. It returns 1 when already initialised, so only a
    // negative result is a failure.
    if (sodium_init() < 0)
        return 1;
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "keygen" && argc == 3)
        return KeyGen(argv[2]);
    if (command == "sign" && argc == 5)
        return Sign(argv[2], argv[3], argv[4]);
    std::cerr << "usage: brivolta-sign keygen <secret key file>\n"
                 "       brivolta-sign sign <secret key file> <package> <version>\n";
    // 2 marks wrong usage, while a command that ran and failed returns 1.
    return 2;
}
