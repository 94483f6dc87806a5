/*
 * Makes a text edit behave as a link: it colours and underlines the text, shows a link cursor over
 * it and opens the address on a click. Whether it is a link at the moment is kept in m_bIsLink,
 * which the link option, SetURL and text changes update. RecreateFont turns the link, hover and
 * visited flags into font and colours, so code that changes a flag calls it afterwards. Hover
 * starts with a mouse move and is ended by a timer. A click runs through DoJump, MakeJumpAddress
 * and GotoURL, and a failure ends in ReportError.
 */
#include "HyperEdit.h"

#include "utl/Color.h"
#include "utl/Link.h"
#include "utl/RegEx.h"
#include "win/msgbox.h"

#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <memory>

namespace {

// Menu ids of the link edit's own menu, answered by the edit itself.
enum { ID_UNDO = wxID_UNDO, ID_CUT = wxID_CUT, ID_COPY = wxID_COPY, ID_PASTE = wxID_PASTE, ID_CLEAR = wxID_CLEAR,
       ID_SELECTALL = wxID_SELECTALL };

// Compared with lowered text, so entries must be in lower case. "www" has no dot or colon after
// it: a text merely starting with those letters counts too.
const char* const kPrefixes[] = {"www",    "http:",   "file:",     "mailto:", "ftp:",  "https:",
                                 "gopher:", "nntp:", "prospero:", "telnet:", "news:", "wais:"};

} // namespace

CHyperEdit::CHyperEdit()
    : m_timer(this, kHoverTimer)
{
    SetIEColours();
}

CHyperEdit::CHyperEdit(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                       const wxSize& size, long style)
    : CHyperEdit()
{
    Create(parent, id, value, pos, size, style);
}

bool CHyperEdit::Create(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                        const wxSize& size, long style)
{
    if (!wxTextCtrl::Create(parent, id, value, pos, size, style))
        return false;
    // The font and colour are taken before any link styling, so that a text that is no link can
    // get them back.
    m_baseFont = wxTextCtrl::GetFont();
    m_defaultColour = GetForegroundColour();
    // Bound only after creation, because the window's final id is needed here.
    Bind(wxEVT_TEXT, &CHyperEdit::OnChange, this, GetId());
    Bind(wxEVT_MOTION, &CHyperEdit::OnMouseMove, this);
    Bind(wxEVT_TIMER, &CHyperEdit::OnTimer, this, kHoverTimer);
    Bind(wxEVT_LEFT_DOWN, &CHyperEdit::OnLButtonDown, this);
    Bind(wxEVT_LEFT_DCLICK, &CHyperEdit::OnLButtonDblClk, this);
    Bind(wxEVT_CONTEXT_MENU, &CHyperEdit::OnContextMenu, this);
    Bind(wxEVT_DESTROY, &CHyperEdit::OnDestroy, this);
    // The standard ids for copy and paste lie between cut and clear, so this range covers four
    // commands; select all and undo lie outside it and need their own lines.
    Bind(wxEVT_MENU, &CHyperEdit::OnMenuCommand, this, wxID_CUT, wxID_CLEAR);
    Bind(wxEVT_MENU, &CHyperEdit::OnMenuCommand, this, wxID_SELECTALL);
    Bind(wxEVT_MENU, &CHyperEdit::OnMenuCommand, this, wxID_UNDO);
    return true;
}

CHyperEdit::~CHyperEdit()
{
    m_timer.Stop();
}

void CHyperEdit::SetIEColours()
{
    m_crLink = RGB(0, 0, 255);
    m_crVisited = RGB(128, 0, 128);
    // No hover colour: ApplyColours then keeps the visited or the plain link colour under the
    // pointer.
    m_crHover = kNoColour;
}

void CHyperEdit::SetColours(COLORREF crLink, COLORREF crVisited, COLORREF crHover)
{
    m_crLink = crLink;
    m_crVisited = crVisited;
    m_crHover = crHover;
    RecreateFont();
}

void CHyperEdit::GetColours(COLORREF* pLink, COLORREF* pVisited, COLORREF* pHover) const
{
    if (pLink)
        *pLink = m_crLink;
    if (pVisited)
        *pVisited = m_crVisited;
    if (pHover)
        *pHover = m_crHover;
}

void CHyperEdit::SetLinkOption(int option)
{
    m_nLinkOption = option;
    // Only HE_LINK_ALWAYS makes a link at once; with the other options the state waits for the
    // next text change or SetURL.
    m_bIsLink = option == HE_LINK_ALWAYS;
    RecreateFont();
}

void CHyperEdit::SetUnderlineOption(int option)
{
    m_nUnderlineOption = option;
    RecreateFont();
}

// A URL makes the edit a link under every option but HE_LINK_NEVER. Clearing it undoes that only
// under HE_LINK_URL; otherwise the state stays as it was.
void CHyperEdit::SetURL(const wxString& url)
{
    m_strURL = url;
    const bool was = m_bIsLink;
    if (!url.empty() && m_nLinkOption != HE_LINK_NEVER)
        m_bIsLink = true;
    else if (m_nLinkOption == HE_LINK_URL && url.empty())
        m_bIsLink = false;
    if (was != m_bIsLink)
        RecreateFont();
}

void CHyperEdit::SetURLIsText(bool bURLIsText)
{
    m_bURLIsText = bURLIsText;
    // From here on OnChange fills the URL from the text.
    if (bURLIsText)
        m_strURL.clear();
}

void CHyperEdit::SetVisited(bool bVisited)
{
    if (bVisited == m_bVisited)
        return;
    m_bVisited = bVisited;
    RecreateFont();
}

void CHyperEdit::SetLinkCursor(const wxCursor& cursor)
{
    m_linkCursor = cursor;
    if (!m_linkCursor.IsOk())
        SetDefaultCursor();
}

void CHyperEdit::SetDefaultCursor()
{
    m_linkCursor = wxCursor(wxCURSOR_HAND);
}

// The font is kept as the base without link underline; unless links are off, RecreateFont then
// applies a copy with the underline the current state asks for.
bool CHyperEdit::SetFont(const wxFont& font)
{
    m_baseFont = font;
    if (m_nLinkOption == HE_LINK_NEVER)
        return wxTextCtrl::SetFont(font);
    RecreateFont();
    return true;
}

void CHyperEdit::SetFontUnderline(bool bUnderline)
{
    wxFont font = m_baseFont.IsOk() ? m_baseFont : wxTextCtrl::GetFont();
    if (!font.IsOk())
        return;
    // A copy of our own: the font the page gave stays as it was.
    font.SetUnderlined(bUnderline);
    wxTextCtrl::SetFont(font);
}

void CHyperEdit::RecreateFont()
{
    // The setters may run before Create; there is no window to style yet.
    if (!GetHandle())
        return;
    if (m_nLinkOption != HE_LINK_NEVER) {
        // With HE_UNDERLINE_HOVER a link is underlined only while m_bHover is set; a text that is
        // no link is not underlined under either option.
        const bool underline =
            m_bIsLink && (m_nUnderlineOption == HE_UNDERLINE_ALWAYS || (m_nUnderlineOption == HE_UNDERLINE_HOVER && m_bHover));
        SetFontUnderline(underline);
    }
    ApplyColours();
    Refresh();
}

void CHyperEdit::ApplyColours()
{
    if (!m_bIsLink) {
        SetForegroundColour(m_defaultColour);
        return;
    }
    // Hover wins over visited, and visited over plain. With the colours of SetIEColours a visited
    // link stays RGB(128, 0, 128) under the pointer, as there is no hover colour.
    COLORREF colour = m_crLink;
    if (m_bHover && m_crHover != kNoColour)
        colour = m_crHover;
    else if (m_bVisited)
        colour = m_crVisited;
    SetForegroundColour(ToWxColour(colour));
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
}

bool CHyperEdit::HasLinkPrefix(const wxString& text)
{
    const wxString lower = wxString(text).Trim(true).Trim(false).Lower();
    for (const char* prefix : kPrefixes)
        if (lower.StartsWith(prefix))
            return true;
    return false;
}

bool CHyperEdit::ComputeLinkFromText() const
{
    return HasLinkPrefix(GetValue());
}

void CHyperEdit::OnChange(wxCommandEvent& event)
{
    event.Skip(); // the parent hears of the change too
    // A URL set apart from the text stays the target whatever is typed, so the link state need not
    // be worked out again.
    if (!m_bURLIsText && !m_strURL.empty())
        return;
    if (m_bURLIsText)
        m_strURL = GetValue();
    const bool was = m_bIsLink;
    if (m_nLinkOption == HE_LINK_PREFIX || (m_nLinkOption == HE_LINK_URL && m_bURLIsText))
        m_bIsLink = ComputeLinkFromText();
    // An edited text is a new target, so the visited mark goes even if the link state is the same.
    if (was != m_bIsLink || m_bVisited) {
        m_bVisited = false;
        RecreateFont();
    }
}

wxPoint CHyperEdit::GetPointerPosition() const
{
    return wxGetMousePosition();
}

// Takes screen coordinates because the timer only has the pointer's screen position; the mouse
// handlers convert theirs to match.
bool CHyperEdit::IsCursorOverText(const wxPoint& screen) const
{
    const wxString text = GetValue();
    const wxSize client = GetClientSize();
    const wxPoint p = ScreenToClient(screen);
    if (text.empty() || p.y < 0 || p.y >= client.y || p.x < 0 || p.x >= client.x)
        return false;
    // The toolkit knows where it draws the text (its padding, alignment and scrolling); the
    // text spans the client height, so the test is made on the middle line.
    long pos = 0;
    switch (HitTest(wxPoint(p.x, client.y / 2), &pos)) {
    case wxTE_HT_ON_TEXT:
        return true;
    case wxTE_HT_BEFORE:
    case wxTE_HT_BEYOND:
    case wxTE_HT_BELOW:
        return false;
    default:
        break;
    }
    // Reached when the hit test gives no usable answer: the place is worked out from the text
    // width. In a client 200 wide, a text 80 wide covers 60 to 139 when centred and 120 to 199
    // when right-aligned.
    const int width = GetTextExtent(text).x;
    int left = 0;
    if (HasFlag(wxTE_RIGHT))
        left = client.x - width;
    else if (HasFlag(wxTE_CENTRE))
        left = (client.x - width) / 2;
    return p.x >= left && p.x < left + width;
}

void CHyperEdit::OnMouseMove(wxMouseEvent& event)
{
    event.Skip();
    if (m_nLinkOption == HE_LINK_NEVER)
        return;
    const bool over = m_bIsLink && IsCursorOverText(ClientToScreen(event.GetPosition()));
    if (over && !m_linkCursor.IsOk())
        SetDefaultCursor();
    SetCursor(over ? m_linkCursor : wxNullCursor);
    // Entering the text starts the hover once. Moves stop arriving when the pointer leaves the
    // window, so a check every 100 ms ends it instead.
    if (over && !m_bHover) {
        m_bHover = true;
        RecreateFont();
        m_timer.Start(100);
    }
}

void CHyperEdit::OnTimer(wxTimerEvent&)
{
    if (m_bIsLink && IsCursorOverText(GetPointerPosition()))
        return;
    m_bHover = false;
    m_timer.Stop();
    RecreateFont();
}

// m_bDblClk decides which of the two click handlers jumps. A successful jump uses up the click; in
// every other case it goes on to the edit for caret and selection.
void CHyperEdit::OnLButtonDown(wxMouseEvent& event)
{
    if (m_bDblClk || !DoJump(ClientToScreen(event.GetPosition())))
        event.Skip();
}

void CHyperEdit::OnLButtonDblClk(wxMouseEvent& event)
{
    if (!m_bDblClk || !DoJump(ClientToScreen(event.GetPosition())))
        event.Skip();
}

wxString CHyperEdit::MakeJumpAddress(const wxString& text)
{
    // Blanks around the text would otherwise end up inside the address after the prefix.
    wxString address = wxString(text).Trim(true).Trim(false);
    if (address.empty())
        return wxString();
    const wxString lower = address.Lower();
    if (address.Contains("@")) {
        if (!lower.StartsWith("mailto:"))
            address = "mailto:" + address;
    } else if (!lower.Contains("https://") && !lower.Contains("http://")) {
        address = "http://" + address;
    }
    // A text such as "file:///...?http://" keeps its own scheme: only web and mail addresses go
    // to the desktop, which would open anything else with whatever program it likes.
    const wxString scheme = address.BeforeFirst(':').Lower();
    if (!address.Contains(":"))
        return wxString();
    if (scheme == "http" || scheme == "https")
        return address;
    if (scheme == "mailto")
        return MakeLinkUrl(address); // the address only: no fields that attach files
    return wxString();
}

// Follows the ShellExecute convention, where results above 32 mean success; DoJump tests for that.
int CHyperEdit::GotoURL(const wxString& url, int /*showcmd*/)
{
    // The desktop decides how the program appears; 31 is "no program for it".
    return !url.empty() && LaunchAddress(url) ? 33 : 31;
}

bool CHyperEdit::DoJump(const wxPoint& screen)
{
    if (!m_bIsLink || !IsCursorOverText(screen))
        return false;
    const wxString address = MakeJumpAddress(m_bTextTarget ? GetValue() : m_strURL);
    // Dropped before the launch, so the restyling below shows the visited or plain colour even
    // with the pointer still there; the next move over the text brings hover back.
    m_bHover = false;
    const int result = GotoURL(address, 5);
    if (result > 32) {
        m_bVisited = true;
        RecreateFont();
        return true;
    }
    m_bVisited = false;
    RecreateFont();
    wxBell();
    ReportError(result);
    return false;
}

wxString CHyperEdit::ErrorText(int code)
{
    switch (code) {
    case 0: return "The operating system is out\nof memory or resources.";
    case 2: return "The specified file was not found.";
    case 3: return "The specified path was not found.";
    case 5: return "The operating system denied\naccess to the specified file.";
    case 8: return "There was not enough memory to complete the operation.";
    case 11: return "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image).";
    case 26: return "A sharing violation occurred. ";
    case 27: return "The filename association is\nincomplete or invalid.";
    case 28: return "The DDE transaction could not\nbe completed because the request timed out.";
    case 29: return "The DDE transaction failed.";
    case 30: return "The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed.";
    case 31: return "There is no application associated\nwith the given filename extension.";
    case 32: return "The specified dynamic-link library was not found.";
    default: return wxString::Format("Unknown Error (%d) occurred.", code);
    }
}

void CHyperEdit::ReportError(int code)
{
    AfxMessageBox("Impossibile aprire il collegamento:\n\n" + ErrorText(code), MB_OK, this);
}

// The caller owns the menu. Items are enabled for the state at this moment, so it is built anew
// for each opening.
wxMenu* CHyperEdit::CreateEditMenu()
{
    const bool editable = IsEditable();
    const bool selected = HasSelection();
    const wxString text = GetValue();
    long from = 0, to = 0;
    GetSelection(&from, &to);
    auto* menu = new wxMenu;
    menu->Append(ID_UNDO, "&Annulla")->Enable(CanUndo() && editable);
    menu->AppendSeparator();
    menu->Append(ID_CUT, "Ta&glia")->Enable(selected && editable);
    menu->Append(ID_COPY, "&Copia")->Enable(selected);
    menu->Append(ID_PASTE, "&Incolla")->Enable(CanPaste() && editable);
    menu->Append(ID_CLEAR, "Cance&lla")->Enable(selected && editable);
    menu->AppendSeparator();
    // Select all is greyed when the selection already runs from 0 to the last position, and also
    // for an empty text.
    const bool all = from == 0 && to == GetLastPosition();
    menu->Append(ID_SELECTALL, "Seleziona &tutto")->Enable(!text.empty() && !all);
    return menu;
}

void CHyperEdit::OnContextMenu(wxContextMenuEvent& event)
{
    if (m_nLinkOption == HE_LINK_NEVER) {
        event.Skip(); // the toolkit's own menu
        return;
    }
    SetFocus();
    wxPoint point = event.GetPosition();
    // A menu asked for from the keyboard carries no position and opens in the middle of the edit.
    point = point == wxDefaultPosition ? wxPoint(GetClientSize().x / 2, GetClientSize().y / 2) : ScreenToClient(point);
    std::unique_ptr<wxMenu> menu(CreateEditMenu());
    PopupMenu(menu.get(), point);
}

void CHyperEdit::OnMenuCommand(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case ID_UNDO: Undo(); break;
    case ID_CUT: Cut(); break;
    case ID_COPY: Copy(); break;
    case ID_PASTE: Paste(); break;
    case ID_CLEAR: {
        long from = 0, to = 0;
        GetSelection(&from, &to);
        Remove(from, to);
        break;
    }
    // The toolkit takes -1, -1 as the whole text.
    case ID_SELECTALL: SetSelection(-1, -1); break;
    default: event.Skip();
    }
}

void CHyperEdit::OnDestroy(wxWindowDestroyEvent& event)
{
    event.Skip();
    // Destroy events of child windows can travel up to here, so only the edit's own stops the
    // timer.
    if (event.GetEventObject() == this)
        m_timer.Stop();
}

// Gives 0 on success. When the key cannot be opened, the caller's value is left untouched.
long CHyperEdit::GetRegKey(int root, const wxString& subkey, wxString& value)
{
    CRegEx reg;
    if (!reg.OpenKey(static_cast<HKEY>(root), subkey))
        return 2; // the key does not exist
    value = reg.GetKeyValueString(wxString());
    reg.CloseKey();
    return 0;
}
