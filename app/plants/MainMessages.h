// The private messages between the main frame, its views, panes and dialogs.
#pragma once

#include "ViewProtocol.h" // WM_ONLINEHELP, WM_UPDATETITLE and the list views' protocol
#include "win/message.h"

// Show the view of the given MAIN_VIEW index (wParam).
constexpr UINT WM_SWITCHVIEW = WM_USER + 1003;

// The main frame's views, as indexes of its view array and values of CMainApp::m_nActiveView.
enum MAIN_VIEW { MAIN_VIEW_TEMPLATE = 0, MAIN_VIEW_PLANTS = 1, MAIN_VIEW_WAREHOUSE = 2, MAIN_VIEW_AGENDA = 3 };
