// Helpers for tests that drive real windows.
#pragma once

#include <chrono>
#include <functional>

namespace testenv {

// Dispatches pending events (posted messages, CallAfter, paints) until none is left.
void PumpEvents();

// Pumps events until the condition holds or the time is up; returns the condition.
bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(10));

} // namespace testenv
