// What the libraries ask of the program that hosts them: its main window, its name, and
// whether a windowing toolkit runs at all. The libraries also run under hosts that made no
// GUI application (tests and benchmarks without windows have only the console application
// the toolkit makes for them), so every answer is checked against the application object
// the process really has; none assumes the host's own class.
#pragma once

#include <wx/string.h>

class wxApp;
class wxWindow;

// The running application when it is a GUI one, else null.
wxApp* HostGuiApp();
// A GUI application runs: system colours, fonts, cursors and windows can be asked for.
bool HostHasToolkit();
// The application's main (top) window, or null.
wxWindow* HostMainWindow();
// The application's display name; empty without an application.
wxString HostAppName();
