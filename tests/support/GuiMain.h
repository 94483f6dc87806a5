// What the main of the window suites tells the test command when the display is out of reach.
#pragma once

namespace testenv {

// Printed on a line of its own (with the reason) to the standard error.
inline constexpr const char* kNoDisplayMarker = "BRIVOLTA-TEST-NO-DISPLAY:";
// The exit code of such a run; no test ends a suite with it.
inline constexpr int kNoDisplayExitCode = 86;

// Prints the marker line with the reason.
void SayNoDisplay(const char* why);
// From now on a lost connection to the display prints the marker line and ends the run with
// kNoDisplayExitCode (the toolkit's own handler ends it with the code of an ordinary failure).
void EndRunWhenTheDisplayIsLost();

} // namespace testenv
