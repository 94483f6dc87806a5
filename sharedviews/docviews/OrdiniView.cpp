/*
 * Describes the orders list to the shared document list and supplies the data for printing an
 * order. The constructor passes the descriptors from Definition to the base class and binds the
 * fulfilment message and the two commands that start a document. The print methods hand the view's
 * session to the readers of the order's fields, so no SQL for printing is kept here.
 */
#include "docviews/OrdiniView.h"

#include "ViewProtocol.h"
#include "docviews/OrderPrint.h"

#include "utl/Filter.h"

wxIMPLEMENT_DYNAMIC_CLASS(COrdiniView, CDocListView);

namespace {

constexpr int kOrderImage = 13;

int OrderImage(db::Statement&, int)
{
    return kOrderImage;
}

} // namespace

const docviews::DocDef& COrdiniView::Definition()
{
    using registers::CellFormat;
    // Both descriptors are built at the first call and kept, since a reference is returned. The
    // columns must stay in the order of the view's Column enumeration, which names them by
    // position.
    static const registers::ListDef list{
        .from = "Ordini INNER JOIN AppOrd ON Ordini.IDOrdine = AppOrd.IDOrdine",
        .key = "Ordini.IDOrdine",
        .company = "Ordini.IDDitta",
        .columns = {{"Ordini.Numero", FILTER_TEXT},
                    {"Ordini.Data", FILTER_DATE, -1, CellFormat::Date},
                    {"Ordini.Descrizione", FILTER_TEXT},
                    {"AppOrd.CliFor", FILTER_TEXT},
                    {"AppOrd.RagSoc", FILTER_TEXT},
                    {"AppOrd.Evasione", FILTER_TEXT},
                    {"AppOrd.TipoSped", FILTER_TEXT}},
        .viewKind = VIEW_KIND_ORDINI,
        .profileValue = "LastOrd",
        .title = "Ordini",
        .mapKind = 0,
        .countedRows = true,
        .joinedOnKey = "AppOrd",
        .joinedKey = "AppOrd.IDOrdine",
        .periodIndex = "Ordini_IDDitta_Data",
        .helpVideo = 4,
        .rowImage = OrderImage,
        .minColumnWidth = 20,
        .printEntity = 12,
        .countAfterPrinting = true,
    };
    static const docviews::DocDef def{list, "Ordini.Data", -1, docviews::RowsKind::Order, "SottoOrdini", "IDOrdine",
                                      "IDSottoOrdine", 46};
    return def;
}

COrdiniView::COrdiniView() : CDocListView(Definition())
{
    BindListMessage(WM_UPDATEEVASIONE, &COrdiniView::OnUpdateEvasione);
    Bind(wxEVT_MENU, &COrdiniView::OnEvasBolle, this, ID_EVAS_BOLLE);
    Bind(wxEVT_MENU, &COrdiniView::OnEvasFatture, this, ID_EVAS_FATTURE);
}

CRegisterListView::PrintRecord COrdiniView::ReadPrintRecord(long id)
{
    return docviews::ReadOrderFields(m_session, id);
}

CDocListView::PrintDocument COrdiniView::ReadPrintDocument(long id)
{
    PrintDocument document;
    document.header = docviews::ReadOrderFields(m_session, id);
    // An empty header means the order could not be read: its rows are then not queried, and the
    // document goes back with neither.
    if (!document.header)
        return document;
    // Rows that cannot be read leave the page blank, as an order without rows does.
    if (std::optional<std::vector<PrintRecord>> rows = docviews::ReadOrderRowFields(m_session, id))
        document.rows = std::move(*rows);
    return document;
}
