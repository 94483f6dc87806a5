/*
 * Shows a borderless pop-up with a sound, an icon, a title, a text and a drawn close button, and
 * acts on clicks in it. ShowPopup plays the sound and shows the window without taking the focus;
 * painting goes through OnPaint to Draw, which fits the fonts to the space before it cuts any
 * text. CloseArea places the close button for drawing, hover and clicks alike. A click elsewhere
 * follows m_bNews first and m_bReminder second: news opens its link, a reminder sends its two
 * dates to the parent window.
 */
#include "plants/InfoDlg.h"

#include "core/ProgramIcon.h"
#include "plants/MainMessages.h"
#include "plants/NewsPage.h"
#include "utl/Color.h"
#include "utl/Link.h"
#include "win/folders.h"
#include "win/profile.h"

#include <wx/artprov.h>
#include <wx/control.h>
#include <wx/dcbuffer.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/settings.h>
#include <wx/sound.h>
#include <wx/tokenzr.h>

#include <algorithm>

// Creation by class name needs a default constructor, so the window itself is made separately by
// Create.
wxIMPLEMENT_DYNAMIC_CLASS(CInfoDlg, wxDialog);

wxBEGIN_EVENT_TABLE(CInfoDlg, wxDialog)
    EVT_PAINT(CInfoDlg::OnPaint)
    EVT_ERASE_BACKGROUND(CInfoDlg::OnEraseBkgnd)
    EVT_MOTION(CInfoDlg::OnMouseMove)
    EVT_LEAVE_WINDOW(CInfoDlg::OnLeaveWindow)
    EVT_LEFT_DOWN(CInfoDlg::OnLButtonDown)
wxEND_EVENT_TABLE()

namespace {

const char* const kReminderFooter = "Informazioni provenienti da Brivolta";
const char* const kNewsFooter = "Notizie dal sito di Velmora";

// The Windows font heights the pop-up changes, in points at 96 dots per inch: six pixels
// larger for the title, two smaller for the footer.
constexpr double kTitleGrowth = 6 * 72.0 / 96.0;
// In numbers: the title grows by 4.5 points and the footer shrinks by 1.5.
constexpr double kFooterShrink = 2 * 72.0 / 96.0;

// One player shared by all pop-ups, made on first use. While it is empty, ShowPopup plays the file
// itself.
std::function<void(const wxString&)>& SoundPlayer()
{
    static std::function<void(const wxString&)> player;
    return player;
}

// One line, centred in the rectangle, cut with an ellipsis when it does not fit.
void DrawLineCentred(wxDC& dc, const wxString& text, const wxRect& rect)
{
    if (rect.width <= 0 || rect.height <= 0)
        return;
    // Measured with the font currently set in dc, so the caller must select the font first.
    const wxString shown = wxControl::Ellipsize(text, dc, wxELLIPSIZE_END, rect.width);
    dc.DrawLabel(shown, rect, wxALIGN_CENTER);
}

// The text broken at blanks into lines of the width.
std::vector<wxString> WrapLines(wxDC& dc, const wxString& text, int width)
{
    std::vector<wxString> lines;
    // The '\0' switches off wxSplit's escape character; otherwise a backslash in the text would be
    // taken as an escape.
    for (const wxString& paragraph : wxSplit(text, '\n', '\0')) {
        wxString line;
        for (const wxString& word : wxSplit(paragraph, ' ', '\0')) {
            const wxString candidate = line.empty() ? word : line + " " + word;
            // A word goes to a new line only if the current one already holds something. A single
            // word wider than the width therefore gets a line of its own, which DrawWrapped cuts.
            if (!line.empty() && dc.GetTextExtent(candidate).x > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
        }
        // Also runs for an empty paragraph, so a blank line in the text stays a blank line.
        lines.push_back(line);
    }
    return lines;
}

// The layout was drawn for Windows' small dialog font; the desktop's font is often larger, so a
// text that does not fit its rectangle is set smaller, down to the smallest readable size, before
// anything is cut.
constexpr double kSmallestPoints = 7.5;

void FitTitleFont(wxDC& dc, wxFont font, const wxString& text, const wxRect& rect, double floor)
{
    dc.SetFont(font);
    // Goes down by half a point at a time and never below floor. With a 9 point body the title
    // starts at 13.5 and may shrink to 9. The font found stays selected in dc for the drawing that
    // follows.
    while (dc.GetTextExtent(text).x > rect.width && font.GetFractionalPointSize() - 0.5 >= floor) {
        font.SetFractionalPointSize(font.GetFractionalPointSize() - 0.5);
        dc.SetFont(font);
    }
}

void FitBodyFont(wxDC& dc, wxFont font, const wxString& text, const wxRect& rect)
{
    dc.SetFont(font);
    // The text is wrapped again for each size, because a smaller font also changes the line
    // breaks. The size is tested first, so no text is measured once the smallest size is reached.
    // The line height is the one DrawWrapped uses, so both agree on what fits.
    while (font.GetFractionalPointSize() - 0.5 >= kSmallestPoints &&
           static_cast<int>(WrapLines(dc, text, rect.width).size()) * dc.GetCharHeight() > rect.height) {
        font.SetFractionalPointSize(font.GetFractionalPointSize() - 0.5);
        dc.SetFont(font);
    }
}

// The text broken at blanks into the rectangle's width; the last line that fits ends with an
// ellipsis when text is left over.
void DrawWrapped(wxDC& dc, const wxString& text, const wxRect& rect)
{
    if (rect.width <= 0 || rect.height <= 0)
        return;
    const int lineHeight = dc.GetCharHeight();
    // At least one line is drawn, even in a rectangle lower than the font; the inner max prevents
    // a division by zero. In a pop-up 150 high the text rectangle is 20 high, so a line height of
    // 15 gives one line.
    const int maxLines = std::max(1, rect.height / std::max(1, lineHeight));
    const std::vector<wxString> lines = WrapLines(dc, text, rect.width);
    // Keeps a line taller than the rectangle from running into the footer. It has to be removed
    // again below, or the footer would be clipped as well.
    dc.SetClippingRegion(rect);
    for (size_t i = 0; i < lines.size() && static_cast<int>(i) < maxLines; ++i) {
        wxString line = lines[i];
        if (static_cast<int>(i) == maxLines - 1 && i + 1 < lines.size()) {
            // All the remaining lines are joined to the last visible one, so that Ellipsize sees
            // the left-over text and has something to cut.
            for (size_t j = i + 1; j < lines.size(); ++j)
                line += " " + lines[j];
            line = wxControl::Ellipsize(line + " ", dc, wxELLIPSIZE_END, rect.width);
        } else if (dc.GetTextExtent(line).x > rect.width) {
            line = wxControl::Ellipsize(line, dc, wxELLIPSIZE_END, rect.width);
        }
        dc.DrawText(line, rect.x, rect.y + static_cast<int>(i) * lineHeight);
    }
    dc.DestroyClippingRegion();
}

wxBitmap SystemIcon(int kind)
{
    const wxSize size(24, 24);
    wxBitmap bitmap;
    if (kind == CInfoDlg::ICON_PROGRAM) {
        // Takes the next larger icon when there is none of exactly this size; it is scaled down
        // below.
        const wxIcon icon = LoadProgramIcons().GetIcon(size, wxIconBundle::FALLBACK_NEAREST_LARGER);
        if (icon.IsOk())
            bitmap = wxBitmap(icon);
    } else {
        // The default for any kind not listed here.
        wxArtID id = wxART_INFORMATION;
        if (kind == CInfoDlg::ICON_WARNING || kind == CInfoDlg::ICON_EXCLAMATION)
            id = wxART_WARNING;
        else if (kind == CInfoDlg::ICON_QUESTION)
            id = wxART_QUESTION;
        else if (kind == CInfoDlg::ICON_ERROR)
            id = wxART_ERROR;
        bitmap = wxArtProvider::GetBitmap(id, wxART_MESSAGE_BOX, size);
    }
    // An art provider may return another size than the one asked for, and the layout in Draw
    // counts on 24 by 24.
    if (bitmap.IsOk() && bitmap.GetSize() != size)
        bitmap = wxBitmap(bitmap.ConvertToImage().Rescale(size.x, size.y, wxIMAGE_QUALITY_HIGH));
    return bitmap;
}

} // namespace

CInfoDlg::CInfoDlg() = default;

// Destroying m_pChime needs the complete wxSound type, which is included here.
CInfoDlg::~CInfoDlg() = default;

bool CInfoDlg::Create(int id, wxWindow* parent)
{
    // A tool window of its own drawing that floats over the main window and stays out of the
    // task bar.
    if (!wxDialog::Create(parent, id, "Brivolta", wxDefaultPosition, wxSize(350, 150),
                          wxBORDER_NONE | wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR | wxFRAME_FLOAT_ON_PARENT))
        return false;
    // wxAutoBufferedPaintDC in OnPaint requires this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    SetFont(m_font);
    return true;
}

wxRect CInfoDlg::PlaceFor(const wxRect& frame, const wxRect& statusBar, int sizingFrame)
{
    // A third of the frame's width and a quarter of its height, but at least 350 by 150. For a
    // frame at x 0 of 1200 by 800, a status bar at y 780 and a sizing border of 8, the result is x
    // 800, y 580, width 392, height 200: it sits on the status bar and ends 8 pixels before the
    // frame's right edge.
    const int w = std::max(350, frame.width / 3);
    const int h = std::max(150, frame.height / 4);
    return wxRect(frame.x + frame.width - w, statusBar.y - h, w - std::max(0, sizingFrame), h);
}

wxRect CInfoDlg::CloseArea(const wxSize& client)
{
    // Measured from the right edge, so the button moves with the window's width: at 350 it starts
    // at x 315.
    return wxRect(client.x - 35, 20, 15, 15);
}

wxString CInfoDlg::SoundFile()
{
    wxFileName file = wxFileName::DirName(GetProgramFolder());
    file.AppendDir("sounds");
    file.SetFullName("info.wav");
    return file.GetFullPath();
}

void CInfoDlg::SetSoundPlayer(std::function<void(const wxString&)> player)
{
    // An empty function brings back the built-in chime. A player gets the file's path without a
    // check that the file exists.
    SoundPlayer() = std::move(player);
}

void CInfoDlg::ShowPopup()
{
    const wxString sound = SoundFile();
    if (SoundPlayer()) {
        SoundPlayer()(sound);
    } else {
        // Without an audio device the chime is simply not heard.
        const wxLogNull quiet;
        // Loaded once and kept, so the sound object outlives this call while it plays
        // asynchronously. If the file is missing, the next pop-up looks for it again.
        if (!m_pChime && wxFileName::FileExists(sound))
            m_pChime = std::make_unique<wxSound>(sound);
        if (m_pChime && m_pChime->IsOk())
            m_pChime->Play(wxSOUND_ASYNC);
    }
    SetTitle(m_strTitle.empty() ? wxString("Brivolta") : m_strTitle);
    // The title, text or icon may have changed since the last showing. Update then paints at once
    // instead of waiting for the event loop.
    Refresh();
    ShowWithoutActivating();
    Update();
}

void CInfoDlg::HidePopup()
{
    // A hidden window cannot count on a leave event, so without this the next pop-up could open
    // with the button still red.
    SetCloseHover(false);
    Hide();
}

void CInfoDlg::SetCloseHover(bool bHover)
{
    // Mouse moves arrive in quick succession; only a real change repaints the button.
    if (m_bCloseHover == bHover)
        return;
    m_bCloseHover = bHover;
    RefreshRect(CloseArea(GetClientSize()));
}

void CInfoDlg::OnEraseBkgnd(wxEraseEvent&)
{
    // Everything is painted at once in OnPaint.
}

void CInfoDlg::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    Draw(dc, GetClientSize());
}

void CInfoDlg::DrawIcon(wxDC& dc, const wxPoint& at) const
{
    const wxBitmap icon = SystemIcon(m_nIcon);
    if (icon.IsOk())
        dc.DrawBitmap(icon, at, true);
}

// The close button in its two looks: a dark cross, or a white cross on red under the mouse.
void CInfoDlg::DrawCloseButton(wxDC& dc, const wxRect& area) const
{
    const wxRect box(area.GetTopLeft(), wxSize(16, 16));
    if (m_bCloseHover) {
        dc.SetPen(wxPen(wxColour(196, 43, 28)));
        dc.SetBrush(wxBrush(wxColour(232, 17, 35)));
        dc.DrawRoundedRectangle(box, 2);
    }
    dc.SetPen(wxPen(m_bCloseHover ? *wxWHITE : wxColour(64, 64, 64), 2));
    const wxRect cross = wxRect(box).Deflate(4);
    // DrawLine leaves out its end point, so both diagonals run one pixel further to come out
    // equally long.
    dc.DrawLine(cross.GetTopLeft(), cross.GetBottomRight() + wxPoint(1, 1));
    dc.DrawLine(cross.GetTopRight() + wxPoint(1, 0), cross.GetBottomLeft() + wxPoint(0, 1));
}

void CInfoDlg::Draw(wxDC& dc, const wxSize& client) const
{
    const int L = 0, T = 0, R = client.x, B = client.y;
    const wxColour background = wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK);
    const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT);

    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(background));
    dc.DrawRectangle(L, T, R - L, B - T);
    // The thin border of a window that has no frame of its own.
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(L, T, R - L, B - T);

    const COLORREF highlight = ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(ToWxColour(AdjustColor(GetAccentColor(highlight), 0, 20))));
    // Covers the heights 5 to 14 and so ends above the icon, the title and the close button.
    dc.DrawRectangle(L + 5, T + 5, R - L - 10, 10);

    DrawIcon(dc, wxPoint(L + 10, T + 20));

    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(text);
    // Falls back to the system font when the pop-up is drawn before Create has set m_font.
    wxFont title = m_font.IsOk() ? m_font : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    const wxFont body = title;
    title.SetFractionalPointSize(title.GetFractionalPointSize() + kTitleGrowth);
    title.MakeBold();
    // A wxRect made of two points includes both corners, hence the -1. At a width of 350 the title
    // gets 210 by 25 pixels, between the icon on the left and the close button on the right.
    const wxRect titleRect(wxPoint(L + 70, T + 25), wxPoint(R - 70 - 1, T + 50 - 1));
    FitTitleFont(dc, title, m_strTitle, titleRect, body.GetFractionalPointSize());
    DrawLineCentred(dc, m_strTitle, titleRect);

    DrawCloseButton(dc, CloseArea(client));

    const wxRect textRect(wxPoint(L + 20, T + 80), wxPoint(R - 10 - 1, B - 50 - 1));
    // Must come right before DrawWrapped, which measures and draws with the font selected here.
    FitBodyFont(dc, body, m_strText, textRect);
    DrawWrapped(dc, m_strText, textRect);

    // News wins when both flags are set; with neither there is no footer.
    const wxString footer = m_bNews ? wxString(kNewsFooter) : m_bReminder ? wxString(kReminderFooter) : wxString();
    if (!footer.empty()) {
        wxFont small = body;
        // Never below 6 points: a 9 point body gives a footer of 7.5.
        small.SetFractionalPointSize(std::max(6.0, small.GetFractionalPointSize() - kFooterShrink));
        small.MakeItalic();
        dc.SetFont(small);
        DrawLineCentred(dc, footer, wxRect(wxPoint(L + 10, B - 20), wxPoint(R - 10 - 1, B - 1)));
    }
}

void CInfoDlg::OnMouseMove(wxMouseEvent& event)
{
    const bool bInClose = CloseArea(GetClientSize()).Contains(event.GetPosition());
    SetCloseHover(bInClose);
    // The hand where a click does something.
    const bool bNothingToOpen = m_bNews && m_strLink.empty();
    // Over the close button the hand appears only for news without a link, where closing is all a
    // click can do; over the rest it appears unless the pop-up is such news.
    const bool bHand = bInClose ? bNothingToOpen : !bNothingToOpen;
    SetCursor(wxCursor(bHand ? wxCURSOR_HAND : wxCURSOR_ARROW));
    event.Skip();
}

void CInfoDlg::OnLeaveWindow(wxMouseEvent& event)
{
    SetCloseHover(false);
    event.Skip();
}

void CInfoDlg::OnLButtonDown(wxMouseEvent& event)
{
    // Called first, so that the default handling goes on whichever return is taken below.
    event.Skip();
    if (CloseArea(GetClientSize()).Contains(event.GetPosition())) {
        HidePopup();
        return;
    }
    if (m_bNews) {
        // News without a link stays open and can only be closed with the button.
        if (m_strLink.empty())
            return;
        HidePopup();
        // The pop-up is already hidden here, so a refused link closes it too, but opens nothing
        // and leaves NewsInfo unchanged.
        if (!IsSafeNewsLink(m_strLink))
            return;
        GetAppProfile().WriteProfileInt("Application", "NewsInfo", m_nNewsNumber);
        // The scheme is added here, so m_strLink must hold the address without one.
        LaunchAddress("https://" + m_strLink);
        return;
    }
    if (m_bReminder) {
        HidePopup();
        SYSTEMTIME start, end;
        // If either date cannot be converted, the pop-up just closes and no message is sent.
        if (!m_dtStart.GetAsSystemTime(start) || !m_dtEnd.GetAsSystemTime(end))
            return;
        // The message carries pointers to local variables, so the receiver must read both dates
        // before it returns and must not keep the pointers.
        if (wxWindow* frame = GetParent())
            SendMessage(frame, WM_LISTAISPEZIONI, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    }
}
