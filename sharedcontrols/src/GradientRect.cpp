/*
 * Fills a rectangle with a linear blend, downwards for GRADIENT_VERTICAL and rightwards for other
 * modes.
 */
#include "GradientRect.h"

#include "utl/Color.h"

void DrawGradientRect(wxDC& dc, const wxRect& rect, COLORREF from, COLORREF to, int nMode)
{
    if (rect.IsEmpty())
        return;
    dc.GradientFillLinear(rect, ToWxColour(from), ToWxColour(to), nMode == GRADIENT_VERTICAL ? wxSOUTH : wxEAST);
}
