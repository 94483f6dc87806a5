// The texts an articles template prints: the fields 300 to 349 of one article, its stock
// summary row and its variants, by the print field number of the catalogue (Stampe), and the
// article's EAN code drawn as bars in its data field.
#pragma once

#include "data/ArticoliList.h"
#include "data/ArticoliSet.h"
#include "db/Session.h"
#include "registers/PrintFields.h"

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

// Draws the field's text (the digits of ArticleEanDigits) as an EAN-13 or EAN-8 symbol in the
// field's rectangle, in template units (a module a hundredth of an inch): bars from the top,
// the guard bars reaching below the data bars, the digits under them in the field's font.
// Nothing for a text of another kind.
void DrawArticleBarCode(wxDC& dc, const CDocMapping& mapping, const CDrawObj& field);

} // namespace registers
