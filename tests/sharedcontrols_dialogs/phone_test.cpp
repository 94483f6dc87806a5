// The dialling dialog against a modem on a pseudo-terminal, and its answers to each status.
#include "DialogPhone.h"

#include "FakeModem.h"
#include "Gui.h"

#include "utl/Link.h"
#include "win/profile.h"

#include <gtest/gtest.h>
#include <wx/activityindicator.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

// Steps run from inside the call's own event loop: each waits for its condition, then acts.
// A step that never comes about fails the test and ends the call, rather than hanging it.
class Script : public wxTimer {
public:
    Script(std::function<void()> giveUp) : m_giveUp(std::move(giveUp)) {}

    void Then(std::function<bool()> when, std::function<void()> act) { m_steps.push_back({std::move(when), std::move(act)}); }
    bool Done() const { return m_steps.empty(); }

    void Notify() override
    {
        while (!m_steps.empty() && m_steps.front().when()) {
            auto act = std::move(m_steps.front().act);
            m_steps.pop_front();
            m_ticks = 0;
            act();
        }
        if (!m_steps.empty() && ++m_ticks > 2000) { // about twenty seconds of nothing
            ADD_FAILURE() << "the call never reached the step the test waits for";
            m_steps.clear();
            m_giveUp();
        }
        if (m_steps.empty())
            Stop();
    }

private:
    struct Step {
        std::function<bool()> when;
        std::function<void()> act;
    };
    std::deque<Step> m_steps;
    std::function<void()> m_giveUp;
    int m_ticks = 0;
};

class TestPhoneDlg : public CDialogPhone {
public:
    using CDialogPhone::DrawPhoto;

    wxString Text() const
    {
        wxString text = dynamic_cast<wxStaticText*>(FindWindow(IDC_STATIC_TEXT))->GetLabelText();
        text.Replace("\n", " "); // wrapped to the dialog's width
        return text;
    }
    wxString Button() const { return FindWindow(wxID_OK)->GetLabel(); }
    bool Animating() const { return m_wndAnimate->IsShown() && m_wndAnimate->IsRunning(); }
    void Click() { testenv::ClickButton(this, wxID_OK); }
};

class PhoneTest : public testing::Test {
protected:
    void SetUp() override { SetAppProfile(std::make_unique<CProfile>()); }
    void TearDown() override { SetAddressLauncher(nullptr); }

    static void Attach(TestPhoneDlg& dlg, const FakeModem& modem)
    {
        dlg.m_tapi.m_strPort = modem.Port();
        dlg.m_tapi.m_nResetTimeoutMs = 60000; // the test holds the modem's answer as long as it needs
    }
};

} // namespace

TEST_F(PhoneTest, StaysPaintedWhileDiallingAndDisconnectsTheCall)
{
    FakeModem modem;
    modem.Hold("ATZ");
    TestPhoneDlg dlg;
    dlg.m_strNumber = "02 12x;34"; // only its digits may reach the modem
    dlg.m_strName = "Mario Rossi";
    Attach(dlg, modem);

    int paints = 0;
    bool shownWhileDialling = false;
    Script script([&] { dlg.Click(); });
    script.Then([&] { return dlg.Button() == "&Annulla" && dlg.Text().StartsWith("Composizione del numero 021234"); },
                [&] {
                    shownWhileDialling = dlg.IsShown() && dlg.Animating();
                    // Bound now, so that it runs before the dialog's own painting.
                    dlg.Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
                        ++paints;
                        e.Skip();
                    });
                    dlg.Refresh();
                });
    script.Then([&] { return paints > 0; }, [&] { modem.Release(); });
    script.Then([&] { return dlg.Button() == "&Disconnetti"; }, [&] {
        EXPECT_EQ(dlg.Text(), "Connessione con Mario Rossi in corso...");
        EXPECT_FALSE(dlg.m_wndAnimate->IsShown());
        EXPECT_FALSE(dlg.m_bShowPhoto); // no photo given
        EXPECT_NE(dlg.m_tapi.m_hCall.load(), 0u);
        dlg.Click();
    });
    script.Start(10);

    EXPECT_TRUE(dlg.Create(CDialogPhone::IDD, nullptr));
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(shownWhileDialling);
    EXPECT_GT(paints, 0);
    EXPECT_FALSE(dlg.IsShown());
    EXPECT_EQ(dlg.m_tapi.m_hCall.load(), 0u);
    // The modem may read the last command a moment after the line was dropped.
    testenv::PumpUntil([&] { return modem.Commands().size() >= 3; });
    EXPECT_EQ(modem.Commands(), (std::vector<std::string>{"ATZ", "ATDT021234;", "ATH"}));
}

TEST_F(PhoneTest, CancelBeforeTheNumberIsDialledDoesNotHangUp)
{
    FakeModem modem;
    modem.Hold("ATZ");
    TestPhoneDlg dlg;
    dlg.m_strNumber = "0212345678";
    dlg.m_strName = "Ditta Bianchi";
    Attach(dlg, modem);

    Script script([&] { dlg.Click(); });
    script.Then([&] { return dlg.Animating() && !modem.Commands().empty(); }, [&] {
        EXPECT_EQ(dlg.m_tapi.m_hCall.load(), 0u);
        EXPECT_EQ(dlg.Button(), "&Annulla");
        dlg.Click();
    });
    script.Start(10);

    EXPECT_TRUE(dlg.Create(CDialogPhone::IDD, nullptr));
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(dlg.IsShown());
    EXPECT_EQ(modem.Commands(), std::vector<std::string>{"ATZ"}); // neither dialled nor hung up
}

TEST_F(PhoneTest, EachStatusShowsAsItShould)
{
    // No modem: the number goes to the desktop and the call is over at once, which leaves the
    // window to be told statuses directly.
    std::vector<wxString> opened;
    SetAddressLauncher([&](const wxString& address) {
        opened.push_back(address);
        return true;
    });
    wxImage photo(8, 6);
    photo.SetRGB(wxRect(0, 0, 8, 6), 200, 30, 40);
    wxImage empty;

    struct Case {
        WPARAM code;
        wxImage* picture;
        const char* text;
        const char* button;
        bool animating; // after a dialling status
        bool photo;
    };
    const Case cases[] = {
        {TAPI_STATUS_DIALLING, &photo, "Composizione del numero 021234 in corso...", "&Annulla", true, false},
        {TAPI_STATUS_CONNECTED, &photo, "Connessione con Rossi & Figli in corso...", "&Disconnetti", false, true},
        {TAPI_STATUS_CONNECTED, nullptr, "Connessione con Rossi & Figli in corso...", "&Disconnetti", false, false},
        {TAPI_STATUS_CONNECTED, &empty, "Connessione con Rossi & Figli in corso...", "&Disconnetti", false, false},
        {TAPI_STATUS_END, &photo, "Il numero chiamato non risponde.", "&Annulla", false, false},
        {3, &photo, "Linea occupata dall'interno.", "&Annulla", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "status " << c.code << (c.picture && c.picture->IsOk() ? " with photo" : ""));
        TestPhoneDlg dlg;
        dlg.m_strNumber = "02-1234";
        dlg.m_strName = "Rossi & Figli";
        dlg.m_pPhoto = c.picture;
        ASSERT_TRUE(dlg.Create(CDialogPhone::IDD, nullptr));
        EXPECT_EQ(opened.back(), "tel:021234");
        EXPECT_FALSE(dlg.IsShown());
        dlg.Show();

        // A dialling status first, so that one can see what another status leaves running.
        const std::wstring dialling = L"Composizione del numero 021234 in corso...";
        SendMessage(&dlg, WM_UPDATEMESSAGE, TAPI_STATUS_DIALLING, reinterpret_cast<LPARAM>(dialling.c_str()));
        const std::wstring text = wxString::FromUTF8(c.text).ToStdWstring();
        EXPECT_EQ(SendMessage(&dlg, WM_UPDATEMESSAGE, c.code, reinterpret_cast<LPARAM>(text.c_str())), 0);

        EXPECT_EQ(dlg.Text(), wxString::FromUTF8(c.text));
        EXPECT_EQ(dlg.Button(), c.button);
        EXPECT_EQ(dlg.Animating(), c.animating);
        EXPECT_EQ(dlg.m_bShowPhoto, c.photo);

        // The photo fills the frame's rectangle, and nothing is painted without one.
        const wxSize client = dlg.GetClientSize();
        wxBitmap canvas(client);
        {
            wxMemoryDC dc(canvas);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            dlg.DrawPhoto(dc);
        }
        const wxImage painted = canvas.ConvertToImage();
        const wxRect frame = dlg.FindWindow(CDialogPhone::IDC_PHOTO)->GetRect();
        for (const wxPoint& p : {frame.GetTopLeft(), frame.GetBottomRight(),
                                 wxPoint(frame.x + frame.width / 2, frame.y + frame.height / 2)}) {
            const wxColour expected = c.photo ? wxColour(200, 30, 40) : *wxWHITE;
            EXPECT_EQ(wxColour(painted.GetRed(p.x, p.y), painted.GetGreen(p.x, p.y), painted.GetBlue(p.x, p.y)), expected)
                << p.x << "," << p.y;
        }
        if (c.photo) {
            EXPECT_EQ(painted.GetRed(frame.x - 1, frame.y + 1), 255); // not beyond it
        }
    }
}
