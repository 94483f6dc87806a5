// The photo box on a dialog under Xvfb: choosing a file, the corner menu, deleting, zooming.
#include "FotoView.h"
#include "FotoWnd.h"
#include "PhotoTestDlg.h"

#include "Gui.h"
#include "MessageBoxHook.h"
#include "TestEnv.h"
#include "TestFrame.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/menu.h>

#include <memory>
#include <optional>

namespace {

using phototest::CPhotoTestDlg;

// Each case gets a fresh frame, a dialog on it and that dialog's photo box. Clicks and menu
// commands are built by hand and handed to the box's event handler, so the box's own handlers run
// and have finished when the call returns.
class FotoWndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new testenv::CTestFrame;
        dlg = new CPhotoTestDlg(frame);
        dlg->Show();
        testenv::PumpEvents();
        box = dlg->foto;
    }
    void TearDown() override
    {
        // Drops the dialog handler, which captures this fixture, before the windows go.
        hook.reset();
        // Null when a case has already destroyed the dialog itself.
        if (dlg)
            dlg->Destroy();
        frame->Destroy();
        // Destroy() on a top-level window only queues the deletion; pumping events carries it out
        // before the next case starts.
        testenv::PumpEvents();
    }

    // Answers the file dialog with this file.
    void ChooseFile(const std::filesystem::path& file)
    {
        // Replaces an earlier hook, so the recorded messages start empty. The hook exists only
        // after this call.
        hook.emplace();
        // The file is captured by value because the handler runs later, after ChooseFile has
        // returned.
        hook->onDialog = [this, file](wxDialog* dialog) -> int {
            auto* files = dynamic_cast<wxFileDialog*>(dialog);
            if (!files)
                return wxID_CANCEL;
            title = files->GetMessage();
            files->SetPath(file.string());
            // OK is answered after waiting for the dialog to report the path just set, since the
            // box reads the selection from it.
            testenv::PumpUntil([&] { return files->GetPath() == wxString(file.string()); });
            return wxID_OK;
        };
    }

    void ClickAt(const wxPoint& point)
    {
        wxMouseEvent click(wxEVT_LEFT_DOWN);
        click.SetPosition(point);
        click.SetEventObject(box);
        box->GetEventHandler()->ProcessEvent(click);
    }

    // Stands for picking a menu item: the id goes straight to the box and no menu is opened.
    void Command(int id)
    {
        wxCommandEvent command(wxEVT_MENU, id);
        command.SetEventObject(box);
        box->GetEventHandler()->ProcessEvent(command);
    }

    testenv::CTestFrame* frame = nullptr;
    CPhotoTestDlg* dlg = nullptr;
    CFotoWnd* box = nullptr;
    std::optional<testenv::MessageBoxHook> hook;
    wxString title;
    testenv::TempDir dir{"foto"};
};

TEST_F(FotoWndTest, ClickOutsideTheCornerChoosesAFile)
{
    const wxImage picture = phototest::Solid(64, 48, *wxRED);
    phototest::SavePicture(picture, dir / "rosso.png");
    ChooseFile(dir / "rosso.png");
    // Row 100 lies well below the hot corner, which at the right edge already ends above row 15.
    ClickAt(wxPoint(20, 100));
    EXPECT_EQ(title, wxTheApp->GetAppDisplayName() + " : Selezione Immagine");
    ASSERT_TRUE(box->HasPhoto());
    EXPECT_EQ(box->GetImage()->GetSize(), wxSize(64, 48));
    // The bytes a store writes are the JPEG that passed the size test.
    EXPECT_EQ(box->GetJpegBytes(), EncodeFotoJpeg(picture));
    EXPECT_TRUE(hook->messages().empty());
    EXPECT_EQ(phototest::TempFileCount(), 0u);
}

TEST_F(FotoWndTest, TooLargeAPictureIsRefusedAndTheBoxKeepsItsPhoto)
{
    const wxImage first = phototest::Solid(30, 40, *wxBLUE);
    ASSERT_TRUE(box->SetPicture(first));
    const std::vector<std::uint8_t> kept = box->GetJpegBytes();

    const wxImage big = phototest::Noise(500, 500);
    // The size that counts is that of the JPEG form, not of the PNG file on disk; the message must
    // give the same number.
    const std::size_t size = EncodeFotoJpeg(big).size();
    ASSERT_GT(size, kMaxFotoBytes);
    phototest::SavePicture(big, dir / "grande.png");
    ChooseFile(dir / "grande.png");
    Command(CFotoWnd::ID_FOTO_SELECT);
    EXPECT_EQ(hook->messages(), std::vector<wxString>{FotoSizeMessage(size)});
    EXPECT_EQ(box->GetImage()->GetSize(), wxSize(30, 40));
    EXPECT_EQ(box->GetJpegBytes(), kept);
    EXPECT_EQ(phototest::TempFileCount(), 0u);
}

TEST_F(FotoWndTest, FilesThatCannotBeReadAreIgnored)
{
    ASSERT_TRUE(box->SetPicture(phototest::Solid(30, 40, *wxBLUE)));
    // No reader for metafiles here: such a file counts as one that cannot be loaded.
    testenv::WriteFile(dir / "disegno.emf", std::string("\x01\x00\x00\x00 EMF not for us", 20));
    ChooseFile(dir / "disegno.emf");
    Command(CFotoWnd::ID_FOTO_SELECT);
    // Unlike a picture that is too large, an unreadable file is passed over without a message.
    EXPECT_TRUE(hook->messages().empty());
    EXPECT_EQ(box->GetImage()->GetSize(), wxSize(30, 40));
}

// Gives the labels with their "&" marks, in menu order. A submenu shows up only as its own item's
// label, so its entries need a call of their own.
std::vector<wxString> Labels(const wxMenu& menu)
{
    std::vector<wxString> labels;
    for (const wxMenuItem* item : menu.GetMenuItems())
        labels.push_back(item->GetItemLabel());
    return labels;
}

TEST_F(FotoWndTest, CornerMenuOffersWhatThePhotoAllows)
{
    const wxSize size = box->GetClientSize();
    // With d the distance from size.x, the accepted points have d + y of 3 and 15, the refused
    // ones 16, 20 and 16: a triangle with its right angle in the top-right corner.
    EXPECT_TRUE(box->IsInHotCorner(wxPoint(size.x - 2, 1)));
    EXPECT_TRUE(box->IsInHotCorner(wxPoint(size.x - 15, 0)));
    EXPECT_FALSE(box->IsInHotCorner(wxPoint(size.x - 16, 0)));
    EXPECT_FALSE(box->IsInHotCorner(wxPoint(size.x - 10, 10))); // left of the diagonal
    EXPECT_FALSE(box->IsInHotCorner(wxPoint(size.x - 1, 15)));

    // The caller owns the menu, as it is attached to no window.
    std::unique_ptr<wxMenu> empty(box->CreateFotoMenu());
    EXPECT_EQ(Labels(*empty), (std::vector<wxString>{"&Scegli", "&Acquisisci"}));

    ASSERT_TRUE(box->SetPicture(phototest::Solid(30, 40, *wxBLUE)));
    std::unique_ptr<wxMenu> full(box->CreateFotoMenu());
    EXPECT_EQ(Labels(*full), (std::vector<wxString>{"&Scegli", "&Acquisisci", "&Modifica", "&Cancella", "&Visualizza"}));
    // Position 4 is the fifth item, "&Visualizza". The submenu belongs to its parent menu and must
    // not be deleted here.
    const wxMenu* view = full->FindItemByPosition(4)->GetSubMenu();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Labels(*view), (std::vector<wxString>{"&Reale", "&Zoom x 2", "Zoom x &4", "Zoom x &8", "Zoom x &24",
                                                    "Zoom x &50"}));

    Command(CFotoWnd::ID_FOTO_DELETE);
    EXPECT_FALSE(box->HasPhoto());
    EXPECT_TRUE(box->GetJpegBytes().empty());
}

TEST_F(FotoWndTest, ZoomWindowHasScrollBarsExactlyWhenThePhotoDoesNotFit)
{
    ASSERT_TRUE(box->SetPicture(phototest::Solid(200, 100, *wxGREEN)));
    struct Case {
        int command;
        int zoom;
    } cases[] = {{CFotoWnd::ID_VIEW_ALL, 1}, {CFotoWnd::ID_VIEW_2, 2},   {CFotoWnd::ID_VIEW_4, 4},
                 {CFotoWnd::ID_VIEW_8, 8},   {CFotoWnd::ID_VIEW_24, 24}, {CFotoWnd::ID_VIEW_50, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        Command(c.command);
        testenv::PumpEvents();
        CFotoView* view = box->GetZoomView();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetTitle(), "Visualizzazione Immagine");
        EXPECT_EQ(view->GetZoom(), c.zoom);
        const wxSize client = view->GetClientSize();
        // Each axis is judged alone against the scaled photo: 200 x 100 becomes 400 x 200 at zoom
        // 2 and 10000 x 5000 at zoom 50.
        EXPECT_EQ(view->HasHScroll(), client.x < 200 * c.zoom);
        EXPECT_EQ(view->HasVScroll(), client.y < 100 * c.zoom);
    }
    box->GetZoomView()->Destroy();
    testenv::PumpEvents();
    // The box must notice that its zoom window is gone and not keep a dangling pointer.
    EXPECT_EQ(box->GetZoomView(), nullptr);
}

TEST(FotoViewLayout, CentredWhereItFitsAndScrolledWhereItDoesNot)
{
    wxRect source, target;
    // The width of 100 * 2 = 200 fits into 1000, so it is centred at (1000 - 200) / 2 = 400. The
    // height of 100 exceeds 80 and is scrolled: 35 rows remain from row 15, which makes 70 pixels.
    CFotoView::Layout(wxSize(100, 50), 2, wxSize(1000, 80), wxPoint(0, 30), source, target);
    EXPECT_EQ(source, wxRect(0, 15, 100, 35)); // from row 30 / 2 to the photo's end
    EXPECT_EQ(target, wxRect(400, 0, 200, 70));
    // Scrolled by 30 at zoom 3, the source starts at column 10. 100 / 3 rounds up to 34 columns
    // and 80 / 3 to 27 rows, so the target of 102 x 81 slightly overshoots the client area.
    CFotoView::Layout(wxSize(100, 50), 3, wxSize(100, 80), wxPoint(30, 0), source, target);
    EXPECT_EQ(source, wxRect(10, 0, 34, 27)); // enough whole pixels to fill the client area
    EXPECT_EQ(target, wxRect(0, 0, 102, 81));
}

TEST_F(FotoWndTest, ZoomWindowOutlivesTheDialogAndStillPaints)
{
    ASSERT_TRUE(box->SetPicture(phototest::Solid(40, 30, wxColour(200, 20, 20))));
    Command(CFotoWnd::ID_VIEW_4);
    CFotoView* view = box->GetZoomView();
    ASSERT_NE(view, nullptr);
    // The weak reference turns null if the window is deleted, so it can be tested where a raw
    // pointer could not.
    wxWeakRef<CFotoView> alive(view);
    dlg->Destroy();
    // Keeps TearDown from destroying the dialog a second time.
    dlg = nullptr;
    testenv::PumpEvents();
    ASSERT_TRUE(alive);
    view->GetCanvas()->Refresh();
    view->GetCanvas()->Update();
    const wxImage painted = phototest::Painted(
        view->GetCanvas()->GetClientSize(), [&](wxDC& dc, const wxSize& size) { view->Draw(dc, size); });
    // At zoom 4 the photo takes 160 x 120 pixels in the centre, so the middle shows its colour and
    // the corner the white margin.
    EXPECT_EQ(phototest::ColourAt(painted, painted.GetWidth() / 2, painted.GetHeight() / 2), wxColour(200, 20, 20));
    EXPECT_EQ(phototest::ColourAt(painted, 2, 2), *wxWHITE);
    // TearDown destroys only the dialog and the frame, so the case has to close this window
    // itself.
    view->Destroy();
    testenv::PumpEvents();
}

TEST_F(FotoWndTest, StoredBytesAreShownAndKeptAsTheyAre)
{
    const std::vector<std::uint8_t> jpeg = EncodeFotoJpeg(phototest::Solid(50, 60, *wxCYAN));
    ASSERT_TRUE(box->LoadJpeg(jpeg.data(), jpeg.size()));
    EXPECT_EQ(box->GetImage()->GetSize(), wxSize(50, 60));
    // The bytes are kept as given, not encoded again, so loading and storing a photo does not
    // change it.
    EXPECT_EQ(box->GetJpegBytes(), jpeg);
    const char junk[] = "junk";
    EXPECT_FALSE(box->LoadJpeg(junk, sizeof junk));
    // A failed load empties the box, whereas a refused or unreadable file chosen by the user
    // leaves the old photo in place.
    EXPECT_FALSE(box->HasPhoto());
}

} // namespace
