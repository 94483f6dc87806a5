// Apart from the main: Xlib's macros (None, Bool, Status) clash with GoogleTest's names.
#include "GuiMain.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace testenv {

namespace {
int OnDisplayLost(Display*)
{
    SayNoDisplay("the connection to the display was lost");
    _exit(kNoDisplayExitCode);
}
} // namespace

void SayNoDisplay(const char* why)
{
    const char* display = std::getenv("DISPLAY");
    std::fprintf(stderr, "\n%s %s (DISPLAY=%s)\n", kNoDisplayMarker, why, display ? display : "");
    std::fflush(stderr);
}

void EndRunWhenTheDisplayIsLost()
{
    XSetIOErrorHandler(OnDisplayLost);
}

} // namespace testenv
