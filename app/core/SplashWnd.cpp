/*
 * Shows one borderless splash and takes it away on a timer, a key press or a click.
 * ShowSplashScreen makes the window when splashes are enabled and none is up; CreateSplash sizes
 * it from the screen and starts the timer; OnTimer and FilterAppMessage both end in CloseSplash.
 * They share c_pSplashWnd, which points to the splash on show and is cleared before that window is
 * destroyed. OnPaint hands the client size and the bitmap to the static Paint, which lays
 * everything out on a grid so that the drawing scales with the window.
 */
#include "core/SplashWnd.h"

#include "win/folders.h"

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/fontenum.h>
#include <wx/image.h>
#include <wx/settings.h>

namespace {

// Ties m_timer to the EVT_TIMER entry below: with differing ids OnTimer would not be called.
constexpr int kSplashTimer = 1;
constexpr int kSplashMillis = 750;
const wxColour kBand(54, 73, 105);
const wxColour kTransparent(192, 192, 192);
// The splash face: the metric-compatible clone of its old-style serif where the desktop has
// it, otherwise the serif of the metric-compatible fonts.
wxString SplashFaceName()
{
    static const wxString face = wxFontEnumerator::IsValidFacename("P052") ? "P052" : "Liberation Serif";
    return face;
}
constexpr int kHeavy = 900;
constexpr int kNormal = 400;

enum { kCentred = 1, kLeft = 2 };

// Cell (r, c) of the 3 × 5 grid the window is painted on.
struct Grid {
    double cw, ch;
    wxRect cell(int r, int c) const
    {
        // Both edges truncate the same products, so a cell ends where the next begins even when cw
        // is fractional. With cw 153, column 0 runs from 1 up to 154 and column 1 starts at 154.
        // The two-point wxRect includes both corners, hence the - 1.
        const int left = 1 + static_cast<int>(c * cw);
        const int right = 1 + static_cast<int>((c + 1) * cw);
        const int top = 1 + static_cast<int>(r * ch);
        const int bottom = 1 + static_cast<int>((r + 1) * ch);
        return wxRect(wxPoint(left, top), wxPoint(right - 1, bottom - 1));
    }
};

// Exclusive edges, one past the last pixel, unlike wxRect::GetRight and GetBottom: Right of one
// cell is the left of the next.
int Right(const wxRect& r) { return r.GetLeft() + r.GetWidth(); }
int Bottom(const wxRect& r) { return r.GetTop() + r.GetHeight(); }
int CellCentre(const wxRect& r) { return r.GetLeft() + r.GetWidth() / 2; }

// Edges that cross, as on a very small window, give an empty rectangle instead of a negative size.
wxRect FromEdges(int left, int top, int right, int bottom)
{
    return wxRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

} // namespace

bool CSplashWnd::c_bShowSplashWnd = false;
CSplashWnd* CSplashWnd::c_pSplashWnd = nullptr;

wxBEGIN_EVENT_TABLE(CSplashWnd, wxFrame)
    EVT_PAINT(CSplashWnd::OnPaint)
    EVT_TIMER(kSplashTimer, CSplashWnd::OnTimer)
wxEND_EVENT_TABLE()

CSplashWnd::CSplashWnd() : m_timer(this, kSplashTimer) {}

// Covers a destruction that does not come through CloseSplash, such as the parent deleting its
// child windows.
CSplashWnd::~CSplashWnd()
{
    if (c_pSplashWnd == this)
        c_pSplashWnd = nullptr;
}

void CSplashWnd::SetSplashEnabled(bool enabled)
{
    c_bShowSplashWnd = enabled;
}

void CSplashWnd::ShowSplashScreen(wxWindow* parent)
{
    if (!c_bShowSplashWnd || c_pSplashWnd)
        return;
    auto* splash = new CSplashWnd;
    c_pSplashWnd = splash;
    // CreateSplash fails only before the window is shown and the timer started, so a plain delete
    // is enough here. Once it succeeds, the window is freed through Destroy in CloseSplash.
    if (!splash->CreateSplash(parent)) {
        c_pSplashWnd = nullptr;
        delete splash;
        return;
    }
    // Paints at once, without waiting for the event loop to deliver the paint event.
    splash->Update();
}

wxSize CSplashWnd::SplashSize(const wxSize& screen)
{
    return wxSize(static_cast<int>(screen.GetWidth() / 2.5), static_cast<int>(screen.GetHeight() / 2.5));
}

wxBitmap CSplashWnd::LoadPicture()
{
    wxFileName path(GetProgramFolder(), "");
    path.AppendDir("images");
    path.SetFullName("splash.png");
    wxImage picture;
    // The file is looked for first because wxImage logs an error for a missing one. The PNG
    // handler must already be registered with wxImage, or loading fails and no splash appears.
    if (!wxFileName::FileExists(path.GetFullPath()) || !picture.LoadFile(path.GetFullPath(), wxBITMAP_TYPE_PNG))
        return wxBitmap();
    return wxBitmap(picture);
}

bool CSplashWnd::CreateSplash(wxWindow* parent)
{
    m_bitmap = LoadPicture();
    if (!m_bitmap.IsOk())
        return false;

    const int displayIndex = parent ? wxDisplay::GetFromWindow(parent) : 0;
    const wxDisplay display(displayIndex == wxNOT_FOUND ? 0u : static_cast<unsigned>(displayIndex));
    const wxVideoMode mode = display.GetCurrentMode();
    wxSize screen(mode.GetWidth(), mode.GetHeight());
    // A display may report no current mode; its geometry then stands in, and without either there
    // is no size to derive.
    if (screen.GetWidth() <= 0 || screen.GetHeight() <= 0)
        screen = display.GetGeometry().GetSize();
    if (screen.GetWidth() <= 0 || screen.GetHeight() <= 0)
        return false;

    // wxFRAME_FLOAT_ON_PARENT requires a parent, so a splash without one stays on top instead. The
    // position is provisional until the centring below.
    if (!Create(parent, wxID_ANY, wxString(), wxPoint(0, 0), SplashSize(screen),
                wxBORDER_NONE | wxFRAME_NO_TASKBAR | (parent ? wxFRAME_FLOAT_ON_PARENT : wxSTAY_ON_TOP)))
        return false;
    // wxAutoBufferedPaintDC in OnPaint requires this style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (parent && parent->IsShown())
        CentreOnParent();
    else
        CentreOnScreen();
    Show();
    m_timer.StartOnce(kSplashMillis);
    return true;
}

void CSplashWnd::OnTimer(wxTimerEvent&)
{
    CloseSplash();
}

void CSplashWnd::CloseSplash()
{
    // Stopped first, so that the timer cannot fire on a window that is waiting to be deleted.
    m_timer.Stop();
    if (c_pSplashWnd == this)
        c_pSplashWnd = nullptr;
    Destroy();
    // Repaints what the splash covered. With no main window set, GetTopWindow may return the
    // splash itself, hence the comparison.
    if (wxTheApp && wxTheApp->GetTopWindow() && wxTheApp->GetTopWindow() != this)
        wxTheApp->GetTopWindow()->Update();
}

bool CSplashWnd::FilterAppMessage(const wxEvent& event)
{
    if (!c_pSplashWnd)
        return false;
    const wxEventType type = event.GetEventType();
    // Window frames belong to the desktop here, so there are no non-client clicks to catch.
    if (type == wxEVT_KEY_DOWN || type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN || type == wxEVT_MIDDLE_DOWN) {
        c_pSplashWnd->CloseSplash();
        return true;
    }
    return false;
}

void CSplashWnd::DrawFittedText(wxDC& dc, const wxRect& rect, wxFont& font, const wxString& text, int format)
{
    if (text.empty())
        return;
    // Lower the height in steps of 2 until the text fits; stop at 2 pixels, below which
    // nothing can be read anyway. The height is counted here, not read back from the font,
    // which may round it.
    int height = font.GetPixelSize().GetHeight();
    for (;;) {
        dc.SetFont(font);
        const wxSize extent = dc.GetTextExtent(text);
        if ((extent.GetWidth() <= rect.GetWidth() && extent.GetHeight() <= rect.GetHeight()) || height <= 2)
            break;
        // The floor makes odd heights end too: 35, 33 and so on to 3, then 2. Text still too large
        // at 2 is drawn all the same.
        height = std::max(2, height - 2);
        font.SetPixelSize(wxSize(0, height));
    }
    const int align = format == kCentred ? (wxALIGN_CENTER_HORIZONTAL | wxALIGN_TOP) : (wxALIGN_LEFT | wxALIGN_TOP);
    dc.DrawLabel(text, rect, align);
}

void CSplashWnd::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    Paint(dc, GetClientSize(), m_bitmap);
}

void CSplashWnd::Paint(wxDC& dc, const wxSize& client, const wxBitmap& picture)
{
    const int w = client.GetWidth();
    const int h = client.GetHeight();

    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
    dc.Clear();

    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW), 2));
    const wxPoint border[] = {{0, 0}, {w - 1, 0}, {w - 1, h - 1}, {0, h - 1}, {0, 0}};
    dc.DrawLines(5, border);

    // A client of 768 × 432 gives cells of 153 × 143, starting at 1 inside the border; then a is
    // 71 and d is 142.
    const Grid grid{(w - 3) / 5.0, (h - 3) / 3.0};
    const int a = grid.cell(0, 2).GetHeight() / 2;
    const int d = 2 * a;

    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(kBand));
    for (int c = 0; c < 5; ++c)
        dc.DrawRectangle(grid.cell(1, c));

    // The picture, square, centred in cells (1,3) and (1,4); its grey is transparent.
    const wxRect left = grid.cell(1, 3);
    const int w2 = Right(grid.cell(1, 4)) - left.GetLeft();
    const int ch = left.GetHeight();
    // Half the spare width goes on each side: 306 wide and 143 high gives q 81 and a picture 144
    // wide, one pixel off square by truncation. When the cells are narrower than high, q is 0 and
    // the picture is squeezed.
    const int q = std::max(0, (w2 - ch) / 2);
    if (picture.IsOk() && w2 - 2 * q > 0 && ch > 0) {
        // The grey becomes transparent before the picture is stretched, so that no grey
        // blended into its edges is left around it.
        wxImage image = picture.ConvertToImage();
        // InitAlpha would turn a mask's pixels transparent, so the mask goes first; it must also
        // not be called on an image that already has alpha.
        image.SetMask(false);
        if (!image.HasAlpha())
            image.InitAlpha();
        const unsigned char* rgb = image.GetData();
        unsigned char* alpha = image.GetAlpha();
        for (int i = 0, n = image.GetWidth() * image.GetHeight(); i < n; ++i)
            if (rgb[3 * i] == kTransparent.Red() && rgb[3 * i + 1] == kTransparent.Green() &&
                rgb[3 * i + 2] == kTransparent.Blue())
                alpha[i] = 0;
        image = image.Scale(w2 - 2 * q, ch, wxIMAGE_QUALITY_HIGH);
        dc.DrawBitmap(wxBitmap(image), left.GetLeft() + q, left.GetTop(), true);
    }

    dc.SetPen(wxPen(kBand, 1));
    const wxRect c00 = grid.cell(0, 0);
    for (int y = c00.GetTop(); y < Bottom(c00); y += 3)
        dc.DrawLine(c00.GetLeft(), y, Right(grid.cell(0, 1)), y);
    const wxRect c21 = grid.cell(2, 1);
    for (int i = 0; i <= 12; i += 3)
        dc.DrawLine(c21.GetLeft(), c21.GetTop() + i, Right(grid.cell(2, 4)), c21.GetTop() + i);

    dc.SetPen(*wxBLACK_PEN);
    const wxRect c22 = grid.cell(2, 2);
    const int lineY = c22.GetTop() + static_cast<int>(c22.GetHeight() / 2.5);
    dc.DrawLine(c22.GetLeft(), lineY, Right(grid.cell(2, 4)), lineY);

    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxRect c02 = grid.cell(0, 2);
    const wxRect c03 = grid.cell(0, 3);
    const wxRect c04 = grid.cell(0, 4);
    auto font = [](int height, int weight) {
        // At least 1 pixel, since d / 7 reaches 0 on a very small window.
        return wxFont(wxFontInfo(wxSize(0, std::max(height, 1))).FaceName(SplashFaceName()).Weight(weight));
    };

    dc.SetTextForeground(*wxBLACK);
    wxFont title = font(d / 4, kHeavy);
    // Runs from the middle of column 2 to the middle of column 4, so the title shares its centre
    // line with the wider texts below.
    DrawFittedText(dc, FromEdges(CellCentre(c02), c02.GetTop() + a / 3, Right(c03) + c04.GetWidth() / 2, Bottom(c02)),
                   title, "Brivolta", kCentred);
    wxFont version = font(d / 7, kNormal);
    DrawFittedText(dc, FromEdges(c02.GetLeft(), c02.GetTop() + a, Right(c04), Bottom(c02) - a / 2 - 3), version,
                   "Versione 1.0", kCentred);
    wxFont subtitle = font(d / 6, kNormal);
    // The quarter is truncated before it is multiplied: height 143 gives 3 × 35 = 105, so the
    // subtitle starts at 106, just where the version's rectangle ends.
    DrawFittedText(dc, FromEdges(c02.GetLeft() + 5, c02.GetTop() + 3 * (c02.GetHeight() / 4), Right(c04) - 5, Bottom(c02)),
                   subtitle, "Software Manutenzione Impianti", kCentred);

    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
    const wxRect c10 = grid.cell(1, 0);
    wxFont maker = font(a, kHeavy);
    // Kept to the upper half of the band and ended at column 3, where the picture's cells begin.
    DrawFittedText(dc, FromEdges(CellCentre(c10), c10.GetTop(), Right(grid.cell(1, 2)), c10.GetTop() + a), maker, "Velmora",
                   kLeft);
}
