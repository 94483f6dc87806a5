#include "docviews/BolleView.h"

#include "ViewProtocol.h"

#include "utl/Filter.h"

wxIMPLEMENT_DYNAMIC_CLASS(CBolleView, CDocListView);

namespace {

constexpr int kMovementImage = 10;
constexpr int kToInvoiceImage = 11;

// The key is column 0 and descriptor i column i + 1: the flag is the last.
int MovementImage(db::Statement& st, int columns)
{
    return !st.IsNull(columns) && st.GetInt(columns) != 0 ? kToInvoiceImage : kMovementImage;
}

} // namespace

const docviews::DocDef& CBolleView::Definition()
{
    using registers::CellFormat;
    static const registers::ListDef list{
        .from = "Bolle INNER JOIN AppBolle ON Bolle.IDBolla = AppBolle.IDBolla",
        .key = "Bolle.IDBolla",
        .company = "Bolle.IDDitta",
        .columns = {{"Bolle.Numero", FILTER_TEXT},
                    {"Bolle.Data", FILTER_DATE, -1, CellFormat::Date},
                    {"Bolle.Descrizione", FILTER_TEXT},
                    {"AppBolle.Da", FILTER_TEXT},
                    {"AppBolle.A", FILTER_TEXT},
                    {"AppBolle.Causale", FILTER_TEXT},
                    {"AppBolle.Imponibile", FILTER_CURRENCY, -1, CellFormat::Amount},
                    {"AppBolle.Imposta", FILTER_CURRENCY, -1, CellFormat::Amount},
                    {"AppBolle.Totale", FILTER_CURRENCY, -1, CellFormat::Amount},
                    {"AppBolle.Numerazione", FILTER_INTEGER, -1, CellFormat::Integer, "Numerazione %d"},
                    {"AppBolle.Fatturare", FILTER_TEXT, -1, CellFormat::Blank}},
        .viewKind = VIEW_KIND_BOLLE,
        .profileValue = "LastBolla",
        .title = "Movimenti di Magazzino",
        .mapKind = 0,
        .countedRows = true,
        .helpVideo = 3,
        .rowImage = MovementImage,
        .minColumnWidth = 0,
        .printEntity = 6,
        .countAfterPrinting = true,
    };
    static const docviews::DocDef def{list, "Bolle.Data", kFatturare, docviews::RowsKind::Note, "SottoBolle", "IDBolla",
                                      "IDSottoBolla", 27};
    return def;
}

CBolleView::CBolleView() : CDocListView(Definition()) {}
