/*
 * Paints small pictures with wxDC calls instead of loading them from resources. Both public
 * functions go through Draw, which prepares a bitmap, calls PaintTree or PaintTool with an image
 * number, and masks the background. Those two painters combine the same few shape functions, so a
 * tool picture is a base shape with a mark over it.
 */
#include "warehouses/MagazziniImages.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>

namespace {

// Draw both clears the bitmap to this colour and masks it out, so a shape painted in it would turn
// transparent.
const wxColour kMask(192, 192, 192);
const wxColour kWall(176, 112, 48);
const wxColour kRoof(168, 32, 32);
const wxColour kWood(140, 90, 40);
const wxColour kBox(64, 112, 176);

void DrawHouse(wxDC& dc, bool open)
{
    dc.SetPen(wxPen(*wxBLACK));
    dc.SetBrush(wxBrush(kRoof));
    const wxPoint roof[] = {{1, 7}, {8, 1}, {15, 7}};
    dc.DrawPolygon(3, roof);
    dc.SetBrush(wxBrush(kWall));
    // Covers x 3 to 13 and y 7 to 14, so its top edge overlaps the roof's base line at y 7.
    dc.DrawRectangle(3, 7, 11, 8);
    // The door: closed, or open on the dark inside.
    dc.SetBrush(open ? *wxBLACK_BRUSH : wxBrush(kWood));
    dc.DrawRectangle(6, 10, 5, 5);
}

void DrawShelf(wxDC& dc)
{
    dc.SetPen(wxPen(kWood));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawLine(2, 1, 2, 15);
    dc.DrawLine(13, 1, 13, 15);
    for (int y : {5, 10, 14})
        dc.DrawLine(2, y, 14, y);
    dc.SetPen(wxPen(*wxBLACK));
    dc.SetBrush(wxBrush(kBox));
    dc.DrawRectangle(4, 2, 4, 3);
    dc.DrawRectangle(8, 7, 4, 3);
    dc.DrawRectangle(4, 11, 3, 3);
}

void DrawPlus(wxDC& dc)
{
    dc.SetPen(wxPen(wxColour(0, 128, 0), 2));
    dc.DrawLine(12, 9, 12, 15);
    dc.DrawLine(9, 12, 15, 12);
}

void DrawCross(wxDC& dc)
{
    dc.SetPen(wxPen(wxColour(200, 0, 0), 2));
    dc.DrawLine(3, 3, 13, 13);
    dc.DrawLine(13, 3, 3, 13);
}

void DrawPencil(wxDC& dc)
{
    dc.SetPen(wxPen(*wxBLACK));
    dc.SetBrush(wxBrush(wxColour(240, 200, 40)));
    const wxPoint pencil[] = {{3, 13}, {4, 10}, {12, 2}, {14, 4}, {6, 12}};
    dc.DrawPolygon(5, pencil);
}

wxBitmap Draw(void (*paint)(wxDC&, int), int which)
{
    wxBitmap bitmap(16, 16, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(kMask));
    dc.Clear();
    paint(dc, which);
    // The bitmap must leave the DC before its mask is built from its pixels.
    dc.SelectObject(wxNullBitmap);
    // The bitmap takes ownership of the mask.
    bitmap.SetMask(new wxMask(bitmap, kMask));
    return bitmap;
}

void PaintTree(wxDC& dc, int image)
{
    if (image == MAG_IMG_SHELF)
        DrawShelf(dc);
    else
        DrawHouse(dc, image == MAG_IMG_OPEN);
}

void PaintTool(wxDC& dc, int image)
{
    switch (image) {
    // The mark comes second, because each shape paints over what is there.
    case MAG_TOOL_ROOT: DrawHouse(dc, false); DrawPlus(dc); break;
    case MAG_TOOL_SHELF: DrawShelf(dc); DrawPlus(dc); break;
    case MAG_TOOL_DELETE: DrawShelf(dc); DrawCross(dc); break;
    case MAG_TOOL_RENAME: DrawShelf(dc); DrawPencil(dc); break;
    default: DrawCross(dc); break;
    }
}

} // namespace

std::unique_ptr<wxImageList> CreateRepartiImages()
{
    auto images = std::make_unique<wxImageList>(16, 16, true, 3);
    // Add appends, so list positions match the enumerators only while these run from 0 without
    // gaps.
    for (int i = MAG_IMG_HOUSE; i <= MAG_IMG_SHELF; ++i)
        images->Add(Draw(PaintTree, i));
    return images;
}

wxBitmap GetMagazziniToolImage(int image)
{
    return Draw(PaintTool, image);
}
