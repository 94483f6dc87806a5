#include "InfoWizard.h"

#include "MemDCEx.h"

#include <wx/control.h>
#include <wx/dcbuffer.h>
#include <wx/settings.h>

namespace {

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
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK)));
    dc.DrawRectangle(rect);

    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
    dc.SetFont(m_font);
    const wxString text = wxControl::Ellipsize(GetText(), dc, wxELLIPSIZE_END, rect.width, wxELLIPSIZE_FLAG_NONE);
    dc.DrawLabel(text, rect, wxALIGN_CENTER);
}

void CInfoWizard::OnPaint(wxPaintEvent&)
{
    wxPaintDC paint(this);
    CMemDCEx dc(&paint);
    Draw(*dc);
}
