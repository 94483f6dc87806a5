/*
 * Turns an article's record and its list row into the printed value of the fields numbered 300 to
 * 349, and draws an article's EAN bar code on a printed template. ArticoloFieldValue picks the
 * source by field number: columns already read, or fresh queries on the session for the supplier,
 * VAT, variants and units. The digits of a code go through one length and digit test before a
 * check digit is added or a symbol laid out, so an unusable code prints as blank.
 * DrawArticleBarCode has the layout computed in template units first, then maps each box to the
 * device.
 */
#include "registers/ArticlePrintFields.h"

#include "BarCodeWnd.h"
#include "DocMapping.h"
#include "DrawObj.h"
#include "ListViewEx.h"
#include "data/FornitoriSet.h"
#include "data/Giacenza.h"
#include "data/VarArtSet.h"

#include "utl/Format.h"
#include "win/gdidesc.h"

#include <wx/dc.h>

#include <algorithm>
#include <cstdlib>

namespace registers {

namespace {

// Only an exact S_OK counts: a null column and a truncated one are both treated as absent, so
// cut-off data is not printed.
bool Present(DBSTATUS status)
{
    return status == DBSTATUS_S_OK;
}

// Only plain ASCII digits make a code: the bar-code tables know no other character.
bool EanLength(const wxString& digits)
{
    // The lengths are those of EAN-13 and EAN-8 without their check digit; a code that already
    // carries it (13 or 8 digits) is refused.
    if (digits.length() != 12 && digits.length() != 7)
        return false;
    return std::all_of(digits.begin(), digits.end(), [](wxUniChar c) { return c >= '0' && c <= '9'; });
}

// Twelve digits become thirteen and seven become eight; any other input gives an empty string
// rather than a code with a meaningless last digit.
wxString WithCheckDigit(const wxString& digits)
{
    return EanLength(digits) ? digits + wxString(CBarCodeWnd::CharControl(digits), 1) : wxString();
}

// A quantity or value of the stock summary: 0 when the column is null.
wxString SummaryNumber(double value, DBSTATUS status)
{
    return FormatNumber(Present(status) ? value : 0.0);
}

// A null amount prints as a formatted zero, as the quantities do, where a plain PrintAmount field
// leaves that decision to PrintAmount.
wxString SummaryAmount(const CURRENCY& value, DBSTATUS status)
{
    return Present(status) ? PrintAmount(value, status) : FormatCurrency(COleCurrency(), wxString());
}

// Runs a query of its own on each call, keyed by company and supplier. A failure to open, an empty
// rowset (MoveFirst then returns something other than S_OK) and a null company name all give an
// empty text, so the print goes on without the supplier.
wxString Supplier(db::CSession& session, long idDitta, const ANAGRAFICHE::CArticoliSet& article)
{
    if (!Present(article.m_IDFornitoreStatus))
        return wxString();
    ANAGRAFICHE::CFornitoriSet supplier;
    supplier.m_IDDittaParam = idDitta;
    supplier.m_IDFornitoreParam = article.m_IDFornitore;
    if (supplier.OpenRowset(session) != S_OK || supplier.MoveFirst() != S_OK || !Present(supplier.m_RagSocStatus))
        return wxString();
    wxString name = PrintText(supplier.m_RagSoc, supplier.m_RagSocStatus);
    if (Present(supplier.m_NomeStatus))
        name += " " + PrintText(supplier.m_Nome, supplier.m_NomeStatus);
    return name;
}

// The variants of the article, a line each: code, description and the field's third part.
wxString Variants(db::CSession& session, const ANAGRAFICHE::CArticoliSet& article, LONG field)
{
    if (!Present(article.m_IDArticoloStatus))
        return wxString();
    ANAGRAFICHE::CVarArtSet variant;
    variant.m_IDArticoloParam = article.m_IDArticolo;
    if (variant.OpenRowset(session) != S_OK)
        return wxString();
    // Both parts are needed: with either one null the prefix stays empty and field 339 prints no
    // code on any variant's line.
    wxString prefix;
    if (Present(article.m_CodNatStatus) && Present(article.m_CodIndicodStatus))
        prefix = PrintText(article.m_CodNat, article.m_CodNatStatus) +
                 PrintText(article.m_CodIndicod, article.m_CodIndicodStatus);
    wxString unit;
    if (field == 341 && Present(article.m_IDUMBaseStatus))
        unit = CListViewEx::GetUMField(session, article.m_IDUMBase, 1);
    if (field == 342 && Present(article.m_IDUMSecondoStatus))
        unit = CListViewEx::GetUMField(session, article.m_IDUMSecondo, 1);
    // Taken once before the loop, so the stocks of all variants refer to the same moment.
    SYSTEMTIME now{};
    COleDateTime::GetCurrentTime().GetAsSystemTime(now);

    wxString lines;
    // The end of the rowset and a read error both end the loop; the lines gathered so far are
    // still returned.
    for (HRESULT hr = variant.MoveFirst(); hr == S_OK; hr = variant.MoveNext()) {
        wxString third;
        switch (field) {
        case 339:
            if (!prefix.empty() && Present(variant.m_CodArtStatus))
                third = WithCheckDigit(prefix + PrintText(variant.m_CodArt, variant.m_CodArtStatus));
            break;
        case 340: third = PrintAmount(variant.m_Prezzo, variant.m_PrezzoStatus); break;
        default: {
            third = unit + " ";
            const bool weighed = field == 342;
            // The stock in the second unit is the base stock times the article's specific weight:
            // 10 in stock at 2.5 prints 25. Without that weight the line keeps its unit but shows
            // no number, instead of a wrong one.
            if (Present(variant.m_IDVarArtStatus) && (!weighed || Present(article.m_PesoSpecStatus))) {
                double stock = GetGiacenza(&session, article.m_IDArticolo, variant.m_IDVarArt, now);
                if (weighed)
                    stock *= article.m_PesoSpec;
                third += FormatNumber(stock);
            }
            break;
        }
        }
        // One variant a line; the field's drawing passes over the carriage return.
        if (!lines.empty())
            lines += "\n\r";
        lines += PrintText(variant.m_Codice, variant.m_CodiceStatus) + " - " +
                 PrintText(variant.m_Descrizione, variant.m_DescrizioneStatus) + " - " + third;
    }
    return lines;
}

} // namespace

// Joins the three parts of the code, without check digit. Parts of 2, 5 and 5 digits make 12 and
// pass; 2, 5 and 4 make 11 and give an empty string, as does any null part.
wxString ArticleEanDigits(const ANAGRAFICHE::CArticoliSet& a)
{
    if (!Present(a.m_CodNatStatus) || !Present(a.m_CodIndicodStatus) || !Present(a.m_CodArtStatus))
        return wxString();
    const wxString digits =
        PrintText(a.m_CodNat, a.m_CodNatStatus) + PrintText(a.m_CodIndicod, a.m_CodIndicodStatus) +
        PrintText(a.m_CodArt, a.m_CodArtStatus);
    return EanLength(digits) ? digits : wxString();
}

// A number outside 300 to 349 returns the value as constructed. Inside the range it is marked
// known even when its text stays empty, so a blank column can be told from a field that does not
// belong here.
PrintFieldValue ArticoloFieldValue(db::CSession& session, long idDitta, const ANAGRAFICHE::CArticoliSet& a,
                                   const ANAGRAFICHE::CArticoliList& s, LONG field)
{
    PrintFieldValue v;
    if (field < 300 || field > 349)
        return v;
    v.known = true;
    wxString& out = v.text;
    // For the check-box fields: each prints a mark when the column holds the one value that field
    // stands for, which the cases derive from the field number.
    const auto mark = [](short value, DBSTATUS status, int wanted) { return PrintMark(status, value == wanted); };
    switch (field) {
    case 300: out = PrintText(a.m_Codice, a.m_CodiceStatus); break;
    case 301: out = WithCheckDigit(ArticleEanDigits(a)); break;
    case 302: out = ArticleEanDigits(a); break;
    case 303: out = PrintText(a.m_Descrizione, a.m_DescrizioneStatus); break;
    case 304: out = PrintText(s.m_UM1, s.m_UM1Status); break;
    case 305: out = PrintText(s.m_UM2, s.m_UM2Status); break;
    case 306: out = PrintNumber(a.m_PesoSpec, a.m_PesoSpecStatus); break;
    case 307: out = PrintText(s.m_Stato, s.m_StatoStatus); break;
    // Field 308 stands for state 0, 309 for 1 and 310 for 2; the numbers must stay consecutive for
    // the subtraction to hold.
    case 308: case 309: case 310: out = mark(a.m_Stato, a.m_StatoStatus, field - 308); break;
    case 311: out = PrintText(s.m_Tipo, s.m_TipoStatus); break;
    case 312: case 313: case 314: case 315: case 316: out = mark(a.m_Tipo, a.m_TipoStatus, field - 312); break;
    case 317:
        // Any other value leaves the text blank. Fields 318 and 319 are the marks for the same two
        // values, hence their offset of 317.
        if (Present(a.m_GestioneStatus) && (a.m_Gestione == 1 || a.m_Gestione == 2))
            out = a.m_Gestione == 1 ? "L.I.F.O." : "F.I.F.O.";
        break;
    case 318: case 319: out = mark(a.m_Gestione, a.m_GestioneStatus, field - 317); break;
    case 320: out = PrintAmount(a.m_Prezzo, a.m_PrezzoStatus); break;
    // The photo comes back as a whole value of its own, so the one prepared above is dropped.
    case 321: return PrintPhoto(a);
    case 322: out = PrintText(a.m_Notes, a.m_NotesStatus); break;
    case 323: out = PrintNumber(a.m_QtMin, a.m_QtMinStatus); break;
    case 324:
        if (Present(a.m_QtMinStatus) && Present(a.m_PesoSpecStatus))
            out = FormatNumber(a.m_QtMin * a.m_PesoSpec);
        break;
    case 325: out = Supplier(session, idDitta, a); break;
    case 326: out = PrintText(a.m_CodForn, a.m_CodFornStatus); break;
    case 327: out = PrintText(s.m_FamArt, s.m_FamArtStatus); break;
    case 328: out = PrintAmount(a.m_PrezzoCam, a.m_PrezzoCamStatus); break;
    case 329: out = PrintDate(a.m_CamDal, a.m_CamDalStatus); break;
    case 330: out = PrintDayMonthYear(a.m_CamDal, a.m_CamDalStatus); break;
    case 331: out = PrintMark(a.m_TrexDueStatus, a.m_TrexDue != 0); break;
    // The offset turns 332, 333 and 334 into the selectors 1, 2 and 3 of GetIvaField.
    case 332: case 333: case 334:
        if (Present(a.m_IDIvaStatus))
            out = CListViewEx::GetIvaField(session, a.m_IDIva, idDitta, field - 331);
        break;
    case 335: out = SummaryNumber(s.m_Carico1, s.m_Carico1Status); break;
    case 336: out = SummaryNumber(s.m_Scarico1, s.m_Scarico1Status); break;
    case 337: out = SummaryNumber(s.m_Giacenza1, s.m_Giacenza1Status); break;
    case 338: out = SummaryNumber(s.m_Giacenza2, s.m_Giacenza2Status); break;
    case 339: case 340: case 341: case 342: out = Variants(session, a, field); break;
    case 343: out = PrintDate(a.m_CamAl, a.m_CamAlStatus); break;
    case 344: out = PrintDayMonthYear(a.m_CamAl, a.m_CamAlStatus); break;
    case 345: out = SummaryNumber(s.m_Carico2, s.m_Carico2Status); break;
    case 346: out = SummaryNumber(s.m_Scarico2, s.m_Scarico2Status); break;
    case 347: out = SummaryAmount(s.m_ValCarico, s.m_ValCaricoStatus); break;
    case 348: out = SummaryAmount(s.m_ValScarico, s.m_ValScaricoStatus); break;
    case 349: out = SummaryAmount(s.m_ValGiacenza, s.m_ValGiacenzaStatus); break;
    default: break;
    }
    return v;
}

// Both lists are emptied first, so digits that fail the test or that SetCodix refuses leave them
// empty; the drawing relies on that to stop.
void ArticleBarCodeLayout(const wxString& digits, int width, int height, std::vector<CBarCodeWnd::Bar>& bars,
                          std::vector<CBarCodeWnd::Digit>& chars)
{
    bars.clear();
    chars.clear();
    CBarCodeWnd code;
    if (!EanLength(digits) || !code.SetCodix(digits))
        return;
    // The bar-code window's symbol starts its guard 10 modules in and stops its guard bars 10
    // above the bottom; a printed field starts it 5 in and runs them to the bottom edge.
    code.Layout(wxRect(-5, 0, width, height), bars, chars);
    // Bars ending exactly here carry data and keep their length, leaving room for the digits
    // below. Any other bottom marks a guard bar, which is stretched: at height 100 data bars end
    // at 80 and guard bars at 100.
    const int dataBottom = height - 20;
    for (CBarCodeWnd::Bar& bar : bars)
        if (bar.bottom != dataBottom)
            bar.bottom = height;
    // The first of the EAN-13 digits stands to the left of the symbol, so its box starts at a
    // negative x, outside the field's left edge. The seven-digit code has no such digit and keeps
    // its layout.
    if (digits.length() == 12 && !chars.empty())
        chars.front().rect = wxRect(wxPoint(-2, height - 20), wxPoint(2, height - 6));
}

void DrawArticleBarCode(wxDC& dc, const CDocMapping& mapping, const CDrawObj& field)
{
    // The symbol laid out in template units from the field's top-left corner, y downwards;
    // each point then taken to the device, the template's y growing upwards.
    const RECT& pos = field.GetPosition();
    // The corners may come in either order. The larger y is the top because the template's y grows
    // upwards.
    const LONG left = std::min(pos.left, pos.right), top = std::max(pos.top, pos.bottom);
    const int width = std::abs(pos.right - pos.left), height = std::abs(pos.top - pos.bottom);
    std::vector<CBarCodeWnd::Bar> bars;
    std::vector<CBarCodeWnd::Digit> digits;
    // The field's text must be the 7 or 12 digits without check digit; anything else yields no
    // bars and returns before the device context is touched.
    ArticleBarCodeLayout(field.m_strText, width, height, bars, digits);
    if (bars.empty())
        return;
    const auto device = [&](int x, int y) { return mapping.DocToDevice(left + x, top - y); };
    // The mapping may reverse an axis, so the corners are sorted again. At least one pixel is kept
    // each way, or a thin bar could vanish at a small scale.
    const auto box = [&](int x0, int y0, int x1, int y1) {
        const wxPoint a = device(x0, y0), b = device(x1, y1);
        return wxRect(wxPoint(std::min(a.x, b.x), std::min(a.y, b.y)),
                      wxSize(std::max(1, std::abs(b.x - a.x)), std::max(1, std::abs(b.y - a.y))));
    };

    const wxPen oldPen = dc.GetPen();
    const wxBrush oldBrush = dc.GetBrush();
    const wxFont oldFont = dc.GetFont();
    const int oldMode = dc.GetBackgroundMode();
    // An outline would widen each bar and narrow the spaces between them.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxBLACK_BRUSH);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    // Neighbouring dark modules as one bar: side by side, smoothed edges would leave a light
    // seam between them that a reader takes for a space.
    for (size_t i = 0; i < bars.size();) {
        // A run grows while the next module is adjacent and has the same top and bottom, so a
        // guard bar is not merged with a shorter data bar. Modules at x 5, 6 and 7 become one
        // rectangle from 5 to 8, the right edge being one past the last module.
        size_t end = i + 1;
        while (end < bars.size() && bars[end].x == bars[end - 1].x + 1 && bars[end].top == bars[i].top &&
               bars[end].bottom == bars[i].bottom)
            ++end;
        dc.DrawRectangle(box(bars[i].x, bars[i].top, bars[end - 1].x + 1, bars[i].bottom));
        i = end;
    }
    dc.SetFont(MakeFont(field.m_logfont, mapping.FontPixelHeight(field.m_logfont.lfHeight)));
    dc.SetTextForeground(*wxBLACK);
    // GetRight and GetBottom are inclusive, while box takes outer edges: a digit spanning x from
    // -2 to 2 is drawn in a box from -2 to 3.
    for (const CBarCodeWnd::Digit& digit : digits)
        CBarCodeWnd::DrawNumber(dc, box(digit.rect.GetLeft(), digit.rect.GetTop(), digit.rect.GetRight() + 1,
                                        digit.rect.GetBottom() + 1),
                                digit.ch);
    dc.SetBackgroundMode(oldMode);
    dc.SetFont(oldFont);
    dc.SetBrush(oldBrush);
    dc.SetPen(oldPen);
}

} // namespace registers
