/*
 * Asks wxWidgets for system colours and the GUI font only when HostHasToolkit reports a toolkit,
 * and otherwise returns plain fixed values.
 */
#include "DrawDefaults.h"

#include "DocMapping.h"

#include "win/hostapp.h"

COLORREF SystemColor(wxSystemColour index, COLORREF fallback)
{
    if (!HostHasToolkit())
        return fallback;
    const wxColour c = wxSystemSettings::GetColour(index);
    return c.IsOk() ? RGB(c.Red(), c.Green(), c.Blue()) : fallback;
}

LOGFONTW DefaultGuiFont()
{
    if (!HostHasToolkit()) {
        LOGFONTW lf;
        // What 9 points would give: 9 * 100 / 72 = 12.5, rounded to 13.
        lf.lfHeight = -13;
        return lf;
    }
    const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    // Points (1/72 inch) to hundredths of an inch; negative: the character height.
    return DescribeFont(font, -MulDiv(font.GetPointSize(), 100, 72));
}
