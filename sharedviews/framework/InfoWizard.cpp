/*
 * Paints a framed strip in the tooltip colours that tells which page of how many is current.
 * SetCurrentPage only stores the two numbers; the text is made from them by GetText at each paint.
 * OnPaint draws through a memory DC laid over the paint DC.
 */
#include "InfoWizard.h"

#include "MemDCEx.h"

#include <wx/control.h>
#include <wx/dcbuffer.h>
#include <wx/settings.h>

namespace {

// Falls back to the system's dialog font in bold when Arial cannot be made.
wxFont MakeStripFont()
{
    LOGFONTW lf;
    lf.lfHeight = LogFontHeight(10);
    SetFaceName(lf, "Arial");
    lf.lfWeight = FW_BOLD;
    wxFont font = CreateFontIndirect(lf);
    return font.IsOk() ? font : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Bold();
}

} // namespace

wxColour CInfoWizard::SolidColour(wxSystemColour which)
{
    // Some desktop themes give the tooltip colours a transparency; the strip is opaque.
    const wxColour c = wxSystemSettings::GetColour(which);
    return wxColour(c.Red(), c.Green(), c.Blue());
}

CInfoWizard::CInfoWizard() : m_font(MakeStripFont()) {}

CInfoWizard::CInfoWizard(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : m_font(MakeStripFont())
{
    Create(parent, id, pos, size);
}

bool CInfoWizard::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxWindow::Create(parent, id, pos, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE))
        return false;
    SetFont(m_font);
    // Comes after SetFont, since the height is measured in the strip's font: a character height of
    // 16 gives 24.
    if (size == wxDefaultSize)
        SetMinSize(wxSize(-1, GetCharHeight() + 8));
    Bind(wxEVT_PAINT, &CInfoWizard::OnPaint, this);
    return true;
}

void CInfoWizard::SetCurrentPage(int n, int m)
{
    m_nPage = n;
    m_nPages = m;
}

wxString CInfoWizard::GetText() const
{
    return wxString::Format("Scheda %d di %d", m_nPage, m_nPages);
}

void CInfoWizard::Draw(wxDC& dc)
{
    wxRect rect = GetClientRect();
    rect.Deflate(1);
    // Filled rectangles rather than lines: they land on whole pixels on every kind of DC.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(SolidColour(wxSYS_COLOUR_BTNSHADOW)));
    dc.DrawRectangle(rect);
    dc.SetBrush(wxBrush(SolidColour(wxSYS_COLOUR_INFOBK)));
    // One pixel smaller on each side, which leaves the darker rectangle showing as a frame.
    dc.DrawRectangle(wxRect(rect).Deflate(1));

    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(SolidColour(wxSYS_COLOUR_INFOTEXT));
    dc.SetFont(m_font);
    // Measures with the DC's font, so the font has to be selected first.
    const wxString text = wxControl::Ellipsize(GetText(), dc, wxELLIPSIZE_END, rect.width, wxELLIPSIZE_FLAGS_NONE);
    dc.DrawLabel(text, rect, wxALIGN_CENTER);
}

void CInfoWizard::OnPaint(wxPaintEvent&)
{
    wxPaintDC paint(this);
    // Declared after the paint DC and so destroyed before it.
    CMemDCEx dc(&paint);
    Draw(*dc);
}
