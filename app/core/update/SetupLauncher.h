// Starts a verified setup package: the installer command of the settings, run with the
// package as its last argument, or else the desktop's opener, which hands the package to the
// system's package installer.
#pragma once

#include <wx/string.h>

#include <functional>

class CUpdateSettings;

// True when the installer was started. The command is split into words as a command line
// is (quotes keep blanks inside a word) and run directly, never through a shell; a command
// whose program is not an executable file is not started.
bool StartSetupPackage(const CUpdateSettings& settings, const wxString& strPackage);

// Ends the program at once so that the installer can replace it: exit code 0, without the
// normal shutdown (nothing of the main window is saved).
void EndProgramForSetup();

// Replaces the ending (tests stay alive and record it); an empty function restores it.
void SetEndProgramForSetup(std::function<void()> end);
