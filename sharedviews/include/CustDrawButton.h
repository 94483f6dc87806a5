// The flat push buttons of the library's preference dialogs (and of the text dialog of the
// template designer): a filled face with a one-pixel frame whose colours follow the state,
// then the button's own text. OnBtnCustDraw gives the colours; CCustDrawButton is the button.
// The library exports the colours also as CPrefGenDlg::OnBtnCustDraw, which forwards here.
// As a push-like check box (SetToggle) a click flips its value and sends wxEVT_CHECKBOX; a
// checked one is drawn pressed in.
#pragma once

#include "win/types.h"

#include <wx/control.h>

struct BtnCustDrawColours {
    COLORREF fill;
    COLORREF border;
};

// Hot (the pointer over it) wins over disabled; pushed matters only while hot.
BtnCustDrawColours OnBtnCustDraw(bool hot, bool pushed, bool disabled);

class CCustDrawButton : public wxControl {
public:
    CCustDrawButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize);

    bool IsHot() const { return m_bHot; }
    bool IsPushed() const { return m_bPushed; }

    // The push-like check box: a click flips the value.
    void SetToggle(bool toggle) { m_bToggle = toggle; }
    bool IsToggle() const { return m_bToggle; }
    bool GetValue() const { return m_bChecked; }
    void SetValue(bool checked);
    // Paints the face and the label; a button of another look paints its own.
    virtual void Draw(wxDC& dc);

protected:
    wxSize DoGetBestSize() const override;
    bool AcceptsFocus() const override { return true; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnKey(wxKeyEvent& event);
    void Click();

    bool m_bHot = false;
    bool m_bPushed = false;
    bool m_bToggle = false;
    bool m_bChecked = false;
};
