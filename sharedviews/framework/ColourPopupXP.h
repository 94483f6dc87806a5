// The palette that a colour button drops down: a borderless window that takes the program's
// mouse until a colour is chosen or the choice is cancelled, then tells the button and
// destroys itself. It takes the mouse with an event filter rather than a pointer grab, since
// a grab takes the keyboard focus from the dialog on this desktop; keys reach the palette
// through the button, which keeps the focus meanwhile.
#pragma once

#include "win/gdi.h"

#include <wx/colourdata.h>
#include <wx/eventfilter.h>
#include <wx/font.h>
#include <wx/popupwin.h>

#include <functional>

class CColourPickerXP;

class CColourPopupXP : public wxPopupWindow, private wxEventFilter {
public:
    // Indexes besides the colour cells 0..count-1.
    enum { INVALID_COLOUR = -1, CUSTOM_BOX_VALUE = -2, DEFAULT_BOX_VALUE = -3 };

    // Creates and shows the palette at the screen point (the button's bottom-left corner)
    // and takes the mouse.
    CColourPopupXP(const wxPoint& p, COLORREF crColour, CColourPickerXP* pParentWnd,
                   const wxString& szDefaultText, const wxString& szCustomText);
    ~CColourPopupXP() override;

    // The index an arrow key leads to from an index (the key table of the palette).
    static int NavigateKey(int index, int keyCode, int count, bool hasDefault, bool hasCustom);

    // Arrow keys, Enter, Space and Esc; false for keys it leaves alone.
    bool HandleKey(int keyCode);

    int GetCurrentIndex() const { return m_nCurrentSel; }
    int GetChosenIndex() const { return m_nChosenColourSel; }
    COLORREF GetChosenColour() const { return m_crColour; }
    // Client rectangles, for the layout's users (tests).
    wxRect GetCellRect(int index) const;
    const wxRect& GetDefaultTextRect() const { return m_DefaultTextRect; }
    const wxRect& GetCustomTextRect() const { return m_CustomTextRect; }
    int GetMargin() const { return m_nMargin; }
    // The index under a client point.
    int IndexAt(const wxPoint& point) const;

    void Paint(wxDC& dc);

    // The desktop's colour dialog on the data (colour and 16 custom colours), true when
    // accepted. Tests put a runner of their own in its place; an empty one restores it.
    using ColourDialogRunner = std::function<bool(wxWindow* parent, wxColourData& data)>;
    static void SetColourDialogRunner(ColourDialogRunner runner);
    static bool RunColourDialog(wxWindow* parent, wxColourData& data);

private:
    friend class CColourPickerXP;

    void Initialise();
    void SetWindowSize(const wxPoint& p);
    void FindCellFromColour(COLORREF crColour);
    void ChangeSelection(int nIndex);
    void EndSelection(UINT nMessage);
    void DrawCell(wxDC& dc, int nIndex);
    void OnPaint(wxPaintEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    // Highlights what is under the pointer now.
    void TrackPointer();
    void OnLeftUp(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    int FilterEvent(wxEvent& event) override;
    void OnActivateApp(wxActivateEvent& event);
    void Notify(UINT message, COLORREF colour);

    int m_nNumColumns = 8;
    int m_nNumRows = 0;
    int m_nBoxSize = 18;
    int m_nMargin = 2;
    int m_nCurrentSel = INVALID_COLOUR;
    int m_nChosenColourSel = INVALID_COLOUR;
    wxString m_strDefaultText;
    wxString m_strCustomText;
    wxRect m_CustomTextRect;
    wxRect m_DefaultTextRect;
    wxRect m_WindowRect; // screen rectangle
    wxRect m_GridRect;
    wxFont m_Font;
    COLORREF m_crInitialColour;
    COLORREF m_crColour;
    CColourPickerXP* m_pParent;
    bool m_bChildWindowVisible = false;
    bool m_bEnded = false;
    wxColour m_clrBackground;
    wxColour m_clrHiLightBorder;
    wxColour m_clrHiLight;
    wxColour m_clrLoLight;
    wxColour m_clrHiLightText;
    wxColour m_clrText;
};
