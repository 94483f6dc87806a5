#include "interventions/forms/FormCanvas.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/graphics.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace forms {

namespace {

constexpr double kUnitsPerPoint = 254.0 / 72.0; // form units (0.1 mm) in a typographic point
constexpr double kReferencePoints = 100;        // the size a face is measured at

double DistanceToSegment(double px, double py, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay;
    double t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
    t = std::clamp(t, 0.0, 1.0);
    const double cx = ax + t * dx - px, cy = ay + t * dy - py;
    return std::sqrt(cx * cx + cy * cy);
}

wxImage MakeTick()
{
    const int size = CFormCanvas::kCheckBoxSize;
    wxImage image(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double cx = x + 0.5, cy = y + 0.5;
            const double d = std::min(DistanceToSegment(cx, cy, 5, 18, 14, 28), DistanceToSegment(cx, cy, 14, 28, 30, 6));
            const bool ink = d <= 3.0;
            const unsigned char v = ink ? 64 : 255;
            image.SetRGB(x, y, v, v, v);
        }
    }
    return image;
}

wxFont FontOfPoints(const CFormFont& record, double points)
{
    wxFont font(wxFontInfo().FaceName(record.GetFace()).Family(wxFONTFAMILY_ROMAN));
    font.SetFractionalPointSize(std::max(0.1, points));
    font.SetNumericWeight(record.GetWeight());
    font.SetStyle(record.IsItalic() ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL);
    return font;
}

// Clips drawing to a rectangle for as long as it lives. On a graphics-context DC the context's
// own state is pushed and popped: removing a DC clipping region there clips everything to the
// DC's size, which a PDF page's DC does not know.
class ClipScope {
public:
    ClipScope(wxDC& dc, const wxRect& rect) : m_gc(dc.GetGraphicsContext())
    {
        if (m_gc) {
            m_gc->PushState();
            m_gc->Clip(rect.x, rect.y, rect.width, rect.height);
        } else {
            m_clipper.emplace(dc, rect);
        }
    }
    ~ClipScope()
    {
        if (m_gc)
            m_gc->PopState();
    }
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;

private:
    wxGraphicsContext* m_gc;
    std::optional<wxDCClipper> m_clipper;
};

std::vector<wxString> SplitLineEnds(const wxString& text)
{
    std::vector<wxString> lines;
    wxString current;
    for (size_t i = 0; i < text.length(); ++i) {
        const wxUniChar c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(current);
            current.clear();
            if (c == '\r' && i + 1 < text.length() && text[i + 1] == '\n')
                ++i;
        } else {
            current += c;
        }
    }
    lines.push_back(current);
    return lines;
}

} // namespace

CFormFont::CFormFont(int tenthsOfPoint, const wxString& face) : m_face(face), m_tenthsOfPoint(tenthsOfPoint) {}

CFormFont& CFormFont::SetHeight(int cellHeight)
{
    m_cellHeight = cellHeight;
    return *this;
}

CFormFont& CFormFont::SetWeight(int weight)
{
    m_weight = weight;
    return *this;
}

CFormFont& CFormFont::SetItalic(bool italic)
{
    m_italic = italic;
    return *this;
}

CFormCanvas::CFormCanvas(wxDC& dc)
    : m_dc(dc), m_oldFont(dc.GetFont()), m_oldPen(dc.GetPen()), m_oldBrush(dc.GetBrush()),
      m_oldTextFore(dc.GetTextForeground()), m_oldTextBack(dc.GetTextBackground()),
      m_oldBackgroundMode(dc.GetBackgroundMode())
{
    // The defaults of a fresh printer page: black text on an opaque white ground, white brush.
    m_dc.SetTextForeground(*wxBLACK);
    m_dc.SetTextBackground(*wxWHITE);
    m_dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
    m_dc.SetBrush(*wxWHITE_BRUSH);
    m_dc.SetPen(SolidPen());
}

CFormCanvas::~CFormCanvas()
{
    m_dc.SetFont(m_oldFont.IsOk() ? m_oldFont : wxNullFont);
    m_dc.SetPen(m_oldPen.IsOk() ? m_oldPen : wxNullPen);
    m_dc.SetBrush(m_oldBrush.IsOk() ? m_oldBrush : wxNullBrush);
    m_dc.SetTextForeground(m_oldTextFore);
    m_dc.SetTextBackground(m_oldTextBack);
    m_dc.SetBackgroundMode(m_oldBackgroundMode);
}

wxFont CFormCanvas::CreateFont(const CFormFont& record) const
{
    // What a point means differs from DC to DC (printer, preview, PDF): the face is measured
    // on this DC at a large size, and sizes scale in proportion. The cell is ascent plus
    // descent; the em is the width of the em dash.
    const wxFont reference = FontOfPoints(record, kReferencePoints);
    const wxFont previous = m_dc.GetFont();
    m_dc.SetFont(reference);
    const wxFontMetrics metrics = m_dc.GetFontMetrics();
    wxCoord emWidth = 0, emHeight = 0;
    m_dc.GetTextExtent(wxString(wxUniChar(0x2014)), &emWidth, &emHeight);
    if (previous.IsOk())
        m_dc.SetFont(previous);
    const int cell = metrics.ascent + metrics.descent;
    if (record.GetHeight() > 0) {
        if (cell <= 0)
            return FontOfPoints(record, record.GetHeight() / kUnitsPerPoint);
        return FontOfPoints(record, kReferencePoints * record.GetHeight() / cell);
    }
    const double em = record.GetPointSize10() / 10.0 * kUnitsPerPoint;
    if (emWidth <= 0)
        return FontOfPoints(record, record.GetPointSize10() / 10.0);
    return FontOfPoints(record, kReferencePoints * em / emWidth);
}

void CFormCanvas::SetFont(const wxFont& font)
{
    m_dc.SetFont(font);
}

void CFormCanvas::SetPen(const wxPen& pen)
{
    m_dc.SetPen(pen);
}

void CFormCanvas::SetTextColour(const wxColour& colour)
{
    m_dc.SetTextForeground(colour);
}

wxColour CFormCanvas::GetTextColour() const
{
    return m_dc.GetTextForeground();
}

wxPen CFormCanvas::SolidPen()
{
    return wxPen(*wxBLACK, 1, wxPENSTYLE_SOLID);
}

wxPen CFormCanvas::DottedPen(const wxColour& colour)
{
    // Dots of 0.3 mm every 0.8 mm: a printer's one-pixel dots would vanish on paper.
    wxPen pen(colour, 1, wxPENSTYLE_USER_DASH);
    static const wxDash dashes[] = {3, 5};
    pen.SetDashes(2, dashes);
    pen.SetCap(wxCAP_BUTT);
    return pen;
}

void CFormCanvas::Text(int x, int y, const wxString& text)
{
    if (!text.empty())
        m_dc.DrawText(text, x, ToDC(y));
}

int CFormCanvas::TextWidth(const wxString& text) const
{
    wxCoord w = 0, h = 0;
    m_dc.GetTextExtent(text, &w, &h);
    return w;
}

wxString CFormCanvas::Ellipsized(const wxString& line, int width) const
{
    if (TextWidth(line) <= width)
        return line;
    // The longest beginning that still leaves room for the dots.
    size_t lo = 0, hi = line.length();
    while (lo < hi) {
        const size_t mid = (lo + hi + 1) / 2;
        if (TextWidth(line.Left(mid) + "...") <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return line.Left(lo) + "...";
}

std::vector<wxString> CFormCanvas::LayoutLines(const wxString& text, int width, unsigned format) const
{
    std::vector<wxString> lines;
    if (format & kSingleLine) {
        wxString one = text;
        one.Replace("\r\n", " ");
        one.Replace("\n", " ");
        one.Replace("\r", " ");
        lines.push_back(one);
    } else {
        for (const wxString& paragraph : SplitLineEnds(text)) {
            if (!(format & kWordBreak)) {
                lines.push_back(paragraph);
                continue;
            }
            // Greedy filling at spaces; a word wider than the rectangle keeps a line of its own.
            wxString current;
            size_t start = 0;
            while (start <= paragraph.length()) {
                size_t end = paragraph.find(' ', start);
                if (end == wxString::npos)
                    end = paragraph.length();
                const wxString word = paragraph.Mid(start, end - start);
                const wxString candidate = current.empty() ? word : current + " " + word;
                if (!current.empty() && TextWidth(candidate) > width) {
                    lines.push_back(current);
                    current = word;
                } else {
                    current = candidate;
                }
                start = end + 1;
            }
            lines.push_back(current);
        }
    }
    if (format & kEndEllipsis)
        for (wxString& line : lines)
            line = Ellipsized(line, width);
    return lines;
}

void CFormCanvas::TextInRect(int left, int top, int right, int bottom, const wxString& text, unsigned format)
{
    const wxRect rect(left, ToDC(top), right - left, top - bottom);
    if (text.empty() || rect.width <= 0 || rect.height <= 0)
        return;
    const std::vector<wxString> lines = LayoutLines(text, rect.width, format);
    const int lineHeight = m_dc.GetCharHeight();
    // A single line is placed as it is even when taller than the rectangle (clipped at both
    // edges); a block of wrapped lines never starts above the top, so its first line stays whole.
    const int block = lineHeight * static_cast<int>(lines.size());
    int y = rect.y;
    if (format & kVCenter)
        y = rect.y + (rect.height - block) / 2;
    else if (format & kBottom)
        y = rect.GetBottom() + 1 - block;
    if (lines.size() > 1)
        y = std::max(y, rect.y);
    ClipScope clip(m_dc, rect);
    for (const wxString& line : lines) {
        if (y >= rect.GetBottom() + 1)
            break;
        int x = rect.x;
        if (format & (kCenter | kRight)) {
            const int w = TextWidth(line);
            x = (format & kCenter) ? rect.x + (rect.width - w) / 2 : rect.GetRight() + 1 - w;
        }
        if (!line.empty())
            m_dc.DrawText(line, x, y);
        y += lineHeight;
    }
}

void CFormCanvas::Box(int left, int top, int right, int bottom)
{
    m_dc.DrawRectangle(left, ToDC(top), right - left, top - bottom);
}

void CFormCanvas::Line(int x1, int y1, int x2, int y2)
{
    m_dc.DrawLine(x1, ToDC(y1), x2, ToDC(y2));
}

void CFormCanvas::CheckBox(int x, int y, bool checked)
{
    Box(x, y, x + kCheckBoxSize, y - kCheckBoxSize);
    if (checked)
        CheckMark(x, y);
}

void CFormCanvas::CheckMark(int x, int y)
{
    Image(TickImage(), x + kCheckMarkInset, y - kCheckMarkInset, x + kCheckBoxSize - kCheckMarkInset,
          y - kCheckBoxSize + kCheckMarkInset);
}

void CFormCanvas::Image(const wxImage& image, int left, int top, int right, int bottom)
{
    if (!image.IsOk() || right <= left || top <= bottom)
        return;
    // Stretched to the device's own pixels and put there with the mapping set aside: every
    // kind of DC (printer, preview, PDF) then draws it at full resolution, the same way.
    const wxRect device(wxPoint(m_dc.LogicalToDeviceX(left), m_dc.LogicalToDeviceY(ToDC(top))),
                        wxPoint(m_dc.LogicalToDeviceX(right) - 1, m_dc.LogicalToDeviceY(ToDC(bottom)) - 1));
    if (device.width < 1 || device.height < 1)
        return;
    const wxBitmap bitmap(image.Scale(device.width, device.height, wxIMAGE_QUALITY_HIGH));
    const wxMappingMode mode = m_dc.GetMapMode();
    double sx = 1, sy = 1;
    m_dc.GetUserScale(&sx, &sy);
    const wxPoint logical = m_dc.GetLogicalOrigin(), origin = m_dc.GetDeviceOrigin();
    m_dc.SetMapMode(wxMM_TEXT);
    m_dc.SetUserScale(1, 1);
    m_dc.SetLogicalOrigin(0, 0);
    m_dc.SetDeviceOrigin(0, 0);
    m_dc.DrawBitmap(bitmap, device.x, device.y, false);
    m_dc.SetMapMode(mode);
    m_dc.SetUserScale(sx, sy);
    m_dc.SetLogicalOrigin(logical.x, logical.y);
    m_dc.SetDeviceOrigin(origin.x, origin.y);
}

const wxImage& CFormCanvas::TickImage()
{
    static const wxImage tick = MakeTick();
    return tick;
}

} // namespace forms

namespace forms {

void CrossBox(CFormCanvas& canvas, int x, int y, bool crossed)
{
    const int right = x + kCrossBoxSize, bottom = y - kCrossBoxSize;
    canvas.Box(x, y, right, bottom);
    if (!crossed)
        return;
    canvas.Line(x, y, right, bottom);
    canvas.Line(right, y, x, bottom);
}

} // namespace forms
