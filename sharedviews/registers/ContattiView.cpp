/*
 * Shows the contacts as a filtered register list and runs what can be done with a row: opening,
 * creating, deleting, printing, dialling, opening an address, stamping the last contact, and
 * copying into the customers' register. Menu commands and host messages lead to the same methods,
 * which work on the selected ids and read each record afresh through ReadContact. The list's query
 * joins the base class's columns with a condition on the last contact, taken from the host's
 * period or from that column's own filter. Card and wizard share one record object, handed to both
 * pages by RunSheet and to the base class as a set of step callbacks.
 */
#include "registers/ContattiView.h"

#include "Lookups.h"
#include "ModelliView.h"
#include "PropSheetEx.h"
#include "ViewProtocol.h"
#include "data/AnaDataSet.h"
#include "data/ClientiSet.h"
#include "data/ContattiSet.h"
#include "framework/BoundQuery.h"
#include "map/ItalyFigures.h"
#include "registers/CardDraft.h"
#include "registers/CardChoices.h"
#include "registers/CardReads.h"
#include "registers/CardSnapshot.h"
#include "registers/ContactLists.h"
#include "registers/FirstCont.h"
#include "registers/SecondCont.h"

#include "db/DateText.h"
#include "utl/ControlHelpers.h"
#include "utl/Filter.h"
#include "utl/Format.h"
#include "utl/Link.h"
#include "utl/ListObject.h"
#include "win/msgbox.h"

#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/regex.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <algorithm>
#include <cwchar>
#include <functional>

// The wx macro lets the class be created by name at run time, which needs the constructor without
// arguments to stay.
wxIMPLEMENT_DYNAMIC_CLASS(CContattiView, CRegisterListView);

namespace {


// Shared by the list definition and the conditions below, so that the column shown and the column
// filtered cannot drift apart.
constexpr const char* kLastContactColumn = "Contatti.DataLastCont";
// The customer's telephone and fax columns are this long; a contact's may be longer.
constexpr size_t kCustomerPhoneLength = 15;

// Drops the fraction, so a bound moment is always a whole second and compares cleanly with the day
// ends at 23:59:59.
SqlParam DateParam(DBTIMESTAMP stamp)
{
    stamp.fraction = 0;
    return stamp;
}

// A calendar day (a filter's value) at a time of day.
DBTIMESTAMP DayAt(DATE day, int hour, int minute, int second)
{
    DBTIMESTAMP stamp{};
    db::OleDateToTimestamp(day, stamp);
    stamp.hour = static_cast<std::uint16_t>(hour);
    stamp.minute = static_cast<std::uint16_t>(minute);
    stamp.second = static_cast<std::uint16_t>(second);
    stamp.fraction = 0;
    return stamp;
}

// The last-contact condition of a date filter text, with its two values: a value the text
// leaves empty keeps the period's in its place. Empty sql for a text of no known form.
listquery::Filter LastContactCondition(const wxString& text, const DBTIMESTAMP& from, const DBTIMESTAMP& to)
{
    // Returned as it is when the text cannot be parsed; WithLastContact tests for the empty sql
    // and then falls back to the period.
    listquery::Filter f;
    FILTER_OP op = FILTER_UNRECOGNISED;
    FilterValue first, second;
    if (!ParseFilterText(text, FILTER_DATE, op, first, second))
        return f;
    // By operator: the comparison and the time of day that makes it take or leave the whole day.
    struct Rule {
        const char* sql;
        int hour, minute, second;
    };
    // Read as kRules[op], so the rows must stay in the order of the FILTER_OP comparisons, and a
    // new operator needs a row here. For example "<=" with 5 March compares with 5 March 23:59:59
    // and takes the whole day, while ">" compares with that same moment and leaves the whole day
    // out.
    static const Rule kRules[] = {
        {" < ?", 0, 0, 0},  {" <= ?", 23, 59, 59}, {" = ?", 0, 0, 0},
        {" > ?", 23, 59, 59}, {" >= ?", 0, 0, 0},
    };
    const std::string column = kLastContactColumn;
    // BETWEEN has no row in the table and is built apart. From 1 to 3 March it runs from 1 March
    // 00:00:00 to 3 March 23:59:59, so both end days count whole.
    if (op == FILTER_BETWEEN) {
        f.sql = "(" + column + " BETWEEN ? AND ?)";
        f.params = {DateParam(first.IsEmpty() ? from : DayAt(first.date, 0, 0, 0)),
                    DateParam(second.IsEmpty() ? to : DayAt(second.date, 23, 59, 59))};
    } else {
        const Rule& rule = kRules[op];
        // The comparison is written twice, so this form carries two markers like BETWEEN, and
        // params must hold the same moment twice. Markers and values have to agree in number.
        f.sql = "(" + column + rule.sql + " AND " + column + rule.sql + ")";
        // Without a typed day the period's start is used with its own time of day; the rule's time
        // applies only to a typed day.
        const DBTIMESTAMP at = first.IsEmpty() ? from : DayAt(first.date, rule.hour, rule.minute, rule.second);
        f.params = {DateParam(at), DateParam(at)};
    }
    f.fileCondition = text;
    return f;
}

// The last contact's cell: "<date> alle <hh.mm.ss> <text>" when both are there.
wxString LastContactText(db::Statement& st, int col)
{
    DBTIMESTAMP stamp{};
    DATE date = 0;
    // Reads two neighbouring result columns: the stamp at col and its description at col + 1,
    // which the definition's alsoSelect supplies. If either is null, or the stamp cannot be
    // converted, the cell holds a single blank. A stamp of 14:05:09 gives "alle 14.05.09" after
    // the date.
    if (st.IsNull(col) || st.IsNull(col + 1) || !st.GetDate(col, stamp) || !db::TimestampToOleDate(stamp, date))
        return " ";
    const std::string_view text = st.GetText(col + 1);
    return wxString::Format("%s alle %02d.%02d.%02d %s", FormatDate(date), stamp.hour, stamp.minute, stamp.second,
                            wxString::FromUTF8(text.data(), text.size()));
}

// The strip's own drawings of a record card, a letter and a globe, on the strip's grey.
wxBitmap DrawAction(int image, int depth)
{
    wxBitmap bitmap(16, 16, depth > 15 ? 24 : 8);
    wxMemoryDC dc(bitmap);
    // This grey is also the mask colour given to the image list in AddImages, so whatever is left
    // in it becomes transparent. The drawings themselves must not use it.
    dc.SetBackground(wxBrush(wxColour(192, 192, 192)));
    dc.Clear();
    dc.SetPen(wxPen(wxColour(40, 40, 60)));
    switch (image) {
    case CContattiView::kImageMail: // an envelope with its flap
        dc.SetBrush(wxBrush(wxColour(250, 250, 240)));
        dc.DrawRectangle(1, 4, 14, 9);
        dc.DrawLine(1, 4, 8, 9);
        dc.DrawLine(8, 9, 15, 4);
        break;
    case CContattiView::kImageWeb: // a globe with a meridian and the equator
        dc.SetBrush(wxBrush(wxColour(90, 150, 220)));
        dc.DrawCircle(8, 8, 6);
        dc.DrawLine(2, 8, 14, 8);
        dc.DrawEllipse(5, 2, 6, 12);
        break;
    default: // a card with a person's outline
        dc.SetBrush(wxBrush(wxColour(250, 245, 220)));
        dc.DrawRectangle(1, 3, 14, 10);
        dc.SetBrush(wxBrush(wxColour(150, 120, 60)));
        dc.DrawCircle(5, 7, 2);
        dc.DrawLine(9, 6, 13, 6);
        dc.DrawLine(9, 9, 13, 9);
        break;
    }
    // The bitmap has to leave the device context before it is handed on, because wx does not allow
    // a bitmap to be used elsewhere while it is selected into one.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

// A text column of a record as a wide string; empty when null.
template <size_t N>
std::wstring Value(const wchar_t (&value)[N], DBSTATUS status)
{
    // The search for the terminator stops at N, so a column that fills its array completely is
    // still read within bounds.
    return status == DBSTATUS_S_OK ? std::wstring(value, wcsnlen(value, N)) : std::wstring();
}

// Copies a text column with its status, cut to the destination's length.
template <size_t N, size_t M>
void CopyText(wchar_t (&to)[N], DBLENGTH& toLength, DBSTATUS& toStatus, const wchar_t (&from)[M], DBSTATUS fromStatus)
{
    // The whole array is zeroed first and at most N - 1 characters are written, so the text stays
    // terminated and no tail of an older value remains. A 20-character number copied into an array
    // of 16 keeps its first 15.
    std::fill(std::begin(to), std::end(to), L'\0');
    const std::wstring value = Value(from, fromStatus).substr(0, N - 1);
    std::copy(value.begin(), value.end(), to);
    // The length is counted in bytes, not characters, as the bound column expects. Any source
    // status other than OK arrives as null with length 0.
    toLength = value.size() * sizeof(wchar_t);
    toStatus = fromStatus == DBSTATUS_S_OK ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL;
}

// Copies a column of fixed size with its status. The value is copied even when the source is null;
// the status alone tells whether it counts.
template <class T>
void CopyValue(T& to, DBSTATUS& toStatus, const T& from, DBSTATUS fromStatus)
{
    to = from;
    toStatus = fromStatus == DBSTATUS_S_OK ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL;
}

} // namespace

const registers::ListDef& CContattiView::ListDefinition()
{
    // Built once and shared by every view of this class. The left joins keep contacts without a
    // town or an ISTAT code in the list. The order of the columns matters: a descriptor is known
    // by its index, and the last contact stands at index 12, counted from 0, which kLastContact
    // must name. The number after a filter type is the picture shown in that column's filled
    // cells.
    static const registers::ListDef def{
        "(Contatti LEFT JOIN Comuni ON Contatti.IDComune = Comuni.IDComune) "
        "LEFT JOIN CodIstat ON Contatti.IDISTAT = CodIstat.IDCodice",
        "Contatti.IDContatto",
        "Contatti.IDDitta",
        {{"Contatti.RagSoc", FILTER_TEXT},
         {"Contatti.Nome", FILTER_TEXT},
         {"Contatti.Indirizzo", FILTER_TEXT},
         {"Comuni.Comune", FILTER_TEXT},
         {"Contatti.PartIva", FILTER_TEXT},
         {"Contatti.CodFisc", FILTER_TEXT},
         {"Contatti.TelUff", FILTER_TEXT, 0},
         {"Contatti.TelCel", FILTER_TEXT, 1},
         {"Comuni.Provincia", FILTER_TEXT},
         {"Comuni.Regione", FILTER_TEXT},
         {"Contatti.EMail", FILTER_TEXT, kImageMail},
         {"Contatti.Web", FILTER_TEXT, kImageWeb},
         {.name = kLastContactColumn,
          .filterType = FILTER_DATE,
          .alsoSelect = "Contatti.DescLastCont",
          .pairText = LastContactText},
         {"CodIstat.Codice", FILTER_TEXT},
         {"CodIstat.Descrizione", FILTER_TEXT}},
        VIEW_KIND_CONTATTI,
        "LastContatto",
        "Contatti",
        italymap::KIND_CONTATTI,
    };
    return def;
}

CContattiView::CContattiView() : CRegisterListView(ListDefinition())
{
    // The host asks through these messages; the menu commands below call the same methods
    // directly, so an action behaves alike from either side.
    BindListMessage(WM_RECORDOPEN, &CContattiView::OnOpen);
    BindListMessage(WM_RECORDNEW, &CContattiView::OnNew);
    BindListMessage(WM_RECORDDELETE, &CContattiView::OnDel);
    BindListMessage(WM_CONTATTOSENTITO, &CContattiView::OnContattoSentito);
    BindListMessage(WM_CONTATTOCLIENTE, &CContattiView::OnContattoCliente);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { StampSelected(); }, ID_CONTATTATO);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { AddSelectedToCustomers(); }, ID_CLIENTATO);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnMainItaly(0, 0); }, ID_ITALY);
    for (int id : {static_cast<int>(CModelliView::ID_FILE_PRINT), static_cast<int>(CModelliView::ID_FILE_PRINT_DIRECT),
                   static_cast<int>(CModelliView::ID_FILE_PRINT_PREVIEW)})
        Bind(wxEVT_MENU, &CContattiView::OnPrintCommand, this, id);
}

CContattiView::~CContattiView()
{
    // Only a list that OnInitialUpdate has bound is unbound. The bindings carry this object's
    // pointer, and the handlers use members that are gone once the base class destructors run, so
    // they are removed here first.
    if (!HasListCtrl() || !m_bListBound)
        return;
    CListCtrl& list = GetListCtrl();
    list.Unbind(wxEVT_SIZE, &CContattiView::OnListSize, this);
    list.Unbind(wxEVT_MOTION, &CContattiView::OnListMotion, this);
    list.Unbind(wxEVT_LIST_ITEM_ACTIVATED, &CContattiView::OnRowActivated, this);
}

void CContattiView::OnInitialUpdate()
{
    CRegisterListView::OnInitialUpdate();
    // A second call must not bind again, or each event would be handled twice.
    if (m_bListBound || !HasListCtrl())
        return;
    CListCtrl& list = GetListCtrl();
    list.Bind(wxEVT_SIZE, &CContattiView::OnListSize, this);
    list.Bind(wxEVT_MOTION, &CContattiView::OnListMotion, this);
    list.Bind(wxEVT_LIST_ITEM_ACTIVATED, &CContattiView::OnRowActivated, this);
    m_bListBound = true;
    // Already sized with a height: that sizing came before the rows, so it counts as the first.
    if (list.GetSize().GetHeight() > 0)
        RestoreSelectionOnce();
}

void CContattiView::RestoreSelectionOnce()
{
    // Set before the selection is touched, so that a sizing which arrives meanwhile does not start
    // the restore a second time.
    m_bSelectionRestored = true;
    RestoreKeptSelection();
    // An empty selection kept (or none kept) shows the first row selected.
    if (GetListCtrl().GetSelectedCount() == 0 && GetListCtrl().GetItemCount() > 0)
        SelectRow(0, true);
}

void CContattiView::OnListSize(wxSizeEvent& event)
{
    event.Skip();
    // The kept selection is restored once, by the first sizing that gives the list a height.
    if (!m_bSelectionRestored && event.GetSize().GetHeight() > 0)
        RestoreSelectionOnce();
}

void CContattiView::OnRowActivated(wxListEvent& event)
{
    // The row's data is the contact's id. A row without a positive id opens nothing; otherwise the
    // id travels as the lParam, just as in the host's WM_RECORDOPEN.
    const long id = GetRowData(static_cast<int>(event.GetIndex()));
    if (id > 0)
        OnOpen(0, id);
}

void CContattiView::OnPrintCommand(wxCommandEvent& event)
{
    // No page template: the standard print of a view that draws nothing.
    DoPrintCommand(event.GetId());
}

// ---- the list's query --------------------------------------------------------------------

listquery::Columns CContattiView::QueryColumns(int searched) const
{
    // The base class builds the columns for all the ordinary filters; the period and the
    // last-contact filter are added on top, since they depend on each other.
    return WithLastContact(CRegisterListView::QueryColumns(searched), m_pColumns, m_stFrom, m_stTo, searched);
}

listquery::Columns CContattiView::WithLastContact(listquery::Columns columns, const CObArray* layout,
                                                  const SYSTEMTIME& periodFrom, const SYSTEMTIME& periodTo, int searched)
{
    const DBTIMESTAMP from = TimestampOf(periodFrom), to = TimestampOf(periodTo);
    // Taken before makeFilter is replaced: the new function passes every other column on to this
    // one, and would call itself without end if it read the member instead.
    const auto textFilter = columns.makeFilter;
    // Everything is captured by value, because the function is returned inside the columns and
    // outlives these locals.
    columns.makeFilter = [textFilter, from, to, searched](int index, const wxString& text) {
        if (index != kLastContact)
            return textFilter(index, text);
        // In the list the last-contact filter takes the period's place (below); a search
        // in that column compares by it alone.
        return searched == kLastContact ? LastContactCondition(text, from, to) : listquery::Filter{};
    };
    // A search in the last-contact column leaves here without the period condition, so it can also
    // find contacts stamped outside the period.
    if (searched == kLastContact)
        return columns;
    listquery::Filter range;
    const CListObject* last = layout && layout->GetSize() > kLastContact
                                  ? dynamic_cast<const CListObject*>(layout->GetAt(kLastContact))
                                  : nullptr;
    // The filter counts only while its column is visible and the filter is switched on. A hidden
    // column's filter leaves range empty, and so does a text of no known form; the period then
    // applies.
    if (last && last->m_bVisible && last->m_bFilterActive)
        range = LastContactCondition(last->m_strFilterText, from, to);
    if (range.sql.empty()) {
        range.sql = std::string("(") + kLastContactColumn + " BETWEEN ? AND ?)";
        range.params = {DateParam(from), DateParam(to)};
    }
    // The values are appended in the order in which their markers enter the text, after those
    // already there. Putting the condition anywhere but at the end would pair markers with the
    // wrong values. The leading AND needs the base class's where to hold a condition already.
    columns.where += " AND " + range.sql;
    columns.whereParams.insert(columns.whereParams.end(), range.params.begin(), range.params.end());
    return columns;
}

// ---- cells -------------------------------------------------------------------------------

void CContattiView::AddImages(wxImageList& images, int depth)
{
    // The strip's places 3 to 15 are not used by this list; 16 to 18 are its own.
    while (images.GetImageCount() < kImageRecord)
        images.Add(DrawAction(kImageRecord, depth), wxColour(192, 192, 192));
    // Each Add takes the next free index, so this order must be that of the constants: record 16,
    // mail 17, web 18. With three pictures already in the strip, the loop above adds 13 fillers to
    // reach 16.
    for (int image : {kImageRecord, kImageMail, kImageWeb})
        images.Add(DrawAction(image, depth), wxColour(192, 192, 192));
}

int CContattiView::CellImage(int nItem, int nSubItem) const
{
    // Cells are addressed by their place on screen, descriptors by their place in the definition;
    // a negative result means the column has no descriptor.
    const int index = DescriptorOf(nSubItem);
    if (index < 0)
        return -1;
    const int image = Def().columns[static_cast<size_t>(index)].image;
    // A column's own picture appears only beside a text that is more than blanks. The first column
    // falls back to the record card when it has no picture of its own or its cell is blank.
    if (image >= 0 && !wxString(GetCellText(nItem, nSubItem)).Trim(true).Trim(false).empty())
        return image;
    return nSubItem == 0 ? kImageRecord : -1;
}

int CContattiView::GetItemImage(int nItem) const
{
    return CellImage(nItem, 0);
}

int CContattiView::GetSubItemImage(int nItem, int nSubItem) const
{
    // The first column's picture is given by GetItemImage, so it is refused here.
    return nSubItem > 0 ? CellImage(nItem, nSubItem) : -1;
}

void CContattiView::OnListMotion(wxMouseEvent& event)
{
    event.Skip();
    CListCtrl& list = GetListCtrl();
    LVHITTESTINFO info;
    info.pt = event.GetPosition();
    // The hit test returns the row and also fills in info the column and the part of the cell hit,
    // which the next lines use.
    const int row = list.SubItemHitTest(info);
    const int index = DescriptorOf(info.iSubItem);
    // The hand appears only over a picture that does something. Comparing with the column's own
    // picture leaves out blank cells and the record card in the first column. The index is checked
    // before it is used on the columns.
    const bool action = row >= 0 && (info.flags & LVHT_ONITEMICON) && index >= 0 &&
                        Def().columns[static_cast<size_t>(index)].image >= 0 &&
                        CellImage(row, info.iSubItem) == Def().columns[static_cast<size_t>(index)].image;
    list.SetCursor(action ? wxCursor(wxCURSOR_HAND) : wxNullCursor);
}

// ---- actions from the cells --------------------------------------------------------------

wxString CContattiView::ActionAddress(const wxString& text)
{
    // Trims a copy, so a cell of blanks counts as empty and gives no address, on which OpenAddress
    // does nothing.
    const wxString address = wxString(text).Trim(true).Trim(false);
    if (address.empty())
        return wxString();
    // Only a plain address becomes a mail link: no blanks, no scheme, no "?" part.
    static const wxRegEx plainMail("^[^][[:space:]@:/?#<>()\\\\\"]+@[^][[:space:]@:/?#<>()\\\\\"]+$");
    // A text with "@" that the pattern refuses, for example one with a colon or an inner blank, is
    // not dropped but goes on to MakeWebUrl like any other text.
    if (address.Contains("@") && plainMail.Matches(address))
        return MakeMailUrl(address);
    return MakeWebUrl(address);
}

void CContattiView::OfferStamp()
{
    // The stamp goes to whatever is selected in the list when the question is answered; no row is
    // passed on.
    if (AfxMessageBox("Si desidera selezionare il contatto come contattato ora?", MB_YESNO | MB_ICONQUESTION, Frame()) ==
        IDYES)
        StampSelected();
}

void CContattiView::Dial(int row, const wxString& text, const wxString& digits)
{
    if (AfxMessageBox("Chiamare il numero " + text + "?", MB_YESNO | MB_ICONQUESTION, Frame()) == IDNO)
        return;
    // The record is needed for PlaceCall. If it cannot be read there is no call, no message and no
    // offer to stamp.
    std::unique_ptr<ANAGRAFICHE::CContattiSet> set = ReadContact(GetRowData(row), false);
    if (!set)
        return;
    PlaceCall(digits, *set);
    // Released before the question, because a yes makes StampSelected open the same record again
    // and write to it.
    set.reset();
    OfferStamp();
}

void CContattiView::OpenAddress(int, const wxString& text)
{
    const wxString address = ActionAddress(text);
    if (address.empty())
        return;
    LaunchAddress(address);
    OfferStamp();
}

// ---- context menu ------------------------------------------------------------------------

bool CContattiView::AnySelectedProspect() const
{
    for (long id : SelectedIds()) {
        // One query for each selected contact, ending at the first one whose Clientato is 0; a
        // long selection of customers is therefore read to its end each time the menu opens.
        shvw::CBoundQuery query;
        LONG clientato = 1;
        // A contact that cannot be read counts as a customer.
        if (shvw::OpenBound(query, const_cast<db::CSession&>(m_session),
                            L"SELECT Clientato FROM Contatti WHERE IDContatto = ?", {LONG(id)}) == S_OK &&
            query.MoveFirst() == S_OK && query.GetValue(1, clientato) == DBSTATUS_S_OK && clientato == 0)
            return true;
    }
    return false;
}

std::unique_ptr<wxMenu> CContattiView::ContextMenu(int row) const
{
    std::unique_ptr<wxMenu> menu = LoadContextMenu(row);
    menu->AppendSeparator();
    menu->Append(ID_CONTATTATO, "Con&tattato ora");
    menu->Append(ID_CLIENTATO, "A&ggiungi a clienti");
    menu->Append(ID_ITALY, "Rappresenta&zione geografica");
    // With no row under the pointer the two commands on contacts are disabled, while the map,
    // which concerns no single row, stays available.
    if (row < 0) {
        menu->Enable(ID_CONTATTATO, false);
        menu->Enable(ID_CLIENTATO, false);
    } else if (!AnySelectedProspect()) {
        menu->Enable(ID_CLIENTATO, false);
    }
    return menu;
}

void CContattiView::OnContextMenu(wxWindow*, wxPoint point)
{
    if (!HasListCtrl())
        return;
    // A request from the keyboard ((-1, -1)) shows no menu.
    if (point.x < 0 && point.y < 0)
        return;
    // The menu has to live until PopupMenu returns, which is when it closes; the local pointer
    // sees to that.
    std::unique_ptr<wxMenu> menu = ContextMenu(GetContextRow(point));
    wxWindow* owner = wxGetTopLevelParent(&GetListCtrl());
    if (!owner)
        owner = &GetListCtrl();
    // The point arrives in screen coordinates, and PopupMenu wants those of the window it is
    // called on.
    owner->PopupMenu(menu.get(), owner->ScreenToClient(point));
}

// ---- the record sheet --------------------------------------------------------------------

std::unique_ptr<ANAGRAFICHE::CContattiSet> CContattiView::ReadContact(long id, bool reportErrors)
{
    auto set = std::make_unique<ANAGRAFICHE::CContattiSet>(); // notes and photo: a large record
    // Both parameters must be set before the rowset opens, since they choose the record. The
    // company id keeps a contact of another company from being opened by its number.
    set->m_IDDittaParam = m_nIDDitta;
    set->m_IDContattoParam = id;
    HRESULT hr = set->OpenRowset(m_session);
    if (hr == S_OK)
        hr = set->MoveFirst();
    // The record is returned open and positioned on its row, which is what lets the callers write
    // it back with SetData.
    if (hr == S_OK)
        return set;
    // A contact that is simply not there ends in a success code other than S_OK, so even with
    // reportErrors it gives null without a message. Only a real failure is told.
    if (reportErrors && FAILED(hr))
        GetOleError(hr);
    return nullptr;
}

// Shows the two pages over one record, as a wizard for a new contact or as a sheet for an existing
// one, and returns the result of DoModal. The pages keep a plain pointer to the record, so it must
// outlive the call.
int CContattiView::RunSheet(ANAGRAFICHE::CContattiSet& set, bool wizard, bool navigation)
{
    CPropSheetEx sheet("Gestione Contatto", Frame());
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    sheet.m_psh.dwFlags &= ~PSH_HASHELP;
    if (wizard) {
        sheet.m_psh.dwFlags |= PSH_WIZARD;
    } else {
        sheet.m_strRecordName = "Contatto";
        sheet.m_bNavigation = navigation;
    }
    CFirstCont first;
    CSecondCont second;
    first.m_pSet = &set;
    second.m_pSet = &set;
    // Each page gets the session, the company and the callbacks that OnOpen has stored in the
    // view. In the wizard these callbacks are empty, because OnOpen clears them when it ends.
    for (CCardPage* page : std::initializer_list<CCardPage*>{&first, &second}) {
        page->m_session = m_session;
        page->m_nIDDitta = m_nIDDitta;
        page->m_recordMoved = m_cardMoved;
        page->m_recordLeaving = m_cardLeaving;
        page->m_recordWritten = m_cardWritten;
        page->m_workDropped = m_cardDropped;
        sheet.AddPage(page);
    }
    return sheet.DoModal();
}

LRESULT CContattiView::OnOpen(WPARAM, LPARAM lParam)
{
    std::unique_ptr<ANAGRAFICHE::CContattiSet> set;
    // What the card wrote over is what it read: another workstation's save meanwhile is told.
    registers::CardReads reads;
    // A reference into reads, not a copy: whatever reads.Read records later is seen by the
    // comparisons set up below.
    std::vector<std::vector<std::uint8_t>>& read = reads.read;
    CardSteps steps;
    // Replaces the record held in set and notes its columns as the state to compare with on
    // saving. All the steps refer to this one pointer, so after a move they work on the new
    // record.
    steps.read = [this, &set, &reads](long id) {
        if (!(set = ReadContact(id, true)))
            return false;
        reads.Read(*set, id);
        return true;
    };
    // When the sheet moves to another record the pages refill the same object, so its columns must
    // be noted again, or the new record would be compared with the old one.
    m_cardMoved = [&set, &reads] { reads.Read(*set, set->m_IDContatto); };
    m_cardDropped = [&set, &reads] { reads.Dropped(set->m_IDContatto); };
    // The choices written with each record the card leaves: OK holds them with the shown one's.
    registers::LeftChoices left;
    m_cardWritten = [&set, &read, &left] {
        registers::NoteLeftChoices("Contatti", read, *set, set->m_IDContatto, left);
    };
    // Reads the contact as the database holds it now, by the number of the record on show, into an
    // object of its own; what the user has typed stays untouched.
    const std::function<std::unique_ptr<ANAGRAFICHE::CContattiSet>(HRESULT&)> storedNow =
        [this, &set](HRESULT& hr) {
            std::unique_ptr<ANAGRAFICHE::CContattiSet> stored = ReadContact(set->m_IDContatto, false);
            hr = stored ? S_OK : E_FAIL; // not there or not readable: either way not written over
            return stored;
        };
    // Both steps compare or replace against what was read and against the fresh reading, so they
    // must be given the same three objects.
    steps.changedElsewhere = registers::ChangedSinceRead<ANAGRAFICHE::CContattiSet>(read, set, storedNow);
    steps.takeTheirs = registers::TakeTheirs<ANAGRAFICHE::CContattiSet>(read, set, storedNow);
    steps.holdChoices = registers::HoldChoices<ANAGRAFICHE::CContattiSet>(
        "Contatti", read, set, &left, [](const ANAGRAFICHE::CContattiSet& s) {
            return static_cast<long>(s.m_IDContatto);
        });
    steps.changedQuestion = registers::ChangedElsewhereQuestion("il contatto");
    steps.run = [this, &set](bool navigation) { return RunSheet(*set, false, navigation); };
    steps.save = [&set] { return set->SetData(1); };
    steps.release = [&set] { set.reset(); };
    steps.draft = [this](long id) {
        return OpenCardDraft(registers::CardDraftSetup<ANAGRAFICHE::CContattiSet>("Contatti", id, ANA_CONTATTI));
    };
    steps.table = "Contatti";
    // The card writes the contact's further values as it goes: a cancel takes them back too.
    const LRESULT result = OpenCard(lParam, steps, true);
    // These callbacks refer to locals of this method and must not remain in the view after it
    // returns; the wizard would otherwise pick them up too.
    m_cardMoved = nullptr;
    m_cardWritten = nullptr;
    m_cardDropped = nullptr;
    return result;
}

LRESULT CContattiView::OnNew(WPARAM, LPARAM)
{
    std::unique_ptr<ANAGRAFICHE::CContattiSet> set;
    // The record as inserted, with its defaults: what the wizard chooses besides is held at Finish.
    std::vector<std::vector<std::uint8_t>> inserted;
    CardSteps steps;
    // The contact is inserted before the wizard is shown, so that it already has a number and its
    // further telephone and mail values can be stored under it.
    steps.insert = [this, &set, &inserted](long& id) {
        set = std::make_unique<ANAGRAFICHE::CContattiSet>();
        set->m_IDDittaParam = m_nIDDitta;
        set->m_IDContattoParam = 0; // an empty rowset to insert into
        HRESULT hr = set->OpenRowset(m_session);
        if (hr == S_OK) {
            InitNewContact(*set);
            hr = set->Insert(1);
            // Reads the new row back, which brings the number given by the database and the column
            // defaults into the record.
            if (hr == S_OK)
                hr = set->GetData(0);
        }
        id = set->m_IDContatto;
        // Taken after the reading back and before the wizard runs, so that what the user chooses
        // can be told from the defaults.
        inserted = registers::CardColumnList(*set);
        return hr;
    };
    steps.run = [this, &set](bool) { return RunSheet(*set, true, false); };
    steps.holdChoices = registers::HoldChoices<ANAGRAFICHE::CContattiSet>("Contatti", inserted, set);
    steps.save = [&set] { return set->SetData(1); };
    steps.release = [&set] { set.reset(); };
    steps.draft = [this](long id) {
        return OpenCardDraft(registers::CardDraftSetup<ANAGRAFICHE::CContattiSet>("Contatti", id, ANA_CONTATTI));
    };
    steps.table = "Contatti";
    return NewCard(steps, "il contatto");
}

void CContattiView::InitNewContact(ANAGRAFICHE::CContattiSet& set) const
{
    // Empties the record first; the columns listed next are marked null, and those set after them
    // get real starting values.
    set.ClearRecord();
    // Every other column null, not zero.
    for (DBSTATUS* status : {&set.m_IDAgenteStatus, &set.m_IDComNascStatus, &set.m_IDComuneStatus, &set.m_IDISTATStatus,
                             &set.m_IDValutaStatus, &set.m_DataNascStatus, &set.m_FotoStatus, &set.m_DescLastContStatus})
        *status = DBSTATUS_S_ISNULL;
    set.m_IDDitta = m_nIDDitta;
    set.m_IDDittaStatus = DBSTATUS_S_OK;
    set.m_PerSoc = 0;
    set.m_PerSocStatus = DBSTATUS_S_OK;
    set.m_Sesso = 0;
    set.m_SessoStatus = DBSTATUS_S_OK;
    set.m_Clientato = 0;
    set.m_ClientatoStatus = DBSTATUS_S_OK;
    wcscpy(set.m_Nazione, L"IT");
    set.m_NazioneLength = 4;
    set.m_NazioneStatus = DBSTATUS_S_OK;
    // Now, but inside the host's period, so that the new contact is listed.
    DATE now = COleDateTime::GetCurrentTime();
    DATE from = 0, to = 0;
    db::TimestampToOleDate(TimestampOf(m_stFrom), from);
    db::TimestampToOleDate(TimestampOf(m_stTo), to);
    // A bound of 0 means there is none on that side. With a period from 1 January to 31 March, a
    // contact entered on 10 April gets the period's end as its last contact.
    if (from != 0 && now < from)
        now = from;
    if (to != 0 && now > to)
        now = to;
    set.m_DataLastCont = now;
    set.m_DataLastContStatus = DBSTATUS_S_OK;
}

// ---- deleting ----------------------------------------------------------------------------

LRESULT CContattiView::OnDel(WPARAM, LPARAM)
{
    // A contact is used nowhere: no check stops its delete.
    const auto inUse = [](long, wxString&) { return S_OK; };
    const auto remove = [this](long id) {
        // The further values go first, so a failure there leaves the contact in place. TipoAna = 0
        // is the contacts' register (ANA_CONTATTI); without it the values of a customer or
        // supplier with the same number would be deleted too.
        HRESULT hr = shvw::ExecuteBound(m_session, L"DELETE FROM AnaData WHERE TipoAna = 0 AND IDAna = ?", {LONG(id)});
        if (SUCCEEDED(hr))
            hr = shvw::ExecuteBound(m_session, L"DELETE FROM Contatti WHERE IDContatto = ?", {LONG(id)});
        return hr;
    };
    return DeleteSelected(inUse, "i contatti selezionati", "il contatto selezionato", {}, remove);
}

// ---- the last-contact stamp --------------------------------------------------------------

wxString CContattiView::StampText(const wxString& user, const wxString& computer)
{
    // StampSelected copies this text into the record as it is, so the cut to 255 characters is the
    // one limit on its length.
    return wxString::Format("da %s dal computer %s", user, computer).Left(255);
}

LRESULT CContattiView::OnContattoSentito(WPARAM, LPARAM)
{
    StampSelected();
    return 1;
}

void CContattiView::StampSelected()
{
    const std::vector<long> ids = SelectedIds();
    if (ids.empty())
        return;
    // One moment for every contact, to the second: the list's day filters end at 23:59:59.
    const DATE now = COleDateTime::GetCurrentTime();
    DBTIMESTAMP stamp{};
    db::OleDateToTimestamp(now, stamp);
    stamp.fraction = 0;
    // Starts as the current time and is then rewritten from the stamp without its fraction. A
    // contact made at 23:59:59.6 is stored as 23:59:59, and a filter ending on that day still
    // takes it.
    DATE moment = now;
    db::TimestampToOleDate(stamp, moment);
    const std::wstring text = StampText(wxGetUserId(), wxGetHostName()).ToStdWstring();
    for (long id : ids) {
        std::unique_ptr<ANAGRAFICHE::CContattiSet> set = ReadContact(id, false);
        if (!set)
            continue;
        set->m_DataLastCont = moment;
        set->m_DataLastContStatus = DBSTATUS_S_OK;
        // Cleared first, so that a shorter text leaves no remains of the one it replaces.
        std::fill(std::begin(set->m_DescLastCont), std::end(set->m_DescLastCont), L'\0');
        std::copy(text.begin(), text.end(), set->m_DescLastCont);
        // In bytes, like every text length of these records.
        set->m_DescLastContLength = text.size() * sizeof(wchar_t);
        set->m_DescLastContStatus = DBSTATUS_S_OK;
        set->SetData(1); // a contact that cannot be written keeps its stamp
    }
    // Once, after all the contacts: the new stamps change the cells and can also bring rows into
    // the filtered list or take them out of it.
    FillData();
}

// ---- into the customers' register --------------------------------------------------------

LRESULT CContattiView::OnContattoCliente(WPARAM, LPARAM)
{
    AddSelectedToCustomers();
    return 1;
}

// Creates a customer from the contact's columns and returns its number, or 0 with the reason in
// hr. It neither marks the contact nor copies its further values; AddSelectedToCustomers does
// that, and holds the transaction around it.
long CContattiView::InsertCustomer(const ANAGRAFICHE::CContattiSet& c, HRESULT& hr)
{
    auto customer = std::make_unique<ANAGRAFICHE::CClientiSet>();
    customer->m_IDDittaParam = m_nIDDitta;
    customer->m_IDClienteParam = 0; // an empty rowset to insert into
    hr = customer->OpenRowset(m_session);
    if (hr != S_OK)
        return 0;
    auto& d = *customer;
    d.ClearRecord();
    // Null, not zero: code, bank, credit line, account, payment, VAT, discounts and totals.
    for (DBSTATUS* status : {&d.m_IDBancaStatus, &d.m_FidoStatus, &d.m_IDContoStatus, &d.m_IDPagamentoStatus,
                             &d.m_IDIvaStatus, &d.m_Sconto1Status, &d.m_Sconto2Status, &d.m_Sconto3Status,
                             &d.m_DareStatus, &d.m_AvereStatus, &d.m_SaldoStatus})
        *status = DBSTATUS_S_ISNULL;
    d.m_IDDitta = m_nIDDitta;
    d.m_IDDittaStatus = DBSTATUS_S_OK;
    // The stated length is held to the size of the array, so a longer one cannot make the copy run
    // past it; a null photo copies nothing.
    const size_t photo = c.m_FotoStatus == DBSTATUS_S_OK ? std::min<size_t>(c.m_FotoLength, sizeof c.m_Foto) : 0;
    std::copy(c.m_Foto, c.m_Foto + photo, d.m_Foto);
    d.m_FotoLength = photo;
    d.m_FotoStatus = c.m_FotoStatus == DBSTATUS_S_OK ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL;
    CopyValue(d.m_IDAgente, d.m_IDAgenteStatus, c.m_IDAgente, c.m_IDAgenteStatus);
    CopyValue(d.m_IDComNasc, d.m_IDComNascStatus, c.m_IDComNasc, c.m_IDComNascStatus);
    CopyValue(d.m_IDValuta, d.m_IDValutaStatus, c.m_IDValuta, c.m_IDValutaStatus);
    CopyValue(d.m_IDISTAT, d.m_IDISTATStatus, c.m_IDISTAT, c.m_IDISTATStatus);
    CopyValue(d.m_PerSoc, d.m_PerSocStatus, c.m_PerSoc, c.m_PerSocStatus);
    CopyValue(d.m_DataNasc, d.m_DataNascStatus, c.m_DataNasc, c.m_DataNascStatus);
    CopyValue(d.m_Sesso, d.m_SessoStatus, c.m_Sesso, c.m_SessoStatus);
    CopyValue(d.m_IDComune, d.m_IDComuneStatus, c.m_IDComune, c.m_IDComuneStatus);
    // A contact has one town, which fills all three town columns of the customer; its one address
    // does the same for the three address columns further down.
    CopyValue(d.m_IDComDest, d.m_IDComDestStatus, c.m_IDComune, c.m_IDComuneStatus);
    CopyValue(d.m_IDComFatt, d.m_IDComFattStatus, c.m_IDComune, c.m_IDComuneStatus);
    CopyText(d.m_RagSoc, d.m_RagSocLength, d.m_RagSocStatus, c.m_RagSoc, c.m_RagSocStatus);
    CopyText(d.m_Nome, d.m_NomeLength, d.m_NomeStatus, c.m_Nome, c.m_NomeStatus);
    // Telephone and fax can be longer than the customer's columns and are cut here. CopyAnaData
    // lists the whole number beside the cut one, so nothing is lost.
    CopyText(d.m_TelUff, d.m_TelUffLength, d.m_TelUffStatus, c.m_TelUff, c.m_TelUffStatus);
    CopyText(d.m_TelCel, d.m_TelCelLength, d.m_TelCelStatus, c.m_TelCel, c.m_TelCelStatus);
    CopyText(d.m_Fax, d.m_FaxLength, d.m_FaxStatus, c.m_Fax, c.m_FaxStatus);
    CopyText(d.m_EMail, d.m_EMailLength, d.m_EMailStatus, c.m_EMail, c.m_EMailStatus);
    CopyText(d.m_Web, d.m_WebLength, d.m_WebStatus, c.m_Web, c.m_WebStatus);
    CopyText(d.m_PartIva, d.m_PartIvaLength, d.m_PartIvaStatus, c.m_PartIva, c.m_PartIvaStatus);
    CopyText(d.m_Nazione, d.m_NazioneLength, d.m_NazioneStatus, c.m_Nazione, c.m_NazioneStatus);
    CopyText(d.m_CodFisc, d.m_CodFiscLength, d.m_CodFiscStatus, c.m_CodFisc, c.m_CodFiscStatus);
    CopyText(d.m_Notes, d.m_NotesLength, d.m_NotesStatus, c.m_Notes, c.m_NotesStatus);
    CopyText(d.m_Indirizzo, d.m_IndirizzoLength, d.m_IndirizzoStatus, c.m_Indirizzo, c.m_IndirizzoStatus);
    CopyText(d.m_IndirDest, d.m_IndirDestLength, d.m_IndirDestStatus, c.m_Indirizzo, c.m_IndirizzoStatus);
    CopyText(d.m_IndirFatt, d.m_IndirFattLength, d.m_IndirFattStatus, c.m_Indirizzo, c.m_IndirizzoStatus);
    hr = d.Insert(1);
    // The customer's number exists only once the row has been read back.
    if (hr == S_OK)
        hr = d.GetData(0);
    return hr == S_OK ? d.m_IDCliente : 0;
}

// Gives the new customer the contact's further values. A failure can come after some rows are
// inserted, so the caller must hold a transaction and cancel it.
bool CContattiView::CopyAnaData(const ANAGRAFICHE::CContattiSet& contact, long idCliente, HRESULT& hr)
{
    ContactValues values;
    if (!LoadContactValues(m_session, ANA_CONTATTI, contact.m_IDContatto, values)) {
        // LoadContactValues tells only that it failed, not why, so a general error stands in for
        // the reason.
        hr = E_FAIL;
        return false;
    }
    // A number longer than the customer's column is cut there, and kept whole in the list; the
    // cut number is listed too, so that the customer's card finds the column's value among them.
    const std::pair<int, std::wstring> phones[] = {
        {CK_TELUFF, Value(contact.m_TelUff, contact.m_TelUffStatus)},
        {CK_TELCEL, Value(contact.m_TelCel, contact.m_TelCelStatus)},
        {CK_FAX, Value(contact.m_Fax, contact.m_FaxStatus)},
    };
    for (const auto& [kind, whole] : phones) {
        std::vector<wxString>& list = values[static_cast<size_t>(kind)];
        if (whole.size() <= kCustomerPhoneLength)
            continue;
        // Each form is added only if the list lacks it. An 18-character number already listed
        // whole gets just its first 15 characters beside it; one of 15 or fewer was passed over
        // above.
        for (const wxString& value : {wxString(whole), wxString(whole.substr(0, kCustomerPhoneLength))})
            if (std::find(list.begin(), list.end(), value) == list.end())
                list.push_back(value);
    }
    for (int kind = 0; kind < CK_COUNT; ++kind)
        for (const wxString& value : values[static_cast<size_t>(kind)]) {
            // Plain inserts are enough: the customer has just been created and has no rows to
            // replace.
            hr = shvw::ExecuteBound(m_session, L"INSERT INTO AnaData (Tipo, TipoAna, IDAna, Data) VALUES (?, ?, ?, ?)",
                                    {LONG(kind), LONG(ANA_CLIENTI), LONG(idCliente), value.ToStdWstring()});
            if (FAILED(hr))
                return false;
        }
    return true;
}

void CContattiView::AddSelectedToCustomers()
{
    const std::vector<long> ids = SelectedIds();
    if (ids.empty())
        return;
    // All or nothing, inside the host's transaction too: a savepoint there, else our own.
    CardTransaction transaction;
    if (!BeginCard(transaction, true))
        return;
    HRESULT hr = S_OK;
    struct Made {
        std::unique_ptr<ANAGRAFICHE::CContattiSet> contact;
        long idCliente;
    };
    // Keeps each contact's record with the number of its customer between the two loops. Every way
    // out empties it before the transaction is cancelled or committed, so no record is still open
    // at that point.
    std::vector<Made> made;
    // All the customers are inserted before any card is shown, so a failed insert stops the whole
    // operation before the user has worked on a card.
    for (long id : ids) {
        std::unique_ptr<ANAGRAFICHE::CContattiSet> contact = ReadContact(id, false);
        // Already a customer, or gone: skipped.
        if (!contact || (contact->m_ClientatoStatus == DBSTATUS_S_OK && contact->m_Clientato != 0))
            continue;
        const long idCliente = InsertCustomer(*contact, hr);
        if (idCliente <= 0) {
            // InsertCustomer can also stop on a success code other than S_OK; a general error is
            // then reported instead of a success.
            GetOleError(FAILED(hr) ? hr : E_FAIL);
            made.clear();
            CancelCard(transaction, false);
            return;
        }
        made.push_back({std::move(contact), idCliente});
    }
    for (const Made& m : made) {
        // The values are copied before the customer's card opens, so that the card already finds
        // them.
        if (!CopyAnaData(*m.contact, m.idCliente, hr)) {
            GetOleError(hr);
            made.clear();
            CancelCard(transaction, true);
            return;
        }
        // Refreshes the customers' view first, since the new row is not yet known to it when the
        // card is asked for.
        SendToFrame(WM_UPDATEALLDATA, VIEW_KIND_CLIENTI, 0);
        // The user confirms each customer in its card. A result of 0 counts as a refusal and
        // undoes the whole selection, including customers already confirmed, without an error
        // message.
        const bool opened = SendToFrame(WM_RECORDOPEN, VIEW_KIND_CLIENTI, m.idCliente) != 0;
        // The contact is marked only after its customer's card has been accepted, within the same
        // transaction, so a mark cannot outlast a customer that was taken back.
        if (opened)
            hr = shvw::ExecuteBound(m_session, L"UPDATE Contatti SET Clientato = 1 WHERE IDContatto = ?",
                                    {LONG(m.contact->m_IDContatto)});
        if (!opened || FAILED(hr)) {
            if (opened)
                GetOleError(hr);
            // Noted before CancelCard ends the transaction. Only when it was our own are the
            // customers' views told here that the rows they had loaded are gone; inside the host's
            // transaction no such notice is sent.
            const bool own = transaction.own;
            made.clear();
            CancelCard(transaction, false);
            if (own) {
                NotifyDataChanged(VIEW_KIND_CLIENTI);
                SendToFrame(WM_ENDTRANSACTION, 0, 0);
            }
            return;
        }
    }
    // The contacts' records are let go before the commit, as on the other ways out. If every
    // contact was skipped, the list is empty and the commit closes a transaction that changed
    // nothing.
    made.clear();
    CommitCard(transaction);
}
