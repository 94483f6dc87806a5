// The main frame's seven visual styles: each is a ribbon art with its colours, and the panes
// follow with their own.
#include "plants/MainFrame.h"

#include "res/resource.h"

#include "ui/RibbonArt.h"

#include <wx/panel.h>
#include <wx/ribbon/art.h>
#include <wx/ribbon/bar.h>
#include <wx/statusbr.h>

namespace {

struct Style {
    int command;
    bool mswArt; // the Windows-like ribbon art; the others the flat one
    wxColour primary;
    wxColour secondary;
    wxColour tertiary;
};

// Indexed by the style value stored in Application\Stile.
const Style& StyleOf(int style)
{
    static const Style styles[] = {
        {ID_STILE_WINXP, false, wxColour(236, 233, 216), wxColour(49, 106, 197), wxColour(255, 255, 255)},
        {ID_STILE_OFFICEXP, false, wxColour(219, 216, 209), wxColour(182, 189, 210), wxColour(10, 36, 106)},
        {ID_STILE_OFFICE2003, false, wxColour(158, 190, 245), wxColour(255, 238, 194), wxColour(0, 45, 150)},
        {ID_STILE_OFFICE2007, false, wxColour(194, 216, 241), wxColour(255, 223, 114), wxColour(21, 66, 139)},
        {ID_STILE_OFFICEGRIGIO, false, wxColour(208, 212, 221), wxColour(255, 223, 114), wxColour(76, 83, 92)},
        {ID_STILE_WIN7, true, wxColour(218, 229, 243), wxColour(255, 223, 114), wxColour(30, 57, 91)},
        {ID_STILE_VSTUDIO2008, false, wxColour(233, 236, 250), wxColour(193, 210, 238), wxColour(49, 106, 197)},
    };
    return styles[style];
}

constexpr int kStyleCount = 7;

int StyleOfCommand(int command)
{
    for (int style = 0; style < kStyleCount; ++style)
        if (StyleOf(style).command == command)
            return style;
    return -1;
}

} // namespace

void CMainFrame::GetStyleColours(int style, wxColour& primary, wxColour& secondary, wxColour& tertiary)
{
    const Style& s = StyleOf(style < 0 || style >= kStyleCount ? 3 : style);
    primary = s.primary;
    secondary = s.secondary;
    tertiary = s.tertiary;
}

void CMainFrame::ApplyStyle(int style, bool redraw)
{
    m_nStyle = style;
    // A value no style has applies nothing (the toolkit's own look) and is kept as it is.
    if (style < 0 || style >= kStyleCount)
        return;
    const Style& s = StyleOf(style);
    if (redraw)
        Freeze();
    if (m_pRibbon) {
        wxRibbonArtProvider* art = s.mswArt ? static_cast<wxRibbonArtProvider*>(new CRibbonStackArt<wxRibbonMSWArtProvider>)
                                             : new CRibbonStackArt<wxRibbonAUIArtProvider>;
        art->SetColourScheme(s.primary, s.secondary, s.tertiary);
        m_pRibbon->SetArtProvider(art);
        m_pRibbon->Realize();
        // The bar above the ribbon and the status bar take the ribbon's tab background.
        const wxColour background = art->GetColour(wxRIBBON_ART_TAB_CTRL_BACKGROUND_COLOUR);
        if (m_pTopBar)
            m_pTopBar->SetBackgroundColour(background);
        if (GetStatusBar())
            GetStatusBar()->SetBackgroundColour(background);
    }
    ApplyPanesStyle(style);
    if (redraw) {
        Thaw();
        Layout();
        Refresh(true);
        Update();
    }
}

void CMainFrame::OnStyle(wxCommandEvent& event)
{
    const int style = StyleOfCommand(event.GetId());
    if (style >= 0)
        ApplyStyle(style, true);
}

void CMainFrame::OnUpdateStyle(wxUpdateUIEvent& event)
{
    event.Enable(true);
    event.Check(StyleOfCommand(event.GetId()) == m_nStyle);
}
