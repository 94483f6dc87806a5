// The one gradient fill of the libraries' windows (charts, bars, page templates): a rectangle
// going from one colour to another, left to right (mode 0) or top to bottom (mode 1).
#pragma once

#include "win/types.h"

#include <wx/dc.h>

enum { GRADIENT_HORIZONTAL = 0, GRADIENT_VERTICAL = 1 };

void DrawGradientRect(wxDC& dc, const wxRect& rect, COLORREF from, COLORREF to, int nMode);
