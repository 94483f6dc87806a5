// A ribbon art provider whose small and medium buttons stack exactly three to the height of a
// large one.
//
// wxRibbonButtonBar places a stacked button first and only then checks whether the next one still
// fits; with the toolkit's sizes (a large button 70 high, a medium one 20) the fourth button of a
// column starts at 60 and is cut at the panel's bottom. When three medium buttons are exactly as
// high as a large one, the column breaks after the third and nothing is cut: the medium height
// becomes a third of the large height rounded up, the large height three times that.
#pragma once

#include <wx/dcmemory.h>
#include <wx/ribbon/art.h>

template <class Base>
class CRibbonStackArt : public Base {
public:
    wxRibbonArtProvider* Clone() const override
    {
        auto* copy = new CRibbonStackArt<Base>;
        this->CloneTo(copy);
        return copy;
    }

    bool GetButtonBarButtonSize(wxDC& dc, wxWindow* wnd, wxRibbonButtonKind kind, wxRibbonButtonBarButtonState size,
                                const wxString& label, wxCoord text_min_width, wxSize bitmap_size_large,
                                wxSize bitmap_size_small, wxSize* button_size, wxRect* normal_region,
                                wxRect* dropdown_region) override
    {
        if (!Base::GetButtonBarButtonSize(dc, wnd, kind, size, label, text_min_width, bitmap_size_large,
                                          bitmap_size_small, button_size, normal_region, dropdown_region))
            return false;
        wxSize large;
        wxRect normal, dropdown;
        if (!Base::GetButtonBarButtonSize(dc, wnd, wxRIBBON_BUTTON_NORMAL, wxRIBBON_BUTTONBAR_BUTTON_LARGE, "X", 0,
                                          bitmap_size_large, bitmap_size_small, &large, &normal, &dropdown))
            return true;
        const int third = (large.GetHeight() + 2) / 3;
        const int wanted = size == wxRIBBON_BUTTONBAR_BUTTON_LARGE ? 3 * third : third;
        Grow(kind, size, wanted - button_size->GetHeight(), button_size, normal_region, dropdown_region);
        return true;
    }

private:
    // The extra height goes to the part that reaches the button's bottom: the whole button, or
    // the drop-down part of a large hybrid button.
    static void Grow(wxRibbonButtonKind kind, wxRibbonButtonBarButtonState size, int extra, wxSize* button,
                     wxRect* normal, wxRect* dropdown)
    {
        if (extra <= 0)
            return;
        button->IncBy(0, extra);
        const bool largeSplit = size == wxRIBBON_BUTTONBAR_BUTTON_LARGE && kind == wxRIBBON_BUTTON_HYBRID;
        if (largeSplit)
            dropdown->height += extra;
        else {
            normal->height += extra;
            if (kind != wxRIBBON_BUTTON_NORMAL && kind != wxRIBBON_BUTTON_TOGGLE)
                dropdown->height += extra;
        }
    }
};
