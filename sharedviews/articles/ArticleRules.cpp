/*
 * Holds the rules behind the article screens: bar codes, article codes, the category tree, prices
 * of articles, variants and kits, and the sorting of price lists. Code proposals go through
 * FindArticleCode until a free one turns up; kit prices combine GetPrezzo for each component with
 * KitComponentPrice. Most database readers turn a failure into an empty or zero result, whereas
 * FindArticleCode returns an error code and KitPrice an invalid amount.
 */
#include "articles/ArticleRules.h"

#include "data/ArticoliSet.h"
#include "db/NumberingLock.h"
#include "framework/BoundQuery.h"
#include "registers/CodeProposal.h"
#include "utl/Format.h"

#include <algorithm>
#include <functional>
#include <set>
#include <string>

namespace articles {

// Only lengths are checked, not whether the characters are digits. "80", "1234" and "5" give
// "8012345", the seven digits before the check digit of an EAN-8; lengths 2, 5 and 5 give the
// twelve of an EAN-13. A valid firm length with an article part that does not fit gives nullopt,
// any other combination an empty text.
std::optional<wxString> BarCodeDigits(const wxString& nat, const wxString& firm, const wxString& art)
{
    if (nat.length() != 2)
        return wxString();
    if (firm.length() == 4 && art.length() == 1)
        return nat + firm + art;
    if (firm.length() == 5 && art.length() == 5)
        return nat + firm + art;
    if (firm.length() == 4 || firm.length() == 5)
        return std::nullopt;
    return wxString();
}

wxString UnshiftReaderCode(const wxString& code)
{
    wxString text = code;
    text.Trim(true).Trim(false);
    // A text as long as a complete EAN-8 or EAN-13 is returned as it is, even with a plus sign in
    // it.
    if (text.length() == 8 || text.length() == 13)
        return text;
    wxString decoded;
    for (size_t i = 0; i < text.length(); ++i) {
        const wxUniChar c = text[i];
        // A plus before a capital stands for the small letter: "AB+C+D1" becomes "ABcd1". A plus
        // at the end or before anything else is kept.
        if (c == '+' && i + 1 < text.length() && text[i + 1] >= 'A' && text[i + 1] <= 'Z') {
            decoded += wxUniChar(text[i + 1].GetValue() - 'A' + 'a');
            ++i;
        } else {
            decoded += c;
        }
    }
    return decoded;
}

BarCodeParts DecodeReaderCode(const wxString& code)
{
    const wxString text = UnshiftReaderCode(code);
    // Mid clamps: a short scan fills what it has.
    BarCodeParts parts;
    parts.nat = text.Mid(0, 2);
    // "80123457" splits into 80, 1234 and 5, and the last digit, the check digit, is dropped.
    // Longer codes split into 2, 5 and 5 characters, and the rest is dropped likewise.
    if (text.length() <= 8) {
        parts.firm = text.Mid(2, 4);
        parts.art = text.Mid(6, 1);
    } else {
        parts.firm = text.Mid(2, 5);
        parts.art = text.Mid(7, 5);
    }
    return parts;
}

// The lock name contains the company, so numbering in one company does not wait for another:
// company 3 locks "Articoli.Codice.3".
HRESULT LockArticleCodes(const db::CSession& session, LONG idDitta)
{
    return db::LockNumbering(session, "Articoli.Codice." + std::to_string(idDitta));
}

// S_OK means the code is free, S_FALSE that another article of the company has it. The article's
// own id is excluded so that saving it unchanged finds no clash; pass 0 for a new article.
HRESULT FindArticleCode(db::CSession& session, LONG idDitta, LONG idArticolo, const wxString& code)
{
    shvw::CBoundQuery query;
    const HRESULT hr = shvw::OpenBound(
        query, session, L"SELECT IDArticolo FROM Articoli WHERE Codice = ? AND IDDitta = ? AND IDArticolo <> ?",
        {code.ToStdWstring(), idDitta, idArticolo});
    // A success code other than S_OK becomes E_FAIL, since S_FALSE would read as "taken".
    if (hr != S_OK)
        return FAILED(hr) ? hr : E_FAIL;
    const bool found = query.MoveFirst() == S_OK;
    query.Close();
    return found ? S_FALSE : S_OK;
}

// An article not found, a NULL code and a failed query all give an empty text.
wxString StoredArticleCode(db::CSession& session, LONG idArticolo)
{
    shvw::CBoundQuery query;
    std::wstring code;
    if (shvw::OpenBound(query, session, L"SELECT Codice FROM Articoli WHERE IDArticolo = ?", {idArticolo}) != S_OK ||
        query.MoveFirst() != S_OK || query.GetValue(1, code) != DBSTATUS_S_OK)
        return wxString();
    return code;
}

wxString NextFreeArticleCode(db::CSession& session, LONG idDitta, const wxString& taken)
{
    // Ends as the length of the part before the trailing digits: 4 for "VITE007", which leaves
    // "VITE".
    size_t digits = taken.length();
    while (digits > 0 && taken[digits - 1] >= '0' && taken[digits - 1] <= '9')
        --digits;
    const wxString beginning = taken.Left(digits);
    if (!CodeGetsProposal(beginning))
        return wxString();
    wxString code = ProposeArticleCode(session, idDitta, beginning);
    // The proposal counts the codes: where some number was skipped it may be taken still.
    for (int tries = 0; !code.empty() && tries < 1000; ++tries) {
        const HRESULT hr = FindArticleCode(session, idDitta, 0, code);
        if (hr == S_OK)
            return code;
        if (FAILED(hr))
            break;
        size_t start = code.length();
        while (start > 0 && code[start - 1] >= '0' && code[start - 1] <= '9')
            --start;
        unsigned long number = 0;
        // Without trailing digits, or with a number too large for unsigned long, there is nothing
        // to count up.
        if (start == code.length() || !code.Mid(start).ToULong(&number))
            break;
        // The width is kept, so "VITE009" becomes "VITE010"; past the last number it grows, and
        // "VITE999" becomes "VITE1000".
        const wxString next = wxString::Format("%0*lu", static_cast<int>(code.length() - start), number + 1);
        code = code.Left(start) + next;
        if (code.length() > 10)
            break; // no room for a longer code
    }
    return wxString();
}

// Lists each category directly before its descendants, with depth 0 for the top level, so the flat
// list can be shown as an indented tree. Siblings are sorted by description.
std::vector<CategoryEntry> ReadCategoryTree(db::CSession& session, long idDitta)
{
    std::vector<CategoryEntry> entries;
    std::set<LONG> seen;
    // Returns all rows at once, so the query is gone before the recursion starts the next one. A
    // failed query gives no rows, and that branch ends there.
    auto read = [&session](const wchar_t* sql, const std::vector<SqlParam>& values) {
        std::vector<std::pair<LONG, wxString>> rows;
        shvw::CBoundQuery query;
        if (shvw::OpenBound(query, session, sql, values) != S_OK)
            return rows;
        for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
            std::wstring descrizione;
            LONG id = 0;
            query.GetValue(1, descrizione);
            query.GetValue(3, id);
            rows.emplace_back(id, wxString(descrizione));
        }
        return rows;
    };
    std::function<void(LONG, int)> children = [&](LONG parent, int depth) {
        // Children are found by parent alone; only the top level is restricted to the company.
        for (const auto& [id, text] :
             read(L"SELECT Descrizione, IDDitta, IDFamArt, IDParent FROM FamArt WHERE IDParent = ? AND IDFamArt > ? "
                  L"ORDER BY Descrizione",
                  {parent, LONG(0)})) {
            // A category already listed is skipped, which also ends the recursion when the parents
            // form a loop.
            if (!seen.insert(id).second)
                continue;
            entries.push_back({id, text, depth});
            children(id, depth + 1);
        }
    };
    for (const auto& [id, text] :
         read(L"SELECT Descrizione, IDDitta, IDFamArt, IDParent FROM FamArt WHERE IDDitta = ? AND IDParent = ? "
              L"ORDER BY Descrizione",
              {static_cast<LONG>(idDitta), LONG(0)})) {
        if (!seen.insert(id).second)
            continue;
        entries.push_back({id, text, 0});
        children(id, 1);
    }
    return entries;
}

COleCurrency GetPrezzo(db::CSession& session, long idDitta, LONG id, bool variant, const COleDateTime& now)
{
    COleCurrency price(0, 0);
    LONG idArticolo = id;
    // A variant brings its own price and the id of its article, which is still needed for the
    // dated price below.
    if (variant) {
        shvw::CBoundQuery query;
        if (shvw::OpenBound(query, session, L"SELECT Prezzo, IDArticolo FROM VarArt WHERE IDVarArt = ?", {id}) != S_OK ||
            query.MoveFirst() != S_OK)
            return price;
        CURRENCY value{};
        if (query.GetValue(1, value) == DBSTATUS_S_OK)
            price = COleCurrency(value);
        query.GetValue(2, idArticolo);
    }
    ANAGRAFICHE::CArticoliSet articolo;
    articolo.m_IDDittaParam = idDitta;
    articolo.m_IDArticoloParam = idArticolo;
    if (articolo.OpenRowset(session) != S_OK || articolo.MoveFirst() != S_OK)
        return price;
    // The article's list price must not replace the one read for the variant.
    if (!variant && articolo.m_PrezzoStatus == DBSTATUS_S_OK)
        price = COleCurrency(articolo.m_Prezzo);
    // The start date is required and the end date optional; both limits are included. With a start
    // of 1 May and no end, m_PrezzoCam applies on 3 May, and it replaces a variant's price too.
    const bool started = articolo.m_CamDalStatus == DBSTATUS_S_OK && !(now < COleDateTime(articolo.m_CamDal));
    const bool running = articolo.m_CamAlStatus != DBSTATUS_S_OK || !(COleDateTime(articolo.m_CamAl) < now);
    if (started && running && articolo.m_PrezzoCamStatus == DBSTATUS_S_OK)
        price = COleCurrency(articolo.m_PrezzoCam);
    return price;
}

COleCurrency KitComponentPrice(const KitComponent& component)
{
    COleCurrency price = component.price;
    // No quantity leaves the price as it is, whereas a quantity of 0 is still multiplied in.
    if (component.qt)
        price = MulCurrency(price, *component.qt);
    // Converts only when the kit uses a unit other than the article's base unit, and only with a
    // positive factor; a zero or negative one leaves the price alone.
    if (component.idum != component.baseUnit && component.pesoSpec > 0)
        price = ConvertCurrency(price, component.pesoSpec);
    return price;
}

COleCurrency KitPrice(db::CSession& session, long idDitta, LONG idKit, const COleDateTime& now)
{
    COleCurrency total(0, 0);
    shvw::CBoundQuery rows;
    if (shvw::OpenBound(rows, session,
                        L"SELECT IDArticolo, IDArtInKit, IDKit, IDVariante, Qt, IDUM FROM ArtInKit WHERE IDKit = ?",
                        {idKit}) != S_OK) {
        // Marks the sum as invalid so that the caller can tell a failed reading from a kit without
        // components, which costs 0.
        total.SetStatus(COleCurrency::invalid);
        return total;
    }
    struct Row {
        LONG idArticolo = 0, idVariante = 0, idum = 0;
        std::optional<double> qt;
    };
    std::vector<Row> components;
    for (HRESULT hr = rows.MoveFirst(); hr == S_OK; hr = rows.MoveNext()) {
        Row row;
        rows.GetValue(1, row.idArticolo);
        rows.GetValue(4, row.idVariante);
        double qt = 0;
        if (rows.GetValue(5, qt) == DBSTATUS_S_OK)
            row.qt = qt;
        rows.GetValue(6, row.idum);
        components.push_back(row);
    }
    for (const Row& row : components) {
        KitComponent component;
        shvw::CBoundQuery articolo;
        if (shvw::OpenBound(articolo, session, L"SELECT PesoSpec, IDUMBase FROM Articoli WHERE IDArticolo = ?",
                            {row.idArticolo}) == S_OK &&
            articolo.MoveFirst() == S_OK) {
            articolo.GetValue(1, component.pesoSpec);
            articolo.GetValue(2, component.baseUnit);
        }
        // A variant id of 1 or more selects the variant's price; otherwise the article's own price
        // counts. A component is not broken down further.
        component.price = row.idVariante >= 1 ? GetPrezzo(session, idDitta, row.idVariante, true, now)
                                              : GetPrezzo(session, idDitta, row.idArticolo, false, now);
        component.qt = row.qt;
        component.idum = row.idum;
        total += KitComponentPrice(component);
    }
    return total;
}

// The separator goes before every pair but the first: "Colore: Rosso - Taglia: M". No choices give
// an empty text.
wxString VariantDescription(const std::vector<std::pair<wxString, wxString>>& choices)
{
    wxString description;
    for (const auto& [group, value] : choices)
        description += wxString::Format(description.empty() ? "%s: %s" : " - %s: %s", group, value);
    return description;
}

// Filters out NULL and zero, so that PriceFromCountervalue can divide by the result.
std::optional<double> UsableRate(float valore, bool isNull)
{
    if (isNull || valore == 0)
        return std::nullopt;
    return valore;
}

COleCurrency Countervalue(const COleCurrency& price, double rate)
{
    return ConvertCurrency(price, rate);
}

// Reverses Countervalue through the reciprocal, so the rate must not be 0; take it from
// UsableRate.
COleCurrency PriceFromCountervalue(const COleCurrency& countervalue, double rate)
{
    return ConvertCurrency(countervalue, 1 / rate);
}

// Columns 0 and 1 compare as text without regard to case, 2 and 3 as amounts, because as text
// "100" would come before "20". Any other column leaves the rows as they are.
void SortPriceList(std::vector<PriceListRow>& rows, int column, bool ascending)
{
    if (column < 0 || column > 3)
        return;
    const bool amounts = column >= 2;
    auto less = [column, amounts](const PriceListRow& a, const PriceListRow& b) {
        if (amounts)
            return ParseCurrency(a.texts[column], 0) < ParseCurrency(b.texts[column], 0);
        return a.texts[column].CmpNoCase(b.texts[column]) < 0;
    };
    if (ascending)
        std::stable_sort(rows.begin(), rows.end(), less);
    else
        std::stable_sort(rows.begin(), rows.end(), [&less](const PriceListRow& a, const PriceListRow& b) { return less(b, a); });
}

} // namespace articles
