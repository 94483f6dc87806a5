// The system's colours and font that new objects and documents start from, with plain
// fallbacks where no toolkit runs (tools and tests without a display).
#pragma once

#include "win/gdidesc.h"

#include <wx/settings.h>

COLORREF SystemColor(wxSystemColour index, COLORREF fallback);
// The desktop's GUI font, its height in document units (hundredths of an inch).
LOGFONTW DefaultGuiFont();
