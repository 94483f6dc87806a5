// The display check of the start: refuses screens too small or with too few colours, and
// warns, until the user asks not to, about screens below the recommended size.
#pragma once

// True when the start may go on. Shows the refusals and notices and keeps the user's
// "do not repeat" choices in the profile (Settings\disavv, Settings\pixavv).
bool CheckDisplaySettings(int width, int height, int bitsPerPixel);
