#include "DrawDefaults.h"

#include "DocMapping.h"

#include <wx/app.h>

namespace {
// The toolkit is up: its colours and fonts can be asked for.
bool HaveToolkit()
{
    return wxTheApp && wxTheApp->IsGUI();
}
} // namespace

COLORREF SystemColor(wxSystemColour index, COLORREF fallback)
{
    if (!HaveToolkit())
        return fallback;
    const wxColour c = wxSystemSettings::GetColour(index);
    return c.IsOk() ? RGB(c.Red(), c.Green(), c.Blue()) : fallback;
}

LOGFONTW DefaultGuiFont()
{
    if (!HaveToolkit()) {
        LOGFONTW lf;
        lf.lfHeight = -13;
        return lf;
    }
    const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    // Points (1/72 inch) to hundredths of an inch; negative: the character height.
    return DescribeFont(font, -MulDiv(font.GetPointSize(), 100, 72));
}
