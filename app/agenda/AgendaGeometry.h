// Where the agenda view draws: the half-hour grid under an 80-pixel header, 40 pixels an hour,
// in document pixels (y grows downwards; s is the vertical scroll position).
#pragma once

#include "agenda/Appuntamento.h"

#include "win/oledate.h"

#include <vector>

namespace agenda {

constexpr int kHeaderHeight = 80;
constexpr int kDocumentHeight = 1037;
constexpr int kHourHeight = 40;
constexpr int kRowHeight = 20;
constexpr int kRowCount = 48;
constexpr int kLeftColumn = 50; // hour numbers from 0 to here, the item strip to kDayLeft
constexpr int kDayLeft = 60;

// A rectangle as left, top, right and bottom (right and bottom just outside).
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const Box&) const = default;
};

// The grid's y of a time of day: 80 + 40 h + floor(2m / 3) + floor(sec / 90).
int GridY(int hour, int minute, int second);
int GridY(const COleDateTime& time);
// An item's y: 80 + 40 h + floor(2m / 3 + sec / 90), one truncation of the sum.
int ItemY(const COleDateTime& time);

// The first scroll of today: the current hour a third of the way down the grid.
int FirstScrollPosition(int clientHeight, int hour, int scrollLimit);

struct ItemPlace {
    Box box;
    bool allDay = false;
};

// The place of the item with `id`, `start` and `end` among `items` on the day of `shown`.
ItemPlace GetAppuntamentoRect(const std::vector<CAppuntamento>& items, LONG id, DATE start, DATE end, DATE shown,
                              int clientWidth, int scroll);

// The box as drawn: a selected timed item widens and grows to show its texts; every box is at
// least 30 pixels high.
Box DrawnBox(const ItemPlace& place, bool selected, int titleWidth, int titleHeight, int descrWidth,
             int descrHeight);

// The part of a timed item's box below the header; empty (top >= bottom) when none shows.
Box VisibleBox(const Box& box, int scroll);

} // namespace agenda
