#include "ui/TimePicker.h"

#include "ui/WidenWhenShown.h"

#include <wx/textctrl.h>

#include <algorithm>

CTimePicker::CTimePicker(wxWindow* parent, wxWindowID id, const wxDateTime& value, const wxPoint& pos,
                         const wxSize& size, long style)
    : wxTimePickerCtrl(parent, id, value, pos, size, style)
{
    // The base measured itself while it was being made, before this class's measure applied.
    InvalidateBestSize();
    SetInitialSize(size);
    // Until the field is on screen the toolkit leaves its frame out of the measure.
    if (size.x < 0)
        WidenWhenShown(this);
}

wxSize CTimePicker::DoGetBestSize() const
{
    wxSize best = wxTimePickerCtrl::DoGetBestSize();
    const wxTextCtrl* field = nullptr;
    int others = 0;
    for (const wxWindow* child : GetChildren()) {
        if (const auto* text = dynamic_cast<const wxTextCtrl*>(child))
            field = text;
        else
            others += child->GetBestSize().x;
    }
    if (!field)
        return best; // a native picker measures itself
    // The widest time of the day as the locale writes it, with the field's own margins, beside
    // the spin buttons and the gap the picker leaves between them.
    const wxString widest = wxDateTime(23, 58, 58).FormatTime();
    const int needed = field->GetSizeFromTextSize(field->GetTextExtent(widest)).x + others + FromDIP(2);
    best.x = std::max(best.x, needed);
    return best;
}
