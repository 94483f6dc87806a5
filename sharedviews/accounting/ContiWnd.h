// The accounts view's window: rows of one height scrolled by rows, each painted by the view
// (the first visible one as the column header); mouse and keys go to the view.
#pragma once

#include <wx/vscroll.h>

class CContiView;

class CContiWnd : public wxVScrolledWindow {
public:
    CContiWnd(wxWindow* parent, CContiView& view);
    void ScrollWindow(int dx, int dy, const wxRect* rect = nullptr) override;

private:
    wxCoord OnGetRowHeight(size_t row) const override;
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnKey(wxKeyEvent& event);
    void OnMouse(wxMouseEvent& event);

    CContiView& m_view;
};
