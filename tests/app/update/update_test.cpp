// The update in real windows, against an HTTPS server on loopback: the check and its
// messages, the download with its progress window, stopping it, the signature check, and
// the package left for the next start.
#include "core/DownloadDialog.h"
#include "core/MainApp.h"
#include "core/update/Background.h"
#include "core/update/Connectivity.h"
#include "core/update/PendingSetup.h"
#include "core/update/SetupFolder.h"
#include "core/update/SetupLauncher.h"
#include "core/update/UpdateCheck.h"
#include "res/resource.h"
#include "win/profile.h"

#include "Gui.h"
#include "LocalMainApp.h"
#include "MessageBoxHook.h"
#include "TestEnv.h"
#include "TestHttpsServer.h"

#include <gtest/gtest.h>
#include <sodium.h>
#include <wx/gauge.h>
#include <wx/modalhook.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testenv::TestHttpsServer;

namespace {

// Runs the whole update through the calls the program itself uses: the menu handler,
// DownloadUpdate, the timed check and OfferPendingInstaller. The fixture points a fresh profile at
// the loopback server, a new public key and a small script that stands for the installer. Message
// boxes are answered by a hook whose answers are set before the step that opens them. Since a
// download blocks the test while its window is open, a Watch acts from a timer in the meantime.
// Results are read from the messages shown, the server's request counts, the setup folder and the
// file the script writes.
const wxString kOffline = "Occorre essere connessi ad internet per verificare gli aggiornamenti!";
const wxString kLatest = "Si sta utilizzando l'ultima versione del programma!";
const wxString kStop = "Scaricamento del file in corso, interrompere?";
const wxString kPending = "Aggiornamento per Brivolta disponibile, si desidera installarlo?";
const wxString kBadDownload = "Impossibile verificare la firma digitale del file di setup scaricato: il file è stato "
                              "eliminato e l'aggiornamento non verrà installato.";
const wxString kBadPending = "Il file di setup dell'aggiornamento in attesa non supera la verifica della firma "
                             "digitale ed è stato eliminato.";
const wxString kNotStarted = "Impossibile avviare l'installazione dell'aggiornamento!";

wxString Offer(const char* version)
{
    return wxString::Format("Disponibile l'aggiornamento alla versione %s del programma. Si desidera installarlo?",
                            version);
}

using Messages = std::vector<wxString>;

// Runs a step on the user-interface thread every few milliseconds, while the code under
// test waits for the network, until the step returns true.
class Watch {
public:
    // The handler keeps a pointer to this object, so a Watch is made as a local just before the
    // blocking call and must live until that call returns.
    explicit Watch(std::function<bool()> step) : m_step(std::move(step))
    {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            // A timer event may already be queued when the timer stops; the flag keeps a finished
            // step from running again.
            if (!m_bDone && m_step()) {
                m_bDone = true;
                m_timer.Stop();
            }
        });
        m_timer.Start(10);
    }
    // Still false after the blocking call if the step never met its condition. Tests check it,
    // because the expectations inside or after the step would otherwise say little.
    bool done() const { return m_bDone; }

private:
    std::function<bool()> m_step;
    wxTimer m_timer;
    bool m_bDone = false;
};

// Finds the window through its gauge's id, and returns null when there is none or when the gauge's
// parent is of another type. It searches anew at each call, so callers never keep a pointer to a
// window that has closed.
CDownloadDialog* ProgressWindow()
{
    wxWindow* gauge = wxWindow::FindWindowById(IDC_DOWNLOAD_PROGRESS);
    return gauge ? dynamic_cast<CDownloadDialog*>(gauge->GetParent()) : nullptr;
}

// A loopback port that refuses connections for as long as the object lives: bound but not
// listening, so that no other program (tests run side by side) can start listening on it.
class RefusingPort {
public:
    // The port is left at zero in the address, so the system picks a free one and getsockname
    // tells which. If any step fails m_port stays 0, and the test has to check for that.
    RefusingPort() : m_fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (m_fd >= 0 && bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0
            && getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            m_port = ntohs(addr.sin_port);
    }
    ~RefusingPort()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    int port() const { return m_port; }

private:
    int m_fd;
    int m_port = 0;
};

// Notes Settings\DtUpdShow at the moment each message box opens. Registered after the
// fixture's hook, it is asked first and lets that one answer.
class ShowDateAtEachMessage : public wxModalDialogHook {
public:
    ShowDateAtEachMessage() { Register(); }
    ~ShowDateAtEachMessage() override { Unregister(); }
    const std::vector<wxString>& seen() const { return m_seen; }

protected:
    // Runs before the dialog is shown, so the value noted is the one already in the profile when
    // the question appears.
    int Enter(wxDialog*) override
    {
        m_seen.push_back(GetAppProfile().GetProfileString("Settings", "DtUpdShow"));
        // wxID_NONE means no decision here, and the next hook is asked.
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    std::vector<wxString> m_seen;
};

// Profile, connectivity probe, end-of-program action and setup folder all live outside the
// fixture. SetUp replaces the first three and TearDown clears all four, so that no test sees what
// another left.
class Update : public testing::Test {
protected:
    static constexpr const char* kName = "BrivoltaSetup.deb";

    void SetUp() override
    {
        ASSERT_GE(sodium_init(), 0);
        crypto_sign_keypair(m_pk, m_sk);
        // Starts from a new profile, so Settings\DtUpdShow reads as empty until a test or the
        // program writes it.
        SetAppProfile(std::make_unique<CProfile>());
        CProfile& p = GetAppProfile();
        p.WriteProfileString("Update", "Server", m_server.Url());
        p.WriteProfileString("Update", "CAFile", m_server.CaFile().string());
        p.WriteProfileString("Update", "PublicKey", Hex(m_pk));
        // Takes the place of the real installer. The script writes its first argument to a
        // temporary name and then renames it, so the marker file is complete from the moment it
        // exists.
        p.WriteProfileString("Update", "InstallerCommand", m_script.string());
        p.WriteProfileInt("Update", "RetryPause", 0);
        // The installer of the tests notes the package it was given.
        testenv::WriteFile(m_script, "#!/bin/sh\nprintf '%s' \"$1\" > '" + m_marker.string() + ".tmp' && mv '"
                               + m_marker.string() + ".tmp' '" + m_marker.string() + "'\n");
        fs::permissions(m_script, fs::perms::owner_all);
        SetConnectivityProbe([] { return true; });
        // Counts the requests to end the program instead of ending the test run. The lambda refers
        // to this fixture, so TearDown has to remove it.
        SetEndProgramForSetup([this] { ++m_nEnded; });
    }

    void TearDown() override
    {
        // Lets any held reply finish before the server is destroyed; a test that stops a download
        // leaves one waiting.
        m_server.Release();
        // The suite may run in one process: leave the setup folder empty for the next test.
        CSetupFolder folder(kName);
        // Both calls are needed: removing the package does not touch unfinished downloads.
        folder.RemovePackage();
        folder.RemoveLeftovers();
        SetConnectivityProbe({});
        SetEndProgramForSetup({});
        SetAppProfile(nullptr);
    }

    static wxString Hex(const unsigned char* key)
    {
        char hex[2 * crypto_sign_PUBLICKEYBYTES + 1];
        sodium_bin2hex(hex, sizeof hex, key, crypto_sign_PUBLICKEYBYTES);
        return hex;
    }
    // A signature file as the maker makes it: the signature of the version, a line feed and
    // the bytes, followed by the version.
    static std::string Sign(const std::string& bytes, const unsigned char* sk, const std::string& version = "2.0.0")
    {
        const std::string message = version + "\n" + bytes;
        std::string sig(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(message.data()), message.size(), sk);
        return sig + version;
    }

    void ServeVersion(const std::string& text) { m_server.Serve("/script/VerBrivolta.txt", {text}); }
    void ServeSetup(TestHttpsServer::Reply reply)
    {
        // Signs the body before the next line moves it away. The signature covers the whole body
        // even when the reply is set to cut or hold it.
        m_server.Serve("/BrivoltaSetup.deb.sig", {Sign(reply.body, m_sk)});
        m_server.Serve("/BrivoltaSetup.deb", std::move(reply));
    }

    // A package waiting in the setup folder, as a finished download leaves it.
    void PlacePending(const std::string& bytes, const std::string& signature)
    {
        CSetupFolder folder(kName);
        wxString temp;
        const int fd = folder.CreateTemporary(temp);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        close(fd);
        ASSERT_TRUE(folder.Publish(temp, signature));
    }

    // Lists whatever is in the folder, including signatures, marks and unfinished downloads, so an
    // empty result means nothing at all was left.
    std::vector<std::string> SetupFolderFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(CSetupFolder(kName).GetFolder().ToStdString()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    wxString ShowDate() { return GetAppProfile().GetProfileString("Settings", "DtUpdShow"); }

    // The path the test installer was started with, once it has run. The installer runs
    // on its own; the limit only keeps a test that never starts it from hanging, and is
    // far beyond what a loaded machine needs.
    std::string StartedWith()
    {
        // Keeps handling window events while it waits. On a timeout the empty string makes the
        // caller's comparison fail. The marker is not removed afterwards, so a second start in the
        // same test could not be told from the first.
        if (!testenv::PumpUntil([this] { return fs::exists(m_marker); }, std::chrono::minutes(2)))
            return std::string();
        return testenv::ReadFile(m_marker);
    }

    // Calls the handler directly, so it returns only when the check is over, with its messages and
    // any download that followed.
    void Press()
    {
        wxCommandEvent event(wxEVT_MENU, ID_BUTTON_AGGIORNAMENTI);
        m_app->OnButtonAggiornamenti(event);
    }

    unsigned char m_pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char m_sk[crypto_sign_SECRETKEYBYTES];
    // Declared before the script, the marker and the server, which all build their paths from it.
    testenv::TempDir m_dir;
    fs::path m_script = m_dir / "install.sh";
    fs::path m_marker = m_dir / "installed";
    TestHttpsServer m_server{m_dir.path()};
    testenv::MessageBoxHook m_hook;
    testenv::LocalMainApp m_app;
    int m_nEnded = 0;
    // 300,000 bytes in all. A hold after 100,000 leaves two thirds still to come, and a cut at
    // half the size ends just where the second letter would begin.
    std::string m_setup = std::string(150000, 'a') + std::string(150000, 'b');
};

TEST_F(Update, CheckOffersANewerVersionAsCutAndNotesTheMomentWhateverTheAnswer)
{
    const struct {
        const char* file;
        const char* shown;
    } cases[] = {{"1.0.12\r\n", "1.0.1"}, {"2.0.0", "2.0.0"}, {"1.0.0.9", "1.0.0.9"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Emptied for each case, so that a date left by the one before cannot pass for a new one.
        GetAppProfile().WriteProfileString("Settings", "DtUpdShow", "");
        ServeVersion(c.file);
        m_hook.Answer(wxID_NO);
        ShowDateAtEachMessage atQuestion;
        // The date is stored in whole seconds and may lie up to a second before the real moment: a
        // press at 10:30:00.7 is stored as 10:30:00. The second taken off here allows for that.
        const wxDateTime before = wxDateTime::Now() - wxTimeSpan::Seconds(1);
        Press();
        EXPECT_EQ(m_hook.last(), Offer(c.shown));
        // Already written when the question opens, and kept after the answer No.
        ASSERT_EQ(atQuestion.seen().size(), 1u);
        // The date seen by the hook equals the one stored now, so the answer did not change it.
        EXPECT_EQ(atQuestion.seen()[0], ShowDate());
        wxDateTime shown;
        ASSERT_TRUE(CUpdateCheck::ParseShowDate(ShowDate(), shown)) << ShowDate();
        EXPECT_TRUE(shown.IsBetween(before, wxDateTime::Now()));
    }
    EXPECT_EQ(m_hook.messages().size(), 3u);
    EXPECT_EQ(m_nEnded, 0);
    // The answer No must not fetch any part of the package.
    EXPECT_EQ(m_server.Requests("/BrivoltaSetup.deb"), 0);
}

TEST_F(Update, CheckSaysTheVersionIsTheLatestWhenTheServerHasNoNewerOne)
{
    // An equal version, one whose number comes out lower (11 against 100), and text with no dot,
    // which counts as 1.0.0.
    for (const char* file : {"1.0.0", "1.1", "versione"}) {
        ServeVersion(file);
        Press();
    }
    EXPECT_EQ(m_hook.messages(), (Messages{kLatest, kLatest, kLatest}));
    // The button notes a date only when it has a newer version to offer.
    EXPECT_EQ(ShowDate(), "");
}

TEST_F(Update, CheckNeedsAConnectionAndRemembersOneOnceSeen)
{
    ServeVersion("1.0.0");
    SetConnectivityProbe([] { return false; });
    Press();
    EXPECT_EQ(m_hook.messages(), (Messages{kOffline}));
    // Offline, the check stops before it sends anything.
    EXPECT_EQ(m_server.Requests("/script/VerBrivolta.txt"), 0);
    EXPECT_FALSE(m_app->m_bOnline);

    SetConnectivityProbe([] { return true; });
    Press();
    EXPECT_TRUE(m_app->m_bOnline);
    // Offline again, but m_bOnline was set by the check before. It now goes straight to the
    // server, so two requests are counted and the offline message is not repeated.
    SetConnectivityProbe([] { return false; });
    Press();
    EXPECT_EQ(m_hook.messages(), (Messages{kOffline, kLatest, kLatest}));
    EXPECT_EQ(m_server.Requests("/script/VerBrivolta.txt"), 2);
}

TEST_F(Update, AFailedCheckReportsTheErrorThenSaysLatest)
{
    // Nothing served: the server answers 404.
    Press();
    EXPECT_EQ(m_hook.messages(), (Messages{"Il file richiesto non è presente sul server.", kLatest}));

    // A certificate the system does not trust.
    ServeVersion("2.0.0");
    // Without the test's own CA file the server's certificate is unknown to the client.
    GetAppProfile().WriteProfileString("Update", "CAFile", "");
    Press();
    // Put back so that the next failure comes from the refused connection and not from the
    // certificate.
    GetAppProfile().WriteProfileString("Update", "CAFile", m_server.CaFile().string());
    // Zero although the first press did ask for this path: the count starts again when Serve is
    // called for it. Later tests that serve a path twice rely on this too.
    EXPECT_EQ(m_server.Requests("/script/VerBrivolta.txt"), 0);

    const RefusingPort refusing;
    // A port of 0 would mean the socket could not be set up, and the error tested below would have
    // another cause.
    ASSERT_NE(refusing.port(), 0);
    GetAppProfile().WriteProfileString("Update", "Server", wxString::Format("https://127.0.0.1:%d", refusing.port()));
    Press();
    EXPECT_EQ(m_hook.messages(),
              (Messages{"Il file richiesto non è presente sul server.", kLatest,
                        "Il certificato di sicurezza del server non è valido.", kLatest,
                        "Impossibile stabilire una connessione con il server.", kLatest}));
}

TEST_F(Update, CheckDoesNothingWhileADownloadRuns)
{
    ServeVersion("2.0.0");
    // Set by hand to stand for a running download, without a window or a transfer.
    m_app->m_bDownloading = true;
    Press();
    EXPECT_TRUE(m_hook.messages().empty());
    EXPECT_EQ(m_server.Requests("/script/VerBrivolta.txt"), 0);
}

TEST_F(Update, NeitherCheckDoesAnythingWhileTheProgressWindowIsOpen)
{
    ServeVersion("2.0.0");
    // The reply stops after 100,000 bytes, which keeps the progress window open until the step
    // below calls Release.
    ServeSetup({m_setup, 200, TestHttpsServer::kWhole, 100000});
    // The timed check would be due and the computer is online.
    GetAppProfile().WriteProfileString("Settings", "DtUpdShow", "");
    // Should either check ask anyway, No keeps a second download from starting.
    m_hook.Answer(wxID_NO);
    m_hook.Answer(wxID_NO);
    Watch watch([&] {
        CDownloadDialog* dialog = ProgressWindow();
        // The step acts only once the transfer is really stopped half-way and its window is
        // visible; until then it returns false and is tried again at the next tick.
        if (!m_server.Holding() || !dialog || !dialog->IsShown())
            return false;
        Press();
        // The date is empty and the probe says online, so only the running download can keep the
        // timed check from asking the server.
        CUpdateCheck(*m_app).RunTimed();
        // Needed for DownloadUpdate to return: the server sends nothing more until then.
        m_server.Release();
        return true;
    });
    EXPECT_TRUE(m_app->DownloadUpdate());
    ASSERT_TRUE(watch.done());
    EXPECT_TRUE(m_hook.messages().empty());
    EXPECT_EQ(m_server.Requests("/script/VerBrivolta.txt"), 0);
    // The timed check must give up before it notes the moment, or the next real check would be put
    // off for a day.
    EXPECT_EQ(ShowDate(), "");
    EXPECT_EQ(m_server.Requests("/BrivoltaSetup.deb"), 1);
    EXPECT_EQ(StartedWith(), CSetupFolder(kName).Package().ToStdString());
}

TEST_F(Update, YesDownloadsWithProgressStartsTheVerifiedSetupAndEndsTheProgram)
{
    ServeVersion("2.0.0");
    ServeSetup({m_setup, 200, TestHttpsServer::kWhole, 100000});
    wxString title, text;
    int range = 0, value = 0;
    bool downloading = false, notedBeforeDownload = false;
    // Copies what the window shows into locals, because the window is gone by the time Press
    // returns and the expectations run.
    Watch watch([&] {
        CDownloadDialog* dialog = ProgressWindow();
        // The server holds after its first 100,000 bytes; wait until the window has shown
        // the bytes that reached the program, which may come in after the hold begins.
        if (!m_server.Holding() || !dialog || !dialog->IsShown() || dialog->m_progress->GetValue() < 100000 * 9 / 10)
            return false;
        title = dialog->GetTitle();
        for (wxWindow* child : dialog->GetChildren())
            if (auto* label = dynamic_cast<wxStaticText*>(child))
                text = label->GetLabel();
        range = dialog->m_progress->GetRange();
        value = dialog->m_progress->GetValue();
        downloading = m_app->m_bDownloading;
        // Read while the download is still held, to show the date was stored before the download
        // and not after it.
        notedBeforeDownload = !ShowDate().empty();
        m_server.Release();
        return true;
    });
    m_hook.Answer(wxID_YES);
    Press();

    ASSERT_TRUE(watch.done()) << "the progress window was not seen";
    EXPECT_EQ(title, "Download file di setup");
    EXPECT_EQ(text, "Attendere mentre si sta scaricando il file di setup della nuova versione");
    // The gauge counts bytes, so its range is the package size, 300,000.
    EXPECT_EQ(range, static_cast<int>(m_setup.size()));
    EXPECT_GE(value, 100000 * 9 / 10);
    // The server has sent no more than 100,000 bytes while it holds. The lower bound of 90,000
    // leaves room for bytes that have arrived but are not shown yet.
    EXPECT_LE(value, 100000);
    EXPECT_TRUE(downloading);
    EXPECT_TRUE(notedBeforeDownload) << "Settings\\DtUpdShow is written before the question";
    EXPECT_FALSE(m_app->m_bDownloading);
    EXPECT_EQ(ProgressWindow(), nullptr);

    EXPECT_EQ(m_hook.messages(), (Messages{Offer("2.0.0")}));
    // The program is asked to end once, after the setup has been started.
    EXPECT_EQ(m_nEnded, 1);
    const CSetupFolder folder(kName);
    EXPECT_EQ(StartedWith(), folder.Package().ToStdString());
    EXPECT_EQ(testenv::ReadFile(folder.Package().ToStdString()), m_setup);
}

TEST_F(Update, ASetupWhoseSignatureDoesNotVerifyIsDeletedAndReported)
{
    unsigned char otherPk[crypto_sign_PUBLICKEYBYTES], otherSk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(otherPk, otherSk);
    const struct {
        const char* what;
        int status;
        std::string signature;
    } cases[] = {
        {"another key", 200, Sign(m_setup, otherSk)},
        {"other bytes", 200, Sign(m_setup + "x", m_sk)},
        {"not a signature", 200, Sign(m_setup, m_sk).substr(0, 32)},
        {"no signature", 404, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_server.Serve("/BrivoltaSetup.deb", {m_setup});
        // The signature is served on its own here, because ServeSetup would always sign the body
        // correctly.
        m_server.Serve("/BrivoltaSetup.deb.sig", {c.signature, c.status});
        EXPECT_FALSE(m_app->DownloadUpdate());
        EXPECT_EQ(m_hook.last(), kBadDownload);
        // Neither the downloaded package nor a temporary file may stay behind once the check has
        // failed.
        EXPECT_TRUE(SetupFolderFiles().empty());
        EXPECT_FALSE(m_app->m_bDownloading);
    }
    EXPECT_EQ(m_hook.messages().size(), 4u);
    EXPECT_FALSE(fs::exists(m_marker));
}

TEST_F(Update, ACutOffOrMissingSetupLeavesNothingNotEvenAnEarlierOne)
{
    const struct {
        const char* what;
        TestHttpsServer::Reply reply;
    } cases[] = {
        {"cut off", {m_setup, 200, m_setup.size() / 2}},
        {"not on the server", {"Not Found", 404}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Leaves a valid older package and, below, an unfinished download, so the empty folder at
        // the end proves that both were cleared and not only the new file.
        PlacePending("vecchio", Sign("vecchio", m_sk));
        CSetupFolder folder(kName);
        wxString leftover;
        close(folder.CreateTemporary(leftover));
        m_server.Serve("/BrivoltaSetup.deb", c.reply);
        m_server.Serve("/BrivoltaSetup.deb.sig", {Sign(m_setup, m_sk)});

        EXPECT_FALSE(m_app->DownloadUpdate());
        EXPECT_TRUE(SetupFolderFiles().empty());
        // The signature is asked for only after the whole package has arrived.
        EXPECT_EQ(m_server.Requests("/BrivoltaSetup.deb.sig"), 0);
    }
    // A download that fails in this way shows no message; DownloadUpdate only returns false.
    EXPECT_TRUE(m_hook.messages().empty());
    EXPECT_FALSE(fs::exists(m_marker));
    EXPECT_FALSE(OfferPendingInstaller());
}

TEST_F(Update, ClosingTheProgressWindowAndAnsweringYesStopsAndLeavesNothing)
{
    ServeSetup({m_setup, 200, TestHttpsServer::kWhole, 100000});
    Watch watch([&] {
        CDownloadDialog* dialog = ProgressWindow();
        if (!m_server.Holding() || !dialog || !dialog->IsShown())
            return false;
        // The answer is set before Close, because Close opens the question and waits for it.
        m_hook.Answer(wxID_YES);
        dialog->Close();
        // The reply is not released here, so the stop has to take effect while the transfer is
        // waiting for bytes that do not come. TearDown releases it.
        return true;
    });
    EXPECT_FALSE(m_app->DownloadUpdate());
    EXPECT_TRUE(watch.done());
    EXPECT_EQ(m_hook.messages(), (Messages{kStop}));
    EXPECT_TRUE(SetupFolderFiles().empty());
    EXPECT_FALSE(m_app->m_bDownloading);
    EXPECT_EQ(ProgressWindow(), nullptr);
    EXPECT_FALSE(fs::exists(m_marker));
}

TEST_F(Update, ClosingTheProgressWindowAndAnsweringNoGoesOn)
{
    ServeSetup({m_setup, 200, TestHttpsServer::kWhole, 100000});
    bool stillShown = false;
    Watch watch([&] {
        CDownloadDialog* dialog = ProgressWindow();
        if (!m_server.Holding() || !dialog || !dialog->IsShown())
            return false;
        m_hook.Answer(wxID_NO);
        dialog->Close();
        // Close has returned with the answer No by now, and the same window must still be there.
        stillShown = ProgressWindow() == dialog && dialog->IsShown();
        // Only now can the rest of the package arrive, so the question was asked and answered in
        // the middle of the transfer.
        m_server.Release();
        return true;
    });
    EXPECT_TRUE(m_app->DownloadUpdate());
    EXPECT_TRUE(watch.done());
    EXPECT_TRUE(stillShown);
    EXPECT_EQ(m_hook.messages(), (Messages{kStop}));
    // The transfer went on from where it was: one request, the whole package.
    EXPECT_EQ(m_server.Requests("/BrivoltaSetup.deb"), 1);
    EXPECT_EQ(StartedWith(), CSetupFolder(kName).Package().ToStdString());
    EXPECT_EQ(testenv::ReadFile(CSetupFolder(kName).Package().ToStdString()), m_setup);
}

TEST_F(Update, AnUnavailableServerIsTriedAgainABoundedNumberOfTimes)
{
    GetAppProfile().WriteProfileInt("Update", "OpenAttempts", 3);
    // Two answers of 503 and then the package, within the three attempts set above.
    ServeSetup({m_setup, 200, TestHttpsServer::kWhole, TestHttpsServer::kWhole, 2});
    EXPECT_TRUE(m_app->DownloadUpdate());
    EXPECT_EQ(m_server.Requests("/BrivoltaSetup.deb"), 3);

    ServeSetup({m_setup, 200, TestHttpsServer::kWhole, TestHttpsServer::kWhole, 5});
    EXPECT_FALSE(m_app->DownloadUpdate());
    // Five failures against three attempts. Serve started the count again, so these three are all
    // from the second download.
    EXPECT_EQ(m_server.Requests("/BrivoltaSetup.deb"), 3);
    // The first download had published a package; the failed second one removes that too.
    EXPECT_TRUE(SetupFolderFiles().empty());
}

TEST_F(Update, AVerifiedSetupThatCannotBeStartedIsKeptAndOfferedAtTheNextStart)
{
    // Written without the permission to execute, so it exists but cannot be started.
    testenv::WriteFile(m_dir / "non-eseguibile", "#!/bin/sh\n");
    const std::string commands[] = {
        (m_dir / "nessun-installatore").string(), // no such file
        "nessun-installatore-brivolta",           // no such program in PATH
        (m_dir / "non-eseguibile").string(),      // not executable
        m_dir.path().string(),                    // a folder
    };
    const std::string package = CSetupFolder(kName).Package().ToStdString();
    ServeSetup({m_setup});
    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        GetAppProfile().WriteProfileString("Update", "InstallerCommand", command);
        // False means the setup was not started, although the download and the signature were
        // good.
        EXPECT_FALSE(m_app->DownloadUpdate());
        EXPECT_EQ(m_hook.last(), kNotStarted);
        // Unlike a bad signature, a failed start keeps the package, so the user need not download
        // it again.
        EXPECT_EQ(testenv::ReadFile(package), m_setup);
    }
    EXPECT_EQ(m_hook.messages().size(), 4u);

    // The next start offers it; a program named without a folder is found through PATH and
    // given the package as its last argument.
    GetAppProfile().WriteProfileString("Update", "InstallerCommand", "sh '" + m_script.string() + "'");
    m_hook.Answer(wxID_YES);
    // The command set above has a program and a quoted argument, so it must be split into words
    // before the package path is added.
    EXPECT_TRUE(OfferPendingInstaller());
    EXPECT_EQ(m_hook.last(), kPending);
    EXPECT_EQ(StartedWith(), package);
}

TEST_F(Update, APendingSetupIsOfferedOnceAndStartedWhenVerified)
{
    PlacePending(m_setup, Sign(m_setup, m_sk));
    m_hook.Answer(wxID_YES);
    EXPECT_TRUE(OfferPendingInstaller());
    EXPECT_EQ(m_hook.messages(), (Messages{kPending}));
    EXPECT_EQ(StartedWith(), CSetupFolder(kName).Package().ToStdString());

    // The next start finds the package it already started: gone, without a question.
    EXPECT_FALSE(OfferPendingInstaller());
    EXPECT_EQ(m_hook.messages().size(), 1u);
    EXPECT_TRUE(SetupFolderFiles().empty());
}

TEST_F(Update, APendingSetupRefusedOrNoLongerVerifiedIsDeleted)
{
    PlacePending(m_setup, Sign(m_setup, m_sk));
    m_hook.Answer(wxID_NO);
    // No is final: the package is deleted and not kept for another start.
    EXPECT_FALSE(OfferPendingInstaller());
    EXPECT_EQ(m_hook.messages(), (Messages{kPending}));
    EXPECT_TRUE(SetupFolderFiles().empty());

    PlacePending(m_setup, Sign(m_setup, m_sk));
    // Changes the bytes after they were published with a good signature, so the check has to be
    // made again at the moment of the offer.
    testenv::WriteFile(CSetupFolder(kName).Package().ToStdString(), m_setup + "altro");
    EXPECT_FALSE(OfferPendingInstaller());
    // Only one question in all: the altered package is reported without first being offered.
    EXPECT_EQ(m_hook.messages(), (Messages{kPending, kBadPending}));
    EXPECT_TRUE(SetupFolderFiles().empty());

    EXPECT_FALSE(OfferPendingInstaller()) << "nothing waits";
    EXPECT_EQ(m_hook.messages().size(), 2u);
    EXPECT_FALSE(fs::exists(m_marker));
}

TEST_F(Update, TheTimedCheckRunsOnceADayAndIsSilentUnlessItFindsANewerVersion)
{
    ServeVersion("2.0.0");
    // Offline: nothing, not even the moment.
    SetConnectivityProbe([] { return false; });
    CUpdateCheck(*m_app).RunTimed();
    EXPECT_EQ(m_server.Requests("/script/VerBrivolta.txt"), 0);
    // If the moment were noted while offline, a computer that comes online an hour later would
    // wait a day for its check.
    EXPECT_EQ(ShowDate(), "");
    EXPECT_FALSE(m_app->m_bOnline);
    SetConnectivityProbe([] { return true; });

    m_hook.Answer(wxID_NO);
    {
        ShowDateAtEachMessage atQuestion;
        CUpdateCheck(*m_app).RunTimed();
        // Exactly one question opened, so the date read on the next line is the one from that
        // question.
        ASSERT_EQ(atQuestion.seen().size(), 1u);
        EXPECT_EQ(atQuestion.seen()[0], ShowDate()) << "written before the question";
    }
    EXPECT_TRUE(m_app->m_bOnline);
    EXPECT_EQ(m_hook.messages(), (Messages{Offer("2.0.0")}));
    wxDateTime shown;
    EXPECT_TRUE(CUpdateCheck::ParseShowDate(ShowDate(), shown));

    // Within the day: the server is not asked.
    CUpdateCheck(*m_app).RunTimed();
    // The date noted by the run just before is less than a day old, so the count stays at 1.
    EXPECT_EQ(m_server.Requests("/script/VerBrivolta.txt"), 1);

    // A moment in the future (a clock turned back) does not stop it; failures are silent.
    GetAppProfile().WriteProfileString("Settings", "DtUpdShow",
                                       CUpdateCheck::FormatShowDate(wxDateTime::Now() + wxDateSpan::Day()));
    m_server.Serve("/script/VerBrivolta.txt", {"Service Unavailable", 503});
    CUpdateCheck(*m_app).RunTimed();
    // Serve started the count again, so this is one new request: the timed check ran, and did not
    // repeat it after the 503.
    EXPECT_EQ(m_server.Requests("/script/VerBrivolta.txt"), 1);
    ASSERT_TRUE(CUpdateCheck::ParseShowDate(ShowDate(), shown));
    // The date of tomorrow was replaced by the present one although the request failed. The extra
    // minute only allows for the time the test takes.
    EXPECT_TRUE(shown.IsEarlierThan(wxDateTime::Now() + wxTimeSpan::Minute()));

    GetAppProfile().WriteProfileString("Settings", "DtUpdShow", "");
    ServeVersion("1.0.0");
    CUpdateCheck(*m_app).RunTimed();
    EXPECT_EQ(m_server.Requests("/script/VerBrivolta.txt"), 1);
    // Still only the offer from the first run: neither the failure nor an equal version shows a
    // message.
    EXPECT_EQ(m_hook.messages().size(), 1u);
}

TEST_F(Update, ASignedPackageOfThisOrAnOlderVersionIsRefusedWhateverTheVersionFileSays)
{
    const wxString refused = "Il file di setup scaricato non contiene una versione più recente di quella in uso: il "
                             "file è stato eliminato e l'aggiornamento non verrà installato.";
    // The first equals the running version, the second is lower, and the third has no dot and
    // counts as 1.0.0.
    for (const char* version : {"1.0.0", "0.9.9", "versione"}) {
        SCOPED_TRACE(version);
        m_server.Serve("/BrivoltaSetup.deb", {m_setup});
        // The signature is valid for these bytes and this version, so the refusal comes from the
        // version rule alone and has its own message.
        m_server.Serve("/BrivoltaSetup.deb.sig", {Sign(m_setup, m_sk, version)});
        EXPECT_FALSE(m_app->DownloadUpdate());
        EXPECT_EQ(m_hook.last(), refused);
        EXPECT_TRUE(SetupFolderFiles().empty());
    }
    EXPECT_EQ(m_hook.messages().size(), 3u);

    // One waiting from before is not offered once this version runs: it goes without a question.
    PlacePending(m_setup, Sign(m_setup, m_sk, "1.0.0"));
    // False without a new message: an outdated package is removed silently, while an altered one
    // is reported.
    EXPECT_FALSE(OfferPendingInstaller());
    EXPECT_EQ(m_hook.messages().size(), 3u);
    EXPECT_TRUE(SetupFolderFiles().empty());
    EXPECT_FALSE(fs::exists(m_marker));
    EXPECT_EQ(m_nEnded, 0);
}

TEST_F(Update, APackageLargerThanTheLimitIsRefusedAsItComes)
{
    GetAppProfile().WriteProfileInt("Update", "MaxSetupMB", 1);
    // One byte above 1 MB counted as 1,048,576 bytes. The second half of the test sends exactly
    // that many and must succeed.
    const std::string large((1 << 20) + 1, 'p');
    ServeSetup({large});
    EXPECT_FALSE(m_app->DownloadUpdate());
    EXPECT_TRUE(SetupFolderFiles().empty());
    // The package was refused before its signature was asked for.
    EXPECT_EQ(m_server.Requests("/BrivoltaSetup.deb.sig"), 0);
    EXPECT_TRUE(m_hook.messages().empty());

    const std::string fits(1 << 20, 'p');
    ServeSetup({fits});
    EXPECT_TRUE(m_app->DownloadUpdate());
    EXPECT_EQ(testenv::ReadFile(CSetupFolder(kName).Package().ToStdString()), fits);
}

TEST(UpdateBackground, AnExceptionReachesTheCallerOnlyOnceTheWorkerHasEnded)
{
    // Thrown by the work: carried over to the caller.
    EXPECT_THROW(RunInBackground([] { throw std::runtime_error("lavoro"); }), std::runtime_error);

    // Thrown while waiting: the work is asked to stop and has ended before the caller sees it.
    std::atomic<bool> stop{false};
    std::atomic<bool> ended{false};
    int ticks = 0;
    EXPECT_THROW(RunInBackground(
                     [&] {
                         // The worker ends only when asked to. If the exception left
                         // RunInBackground without calling the third function first, this loop
                         // would never finish.
                         while (!stop)
                             std::this_thread::sleep_for(std::chrono::milliseconds(1));
                         ended = true;
                     },
                     [&] {
                         // This function is called again and again on the caller's side while the
                         // work runs; the third call throws.
                         if (++ticks == 3)
                             throw std::logic_error("attesa");
                     },
                     [&] { stop = true; }),
                 std::logic_error);
    // The worker uses these locals by reference, so it must have ended before the exception
    // reaches the caller and the locals can go away.
    EXPECT_TRUE(ended);
    EXPECT_EQ(ticks, 3);

    // An ordinary run asks nothing of onAbandon.
    bool abandoned = false;
    int done = 0;
    // An empty function for the waiting side is allowed. A plain int is enough for done, since it
    // is read only after the worker has ended.
    RunInBackground([&] { ++done; }, {}, [&] { abandoned = true; });
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(abandoned);
}

} // namespace
