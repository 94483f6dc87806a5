/*
 * Turns a wxWidgets scroll event into the new scroll position, as a pure calculation that moves no
 * window.
 */
#include "ScrollSteps.h"

#include <algorithm>

int ScrolledPosition(const wxScrollWinEvent& event, int nPos, int nLine, int nPage, int nRange)
{
    const wxEventType type = event.GetEventType();
    int nNew = nPos;
    if (type == wxEVT_SCROLLWIN_LINEUP)
        nNew = nPos - nLine;
    else if (type == wxEVT_SCROLLWIN_LINEDOWN)
        nNew = nPos + nLine;
    else if (type == wxEVT_SCROLLWIN_PAGEUP)
        nNew = nPos - nPage;
    else if (type == wxEVT_SCROLLWIN_PAGEDOWN)
        nNew = nPos + nPage;
    else if (type == wxEVT_SCROLLWIN_THUMBTRACK || type == wxEVT_SCROLLWIN_THUMBRELEASE)
        nNew = event.GetPosition();
    else if (type == wxEVT_SCROLLWIN_TOP)
        nNew = 0;
    else if (type == wxEVT_SCROLLWIN_BOTTOM)
        nNew = nRange;
    // The bottom event asks for nRange and lands on the last position through this clamp; an
    // unlisted event type keeps nPos.
    return std::clamp(nNew, 0, MaxScrollPosition(nPage, nRange));
}
