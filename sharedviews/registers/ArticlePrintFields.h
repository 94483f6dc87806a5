// The texts an articles template prints: the fields 300 to 349 of one article, its stock
// summary row and its variants, by the print field number of the catalogue (Stampe), and the
// article's EAN code drawn as bars in its data field.
#pragma once

#include "data/ArticoliList.h"
#include "data/ArticoliSet.h"
#include "db/Session.h"
#include "registers/PrintFields.h"

#include "BarCodeWnd.h"

#include <vector>

class CDocMapping;
class CDrawObj;
class wxDC;

namespace registers {

// The field the article's EAN code is drawn in as bars.
constexpr LONG kArticleBarCodeField = 302;

// The article's EAN digits without the check digit (CodNat, CodIndicod and CodArt): only when
// they make exactly 12 (EAN-13) or 7 (EAN-8) ASCII digits, else empty.
wxString ArticleEanDigits(const ANAGRAFICHE::CArticoliSet& article);

// Article fields 300 to 349 of the article and its stock summary row; the lookups run on
// session within the company idDitta, the variants' stock at the moment of the call. A null
// column gives an empty text (the summary's quantities and values 0).
PrintFieldValue ArticoloFieldValue(db::CSession& session, long idDitta, const ANAGRAFICHE::CArticoliSet& article,
                                   const ANAGRAFICHE::CArticoliList& summary, LONG field);

// The EAN symbol of the digits in a field width x height template units (a module one unit),
// x from the field's left edge and y down from its top edge: the start guard at 5 and 7, the
// data from 8; the bars from 2 below the top, the data bars ending 20 above the bottom and the
// guard bars at the bottom, beside the digits drawn between 20 and 5 above it; an EAN-13's
// first digit centred on the left edge. Nothing for a text of another kind.
void ArticleBarCodeLayout(const wxString& digits, int width, int height, std::vector<CBarCodeWnd::Bar>& bars,
                          std::vector<CBarCodeWnd::Digit>& chars);

// Draws the field's text (the digits of ArticleEanDigits) as that symbol in the field's
// rectangle, the digits in the field's font.
void DrawArticleBarCode(wxDC& dc, const CDocMapping& mapping, const CDrawObj& field);

} // namespace registers
