// What the main of the window suites tells the test command when the display is out of reach.
#pragma once

namespace testenv {

// Printed on a line of its own (with the reason) to the standard error.
inline constexpr const char* kNoDisplayMarker = "BRIVOLTA-TEST-NO-DISPLAY:";
// The exit code of such a run; no test ends a suite with it.
inline constexpr int kNoDisplayExitCode = 86;

} // namespace testenv
