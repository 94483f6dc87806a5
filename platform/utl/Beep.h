// The system's beep of a kind (MB_ICONINFORMATION, MB_ICONWARNING): every beep of the program
// goes through here, so that a test can record which kind sounded.
#pragma once

#include <functional>

void MessageBeep(long nType);

// Receives each beep instead of the sound while set; an empty function restores the sound.
void SetBeepRecorder(std::function<void(long nType)> recorder);
