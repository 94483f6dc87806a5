// An edit that shows a web or e-mail address as a link: link colours, an underline (always or
// while hovered), a hand over the text, and a click (or double-click) that opens the address
// in the browser or the mail program. Only http, https and mailto addresses are ever opened.
#pragma once

#include "win/types.h"

#include <wx/cursor.h>
#include <wx/font.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

class wxMenu;

class CHyperEdit : public wxTextCtrl {
public:
    // When the content counts as a link.
    enum HE_OPTION_LINK {
        HE_LINK_NEVER = 0,  // a plain edit (standard menu, no font handling)
        HE_LINK_ALWAYS = 1,
        HE_LINK_PREFIX = 2, // when the text begins with a known address prefix
        HE_LINK_URL = 3,    // when an address was given (or, if the address is the text, by its prefix)
    };
    // When the link is underlined.
    enum HE_OPTION_UNDERLINE {
        HE_UNDERLINE_NEVER = 0,
        HE_UNDERLINE_ALWAYS = 1,
        HE_UNDERLINE_HOVER = 2,
    };
    static constexpr COLORREF kNoColour = static_cast<COLORREF>(-1);
    static constexpr int kHoverTimer = 1;

    CHyperEdit();
    CHyperEdit(wxWindow* parent, wxWindowID id, const wxString& value = wxString(),
               const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0);
    bool Create(wxWindow* parent, wxWindowID id, const wxString& value = wxString(),
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0);
    ~CHyperEdit() override;

    // Blue links, purple visited ones, no hover colour: the desktop has no browser colours to read.
    void SetIEColours();
    void SetColours(COLORREF crLink, COLORREF crVisited, COLORREF crHover = kNoColour);
    void GetColours(COLORREF* pLink, COLORREF* pVisited = nullptr, COLORREF* pHover = nullptr) const;

    void SetLinkOption(int option);
    int GetLinkOption() const { return m_nLinkOption; }
    void SetUnderlineOption(int option);
    int GetUnderlineOption() const { return m_nUnderlineOption; }
    void SetURL(const wxString& url);
    wxString GetURL() const { return m_strURL; }
    void SetURLIsText(bool bURLIsText);
    bool GetURLIsText() const { return m_bURLIsText; }
    void SetVisited(bool bVisited);
    bool GetVisited() const { return m_bVisited; }
    void SetDblClkToJump(bool bDblClk) { m_bDblClk = bDblClk; }
    bool GetDblClkToJump() const { return m_bDblClk; }
    void SetLinkCursor(const wxCursor& cursor);
    wxCursor GetLinkCursor() const { return m_linkCursor; }

    bool IsLink() const { return m_bIsLink; }
    bool IsHovered() const { return m_bHover; }

    // The font the page gave the edit; the edit shows its underlined or plain copy of it.
    bool SetFont(const wxFont& font) override;

    // The address a click opens for this text: "mailto:" in front of an e-mail address, "http://"
    // in front of one without "http://" or "https://"; "" when the result is not an http, https
    // or mailto address, which is never opened.
    static wxString MakeJumpAddress(const wxString& text);
    // True when the trimmed text begins with one of the known address prefixes.
    static bool HasLinkPrefix(const wxString& text);
    // The reason shown for a failed open.
    static wxString ErrorText(int code);

    // The seven-item menu of a link edit (the caller owns it).
    wxMenu* CreateEditMenu();

    // Reads the default value of a key through the registry class; 0 when it was read, else an
    // error code and `value` untouched.
    static long GetRegKey(int root, const wxString& subkey, wxString& value);

protected:
    // Opens the link when the point (in screen coordinates) is over its text; true when opened.
    bool DoJump(const wxPoint& screen);
    // Opens the address; above 32 on success, else the reason's code.
    int GotoURL(const wxString& url, int showcmd);
    void ReportError(int code);
    bool IsCursorOverText(const wxPoint& screen) const;
    void SetDefaultCursor();
    void SetFontUnderline(bool bUnderline);
    void RecreateFont();
    // Where the pointer is now, in screen coordinates.
    virtual wxPoint GetPointerPosition() const;

    void OnChange(wxCommandEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnLButtonDown(wxMouseEvent& event);
    void OnLButtonDblClk(wxMouseEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnDestroy(wxWindowDestroyEvent& event);
    void OnMenuCommand(wxCommandEvent& event);

private:
    void ApplyColours();
    bool ComputeLinkFromText() const;

    bool m_bTextTarget = true; // the address opened is the edit's text
    bool m_bIsLink = false;
    bool m_bVisited = false;
    bool m_bHover = false;
    int m_nLinkOption = HE_LINK_NEVER;
    int m_nUnderlineOption = HE_UNDERLINE_ALWAYS;
    wxCursor m_linkCursor;
    bool m_bDblClk = false;
    bool m_bURLIsText = true;
    wxString m_strURL;
    COLORREF m_crLink = 0;
    COLORREF m_crVisited = 0;
    COLORREF m_crHover = kNoColour;
    wxFont m_baseFont;       // the font given to the edit
    wxTimer m_timer;
    wxColour m_defaultColour; // the text colour of a plain edit
};
