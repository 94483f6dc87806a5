// "Visualizzazione Immagine": a photo zoomed by a whole factor in a top-level window that covers
// the screen, with scroll bars on the axes where the zoomed photo does not fit. It keeps its
// own copy of the photo, so it may stay open after the box and the page that opened it close.
#pragma once

#include <wx/bitmap.h>
#include <wx/frame.h>
#include <wx/image.h>

class CFotoView : public wxFrame {
public:
    // Not created (false) when the photo is not Ok.
    bool Create(const wxImage& image, int zoom);

    int GetZoom() const { return m_nZoom; }
    const wxImage& GetImage() const { return m_image; }
    // The canvas that shows the photo and carries the scroll bars.
    wxWindow* GetCanvas() const { return m_canvas; }
    bool HasHScroll() const { return m_bHScroll; }
    bool HasVScroll() const { return m_bVScroll; }

    // Paints the view for a client area of this size (what its paint handler draws).
    void Draw(wxDC& dc, const wxSize& client);

    // The part of the photo (in photo pixels) and where it goes on the canvas, for a client
    // area of `client` scrolled to `pos`: centred where the zoomed photo fits, else from the
    // scroll position on.
    static void Layout(const wxSize& photo, int zoom, const wxSize& client, const wxPoint& pos, wxRect& source,
                       wxRect& target);

private:
    void SetupScrollBars();
    void OnPaint(wxPaintEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnMouseWheel(wxMouseEvent& event);
    void OnSize(wxSizeEvent& event);
    void ScrollTo(int orient, int pos);

    wxImage m_image;
    wxBitmap m_bitmap;
    int m_nZoom = 1;
    wxWindow* m_canvas = nullptr;
    bool m_bHScroll = false;
    bool m_bVScroll = false;
    int m_nPos[2] = {0, 0};   // scroll positions, horizontal and vertical
    int m_nRange[2] = {0, 0}; // the largest position on each axis
};
