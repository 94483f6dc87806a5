#include "ui/ColumnTitle.h"

#include <wx/window.h>

#include <algorithm>

int TitleFitWidth(wxWindow* list, const wxString& title, int width)
{
    // The header draws its title inside a button, with padding on both sides and room for
    // the sort arrow.
    constexpr int kPadding = 24;
    return std::max(width, list->GetTextExtent(title).x + kPadding);
}
