// The toolkit measures a text field's frame in full only once the field is on screen, so a
// control whose best size holds its whole text is measured short before then. Such a control
// calls this at its creation: once it is on screen it is measured again, and its window is
// widened around it when the text no longer fits.
#pragma once

class wxWindow;

void WidenWhenShown(wxWindow* control);
