// The base of the main window's dockable panes: a pane that hosts one control filling it,
// framed by a one-pixel line, and that remembers in the profile when its caption's close
// button hid it.
#pragma once

#include <wx/panel.h>

class wxListCtrl;

class CDockPane : public wxPanel {
public:
    // Makes the pane's window over (0, 0, size) and then its hosted control (OnCreate); false
    // when either fails.
    bool Create(wxWindow* parent, wxWindowID id, const wxSize& size);

    // The caption's close button: writes 0 to the pane's visibility key in Settings; the
    // pane manager then hides the pane.
    virtual void OnPressCloseButton();
    // The key in Settings that says whether the pane is shown ("ManVisible", ...).
    virtual const char* GetVisibleKey() const = 0;

    wxWindow* GetHostedControl() const { return m_pHosted; }

    // A list column as a pane inserts it: its width comes from the profile, raised to the
    // minimum (0: none).
    struct ListColumn {
        const char* title;
        const char* section;
        const char* entry;
        int defaultWidth;
        int minWidth;
    };
    static void InsertListColumns(wxListCtrl* list, const ListColumn* columns, int count);

protected:
    CDockPane() = default;

    // Creates the hosted control over (0, 0, size) and hands it to SetHostedControl; returns
    // 0, or -1 when the control could not be made.
    virtual int OnCreate(const wxSize& size) = 0;
    void SetHostedControl(wxWindow* control);

private:
    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnSetFocus(wxFocusEvent& event);

    wxWindow* m_pHosted = nullptr;
};
