/*
 * Drives CTapiConnection through whole calls against a FakeModem and checks the commands the modem
 * received, the statuses sent to the notify window and the line state left behind. StatusWindow
 * records what the connection reports and, through onStatus, plays the user who hangs up or
 * cancels from inside the status handler while DialCall is still running. The modem tests call
 * Attach before dialling, since it supplies port, window and timeouts. The last tests cover a port
 * that does not open, dialling with no port at all, which hands a tel: address to the launcher,
 * and settings read from the profile.
 */
#include "utl/TapiConnection.h"

#include "utl/Link.h"

#include "FakeModem.h"
#include "win/profile.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// The window that shows the call: keeps every status it is sent.
class StatusWindow : public wxEvtHandler {
public:
    // WM_UPDATEMESSAGE is passed as the event id, so other messages do not reach OnUpdateMessage.
    StatusWindow() { Bind(wxEVT_VMR_MESSAGE, &StatusWindow::OnUpdateMessage, this, WM_UPDATEMESSAGE); }

    struct Status {
        WPARAM code;
        wxString text;
    };
    std::vector<Status> statuses;
    // Runs after a status is stored, so a test can react in the middle of DialCall; left empty,
    // the window only records.
    std::function<void(WPARAM)> onStatus;

    std::vector<WPARAM> Codes() const
    {
        std::vector<WPARAM> codes;
        for (const Status& s : statuses)
            codes.push_back(s.code);
        return codes;
    }

private:
    void OnUpdateMessage(VmrMessageEvent& e)
    {
        // LPARAM carries a pointer to wide text. It is copied into a wxString here, so the record
        // does not depend on the sender's buffer.
        statuses.push_back({e.GetWParam(), wxString(reinterpret_cast<const wchar_t*>(e.GetLParam()))});
        e.SetResult(0);
        if (onStatus)
            onStatus(e.GetWParam());
    }
};

class TapiTest : public testing::Test {
protected:
    // A fresh profile for each test keeps a modem port written by one test from reaching the next.
    void SetUp() override { SetAppProfile(std::make_unique<CProfile>()); }
    // The launcher set by a test captures that test's locals, so it must not outlive it.
    void TearDown() override { SetAddressLauncher(nullptr); }

    // What the call dialog's button does once the number is dialled.
    void HangUpWhenConnected(CTapiConnection& tapi)
    {
        // m_hCall is sampled before HangupCall, because it is zero again by the end of the call.
        // The connection is captured by reference and must outlive any status still sent to the
        // window.
        window.onStatus = [&tapi, this](WPARAM code) {
            if (code == TAPI_STATUS_CONNECTED) {
                lineHeld = tapi.m_hCall != 0;
                tapi.m_bCalling = false;
                tapi.HangupCall();
            }
        };
    }

    void Attach(CTapiConnection& tapi, const FakeModem& modem)
    {
        tapi.m_strPort = modem.Port();
        tapi.m_pWndNotify = &window;
        tapi.m_nResetTimeoutMs = 2000;
        tapi.m_nDialTimeoutMs = 2000;
    }

    StatusWindow window;
    bool lineHeld = false;
};

} // namespace

TEST_F(TapiTest, DialResetsTheModemDialsAndHoldsTheLineUntilHangup)
{
    FakeModem modem;
    CTapiConnection tapi;
    Attach(tapi, modem);
    HangUpWhenConnected(tapi);

    // DialCall returns after the hangup made in the status handler, so the line is already free
    // and ATH is already in the modem's log.
    EXPECT_EQ(tapi.DialCall("0212345678"), 0);
    EXPECT_TRUE(lineHeld);
    EXPECT_EQ(tapi.m_hCall.load(), 0u);
    EXPECT_FALSE(tapi.m_bCalling);
    // The semicolon that ends the dial command returns a Hayes modem to command mode after
    // dialling, so it can still take ATH.
    EXPECT_EQ(modem.Commands(), (std::vector<std::string>{"ATZ", "ATDT0212345678;", "ATH"}));
    EXPECT_EQ(window.Codes(), (std::vector<WPARAM>{TAPI_STATUS_DIALLING, TAPI_STATUS_CONNECTED}));
    EXPECT_TRUE(window.statuses[0].text.Contains("0212345678"));
    EXPECT_EQ(tapi.HangupCall(), 0); // nothing left to drop
}

TEST_F(TapiTest, NumbersAreCutToDialableCharacters)
{
    // Digits, +, *, # and commas stay, the rest goes. "0212;ATH0" becomes "02120": the semicolon
    // and letters fall away and the last 0 joins the number. A carriage return would end the modem
    // command early, so it must go too.
    const std::pair<const char*, const char*> cases[] = {
        {"+39 (02) 1234-5678", "+390212345678"},
        {"0212;ATH0", "02120"},
        {"0212\rATZ", "0212"},
        {"*31#0212,,45", "*31#0212,,45"},
        {"tel. 02/123 int. 4", "021234"},
        {"ABC", ""},
    };
    for (const auto& [input, dialled] : cases)
        EXPECT_EQ(CTapiConnection::SanitizeNumber(input), dialled) << input;

    FakeModem modem;
    CTapiConnection tapi;
    Attach(tapi, modem);
    HangUpWhenConnected(tapi);
    // The same filter works on the way to the modem: 021234 and 999 join, and the one semicolon
    // sent is the one DialCall adds.
    EXPECT_EQ(tapi.DialCall("02 1234;H\rATDT999;"), 0);
    EXPECT_EQ(modem.Commands(), (std::vector<std::string>{"ATZ", "ATDT021234999;", "ATH"}));
}

TEST_F(TapiTest, ANumberWithoutDigitsNeverReachesTheModem)
{
    FakeModem modem;
    CTapiConnection tapi;
    Attach(tapi, modem);
    // "+*#," holds only dialable characters but no digit, so passing the filter is not enough to
    // be dialled.
    for (const char* number : {"", "Mario Rossi", "+*#,"}) {
        window.statuses.clear();
        EXPECT_NE(tapi.DialCall(number), 0) << number;
        EXPECT_EQ(window.Codes(), std::vector<WPARAM>{TAPI_STATUS_END});
    }
    EXPECT_TRUE(modem.Commands().empty());
}

TEST_F(TapiTest, ModemRepliesEndTheCallWithTheirReason)
{
    const std::pair<const char*, const char*> cases[] = {
        {"BUSY", "occupato"},
        {"NO DIALTONE", "segnale di linea"},
        {"NO CARRIER", "non risponde"},
        {"ERROR", "rifiutato"},
    };
    for (const auto& [reply, reason] : cases) {
        SCOPED_TRACE(reply);
        // Only the dial command gets the reply under test. Reset and hangup get OK, so the failure
        // can come from dialling alone.
        FakeModem modem([r = std::string(reply)](const std::string& command) {
            return command.rfind("ATDT", 0) == 0 ? r : std::string("OK");
        });
        CTapiConnection tapi;
        window.statuses.clear();
        Attach(tapi, modem);
        EXPECT_NE(tapi.DialCall("0212345678"), 0);
        EXPECT_EQ(tapi.m_hCall.load(), 0u);
        ASSERT_EQ(window.Codes(), (std::vector<WPARAM>{TAPI_STATUS_DIALLING, TAPI_STATUS_END}));
        EXPECT_TRUE(window.statuses.back().text.Contains(reason)) << window.statuses.back().text.utf8_string();
        EXPECT_EQ(modem.Commands().back(), "ATH"); // the line is dropped in any case
    }
}

TEST_F(TapiTest, ASilentModemTimesOut)
{
    FakeModem modem([](const std::string&) { return std::string(); });
    CTapiConnection tapi;
    Attach(tapi, modem);
    // Shortened after Attach, which would otherwise leave a two-second wait for the reset.
    tapi.m_nResetTimeoutMs = 200;
    tapi.m_nHangupTimeoutMs = 100;
    EXPECT_NE(tapi.DialCall("0212345678"), 0);
    EXPECT_EQ(modem.Commands().front(), "ATZ");
    EXPECT_EQ(window.statuses.back().text, "Il modem non risponde.");
    EXPECT_FALSE(tapi.m_bCalling);
}

TEST_F(TapiTest, TheNotifyWindowCanCancelWhileDialling)
{
    // The reset goes unanswered, so that the cancel comes before the number is dialled.
    FakeModem modem([](const std::string& command) { return command == "ATZ" ? std::string() : std::string("OK"); });
    CTapiConnection tapi;
    Attach(tapi, modem);
    // What the call dialog's button does.
    window.onStatus = [&](WPARAM code) {
        // m_bCalling must already be set when the dialling status arrives, or the cancel would be
        // skipped and the reset would time out instead.
        if (code == TAPI_STATUS_DIALLING && tapi.m_bCalling) {
            tapi.m_bCalling = false;
            tapi.HangupCall();
        }
    };
    EXPECT_NE(tapi.DialCall("0212345678"), 0);
    EXPECT_EQ(window.Codes(), std::vector<WPARAM>{TAPI_STATUS_DIALLING}); // nothing after the cancel
    // Neither dialled nor hung up: the modem held no line. (The cancel may even come before
    // the reset went out.)
    for (const std::string& command : modem.Commands())
        EXPECT_EQ(command, "ATZ");
    EXPECT_EQ(tapi.m_hCall.load(), 0u);
}

TEST_F(TapiTest, APortThatDoesNotOpenIsReported)
{
    CTapiConnection tapi;
    tapi.m_pWndNotify = &window;
    // This path exists but is no terminal, so it cannot serve as a serial port.
    tapi.m_strPort = "/dev/null";
    EXPECT_NE(tapi.DialCall("0212345678"), 0);
    ASSERT_EQ(window.Codes(), std::vector<WPARAM>{TAPI_STATUS_END});
    EXPECT_TRUE(window.statuses[0].text.Contains("/dev/null"));
}

TEST_F(TapiTest, WithoutAModemTheNumberGoesToTheDesktop)
{
    std::vector<wxString> launched;
    bool works = true;
    SetAddressLauncher([&](const wxString& uri) {
        launched.push_back(uri);
        return works;
    });
    CTapiConnection tapi;
    tapi.m_pWndNotify = &window;
    ASSERT_TRUE(tapi.m_strPort.empty());

    // The comma is dropped for the tel: address and # is escaped as %23, giving *31%230212345. The
    // result is non-zero even though the launcher succeeded.
    EXPECT_NE(tapi.DialCall("*31# 02 1234,5;x"), 0);
    EXPECT_EQ(launched, std::vector<wxString>{"tel:*31%230212345"});
    EXPECT_EQ(window.Codes(), std::vector<WPARAM>{TAPI_STATUS_END});

    works = false;
    window.statuses.clear();
    EXPECT_NE(tapi.DialCall("0212345678"), 0);
    EXPECT_TRUE(window.statuses.back().text.Contains("Nessun modem"));
}

TEST_F(TapiTest, ModemPortAndSpeedComeFromTheProfile)
{
    // Written before the connection is built, because its constructor picks the values up. 0x20000
    // is 131072, more than 16 bits hold, so a narrowed speed would show.
    GetAppProfile().WriteProfileString("Hardware\\Modem", "Port", "/dev/ttyACM0");
    GetAppProfile().WriteProfileInt("Hardware\\Modem", "Baud", 0x20000);
    CTapiConnection tapi;
    EXPECT_EQ(tapi.m_strPort, "/dev/ttyACM0");
    EXPECT_EQ(tapi.m_dwBaud, 0x20000u);
}
