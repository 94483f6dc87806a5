// The rows list sorted by a column title, grouped by equal article data and with kits shown
// as their components. Grouping and explosion change only what the list shows: while either
// is on, nothing of the list may be written back, so the writing commands are off.
#include "docpages/ThirdMov.h"

#include "framework/HeaderSort.h"
#include "articles/ArticleImages.h"
#include "data/ConvertValuta.h"
#include "docpages/ThirdMovSort.h"
#include "framework/BoundQuery.h"
#include "ui/HeaderCtrl.h"
#include "utl/Format.h"

#include <wx/toolbar.h>

namespace {

// A column with any status but OK, a null one included, reads as an empty string.
wxString Text(const shvw::CBoundQuery& query, DBORDINAL column)
{
    std::wstring text;
    return query.GetValue(column, text) == DBSTATUS_S_OK ? wxString(text) : wxString();
}

} // namespace

// The two mode buttons show whether their mode is on.
void CThirdMov::BindRowModes()
{
    // The tools are deleted and inserted again as check tools at the same place. Position, label,
    // tip and bitmap are copied first, because DeleteTool destroys the tool they come from.
    for (int id : {ID_GROUP_ROW, ID_ESPLOSIONE}) {
        const int pos = m_hTbRighe->GetToolPos(id);
        const wxToolBarToolBase* tool = m_hTbRighe->FindById(id);
        const wxString label = tool->GetLabel(), tip = tool->GetShortHelp();
        const wxBitmap bitmap = tool->GetNormalBitmap();
        m_hTbRighe->DeleteTool(id);
        m_hTbRighe->InsertTool(static_cast<size_t>(pos), id, label, bitmap, wxNullBitmap, wxITEM_CHECK, tip);
    }
    m_hTbRighe->Realize();
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnGroupRow(); }, ID_GROUP_ROW);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnEsplosione(); }, ID_ESPLOSIONE);
    Bind(wxEVT_HDN_ITEMCLICK, &CThirdMov::OnHdnItemclickListRows, this);
}

docpages::RowLayout CThirdMov::ShownLayout() const
{
    // The cast holds only while CurrentLayout numbers the layouts in the order of RowLayoutKind: 0
    // standard, 1 vehicle, 2 site.
    return {IsInvoice(), static_cast<docpages::RowLayoutKind>(CurrentLayout()), m_bFatturare, m_nTipoDest};
}

// ---- sort ----------------------------------------------------------------------------------------

void CThirdMov::SortItems(int nColumn, BOOL bAscending)
{
    if (!m_lcRighe || m_lcRighe->GetItemCount() < 2)
        return;
    shvw::CWaitCursor wait;
    // The stored rows are reordered directly, behind the control's back, so RowsChanged has to
    // follow.
    docpages::SortRows(m_lcRighe->Rows(), nColumn, docpages::RowCellKind(ShownLayout(), nColumn), bAscending);
    m_lcRighe->RowsChanged();
}

void CThirdMov::OnHdnItemclickListRows(CHeaderEvent& event)
{
    // A click on another list's header is passed on to whoever handles it.
    if (event.GetEventObject() != m_hdrRighe.GetSafeHwnd()) {
        event.Skip();
        return;
    }
    const int column = event.GetItem();
    if (column < 0 || column >= m_lcRighe->GetColumnCount())
        return;
    const bool ascending = SortByTitleClick(m_hdrRighe, column, m_lcRighe->GetColumnCount());
    // Notifications are off while the selection is taken away and put back, so that the move of a
    // row is not taken for the user choosing another one.
    m_bNotify = false;
    const int selected = m_lcRighe->GetNextItem(-1, LVNI_SELECTED);
    // The selected row is remembered by its item data, the row's key, since its position changes
    // with the sort.
    const LPARAM remembered = selected >= 0 ? m_lcRighe->GetItemData(selected) : 0;
    if (selected >= 0)
        m_lcRighe->SetItemState(selected, 0, LVIS_SELECTED | LVIS_FOCUSED);
    SortItems(column, ascending);
    // The first row with the remembered key is selected. In an exploded list the components of a
    // kit all carry the key of their kit row, so the selection can land on another component of
    // the same kit.
    for (int i = 0; selected >= 0 && i < m_lcRighe->GetItemCount(); ++i)
        if (m_lcRighe->GetItemData(i) == remembered) {
            m_lcRighe->SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            m_lcRighe->EnsureVisible(i, false);
            break;
        }
    m_bNotify = true;
    m_lcRighe->Refresh();
}

// ---- modes ---------------------------------------------------------------------------------------

// Insert, delete, save and placement: off while a mode is on, back when both are off and a
// row is selected. Placement comes back only where the causal offers it.
void CThirdMov::EnableWritingCommands()
{
    const bool enable = !m_bRaggruppate && !m_bEsplose && m_lcRighe->GetNextItem(-1, LVNI_SELECTED) >= 0;
    for (int id : {ID_SAVE_ROW, ID_DELETE_ROW, ID_ADD_ROW})
        EnableTool(id, enable);
    EnableTool(ID_REORD_MAG, enable && PlacementOffered());
}

bool CThirdMov::PlacementOffered() const
{
    // With m_nTipoDa at 3 the vehicles flag does not matter; m_nTipoA at 2 counts only when
    // m_bAutomezzi is off.
    return m_nTipoDa == 3 || (!m_bAutomezzi && m_nTipoA == 2);
}

// A mode switched: its button shows it, and the writing commands follow both modes.
void CThirdMov::ToggleMode(bool& mode, int command)
{
    // The flag is one of the two members EnableWritingCommands reads, so it must flip before that
    // call.
    mode = !mode;
    SetToolState(command, mode ? kToolStatePressed : kToolStateEnabled);
    EnableWritingCommands();
}

void CThirdMov::OnGroupRow()
{
    // With explosion on, the list is read again exploded in both directions, which also undoes a
    // grouping. Grouping then works on the components. With explosion off, switching on groups the
    // rows already shown, and switching off reads them again.
    ToggleMode(m_bRaggruppate, ID_GROUP_ROW);
    if (m_bEsplose)
        ExplodeRows();
    if (m_bRaggruppate)
        GroupRows();
    else if (!m_bEsplose)
        UnGroupRows();
}

void CThirdMov::OnEsplosione()
{
    // Both directions read the rows again and so lose the grouping, which is why it is applied
    // once more at the end if its mode is on.
    ToggleMode(m_bEsplose, ID_ESPLOSIONE);
    if (m_bEsplose)
        ExplodeRows();
    else
        UnExplodeRows();
    if (m_bRaggruppate)
        GroupRows();
}

// Rows renumbered and the header's sort applied again.
void CThirdMov::ListTail()
{
    // Numbers are given before the sort, so they follow the order in which the rows were loaded or
    // grouped, not the sorted one.
    docpages::NumberRows(m_lcRighe->Rows());
    // The first column marked as sorted decides; with no marked column the rows stay as they are.
    for (int n = 0; n < m_lcRighe->GetColumnCount(); ++n)
        if (m_hdrRighe.IsAscending(n) || m_hdrRighe.IsDescending(n)) {
            SortItems(n, m_hdrRighe.IsAscending(n));
            break;
        }
    // Still needed after SortItems, which returns without a refresh when there are fewer than two
    // rows and is not called at all when no column is marked.
    m_lcRighe->RowsChanged();
}

// Empties the list and fills it from the database, keeping the horizontal scroll. `tail` is false
// when the other mode is on: its own step follows and ends with ListTail, so the numbering and
// sort would be done twice.
void CThirdMov::ReloadRows(bool explode, bool tail)
{
    shvw::CWaitCursor wait;
    const int scrollX = m_lcRighe->GetScrollX();
    m_lcRighe->DeleteAllItems();
    ShowDocumentRows(explode);
    if (tail)
        ListTail();
    // Scroll is given the distance still to go, not the position: a saved 120 with the list now at
    // 0 gives 120.
    if (m_lcRighe->GetScrollX() != scrollX)
        m_lcRighe->Scroll(wxSize(scrollX - m_lcRighe->GetScrollX(), 0));
}

void CThirdMov::UnGroupRows()
{
    ReloadRows(false, !m_bEsplose);
}

void CThirdMov::UnExplodeRows()
{
    ReloadRows(false, !m_bRaggruppate);
}

void CThirdMov::ExplodeRows()
{
    ReloadRows(true, !m_bRaggruppate);
}

void CThirdMov::GroupRows()
{
    if (m_lcRighe->GetItemCount() < 2)
        return;
    shvw::CWaitCursor wait;
    // Only an invoiceable layout has money columns, so only there is a currency symbol needed.
    const wxString symbol = m_bFatturare ? RowCurrency().symbol : wxString();
    docpages::GroupListRows(m_lcRighe->Rows(), docpages::RowGroupColumns(ShownLayout()), symbol);
    // Merging changes the number of rows, so they are numbered and sorted again.
    ListTail();
}

// The articles, variants and VAT codes the document's rows name come with the rows, joined in
// the one statement that reads them, into the cache where a row's look-up finds them
// (ReadArticle, ReadVariant, VatRate): on a server each look-up of its own was a round trip, a
// thousand and more for a long note. Each key the rows name is there, one that names nothing
// (another company's, one deleted) as not found, as its own look-up would have found it.
void CThirdMov::CacheLookups(const shvw::CBoundQuery& rows, LookupCache& cache)
{
    // The column numbers here are those of the SELECT in ShowDocumentRows: 1 to 15 from the row,
    // 16 to 18 from the article, 19 and 20 from the variant, 21 and 22 from the VAT code. A change
    // to that list must be made here too.
    if (const auto id = Get<LONG>(rows, 2)) {
        // operator[] creates the entry empty, and an empty entry is what records "not found". It
        // is filled only if the joined key in column 16 has a value, that is, if the LEFT JOIN met
        // an article of the company.
        std::optional<Article>& article = cache.articles[*id];
        if (!article && Get<LONG>(rows, 16)) {
            article.emplace();
            std::wstring text;
            if (rows.GetValue(17, text) == DBSTATUS_S_OK)
                article->descrizione = text;
            // An article of Tipo 5 is a kit; ShowComponent applies the same test.
            article->kit = Get<LONG>(rows, 18) == 5;
        }
    }
    if (const auto id = Get<LONG>(rows, 8)) {
        std::optional<wxString>& variant = cache.variants[*id];
        if (!variant && Get<LONG>(rows, 19)) {
            std::wstring text;
            // A variant that exists without a description is stored as an empty text, which stays
            // distinct from an empty optional, the mark of a variant not found.
            variant = rows.GetValue(20, text) == DBSTATUS_S_OK ? wxString(text) : wxString();
        }
    }
    // The rate is empty both when the code was not met and when its value is null.
    if (const auto id = Get<LONG>(rows, 5))
        cache.vat[*id] = Get<LONG>(rows, 21) ? Get<double>(rows, 22) : std::nullopt;
}

// The document's rows in row order, each as FillRow shows it or, exploded, a kit row as its
// components; one read for the whole document.
void CThirdMov::ShowDocumentRows(bool explode)
{
    const bool invoice = IsInvoice();
    shvw::CBoundQuery rows;
    LookupCache cache;
    // The cache lives on this stack frame, so the pointer must be cleared before the method ends;
    // it is valid only while the rows are being shown.
    m_pCache = &cache;
    m_loadedFigures.clear();
    if (m_pActivation)
        m_pActivation->first.reset();
    // Both statements return their columns in the same order, so one set of column numbers serves
    // invoices and delivery notes. The parameters are the company for the articles, the company
    // for the VAT codes and the document's key. The LEFT JOINs keep rows whose article, variant or
    // VAT code is not found.
    if (Record() &&
        shvw::OpenBound(rows, m_session,
                        invoice ? L"SELECT s.Descrizione, s.IDArticolo, s.IDAutomezzo, s.IDFattura, s.IDIva, s.IDSottoFattura, "
                                  L"s.IDUM, s.IDVariante, s.NumLotto, s.Prezzo, s.Provvigione, s.Qt, s.Sconto1, s.Sconto2, "
                                  L"s.Sconto3, a.IDArticolo, a.Descrizione, a.Tipo, v.IDVarArt, v.Descrizione, i.IDIva, "
                                  L"i.Valore FROM SottoFatture s LEFT JOIN Articoli a ON a.IDArticolo = s.IDArticolo AND "
                                  L"a.IDDitta = ? LEFT JOIN VarArt v ON v.IDVarArt = s.IDVariante LEFT JOIN Iva i ON "
                                  L"i.IDIva = s.IDIva AND i.IDDitta = ? WHERE s.IDFattura = ? ORDER BY s.IDSottoFattura"
                                : L"SELECT s.Descrizione, s.IDArticolo, s.IDAutoCant, s.IDBolla, s.IDIva, s.IDSottoBolla, "
                                  L"s.IDUM, s.IDVariante, s.NumLotto, s.Prezzo, s.Provvigione, s.Qt, s.Sconto1, s.Sconto2, "
                                  L"s.Sconto3, a.IDArticolo, a.Descrizione, a.Tipo, v.IDVarArt, v.Descrizione, i.IDIva, "
                                  L"i.Valore FROM SottoBolle s LEFT JOIN Articoli a ON a.IDArticolo = s.IDArticolo AND "
                                  L"a.IDDitta = ? LEFT JOIN VarArt v ON v.IDVarArt = s.IDVariante LEFT JOIN Iva i ON "
                                  L"i.IDIva = s.IDIva AND i.IDDitta = ? WHERE s.IDBolla = ? ORDER BY s.IDSottoBolla",
                        {LONG(m_lIDDitta), LONG(m_lIDDitta), DocumentKey()}) == S_OK) {
        m_lcRighe->SetRedraw(false);
        int item = 0;
        for (HRESULT hr = rows.MoveFirst(); hr == S_OK; hr = rows.MoveNext()) {
            Row row;
            LONG key = 0;
            // A row without a readable key or columns is passed over and takes no place in the
            // list, as item does not advance.
            if (rows.GetValue(6, key) != DBSTATUS_S_OK || !ReadRowColumns(rows, row))
                continue;
            CacheLookups(rows, cache);
            // Only the first readable row is kept, with its key: `first` was reset above and is
            // filled once for each load.
            if (m_pActivation && !m_pActivation->first)
                m_pActivation->first.emplace(key, row);
            // One set of figures for each document row, taken before any explosion, so a kit adds
            // one however many components it shows.
            if (m_bFatturare)
                m_loadedFigures.push_back(ReadFigureColumns(rows));
            // The number of lines shown tells how far to advance. A kit of 3 components at item 4
            // fills 4 to 6 and the next row goes to 7; with 0 the row is shown as an ordinary one.
            const int components = explode ? ShowKitRow(item, key, row) : 0;
            if (components > 0)
                item += components;
            else
                ShowRow(item++, key, row);
        }
        m_lcRighe->RowsChanged();
        m_lcRighe->SetRedraw(true);
    }
    m_pCache = nullptr;
}

// ---- kits ----------------------------------------------------------------------------------------

int CThirdMov::ShowKitRow(int nItem, LONG key, const Row& row)
{
    // The two flags tell a null variant or unit from a stored value.
    struct Component {
        LONG idArticolo = 0, idUM = 0, idVariante = 0;
        bool hasUM = false, hasVariante = false;
        std::optional<double> qt;
    };
    std::vector<Component> components;
    shvw::CBoundQuery kit;
    // What counts as a kit here is having components in ArtInKit, not the article's Tipo.
    // Returning 0, for a row without an article, a failed read or no components, makes the caller
    // show the row itself.
    if (row.idArticolo <= 0 ||
        shvw::OpenBound(kit, m_session,
                        L"SELECT IDArticolo, IDArtInKit, IDKit, IDVariante, Qt, IDUM FROM ArtInKit WHERE IDKit = ?",
                        {row.idArticolo}) != S_OK)
        return 0;
    for (HRESULT hr = kit.MoveFirst(); hr == S_OK; hr = kit.MoveNext()) {
        Component c;
        c.idArticolo = Get<LONG>(kit, 1).value_or(0);
        c.hasVariante = kit.GetValue(4, c.idVariante) == DBSTATUS_S_OK;
        c.qt = Get<double>(kit, 5);
        c.hasUM = kit.GetValue(6, c.idUM) == DBSTATUS_S_OK;
        components.push_back(c);
    }
    if (components.empty())
        return 0;
    long count = 1;
    if (!IsInvoice()) {
        shvw::CBoundQuery counted;
        if (shvw::OpenBound(counted, m_session, L"SELECT COUNT(IDArticolo) FROM ArtInKit WHERE IDKit = ?",
                            {row.idArticolo}) == S_OK &&
            counted.MoveFirst() == S_OK)
            count = std::max<long>(1, Get<LONG>(counted, 1).value_or(1));
    }
    // A missing variant or unit is passed on as 0, which ShowComponent takes to mean none.
    for (const Component& c : components)
        ShowComponent(nItem++, key, row, c.idArticolo, c.hasVariante ? c.idVariante : 0, c.hasUM ? c.idUM : 0, c.qt, count);
    return static_cast<int>(components.size());
}

void CThirdMov::ShowComponent(int nItem, LONG key, const Row& row, LONG idArticolo, LONG idVariante, LONG idUM,
                              std::optional<double> qt, long count)
{
    const bool invoice = IsInvoice();
    // The component's article and, when it names one, its variant.
    bool kit = false;
    wxString codice, descrizione;
    LONG idUMBase = 0;
    bool hasUMBase = false;
    float pesoSpec = 0;
    shvw::CBoundQuery article;
    // An article of another company is not found, and its code, description and specific weight
    // stay empty or zero.
    if (idArticolo > 0 &&
        shvw::OpenBound(article, m_session,
                        L"SELECT Codice, Descrizione, IDUMBase, PesoSpec, Tipo FROM Articoli WHERE IDDitta = ? AND "
                        L"IDArticolo = ?",
                        {LONG(m_lIDDitta), idArticolo}) == S_OK &&
        article.MoveFirst() == S_OK) {
        codice = Text(article, 1);
        descrizione = Text(article, 2);
        hasUMBase = article.GetValue(3, idUMBase) == DBSTATUS_S_OK;
        pesoSpec = Get<float>(article, 4).value_or(0);
        kit = Get<LONG>(article, 5) == 5;
    }
    bool variant = false;
    wxString varCodice, varDescrizione;
    shvw::CBoundQuery var;
    if (idArticolo > 0 && idVariante &&
        shvw::OpenBound(var, m_session,
                        L"SELECT Codice, CodArt, Descrizione, Foto, IDArticolo, IDVarArt, Notes, Prezzo FROM VarArt "
                        L"WHERE IDVarArt = ?",
                        {idVariante}) == S_OK &&
        var.MoveFirst() == S_OK) {
        variant = true;
        varCodice = Text(var, 1);
        varDescrizione = Text(var, 3);
    }
    // Without an article the component shows its kit row's description. For article A1 "Tubo" with
    // variant V2 "rosso", a delivery note shows "Tubo --> rosso" and an invoice "[V2] Tubo
    // (rosso)"; without the variant the invoice shows "[A1] Tubo".
    wxString text = row.descrizione;
    if (idArticolo > 0) {
        if (!invoice) {
            text = descrizione;
            if (variant)
                text += wxString::Format(" --> %s", varDescrizione);
        } else if (variant) {
            text = wxString::Format("[%s]", varCodice);
            if (!descrizione.empty())
                text += wxString::Format(" %s", descrizione);
            if (!varDescrizione.empty())
                text += wxString::Format(" (%s)", varDescrizione);
        } else {
            text = wxString::Format("[%s]", codice);
            if (!descrizione.empty())
                text += wxString::Format(" %s", descrizione);
        }
    }
    const int image = variant ? (kit ? AIM_KIT_VARIANT : AIM_VARIANT) : (kit ? AIM_KIT : AIM_ARTICLE);

    CListRows& store = m_lcRighe->Rows();
    const int item = store.InsertItem(nItem, wxString::Format("%d", nItem + 1), image);
    // Every component carries the key of the kit row it came from, so item data is not unique in
    // an exploded list.
    store.SetItemData(item, key);
    auto cell = [&](int column, const wxString& value) { store.SetItemText(item, column, value); };
    cell(1, text);
    // A unit that m_mapUM does not know leaves the cell empty.
    wxString unit;
    if ((invoice ? row.hasUM : idUM != 0))
        if (auto sigla = m_mapUM.find(idUM); sigla != m_mapUM.end())
            unit = sigla->second;
    cell(2, unit);
    // Kits on the row times pieces in a kit: 3 kits of 2 pieces show 6. A missing quantity on
    // either side gives 0.
    const double quantity = row.qt.value_or(0) * qt.value_or(0);
    cell(3, FormatNumber(quantity, 0));
    cell(4, row.numLotto);
    // In the vehicle layout column 6 is the meter reading, and it is kept in sconto1. That is why
    // the discounts below are skipped for vehicles.
    if (m_bAutomezzi) {
        cell(5, row.hasAutoCant ? ComponentVehicleText(row.idAutoCant) : wxString());
        cell(6, FormatNumber(row.sconto1.value_or(0), 0));
    }
    // Without invoicing the layout has no price columns, so the cells below would not exist.
    if (!m_bFatturare)
        return;

    const docpages::PartyCurrency currency = RowCurrency();
    COleCurrency price;
    // If the kit row has no price, the component's stays zero, on an invoice too, where the amount
    // would otherwise come from FindBestPrice.
    if (row.prezzo) {
        if (!invoice) {
            price = ConvertCurrency(*row.prezzo, qt.value_or(0) * static_cast<double>(count));
            if (row.idUM != idUM && pesoSpec != 0)
                price = ConvertCurrency(price, pesoSpec);
        } else {
            price = idVariante > 0 ? FindBestPrice(idVariante, true) : FindBestPrice(idArticolo, false);
            if ((!hasUMBase || idUMBase != idUM) && pesoSpec != 0)
                price = ConvertCurrency(price, pesoSpec);
        }
        if (!Sistema())
            price = ConvertValuta(price, currency.id, 0, m_session);
    }
    auto money = [&currency](const COleCurrency& value) { return FormatCurrency(value, currency.symbol); };
    // longSet stands for the eleven price columns from 5 to 15. Otherwise the prices are the last
    // five columns, found from the end because the columns before them vary: 12 columns put price
    // at 7, taxable at 8, VAT at 9, tax at 10 and total at 11.
    const bool longSet = !m_bAutomezzi && !(m_bContoLav && !invoice);
    const int base = longSet ? 5 : m_lcRighe->GetColumnCount() - 5;
    cell(base, money(price));
    COleCurrency amount = MulCurrency(price, quantity);
    COleCurrency totalDiscount;
    if (!m_bAutomezzi) {
        const std::optional<float> rates[] = {row.sconto1, row.sconto2, row.sconto3};
        if (longSet)
            cell(6, money(amount));
        // Each discount applies to what the one before left. With rates 0.10 and 0.05, 100 becomes
        // 90 and then 85.50, and the total discount is 14.50. The sums run for the short set too,
        // which has no discount columns but whose taxable amount must include them.
        for (int n = 0; n < 3; ++n) {
            const double rate = rates[n].value_or(0);
            const COleCurrency discount = MulCurrency(amount, rate);
            amount -= discount;
            totalDiscount += discount;
            if (longSet)
                cell(7 + n, FormatNumber(rate, 1));
        }
        if (longSet)
            cell(10, money(totalDiscount));
    }
    const int taxable = longSet ? 11 : base + 1;
    cell(taxable, money(amount));
    // A row without a VAT code shows zero tax and a total equal to the taxable amount. A code
    // whose rate is not found leaves VAT, tax and total empty.
    if (!row.hasIva) {
        cell(taxable + 1, FormatNumber(0, 1));
        cell(taxable + 2, money(COleCurrency()));
        cell(longSet ? 15 : base + 4, money(amount));
    } else if (const std::optional<double> rate = VatRate(row.idIva)) {
        // The rate is a fraction: 85.50 at 0.22 gives a tax of 18.81 and a total of 104.31.
        const COleCurrency tax = MulCurrency(amount, *rate);
        cell(taxable + 1, FormatNumber(*rate, 1));
        cell(taxable + 2, money(tax));
        cell(longSet ? 15 : base + 4, money(amount + tax));
    }
    // Provvigione sits between tax and total in the long set, which is why the total goes to 15
    // there and not next to the tax.
    if (longSet)
        cell(14, FormatNumber(row.provvigione.value_or(0), 1));
}

// A component repeats its kit row's vehicle: a delivery note by name and plate, an invoice
// as its rows show a vehicle.
wxString CThirdMov::ComponentVehicleText(LONG id)
{
    if (IsInvoice())
        return VehicleText(id);
    shvw::CBoundQuery query;
    // The company is part of the condition, so a vehicle of another one gives an empty text.
    if (shvw::OpenBound(query, m_session, L"SELECT Nome, Targa FROM Automezzi WHERE IDDitta = ? AND IDAutomezzo = ?",
                        {LONG(m_lIDDitta), id}) != S_OK ||
        query.MoveFirst() != S_OK)
        return wxString();
    return Text(query, 1) + wxString::Format(" [%s]", Text(query, 2));
}
