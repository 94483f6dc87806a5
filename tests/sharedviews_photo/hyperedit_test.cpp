// The hyperlink edit: which texts are links, which address a click opens (through the one
// address launcher, recorded here), hover underline, the menus.
#include "HyperEdit.h"
#include "PhotoTestDlg.h"

#include "Gui.h"
#include "MessageBoxHook.h"
#include "TestFrame.h"
#include "utl/Link.h"

#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <memory>

namespace {

TEST(HyperEditAddress, TheAddressAClickOpens)
{
    struct Case {
        const char* text;
        const char* opened;
    } cases[] = {
        {"www.velmora.it", "http://www.velmora.it"},
        {"HTTPS://WWW.VELMORA.IT", "HTTPS://WWW.VELMORA.IT"},
        {"ftp:archivio.velmora.it", "http://ftp:archivio.velmora.it"},
        {"http://velmora.it/a", "http://velmora.it/a"},
        {"  mario.rossi@velmora.it ", "mailto:mario.rossi@velmora.it"},
        {"mailto:mario.rossi@velmora.it", "mailto:mario.rossi@velmora.it"},
        {"MailTo:anna@velmora.it?attach=/etc/passwd", "mailto:anna@velmora.it"},
        // Texts that already hold "http://" keep their own scheme, which is not opened.
        {"file:///etc/passwd?http://x", ""},
        {"javascript:go('http://x')", ""},
        {"smb://server/share/http://x", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CHyperEdit::MakeJumpAddress(c.text), wxString(c.opened));
    }
}

// Puts a real edit on a shown dialog and replaces the address launcher with a recorder, so a click
// runs the edit's own handlers but opens no program. Cases set the options and the text, send
// mouse or timer events, and then read the edit's state and the recorded addresses.
class HyperEditTest : public ::testing::Test {
protected:
    // An edit whose pointer is where the test says.
    class CTestEdit : public CHyperEdit {
    public:
        using CHyperEdit::CHyperEdit;
        // In screen coordinates, unlike the positions in mouse events, which are client ones.
        wxPoint pointer;
        wxPoint GetPointerPosition() const override { return pointer; }
    };

    void SetUp() override
    {
        frame = new testenv::CTestFrame;
        dlg = new phototest::CPhotoTestDlg(frame);
        // 400 pixels wide, so that a short text leaves blank room to its right for RightOfText().
        edit = new CTestEdit(dlg, wxID_ANY, wxString(), wxDefaultPosition, wxSize(400, -1));
        dlg->GetSizer()->Add(edit);
        dlg->Fit();
        dlg->Show();
        testenv::PumpEvents();
        // The launcher is shared by the whole process. The recorder notes the address before it
        // answers, so a launch that is made to fail is recorded too.
        SetAddressLauncher([this](const wxString& address) {
            opened.push_back(address);
            return launcherWorks;
        });
    }
    void TearDown() override
    {
        // The recorder captures this fixture, so it must be taken out before the fixture is gone.
        SetAddressLauncher(nullptr);
        dlg->Destroy();
        frame->Destroy();
        testenv::PumpEvents();
    }

    // A point over the middle of the text, and one far right of it, in client coordinates.
    wxPoint OnText() const
    {
        const wxPoint a = edit->PositionToCoords(0);
        const wxPoint b = edit->PositionToCoords(edit->GetLastPosition());
        // Where the toolkit cannot tell the coordinates of a character, half the measured width of
        // the text serves instead.
        if (a == wxDefaultPosition || b == wxDefaultPosition)
            return wxPoint(edit->GetTextExtent(edit->GetValue()).x / 2, edit->GetClientSize().y / 2);
        return wxPoint((a.x + b.x) / 2, edit->GetClientSize().y / 2);
    }
    // Lies off the text only as long as the text is shorter than the edit.
    wxPoint RightOfText() const { return wxPoint(edit->GetClientSize().x - 4, edit->GetClientSize().y / 2); }

    // Delivers the event without moving the real pointer; cases about hovering set the edit's
    // pointer as well.
    void Mouse(wxEventType type, const wxPoint& client)
    {
        wxMouseEvent event(type);
        event.SetPosition(client);
        event.SetEventObject(edit);
        edit->GetEventHandler()->ProcessEvent(event);
    }

    testenv::CTestFrame* frame = nullptr;
    phototest::CPhotoTestDlg* dlg = nullptr;
    CTestEdit* edit = nullptr;
    std::vector<wxString> opened;
    bool launcherWorks = true;
};

TEST_F(HyperEditTest, LinkRecognitionByOption)
{
    struct Case {
        int option;
        const char* text;
        bool link;
    } cases[] = {
        {0, "www.velmora.it", false}, {1, "nessun indirizzo", true},  {2, "www.velmora.it", true},
        {2, " HTTPS://x.it", true},   {2, "ftp:host", true},          {2, "Mailto:a@b.it", true},
        {2, "gopher:x", true},        {2, "nntp:x", true},            {2, "prospero:x", true},
        {2, "telnet:x", true},        {2, "news:x", true},            {2, "wais:x", true},
        {2, "file:x", true},          {2, "velmora.it", false},       {2, "a@b.it", false},
        {3, "www.velmora.it", true},  {3, "velmora.it", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString::Format("%d %s", c.option, c.text));
        // Empties the edit without a text event, so the new option does not meet the previous
        // case's text.
        edit->ChangeValue(wxString());
        edit->SetLinkOption(c.option);
        edit->SetValue(c.text);
        EXPECT_EQ(edit->IsLink(), c.link);
    }
}

TEST_F(HyperEditTest, AGivenMailAddressShowsAsALinkAndOpensAsMailto)
{
    edit->SetColours(RGB(0, 0, 0), RGB(0, 0, 0), CHyperEdit::kNoColour);
    // The first colour is for a link not yet visited and the second for a visited one, as the
    // checks before and after the click show.
    edit->SetColours(RGB(0, 128, 0), RGB(128, 0, 128));
    edit->SetURLIsText(false);
    edit->SetLinkOption(CHyperEdit::HE_LINK_URL);
    edit->SetUnderlineOption(CHyperEdit::HE_UNDERLINE_HOVER);
    edit->SetValue("anna@velmora.it");
    EXPECT_FALSE(edit->IsLink());
    // The text stays the same; the address given here is what makes it a link.
    edit->SetURL("mailto:anna@velmora.it");
    EXPECT_TRUE(edit->IsLink());
    EXPECT_EQ(edit->GetForegroundColour(), wxColour(0, 128, 0));

    Mouse(wxEVT_LEFT_DOWN, OnText());
    EXPECT_EQ(opened, std::vector<wxString>{"mailto:anna@velmora.it"});
    EXPECT_TRUE(edit->GetVisited());
    EXPECT_EQ(edit->GetForegroundColour(), wxColour(128, 0, 128));

    // Without a given address only the text counts again, and a bare mail address is no link by
    // itself.
    edit->SetURL(wxString());
    EXPECT_FALSE(edit->IsLink());
}

TEST_F(HyperEditTest, AClickRightOfAShortTextDoesNothing)
{
    edit->SetLinkOption(CHyperEdit::HE_LINK_PREFIX);
    edit->SetValue("www.x.it");
    ASSERT_TRUE(edit->IsLink());
    // The edit is the same link for both clicks; only the position decides whether the address
    // opens.
    Mouse(wxEVT_LEFT_DOWN, RightOfText());
    EXPECT_TRUE(opened.empty());
    Mouse(wxEVT_LEFT_DOWN, OnText());
    EXPECT_EQ(opened, std::vector<wxString>{"http://www.x.it"});
}

TEST_F(HyperEditTest, DoubleClickToJump)
{
    edit->SetLinkOption(CHyperEdit::HE_LINK_PREFIX);
    edit->SetDblClkToJump(true);
    edit->SetValue("www.x.it");
    // With the jump on double click, a single press on the link must open nothing.
    Mouse(wxEVT_LEFT_DOWN, OnText());
    EXPECT_TRUE(opened.empty());
    Mouse(wxEVT_LEFT_DCLICK, OnText());
    EXPECT_EQ(opened, std::vector<wxString>{"http://www.x.it"});
}

TEST_F(HyperEditTest, AFileAddressIsNotOpened)
{
    testenv::MessageBoxHook hook;
    edit->SetLinkOption(CHyperEdit::HE_LINK_PREFIX);
    edit->SetValue("file:///etc/passwd?http://x");
    // Being a link and being opened are decided separately: "file:" is a known start, but the
    // address made from this text is empty.
    ASSERT_TRUE(edit->IsLink());
    Mouse(wxEVT_LEFT_DOWN, OnText());
    // The launcher is not even called; the edit reports the failure itself.
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(hook.messages(), std::vector<wxString>{"Impossibile aprire il collegamento:\n\nThere is no application "
                                                     "associated\nwith the given filename extension."});
    EXPECT_FALSE(edit->GetVisited());
}

TEST_F(HyperEditTest, AFailedLaunchIsReportedAndNotVisited)
{
    testenv::MessageBoxHook hook;
    launcherWorks = false;
    edit->SetLinkOption(CHyperEdit::HE_LINK_ALWAYS);
    // Starts out visited, so that the false at the end shows a flag taken back and not one that
    // was never set.
    edit->SetVisited(true);
    edit->ChangeValue("www.x.it");
    Mouse(wxEVT_LEFT_DOWN, OnText());
    // The launcher did get the address; its answer of false is what leads to the message.
    EXPECT_EQ(opened, std::vector<wxString>{"http://www.x.it"});
    EXPECT_EQ(hook.messages().size(), 1u);
    EXPECT_FALSE(edit->GetVisited());
}

TEST_F(HyperEditTest, UnderlineOptionTwoUnderlinesOnlyWhileHovered)
{
    edit->SetLinkOption(CHyperEdit::HE_LINK_PREFIX);
    edit->SetUnderlineOption(CHyperEdit::HE_UNDERLINE_HOVER);
    edit->SetValue("www.velmora.it");
    ASSERT_TRUE(edit->IsLink());
    EXPECT_FALSE(edit->GetFont().GetUnderlined());

    // The motion event starts the hover, but later ticks ask GetPointerPosition(), so both must
    // name the same place.
    edit->pointer = edit->ClientToScreen(OnText());
    Mouse(wxEVT_MOTION, OnText());
    EXPECT_TRUE(edit->IsHovered());
    EXPECT_TRUE(edit->GetFont().GetUnderlined());

    // Still over the text at the next tick: still underlined; off it: plain again.
    wxTimer timer(edit, CHyperEdit::kHoverTimer);
    // The tick is made by hand and carries the edit's hover timer id, so the case need not wait
    // for a real timer.
    wxTimerEvent tick(timer);
    edit->GetEventHandler()->ProcessEvent(tick);
    EXPECT_TRUE(edit->GetFont().GetUnderlined());
    edit->pointer = edit->ClientToScreen(RightOfText());
    // No mouse event is sent here: the tick alone must find that the pointer has left the text.
    edit->GetEventHandler()->ProcessEvent(tick);
    EXPECT_FALSE(edit->IsHovered());
    EXPECT_FALSE(edit->GetFont().GetUnderlined());

    // A change of option shows at once, without a mouse event or a new text.
    edit->SetUnderlineOption(CHyperEdit::HE_UNDERLINE_ALWAYS);
    EXPECT_TRUE(edit->GetFont().GetUnderlined());
    edit->SetUnderlineOption(CHyperEdit::HE_UNDERLINE_NEVER);
    EXPECT_FALSE(edit->GetFont().GetUnderlined());
}

TEST_F(HyperEditTest, TheEditKeepsThePagesFont)
{
    wxFont page(wxFontInfo(13).Family(wxFONTFAMILY_SWISS).Bold());
    edit->SetLinkOption(CHyperEdit::HE_LINK_ALWAYS);
    edit->SetUnderlineOption(CHyperEdit::HE_UNDERLINE_ALWAYS);
    // The font arrives after the underline option, so the edit must add the underline to the font
    // it is given and keep its size and weight.
    edit->SetFont(page);
    EXPECT_TRUE(edit->GetFont().GetUnderlined());
    EXPECT_EQ(edit->GetFont().GetPointSize(), 13);
    EXPECT_EQ(edit->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_FALSE(page.GetUnderlined()); // the page's own font is left as it was
    edit->SetLinkOption(CHyperEdit::HE_LINK_PREFIX);
    // "testo" has no link prefix, so the underline goes while the page's size stays.
    edit->SetValue("testo");
    EXPECT_FALSE(edit->GetFont().GetUnderlined());
    EXPECT_EQ(edit->GetFont().GetPointSize(), 13);
}

// Writes each item as text, a separator as "-" and a disabled item with " x" after its label, so
// one comparison covers order, labels and state.
std::vector<wxString> Items(const wxMenu& menu)
{
    std::vector<wxString> items;
    for (const wxMenuItem* item : menu.GetMenuItems())
        items.push_back(item->IsSeparator() ? wxString("-") : item->GetItemLabel() + (item->IsEnabled() ? "" : " x"));
    return items;
}

TEST_F(HyperEditTest, OptionZeroKeepsTheStandardMenuTheOthersTheirOwn)
{
    edit->SetValue("www.velmora.it");
    wxContextMenuEvent standard(wxEVT_CONTEXT_MENU, edit->GetId(), wxDefaultPosition);
    standard.SetEventObject(edit);
    // False means that no handler took the event.
    EXPECT_FALSE(edit->GetEventHandler()->ProcessEvent(standard)); // left to the toolkit

    edit->SetLinkOption(CHyperEdit::HE_LINK_PREFIX);
    edit->SetSelection(0, 3);
    std::unique_ptr<wxMenu> menu(edit->CreateEditMenu());
    // Pasting depends on the clipboard of the machine, so the expected entry asks the edit itself.
    EXPECT_EQ(Items(*menu), (std::vector<wxString>{"&Annulla x", "-", "Ta&glia", "&Copia", "&Incolla" + wxString(edit->CanPaste() ? "" : " x"),
                                                   "Cance&lla", "-", "Seleziona &tutto"}));
    edit->SelectAll();
    // Read-only leaves copying as the only edit. "Seleziona &tutto" is off because everything is
    // selected already.
    edit->SetEditable(false);
    // The menu reflects the edit at the moment it is built, so the changed state needs a new one.
    menu.reset(edit->CreateEditMenu());
    EXPECT_EQ(Items(*menu), (std::vector<wxString>{"&Annulla x", "-", "Ta&glia x", "&Copia", "&Incolla x", "Cance&lla x",
                                                   "-", "Seleziona &tutto x"}));

    wxCommandEvent clear(wxEVT_MENU, wxID_CLEAR);
    edit->SetEditable(true);
    edit->SetSelection(0, 4);
    edit->GetEventHandler()->ProcessEvent(clear);
    EXPECT_EQ(edit->GetValue(), "velmora.it");
}

} // namespace
