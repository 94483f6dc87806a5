/*
 * Tests the screen size first and the colour depth second. Each half has a hard limit, which shows
 * an error and returns false, and a softer one, which shows a notice and lets the start go on.
 * Each half also has its own profile flag, read before its tests and set to 1 when the user ticks
 * the notice's box.
 */
#include "core/DisplayCheck.h"

#include "AvvisoDlg.h"
#include "utl/Format.h"
#include "win/msgbox.h"
#include "win/profile.h"

#include <cmath>

namespace {

// The notice with its "do not repeat" box; true when the user ticked it.
bool ShowNotice(const wxString& text)
{
    CAvvisoDlg notice;
    notice.m_strMessage = text;
    notice.m_nKind = CAvvisoDlg::KIND_WARNING;
    notice.DoModal();
    return notice.m_bNoRepeat != 0;
}

} // namespace

bool CheckDisplaySettings(int width, int height, int bitsPerPixel)
{
    CProfile& profile = GetAppProfile();
    // A stored non-zero value skips this whole block, the refusal included.
    if (profile.GetProfileInt("Settings", "disavv", 0) == 0) {
        if (width < 640 && height < 480) {
            AfxMessageBox(wxString::Format("La risoluzione del video è %dx%d.\nLa risoluzione minima è di 640x480 per lavorare!",
                                           width, height),
                          MB_ICONERROR);
            return false;
        }
        // One short side is enough: 1024x576 brings the notice, 800x600 does not.
        if (width < 800 || height < 600) {
            if (ShowNotice(wxString::Format(
                    "La risoluzione del video è %dx%d.\nSi consiglia almeno una risoluzione di 800x600 per lavorare al meglio!",
                    width, height)))
                profile.WriteProfileInt("Settings", "disavv", 1);
        }
    }
    if (profile.GetProfileInt("Settings", "pixavv", 0) == 0) {
        // Two to the power of the depth: 4 bits give 16 colours, 8 give 256. A double also holds
        // the result for 32 bits, which a 32-bit int could not.
        const wxString colours = FormatNumber(std::ldexp(1.0, bitsPerPixel), 0);
        if (bitsPerPixel < 8) {
            AfxMessageBox(wxString::Format("La scheda video è configurata a %s colori per pixel.\nImpostarla ad almeno 256 colori per lavorare!",
                                           colours),
                          MB_ICONERROR);
            return false;
        }
        // Depths 8 to 15 get here with the notice; from 16 on nothing is shown. Without a tick
        // nothing is stored, so the notice returns at the next check.
        if (bitsPerPixel < 16) {
            if (ShowNotice(wxString::Format(
                    "La scheda video è configurata a %s colori per pixel.\nSi consiglia di impostarla ad almeno 65.536 colori!",
                    colours)))
                profile.WriteProfileInt("Settings", "pixavv", 1);
        }
    }
    return true;
}
