// Whether a command would find a handler, without running it.
//
// Menus, toolbars and the ribbon show a command disabled when nothing along its route would
// answer it, as the class library's command routing does; wx leaves an unanswered command
// enabled. This looks for a menu handler (an event-table entry or a bound handler, including
// those of pushed handlers) for the id in each handler of the route.
#pragma once

#include <initializer_list>

class wxEvtHandler;

// True when the handler, or a handler pushed on it, has a wxEVT_MENU entry whose id range
// holds the id (an entry for any id counts).
bool HasMenuHandler(wxEvtHandler* handler, int id);

// True when any of the handlers (nulls skipped) has one.
bool HasMenuHandler(std::initializer_list<wxEvtHandler*> route, int id);
