// The Retry/Cancel form of the one message box (msgbox.h): the buttons "Riprova" and "Annulla";
// AfxMessageBox returns IDRETRY for the first. Kept apart only so that adding it did not touch
// the header every window includes.
#pragma once

#include "win/msgbox.h"

// A constant, not an enumerator: combined with the style enumerators of msgbox.h it stays a long.
constexpr long MB_RETRYCANCEL = 0x5;
enum : int { IDRETRY = 4 };
