// How a toolbar sits among a page's fields. GTK gives every toolbar a band of the theme's
// background and padding round its buttons, which wx has no call to take away: on a white tab
// page the band shows as a grey block, and the padding makes a field's toolbar taller than the
// field's line.
#pragma once

class wxToolBar;

// The toolbar shows what is under it (a tab page's white, a dialog's grey) instead of a band.
void ShowParentBackground(wxToolBar* toolbar);

// Without the padding round the buttons; the best size changes with it.
void DropToolBarPadding(wxToolBar* toolbar);
