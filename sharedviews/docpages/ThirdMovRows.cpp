// The rows page's list: one row of the document as an item, every figure worked out again from
// the database; and the document's totals under the list.
#include "docpages/ThirdMov.h"

#include "articles/ArticleImages.h"
#include "ui/ListCtrl.h"
#include "utl/Format.h"

#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Positions in the two SELECT lists of ReadRow, counted from 1. Both lists keep the same order
// although some names differ: IDAutomezzo and IDAutoCant are third, IDSottoFattura and
// IDSottoBolla sixth, Qt twelfth in each. A column added or moved must change in both lists and
// here.
enum {
    COL_DESCRIZIONE = 1,
    COL_IDARTICOLO,
    COL_IDAUTOCANT,
    COL_IDDOC,
    COL_IDIVA,
    COL_IDROW,
    COL_IDUM,
    COL_IDVARIANTE,
    COL_NUMLOTTO,
    COL_PREZZO,
    COL_PROVVIGIONE,
    COL_QT,
    COL_SCONTO1,
    COL_SCONTO2,
    COL_SCONTO3
};

} // namespace

// Keeps null apart from zero: ids get a has flag and figures are optional, so the display decides
// what an absent value looks like. The result is true even when columns are null; failure is
// detected by ReadRow before this is called.
bool CThirdMov::ReadRowColumns(const shvw::CBoundQuery& query, Row& row)
{
    std::wstring text;
    if (query.GetValue(COL_DESCRIZIONE, text) == DBSTATUS_S_OK)
        row.descrizione = text;
    text.clear();
    if (query.GetValue(COL_NUMLOTTO, text) == DBSTATUS_S_OK)
        row.numLotto = text;
    // A null article becomes 0, which ArticleText reads as a row with a description of its own.
    row.idArticolo = Get<LONG>(query, COL_IDARTICOLO).value_or(0);
    row.hasAutoCant = query.GetValue(COL_IDAUTOCANT, row.idAutoCant) == DBSTATUS_S_OK;
    row.hasIva = query.GetValue(COL_IDIVA, row.idIva) == DBSTATUS_S_OK;
    row.hasUM = query.GetValue(COL_IDUM, row.idUM) == DBSTATUS_S_OK;
    row.hasVariante = query.GetValue(COL_IDVARIANTE, row.idVariante) == DBSTATUS_S_OK;
    if (const auto prezzo = Get<CURRENCY>(query, COL_PREZZO))
        row.prezzo = COleCurrency(*prezzo);
    row.provvigione = Get<float>(query, COL_PROVVIGIONE);
    row.qt = Get<double>(query, COL_QT);
    row.sconto1 = Get<float>(query, COL_SCONTO1);
    row.sconto2 = Get<float>(query, COL_SCONTO2);
    row.sconto3 = Get<float>(query, COL_SCONTO3);
    return true;
}

// Takes just what the totals need, from a query whose columns stand in the same order as in
// ReadRow. The VAT id is turned into its rate here through VatRate, so rows that share an id can
// share one lookup while a cache exists.
docpages::FigureRow CThirdMov::ReadFigureColumns(const shvw::CBoundQuery& query)
{
    docpages::FigureRow row;
    if (const auto prezzo = Get<CURRENCY>(query, COL_PREZZO))
        row.prezzo = COleCurrency(*prezzo);
    row.qt = Get<double>(query, COL_QT);
    row.sconti = {Get<double>(query, COL_SCONTO1), Get<double>(query, COL_SCONTO2), Get<double>(query, COL_SCONTO3)};
    row.provvigione = Get<double>(query, COL_PROVVIGIONE);
    row.idIva = Get<LONG>(query, COL_IDIVA);
    if (row.idIva)
        row.aliquota = VatRate(*row.idIva);
    return row;
}

bool CThirdMov::ReadRow(LONG key, Row& row)
{
    shvw::CBoundQuery query;
    const wchar_t* sql =
        IsInvoice() ? L"SELECT Descrizione, IDArticolo, IDAutomezzo, IDFattura, IDIva, IDSottoFattura, IDUM, IDVariante, "
                      L"NumLotto, Prezzo, Provvigione, Qt, Sconto1, Sconto2, Sconto3 FROM SottoFatture WHERE "
                      L"IDSottoFattura = ?"
                    : L"SELECT Descrizione, IDArticolo, IDAutoCant, IDBolla, IDIva, IDSottoBolla, IDUM, IDVariante, "
                      L"NumLotto, Prezzo, Provvigione, Qt, Sconto1, Sconto2, Sconto3 FROM SottoBolle WHERE "
                      L"IDSottoBolla = ?";
    // The order matters: columns are read once the query is open and stands on a row. A failed
    // query and a deleted row both give false.
    return shvw::OpenBound(query, m_session, sql, {key}) == S_OK && query.MoveFirst() == S_OK &&
           ReadRowColumns(query, row);
}

// Nothing is added or changed when the row cannot be read; OnImportRow relies on this by comparing
// the item count afterwards.
void CThirdMov::FillRow(int nItem, long nIDRow)
{
    Row row;
    if (m_lcRighe && ReadRow(nIDRow, row))
        ShowRow(nItem, nIDRow, row);
}

// Looks in m_pCache first when there is one; without it each call goes to the database. An article
// not found is cached too, as an empty optional, so many rows naming it cost one query.
std::optional<CThirdMov::Article> CThirdMov::ReadArticle(LONG id)
{
    if (m_pCache)
        if (auto found = m_pCache->articles.find(id); found != m_pCache->articles.end())
            return found->second;
    std::optional<Article> article;
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, m_session, L"SELECT Descrizione, Tipo FROM Articoli WHERE IDDitta = ? AND IDArticolo = ?",
                        {LONG(m_lIDDitta), id}) == S_OK &&
        query.MoveFirst() == S_OK) {
        article.emplace();
        std::wstring text;
        if (query.GetValue(1, text) == DBSTATUS_S_OK)
            article->descrizione = text;
        article->kit = Get<LONG>(query, 2) == 5;
    }
    if (m_pCache)
        m_pCache->articles[id] = article;
    return article;
}

// Two kinds of nothing: an empty optional is a variant not found, an empty string one found
// without a description. ArticleText changes the image for the second but not for the first.
std::optional<wxString> CThirdMov::ReadVariant(LONG id)
{
    if (m_pCache)
        if (auto found = m_pCache->variants.find(id); found != m_pCache->variants.end())
            return found->second;
    std::optional<wxString> variant;
    shvw::CBoundQuery query;
    // The description alone: a row of the grid shows no photo.
    if (shvw::OpenBound(query, m_session, L"SELECT Descrizione FROM VarArt WHERE IDVarArt = ?", {id}) == S_OK &&
        query.MoveFirst() == S_OK) {
        std::wstring text;
        variant = query.GetValue(1, text) == DBSTATUS_S_OK ? wxString(text) : wxString();
    }
    if (m_pCache)
        m_pCache->variants[id] = variant;
    return variant;
}

// Article "Tubo" with variant "Rosso" gives "Tubo --> Rosso". A row without an article shows its
// own description; an article that cannot be read leaves its part of the text empty.
wxString CThirdMov::ArticleText(const Row& row, int& image)
{
    image = AIM_ARTICLE;
    if (row.idArticolo <= 0)
        return row.descrizione;
    wxString text;
    bool kit = false;
    if (const auto article = ReadArticle(row.idArticolo)) {
        kit = article->kit;
        text = article->descrizione;
        if (kit)
            image = AIM_KIT;
    }
    if (row.hasVariante)
        if (const auto variant = ReadVariant(row.idVariante)) {
            // A variant takes precedence over the plain image, and a kit keeps its own pair of
            // images.
            image = kit ? AIM_KIT_VARIANT : AIM_VARIANT;
            if (!variant->empty())
                text += " --> " + *variant;
        }
    return text;
}

// Code 12 named Furgone with no plate gives "[12] Furgone"; a null name or plate is left out with
// its punctuation. A vehicle not found gives an empty text, which is cached as well.
wxString CThirdMov::VehicleText(LONG id)
{
    if (m_pCache)
        if (auto found = m_pCache->vehicles.find(id); found != m_pCache->vehicles.end())
            return found->second;
    wxString text;
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, m_session, L"SELECT Codice, Nome, Targa FROM Automezzi WHERE IDDitta = ? AND IDAutomezzo = ?",
                        {LONG(m_lIDDitta), id}) == S_OK &&
        query.MoveFirst() == S_OK) {
        std::wstring codice, nome, targa;
        query.GetValue(1, codice);
        text = wxString::Format("[%s]", wxString(codice));
        if (query.GetValue(2, nome) == DBSTATUS_S_OK)
            text += wxString::Format(" %s", wxString(nome));
        if (query.GetValue(3, targa) == DBSTATUS_S_OK)
            text += wxString::Format(" (%s)", wxString(targa));
    }
    if (m_pCache)
        m_pCache->vehicles[id] = text;
    return text;
}

// Returns the description and puts the code in the second argument. The cache is keyed by the id
// alone, while m_nTipoDest chooses the table, so one cache must not outlive a change of
// m_nTipoDest: id 5 would bring back the text of another table.
wxString CThirdMov::WorkText(const Row& row, wxString& code)
{
    static const wchar_t* const kSql[] = {L"SELECT Codice, Descrizione FROM Cantieri WHERE IDCantiere = ?",
                                          L"SELECT Codice, Descrizione FROM Verbali WHERE IDVerbale = ?",
                                          L"SELECT Codice, Descrizione FROM Contratti WHERE IDContratto = ?"};
    code.clear();
    // This range check also protects the index into kSql, which has entries for 0, 1 and 2.
    if (!row.hasAutoCant || m_nTipoDest < 0 || m_nTipoDest > 2)
        return wxString();
    if (m_pCache)
        if (auto found = m_pCache->works.find(row.idAutoCant); found != m_pCache->works.end()) {
            code = found->second.first;
            return found->second.second;
        }
    wxString text;
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, m_session, kSql[m_nTipoDest], {row.idAutoCant}) == S_OK && query.MoveFirst() == S_OK) {
        std::wstring a, b;
        if (query.GetValue(1, a) == DBSTATUS_S_OK)
            code = a;
        if (query.GetValue(2, b) == DBSTATUS_S_OK)
            text = b;
    }
    if (m_pCache)
        m_pCache->works[row.idAutoCant] = {code, text};
    return text;
}

// An empty result stands for an unknown VAT id as well as for a null Valore, and is cached like a
// rate. It differs from a rate of 0, although ShowRow prints both as 0.
std::optional<double> CThirdMov::VatRate(LONG idIva)
{
    if (m_pCache)
        if (auto found = m_pCache->vat.find(idIva); found != m_pCache->vat.end())
            return found->second;
    std::optional<double> rate;
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, m_session, L"SELECT Valore FROM Iva WHERE IDDitta = ? AND IDIva = ?",
                        {LONG(m_lIDDitta), idIva}) == S_OK &&
        query.MoveFirst() == S_OK)
        rate = Get<double>(query, 1);
    if (m_pCache)
        m_pCache->vat[idIva] = rate;
    return rate;
}

// Rates are kept in m_pActivation, apart from the row cache, so rows and totals can share them. A
// rate that was not found is stored too and is not asked for again; without m_pActivation each
// call queries.
std::optional<double> CThirdMov::CurrencyRate(LONG idCambio)
{
    if (!m_pActivation)
        return docpages::CurrencyRate(m_session, idCambio);
    if (auto found = m_pActivation->rates.find(idCambio); found != m_pActivation->rates.end())
        return found->second;
    return m_pActivation->rates[idCambio] = docpages::CurrencyRate(m_session, idCambio);
}

// Serves the currency RowCurrency has kept in the cache, whose rate is looked up at most once per
// reload in the normal case; another id goes straight to CurrencyRate.
std::optional<double> CThirdMov::RowRate(LONG idCambio)
{
    if (m_pCache && m_pCache->currency && m_pCache->currency->id == idCambio) {
        if (!m_pCache->rate)
            m_pCache->rate = CurrencyRate(idCambio);
        return *m_pCache->rate;
    }
    return CurrencyRate(idCambio);
}

// Dereferences Record() unchecked: a caller must have tested it, as RowCurrency and SumShownRows
// do. lastWins is handed on to KindsParty, which picks the party; with no party the result is a
// default PartyCurrency.
docpages::PartyCurrency CThirdMov::KindsPartyCurrency(bool lastWins)
{
    const std::optional<docpages::PartyKey> party =
        docpages::KindsParty(*Record(), static_cast<int>(m_nTipoDa), static_cast<int>(m_nTipoA), lastWins);
    if (!party)
        return docpages::PartyCurrency();
    if (!m_pActivation)
        return docpages::FindPartyCurrency(m_session, m_lIDDitta, party->id, party->customer);
    // The key is the whole PartyKey, customer flag included, so the lookup is not by id alone.
    if (auto found = m_pActivation->currencies.find(*party); found != m_pActivation->currencies.end())
        return found->second;
    return m_pActivation->currencies[*party] = docpages::FindPartyCurrency(m_session, m_lIDDitta, party->id, party->customer);
}

// The currency for the figures of a row. During a reload the first row finds it and the others
// reuse it from m_pCache, which also lets RowRate recognise its id.
docpages::PartyCurrency CThirdMov::RowCurrency()
{
    if (Sistema() || !Record())
        return docpages::PartyCurrency();
    if (m_pCache && m_pCache->currency)
        return *m_pCache->currency;
    const docpages::PartyCurrency currency = KindsPartyCurrency(true);
    if (m_pCache)
        m_pCache->currency = currency;
    return currency;
}

// Writes a row into line nItem, or adds a line when nItem is at or past the end. A null m_pCache
// means a single row is being shown, a set one that the list is being reloaded.
void CThirdMov::ShowRow(int nItem, LONG key, const Row& row)
{
    int image = AIM_ARTICLE;
    const wxString article = ArticleText(row, image);
    // While the rows are reloaded they go straight into the list's store and the list is told
    // once at the end; a single row repaints its own line.
    CListRows& store = m_lcRighe->Rows();
    int item = nItem;
    // Decided before inserting, since the count changes then. The first column shows the position
    // counted from 1, so a row added at index 4 is numbered 5.
    const bool added = nItem >= m_lcRighe->GetItemCount();
    if (added) {
        const wxString number(std::to_wstring(nItem + 1));
        item = m_pCache ? store.InsertItem(nItem, number, image) : m_lcRighe->InsertItem(nItem, number, image);
    }
    // Reloaded, a new row's cells are made in one vector and moved into the store at the end.
    const bool bulk = m_pCache && added;
    std::vector<wxString> reloaded;
    auto text = [&](int column, const wxString& value) {
        if (!bulk) {
            if (m_pCache)
                store.SetItemText(item, column, value);
            else
                m_lcRighe->SetItemText(item, column, value);
            return;
        }
        // Column 0 is written by InsertItem, so column 1 goes to slot 0. Writing column 5 into an
        // empty vector grows it to five cells and fills slot 4; skipped columns stay empty
        // strings.
        if (reloaded.size() < static_cast<size_t>(column))
            reloaded.resize(static_cast<size_t>(column));
        reloaded[static_cast<size_t>(column - 1)] = value;
    };
    // The destructor hands the cells over, so the early returns below, for rows without prices and
    // for the standard layout, deliver them as well as the end does. It must be declared after
    // reloaded, which it uses while being destroyed, and after the insertion, which settles item.
    struct StoreCells {
        CListRows* store;
        int item;
        std::vector<wxString>& cells;
        ~StoreCells()
        {
            if (store)
                store->SetSubItems(item, std::move(cells));
        }
    } storeCells{bulk ? &store : nullptr, item, reloaded};
    if (bulk)
        reloaded.reserve(static_cast<size_t>(std::max(m_lcRighe->GetColumnCount() - 1, 0)));
    // Set again after an insertion too, because an existing line may need another image when its
    // article has changed.
    LVITEM lvi;
    lvi.mask = LVIF_IMAGE;
    lvi.iItem = item;
    lvi.iImage = image;
    if (m_pCache)
        store.SetItem(lvi);
    else
        m_lcRighe->SetItem(lvi);
    text(1, article);
    // The row's key travels with the item; OnReordMag reads it back to find the database row.
    m_lcRighe->SetItemData(item, key);
    wxString unit;
    if (row.hasUM)
        if (auto found = m_mapUM.find(row.idUM); found != m_mapUM.end())
            unit = found->second;
    text(2, unit);
    text(3, FormatNumber(row.qt.value_or(0)));
    text(4, row.numLotto);
    // Columns 5 and 6 change with the layout: vehicle and first discount, or code and name of the
    // work. In the standard layout neither branch runs and the prices start at 5.
    if (m_bAutomezzi) {
        text(5, row.hasAutoCant ? VehicleText(row.idAutoCant) : wxString());
        text(6, FormatNumber(row.sconto1.value_or(0)));
    } else if (m_bContoLav && !IsInvoice() && m_nTipoDest >= 0 && m_nTipoDest <= 2) {
        wxString code;
        const wxString name = WorkText(row, code);
        text(5, code);
        text(6, name);
    }
    // Without invoicing there are no price columns to fill, and the cells made so far are handed
    // over by storeCells.
    if (!m_bFatturare)
        return;

    const docpages::PartyCurrency currency = RowCurrency();
    // The row's figures as the document's totals take them, in the currency shown.
    const auto real = [](const auto& value) { return value ? std::optional<double>(*value) : std::nullopt; };
    // The figures are widened to double with their nulls kept, then given to the same kind of
    // FigureRow the totals use.
    docpages::FigureRow stored;
    stored.prezzo = row.prezzo;
    stored.qt = real(row.qt);
    stored.sconti = {real(row.sconto1), real(row.sconto2), real(row.sconto3)};
    stored.provvigione = real(row.provvigione);
    std::optional<double> rate;
    if (row.hasIva)
        rate = VatRate(row.idIva);
    stored.aliquota = rate;
    // No rate is passed under Sistema(), where RowCurrency gives a default currency and there is
    // nothing to convert.
    const docpages::RowFigures f = docpages::FigureOfRow(
        stored, m_bAutomezzi, Sistema() ? std::nullopt : RowRate(currency.id));
    // Work layouts concern delivery notes alone: an invoice with m_bContoLav set still uses the
    // standard columns, provided m_bAutomezzi is off.
    const bool standard = !m_bAutomezzi && !(m_bContoLav && !IsInvoice());
    const COleCurrency price = f.price, line = f.gross, amount = f.net, tax = f.vat, commission = f.commission;
    const COleCurrency* discounts = f.discount.data();
    const COleCurrency totalDiscounts = f.discounts;
    auto money = [&currency](const COleCurrency& value) { return FormatCurrency(value, currency.symbol); };
    if (standard) {
        // The order of these cells is the order of columns 5 to 15: price, gross, three discounts,
        // their total, net, VAT rate, VAT, commission, and net plus VAT. A changed column order
        // must be followed here.
        const wxString cells[] = {money(price),          money(line),   money(discounts[0]),    money(discounts[1]),
                                  money(discounts[2]),   money(totalDiscounts), money(amount), FormatNumber(rate.value_or(0), 1),
                                  money(tax),            money(commission), money(amount + tax)};
        for (int n = 0; n < 11; ++n)
            text(5 + n, cells[n]);
        return;
    }
    // The five price columns are the last of the list and are counted from the right, since what
    // precedes them varies. With 12 columns base is 7 and the cells fill 7 to 11.
    const int base = m_lcRighe->GetColumnCount() - 5;
    const wxString cells[] = {money(price), money(amount), FormatNumber(rate.value_or(0), 1), money(tax), money(amount + tax)};
    for (int n = 0; n < 5; ++n)
        text(base + n, cells[n]);
}

// ---- totals ---------------------------------------------------------------------------------

void CThirdMov::GetTotal(COleCurrency& imponibile, COleCurrency& imposta, COleCurrency& provvigione,
                         COleCurrency& sconti, wxString& simbolo)
{
    // The null pointer makes the sums come from the document's rows in the database, not from the
    // list's texts.
    const docpages::RowSums sums = SumShownRows(nullptr, simbolo);
    imponibile = sums.taxable;
    imposta = sums.tax;
    provvigione = sums.commission;
    sconti = sums.discounts;
}

// Sums either the figures handed over or, with a null pointer, the rows stored in the database. An
// empty vector is not the same as null: it sums no rows and does not query them.
docpages::RowSums CThirdMov::SumShownRows(const std::vector<docpages::FigureRow>* rows, wxString& simbolo)
{
    docpages::PartyCurrency currency;
    if (!Sistema() && Record())
        currency = KindsPartyCurrency(false);
    // The symbol goes back with the sums so that the caller formats them in the currency they were
    // worked out in.
    simbolo = currency.symbol;
    // Summed from the rows in the party's currency, so that the rows shown add up to the totals.
    const std::optional<double> cambio = CurrencyRate(currency.id);
    return rows ? docpages::SumRows(*rows, m_bAutomezzi, cambio)
                : docpages::SumDocumentRows(m_session, m_lIDDitta, DocumentKey(), IsInvoice(), m_bAutomezzi, cambio);
}

// The total shown is taxable plus tax: 100 and 22 give 122. Passing rows already read spares the
// query for them.
void CThirdMov::ShowTotals(const std::vector<docpages::FigureRow>* rows)
{
    wxString simbolo;
    const docpages::RowSums sums = SumShownRows(rows, simbolo);
    SetText(IDC_EDIT_IMPONIBILE, FormatCurrency(sums.taxable, simbolo));
    SetText(IDC_EDIT_IMPOSTA, FormatCurrency(sums.tax, simbolo));
    SetText(IDC_EDIT_TOTALE, FormatCurrency(sums.taxable + sums.tax, simbolo));
}

// To be called after a row has been written or removed, since it sums the stored rows; OnReordMag
// and OnImportRow do so last.
void CThirdMov::UpdateTotal()
{
    ShowTotals(nullptr);
}
