// The list-view protocol: the private messages by which host frames, record sheets, pages and
// dialogs drive the library's list views, and by which views and pages report to their frame.
// Every message is sent (SendMessage), never posted, unless its receiver says otherwise; the
// answer is the receiver's result. A number means one thing per receiving class: the program's
// own frame messages (its header) reuse some of these numbers for other purposes.
//
// VIEW_KIND numbers the entities in them: the wParam of WM_UPDATENUMBER, and of WM_RECORDNEW /
// WM_RECORDOPEN sent to a frame to create or open a card of that kind.
#pragma once

#include "RecordSheetMessages.h" // WM_RECORDFIRST … WM_UPDATERECORDLAST, WM_GETITEMDATA, WM_SELVAL

#include "utl/ControlHelpers.h" // WM_DATACHANGED
#include "win/message.h"

// ---- host frame to view -------------------------------------------------------------------
// Rebuild the frame's title from the view's state.
constexpr UINT WM_UPDATETITLE = WM_USER + 1004;
// To a view: create a record (lParam: a record to start from, or 0); answers the new key, 0 when
// none. To a frame: create a card of the VIEW_KIND in wParam (lParam a context key); answers the
// new key, 0 or less when the user cancelled.
constexpr UINT WM_RECORDNEW = WM_USER + 1006;
// To a view: open record lParam (0: the selected row). To a frame: open record lParam of the
// VIEW_KIND in wParam; answers its key when the user confirmed, 0 or less otherwise.
constexpr UINT WM_RECORDOPEN = WM_USER + 1007;
// Answers 1 when exactly one row is selected.
constexpr UINT WM_UPDATERECORDOPEN = WM_USER + 1008;
// Delete the selected records.
constexpr UINT WM_RECORDDELETE = WM_USER + 1009;
// Answers 1 when at least one row is selected.
constexpr UINT WM_UPDATERECORDDELETE = WM_USER + 1010;
// Select every row / invert the selection; both answer 1.
constexpr UINT WM_RECORDSELECTALL = WM_USER + 1019;
constexpr UINT WM_RECORDINVERTSELECT = WM_USER + 1020;
// Run the column chooser and rebuild the list.
constexpr UINT WM_COLUMNPROPERTIES = WM_USER + 1052;
// Store the column widths and display order into the column descriptors.
constexpr UINT WM_CLOSEPARAM = WM_USER + 1053;
// lParam is the key of an existing document row that the view completes as a new document.
constexpr UINT WM_RECORDNEWFROMOTHER = WM_USER + 1054;
// Frame to a dialog's owner: bring the exchange values up to date (both parameters 0).
constexpr UINT WM_UPDATECAMBI = WM_USER + 1055;
// Re-run the list's query and refill (wParam: a register kind when a view reports it).
constexpr UINT WM_UPDATEALLDATA = WM_USER + 1058;
// wParam the side list, lParam its row: open the document of that side row.
constexpr UINT WM_LISTDBLCLK = WM_USER + 1063;
// Last chance to save before closing; the views answer 1.
constexpr UINT WM_LASTCHANCETOSAVE = WM_USER + 1069;
// Clear the filters (the filter texts stay) and refill.
constexpr UINT WM_DELETEFILTER = WM_USER + 1075;

// ---- view, page or dialog to its frame ------------------------------------------------------
// Open the online help page of the topic in wParam (lParam 0); answers 1 when a page opened.
constexpr UINT WM_ONLINEHELP = WM_USER + 1033;
// wParam the sender's VIEW_KIND; lParam 0 after a refill, or the page count of a print job.
constexpr UINT WM_UPDATENUMBER = WM_USER + 1051;
// wParam 1 delivery note, 2 invoice; lParam the document's key; answers 1 when done.
constexpr UINT WM_UPDATEEVASIONE = WM_USER + 1056;
// The reminders changed.
constexpr UINT WM_UPDATESCADENZE = WM_USER + 1057;
// wParam a VIEW_KIND, lParam a record key whose totals changed.
constexpr UINT WM_UPDATEREG = WM_USER + 1059;
// A transaction the sender had started was aborted, or its commit failed (0, 0).
constexpr UINT WM_ENDTRANSACTION = WM_USER + 1060;
// The records of a register changed (wParam its kind: 4 agents, 7 accounts; lParam 0):
// WM_DATACHANGED, WM_USER + 1500, posted to the program's top window by NotifyDataChanged.

// ---- the template document to the main window (wParam 0, lParam 0) --------------------------
constexpr UINT WM_MODELLOCHANGED = WM_USER + 1064;
constexpr UINT WM_MODELLOLOADED = WM_USER + 1072;

// ---- messages that the views handle or send with no fixed number: numbers of our own, unused
// by the rest of the protocol ------------------------------------------------------------------
// Host to the chart of accounts: create a child record / is that possible (1 when an item is selected).
constexpr UINT WM_RECORDNEWSEC = WM_USER + 1021;
constexpr UINT WM_UPDATERECORDNEWSEC = WM_USER + 1022;
// View to frame around a print preview: wParam a bar number, lParam 0 hide, 1 show again.
constexpr UINT WM_SHOWBAR = WM_USER + 1023;
// Host to a register view: open the counts-by-province map.
constexpr UINT WM_MAINITALY = WM_USER + 1024;
// Host to the contacts view: stamp the selection as contacted now / turn it into customers.
constexpr UINT WM_CONTATTOSENTITO = WM_USER + 1025;
constexpr UINT WM_CONTATTOCLIENTE = WM_USER + 1026;

// The entities of the protocol.
enum VIEW_KIND : int {
    VIEW_KIND_CLIENTI = 1,        // customers
    VIEW_KIND_FORNITORI = 2,      // suppliers
    VIEW_KIND_ARTICOLI = 3,       // articles
    VIEW_KIND_DIPENDENTI = 4,     // employees and agents
    VIEW_KIND_AUTOMEZZI = 5,      // vehicles
    VIEW_KIND_CANTIERI = 6,       // sites
    VIEW_KIND_CONTI = 7,          // chart of accounts
    VIEW_KIND_BOLLE = 8,          // delivery notes
    VIEW_KIND_FATTURE = 9,        // invoices
    VIEW_KIND_ORDINI = 13,        // orders
    VIEW_KIND_PRIMANOTA = 15,     // first-note journal
    VIEW_KIND_CESPITI = 16,       // fixed assets
    VIEW_KIND_CONTATTI = 18,      // contacts
    VIEW_KIND_SCHEDACONTO = 70,   // an account card
    VIEW_KIND_SCHEDACANTIERE = 106, // a building-site card
    VIEW_KIND_RAPPORTO = 107,     // a report card
    VIEW_KIND_CONTRATTO = 108,    // a contract card
};
