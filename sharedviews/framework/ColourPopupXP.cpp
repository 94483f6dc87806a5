/*
 * Shows the colour table as a grid eight cells wide, with an optional text box above for the
 * default colour and one below for the colour dialog. The constructor measures, places and shows
 * the window. Mouse moves and arrow keys go to ChangeSelection, which previews a choice; releases,
 * Enter, Space, Esc and the loss of activation go to EndSelection. Both report to the button by
 * message. While open, the window also filters the program's mouse events. Non-negative indices
 * are table cells; the text boxes and "nothing" have negative ones.
 */
#include "ColourPopupXP.h"

#include "ColourPickerXP.h"
#include "MemDCEx.h"
#include "utl/Color.h"
#include "win/hostapp.h"

#include <wx/app.h>
#include <wx/colordlg.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <algorithm>

namespace {

wxColour Sys(wxSystemColour c)
{
    return wxSystemSettings::GetColour(c);
}

// One runner is shared by all palettes. It is empty until set, and a function-local static exists
// by the time of its first use.
CColourPopupXP::ColourDialogRunner& Runner()
{
    static CColourPopupXP::ColourDialogRunner runner;
    return runner;
}

} // namespace

void CColourPopupXP::SetColourDialogRunner(ColourDialogRunner runner)
{
    Runner() = std::move(runner);
}

// data carries the starting values in and the result out. In the wxColourDialog branch it is
// overwritten only on OK, so a cancelled dialog leaves it unchanged. A runner that has been set
// replaces the dialog entirely.
bool CColourPopupXP::RunColourDialog(wxWindow* parent, wxColourData& data)
{
    if (Runner())
        return Runner()(parent, data);
    wxColourDialog dialog(parent, &data);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    data = dialog.GetColourData();
    return true;
}

CColourPopupXP::CColourPopupXP(const wxPoint& p, COLORREF crColour, CColourPickerXP* pParentWnd,
                               const wxString& szDefaultText, const wxString& szCustomText)
    : wxPopupWindow(pParentWnd, wxBORDER_NONE)
    , m_strDefaultText(szDefaultText)
    , m_strCustomText(szCustomText)
    , m_crInitialColour(crColour)
    , m_crColour(crColour)
    , m_pParent(pParentWnd)
{
    // Must precede SetWindowSize, which lays out with the margin, box size, row count and font set
    // here.
    Initialise();
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CColourPopupXP::OnPaint, this);
    Bind(wxEVT_MOTION, &CColourPopupXP::OnMouseMove, this);
    Bind(wxEVT_LEFT_UP, &CColourPopupXP::OnLeftUp, this);
    Bind(wxEVT_KEY_DOWN, &CColourPopupXP::OnKeyDown, this);
    if (wxApp* app = HostGuiApp())
        app->Bind(wxEVT_ACTIVATE_APP, &CColourPopupXP::OnActivateApp, this);

    // Size and chosen cell are settled before Show, so the window appears in its final place with
    // its mark.
    SetWindowSize(p);
    FindCellFromColour(crColour);
    Show();
    Raise();
    // The filter sees the events of the whole program, so each AddFilter needs exactly one
    // RemoveFilter: in EndSelection, or in the destructor when the window dies without an ending.
    wxEvtHandler::AddFilter(this);
}

CColourPopupXP::~CColourPopupXP()
{
    if (wxApp* app = HostGuiApp())
        app->Unbind(wxEVT_ACTIVATE_APP, &CColourPopupXP::OnActivateApp, this);
    if (!m_bEnded)
        wxEvtHandler::RemoveFilter(this);
    // Covers destruction without EndSelection, where the button would keep a pointer to a deleted
    // window. The comparison spares a newer palette the button may already own.
    if (m_pParent && m_pParent->m_pPopup == this)
        m_pParent->PopupGone();
}

void CColourPopupXP::Initialise()
{
    m_nNumColumns = 8;
    const int count = std::min(CColourPickerXP::GetTableSize(), 100);
    // GetMetric can return -1 for a metric the platform does not supply; such a value, or zero,
    // becomes a margin of 2.
    m_nMargin = wxSystemSettings::GetMetric(wxSYS_EDGE_X, this);
    if (m_nMargin < 1)
        m_nMargin = 2;
    // A margin of 2 gives max(18, 11) = 18; the margin takes over only from 6 on, where 2 * 6 + 7
    // = 19.
    m_nBoxSize = std::max(18, 2 * m_nMargin + 7);
    // Rounds up so that a partly filled last row counts: 40 colours give 5 rows, 41 would give 6.
    m_nNumRows = count / m_nNumColumns + (count % m_nNumColumns ? 1 : 0);
    m_nCurrentSel = INVALID_COLOUR;
    m_nChosenColourSel = INVALID_COLOUR;

    m_clrBackground = Sys(wxSYS_COLOUR_MENU);
    m_clrHiLightBorder = Sys(wxSYS_COLOUR_HIGHLIGHT);
    m_clrHiLight = Sys(wxSYS_COLOUR_MENUHILIGHT);
    m_clrHiLightText = Sys(wxSYS_COLOUR_HIGHLIGHTTEXT);
    m_clrText = Sys(wxSYS_COLOUR_MENUTEXT);
    // The chosen cell's fill: the menu colour with a little of the highlight in it.
    auto blend = [](unsigned char menu, unsigned char hi) {
        // The weights add up to 255 of 256, so the result stays within a byte: menu 240 and
        // highlight 0 give 194, and two values of 255 give 254.
        return static_cast<unsigned char>((menu * 207 + hi * 48) / 256);
    };
    m_clrLoLight = wxColour(blend(m_clrBackground.Red(), m_clrHiLightBorder.Red()),
                            blend(m_clrBackground.Green(), m_clrHiLightBorder.Green()),
                            blend(m_clrBackground.Blue(), m_clrHiLightBorder.Blue()));
    m_Font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    SetFont(m_Font);
}

// Stacks default box, grid and custom box from the top, then fits the window to the screen. With
// margin 2, boxes of 18, five rows and text 13 high, the default box covers rows 2 to 26, the grid
// 31 to 120, the custom box 123 to 147, and the window is 150 high.
void CColourPopupXP::SetWindowSize(const wxPoint& p)
{
    wxSize text(0, 0);
    if (!m_strDefaultText.empty() || !m_strCustomText.empty()) {
        wxClientDC dc(this);
        dc.SetFont(m_Font);
        // Both boxes get the size of the larger text, so they match in height.
        for (const wxString* s : {&m_strDefaultText, &m_strCustomText}) {
            if (s->empty())
                continue;
            const wxSize extent = dc.GetTextExtent(*s);
            text.x = std::max(text.x, extent.x);
            text.y = std::max(text.y, extent.y);
        }
        text.y += 4 * m_nMargin + 2;
        text.x += 2 * m_nMargin;
    }

    int width = 2 * m_nMargin + m_nNumColumns * m_nBoxSize;
    int height = 2 * m_nMargin + m_nNumRows * m_nBoxSize;
    int gridTop = m_nMargin;
    m_DefaultTextRect = wxRect();
    m_CustomTextRect = wxRect();
    if (!m_strDefaultText.empty()) {
        width = std::max(width, text.x);
        m_DefaultTextRect = wxRect(m_nMargin, m_nMargin, width - 2 * m_nMargin, m_nMargin + text.y);
        height += m_DefaultTextRect.height + 2 * m_nMargin;
        // The two margins between box and grid hold the separator line that DrawCell draws below
        // the default box.
        gridTop = m_DefaultTextRect.GetBottom() + 1 + 2 * m_nMargin;
    }
    if (!m_strCustomText.empty()) {
        width = std::max(width, text.x);
        // The custom text may have widened the window after the default box was laid out, so that
        // box is stretched again.
        if (!m_DefaultTextRect.IsEmpty())
            m_DefaultTextRect.width = width - 2 * m_nMargin;
        // height is the running total so far, which makes it the top of the next block.
        m_CustomTextRect = wxRect(m_nMargin, height, width - 2 * m_nMargin, m_nMargin + text.y);
        height += m_CustomTextRect.height + m_nMargin;
    }
    // The grid keeps its own width and is centred when a long text makes the window wider: 180
    // against 144 gives a left edge of 18.
    m_GridRect = wxRect((width - m_nNumColumns * m_nBoxSize) / 2, gridTop, m_nNumColumns * m_nBoxSize,
                        m_nNumRows * m_nBoxSize);

    // Keep the palette on its monitor; one that would run off the bottom opens above the button.
    wxRect window(p.x, p.y, width, height);
    int display = wxDisplay::GetFromPoint(p);
    if (display == wxNOT_FOUND)
        display = 0;
    const wxRect screen = wxDisplay(static_cast<unsigned>(display)).GetGeometry();
    // GetRight is the last column inside, hence the + 1. On a screen ending at 1919, a window 148
    // wide opened at 1850 moves to 1772.
    if (window.GetRight() >= screen.GetRight() + 1)
        window.x = screen.GetRight() + 1 - window.width;
    // Checked after the right edge, so a window wider than the screen shows its left part.
    if (window.x < screen.x)
        window.x = screen.x;
    if (window.GetBottom() >= screen.GetBottom() + 1) {
        // p lies just under the button, so moving up takes the button's height as well as the
        // window's. From y 1000, a button of 24 and a window of 150 give 826, and the window ends
        // right above the button.
        const int buttonHeight = m_pParent ? m_pParent->GetSize().y : 0;
        window.y -= buttonHeight + window.height;
    }
    m_WindowRect = window;
    SetSize(window);
}

// Sets only the mark for the colour in use; the moving highlight is m_nCurrentSel, and no message
// is sent. A colour outside the table marks the custom box if there is one, and so does
// CLR_DEFAULT when the default box is absent.
void CColourPopupXP::FindCellFromColour(COLORREF crColour)
{
    if (crColour == CLR_DEFAULT && !m_strDefaultText.empty()) {
        m_nChosenColourSel = DEFAULT_BOX_VALUE;
        return;
    }
    const int index = CColourPickerXP::FindTableColour(crColour);
    if (index >= 0) {
        m_nChosenColourSel = index;
        return;
    }
    m_nChosenColourSel = m_strCustomText.empty() ? INVALID_COLOUR : CUSTOM_BOX_VALUE;
}

// An absent text box or an index outside the table gives an empty rectangle, which DrawCell takes
// as nothing to draw.
wxRect CColourPopupXP::GetCellRect(int nIndex) const
{
    if (nIndex == CUSTOM_BOX_VALUE)
        return m_CustomTextRect;
    if (nIndex == DEFAULT_BOX_VALUE)
        return m_DefaultTextRect;
    if (nIndex < 0 || nIndex >= CColourPickerXP::GetTableSize())
        return wxRect();
    // Index 10 is row 1, column 2; with the grid at (2, 31) and boxes of 18 its corner is (38,
    // 49).
    const int row = nIndex / m_nNumColumns, col = nIndex % m_nNumColumns;
    return wxRect(m_GridRect.x + col * m_nBoxSize, m_GridRect.y + row * m_nBoxSize, m_nBoxSize, m_nBoxSize);
}

// The reverse of GetCellRect: with the same grid, the point (40, 50) gives row 1, column 2 and so
// index 10.
int CColourPopupXP::IndexAt(const wxPoint& point) const
{
    if (!m_CustomTextRect.IsEmpty() && m_CustomTextRect.Contains(point))
        return CUSTOM_BOX_VALUE;
    if (!m_DefaultTextRect.IsEmpty() && m_DefaultTextRect.Contains(point))
        return DEFAULT_BOX_VALUE;
    // Testing the grid first keeps the differences below from being negative, where integer
    // division would round towards cell 0.
    if (!m_GridRect.Contains(point))
        return INVALID_COLOUR;
    const int row = (point.y - m_GridRect.y) / m_nBoxSize;
    const int col = (point.x - m_GridRect.x) / m_nBoxSize;
    const int index = row * m_nNumColumns + col;
    // The last row may be partly filled, and its unused places belong to no cell.
    return index < CColourPickerXP::GetTableSize() ? index : INVALID_COLOUR;
}

// Walks a ring of default box, cells and custom box, leaving out absent boxes, and depends on its
// arguments alone. With 40 cells and both boxes, Down from 35 would reach 43, so it goes to the
// custom box, then the default box, then cell 0. The row step of 8 has to agree with
// m_nNumColumns.
int CColourPopupXP::NavigateKey(int index, int keyCode, int count, bool hasDefault, bool hasCustom)
{
    const int last = count - 1;
    const bool cell = index >= 0;
    switch (keyCode) {
    case WXK_DOWN:
        if (cell)
            return index + 8 < count ? index + 8 : hasCustom ? CUSTOM_BOX_VALUE : hasDefault ? DEFAULT_BOX_VALUE : 0;
        if (index == DEFAULT_BOX_VALUE)
            return 0;
        // Reached from the custom box and also when nothing is highlighted, so the first Down
        // enters at the top of the ring.
        return hasDefault ? DEFAULT_BOX_VALUE : 0;
    case WXK_UP:
        if (cell)
            return index >= 8 ? index - 8 : hasDefault ? DEFAULT_BOX_VALUE : hasCustom ? CUSTOM_BOX_VALUE : last;
        if (index == DEFAULT_BOX_VALUE)
            return hasCustom ? CUSTOM_BOX_VALUE : last;
        if (index == CUSTOM_BOX_VALUE)
            return last;
        // With nothing highlighted, Up enters the ring from its end.
        return hasCustom ? CUSTOM_BOX_VALUE : last;
    case WXK_RIGHT:
        if (cell)
            return index + 1 < count ? index + 1 : hasCustom ? CUSTOM_BOX_VALUE : hasDefault ? DEFAULT_BOX_VALUE : 0;
        if (index == DEFAULT_BOX_VALUE)
            return 0;
        return hasDefault ? DEFAULT_BOX_VALUE : 0;
    case WXK_LEFT:
        if (cell)
            return index > 0 ? index - 1 : hasDefault ? DEFAULT_BOX_VALUE : hasCustom ? CUSTOM_BOX_VALUE : last;
        if (index == DEFAULT_BOX_VALUE)
            return hasCustom ? CUSTOM_BOX_VALUE : last;
        if (index == CUSTOM_BOX_VALUE)
            return last;
        return hasCustom ? CUSTOM_BOX_VALUE : last;
    default:
        return index;
    }
}

// The result says whether the key was used. The button's OnCharHook calls this too, because keys
// may arrive there while the palette is open, and skips the event only on false.
bool CColourPopupXP::HandleKey(int keyCode)
{
    switch (keyCode) {
    case WXK_DOWN:
    case WXK_UP:
    case WXK_LEFT:
    case WXK_RIGHT:
        ChangeSelection(NavigateKey(m_nCurrentSel, keyCode, CColourPickerXP::GetTableSize(), !m_strDefaultText.empty(),
                                    !m_strCustomText.empty()));
        return true;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
    case WXK_SPACE:
        EndSelection(WM_COLOURSELENDOK);
        return true;
    case WXK_ESCAPE:
        m_crColour = m_crInitialColour;
        EndSelection(WM_COLOURSELENDCANCEL);
        return true;
    default:
        return false;
    }
}

void CColourPopupXP::Notify(UINT message, COLORREF colour)
{
    if (m_pParent)
        SendMessage(m_pParent, message, colour, 0);
}

// Moves the highlight, sets m_crColour to match and sends the button a preview, which it shows
// only when tracking is on.
void CColourPopupXP::ChangeSelection(int nIndex)
{
    const int count = CColourPickerXP::GetTableSize();
    // An index past the last cell selects the custom box.
    if (nIndex > count - 1)
        nIndex = CUSTOM_BOX_VALUE;
    m_nCurrentSel = nIndex;
    Refresh(false);

    if (nIndex >= 0)
        SetToolTip(CColourPickerXP::GetTableName(nIndex));
    else
        UnsetToolTip();

    switch (nIndex) {
    case CUSTOM_BOX_VALUE:
        // The custom colour is not known until the dialog has run, so the preview returns to the
        // colour the palette opened with.
        Notify(WM_COLOURSELCHANGE, m_crInitialColour);
        break;
    case DEFAULT_BOX_VALUE:
        m_crColour = CLR_DEFAULT;
        Notify(WM_COLOURSELCHANGE, CLR_DEFAULT);
        break;
    case INVALID_COLOUR:
        m_crColour = CLR_NONE;
        // Off the cells, too, the button goes back to the initial colour instead of keeping the
        // last one previewed.
        Notify(WM_COLOURSELCHANGE, m_crInitialColour);
        break;
    default:
        m_crColour = CColourPickerXP::GetTableColour(nIndex);
        Notify(WM_COLOURSELCHANGE, m_crColour);
        break;
    }
}

// The common way out for mouse, keys and deactivation. It settles the final colour, running the
// colour dialog if the custom box is highlighted, then reports to the button and destroys the
// window.
void CColourPopupXP::EndSelection(UINT nMessage)
{
    // Several endings can be queued through CallAfter; only the first may report and destroy.
    if (m_bEnded)
        return;

    if (nMessage == WM_COLOURSELENDCANCEL)
        m_crColour = m_crInitialColour;
    else if (m_nCurrentSel == CUSTOM_BOX_VALUE && !m_bChildWindowVisible) {
        COLORREF custom[16];
        CColourPickerXP::LoadCustomColours(custom);
        wxColourData data;
        data.SetChooseFull(true);
        data.SetColour(ToWxColour(m_crInitialColour));
        for (int i = 0; i < 16; ++i)
            data.SetCustomColour(i, ToWxColour(custom[i]));
        Hide();
        // While this is set, FilterEvent lets the mouse through to the dialog, and a nested
        // EndSelection neither opens a second dialog nor destroys this window.
        m_bChildWindowVisible = true;
        wxWindow* owner = m_pParent ? wxGetTopLevelParent(m_pParent) : nullptr;
        const bool accepted = RunColourDialog(owner, data);
        m_bChildWindowVisible = false;
        if (m_bEnded)
            return;
        if (accepted) {
            const wxColourData& result = data;
            m_crColour = ToColorRef(result.GetColour());
            for (int i = 0; i < 16; ++i) {
                const wxColour c = result.GetCustomColour(i);
                // An unset custom slot is stored as white, the same filler LoadCustomColours uses.
                custom[i] = c.IsOk() ? ToColorRef(c) : RGB(255, 255, 255);
            }
            CColourPickerXP::SaveCustomColours(custom);
        } else {
            // Cancelling the dialog cancels the whole selection, and nothing is written to the
            // profile.
            nMessage = WM_COLOURSELENDCANCEL;
            m_crColour = m_crInitialColour;
        }
    }

    // An ending while the colour dialog runs tells the button but leaves this window to the
    // dialog's return.
    if (!m_bChildWindowVisible) {
        // Marked ended and taken out of the filter list before the button is told, so whatever its
        // handlers set off no longer meets an active palette.
        m_bEnded = true;
        wxEvtHandler::RemoveFilter(this);
    }
    Notify(nMessage, m_crColour);
    // The button's handlers have normally cleared the pointer already; the comparison keeps a
    // palette opened in the meantime from being forgotten.
    if (m_pParent && m_pParent->m_pPopup == this && !m_bChildWindowVisible)
        m_pParent->PopupGone();
    if (!m_bChildWindowVisible)
        Destroy();
}

void CColourPopupXP::OnMouseMove(wxMouseEvent&)
{
    TrackPointer();
}

void CColourPopupXP::TrackPointer()
{
    // The toolkit hands motions over as hints: one may come late, with the position of its own
    // moment, while the motions after it were dropped waiting for it. The pointer is where it
    // is now: read there, the highlight never stays on a cell the pointer has left.
    const int index = IndexAt(ScreenToClient(wxGetMousePosition()));
    if (index != m_nCurrentSel)
        ChangeSelection(index);
}

void CColourPopupXP::OnLeftUp(wxMouseEvent& event)
{
    // The release is judged in screen coordinates against the whole window: inside accepts the
    // selection, outside cancels it.
    const wxPoint screen = ClientToScreen(event.GetPosition());
    EndSelection(GetScreenRect().Contains(screen) ? WM_COLOURSELENDOK : WM_COLOURSELENDCANCEL);
}

void CColourPopupXP::OnKeyDown(wxKeyEvent& event)
{
    if (!HandleKey(event.GetKeyCode()))
        event.Skip();
}

// wxWidgets calls this before normal event handling. Event_Skip lets an event go on its way,
// Event_Processed stops it there.
int CColourPopupXP::FilterEvent(wxEvent& event)
{
    // The mouse over the program's other windows is the palette's while it is open: a move
    // there highlights nothing, a press does nothing and a release cancels.
    const wxEventType type = event.GetEventType();
    if (m_bEnded || m_bChildWindowVisible ||
        (type != wxEVT_MOTION && type != wxEVT_LEFT_DOWN && type != wxEVT_LEFT_UP && type != wxEVT_LEFT_DCLICK &&
         type != wxEVT_RIGHT_DOWN && type != wxEVT_RIGHT_UP && type != wxEVT_MIDDLE_DOWN))
        return Event_Skip;
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    // The palette's own mouse events take the normal path to OnMouseMove and OnLeftUp.
    if (!window || window == this)
        return Event_Skip;
    if (type == wxEVT_MOTION) {
        TrackPointer();
    } else if (type == wxEVT_LEFT_UP) {
        // Deferred because EndSelection removes this filter and destroys the window, which must
        // not happen while the filter is still being called.
        CallAfter([this] { EndSelection(WM_COLOURSELENDCANCEL); });
    }
    // The other window never gets the event, so a click on the button itself closes the palette
    // without opening it again.
    return Event_Processed;
}

void CColourPopupXP::OnActivateApp(wxActivateEvent& event)
{
    event.Skip();
    // Switching to another program cancels the palette; the call is deferred so that the window is
    // not destroyed inside its own handler.
    if (!event.GetActive())
        CallAfter([this] { EndSelection(WM_COLOURSELENDCANCEL); });
}

void CColourPopupXP::OnPaint(wxPaintEvent&)
{
    wxPaintDC paint(this);
    CMemDCEx dc(&paint);
    Paint(*dc);
}

void CColourPopupXP::Paint(wxDC& dc)
{
    dc.SetBackground(wxBrush(m_clrBackground));
    dc.Clear();
    if (!m_strDefaultText.empty())
        DrawCell(dc, DEFAULT_BOX_VALUE);
    for (int i = 0; i < CColourPickerXP::GetTableSize(); ++i)
        DrawCell(dc, i);
    if (!m_strCustomText.empty())
        DrawCell(dc, CUSTOM_BOX_VALUE);
    // The border comes last, over the cells and the background.
    dc.SetPen(wxPen(Sys(wxSYS_COLOUR_GRAYTEXT)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(wxRect(GetClientSize()));
}

// Draws a table cell as a colour swatch and a text box as centred text with a separator line. The
// highlight takes precedence over the mark of the chosen colour when both fall on one cell.
void CColourPopupXP::DrawCell(wxDC& dc, int nIndex)
{
    const bool textBox = nIndex < 0;
    wxRect rect = GetCellRect(nIndex);
    if (rect.IsEmpty())
        return;
    const int outer = textBox ? 2 : 0;
    const int inner = textBox ? 3 : 2;

    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(m_clrBackground));
    dc.DrawRectangle(rect);
    const wxRect mark = wxRect(rect).Deflate(outer);
    const bool highlighted = nIndex == m_nCurrentSel;
    if (highlighted) {
        dc.SetPen(wxPen(m_clrHiLightBorder));
        dc.SetBrush(wxBrush(m_clrHiLight));
        dc.DrawRectangle(mark);
    } else if (nIndex == m_nChosenColourSel) {
        dc.SetPen(wxPen(m_clrHiLightBorder));
        dc.SetBrush(wxBrush(m_clrLoLight));
        dc.DrawRectangle(mark);
    }

    if (!textBox) {
        // In a box of 18 this leaves a swatch of 12 by 12, so the highlight stays visible as a
        // frame around it.
        const wxRect swatch = wxRect(rect).Deflate(inner + 1);
        dc.SetPen(wxPen(Sys(wxSYS_COLOUR_BTNSHADOW)));
        dc.SetBrush(wxBrush(ToWxColour(CColourPickerXP::GetTableColour(nIndex))));
        dc.DrawRectangle(swatch);
        return;
    }

    const wxString& text = nIndex == DEFAULT_BOX_VALUE ? m_strDefaultText : m_strCustomText;
    dc.SetFont(m_Font);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(highlighted ? m_clrHiLightText : m_clrText);
    const wxSize extent = dc.GetTextExtent(text);
    dc.DrawText(text, rect.x + (rect.width - extent.x) / 2, rect.y + (rect.height - extent.y) / 2);
    dc.SetPen(wxPen(Sys(wxSYS_COLOUR_GRAYTEXT)));
    // Both lines lie outside their box, in the gap next to the grid: a default box ending at 26
    // has its line at 28, a custom box starting at 123 has it at 121.
    if (nIndex == DEFAULT_BOX_VALUE)
        dc.DrawLine(rect.x + 2, rect.GetBottom() + m_nMargin, rect.GetRight() - 1, rect.GetBottom() + m_nMargin);
    else
        dc.DrawLine(rect.x + 2, rect.y - m_nMargin, rect.GetRight() - 1, rect.y - m_nMargin);
}
