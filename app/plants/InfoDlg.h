// The main window's notification pop-up: the forgotten-maintenance reminder or a news item of
// the maker's site, in a small borderless tool window that rises at the bottom-right corner of
// the main window. Created hidden at start; the main frame fills it while it is hidden and shows
// it, never the pop-up itself.
#pragma once

#include "win/oledate.h"

#include <wx/dialog.h>
#include <wx/font.h>

#include <functional>
#include <memory>

class wxDC;
class wxSound;

class CInfoDlg : public wxDialog {
public:
    // The system icons the pop-up shows (kind 0 is the program's icon).
    enum { ICON_PROGRAM = 0, ICON_INFORMATION = 1, ICON_WARNING = 2, ICON_QUESTION = 3, ICON_EXCLAMATION = 4,
           ICON_ERROR = 5 };

    CInfoDlg();
    ~CInfoDlg() override;

    // Creates the (hidden) window with the main window as parent.
    bool Create(int id, wxWindow* parent);

    wxString m_strTitle;  // the heading line
    wxString m_strText;   // the body
    wxString m_strLink;   // address of a news item without "https://"; empty: none
    int m_nIcon = ICON_PROGRAM;
    bool m_bNews = true;  // shows a news item
    COleDateTime m_dtStart = Invalid(); // the reminder's week
    COleDateTime m_dtEnd = Invalid();
    bool m_bReminder = false; // shows the forgotten-maintenance reminder
    int m_nNewsNumber = 0;

    // Where the pop-up goes for a frame and its status bar (both in screen coordinates): a
    // third of the frame wide (at least 350) and a quarter high (at least 150), at the frame's
    // right edge just above the status bar; the width less the sizing frame.
    static wxRect PlaceFor(const wxRect& frame, const wxRect& statusBar, int sizingFrame);
    // The close area in client coordinates.
    static wxRect CloseArea(const wxSize& client);

    // Plays the chime and shows the pop-up without taking the focus (GTK shows it at once,
    // without the slide of desktops that animate windows).
    void ShowPopup();
    // Hides it: the close area loses its highlight.
    void HidePopup();

    // Paints the pop-up on a DC of the client's size.
    void Draw(wxDC& dc, const wxSize& client) const;
    bool IsCloseHot() const { return m_bCloseHover; }

    // The chime's file, in the program folder.
    static wxString SoundFile();
    // Tests record the chime in place of playing it; an empty function plays it again.
    static void SetSoundPlayer(std::function<void(const wxString&)> player);

private:
    static COleDateTime Invalid()
    {
        COleDateTime d;
        d.SetStatus(COleDateTime::invalid);
        return d;
    }
    void OnPaint(wxPaintEvent& event);
    void OnEraseBkgnd(wxEraseEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnLeaveWindow(wxMouseEvent& event);
    void OnLButtonDown(wxMouseEvent& event);
    void SetCloseHover(bool bHover);
    void DrawCloseButton(wxDC& dc, const wxRect& area) const;
    void DrawIcon(wxDC& dc, const wxPoint& at) const;

    wxFont m_font;
    std::unique_ptr<wxSound> m_pChime; // loaded at the first showing
    bool m_bCloseHover = false;

    wxDECLARE_DYNAMIC_CLASS(CInfoDlg);
    wxDECLARE_EVENT_TABLE();
};
