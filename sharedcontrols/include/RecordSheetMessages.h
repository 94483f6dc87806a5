// The record sheet's navigation protocol: the sheet asks the active view of its frame to move
// its list's selection and to say which moves are possible, reads the record key of the row it
// moved to, and asks its first page to keep the record shown and load the new one. All of them
// go by SendMessage; the answer is the receiver's result.
#pragma once

#include "win/message.h"

// Sheet to view. The moving messages answer the list row now selected, or a negative value
// when the view did not move; the enabling ones non-zero when the move is possible.
constexpr UINT WM_RECORDFIRST = WM_USER + 1011;
constexpr UINT WM_UPDATERECORDFIRST = WM_USER + 1012;
constexpr UINT WM_RECORDPREV = WM_USER + 1013;
constexpr UINT WM_UPDATERECORDPREV = WM_USER + 1014;
constexpr UINT WM_RECORDNEXT = WM_USER + 1015;
constexpr UINT WM_UPDATERECORDNEXT = WM_USER + 1016;
constexpr UINT WM_RECORDLAST = WM_USER + 1017;
constexpr UINT WM_UPDATERECORDLAST = WM_USER + 1018;
// Sheet to view: wParam a row index; answers that row's record key.
constexpr UINT WM_GETITEMDATA = WM_USER + 3147;

// Sheet to its first page: wParam 1 keeps the record shown (answer 0 when its values are not
// acceptable), 0 stores it and loads the record whose key is lParam (answer 0 on failure).
// Bound per receiving class: between the program's views and its frame the number means
// something else.
constexpr UINT WM_SELVAL = WM_USER + 1066;
