/*
 * Shows one colour either as a push button or as a combo-like field, and opens a palette window
 * from which the user picks another. A click or a key leads to OnClicked, which creates the
 * palette; the palette reports back through messages, whose handlers update m_Color and pass the
 * news on to the parent window. m_pPopup marks an open palette: it blocks a second one, routes the
 * keys, and is cleared before the parent hears of an ending. The static functions serve the colour
 * table, its names and the stored custom colours, which the palette uses too.
 */
#include "ColourPickerXP.h"

#include "ColourPopupXP.h"
#include "MemDCEx.h"
#include "utl/Color.h"
#include "win/profile.h"

#include <wx/dcclient.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

struct ColourTableEntry {
    COLORREF crColour;
    const wchar_t* szDefaultName;
};

// The position of an entry is the index shared by the palette cells, Names() and the string ids of
// SetColoursName, so moving an entry shifts all three. The 40 entries fill five rows of the
// palette's eight columns.
const ColourTableEntry kDefaultTable[] = {
    {RGB(0, 0, 0), L"Nero"},
    {RGB(165, 42, 0), L"Marrone"},
    {RGB(0, 64, 64), L"Verde Oliva Scuro"},
    {RGB(0, 85, 0), L"Verde Scuro"},
    {RGB(0, 0, 94), L"Verde Pisello Scuro"},
    {RGB(0, 0, 139), L"Blu Scuro"},
    {RGB(75, 0, 130), L"Violetto Scuro"},
    {RGB(40, 40, 40), L"Grigio Scuro"},
    {RGB(139, 0, 0), L"Rosso Scuro"},
    {RGB(255, 104, 32), L"Arancione"},
    {RGB(139, 139, 0), L"Giallo Scuro"},
    {RGB(0, 147, 0), L"Verde"},
    {RGB(56, 142, 142), L"Verde Pisello"},
    {RGB(0, 0, 255), L"Blu"},
    {RGB(123, 123, 192), L"Blu - Grigio"},
    {RGB(102, 102, 102), L"Grigio - 40"},
    {RGB(255, 0, 0), L"Rosso"},
    {RGB(255, 173, 91), L"Arancione Chiaro"},
    {RGB(50, 205, 50), L"Verde Prato"},
    {RGB(60, 179, 113), L"Verde Mare"},
    {RGB(127, 255, 212), L"Verdino Acqua"},
    {RGB(125, 158, 192), L"Blu Chiaro"},
    {RGB(128, 0, 128), L"Violetto"},
    {RGB(128, 128, 128), L"Grigio - 50"},
    {RGB(255, 192, 203), L"Rosa"},
    {RGB(255, 215, 0), L"Oro"},
    {RGB(255, 255, 0), L"Giallo"},
    {RGB(0, 255, 0), L"Verdino Scuro"},
    {RGB(64, 224, 208), L"Turchese"},
    {RGB(192, 255, 255), L"Blu Cielo"},
    {RGB(72, 0, 72), L"Turchese Scuro"},
    {RGB(192, 192, 192), L"Grigio Chiaro"},
    {RGB(255, 228, 225), L"Rosetta"},
    {RGB(210, 180, 140), L"Abbronzatura"},
    {RGB(255, 255, 224), L"Giallo Limone"},
    {RGB(152, 251, 152), L"Azzurro"},
    {RGB(175, 238, 238), L"Azzurro Turchese"},
    {RGB(104, 131, 139), L"Azzurro Blu"},
    {RGB(230, 230, 250), L"Lavanda"},
    {RGB(255, 255, 255), L"Bianco"},
};
constexpr int kTableSize = static_cast<int>(std::size(kDefaultTable));

// Built from the default names on first use and handed out by reference, so SetColoursName can
// replace single names in place. It keeps one name for each table entry, which lets GetTableName
// check the index against kTableSize alone.
std::vector<wxString>& Names()
{
    static std::vector<wxString> names = [] {
        std::vector<wxString> v;
        for (const ColourTableEntry& e : kDefaultTable)
            v.emplace_back(e.szDefaultName);
        return v;
    }();
    return names;
}

wxColour Sys(wxSystemColour c)
{
    return wxSystemSettings::GetColour(c);
}

wxColour Wx(COLORREF c)
{
    return ToWxColour(c);
}

const char* const kColoursSection = "Application";
const char* const kColoursEntry = "Colors";

} // namespace

// ---- table --------------------------------------------------------------------------------

int CColourPickerXP::GetTableSize()
{
    return kTableSize;
}

// An index outside the table gives CLR_NONE instead of reading past the array.
COLORREF CColourPickerXP::GetTableColour(int index)
{
    return index >= 0 && index < kTableSize ? kDefaultTable[index].crColour : CLR_NONE;
}

wxString CColourPickerXP::GetTableName(int index)
{
    return index >= 0 && index < kTableSize ? Names()[index] : wxString();
}

// Compares whole COLORREF values, so only an exact match counts: RGB(128, 128, 128) gives 23,
// RGB(128, 128, 129) gives -1. CLR_DEFAULT is never found, because its high byte is set and the
// table's colours have it zero.
int CColourPickerXP::FindTableColour(COLORREF colour)
{
    for (int i = 0; i < kTableSize; ++i)
        if (kDefaultTable[i].crColour == colour)
            return i;
    return -1;
}

// Entry i takes string nFirstID + i, so the strings must be numbered in table order: with a first
// id of 1000, entry 3 asks for 1003. The fallback works entry by entry, and a first id of 0 puts
// all the default names back.
void CColourPickerXP::SetColoursName(UINT nFirstID, const StringLoader& loader)
{
    for (int i = 0; i < kTableSize; ++i) {
        wxString name;
        if (nFirstID == 0 || !loader || !loader(nFirstID + i, name))
            name = kDefaultTable[i].szDefaultName;
        // A name holds 255 characters; a longer string keeps its beginning.
        if (name.length() > kMaxNameLength)
            name.Truncate(kMaxNameLength);
        Names()[i] = name;
    }
}

// With the letters "RGB", pure red reads "Rosso" by its default name, or "Rosso (R:255 G:0 B:0)"
// when alwaysRGB is set. A colour that is not in the table reads "R:1 G:2 B:3" whatever alwaysRGB
// says.
wxString CColourPickerXP::ComboText(COLORREF colour, const wxString& defaultText, bool alwaysRGB, const wxString& rgbText)
{
    // Tested first, because CLR_DEFAULT is a marker and its bytes would otherwise be printed as a
    // colour.
    if (colour == CLR_DEFAULT)
        return defaultText;
    // Works on a padded copy, since letters[0] to letters[2] are read below and the caller may
    // pass a shorter text.
    wxString letters = rgbText;
    while (letters.length() < 3)
        letters += ' ';
    const wxString rgb = wxString::Format("%s:%d %s:%d %s:%d", wxString(letters[0]), GetRValue(colour),
                                          wxString(letters[1]), GetGValue(colour), wxString(letters[2]),
                                          GetBValue(colour));
    const int index = FindTableColour(colour);
    if (index < 0)
        return rgb;
    return alwaysRGB ? wxString::Format("%s (%s)", GetTableName(index), rgb) : GetTableName(index);
}

// Draws a filled triangle whose flat side lies on one edge of the rectangle and whose tip touches
// the opposite edge. For a down arrow with x 10 and width 5 the corners are at 10 and 14 and the
// tip at 12, so odd widths come out symmetric.
void CColourPickerXP::DrawArrow(wxDC& dc, const wxRect& rect, int direction, COLORREF colour)
{
    wxPoint points[3];
    const int l = rect.GetLeft(), r = rect.GetRight(), t = rect.GetTop(), b = rect.GetBottom();
    switch (direction) {
    case 0: // down
        points[0] = wxPoint(l, t);
        points[1] = wxPoint(r, t);
        points[2] = wxPoint(l + rect.width / 2, b);
        break;
    case 1: // up
        points[0] = wxPoint(l, b);
        points[1] = wxPoint(r, b);
        points[2] = wxPoint(l + rect.width / 2, t);
        break;
    case 2: // left
        points[0] = wxPoint(r, t);
        points[1] = wxPoint(r, b);
        points[2] = wxPoint(l, t + rect.height / 2);
        break;
    default: // right
        points[0] = wxPoint(l, t);
        points[1] = wxPoint(l, b);
        points[2] = wxPoint(r, t + rect.height / 2);
        break;
    }
    // Pen and brush share the colour, so the outline belongs to the arrow. Both stay selected in
    // the dc, and a caller that goes on drawing must set its own.
    dc.SetPen(wxPen(Wx(colour)));
    dc.SetBrush(wxBrush(Wx(colour)));
    dc.DrawPolygon(3, points, 0, 0, wxWINDING_RULE);
}

void CColourPickerXP::LoadCustomColours(COLORREF colours[16])
{
    // White goes in first, so the caller has 16 usable colours even when the profile entry is
    // absent or is not exactly 16 * 4 = 64 bytes long.
    std::fill(colours, colours + 16, RGB(255, 255, 255));
    std::vector<BYTE> bytes;
    if (!GetAppProfile().GetProfileBinary(kColoursSection, kColoursEntry, bytes) || bytes.size() != 64)
        return;
    // Each colour is four bytes, lowest first: the bytes 1, 2, 3, 0 become 0x00030201, which is
    // red 1, green 2, blue 3. SaveCustomColours writes the same layout, so the two must change
    // together.
    for (int i = 0; i < 16; ++i)
        colours[i] = static_cast<COLORREF>(bytes[i * 4]) | (static_cast<COLORREF>(bytes[i * 4 + 1]) << 8) |
                     (static_cast<COLORREF>(bytes[i * 4 + 2]) << 16) | (static_cast<COLORREF>(bytes[i * 4 + 3]) << 24);
}

void CColourPickerXP::SaveCustomColours(const COLORREF colours[16])
{
    std::array<BYTE, 64> bytes{};
    // Shifting the bytes out one by one makes the stored form independent of the machine's byte
    // order.
    for (int i = 0; i < 16; ++i)
        for (int b = 0; b < 4; ++b)
            bytes[i * 4 + b] = static_cast<BYTE>((colours[i] >> (8 * b)) & 0xFF);
    GetAppProfile().WriteProfileBinary(kColoursSection, kColoursEntry, bytes.data(), static_cast<UINT>(bytes.size()));
}

// ---- the button ---------------------------------------------------------------------------

CColourPickerXP::CColourPickerXP()
{
    Init();
}

// One-step creation; after the default constructor the caller has to call Create itself.
CColourPickerXP::CColourPickerXP(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
{
    Init();
    Create(parent, id, pos, size);
}

CColourPickerXP::~CColourPickerXP()
{
    // A palette still open must not call back into a dying button. Both links are cut before
    // Destroy: with m_pParent null the palette sends no messages and its destructor skips
    // PopupGone.
    if (m_pPopup) {
        CColourPopupXP* popup = m_pPopup;
        m_pPopup = nullptr;
        popup->m_pParent = nullptr;
        popup->Destroy();
    }
}

void CColourPickerXP::Init()
{
    // This is the colour painted when m_Color is CLR_DEFAULT; m_Color itself keeps the marker.
    m_DefaultColor = ToColorRef(Sys(wxSYS_COLOUR_APPWORKSPACE));
    m_strDefaultText = L"Automatico";
    m_strCustomText = L"Altri Colori...";
    m_strRGBText = "RGB";
    // Flat menus are the desktop's look here: the palette and the button are drawn flat.
    m_bFlatMenus = TRUE;
}

bool CColourPickerXP::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
{
    // DrawButton fills the whole client area, so a separate background erase would only add
    // flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // wxWANTS_CHARS lets the arrow keys reach OnKeyDown instead of moving the focus in a dialog.
    // The full repaint on resize is needed because the drop button and the arrow are placed from
    // the right edge.
    if (!wxControl::Create(parent, id, pos, size, wxBORDER_NONE | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE))
        return false;
    Bind(wxEVT_PAINT, &CColourPickerXP::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CColourPickerXP::OnLeftDown, this);
    // The second press of a quick pair arrives as a double click; handled as a plain press, it
    // still counts as a click of its own.
    Bind(wxEVT_LEFT_DCLICK, &CColourPickerXP::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CColourPickerXP::OnLeftUp, this);
    Bind(wxEVT_MOTION, &CColourPickerXP::OnMouseMove, this);
    Bind(wxEVT_LEAVE_WINDOW, &CColourPickerXP::OnMouseLeave, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CColourPickerXP::OnCaptureLost, this);
    Bind(wxEVT_CHAR_HOOK, &CColourPickerXP::OnCharHook, this);
    Bind(wxEVT_KEY_DOWN, &CColourPickerXP::OnKeyDown, this);
    Bind(wxEVT_SET_FOCUS, &CColourPickerXP::OnFocus, this);
    Bind(wxEVT_KILL_FOCUS, &CColourPickerXP::OnFocus, this);
    // These three messages come from the palette's Notify, with the colour in wParam.
    BindMessage(this, WM_COLOURSELENDOK, &CColourPickerXP::OnSelEndOK);
    BindMessage(this, WM_COLOURSELENDCANCEL, &CColourPickerXP::OnSelEndCancel);
    BindMessage(this, WM_COLOURSELCHANGE, &CColourPickerXP::OnSelChange);
    SetInitialSize(size);
    return true;
}

wxSize CColourPickerXP::DoGetBestSize() const
{
    return wxSize(FromDIP(80), GetCharHeight() + 10);
}

// Passing TRUE gives a colour that can be painted, with CLR_DEFAULT replaced by m_DefaultColor.
// Passing FALSE gives the same as GetColor(), marker included.
COLORREF CColourPickerXP::GetColor(BOOL bTranslateDefault)
{
    return bTranslateDefault && m_Color == CLR_DEFAULT ? m_DefaultColor : m_Color;
}

COLORREF CColourPickerXP::GetColor()
{
    return m_Color;
}

// Changes the colour without telling the parent; the message handlers below send the notifications
// themselves.
void CColourPickerXP::SetColor(COLORREF crColor)
{
    m_Color = crColor;
    Refresh();
}

COLORREF CColourPickerXP::GetDefaultColor()
{
    return m_DefaultColor;
}

void CColourPickerXP::SetDefaultColor(COLORREF crColor)
{
    m_DefaultColor = crColor;
}

void CColourPickerXP::SetCustomText(const wxString& text)
{
    m_strCustomText = text;
}

void CColourPickerXP::SetDefaultText(const wxString& text)
{
    m_strDefaultText = text;
    // The default text is visible only in the field look and only while the colour is CLR_DEFAULT,
    // so other states need no repaint.
    if (m_bStyle && m_Color == CLR_DEFAULT)
        Refresh();
}

void CColourPickerXP::SetTrackSelection(BOOL bTrack)
{
    m_bTrackSelection = bTrack;
}

BOOL CColourPickerXP::GetTrackSelection()
{
    return m_bTrackSelection;
}

void CColourPickerXP::SetStyle(BOOL bStyle)
{
    m_bStyle = bStyle;
    if (m_bStyle) {
        // The field look fixes its own height and keeps position and width: a character height of
        // 16 gives 24 pixels. Switching the style off leaves the height as it is.
        const wxRect rect = GetRect();
        SetSize(rect.x, rect.y, rect.width, GetCharHeight() + 8);
    }
    Refresh();
}

BOOL CColourPickerXP::GetStyle()
{
    return m_bStyle;
}

void CColourPickerXP::SetRGBText(const wxString& text)
{
    m_strRGBText = text;
    // Padding keeps one letter for each of red, green and blue; a text of "R" becomes "R" and two
    // spaces.
    while (m_strRGBText.length() < 3)
        m_strRGBText += ' ';
    if (m_bStyle && m_Color != CLR_DEFAULT)
        Refresh();
}

void CColourPickerXP::SetAlwaysRGB(BOOL bShow)
{
    m_bAlwaysRGB = bShow;
    if (m_bStyle && m_Color != CLR_DEFAULT)
        Refresh();
}

BOOL CColourPickerXP::GetAlwaysRGB()
{
    return m_bAlwaysRGB;
}

void CColourPickerXP::DrawHotArrow(BOOL) {}

wxString CColourPickerXP::GetComboText() const
{
    return ComboText(m_Color, m_strDefaultText, m_bAlwaysRGB != FALSE, m_strRGBText);
}

// The parent finds the colour in wParam and this control's id in lParam, so it can tell several
// pickers apart.
void CColourPickerXP::NotifyParent(UINT message, COLORREF colour)
{
    if (wxWindow* parent = GetParent())
        SendMessage(parent, message, colour, GetId());
}

void CColourPickerXP::OnClicked()
{
    // An open palette or a disabled control makes the click a no-op, so there is at most one
    // m_pPopup to keep track of.
    if (m_pPopup || !IsEnabled())
        return;
    // Set before the palette exists so that the button look is painted as pressed while it is
    // open.
    m_bPopupActive = TRUE;
    Refresh();
    const wxRect rect = GetScreenRect();
    // The palette starts right under the button: GetBottom is the last row inside, so top 100 and
    // height 24 give 123, and the palette opens at 124. The colour goes over untranslated, which
    // lets the palette mark its default box for CLR_DEFAULT.
    m_pPopup = new CColourPopupXP(wxPoint(rect.GetLeft(), rect.GetBottom() + 1), GetColor(), this, m_strDefaultText,
                                  m_strCustomText);
    NotifyParent(WM_COLOURDROPDOWN, GetColor());
}

// Only forgets the palette and does not destroy it. It is reached from the handlers below as well
// as from the palette's EndSelection and destructor.
void CColourPickerXP::PopupGone()
{
    m_pPopup = nullptr;
    m_bPopupActive = FALSE;
}

LRESULT CColourPickerXP::OnSelEndOK(WPARAM wParam, LPARAM)
{
    const COLORREF colour = static_cast<COLORREF>(wParam);
    const COLORREF before = m_Color;
    // Forget the palette first, so that a parent reacting to the messages below finds the button
    // closed.
    PopupGone();
    SetColor(colour);
    NotifyParent(WM_COLOURCLOSEUP, colour);
    NotifyParent(WM_COLOURSELENDOK, colour);
    // With tracking on, m_Color has normally followed the highlight already, so the comparison
    // finds no difference and the change is not announced twice. A colour from the colour dialog
    // still differs and is sent.
    if (colour != before)
        NotifyParent(WM_COLOURSELCHANGE, colour);
    return TRUE;
}

LRESULT CColourPickerXP::OnSelEndCancel(WPARAM wParam, LPARAM)
{
    const COLORREF colour = static_cast<COLORREF>(wParam);
    PopupGone();
    // The palette sends the colour it was opened with, so this also undoes whatever tracking has
    // shown in the meantime.
    SetColor(colour);
    NotifyParent(WM_COLOURCLOSEUP, colour);
    NotifyParent(WM_COLOURSELENDCANCEL, colour);
    return TRUE;
}

LRESULT CColourPickerXP::OnSelChange(WPARAM wParam, LPARAM)
{
    const COLORREF colour = static_cast<COLORREF>(wParam);
    // Tracking decides only whether the button itself follows the highlight; the parent is told in
    // both cases.
    if (m_bTrackSelection)
        SetColor(colour);
    NotifyParent(WM_COLOURSELCHANGE, colour);
    return TRUE;
}

void CColourPickerXP::OnLeftDown(wxMouseEvent&)
{
    if (!IsEnabled() || m_pPopup)
        return;
    SetFocus();
    m_bPressed = true;
    // The capture brings the release here even when the pointer has left the button, so m_bPressed
    // does not stay set.
    if (!HasCapture())
        CaptureMouse();
    Refresh();
}

void CColourPickerXP::OnLeftUp(wxMouseEvent& event)
{
    if (!m_bPressed)
        return;
    m_bPressed = false;
    // The capture goes back before OnClicked opens the palette, which needs the mouse for itself.
    // A release outside the client area ends the press without a click.
    if (HasCapture())
        ReleaseMouse();
    Refresh();
    if (GetClientRect().Contains(event.GetPosition()))
        OnClicked();
}

// wxWidgets requires a window that captures the mouse to handle the loss. The press is dropped and
// no click follows.
void CColourPickerXP::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    m_bPressed = false;
    Refresh();
}

void CColourPickerXP::OnMouseMove(wxMouseEvent& event)
{
    event.Skip();
    // Only the first move after entering changes the flag; without this test each motion would
    // cause a repaint.
    if (m_bMouseOver)
        return;
    m_bMouseOver = TRUE;
    if (m_bStyle)
        DrawHotArrow(TRUE);
    else
        Refresh();
}

void CColourPickerXP::OnMouseLeave(wxMouseEvent& event)
{
    event.Skip();
    if (!m_bMouseOver)
        return;
    m_bMouseOver = FALSE;
    if (m_bStyle)
        DrawHotArrow(FALSE);
    else
        Refresh();
}

void CColourPickerXP::OnCharHook(wxKeyEvent& event)
{
    // While the palette is open the keys are the palette's (Esc must not close the dialog).
    if (m_pPopup) {
        if (!m_pPopup->HandleKey(event.GetKeyCode()))
            event.Skip();
        return;
    }
    // A char hook that is not skipped swallows the key, and OnKeyDown would never see it.
    event.Skip();
}

void CColourPickerXP::OnKeyDown(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_DOWN:
    case WXK_F4:
        OnClicked();
        return;
    // Up is consumed without any effect, while keys not listed here are passed on.
    case WXK_UP:
        return;
    case WXK_SPACE:
        OnClicked();
        return;
    default:
        event.Skip();
    }
}

void CColourPickerXP::OnFocus(wxFocusEvent& event)
{
    event.Skip();
    Refresh();
}

void CColourPickerXP::OnPaint(wxPaintEvent&)
{
    wxPaintDC paint(this);
    CMemDCEx dc(&paint);
    DrawButton(*dc);
}

// Paints in layers: background, frame, focus, arrow, swatch, text. area is the space left for the
// content and shrinks on the way; the two looks differ in how it is computed.
void CColourPickerXP::DrawButton(wxDC& dc)
{
    wxRendererNative& renderer = wxRendererNative::Get();
    wxRect rect = GetClientRect();
    const bool enabled = IsEnabled();
    const bool selected = m_bPressed;
    const bool focused = HasFocus() && !selected;
    // Only the button look stays down while the palette is open; the field shows that state on its
    // drop button instead.
    const bool pressed = selected || (!m_bStyle && m_bPopupActive);

    dc.SetBackground(wxBrush(GetParent() ? GetParent()->GetBackgroundColour() : Sys(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();

    wxRect area = rect;
    if (!m_bStyle) {
        int flags = (pressed ? int(wxCONTROL_PRESSED) : 0) | (enabled ? 0 : int(wxCONTROL_DISABLED)) |
                    (m_bMouseOver ? int(wxCONTROL_CURRENT) : 0);
        renderer.DrawPushButton(this, dc, rect, flags);
        area.Deflate(4);
        if (pressed)
            area.Offset(1, 1);
    } else {
        dc.SetPen(wxPen(Sys(wxSYS_COLOUR_BTNSHADOW)));
        dc.SetBrush(wxBrush(enabled ? Sys(wxSYS_COLOUR_WINDOW) : Sys(wxSYS_COLOUR_BTNFACE)));
        dc.DrawRectangle(rect);
        // A square flush with the right edge: at width 100 and height 24 it starts at 99 - 24 + 1
        // = 76 and ends at 99. The content area below then runs from 2 to 73.
        const wxRect drop(rect.GetRight() - rect.height + 1, rect.y, rect.height, rect.height);
        renderer.DrawComboBoxDropButton(this, dc, drop,
                                        (m_bPopupActive || selected ? int(wxCONTROL_PRESSED) : 0) |
                                            (enabled ? 0 : int(wxCONTROL_DISABLED)));
        area = wxRect(rect.x + 2, rect.y + 2, rect.width - rect.height - 4, rect.height - 4);
    }

    if (focused) {
        if (m_bStyle) {
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(Sys(wxSYS_COLOUR_HIGHLIGHT)));
            dc.DrawRectangle(area);
        }
        renderer.DrawFocusRect(this, dc, area);
    }

    if (!m_bStyle) {
        // The small arrow and the separator before it.
        const wxRect arrow(area.GetRight() - 6, area.y + area.height / 2 - 1, 5, 3);
        DrawArrow(dc, arrow, 0, ToColorRef(enabled ? Sys(wxSYS_COLOUR_BTNTEXT) : Sys(wxSYS_COLOUR_GRAYTEXT)));
        const int sepX = arrow.x - 4;
        dc.SetPen(wxPen(Sys(wxSYS_COLOUR_BTNSHADOW)));
        dc.DrawLine(sepX, area.y + 1, sepX, area.GetBottom());
        // Leaves the swatch a gap before the separator. For a button 80 wide, area starts at 4 and
        // ends at 75, the arrow stands at 69 and the separator at 65, so the width becomes 58.
        area.width = sepX - 3 - area.x;
    }

    // A disabled control shows its frame and arrow but no colour and no text.
    if (!enabled || area.width <= 0 || area.height <= 0)
        return;
    const COLORREF colour = GetColor(TRUE);
    const wxColour frame = focused && m_bStyle ? Sys(wxSYS_COLOUR_HIGHLIGHTTEXT) : Sys(wxSYS_COLOUR_WINDOWTEXT);
    wxRect swatch = wxRect(area).Deflate(1);
    if (m_bStyle)
        swatch = wxRect(area.x + 1, area.y + 1, area.height - 2, area.height - 2);
    dc.SetPen(wxPen(frame));
    dc.SetBrush(wxBrush(Wx(colour)));
    dc.DrawRectangle(swatch);
    if (!m_bStyle)
        return;
    // Starts three pixels after the swatch's last column and ends with the area: a swatch ending
    // at 20 in an area ending at 73 gives x 23 and width 51.
    wxRect textRect(swatch.GetRight() + 3, area.y, area.GetRight() - swatch.GetRight() - 2, area.height);
    if (textRect.width <= 0)
        return;
    dc.SetFont(GetFont());
    dc.SetTextForeground(focused ? Sys(wxSYS_COLOUR_HIGHLIGHTTEXT) : Sys(wxSYS_COLOUR_WINDOWTEXT));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    // The font has to be set before this, because the shortening measures the text with the dc.
    const wxString text = wxControl::Ellipsize(GetComboText(), dc, wxELLIPSIZE_END, textRect.width, wxELLIPSIZE_FLAGS_NONE);
    const wxSize extent = dc.GetTextExtent(text);
    wxDCClipper clip(dc, textRect);
    dc.DrawText(text, textRect.x, textRect.y + (textRect.height - extent.y) / 2);
}
