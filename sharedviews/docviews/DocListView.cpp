/*
 * Supplies what the document list views share: it turns the text typed for a column into a query
 * filter, fills a side list with the rows of the one selected document, and prints the selection.
 * The functions in docviews work from a DocDef, which names the tables, keys and kind of rows, so
 * one code path serves notes, invoices and orders. Printing runs in a fixed order:
 * OnPreparePrinting plans the pages into members, OnPrint reads that plan page by page, and
 * OnEndPrinting clears it. When the template's form is a document each document gets its own
 * pages; otherwise the selected documents are printed as a list by the base class.
 */
#include "docviews/DocListView.h"
#include "docpages/DocFigures.h"
#include "docviews/DocSheet.h"
#include "docviews/MovementPrint.h"

#include "HelpVideo.h"
#include "ViewProtocol.h"

#include "utl/Filter.h"
#include "utl/Format.h"
#include "win/currency.h"
#include "win/msgbox.h"
#include "win/profile.h"

#include "ui/ListCtrl.h"

#include "DrawObj.h"
#include "ModelliDoc.h"
#include "print/PrintJob.h"

#include <algorithm>

namespace docviews {

namespace {

using listquery::Filter;

// The to-be-invoiced flag: "si" and "no" exactly; another text filters nothing but stays the
// column's filter. The layout keeps the condition in its engine's words.
Filter YesNoFilter(const char* column, const wxString& text)
{
    // Still empty when returned for any other text, so the query gets no condition from it.
    Filter f;
    if (text != "si" && text != "no")
        return f;
    const bool yes = text == "si";
    f.sql = std::string(column) + (yes ? " <> 0" : " = 0");
    // Two texts are built because the query and the layout's condition may spell the flag
    // differently. "no" always gives " = 0" in the SQL, while the layout's condition reads " = 0"
    // when the profile's DBMSType is 3 and " = FALSE" otherwise. "si" becomes " <> 0" in the SQL,
    // so any non-zero stored value counts as yes.
    const bool server = GetAppProfile().GetProfileInt("Application", "DBMSType", 0) == 3;
    f.fileCondition = wxString(column) + " = " + (server ? (yes ? "1" : "0") : (yes ? "TRUE" : "FALSE"));
    return f;
}

} // namespace

// An index outside the columns or an empty text gives an empty filter. The yes/no column is
// recognised by its index before the filter type is looked at, so whatever type its descriptor
// carries has no effect here.
Filter MakeFilter(const DocDef& def, int index, const wxString& text, bool search)
{
    const std::vector<registers::ListColumn>& columns = def.list.columns;
    if (index < 0 || index >= static_cast<int>(columns.size()) || text.empty())
        return {};
    const registers::ListColumn& column = columns[static_cast<size_t>(index)];
    if (index == def.yesNoColumn)
        return YesNoFilter(column.name, text);
    switch (column.filterType) {
    // The same date text goes through a different parser when it comes from a search than when it
    // is a column filter; the caller's `search` flag alone decides. The other column types ignore
    // that flag.
    case FILTER_DATE:
        return search ? registers::DateSearch(column.name, text) : registers::PeriodDateFilter(column.name, text);
    case FILTER_CURRENCY:
    case FILTER_INTEGER: return listquery::ComparisonFilter(column.name, column.filterType, text);
    default: return listquery::EscapedPrefixFilter(column.name, text);
    }
}

listquery::Columns QueryColumns(const DocDef& def, const registers::CRegisterRows& rows, long idDitta,
                                const SYSTEMTIME& from, const SYSTEMTIME& to, int searched)
{
    listquery::Columns columns = rows.QueryColumns(idDitta);
    const DocDef* doc = &def;
    const bool search = searched >= 0;
    // The lambda outlives this call inside the returned columns and holds only a pointer to the
    // definition, so `def` must live as long as they do. The search flag is copied: a set built
    // with a searched column of 0 or more keeps treating dates as searches.
    columns.makeFilter = [doc, search](int index, const wxString& text) { return MakeFilter(*doc, index, text, search); };
    registers::SetReplaceablePeriod(columns, def.dateColumn, kDateColumn, from, to);
    return columns;
}

namespace {

// The side list's statement: each row with its article and variant, its unit and (invoices)
// the rate of its VAT code; the article and the VAT code of the view's company.
std::string SideRowsSql(const DocDef& def)
{
    // The selected columns must stay in the order of SideColumn, which reads them by position. An
    // order's statement ends at Qt, a note's adds the row's own description, and an invoice's goes
    // on to the VAT rate. The placeholders come in the order company, company again (invoices
    // only), document, and ReadSideRows fills them in that order. The outer joins keep a row whose
    // article, variant, unit or VAT code is not found.
    const std::string rows = def.rowsTable;
    const bool invoice = def.rows == RowsKind::Invoice;
    std::string sql = "SELECT " + rows + ".IDArticolo, Articoli.Codice, Articoli.Descrizione, " + rows +
                      ".IDVariante, VarArt.Codice, VarArt.Descrizione, " + rows + ".IDUM, UnMis.Sigla, " + rows + ".Qt";
    if (def.rows != RowsKind::Order)
        sql += ", " + rows + ".Descrizione";
    if (invoice)
        sql += ", " + rows + ".Prezzo, " + rows + ".Sconto1, " + rows + ".Sconto2, " + rows + ".Sconto3, Iva.Valore";
    sql += " FROM " + rows + " LEFT JOIN Articoli ON Articoli.IDArticolo = " + rows +
           ".IDArticolo AND Articoli.IDDitta = ? LEFT JOIN VarArt ON VarArt.IDVarArt = " + rows + ".IDVariante AND " +
           rows + ".IDVariante > 0 LEFT JOIN UnMis ON UnMis.IDUM = " + rows + ".IDUM";
    if (invoice)
        sql += " LEFT JOIN Iva ON Iva.IDIva = " + rows + ".IDIva AND Iva.IDDitta = ?";
    return sql + " WHERE " + rows + "." + def.rowsDocument + " = ? ORDER BY " + rows + "." + def.rowsKey;
}

// Positions in the statement of SideRowsSql, counted from 0. Those after kQt do not exist for
// orders, and those after kOwnDescr exist for invoices only, so reading them needs a check of the
// row kind first.
enum SideColumn { kArt, kArtCode, kArtDescr, kVariant, kVarCode, kVarDescr, kUnit, kSigla, kQt, kOwnDescr,
                  kPrezzo, kSconto1, kSconto2, kSconto3, kIvaValore };

// Net of price × quantity with the discounts one after the other, its VAT, the total: the row's
// figures as the invoice takes them.
void InvoiceAmounts(db::Statement& st, SideRow& row)
{
    // Keeps a NULL apart from a stored zero, so the figures' calculation is told that a discount,
    // quantity or rate is missing rather than 0.
    const auto real = [&st](int column) {
        return st.IsNull(column) ? std::nullopt : std::optional<double>(st.GetDouble(column));
    };
    docpages::FigureRow stored;
    if (!st.IsNull(kPrezzo))
        stored.prezzo = COleCurrency::FromScaled(st.GetCurrency(kPrezzo));
    stored.qt = real(kQt);
    stored.sconti = {real(kSconto1), real(kSconto2), real(kSconto3)};
    stored.aliquota = real(kIvaValore);
    const docpages::RowFigures f = docpages::FigureOfRow(stored, false, std::nullopt);
    // Fills cells 2, 4, 5 and 6 of an invoice row; cell 3, the quantity with its unit, is left to
    // ReadSideRow.
    row[2] = FormatCurrency(f.price, wxString());
    row[4] = FormatCurrency(f.net, wxString());
    row[5] = FormatCurrency(f.vat, wxString());
    row[6] = FormatCurrency(f.net + f.vat, wxString());
}

SideRow ReadSideRow(const DocDef& def, db::Statement& st)
{
    const bool invoice = def.rows == RowsKind::Invoice;
    // The width fixes the meaning of the cells: code, description and quantity for notes and
    // orders; code, description, price, quantity, net, VAT and total for invoices.
    SideRow row(invoice ? 7 : 3);
    if (!st.IsNull(kArt)) {
        wxString description = registers::ColumnText(st, kArtDescr);
        row[0] = registers::ColumnText(st, kArtCode);
        // A variant read replaces the article's code with its own and adds its description.
        if (!st.IsNull(kVariant) && st.GetInt(kVariant) > 0) {
            if (!st.IsNull(kVarCode))
                row[0] = registers::ColumnText(st, kVarCode);
            if (!st.IsNull(kVarDescr))
                description += " --> " + registers::ColumnText(st, kVarDescr);
        }
        row[1] = description;
    } else if (def.rows != RowsKind::Order) {
        // A row without an article shows the description written on it. Orders are excluded
        // because their statement does not select that column, so their cell stays empty.
        row[1] = registers::ColumnText(st, kOwnDescr);
    }
    // The quantity appears only together with its unit: a row lacking either, or whose unit has no
    // symbol, leaves the cell empty. It is cell 3 for invoices because the price takes cell 2.
    if (!st.IsNull(kUnit) && !st.IsNull(kQt) && !st.IsNull(kSigla))
        row[invoice ? 3 : 2] = registers::ColumnText(st, kSigla) + " " + FormatNumber(st.GetDouble(kQt), 0);
    if (invoice)
        InvoiceAmounts(st, row);
    return row;
}

} // namespace

std::vector<SideRow> ReadSideRows(const DocDef& def, const db::CSession& session, long idDitta, long idDocument)
{
    std::vector<SideRow> out;
    // One value for each placeholder, in the order they stand in the statement: the invoice's VAT
    // join needs the company a second time, before the document. Adding a placeholder to
    // SideRowsSql means adding its value at the same place here.
    std::vector<SqlParam> params{registers::IntParam(idDitta)};
    if (def.rows == RowsKind::Invoice)
        params.push_back(registers::IntParam(idDitta));
    params.push_back(registers::IntParam(idDocument));
    const std::unique_ptr<db::Statement> st = registers::RunBound(session, SideRowsSql(def), params);
    if (!st)
        return out;
    // Anything but S_OK ends the reading, a failure as much as the end of the rows, and the rows
    // read so far are returned.
    while (st->MoveNext() == S_OK)
        out.push_back(ReadSideRow(def, *st));
    return out;
}

// Gives each document its own run of pages; `ids` and `firstRows` grow together, one entry per
// page. With 10 slots a page, a document of 25 rows takes (25 + 9) / 10 = 3 pages: its id is
// entered three times, with first rows 0, 10 and 20. A document whose rows cannot be counted, or
// that has none, gets no page, and with no slots the plan is empty.
PrintPlan PlanDocumentPages(const std::vector<long>& ids, const RowCounter& count, int perPage)
{
    PrintPlan plan;
    if (perPage <= 0)
        return plan;
    for (long id : ids) {
        const std::optional<long> rows = count(id);
        if (!rows || *rows <= 0)
            continue;
        const long pages = (*rows + perPage - 1) / perPage;
        for (long j = 0; j < pages; ++j) {
            plan.ids.push_back(id);
            // The first row's index is kept in 16 bits, as the page entry carries it.
            plan.firstRows.push_back((j * perPage) & 0xFFFF);
        }
        plan.pages += static_cast<int>(pages);
    }
    return plan;
}

// Here the documents themselves fill the slots, so `ids` holds each once and `firstRows` stays
// empty: 25 documents at 10 a page make 3 pages.
PrintPlan PlanListPages(const std::vector<long>& ids, int perPage)
{
    PrintPlan plan;
    plan.ids = ids;
    // A template without a data field in its body band has no slot: no page rather than a
    // division by zero.
    if (perPage > 0)
        plan.pages = static_cast<int>((ids.size() + static_cast<size_t>(perPage) - 1) / static_cast<size_t>(perPage));
    return plan;
}

// Null when the count cannot be read, which PlanDocumentPages treats like a document without rows.
std::optional<long> CountDocumentRows(const DocDef& def, const db::CSession& session, long id)
{
    const std::string sql = std::string("SELECT COUNT(") + def.rowsKey + ") FROM " + def.rowsTable + " WHERE " +
                            def.rowsDocument + " = ?";
    const std::unique_ptr<db::Statement> st = registers::RunBound(session, sql, {registers::IntParam(id)});
    if (!st || st->MoveNext() != S_OK || st->IsNull(0))
        return std::nullopt;
    return static_cast<long>(st->GetInt(0));
}

} // namespace docviews

CDocListView::CDocListView(const docviews::DocDef& def) : CRegisterListView(def.list), m_doc(def)
{
    // The handlers named here are virtual, so a message reaches the override of the derived view
    // although the base's member is bound.
    BindListMessage(WM_RECORDNEW, &CDocListView::OnNew);
    BindListMessage(WM_RECORDOPEN, &CDocListView::OnOpen);
    BindListMessage(WM_RECORDDELETE, &CDocListView::OnDel);
    BindListMessage(WM_RECORDNEWFROMOTHER, &CDocListView::OnNewFromOther);
    Bind(wxEVT_UPDATE_UI, &CDocListView::OnUpdateHelp, this, wxID_HELP);
}

listquery::Columns CDocListView::QueryColumns(int searched) const
{
    return docviews::QueryColumns(m_doc, Rows(), m_nIDDitta, m_stFrom, m_stTo, searched);
}

void CDocListView::OnUpdateHelp(wxUpdateUIEvent& event)
{
    // Without the maker's site there is no video to open.
    event.Enable(HasHelpVideos());
}

void CDocListView::OpenRow(long id)
{
    // The id travels in lParam as it would in the WM_RECORDOPEN message, so opening a row directly
    // and by message take the same path. The answer is not needed here.
    OnOpen(0, id);
}

void CDocListView::SetListRow(CListCtrl* list)
{
    // Filled at once, so a list attached after a document was selected does not wait for the next
    // selection.
    m_pListRow = list;
    FillRows();
}

void CDocListView::EmptySideLists()
{
    if (m_pListRow)
        m_pListRow->DeleteAllItems();
}

void CDocListView::FillRows()
{
    // Emptied, then filled for the one selected document (none before the first update).
    const long id = StartSideList(m_pListRow);
    if (id <= 0)
        return;
    for (const docviews::SideRow& row : docviews::ReadSideRows(m_doc, m_session, m_nIDDitta, id)) {
        // Inserting at the current count appends, which keeps the order of the statement. The
        // texts of the other columns go to the index the control returns.
        const int item = m_pListRow->InsertItem(m_pListRow->GetItemCount(), row[0]);
        for (size_t c = 1; c < row.size(); ++c)
            if (!row[c].empty())
                m_pListRow->SetItemText(item, static_cast<int>(c), row[c]);
    }
}

// ---- printing ---------------------------------------------------------------------------------

bool CDocListView::OnPreparePrinting(CPrintJob& job)
{
    // Only a preview hides the panes; OnEndPrintPreview shows them again.
    if (m_doc.hidesPanes && m_bPreparingPreview)
        for (WPARAM pane : {1, 2})
            SendToFrame(docviews::WM_SHOWPANE, pane, 0);
    // The state of an earlier job is dropped first: PageDocument would otherwise hand out a
    // document as it was read then, if the same id is printed again after an edit.
    m_arrPrintIds.clear();
    m_arrPrintRows.clear();
    m_printedId = 0;
    m_printed = {};
    // One set of lookups is shared by all the documents of the job and released in OnEndPrinting.
    m_printLookups = std::make_shared<docviews::PrintLookups>();
    SetTemplateSheet(job);
    const CModelliDoc* doc = GetDocument();
    const std::vector<long> selected = SelectedIds();
    const int perPage = static_cast<int>(GetNumInRep());
    docviews::PrintPlan plan;
    // This test must agree with the one in OnPrint: PrintDocumentPage takes the plan as one entry
    // per page, while a list plan has one entry per document and no first rows.
    if (doc && TemplateForm(doc->m_nTemplateKind) == TEMPLATE_FORM_DOCUMENT) {
        const auto count = [this](long id) { return docviews::CountDocumentRows(m_doc, m_session, id); };
        plan = docviews::PlanDocumentPages(selected, count, perPage);
    } else {
        plan = docviews::PlanListPages(selected, perPage);
    }
    m_arrPrintIds = std::move(plan.ids);
    m_arrPrintRows = std::move(plan.firstRows);
    m_nPrintPages = plan.pages;
    job.SetPageCount(m_nPrintPages);
    // At least 1 is reported even when the plan has no page; the 0 that ends the report is sent by
    // OnEndPrintPreview.
    if (m_doc.reportsPages)
        SendToFrame(WM_UPDATENUMBER, static_cast<WPARAM>(Def().viewKind), std::max(m_nPrintPages, 1));
    return true;
}

bool CDocListView::OnPrint(wxDC& dc, const CPrintPageInfo& page)
{
    const CModelliDoc* doc = GetDocument();
    if (!doc || TemplateForm(doc->m_nTemplateKind) != TEMPLATE_FORM_DOCUMENT)
        return CRegisterListView::OnPrint(dc, page);
    PrintDocumentPage(dc, page);
    return true;
}

const CDocListView::PrintDocument& CDocListView::PageDocument(long id)
{
    // A document's pages follow each other: its rows are read once, not once a page.
    if (id != m_printedId || !m_printed.header) {
        // The document is replaced in place, so a reference returned earlier shows the new one
        // from here on. One that could not be read has no header and is tried again at its next
        // page.
        m_printed = ReadPrintDocument(id);
        m_printedId = id;
    }
    return m_printed;
}

void CDocListView::PrintDocumentPage(wxDC& dc, const CPrintPageInfo& page)
{
    // Pages count from 1, the plan from 0.
    const size_t index = static_cast<size_t>(page.page - 1);
    if (index >= m_arrPrintIds.size())
        return;
    const PrintDocument& document = PageDocument(m_arrPrintIds[index]);
    if (!document.header || document.rows.empty())
        return; // an unreadable document, or one without rows, leaves its page blank
    const size_t first = static_cast<size_t>(m_arrPrintRows[index] & 0xFFFF);
    // The company's fields first (every data field is emptied); the document's after.
    FillDittaValues(m_session, m_nIDDitta);
    const registers::PrintPageState state{page.page, m_nPrintPages, 0, static_cast<int>(m_arrPrintIds.size())};
    // The first source that knows the field wins: the page's own values, then the row, then the
    // document's header. A field that none of them knows leaves the object as FillDittaValues set
    // it.
    const auto value = [&](const PrintRecord& row, LONG field) {
        registers::PrintFieldValue v = registers::PageFieldValue(field, registers::PrintPlace::Card, state);
        if (!v.known)
            v = row(field);
        if (!v.known)
            v = document.header(field);
        return v;
    };
    const CDocMapping mapping = OnPrepareDC(page);
    // Outside the band a row field shows the row read last: the document's first before any slot.
    size_t lastRow = 0;
    for (CDrawObj* obj : GetDocument()->GetObjects()) {
        if (registers::IsPrintField(*obj)) {
            const LONG field = obj->m_nIDStampa;
            if (obj->GetRow() > 0 || InBodyBand(obj->GetPosition())) {
                // A row slot shows the document row at its place; a field of another
                // category, or past the last row, is not drawn.
                if (obj->GetRow() == 0 || obj->m_nCategoria != m_doc.rowCategory)
                    continue;
                // Slots count from 1: on a page whose first row is 10, slot 3 shows row 10 + 3 - 1
                // = 12.
                const size_t row = first + obj->GetRow() - 1;
                if (row >= document.rows.size())
                    continue;
                lastRow = row;
                if (registers::PrintFieldValue v = value(document.rows[row], field); v.known)
                    registers::ApplyPrintValue(*obj, std::move(v));
            } else {
                if (registers::PrintFieldValue v = value(document.rows[lastRow], field); v.known)
                    registers::ApplyPrintValue(*obj, std::move(v));
            }
        }
        // Reached by objects that are not print fields too, which are drawn as they stand; only
        // the skipped slots above never get here.
        DrawPrintObject(dc, mapping, *obj);
    }
}

CRegisterListView::PrintRecord CDocListView::ReadPrintRecord(long id)
{
    // Orders have no movement fields to read, so their record is empty.
    if (m_doc.rows == docviews::RowsKind::Order)
        return {};
    const auto kind = m_doc.rows == docviews::RowsKind::Note ? docviews::MovementKind::Note : docviews::MovementKind::Invoice;
    return docviews::ReadMovementFields(kind, m_session, m_nIDDitta, id, nullptr, m_printLookups);
}

CDocListView::PrintDocument CDocListView::ReadPrintDocument(long id)
{
    PrintDocument document;
    if (m_doc.rows == docviews::RowsKind::Order)
        return document;
    const auto kind = m_doc.rows == docviews::RowsKind::Note ? docviews::MovementKind::Note : docviews::MovementKind::Invoice;
    // The same reading as ReadPrintRecord, but also collecting the rows. An empty header tells
    // PrintDocumentPage to leave the page blank.
    document.header = docviews::ReadMovementFields(kind, m_session, m_nIDDitta, id, &document.rows, m_printLookups);
    return document;
}

void CDocListView::OnEndPrinting()
{
    // The base puts back the template held before, however the job ended.
    CRegisterListView::OnEndPrinting();
    m_arrPrintIds.clear();
    m_arrPrintRows.clear();
    m_printedId = 0;
    m_printed = {};
    m_printLookups.reset();
}

void CDocListView::OnEndPrintPreview()
{
    if (m_doc.hidesPanes) {
        for (WPARAM pane : {1, 2})
            SendToFrame(docviews::WM_SHOWPANE, pane, 1);
        // Laid out once, after both panes were asked to show again.
        if (wxWindow* frame = Frame())
            frame->Layout();
    }
    OnUpdateTitle(0, 0);
    if (m_doc.reportsPages)
        SendToFrame(WM_UPDATENUMBER, static_cast<WPARAM>(Def().viewKind), 0);
}

int CDocListView::RunDocSheet(docviews::DocSheetInputs& inputs)
{
    // The session, company and period are always the view's: what the caller put in these fields
    // is overwritten, while the rest of the inputs is its own to fill beforehand.
    inputs.session = m_session;
    inputs.idDitta = m_nIDDitta;
    inputs.from = m_stFrom;
    inputs.to = m_stTo;
    docviews::CDocSheet sheet(inputs);
    return sheet.DoModal();
}

bool CDocListView::ReadStartingOrder(LPARAM lParam, docviews::OrderParty& order)
{
    // No order named is a success that leaves `order` untouched, so the caller goes on with a
    // document started from nothing. False comes only after the user has been told, either of the
    // failure or that the order was not found.
    if (lParam <= 0)
        return true;
    const HRESULT hr = docviews::ReadOrderParty(m_session, static_cast<long>(lParam), order);
    if (FAILED(hr))
        GetOleError(hr);
    else if (hr != S_OK)
        AfxMessageBox(L"Ordine non trovato!", MB_OK | MB_ICONINFORMATION, Frame());
    return hr == S_OK;
}
