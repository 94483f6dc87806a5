// Runs slow work (a network transfer) on a worker thread while the user interface stays
// alive: windows repaint and the progress window answers, as the calling command waits.
#pragma once

#include <functional>

// Returns when the work has ended. Between events, onTick (when given) runs on the user-interface
// thread, to show progress; it may open a modal question.
void RunInBackground(const std::function<void()>& work, const std::function<void()>& onTick = {});
