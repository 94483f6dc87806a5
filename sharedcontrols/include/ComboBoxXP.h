// A combo box with a flat look: a one-pixel border whose colour follows the focus and the mouse
// (none while the box is idle), and a flat drop button from the utility layer's button
// painter. Enter sends the parent a menu command with the box's id (also while the list is
// down); Escape closes the list, or, when it is closed, takes the focus out of the box. The
// list shows seven entries whatever height the box is given.
//
// Built on wx's own drawn combo, so that it can paint its border and button; the edit part,
// when the box has one, is a wxTextCtrl that GTK draws, watched by a CComboEditXP so that
// hovering over it counts as hovering over the box.
#pragma once

#include "utl/DrawButton.h"
#include "utl/MouseMgr.h"
#include "win/types.h"

#include <wx/odcombo.h>

class CComboBoxXP;

// Watches the box's edit part (an event handler pushed on it): its moves, leaves and focus
// changes reach the box.
class CComboEditXP : public wxEvtHandler {
public:
    explicit CComboEditXP(CComboBoxXP* pBox) : m_pBox(pBox) {}
    CComboBoxXP& GetComboBox() const { return *m_pBox; }

private:
    void OnMouseMove(wxMouseEvent& event);
    void OnMouseOut(wxMouseEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);

    CComboBoxXP* m_pBox;
    wxDECLARE_EVENT_TABLE();
};

class CComboBoxXP : public wxOwnerDrawnComboBox {
public:
    CComboBoxXP();
    ~CComboBoxXP() override;

    bool Create(wxWindow* pParent, wxWindowID nId, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0);

    void ShowPopup() override;
    void HidePopup(bool generateEvent = false) override;

    // The height of the dropped list: seven entries and seven border widths.
    int GetListHeight() const;
    // The drop button's style as the painter gets it, and the two frame colours.
    DWORD GetButtonStyle() const;
    COLORREF GetBorderColor() const;
    COLORREF GetInnerColor() const;
    wxRect GetButtonRect() const;

    // The whole box into a device context (the paint handler's, or a picture's).
    void PaintBox(wxDC& dc);

    CMouseMgr m_mouse;

protected:
    friend class CComboEditXP;

    bool IsFocusInside() const;
    void RefreshIfActive();
    void OnCharHook(wxKeyEvent& event);
    void OnCloseUp(wxCommandEvent& event);
    void OnListKeyDown(wxKeyEvent& event);
    void UnhookList();
    void FocusBox();
    // The key rules shared by the box and its dropped list; true when the key is used up.
    bool HandleKey(int nKey, bool bFromList);
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);

    int m_nVisibleEntries = 7;
    CComboEditXP* m_pEdit = nullptr;
    wxEvtHandler m_listKeys;           // pushed on the dropped list
    wxWindow* m_pHookedList = nullptr;

    wxDECLARE_EVENT_TABLE();
};
