// The program's windows that write rows other workstations share, added at start to the library's
// list (shvw::WritingWindows, WritingWindows.h of the shared views): the plants' sheet and pages,
// the visit sheet and its pages, the maintainers', burners', warehouse and agenda windows, and the
// views that delete.
#pragma once

// Adds the program's windows to the list; call once at start, before any window opens (a second
// call adds nothing).
void RegisterProgramWritingWindows();
