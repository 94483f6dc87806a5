// Runs slow work (a network transfer) on a worker thread while the user interface stays
// alive: windows repaint and the progress window answers, as the calling command waits.
#pragma once

#include <functional>

// Returns when the work has ended. Between events, onTick (when given) runs on the user-interface
// thread, to show progress; it may open a modal question.
// An exception thrown by the work reaches the caller once the worker has ended. One thrown on
// the user-interface thread while waiting (by onTick or an event handler) first asks the work
// to stop through onAbandon (when given), waits for the worker to end, then reaches the caller:
// the thread is never left running or destroyed while it can still be joined.
void RunInBackground(const std::function<void()>& work, const std::function<void()>& onTick = {},
                     const std::function<void()>& onAbandon = {});
