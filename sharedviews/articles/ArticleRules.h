// The rules of the article card that need no window: the bar code drawn from its three parts,
// a reader's code decoded and split into them, the category tree, the
// kit price, the variant description and the price lists' currency conversions and sort.
#pragma once

#include "db/Session.h"
#include "win/currency.h"
#include "win/oledate.h"

#include <wx/string.h>

#include <array>
#include <optional>
#include <vector>

namespace articles {

// ---- Bar code ------------------------------------------------------------------------------
// The digits the drawing receives for the national, firm and article parts: 7 for an EAN-8
// (2 + 4 + 1), 12 for an EAN-13 (2 + 5 + 5), empty to clear it; no value when the drawing keeps
// what it shows (a firm part of 4 or 5 characters with an article part of another length).
std::optional<wxString> BarCodeDigits(const wxString& nat, const wxString& firm, const wxString& art);

// The three parts a reader's code fills, its check digit dropped.
struct BarCodeParts {
    wxString nat, firm, art;
};
// A code as the reader handed it (the text before CR LF): trimmed; unless it has 8 or 13
// characters, "+" before a capital letter becomes that letter in lower case (the full-ASCII
// shift); then split at 2 and 4 + 1 (up to 8 characters) or 5 + 5. A short code gives what it
// has, never more.
BarCodeParts DecodeReaderCode(const wxString& code);
// The same code trimmed and with the shift undone, whole.
wxString UnshiftReaderCode(const wxString& code);

// ---- Code ----------------------------------------------------------------------------------
// Takes the company's article-code lock for the rest of the session's transaction, so that two
// workstations storing articles check and store their codes one after the other (PostgreSQL;
// SQLite's write transaction already holds the whole file).
HRESULT LockArticleCodes(const db::CSession& session, LONG idDitta);
// Whether another article of the company than `idArticolo` has `code`: S_FALSE when one has,
// S_OK when none has, a failure.
HRESULT FindArticleCode(db::CSession& session, LONG idDitta, LONG idArticolo, const wxString& code);
// The code stored for the article now, empty for none (or when it cannot be read).
wxString StoredArticleCode(db::CSession& session, LONG idArticolo);
// The code to propose in place of a taken one: the proposal for its beginning before the final
// digits (as while typing), its number raised until no article of the company has it; empty
// when there is none (a code without such a beginning, or the queries fail).
wxString NextFreeArticleCode(db::CSession& session, LONG idDitta, const wxString& taken);

// ---- Categories ------------------------------------------------------------------------------
struct CategoryEntry {
    LONG id = 0;
    wxString text;
    int depth = 0; // 0 for a top-level category
};
// The company's categories, each top-level one followed by its whole subtree, depth first,
// children by description. Each category is listed once, whatever its parents say.
std::vector<CategoryEntry> ReadCategoryTree(db::CSession& session, long idDitta);

// ---- Kit -----------------------------------------------------------------------------------
// The selling price of an article (variant false) or a variant on the given day: the variant's
// or article's price, the campaign price while the campaign runs; 0 when nothing applies.
COleCurrency GetPrezzo(db::CSession& session, long idDitta, LONG id, bool variant, const COleDateTime& now);

// One component's part of the kit price: its price P times the quantity (when given); counted
// in a unit other than the component's base unit it costs P ÷ the specific weight (not divided
// when the weight is not positive: the component could not be read).
struct KitComponent {
    COleCurrency price;
    std::optional<double> qt;
    LONG idum = 0;      // the component row's unit (0 for none)
    LONG baseUnit = 0;  // the component article's base unit (0 when not found)
    float pesoSpec = 0; // the component article's specific weight (0 when not found)
};
COleCurrency KitComponentPrice(const KitComponent& component);
// The sum over the kit's components, read from ArtInKit and Articoli; status invalid when the
// components cannot be read.
COleCurrency KitPrice(db::CSession& session, long idDitta, LONG idKit, const COleDateTime& now);

// ---- Variants ------------------------------------------------------------------------------
// "Gruppo: Valore - Gruppo: Valore" for the chosen (group, value) pairs, in order.
wxString VariantDescription(const std::vector<std::pair<wxString, wxString>>& choices);
// The most characters VarArt.Descrizione keeps.
constexpr size_t kVariantDescriptionMax = 200;

// ---- Price lists ---------------------------------------------------------------------------
// A rate of the currencies table as the page reads it: null (or 0, which divides nothing) is
// no rate. Valore counts units of the currency per euro.
std::optional<double> UsableRate(float valore, bool isNull);
// The euro countervalue of a price in the currency.
COleCurrency Countervalue(const COleCurrency& price, double rate);
// The price in the currency of a euro countervalue.
COleCurrency PriceFromCountervalue(const COleCurrency& countervalue, double rate);

// A row of the price list as shown: four texts and the row's key.
struct PriceListRow {
    std::array<wxString, 4> texts;
    long key = 0;
};
// Sorts the rows by the column (2 and 3 by amount, the others by text regardless of case),
// rows that compare equal keeping their order.
void SortPriceList(std::vector<PriceListRow>& rows, int column, bool ascending);

} // namespace articles
