// The private messages between the main frame, its views, panes and dialogs: every number of
// the frame's protocol lives here. The list views' protocol (ViewProtocol.h) reuses some of
// these numbers for other purposes; a number means one thing per receiving window class.
#pragma once

#include "ViewProtocol.h" // WM_ONLINEHELP, WM_UPDATETITLE and the list views' protocol
#include "win/message.h"

// Application core to the frame, once at start-up: show the view of the MAIN_VIEW index in
// wParam (lParam 0); answers 1.
constexpr UINT WM_SWITCHVIEW = WM_USER + 1003; // 2027
// Plants view to the frame: the list control of the burners pane, or null.
constexpr UINT WM_GETBRUCLIST = WM_USER + 1041; // 2065
// Loads list and intervention sheet to the frame, frame to the warehouse view: recompute the
// stock (wParam 1: also refill the list); answers the view's result.
constexpr UINT WM_UPDATEGIACENZE = WM_USER + 1055; // 2079
// List views to the frame, frame to CListOut or CListMov: LOWORD of wParam the kind (1 plant,
// 2 article), HIWORD 1 selected, 0 left (wParam 0 alone: plant left); lParam the record id.
constexpr UINT WM_SELECTRECORD = WM_USER + 1066; // 2090
// Frame to every view of its view array, before the column layouts are written.
constexpr UINT WM_STORECOLUMNS = WM_USER + 1067; // 2091
// Plants view to the frame: the interventions list CListOut, or 0.
constexpr UINT WM_GETLISTOUT = WM_USER + 5000; // 6024
// List views to the frame: LOWORD of wParam 1 plants listed, 2 articles listed; HIWORD nonzero
// pages to print; lParam the number.
constexpr UINT WM_SETSTATUSCOUNT = WM_USER + 5003; // 6027
// Any window to the frame: show the notification pop-up with the icon kind in wParam; answers 1
// when shown.
constexpr UINT WM_CHECKNEWS = WM_USER + 5004; // 6028
// Notification pop-up to the frame, frame to the plants view: wParam and lParam point to the
// start and end dates (SYSTEMTIME); answers the view's result.
constexpr UINT WM_LISTAISPEZIONI = WM_USER + 7500; // 8524
// Combo list control to its dialog, posted: the row chosen.
constexpr UINT WM_LISTCOMBOSELECT = WM_USER + 450; // 1474
// Interventions list to the active view of its frame: print the report of the selected
// intervention (both parameters 0).
constexpr UINT WM_PRINTMANUTENZIONE = WM_USER + 7510;
// Plants view to the interventions list: delete the selected interventions (both parameters 0).
constexpr UINT WM_DELETEINTERVENTI = WM_USER + 7511;
// Calendar pane to the agenda view: lParam points to the selection's start (SYSTEMTIME).
constexpr UINT WM_AGENDASETDATE = WM_USER + 2001;
// Warehouse view to the movements list: new, open (wParam the document) and delete a load
// document; each answers 1 when a document was saved or deleted.
constexpr UINT WM_NEWCARICO = WM_USER + 370;
constexpr UINT WM_OPENCARICO = WM_USER + 371;
constexpr UINT WM_DELCARICO = WM_USER + 372;

// The main frame's views, as indexes of its view array and values of CMainApp::m_nActiveView.
enum MAIN_VIEW { MAIN_VIEW_TEMPLATE = 0, MAIN_VIEW_PLANTS = 1, MAIN_VIEW_WAREHOUSE = 2, MAIN_VIEW_AGENDA = 3 };
