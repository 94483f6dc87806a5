// The drawing primitives of the printed forms, over any wxDC whose logical unit is 0.1 mm.
//
// Form coordinates are tenths of a millimetre from the page's origin with y growing upwards,
// so every point of a page has a y of zero or less; a rectangle is (left, top)-(right,
// bottom) with top above bottom. The DC's y grows downwards: ToDC is the one place that
// converts (device y = -y), the DC's axis is never flipped (that would mirror the text).
//
// The canvas keeps the DC's font, pen, brush, text colours and background mode and gives
// them back when it goes; it draws text on an opaque white ground in black, boxes with a
// white brush (a box covers what was drawn inside it), and check marks with a tick image of
// its own.
#pragma once

#include <wx/brush.h>
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/image.h>
#include <wx/pen.h>
#include <wx/string.h>

#include <vector>

class wxDC;

namespace forms {

// Form y to DC y.
constexpr int ToDC(int y)
{
    return -y;
}

// The formats of text drawn into a rectangle; combine them with |.
enum TextFormat : unsigned {
    kLeft = 0,
    kCenter = 1 << 0,      // each line centred horizontally
    kRight = 1 << 1,       // each line flush right
    kVCenter = 1 << 2,     // the line, or the block of wrapped lines, centred vertically
    kBottom = 1 << 3,      // the line, or the block of wrapped lines, on the bottom edge
    kSingleLine = 1 << 4,  // one line, line ends and word breaks ignored
    kWordBreak = 1 << 5,   // lines wrapped at word boundaries inside the rectangle
    kEndEllipsis = 1 << 6, // a line too wide is cut with "..." at the right edge
};

// A font as the forms describe it: made by point size for the device, then copied with a
// cell height (ascent plus descent, in form units) and a weight. Changes to a copy
// accumulate: a font made after a bold one stays bold unless the weight is set again.
class CFormFont {
public:
    // tenthsOfPoint: 100 for 10 pt.
    explicit CFormFont(int tenthsOfPoint, const wxString& face = "Times New Roman");

    // A positive cell height in 0.1 mm replaces the point size.
    CFormFont& SetHeight(int cellHeight);
    CFormFont& SetWeight(int weight); // 400 normal, 700 bold
    CFormFont& SetItalic(bool italic);

    const wxString& GetFace() const { return m_face; }
    int GetPointSize10() const { return m_tenthsOfPoint; }
    int GetHeight() const { return m_cellHeight; }
    int GetWeight() const { return m_weight; }
    bool IsItalic() const { return m_italic; }

private:
    wxString m_face;
    int m_tenthsOfPoint;
    int m_cellHeight = 0; // 0: the point size holds
    int m_weight = 400;
    bool m_italic = false;
};

class CFormCanvas {
public:
    // The box of the check boxes and the margin of the mark inside it.
    static constexpr int kCheckBoxSize = 35;
    static constexpr int kCheckMarkInset = 5;

    explicit CFormCanvas(wxDC& dc);
    ~CFormCanvas();
    CFormCanvas(const CFormCanvas&) = delete;
    CFormCanvas& operator=(const CFormCanvas&) = delete;

    wxDC& GetDC() { return m_dc; }

    // A font of the record for this DC (sizes in form units).
    wxFont CreateFont(const CFormFont& record) const;
    void SetFont(const wxFont& font);
    void SetPen(const wxPen& pen);
    void SetTextColour(const wxColour& colour);
    wxColour GetTextColour() const;

    // The colour of the titles and section headings of the forms that colour them.
    static wxColour HeadingColour() { return wxColour(0, 150, 139); }

    // Width 1 (0.1 mm) pens: solid black for boxes and frames, dotted for writing lines.
    static wxPen SolidPen();
    static wxPen DottedPen(const wxColour& colour = *wxBLACK);

    // The text with the top-left corner of its first cell at (x, y); no clipping, no wrapping.
    void Text(int x, int y, const wxString& text);
    // The text inside the rectangle in one of the TextFormat combinations, clipped to it.
    void TextInRect(int left, int top, int right, int bottom, const wxString& text, unsigned format);
    // A rectangle with the current pen and a white inside.
    void Box(int left, int top, int right, int bottom);
    void Line(int x1, int y1, int x2, int y2);
    // The 35 x 35 box whose top-left corner is (x, y), with the check mark when checked.
    void CheckBox(int x, int y, bool checked);
    // The check mark stretched into the 35 x 35 box at (x, y) shrunk by 5 on every side.
    void CheckMark(int x, int y);
    // The image stretched into the rectangle, proportions not kept.
    void Image(const wxImage& image, int left, int top, int right, int bottom);

    // The lines the text occupies in a rectangle of this width (exposed for the forms that
    // need to know how a text breaks).
    std::vector<wxString> LayoutLines(const wxString& text, int width, unsigned format) const;

    // The tick drawn into check boxes: 35 x 35, dark grey on white.
    static const wxImage& TickImage();

private:
    wxString Ellipsized(const wxString& line, int width) const;
    int TextWidth(const wxString& text) const;

    wxDC& m_dc;
    wxFont m_oldFont;
    wxPen m_oldPen;
    wxBrush m_oldBrush;
    wxColour m_oldTextFore, m_oldTextBack;
    int m_oldBackgroundMode;
};

// Draws in a text colour for as long as it lives, then gives back the colour in force before.
class CTextColour {
public:
    CTextColour(CFormCanvas& canvas, const wxColour& colour) : m_canvas(canvas), m_old(canvas.GetTextColour())
    {
        m_canvas.SetTextColour(colour);
    }
    ~CTextColour() { m_canvas.SetTextColour(m_old); }
    CTextColour(const CTextColour&) = delete;
    CTextColour& operator=(const CTextColour&) = delete;

private:
    CFormCanvas& m_canvas;
    wxColour m_old;
};

} // namespace forms

namespace forms {

// The declarations' boxes: 40 x 40 from the top-left corner (x, y), drawn with the current
// pen; a crossed box also gets its two diagonals (the declarations use no tick image).
constexpr int kCrossBoxSize = 40;
void CrossBox(CFormCanvas& canvas, int x, int y, bool crossed);

} // namespace forms
