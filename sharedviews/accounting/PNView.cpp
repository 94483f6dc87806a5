/*
 * Declares the journal's query and columns once, as data the base register list works from, and
 * adds what is particular to this list: a filter for each column, the replaceable period and the
 * print commands. The constructor routes print commands and record messages to their handlers. For
 * a query, QueryColumns takes the base's columns and passes them with the current period through
 * JournalColumns, which attaches MakeFilter. Column positions tie it together: the order in
 * ListDefinition must match the Column enum that MakeFilter switches on.
 */
#include "accounting/PNView.h"

#include "ModelliView.h"
#include "ViewProtocol.h"

#include "utl/Filter.h"
#include "win/oledate.h"

#include <wx/frame.h>

wxIMPLEMENT_DYNAMIC_CLASS(CPNView, CRegisterListView);

namespace {

using listquery::Filter;

// The numbering series: a typed whole number selects that series; other text gives nothing.
Filter SeriesFilter(const wxString& text)
{
    // Returned still empty when the text is no whole number or lies outside the signed 16-bit
    // range: " 12 " is trimmed and gives series 12, while "12a" and "40000" give no condition.
    Filter f;
    long series = 0;
    const wxString trimmed = wxString(text).Trim(true).Trim(false);
    if (!trimmed.ToLong(&series) || series < -32768 || series > 32767)
        return f;
    f.sql = "PrimaNota.Numerazione = ?";
    f.params = {std::int64_t{series}};
    // The number stands in this text itself, not as a bound parameter; having been parsed to a
    // long, it can add only digits and a sign.
    f.fileCondition = wxString::Format("PrimaNota.Numerazione = %ld", series);
    return f;
}

} // namespace

const registers::ListDef& CPNView::ListDefinition()
{
    using registers::CellFormat;
    // Built at the first call and kept until the program ends, so the reference handed to the base
    // constructor stays valid. The inner join leaves out an entry that has no AppPN row.
    static const registers::ListDef def{
        .from = "PrimaNota INNER JOIN AppPN ON PrimaNota.IDPrimaNota = AppPN.IDPN",
        .key = "PrimaNota.IDPrimaNota",
        .company = "PrimaNota.IDDitta",
        .columns = {{"PrimaNota.Numero", FILTER_TEXT},
         {"PrimaNota.NumProt", FILTER_INTEGER, -1, CellFormat::Integer},
         {"PrimaNota.Data", FILTER_DATE, -1, CellFormat::Date},
         {"PrimaNota.Descrizione", FILTER_TEXT},
         {"AppPN.RifFatt", FILTER_TEXT},
         {"AppPN.Dare", FILTER_CURRENCY, -1, CellFormat::Amount},
         {"AppPN.Avere", FILTER_CURRENCY, -1, CellFormat::Amount},
         {"AppPN.Saldo", FILTER_CURRENCY, -1, CellFormat::Amount},
         {"PrimaNota.Numerazione", FILTER_TEXT, -1, CellFormat::Integer, "Numerazione %d"}},
        .viewKind = VIEW_KIND_PRIMANOTA,
        .profileValue = "LastPN",
        .title = "Prima Nota",
        .mapKind = 0,
        .countedRows = true, // a million entries: counted, the keys read when needed
        .joinedOnKey = "AppPN",
        .joinedKey = "AppPN.IDPN",
        .periodIndex = "PrimaNota_IDDitta_Data",
        .helpVideo = 7,
    };
    return def;
}

CPNView::CPNView() : CRegisterListView(ListDefinition())
{
    Bind(wxEVT_MENU, &CPNView::OnFilePrint, this, CModelliView::ID_FILE_PRINT);
    // Both print commands share one handler, which passes the event's id on to tell them apart.
    Bind(wxEVT_MENU, &CPNView::OnFilePrint, this, CModelliView::ID_FILE_PRINT_DIRECT);
    Bind(wxEVT_MENU, &CPNView::OnFilePrintPreview, this, CModelliView::ID_FILE_PRINT_PREVIEW);
    BindListMessage(WM_RECORDNEW, &CPNView::OnNew);
    BindListMessage(WM_RECORDOPEN, &CPNView::OnOpen);
    BindListMessage(WM_RECORDDELETE, &CPNView::OnDel);
    BindListMessage(WM_UPDATEREG, &CPNView::OnUpdateReg);
}

Filter CPNView::MakeFilter(int index, const wxString& text)
{
    if (text.empty())
        return {};
    switch (index) {
    // Numero is a text column and is matched by prefix, whereas NumProt below is compared as an
    // integer.
    case kNumero: return listquery::PrefixFilter("PrimaNota.Numero", text);
    case kNumProt: return listquery::ComparisonFilter("PrimaNota.NumProt", FILTER_INTEGER, text);
    case kData: return registers::PeriodDateFilter("PrimaNota.Data", text);
    case kDescrizione: return listquery::PrefixFilter("PrimaNota.Descrizione", text);
    case kRifFatt: return listquery::PrefixFilter("AppPN.RifFatt", text);
    case kDare: return listquery::ComparisonFilter("AppPN.Dare", FILTER_CURRENCY, text);
    case kAvere: return listquery::ComparisonFilter("AppPN.Avere", FILTER_CURRENCY, text);
    case kSaldo: return listquery::ComparisonFilter("AppPN.Saldo", FILTER_CURRENCY, text);
    case kNumerazione: return SeriesFilter(text);
    default: return {};
    }
}

listquery::Columns CPNView::JournalColumns(listquery::Columns columns, const SYSTEMTIME& from, const SYSTEMTIME& to)
{
    // Captures nothing, so the returned columns do not depend on a living view.
    columns.makeFilter = [](int index, const wxString& text) { return MakeFilter(index, text); };
    registers::SetReplaceablePeriod(columns, "PrimaNota.Data", kData, from, to);
    return columns;
}

listquery::Columns CPNView::QueryColumns(int searched) const
{
    return JournalColumns(CRegisterListView::QueryColumns(searched), m_stFrom, m_stTo);
}

// ---- printing: the journal has no template, so a print gives one empty page ---------------

void CPNView::OnFilePrint(wxCommandEvent& event)
{
    DoPrintCommand(event.GetId());
}

void CPNView::OnFilePrintPreview(wxCommandEvent&)
{
    SendToFrame(WM_SHOWBAR, 1, 0);
    // A preview that does not open puts the bars back at once.
    if (!DoPrint(PrintTarget::Preview))
        OnEndPrintPreview();
}

void CPNView::OnEndPrintPreview()
{
    SendToFrame(WM_SHOWBAR, 3, 0);
    SendToFrame(WM_SHOWBAR, 2, 1);
    SendToFrame(WM_SHOWBAR, 1, 1);
    // Without a frame only the layout is skipped; the title is still updated.
    if (wxWindow* frame = Frame())
        frame->Layout();
    OnUpdateTitle(0, 0);
}
