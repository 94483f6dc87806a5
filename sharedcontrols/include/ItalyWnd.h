// The map of Italy: the picture "Italia.jpg" of the program folder at its natural size,
// scrollable both ways, with numbered round markers placed by the owner. On every mouse move
// the parent gets WM_UPDATEPOS: wParam 0 and lParam the index of the first marker under the
// cursor, or wParam 1 and lParam 0 over none.
//
// The owner creates it as a child (creation fails, leaving no window, when the picture is
// missing) and fills the three parallel arrays: entry i of each describes marker i. Only the
// markers present in all three are drawn and found under the mouse.
#pragma once

#include "win/message.h"
#include "win/types.h"

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/window.h>

#include <vector>

constexpr UINT WM_UPDATEPOS = WM_USER + 4850;

class CItalyWnd : public wxWindow {
    wxDECLARE_CLASS(CItalyWnd);

public:
    enum { MARKER = 16, LINE_X = 20, LINE_Y = 30 };

    CItalyWnd();
    ~CItalyWnd() override;

    // A child with both scroll bars. False, and no window, when the profile names no program
    // folder ("Settings", "Directory") or "Italia.jpg" is not there or does not load.
    bool Create(wxWindow* pParent, wxWindowID id, const wxRect& rect);

    // The picture's path: the profile's program folder joined with "Italia.jpg"; empty when
    // the profile names no folder.
    static wxString MapFile();

    std::vector<wxPoint> m_aMarkerPos;     // centres, in pixels of the picture
    std::vector<int> m_aMarkerNum;         // the number written in each
    std::vector<COLORREF> m_aMarkerColor;  // fill and outline

    // The markers present in all three arrays.
    size_t GetMarkerCount() const;
    // The first marker whose square holds this point of the picture; -1 for none.
    int MarkerAt(const wxPoint& ptMap) const;

    const wxImage& GetMap() const { return m_imgMap; }
    int GetScrollX() const { return m_nScrollX; }
    int GetScrollY() const { return m_nScrollY; }

    // Paints the picture and its markers as scrolled into a client area of this size.
    void Draw(wxDC& dc, const wxSize& client) const;

private:
    bool LoadMap();
    void OnDestroy(wxWindowDestroyEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void ShowTopLeft();
    void FitPages();
    void OnEraseBkgnd(wxEraseEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void Repaint();

    wxImage m_imgMap;
    wxBitmap m_bmpMap; // the picture ready for drawing
    int m_nScrollX = 0;
    int m_nScrollY = 0;
    int m_nPageX = 0;
    int m_nPageY = 0;

    wxDECLARE_EVENT_TABLE();
};
