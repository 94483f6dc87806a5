// The splash window: a borderless pop-up over the main window with the product's name, the
// version, the subtitle, the maker and the splash picture, closed by the first key press or
// mouse click, or after 750 milliseconds.
#pragma once

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/frame.h>
#include <wx/timer.h>

class wxDC;

class CSplashWnd : public wxFrame {
public:
    static void SetSplashEnabled(bool enabled);
    static bool IsSplashEnabled() { return c_bShowSplashWnd; }
    static void ShowSplashScreen(wxWindow* parent);
    // Offered every event before it is dispatched: true when it closed the splash and the
    // event must go no further.
    static bool FilterAppMessage(const wxEvent& event);
    static CSplashWnd* Current() { return c_pSplashWnd; }

    // Size of the splash for a screen: the screen's size divided by 2.5, truncated.
    static wxSize SplashSize(const wxSize& screen);

    void CloseSplash();

    // Paints the splash of the given size on any device context.
    static void Paint(wxDC& dc, const wxSize& client, const wxBitmap& picture);
    // The splash picture of the program folder; not ok when it cannot be read.
    static wxBitmap LoadPicture();

private:
    CSplashWnd();
    ~CSplashWnd() override;

    bool CreateSplash(wxWindow* parent);
    void OnPaint(wxPaintEvent& event);
    void OnTimer(wxTimerEvent& event);
    static void DrawFittedText(wxDC& dc, const wxRect& rect, wxFont& font, const wxString& text, int format);

    wxBitmap m_bitmap;
    wxTimer m_timer;

    static bool c_bShowSplashWnd;
    static CSplashWnd* c_pSplashWnd;

    wxDECLARE_EVENT_TABLE();
};
