// Scroll bars driven by hand: the windows that paint their own content answer the scroll bar's
// events step by step, as their line and page sizes say, and keep the position in range.
#pragma once

#include <wx/event.h>

// The position after a scroll event: a line step, a page step, the thumb's position (moved or
// released), the top or the bottom; always within 0 … range − page (0 when the page holds it all).
int ScrolledPosition(const wxScrollWinEvent& event, int nPos, int nLine, int nPage, int nRange);

// The largest position of a scroll bar of this range and page.
inline int MaxScrollPosition(int nPage, int nRange)
{
    return nRange > nPage ? nRange - nPage : 0;
}
