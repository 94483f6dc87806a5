// The warehouses dialog's own 16 × 16 images, drawn on the tables' light grey mask.
#pragma once

#include <memory>

class wxBitmap;
class wxImageList;

// The tree's images: 0 a department with shelves (a house), 1 an open one, 2 a shelf.
enum { MAG_IMG_HOUSE = 0, MAG_IMG_OPEN = 1, MAG_IMG_SHELF = 2 };
std::unique_ptr<wxImageList> CreateRepartiImages();

// The tools: new department, new shelf, delete and rename a department or shelf, and the
// cancel of an insertion.
enum { MAG_TOOL_ROOT = 0, MAG_TOOL_SHELF = 1, MAG_TOOL_DELETE = 2, MAG_TOOL_RENAME = 3, MAG_TOOL_CANCEL = 4 };
wxBitmap GetMagazziniToolImage(int image);
