// The colour button: shows a colour (push-button look, or a combo-box look with the colour's
// name) and, when clicked, drops down a palette of 40 named colours with an "Automatico" box
// above it and an "Altri Colori..." box below it that opens the desktop's colour dialog.
//
// Every change reaches the parent as a private message (wParam the colour, lParam the
// button's id): WM_COLOURDROPDOWN when the palette opens, then WM_COLOURCLOSEUP followed by
// WM_COLOURSELENDOK (and WM_COLOURSELCHANGE when the colour changed) or WM_COLOURSELENDCANCEL.
#pragma once

#include "win/gdi.h"
#include "win/message.h"

#include <wx/control.h>

#include <functional>

constexpr UINT WM_COLOURSELCHANGE = WM_USER + 1001;
constexpr UINT WM_COLOURDROPDOWN = WM_USER + 1002;
constexpr UINT WM_COLOURCLOSEUP = WM_USER + 1003;
constexpr UINT WM_COLOURSELENDOK = WM_USER + 1004;
constexpr UINT WM_COLOURSELENDCANCEL = WM_USER + 1005;

class CColourPopupXP;

class CColourPickerXP : public wxControl {
public:
    CColourPickerXP();
    CColourPickerXP(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize);
    ~CColourPickerXP() override;
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);

    // The colour; with translate TRUE an automatic colour (CLR_DEFAULT) comes back as the
    // default colour.
    virtual COLORREF GetColor(BOOL bTranslateDefault);
    virtual COLORREF GetColor();
    virtual void SetColor(COLORREF crColor);
    virtual COLORREF GetDefaultColor();
    virtual void SetDefaultColor(COLORREF crColor);
    // Texts of the palette's two boxes; an empty text leaves the box out.
    virtual void SetCustomText(const wxString& text);
    virtual void SetDefaultText(const wxString& text);
    virtual void SetTrackSelection(BOOL bTrack);
    virtual BOOL GetTrackSelection();
    // FALSE: push-button look; TRUE: combo-box look with the colour's name.
    virtual void SetStyle(BOOL bStyle);
    virtual BOOL GetStyle();
    // The three letters labelling red, green and blue (padded with blanks to three).
    virtual void SetRGBText(const wxString& text);
    virtual void SetAlwaysRGB(BOOL bShow);
    virtual BOOL GetAlwaysRGB();
    // Called on hover changes in the combo look; draws nothing here.
    virtual void DrawHotArrow(BOOL bHot);

    const wxString& GetDefaultText() const { return m_strDefaultText; }
    const wxString& GetCustomText() const { return m_strCustomText; }
    const wxString& GetRGBText() const { return m_strRGBText; }
    bool IsPopupOpen() const { return m_bPopupActive != FALSE; }
    CColourPopupXP* GetPopup() const { return m_pPopup; }
    // The text the combo look shows for the current colour.
    wxString GetComboText() const;

    // Opens the palette, as a click does.
    void OnClicked();

    // ---- the colour table (process-wide) ----
    static int GetTableSize();
    static COLORREF GetTableColour(int index);
    static wxString GetTableName(int index);
    // The table entry of a colour, or -1.
    static int FindTableColour(COLORREF colour);
    // Names from string resources firstId + i, where the loader finds them (none: the built-in
    // name); id 0 restores every built-in name. A name keeps at most 255 characters.
    using StringLoader = std::function<bool(UINT id, wxString& text)>;
    static void SetColoursName(UINT nFirstID = 0, const StringLoader& loader = StringLoader());
    static constexpr size_t kMaxNameLength = 255;

    // The combo look's text of a colour: the default text for CLR_DEFAULT, the table's name
    // (with " (R:r G:g B:b)" when always RGB), else the RGB form alone.
    static wxString ComboText(COLORREF colour, const wxString& defaultText, bool alwaysRGB, const wxString& rgbText);

    // A filled triangle: direction 0 down, 1 up, 2 left, 3 right.
    static void DrawArrow(wxDC& dc, const wxRect& rect, int direction, COLORREF colour);

    // The 16 custom colours of the colour dialog, kept in the profile as 64 bytes
    // (Application/Colors); another length reads as 16 white entries.
    static void LoadCustomColours(COLORREF colours[16]);
    static void SaveCustomColours(const COLORREF colours[16]);

    // Paints the button on any DC.
    void DrawButton(wxDC& dc);

protected:
    LRESULT OnSelEndOK(WPARAM wParam, LPARAM lParam);
    LRESULT OnSelEndCancel(WPARAM wParam, LPARAM lParam);
    LRESULT OnSelChange(WPARAM wParam, LPARAM lParam);

    wxSize DoGetBestSize() const override;
    bool AcceptsFocus() const override { return true; }
    bool AcceptsFocusFromKeyboard() const override { return true; }

private:
    friend class CColourPopupXP;

    void Init();
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnMouseLeave(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnFocus(wxFocusEvent& event);
    void NotifyParent(UINT message, COLORREF colour);
    void PopupGone();

    COLORREF m_Color = CLR_DEFAULT;
    COLORREF m_DefaultColor = 0;
    wxString m_strDefaultText;
    wxString m_strCustomText;
    BOOL m_bPopupActive = FALSE;
    BOOL m_bTrackSelection = FALSE;
    BOOL m_bMouseOver = FALSE;
    BOOL m_bFlatMenus = TRUE;
    BOOL m_bStyle = FALSE;
    BOOL m_bAlwaysRGB = FALSE;
    wxString m_strRGBText;

    CColourPopupXP* m_pPopup = nullptr;
    bool m_bPressed = false;
};
