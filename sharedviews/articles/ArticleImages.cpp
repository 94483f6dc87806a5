/*
 * Draws the article icons in memory and returns them as one image list owned by the caller.
 * CreateArticleImages runs through the ArticleImage values in order and ArticleBitmap picks the
 * drawing for each, so an image's index equals its enum value. All drawings share a 16 by 16
 * canvas filled with the mask colour.
 */
#include "articles/ArticleImages.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>

namespace {

// Whatever keeps this colour becomes transparent, so a drawing must not use it for a visible part.
const wxColour kMask(192, 192, 192);

void DrawFolder(wxDC& dc, bool open)
{
    dc.SetPen(wxPen(wxColour(128, 96, 0)));
    dc.SetBrush(wxBrush(wxColour(240, 200, 80)));
    dc.DrawRectangle(1, 3, 6, 3);
    dc.DrawRectangle(1, 5, 14, 9);
    // The open folder is the closed one with a lighter, slanted flap drawn over its front.
    if (open) {
        dc.SetBrush(wxBrush(wxColour(255, 230, 140)));
        const wxPoint flap[4] = {{3, 8}, {15, 8}, {13, 13}, {1, 13}};
        dc.DrawPolygon(4, flap);
    }
}

// A box: the article; with a smaller box beside it, a variant; banded, a kit.
void DrawBox(wxDC& dc, const wxColour& fill, int x, int y, int size)
{
    dc.SetPen(wxPen(wxColour(64, 48, 0)));
    dc.SetBrush(wxBrush(fill));
    dc.DrawRectangle(x, y, size, size);
    // The lid line lies a third of the way down, in whole pixels: for size 13 at y 2 it is at 6.
    dc.DrawLine(x, y + size / 3, x + size, y + size / 3);
}

void DrawArticle(wxDC& dc, bool kit, bool variant)
{
    const wxColour fill = kit ? wxColour(120, 170, 230) : wxColour(210, 170, 110);
    // A kit is two overlapping boxes, the second painted over the first. A single box shrinks from
    // 13 to 10 pixels when the variant's green circle needs the lower right corner.
    if (kit) {
        DrawBox(dc, fill, 1, 5, 7);
        DrawBox(dc, fill, 6, 1, 7);
    } else {
        DrawBox(dc, fill, 1, 2, variant ? 10 : 13);
    }
    if (variant) {
        dc.SetPen(wxPen(wxColour(0, 96, 0)));
        dc.SetBrush(wxBrush(wxColour(80, 190, 80)));
        dc.DrawCircle(12, 12, 3);
    }
}

void DrawNone(wxDC& dc)
{
    dc.SetPen(wxPen(wxColour(128, 128, 128), 2));
    // With a transparent brush the inside of the ring keeps the mask colour and is see-through.
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawCircle(8, 8, 6);
    dc.DrawLine(4, 12, 12, 4);
}

void DrawService(wxDC& dc)
{
    dc.SetPen(wxPen(wxColour(64, 64, 64), 3));
    dc.DrawLine(3, 13, 10, 6);
    dc.SetPen(wxPen(wxColour(64, 64, 64), 2));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawCircle(11, 5, 3);
}

wxBitmap ArticleBitmap(int image)
{
    wxBitmap bitmap(16, 16, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(kMask));
    dc.Clear();
    switch (image) {
    case AIM_FOLDER: DrawFolder(dc, false); break;
    case AIM_FOLDER_OPEN: DrawFolder(dc, true); break;
    case AIM_ARTICLE: DrawArticle(dc, false, false); break;
    case AIM_VARIANT: DrawArticle(dc, false, true); break;
    case AIM_NONE: DrawNone(dc); break;
    case AIM_SERVICE: DrawService(dc); break;
    case AIM_KIT: DrawArticle(dc, true, false); break;
    // Takes AIM_KIT_VARIANT and any value not listed above.
    default: DrawArticle(dc, true, true); break;
    }
    // The bitmap must be released from the DC before the mask is built from its pixels.
    dc.SelectObject(wxNullBitmap);
    bitmap.SetMask(new wxMask(bitmap, kMask));
    return bitmap;
}

} // namespace

std::unique_ptr<wxImageList> CreateArticleImages()
{
    auto images = std::make_unique<wxImageList>(16, 16, true, 8);
    // The order of adding fixes the indexes; a new enum value has to be covered by this range and
    // by the switch in ArticleBitmap.
    for (int i = AIM_FOLDER; i <= AIM_KIT_VARIANT; ++i)
        images->Add(ArticleBitmap(i));
    return images;
}
