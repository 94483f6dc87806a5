// The agenda view in a real window under Xvfb: the title it gives the frame, and its picture,
// drawn through its own paint code into a memory bitmap and checked on probe pixels: the
// header of today, the working bands, the time marker, an item, and the first scroll.
#include "AgendaDb.h"

#include "agenda/AppuntamentiView.h"
#include "plants/MainMessages.h"

#include "Gui.h"
#include "utl/Color.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/sizer.h>

namespace {

using agendatest::AgendaDb;

// Monday 9 June 2025, 15:20.
const COleDateTime kNow(2025, 6, 9, 15, 20, 0);

bool Near(const wxColour& c, int r, int g, int b, int tolerance = 2)
{
    return std::abs(c.Red() - r) <= tolerance && std::abs(c.Green() - g) <= tolerance &&
           std::abs(c.Blue() - b) <= tolerance;
}

std::string Rgb(const wxColour& c)
{
    return std::string(c.GetAsString(wxC2S_CSS_SYNTAX).mb_str());
}

class AgendaViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        CAppuntamentiView::SetClock([] { return kNow.m_dt; });
        std::string error;
        ASSERT_TRUE(db.Open(db::Engine::SQLite, error)) << error;
        frame = new wxFrame(nullptr, wxID_ANY, "Brivolta");
        view = new CAppuntamentiView;
        ASSERT_TRUE(view->Create(frame));
        view->SetFrame(frame);
        view->SetSession(db.Session());
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(view->GetWindow(), 1, wxEXPAND);
        frame->SetSizer(sizer);
        // Not shown: the screen's own paints would make the first paint before the test does.
        frame->SetClientSize(700, 584);
        frame->Layout();
        testenv::PumpEvents();
    }

    void TearDown() override
    {
        delete view; // destroys its window
        if (frame)
            frame->Destroy();
        testenv::PumpEvents();
        CAppuntamentiView::SetClock(nullptr);
    }

    // The view's picture through its own drawing code, as the screen shows it.
    wxImage Picture(const char* name)
    {
        const wxSize client = view->GetWindow()->GetClientSize();
        wxBitmap bitmap(client);
        {
            wxMemoryDC dc(bitmap);
            view->GetWindow()->DoPrepareDC(dc);
            view->OnDraw(&dc);
        }
        testenv::SavePicture(bitmap, name);
        return bitmap.ConvertToImage();
    }

    wxColour At(const wxImage& image, int x, int docY)
    {
        const int y = docY - view->GetWindow()->CalcUnscrolledPosition(wxPoint(0, 0)).y;
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }

    // Pixels in the rectangle (device coordinates) that stand out from the pixel of their row
    // at x = refX: the marks of a text.
    int Marks(const wxImage& image, const wxRect& rect, int refX)
    {
        int marks = 0;
        for (int y = rect.y; y < rect.y + rect.height; ++y) {
            const wxColour back(image.GetRed(refX, y), image.GetGreen(refX, y), image.GetBlue(refX, y));
            for (int x = rect.x; x < rect.x + rect.width; ++x)
                if (!Near(wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)), back.Red(),
                          back.Green(), back.Blue(), 40))
                    ++marks;
        }
        return marks;
    }

    AgendaDb db;
    wxFrame* frame = nullptr;
    CAppuntamentiView* view = nullptr;
};

TEST_F(AgendaViewTest, TheViewNamesTheFrame)
{
    EXPECT_EQ(SendMessage(view, WM_UPDATETITLE), 1);
    EXPECT_EQ(frame->GetTitle(), "Appuntamenti - Brivolta");
    EXPECT_TRUE(view->IsInitialised());
}

TEST(AgendaViewTexts, HeaderTexts)
{
    const COleDateTime sunday(2025, 1, 5, 10, 0, 0);
    EXPECT_EQ(CAppuntamentiView::TitleText(sunday), "5 Gennaio 2025");
    EXPECT_EQ(CAppuntamentiView::WeekdayText(sunday), "Domenica 5  Gennaio");
    EXPECT_EQ(CAppuntamentiView::WeekdayText(kNow), wxString::FromUTF8("Lunedì 9  Giugno"));
    EXPECT_EQ(CAppuntamentiView::EasterText(2025, COleDateTime(CAppuntamentiView::ComputeEaster(2025))),
              "Giorno di pasqua nel 2025: 20 Aprile");
}

TEST_F(AgendaViewTest, TodayWithItsMarkerBandsAndItems)
{
    db.AddAppointment(1, "2025-06-09 16:00:00", "2025-06-09 17:00:00", "Riunione", 1, "Ufficio");
    view->OnInitialUpdate();
    ASSERT_EQ(view->GetItemCount(), 1);
    CAppuntamentiView::Window* window = view->GetWindow();
    const int height = window->GetClientSize().GetHeight();
    ASSERT_GE(height, 560);
    ASSERT_LT(height, 600); // twelve hours of grid

    // The first paint only scrolls: 15:00 a third of the way down, 40 x (15 - 4).
    Picture("agenda_first_paint");
    EXPECT_EQ(window->CalcUnscrolledPosition(wxPoint(0, 0)).y, 440);

    const wxImage image = Picture("agenda_today");
    const int s = 440;
    // Day band of today: the gradient between its two colours.
    const wxColour band = At(image, 55, s + 35);
    EXPECT_GE(band.Red(), 250) << Rgb(band);
    EXPECT_TRUE(band.Green() >= 187 && band.Green() <= 243) << Rgb(band);
    // Working hours from 14:00 to 18:00, the rest of the day in the other colour.
    EXPECT_TRUE(Near(At(image, 300, agenda::GridY(14, 10, 0)), 255, 250, 225)) << Rgb(At(image, 300, 620));
    EXPECT_TRUE(Near(At(image, 300, agenda::GridY(17, 40, 0)), 255, 250, 225));
    EXPECT_TRUE(Near(At(image, 300, agenda::GridY(13, 40, 0)), 255, 244, 188));
    EXPECT_TRUE(Near(At(image, 300, agenda::GridY(19, 10, 0)), 255, 244, 188));
    // The time marker at 15:20 in the hour column, from its dark end.
    const wxColour marker = At(image, 47, agenda::GridY(15, 20, 0) + 1);
    EXPECT_GE(marker.Red(), 250) << Rgb(marker);
    EXPECT_LT(marker.Green(), 215) << Rgb(marker);
    EXPECT_TRUE(Near(At(image, 47, agenda::GridY(16, 30, 0)),
                     wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE).Red(),
                     wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE).Green(),
                     wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE).Blue()));
    // The appointment of kind 1 with its strip.
    EXPECT_TRUE(Near(At(image, 400, agenda::GridY(16, 50, 0)), 230, 200, 120)) << Rgb(At(image, 400, 753));
    EXPECT_TRUE(Near(At(image, 55, agenda::GridY(16, 50, 0)), 36, 120, 153));
    // Texts: the title date, the weekday line and Easter, an hour number.
    const int width = window->GetClientSize().GetWidth();
    const int middle = 60 + (width - 60) / 2;
    EXPECT_GT(Marks(image, wxRect(width - 160, 4, 130, 17), middle - 20), 20);
    EXPECT_GT(Marks(image, wxRect(60, 27, 120, 16), middle - 20), 20);
    EXPECT_GT(Marks(image, wxRect(width - 200, 27, 190, 16), middle - 20), 20);
    EXPECT_GT(Marks(image, wxRect(5, agenda::GridY(16, 0, 0) - s + 5, 25, 25), 2), 10);
}

TEST_F(AgendaViewTest, AnotherDayHasNoMarkerAndNoFirstScroll)
{
    view->OnInitialUpdate();
    view->LoadDay(COleDateTime(2025, 6, 14, 0, 0, 0).m_dt, false); // a Saturday
    const wxImage image = Picture("agenda_saturday");
    EXPECT_EQ(view->GetWindow()->CalcUnscrolledPosition(wxPoint(0, 0)).y, 0);
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    const wxColour band = At(image, 55, 35);
    EXPECT_TRUE(Near(band, face.Red(), face.Green(), face.Blue())) << Rgb(band);
    // No working band on a Saturday.
    EXPECT_TRUE(Near(At(image, 300, agenda::GridY(10, 10, 0)), 255, 244, 188));
    // No marker at the clock's hour (scrolled into view).
    view->GetWindow()->Scroll(0, 440);
    const wxImage later = Picture("agenda_saturday_afternoon");
    const wxColour column = At(later, 47, agenda::GridY(15, 20, 0) + 1);
    EXPECT_TRUE(Near(column, face.Red(), face.Green(), face.Blue())) << Rgb(column);
}

TEST_F(AgendaViewTest, AnItemScrolledUnderTheHeaderIsCutThere)
{
    db.AddAppointment(1, "2025-06-10 09:00:00", "2025-06-10 11:00:00", "Sotto la testata", 2, "Descrizione");
    view->OnInitialUpdate();
    view->LoadDay(COleDateTime(2025, 6, 10, 0, 0, 0).m_dt, false);
    Picture("agenda_before_scroll"); // another day: draws, no first scroll
    view->GetWindow()->Scroll(0, 400);
    const wxImage image = Picture("agenda_item_under_header");
    // The header stays whole above the item; the item begins at s + 80.
    const wxColour allDay = At(image, 300, 400 + 60);
    const wxColour expected = ToWxColour(AdjustColor(ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE)), 20, 0));
    EXPECT_TRUE(Near(allDay, expected.Red(), expected.Green(), expected.Blue())) << Rgb(allDay);
    EXPECT_TRUE(Near(At(image, 300, 400 + 85), 200, 210, 190)) << Rgb(At(image, 300, 485));
    EXPECT_TRUE(Near(At(image, 55, 400 + 85), 36, 120, 153));
}

} // namespace
