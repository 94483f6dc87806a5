/*
 * Draws a read-only drop-down list whose entries show a coloured swatch and a label. AddType packs
 * the type number into the entry's client data, GetItemType unpacks it, and OnDrawItem uses it to
 * look up label and colour in kTypes. The text given to AddType is therefore not what gets
 * painted: the painted label comes from the table.
 */
#include "ComboApt.h"

#include "utl/Color.h"

#include <wx/control.h>
#include <wx/dc.h>
#include <wx/settings.h>

#include <algorithm>
#include <cstdint>

namespace {

struct AptType {
    const char* label;
    COLORREF color;
};

// The row index is the type number that entries carry, so the order must hold; TypeColor also
// singles out row 3.
const AptType kTypes[CComboApt::TYPE_COUNT] = {
    {"Appuntamento", RGB(255, 255, 255)},     {"Pagamento", RGB(230, 200, 120)},
    {"Cantiere o Commessa", RGB(240, 240, 170)}, {"Cambio Olio", RGB(200, 210, 34)},
    {"Bollo", RGB(200, 190, 210)},            {"Assicurazione", RGB(200, 220, 240)},
    {"Revisione", RGB(240, 220, 190)},
};

bool IsKnownType(int type)
{
    return type >= 0 && type < CComboApt::TYPE_COUNT;
}

} // namespace

CComboApt::CComboApt(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxOwnerDrawnComboBox(parent, id, wxString(), pos, size, 0, nullptr, wxCB_READONLY)
{
}

// The number itself travels in the pointer, so there is nothing to allocate or free. Its range is
// not checked here: an unknown type is drawn as a bare outline.
int CComboApt::AddType(const wxString& label, int type)
{
    return Append(label, reinterpret_cast<void*>(static_cast<std::intptr_t>(type)));
}

int CComboApt::GetItemType(int n) const
{
    if (n < 0 || n >= static_cast<int>(GetCount()))
        return -1;
    return static_cast<int>(reinterpret_cast<std::intptr_t>(GetClientData(static_cast<unsigned>(n))));
}

wxString CComboApt::TypeLabel(int type)
{
    return IsKnownType(type) ? wxString::FromUTF8(kTypes[type].label) : wxString();
}

// An unknown type comes back black, whether selected or not.
COLORREF CComboApt::TypeColor(int type, bool selected)
{
    if (type == 3 && selected)
        return RGB(200, 210, 190);
    return IsKnownType(type) ? kTypes[type].color : RGB(0, 0, 0);
}

// The minimum of 18 keeps the swatch, 4 pixels smaller than the row, at 14 or more.
wxCoord CComboApt::OnMeasureItem(size_t) const
{
    return std::max(GetCharHeight() + 6, 18);
}

void CComboApt::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const
{
    // The closed box is painted with this index when nothing is selected.
    if (item == wxNOT_FOUND)
        return;
    const int type = GetItemType(item);
    const bool known = IsKnownType(type);
    const bool selected = (flags & wxODCB_PAINTING_SELECTED) != 0;
    const int h = rect.height;
    const wxRect swatch(rect.x + 2, rect.y + 2, h - 4, h - 4);

    const wxColour oldText = dc.GetTextForeground();
    const wxBrush oldBrush = dc.GetBrush();
    const wxPen oldPen = dc.GetPen();
    const int oldMode = dc.GetBackgroundMode();
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);

    if (known) {
        const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
        wxColour fill = ToWxColour(TypeColor(type, false));
        dc.SetPen(*wxTRANSPARENT_PEN);
        if (selected) {
            dc.SetBrush(wxBrush(highlight));
            dc.DrawRectangle(rect);
            fill = ToWxColour(BlendColor(ToColorRef(highlight), TypeColor(type, true), 30));
            dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
        } else {
            dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
            dc.DrawRectangle(rect);
        }
        // The pen is still transparent, so the fill has no edge of its own; the lines below supply
        // it.
        dc.SetBrush(wxBrush(fill));
        dc.DrawRectangle(swatch);
    }

    // The outline: shadow at the top and left, dark shadow at the bottom and right.
    const int right = swatch.GetRight();
    const int bottom = swatch.GetBottom();
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    dc.DrawLine(swatch.x, bottom, swatch.x, swatch.y);
    dc.DrawLine(swatch.x, swatch.y, right, swatch.y);
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW)));
    dc.DrawLine(right, swatch.y, right, bottom);
    // DrawLine leaves out its end point, so the line aims at x - 1 to cover the corner pixel.
    dc.DrawLine(right, bottom, swatch.x - 1, bottom);

    if (known) {
        // In a row 18 high and 150 wide the text starts at 28 and is 117 wide, leaving 5 pixels
        // free at the right. A very narrow row gives 0 instead of a negative width.
        const wxRect text(rect.x + h + 10, rect.y, std::max(0, rect.width - h - 15), rect.height);
        const wxString label = wxControl::Ellipsize(TypeLabel(type), dc, wxELLIPSIZE_END, text.width);
        dc.DrawLabel(label, text, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
    }

    // The DC is the caller's: the highlight text colour must not carry over to what is drawn next.
    dc.SetTextForeground(oldText);
    dc.SetBrush(oldBrush);
    dc.SetPen(oldPen);
    dc.SetBackgroundMode(oldMode);
}
