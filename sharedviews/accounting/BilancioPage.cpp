// The balance page: frame, title, period, column titles, rows, totals band and footer.
#include "accounting/BilancioPage.h"

#include "print/PrintJob.h"
#include "utl/Format.h"

#include <wx/control.h>
#include <wx/dc.h>
#include <wx/font.h>

#include <algorithm>
#include <cmath>

namespace bilancio {

namespace {

struct Column {
    const char* title;
    int left, right;
};

// The column titles of the four layouts; the separators stand at the right edges (the last
// one's excepted).
std::vector<Column> Columns(bool saldoIniziale, bool soloSaldo)
{
    // These edges are written out again as plain numbers in AccountRow and TotalRow, so a column
    // moved here must be moved there too, or the amounts leave their titles.
    if (saldoIniziale && !soloSaldo)
        return {{"Codice", 0, 200}, {"Conto", 200, 400}, {"Saldo Iniziale", 400, 550},
                {"Dare", 550, 700}, {"Avere", 700, 850}, {"Saldo Finale", 850, 1000}};
    if (saldoIniziale)
        return {{"Codice", 0, 350}, {"Conto", 350, 750}, {"Saldo Iniziale", 750, 850}, {"Saldo Finale", 850, 1000}};
    if (!soloSaldo)
        return {{"Codice", 0, 250}, {"Conto", 250, 550}, {"Dare", 550, 700}, {"Avere", 700, 850}, {"Saldo", 850, 1000}};
    // The title box starts at 820 while the separator stands at 800, the right edge of Conto.
    return {{"Codice", 0, 400}, {"Conto", 400, 800}, {"Saldo", 820, 1000}};
}

wxString Amount(const COleCurrency& amount)
{
    return FormatCurrency(amount, wxString());
}

// Appends operations to the caller's vector, which must outlive the builder. The initialisers are
// positional, so they depend on the order of the fields in PageOp.
class Builder {
public:
    explicit Builder(std::vector<PageOp>& ops) : m_ops(ops) {}

    // The frame ends at 980, which leaves the strip from 980 to 1000 below it for the footer.
    void Sheet() { m_ops.push_back({PageOp::Sheet, Font::Title, false, false, {}, 0, 0, 1000, 980}); }
    void Text(Font font, const wxString& text, int left, int top, int right, int bottom, bool centred = false)
    {
        m_ops.push_back({PageOp::Text, font, false, centred, text, left, top, right, bottom});
    }
    void Line(int x1, int y1, int x2, int y2, bool grey = true)
    {
        m_ops.push_back({PageOp::Line, Font::Title, grey, false, {}, x1, y1, x2, y2});
    }

private:
    std::vector<PageOp>& m_ops;
};

// The sheet has to come first: PaintPage fills it with white and would cover whatever was drawn
// before it.
void Header(Builder& b, const PageData& data)
{
    b.Sheet();
    b.Text(Font::Title, wxString::Format("Bilancio di %s", data.company), 0, 20, 1000, 40, true);
    b.Line(0, 50, 1000, 50, false);
    b.Text(Font::Period, wxString::Format("Periodo da %s a %s", FormatDate(data.from), FormatDate(data.to)), 10, 55,
           990, 75, true);
    b.Line(0, 80, 1000, 80, false);
    const std::vector<Column> columns = Columns(data.saldoIniziale, data.soloSaldo);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        b.Text(Font::Header, columns[c].title, columns[c].left, 82, columns[c].right, 98, true);
        if (c + 1 < columns.size())
            b.Line(columns[c].right, 80, columns[c].right, 100);
    }
    b.Line(0, 100, 1000, 100);
}

// Here y is the bottom of the row, whose box is the 20 units above it. Texts start 20 units inside
// their column, so that they clear the separator.
void AccountRow(Builder& b, const PageData& data, std::size_t i, int y)
{
    const Amounts& a = *data.amounts;
    const COleCurrency dare = a.m_acurDare[i], avere = a.m_acurAvere[i];
    const int top = y - 20;
    const bool only = data.soloSaldo;
    COleCurrency last = dare - avere;
    if (data.saldoIniziale) {
        // The opening vectors are read in this branch alone, because without an opening option
        // ComputeAmounts leaves them unfilled and the index would be out of range.
        const COleCurrency opening = a.m_acurInitDare[i] - a.m_acurInitAvere[i];
        b.Text(Font::Account, data.rows->m_astrPrintCodes[i], 20, top, only ? 350 : 200, y);
        b.Text(Font::Account, data.rows->m_astrPrintNames[i], only ? 370 : 220, top, only ? 750 : 400, y);
        b.Text(Font::Account, Amount(opening), only ? 770 : 420, top, only ? 850 : 550, y);
        // The final balance carries the opening one forward: opening 100 - 30 = 70 and period 50 -
        // 20 = 30 give 100.
        last = opening + last;
    } else {
        b.Text(Font::Account, data.rows->m_astrPrintCodes[i], 20, top, only ? 400 : 250, y);
        b.Text(Font::Account, data.rows->m_astrPrintNames[i], only ? 420 : 270, top, only ? 800 : 550, y);
    }
    if (!only) {
        b.Text(Font::Account, Amount(dare), 570, top, 700, y);
        b.Text(Font::Account, Amount(avere), 720, top, 850, y);
    }
    b.Text(Font::Account, Amount(last), 870, top, 1000, y);
}

// Draws a total between two grey lines. The opening amount of a total row is zero and is not
// shown, so with the opening balance the label runs on across that column.
void TotalRow(Builder& b, const PageData& data, std::size_t i, int y)
{
    const COleCurrency dare = data.amounts->m_acurDare[i], avere = data.amounts->m_acurAvere[i];
    const bool only = data.soloSaldo;
    const int labelRight = data.saldoIniziale ? (only ? 850 : 550) : (only ? 700 : 550);
    // Each level indents the label by 20 units: level 1 starts at 20, level 4 at 80.
    const int left = static_cast<int>(data.rows->m_anPrintLevels[i]) * 20;
    b.Line(0, y - 20, 1000, y - 20);
    b.Text(Font::Total, wxString::Format("Totale Conto %s", data.rows->m_astrPrintNames[i]), left, y - 20,
           labelRight, y);
    if (!only) {
        b.Text(Font::Total, Amount(dare), 570, y - 20, 700, y);
        b.Text(Font::Total, Amount(avere), 720, y - 20, 850, y);
    }
    b.Text(Font::Total, Amount(dare - avere), 870, y - 20, 1000, y);
    b.Line(0, y, 1000, y);
}

wxString TotalsText(bool soloSaldo, const COleCurrency& dare, const COleCurrency& avere)
{
    if (soloSaldo)
        return wxString::Format("Saldo %s", Amount(dare - avere));
    return wxString::Format("Dare %s - Avere %s - Saldo %s", Amount(dare), Amount(avere), Amount(dare - avere));
}

} // namespace

// Pages count from 1. A page below 1 or past the last one gets no rows, but still its header,
// lines and footer. Null rows count as none; with rows present, the amounts must be set and as
// long as the rows.
std::vector<PageOp> LayoutPage(const PageData& data, int page)
{
    std::vector<PageOp> ops;
    Builder b(ops);
    Header(b, data);

    const std::size_t per = static_cast<std::size_t>(RowsPerPage(data.kind));
    const std::size_t count = data.rows ? data.rows->size() : 0;
    const std::size_t first = page >= 1 ? static_cast<std::size_t>(page - 1) * per : count;
    // With 42 rows a page, page 2 of 50 rows takes the indexes 42 to 49. Past the end this falls
    // below first and the loop does not run.
    const std::size_t end = std::min(first + per, count);
    // Every total row of the page adds to its totals, whatever its level.
    COleCurrency pageDare, pageAvere;
    for (std::size_t i = first; i < end; ++i) {
        // The first row fills 100 to 120. The 42nd ends at 940, where the totals band begins;
        // without the band the 44th ends at 980, the bottom of the frame.
        const int y = 120 + 20 * static_cast<int>(i - first);
        if (data.rows->IsTotal(i)) {
            pageDare += data.amounts->m_acurDare[i];
            pageAvere += data.amounts->m_acurAvere[i];
            TotalRow(b, data, i, y);
        } else {
            AccountRow(b, data, i, y);
        }
    }

    b.Line(0, 940, 1000, 940);
    b.Line(0, 960, 1000, 960);
    if (HasTotals(data.kind)) {
        // The document's totals count the top level only: its total rows hold all below them.
        COleCurrency docDare, docAvere;
        // This runs over the rows of the whole print, not of the page, so each page repeats the
        // same document totals.
        for (std::size_t i = 0; i < count; ++i) {
            if (data.rows->IsTotal(i) && data.rows->m_anPrintLevels[i] == 1) {
                docDare += data.amounts->m_acurDare[i];
                docAvere += data.amounts->m_acurAvere[i];
            }
        }
        b.Text(Font::Totals, "Totale Pagina:", 10, 940, 190, 960);
        b.Text(Font::Totals, TotalsText(data.soloSaldo, pageDare, pageAvere), 200, 940, 990, 960);
        b.Text(Font::Totals, "Totale Documento:", 10, 960, 190, 980);
        b.Text(Font::Totals, TotalsText(data.soloSaldo, docDare, docAvere), 200, 960, 990, 980);
    }
    b.Text(Font::Footer, wxString::Format("Pagina %d di %d", page, data.pages), 0, 980, 600, 1000, true);
    b.Text(Font::Footer, FormatDate(data.today), 600, 980, 1000, 1000, true);
    return ops;
}

// ---- on a device ---------------------------------------------------------------------------

PageMapping PageMapping::For(const CPrintPageInfo& page, const wxSize& offset)
{
    // A printer's device origin is the corner of what it can print: the sheet then starts left
    // of and above it, by the unprintable edge.
    double offX = -page.paper.x, offY = -page.paper.y;
    // A device that reports no unprintable edge takes the caller's offset instead.
    if (offX <= 0 && offY <= 0) {
        offX = offset.x;
        offY = offset.y;
    }
    PageMapping m;
    // With paper.x -50 and width 5000 the edge is 50: the origin is -50 + 100 = 50 and the scale
    // (5000 - 200) / 1000 = 4.8. The page ends at 4850, 100 short of the sheet's right edge at
    // 4950.
    m.originX = page.paper.x + 2 * offX;
    m.originY = page.paper.y + 2 * offY;
    m.scaleX = (page.paper.width - 4 * offX) / 1000.0;
    // Seven edges come off the height: two above the page and five below it.
    m.scaleY = (page.paper.height - 7 * offY) / 1000.0;
    // A point is 1/72 inch, so at 600 pixels per inch the base font is 100 pixels high.
    m.fontPixels = 12.0 * page.ppiExact.y / 72.0;
    return m;
}

wxCoord PageMapping::X(int x) const
{
    // Positions are rounded, not widths, so two boxes that share an edge in page units also share
    // it on the device.
    return static_cast<wxCoord>(std::lround(originX + x * scaleX));
}

wxCoord PageMapping::Y(int y) const
{
    return static_cast<wxCoord>(std::lround(originY + y * scaleY));
}

double PageMapping::FontHeight(Font font) const
{
    // The smaller fonts are the base height less 4 or 5 page units.
    switch (font) {
    case Font::Title: return fontPixels;
    case Font::Account:
    // The floor of 1 keeps the height positive on a very small device scale. With a base of 100
    // and a scale of 6 the rows get 70 pixels.
    case Font::Total: return std::max(1.0, fontPixels - 5 * scaleY);
    default: return std::max(1.0, fontPixels - 4 * scaleY);
    }
}

namespace {

wxFont MakeFont(const PageMapping& mapping, Font which)
{
    const bool bold = which == Font::Title || which == Font::Total || which == Font::Totals;
    const bool italic = which == Font::Period || which == Font::Footer;
    // Liberation Sans has the metrics of the font the layout was drawn for.
    wxFont font(wxFontInfo().FaceName("Liberation Sans").Bold(bold).Italic(italic));
    font.SetPixelSize(wxSize(0, static_cast<int>(std::lround(mapping.FontHeight(which)))));
    return font;
}

} // namespace

void PaintPage(wxDC& dc, const PageMapping& mapping, const std::vector<PageOp>& ops)
{
    // Lines are about one page unit thick, but at least one device pixel, so that they survive a
    // small scale.
    const int penWidth = std::max(1, static_cast<int>(std::lround(mapping.scaleX)));
    const wxPen black(*wxBLACK, penWidth, wxPENSTYLE_SOLID);
    const wxPen grey(wxColour(120, 120, 120), penWidth, wxPENSTYLE_SOLID);
    // One slot for each Font value, indexed by the enumerator: a new font needs a larger array.
    // Each is made at its first use and kept for the rest of the page.
    wxFont fonts[7];
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(*wxBLACK);
    for (const PageOp& op : ops) {
        const wxCoord l = mapping.X(op.left), t = mapping.Y(op.top), r = mapping.X(op.right), bt = mapping.Y(op.bottom);
        switch (op.kind) {
        case PageOp::Sheet:
            dc.SetPen(black);
            dc.SetBrush(*wxWHITE_BRUSH);
            dc.DrawRectangle(l, t, r - l, bt - t);
            break;
        case PageOp::Line:
            dc.SetPen(op.grey ? grey : black);
            dc.DrawLine(l, t, r, bt);
            break;
        case PageOp::Text: {
            wxFont& font = fonts[static_cast<int>(op.font)];
            if (!font.IsOk())
                font = MakeFont(mapping, op.font);
            dc.SetFont(font);
            // Ellipsize measures with the font selected in dc, so SetFont has to come first. Text
            // too wide for its box is cut at the end instead of running into the next column.
            const wxString text = wxControl::Ellipsize(op.text, dc, wxELLIPSIZE_END, r - l, wxELLIPSIZE_FLAGS_NONE);
            const wxSize extent = dc.GetTextExtent(text);
            const wxCoord x = op.centred ? l + (r - l - extent.x) / 2 : l;
            dc.DrawText(text, x, t + (bt - t - extent.y) / 2);
            break;
        }
        }
    }
}

} // namespace bilancio
