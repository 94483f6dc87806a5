// The strip at the head of a record page that reads "Scheda n di m" on the information colour.
// A page creates it in place of the static its layout reserves for it (same id, same place)
// and calls SetCurrentPage while it initialises, before the strip is first painted.
#pragma once

#include "win/gdi.h"

#include <wx/font.h>
#include <wx/settings.h>
#include <wx/window.h>

class CInfoWizard : public wxWindow {
public:
    CInfoWizard();
    CInfoWizard(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);

    // Stores the page number and the page count; no repaint.
    void SetCurrentPage(int n, int m);
    int GetPage() const { return m_nPage; }
    int GetPageCount() const { return m_nPages; }
    // "Scheda n di m".
    wxString GetText() const;
    const wxFont& GetStripFont() const { return m_font; }

    // Paints the strip on any DC (the screen, or a memory DC in tests).
    void Draw(wxDC& dc);
    // A system colour without its transparency, as the strip paints it.
    static wxColour SolidColour(wxSystemColour which);

private:
    void OnPaint(wxPaintEvent& event);

    wxFont m_font;
    int m_nPage = 0;
    int m_nPages = 0;
};
