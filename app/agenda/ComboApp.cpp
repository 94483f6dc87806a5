/*
 * Draws a read-only drop-down list of appointment kinds, each row with a coloured swatch and a
 * name. The kind number travels in the item's client data, and painting derives both colour and
 * name from it. The string given to AddKind is therefore not what a row displays.
 */
#include "agenda/ComboApp.h"

#include "utl/Color.h"

#include <wx/control.h>
#include <wx/dc.h>
#include <wx/settings.h>

#include <algorithm>
#include <cstdint>

namespace {

const char* const kNames[] = {"Manutenzione", "Appuntamento", "Scadenza"};

bool IsKnownKind(int kind)
{
    return kind >= 0 && kind <= 2;
}

} // namespace

CComboApp::CComboApp(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxOwnerDrawnComboBox(parent, id, wxString(), pos, size, 0, nullptr, wxCB_READONLY)
{
}

int CComboApp::AddKind(const wxString& name, int kind)
{
    // The number itself is stored in the pointer value. Nothing is allocated, so there is nothing
    // to free and the pointer must not be dereferenced.
    return Append(name, reinterpret_cast<void*>(static_cast<std::intptr_t>(kind)));
}

int CComboApp::GetItemKind(int n) const
{
    if (n < 0 || n >= static_cast<int>(GetCount()))
        return -1;
    return static_cast<int>(reinterpret_cast<std::intptr_t>(GetClientData(static_cast<unsigned>(n))));
}

wxString CComboApp::KindName(int kind)
{
    // The check keeps a kind such as -1 from indexing outside the array; the row then has a swatch
    // but no text.
    return IsKnownKind(kind) ? wxString(kNames[kind]) : wxString();
}

COLORREF CComboApp::KindColor(int kind)
{
    switch (kind) {
    case 1:
        return RGB(230, 200, 120);
    case 2:
        return RGB(200, 210, 190);
    default:
        return RGB(255, 255, 255);
    }
}

COLORREF CComboApp::SwatchColor(int kind)
{
    // Kind 2 has a yellower swatch than its KindColor. Only unselected rows use it, as a selected
    // row blends KindColor with the highlight.
    return kind == 2 ? RGB(240, 240, 170) : KindColor(kind);
}

wxCoord CComboApp::OnMeasureItem(size_t) const
{
    // A character height of 15 gives rows of 21; one of 10 gives the minimum, 18.
    return std::max(GetCharHeight() + 6, 18);
}

void CComboApp::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const
{
    if (item == wxNOT_FOUND)
        return;
    const int kind = GetItemKind(item);
    const bool selected = (flags & wxODCB_PAINTING_SELECTED) != 0;
    const int h = rect.height;
    // A row 20 high gets a swatch 18 wide and 16 high, and its text starts 30 from the left edge.
    const wxRect swatch(rect.x + 2, rect.y + 2, std::max(0, h - 2), std::max(0, h - 4));

    const wxColour oldText = dc.GetTextForeground();
    const wxBrush oldBrush = dc.GetBrush();
    const wxPen oldPen = dc.GetPen();
    const int oldMode = dc.GetBackgroundMode();
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);

    const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    wxColour fill;
    dc.SetPen(*wxTRANSPARENT_PEN);
    if (selected) {
        dc.SetBrush(wxBrush(highlight));
        dc.DrawRectangle(rect);
        fill = ToWxColour(BlendColor(ToColorRef(highlight), KindColor(kind), 30));
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
    } else {
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
        dc.DrawRectangle(rect);
        fill = ToWxColour(SwatchColor(kind));
    }
    dc.SetBrush(wxBrush(fill));
    dc.DrawRectangle(swatch);

    // The frame: shadow at the top and left, dark shadow at the bottom and right.
    const int right = swatch.GetRight();
    const int bottom = swatch.GetBottom();
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    dc.DrawLine(swatch.x, bottom, swatch.x, swatch.y);
    dc.DrawLine(swatch.x, swatch.y, right, swatch.y);
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW)));
    dc.DrawLine(right, swatch.y, right, bottom);
    // Ends one pixel further left because DrawLine omits its end point; the lower left corner is
    // thus painted dark.
    dc.DrawLine(right, bottom, swatch.x - 1, bottom);

    const wxString name = KindName(kind);
    if (!name.empty()) {
        // The width leaves 5 pixels free at the right and is held at 0 for a very narrow row.
        const wxRect text(rect.x + h + 10, rect.y, std::max(0, rect.width - h - 15), rect.height);
        dc.DrawLabel(wxControl::Ellipsize(name, dc, wxELLIPSIZE_END, text.width), text,
                     wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
    }

    dc.SetTextForeground(oldText);
    dc.SetBrush(oldBrush);
    dc.SetPen(oldPen);
    dc.SetBackgroundMode(oldMode);
}
