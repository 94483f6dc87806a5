// The update's rules and checks without windows: the version number, the connection check,
// the signature check, the timed check's day rule, the private setup folder and the retries
// of a request.
#include "core/update/Connectivity.h"
#include "core/update/HttpTransfer.h"
#include "core/update/SetupFolder.h"
#include "core/update/SetupSignature.h"
#include "core/update/UpdateCheck.h"
#include "core/update/VersionRule.h"

#include "TestEnv.h"
#include "TestHttpsServer.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Checks the update's rules one at a time, with no window opened. Version text, route tables and
// dates go in as plain values and come back as answers. The signature cases share a fixture that
// makes a fresh key pair and a package file, then signs variations of it. The folder cases work on
// the real private setup folder, so they depend on what the steps before them left there. The
// transfer cases drive CHttpTransfer against the loopback server and count the requests that
// reached it.
TEST(UpdateVersionRule, NumberAndTextAsTheServerFileGivesThem)
{
    struct Case {
        const char* file;
        const char* text;
        int number;
        bool newer;
    } cases[] = {
        {"1.0.0", "1.0.0", 100, false},
        {"1.0.1", "1.0.1", 101, true},
        {"1.0.12", "1.0.1", 101, true},
        {"2.0.0", "2.0.0", 200, true},
        {"1.0.0.9", "1.0.0.9", 1009, true},
        {"1.1", "1.1", 11, false},
        {"3.10", "3.1", 31, false},
        {"   1.0.1", "   1.0.1", 101, true},
        {"1.0.1\r\n", "1.0.1", 101, true},
        {"v1.0.1", "v1.0.1", 0, false},
        {"nessun punto", "1.0.0", 100, false},
        {"", "1.0.0", 100, false},
        {"99999999999.0.0", "99999999999.0.0", INT_MAX, true},
    };
    for (const Case& c : cases) {
        // Names the server text in a failure, since all the cases share the same three
        // expectations.
        SCOPED_TRACE(c.file);
        const UpdateVersion v = ReadVersionText(wxString::FromUTF8(c.file));
        EXPECT_EQ(v.strText, wxString::FromUTF8(c.text));
        EXPECT_EQ(v.nNumber, c.number);
        EXPECT_EQ(IsNewerVersion(v), c.newer);
    }
}

// HasDefaultRoute takes the text of the kernel's IPv4 and IPv6 route tables as arguments, so the
// cases do not depend on the network of the machine that runs them.
TEST(UpdateConnectivity, DefaultRouteOnARealInterface)
{
    const std::string header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    // A default route has destination and mask both zero. The flags 0003 hold the bit for "up" (1)
    // and the bit for "gateway" (2).
    const std::string v4Default = header + "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
    const std::string v4Local = header + "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
    // The same default route with flags 0002: the gateway bit is there but the "up" bit is not, so
    // it must not count.
    const std::string v4Down = header + "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n";
    const std::string zero(32, '0');
    // In the IPv6 table a default route is an all-zero destination with prefix length 00. Its
    // flags come second to last, just before the interface name.
    const std::string v6Default = zero + " 00 " + zero + " 00 fd000000000000000000000000000001 00000400 00000002 00000000 00000003     eth0\n";
    // The kernel's "unreachable" default on loopback is no way out.
    const std::string v6Reject = zero + " 00 " + zero + " 00 " + zero + " ffffffff 00000001 00000000 00200200       lo\n";

    EXPECT_TRUE(HasDefaultRoute(v4Default, ""));
    // One table is enough: the IPv4 text has only a local network route here, and the IPv6 default
    // decides.
    EXPECT_TRUE(HasDefaultRoute(v4Local, v6Default));
    EXPECT_FALSE(HasDefaultRoute(v4Local, v6Reject));
    EXPECT_FALSE(HasDefaultRoute(v4Down, ""));
    // A table with nothing but its header, or no text at all, means no route and not an error.
    EXPECT_FALSE(HasDefaultRoute(header, ""));
    EXPECT_FALSE(HasDefaultRoute("", ""));

    SetConnectivityProbe([] { return false; });
    EXPECT_FALSE(IsInternetConnected());
    SetConnectivityProbe([] { return true; });
    EXPECT_TRUE(IsInternetConnected());
    // The probe is held outside the test, so the fake answer has to be taken away or it would
    // reach later tests in the same process.
    SetConnectivityProbe({});
}

// Each test gets its own key pair and its own copy of the package on disk. The file on disk and
// m_bytes start out equal; a test that rewrites the file makes the earlier signatures stop
// matching.
class UpdateSignature : public testing::Test {
protected:
    void SetUp() override
    {
        // sodium_init gives 0 the first time and 1 when the library is already set up, so only a
        // negative value is a failure.
        ASSERT_GE(sodium_init(), 0);
        crypto_sign_keypair(m_pk, m_sk);
        testenv::WriteFile(m_file, m_bytes);
    }
    // A signature file as the maker makes it: the signature of the version, a line feed and
    // the bytes, followed by the version.
    std::string Sign(const std::string& bytes, const unsigned char* sk, const std::string& version = "1.0.1") const
    {
        // The version comes first and is closed by a line feed, so the signature covers both the
        // version and the bytes, and changing either one breaks it.
        const std::string message = version + "\n" + bytes;
        std::string sig(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(message.data()), message.size(), sk);
        // The result is the 64 raw signature bytes followed by the version in clear: with "1.0.1"
        // that makes 69 bytes. The tests below cut at 64 to separate the two.
        return sig + version;
    }
    wxString Hex(const unsigned char* key) const
    {
        // Two hex digits for each key byte, plus the closing zero that sodium_bin2hex writes.
        char hex[2 * crypto_sign_PUBLICKEYBYTES + 1];
        sodium_bin2hex(hex, sizeof hex, key, crypto_sign_PUBLICKEYBYTES);
        return hex;
    }

    unsigned char m_pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char m_sk[crypto_sign_SECRETKEYBYTES];
    // Declared before m_file, which is built from it: members are initialised in the order they
    // are declared.
    testenv::TempDir m_dir;
    fs::path m_file = m_dir / "BrivoltaSetup.deb";
    std::string m_bytes = PackageBytes();

private:
    static std::string PackageBytes()
    {
        std::string bytes(100000, 'x');
        bytes.append("fine");
        return bytes;
    }
};

TEST_F(UpdateSignature, OnlyTheMakersSignatureOfTheExactBytesVerifies)
{
    const std::string good = Sign(m_bytes, m_sk);
    wxString version;
    EXPECT_TRUE(VerifySetupSignature(m_file.string(), good, Hex(m_pk), &version));
    EXPECT_EQ(version, "1.0.1");

    unsigned char otherPk[crypto_sign_PUBLICKEYBYTES], otherSk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(otherPk, otherSk);
    // The signature is well formed and covers the right bytes, so only the key can make it fail.
    EXPECT_FALSE(VerifySetupSignature(m_file.string(), Sign(m_bytes, otherSk), Hex(m_pk))) << "another key";
    EXPECT_FALSE(VerifySetupSignature(m_file.string(), good, Hex(otherPk))) << "another public key";
    // One byte less than a signature, so there is no room for a version either.
    EXPECT_FALSE(VerifySetupSignature(m_file.string(), good.substr(0, 63), Hex(m_pk))) << "short signature";
    // The extra byte lands in the version part, which then reads "1.0.1x" and no longer matches
    // what was signed.
    EXPECT_FALSE(VerifySetupSignature(m_file.string(), good + "x", Hex(m_pk))) << "long signature";
    // The version is signed with the bytes: an older package cannot be given a newer version.
    const std::string old = Sign(m_bytes, m_sk, "1.0.0");
    EXPECT_TRUE(VerifySetupSignature(m_file.string(), old, Hex(m_pk), &version));
    EXPECT_EQ(version, "1.0.0");
    // Keeps the 64 signature bytes made for 1.0.0 and puts another version behind them.
    EXPECT_FALSE(VerifySetupSignature(m_file.string(), old.substr(0, 64) + "2.0.0", Hex(m_pk))) << "version changed";
    EXPECT_FALSE(VerifySetupSignature(m_file.string(), old.substr(0, 64), Hex(m_pk))) << "no version";
    // A signature of the bytes alone names no version.
    std::string bare(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(bare.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(m_bytes.data()), m_bytes.size(), m_sk);
    EXPECT_FALSE(VerifySetupSignature(m_file.string(), bare, Hex(m_pk))) << "bytes alone";
    // These versions are signed properly with the right key, so a refusal can only come from the
    // form of the version: a line feed at the end, a space in front, 40 characters.
    for (const std::string& bad : {std::string("1.0.1\n"), std::string(" 1.0.1"), std::string(40, '1')})
        EXPECT_FALSE(VerifySetupSignature(m_file.string(), Sign(m_bytes, m_sk, bad), Hex(m_pk))) << bad;
    EXPECT_FALSE(VerifySetupSignature(m_file.string(), good, "")) << "no key";
    EXPECT_FALSE(VerifySetupSignature(m_file.string(), good, Hex(m_pk).Left(62))) << "short key";
    // The right length of 64 characters, but the last two are not hex digits. The line before
    // tests the length alone, with 62.
    EXPECT_FALSE(VerifySetupSignature(m_file.string(), good, Hex(m_pk).Left(62) + "zz")) << "not hex";
    EXPECT_FALSE(VerifySetupSignature((m_dir / "missing").string(), good, Hex(m_pk))) << "no file";

    // Comes last because it overwrites the file that the checks above need whole.
    testenv::WriteFile(m_file, m_bytes.substr(0, 50000));
    EXPECT_FALSE(VerifySetupSignature(m_file.string(), good, Hex(m_pk))) << "cut-off file";
}

TEST(UpdateTimedCheck, AtMostOnceADayAndAClockTurnedBackDoesNotBlockIt)
{
    // A fixed moment in place of the clock, with no fraction of a second, so that it survives
    // being written as text and read back.
    const wxDateTime now(15, wxDateTime::Mar, 2027, 10, 30, 0);
    const auto shown = [](const wxDateTime& t) { return CUpdateCheck::FormatShowDate(t); };
    EXPECT_EQ(shown(now), "15/03/2027 10:30:00");

    EXPECT_TRUE(CUpdateCheck::IsTimedCheckDue("", now));
    // A stored date that cannot be read makes the check due, as an empty one does. Text after a
    // good date spoils it too.
    EXPECT_TRUE(CUpdateCheck::IsTimedCheckDue("rovinato", now));
    EXPECT_TRUE(CUpdateCheck::IsTimedCheckDue("15/03/2027 10:30:00 e altro", now));
    EXPECT_FALSE(CUpdateCheck::IsTimedCheckDue(shown(now), now));
    EXPECT_FALSE(CUpdateCheck::IsTimedCheckDue(shown(now - wxTimeSpan::Hours(23)), now));
    EXPECT_FALSE(CUpdateCheck::IsTimedCheckDue(shown(now - wxDateSpan::Day()), now)) << "exactly a day";
    // The limit is one calendar day: exactly a day ago is not yet due, one second more is.
    EXPECT_TRUE(CUpdateCheck::IsTimedCheckDue(shown(now - wxDateSpan::Day() - wxTimeSpan::Second()), now));
    // A stored moment later than now makes the check due at once; otherwise a clock set back would
    // silence it until that moment came round again.
    EXPECT_TRUE(CUpdateCheck::IsTimedCheckDue(shown(now + wxDateSpan::Day()), now)) << "tomorrow";

    wxDateTime back;
    ASSERT_TRUE(CUpdateCheck::ParseShowDate(shown(now), back));
    EXPECT_EQ(back, now);
}

// Uses lstat so that a link to a private folder does not pass for the folder itself. The mask
// 07777 takes in the set-id and sticky bits as well, so the mode must be exactly 0700.
bool IsPrivateFolder(const wxString& folder)
{
    struct stat st;
    return lstat(folder.fn_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & 07777) == 0700;
}

TEST(UpdateSetupFolder, PrivateAndOnlyAPublishedDownloadCarriesThePackageName)
{
    CSetupFolder folder("BrivoltaSetup.deb");
    ASSERT_TRUE(folder.IsOk());
    EXPECT_TRUE(IsPrivateFolder(folder.GetFolder()));

    wxString temp;
    // The caller gets an open descriptor and the file's name, and has to close the descriptor
    // itself.
    const int fd = folder.CreateTemporary(temp);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "pacchetto", 9), 9);
    close(fd);
    EXPECT_FALSE(folder.HasPackage()) << "a download in progress is never a package";

    // Publish turns the temporary file into the package and stores the signature beside it. It
    // does not judge the signature: 64 letters are accepted here.
    ASSERT_TRUE(folder.Publish(temp, std::string(64, 's')));
    EXPECT_TRUE(folder.HasPackage());
    EXPECT_EQ(testenv::ReadFile(folder.Package().ToStdString()), "pacchetto");
    std::string signature;
    ASSERT_TRUE(folder.ReadSignature(signature));
    EXPECT_EQ(signature, std::string(64, 's'));
    EXPECT_FALSE(wxFileExists(temp));

    EXPECT_TRUE(folder.MarkStarted());
    EXPECT_TRUE(folder.WasStarted());

    // A second temporary file, to show which call clears what: RemovePackage takes the package,
    // its signature and the started mark, and RemoveLeftovers takes the unfinished download.
    wxString leftover;
    close(folder.CreateTemporary(leftover));
    EXPECT_TRUE(folder.RemovePackage());
    EXPECT_FALSE(folder.HasPackage());
    EXPECT_FALSE(folder.WasStarted());
    EXPECT_FALSE(wxFileExists(folder.Signature()));
    EXPECT_TRUE(wxFileExists(leftover));
    folder.RemoveLeftovers();
    EXPECT_FALSE(wxFileExists(leftover));
}

TEST(UpdateSetupFolder, RefusesALinkInPlaceOfTheFolderAndNamesThatAreNotPlain)
{
    EXPECT_FALSE(CSetupFolder("../BrivoltaSetup.deb").IsOk());
    EXPECT_FALSE(CSetupFolder("").IsOk());

    // The folder's path is the same for each object made with this name, so it can be replaced on
    // disk before the next one is constructed.
    const wxString folder = CSetupFolder("BrivoltaSetup.deb").GetFolder();
    ASSERT_FALSE(folder.empty());
    testenv::TempDir elsewhere;
    fs::remove_all(folder.ToStdString());
    fs::create_directory_symlink(elsewhere.path(), folder.ToStdString());
    EXPECT_FALSE(CSetupFolder("BrivoltaSetup.deb").IsOk());
    // Removes the link itself and not the folder it points to, which belongs to the TempDir.
    fs::remove(folder.ToStdString());

    // A folder left readable by others is made private again.
    fs::create_directory(folder.ToStdString());
    // Sets the mode outright, because the one create_directory gives depends on the process's
    // umask.
    chmod(folder.fn_str(), 0755);
    EXPECT_TRUE(CSetupFolder("BrivoltaSetup.deb").IsOk());
    EXPECT_TRUE(IsPrivateFolder(folder));
}

class UpdateTransfer : public testing::Test {
protected:
    CUpdateSettings Settings(int attempts) const
    {
        CUpdateSettings s;
        s.strServer = m_server.Url();
        s.strCAFile = m_server.CaFile().string();
        s.nOpenAttempts = attempts;
        // No pause between attempts, so the retry tests do not wait.
        s.nRetryPauseMs = 0;
        return s;
    }
    // The server writes its certificate into this folder, so the folder must be declared first: it
    // is then made before the server and removed after it.
    testenv::TempDir m_dir;
    testenv::TestHttpsServer m_server{m_dir.path()};
};

TEST_F(UpdateTransfer, ServerErrorsAreTriedAgainUpToTheBoundNotFoundIsNot)
{
    std::string body;
    // The last value is failFirst: two answers of 503, then the content. With three attempts
    // allowed, the third one succeeds.
    m_server.Serve("/a", {"contenuto", 200, testenv::TestHttpsServer::kWhole, testenv::TestHttpsServer::kWhole, 2});
    CHttpTransfer transfer(Settings(3), "VmrUpdate");
    EXPECT_TRUE(transfer.GetWithRetries(m_server.Url() + "/a", body, 1024).Succeeded());
    EXPECT_EQ(body, "contenuto");
    EXPECT_EQ(m_server.Requests("/a"), 3);

    // Ten failures against three attempts: the transfer gives up with the last status, 503, after
    // exactly three requests.
    m_server.Serve("/b", {"contenuto", 200, testenv::TestHttpsServer::kWhole, testenv::TestHttpsServer::kWhole, 10});
    const auto failed = transfer.GetWithRetries(m_server.Url() + "/b", body, 1024);
    EXPECT_FALSE(failed.Succeeded());
    EXPECT_EQ(failed.nHttpStatus, 503);
    EXPECT_EQ(m_server.Requests("/b"), 3);

    const auto missing = transfer.GetWithRetries(m_server.Url() + "/c", body, 1024);
    EXPECT_EQ(missing.nHttpStatus, 404);
    EXPECT_EQ(missing.ErrorText(), "Il file richiesto non è presente sul server.");
    // A 404 is a final answer, so one request is made although three are allowed.
    EXPECT_EQ(m_server.Requests("/c"), 1);
}

TEST_F(UpdateTransfer, TheServerCertificateIsChecked)
{
    std::string body;
    m_server.Serve("/a", {"contenuto"});
    CUpdateSettings s = Settings(1);
    testenv::TempDir otherDir;
    testenv::TestHttpsServer other(otherDir.path()); // a certificate the client does not trust
    s.strCAFile = other.CaFile().string();
    const auto result = CHttpTransfer(s, "VmrUpdate").Get(m_server.Url() + "/a", body, 1024);
    EXPECT_FALSE(result.Succeeded());
    EXPECT_EQ(result.ErrorText(), "Il certificato di sicurezza del server non è valido.");
    // The certificate is refused during the handshake, before a request is sent, so the server
    // counts none.
    EXPECT_EQ(m_server.Requests("/a"), 0);

    // Only HTTPS is spoken, whatever the settings say.
    const auto plain = CHttpTransfer(Settings(1), "VmrUpdate").Get("http://127.0.0.1:1/a", body, 1024);
    // The text is the one for a bad address and not for a failed connection, which shows the
    // scheme itself was refused.
    EXPECT_EQ(plain.ErrorText(), "L'indirizzo del server degli aggiornamenti non è valido.");
}

TEST_F(UpdateTransfer, ALongerAnswerThanTheLimitIsRefused)
{
    std::string body;
    m_server.Serve("/a", {std::string(5000, 'v')});
    const auto result = CHttpTransfer(Settings(1), "VmrUpdate").Get(m_server.Url() + "/a", body, 1024);
    EXPECT_FALSE(result.Succeeded());
    EXPECT_TRUE(body.size() <= 1024);

    // A download too: the file never holds more than the limit.
    const fs::path file = m_dir / "download";
    testenv::WriteFile(file, "");
    // Opened without O_CREAT, which is why the empty file is written first.
    const int fd = open(file.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // The limit is one byte below the 5000 the server sends; the next download, with a limit of
    // exactly 5000, goes through.
    const auto refused = CHttpTransfer(Settings(1), "BrivoltaSetup").Download(m_server.Url() + "/a", fd, 4999);
    EXPECT_FALSE(refused.Succeeded());
    EXPECT_LE(fs::file_size(file), 4999u);
    // The refused download may have moved the descriptor's position. Without going back to the
    // start, the second one could write behind the old bytes and leave a file longer than 5000.
    ASSERT_EQ(lseek(fd, 0, SEEK_SET), 0);
    EXPECT_TRUE(CHttpTransfer(Settings(1), "BrivoltaSetup").Download(m_server.Url() + "/a", fd, 5000).Succeeded());
    close(fd);
    EXPECT_EQ(fs::file_size(file), 5000u);
}


} // namespace
