#include "docviews/FattureView.h"

#include "ViewProtocol.h"
#include "docviews/DocSummary.h"

#include "utl/Filter.h"

wxIMPLEMENT_DYNAMIC_CLASS(CFattureView, CDocListView);

namespace {

constexpr int kInvoiceImage = 12;

int InvoiceImage(db::Statement&, int)
{
    return kInvoiceImage;
}

} // namespace

const docviews::DocDef& CFattureView::Definition()
{
    using registers::CellFormat;
    static const registers::ListDef list{
        .from = "Fatture INNER JOIN AppFatture ON Fatture.IDFattura = AppFatture.IDFattura",
        .key = "Fatture.IDFattura",
        .company = "Fatture.IDDitta",
        .columns = {{"Fatture.Numero", FILTER_TEXT},
                    {"Fatture.Data", FILTER_DATE, -1, CellFormat::Date},
                    {"Fatture.Descrizione", FILTER_TEXT},
                    {"AppFatture.Da", FILTER_TEXT},
                    {"AppFatture.A", FILTER_TEXT},
                    {"AppFatture.Causale", FILTER_TEXT},
                    {"AppFatture.Imponibile", FILTER_CURRENCY, -1, CellFormat::Amount},
                    {"AppFatture.Imposta", FILTER_CURRENCY, -1, CellFormat::Amount},
                    {"AppFatture.Totale", FILTER_CURRENCY, -1, CellFormat::Amount},
                    {"AppFatture.Numerazione", FILTER_INTEGER, -1, CellFormat::Integer, "Numerazione %d"}},
        .viewKind = VIEW_KIND_FATTURE,
        .profileValue = "LastFattura",
        .title = "Fatturazione",
        .mapKind = 0,
        .countedRows = true,
        .helpVideo = 8,
        .rowImage = InvoiceImage,
        .minColumnWidth = 0,
        .sortKeepsSelection = false,
        .printEntity = 7,
    };
    static const docviews::DocDef def{list, "Fatture.Data", -1, docviews::RowsKind::Invoice, "SottoFatture",
                                      "IDFattura", "IDSottoFattura", 32, false, true};
    return def;
}

CFattureView::CFattureView() : CDocListView(Definition()) {}

HRESULT CFattureView::CalcFattura(long idFattura, wxString& phrase)
{
    wxBusyCursor wait;
    return docviews::CalcFattura(m_session, m_nIDDitta, idFattura, phrase);
}
