// The wx application a benchmark of windows, images or the user's profile needs: started once
// per program (a display is needed; Xvfb will do).
#pragma once

#include <wx/app.h>
#include <wx/init.h>

namespace bench {

inline bool StartGui()
{
    static bool started = [] {
        static int argc = 1;
        static char name[] = "brivolta_bench";
        static char* argv[] = {name, nullptr};
        wxApp::SetInstance(new wxApp);
        return wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
    }();
    return started;
}

} // namespace bench
