/*
 * Sits in front of a header control's own event handlers, keeps sort arrows in the format bits of
 * the header's items, and opens a filter dialog for columns that carry a filter type.
 * SubclassWindow stores the header the other methods work on. Without one, format reads give 0,
 * writes do nothing and clicks are ignored. A left click goes first to the header itself and then,
 * when it falls on a filter field, to the dialog. The filter button's event is passed on only when
 * no date filter names an impossible day.
 */
#include "HeaderCtrlEx.h"

#include "FilterDlg.h"

#include "utl/Filter.h"
#include "win/msgbox.h"

// clang-format off
wxBEGIN_EVENT_TABLE(CHeaderCtrlEx, wxEvtHandler)
    EVT_LEFT_DOWN(CHeaderCtrlEx::OnLeftDown)
    EVT_WINDOW_DESTROY(CHeaderCtrlEx::OnDestroy)
wxEND_EVENT_TABLE()
// clang-format on

CHeaderCtrlEx::CHeaderCtrlEx()
{
    Bind(wxEVT_HDN_FILTERBTNCLICK, &CHeaderCtrlEx::OnFilterButton, this);
}

CHeaderCtrlEx::~CHeaderCtrlEx()
{
    UnsubclassWindow();
}

// Refuses a null header, and a second one while the first is still attached: UnsubclassWindow has
// to come in between.
bool CHeaderCtrlEx::SubclassWindow(CHeaderCtrl* header)
{
    if (!header || m_pHeader)
        return false;
    PreSubclassWindow();
    m_pHeader = header;
    // In front of the window's own handlers, as a subclassed window procedure is.
    header->PushEventHandler(this);
    return true;
}

// Returns the header it let go, or null when there was none, so a second call does no harm:
// OnDestroy and the destructor may both get here.
CHeaderCtrl* CHeaderCtrlEx::UnsubclassWindow()
{
    CHeaderCtrl* header = m_pHeader;
    if (header)
        header->RemoveEventHandler(this);
    m_pHeader = nullptr;
    return header;
}

void CHeaderCtrlEx::OnDestroy(wxWindowDestroyEvent& event)
{
    event.Skip();
    // The window must not go with this handler still pushed on it.
    if (event.GetEventObject() == m_pHeader)
        UnsubclassWindow();
}

int CHeaderCtrlEx::GetFormat(int nItem) const
{
    HDITEM item;
    item.mask = HDI_FORMAT;
    if (!m_pHeader || !m_pHeader->GetItem(nItem, item))
        return 0;
    return item.fmt;
}

// Replaces the whole format word of the item, so callers start from GetFormat and change only the
// bits they mean to, or the others are lost.
void CHeaderCtrlEx::SetFormat(int nItem, int fmt)
{
    HDITEM item;
    item.mask = HDI_FORMAT;
    item.fmt = fmt;
    if (m_pHeader)
        m_pHeader->SetItem(nItem, item);
}

void CHeaderCtrlEx::SetAscending(int nItem)
{
    SetFormat(nItem, (GetFormat(nItem) & ~HDF_SORTDOWN) | HDF_SORTUP);
}

void CHeaderCtrlEx::SetDescending(int nItem)
{
    SetNothing(nItem);
    SetFormat(nItem, (GetFormat(nItem) & ~HDF_SORTUP) | HDF_SORTDOWN);
}

// Both arrow bits go and the rest of the format stays.
void CHeaderCtrlEx::SetNothing(int nItem)
{
    SetFormat(nItem, GetFormat(nItem) & ~(HDF_SORTUP | HDF_SORTDOWN));
}

BOOL CHeaderCtrlEx::IsAscending(int nItem) const
{
    return (GetFormat(nItem) & HDF_SORTUP) != 0;
}

BOOL CHeaderCtrlEx::IsDescending(int nItem) const
{
    return (GetFormat(nItem) & HDF_SORTDOWN) != 0;
}

BOOL CHeaderCtrlEx::IsNothing(int nItem) const
{
    return (GetFormat(nItem) & (HDF_SORTUP | HDF_SORTDOWN)) == 0;
}

// Every column is checked, not just the one clicked. Returning without Skip is what keeps the
// event from the owner.
void CHeaderCtrlEx::OnFilterButton(CHeaderEvent& event)
{
    // A date filter naming a day that does not exist would filter nothing while the bar still
    // shows it: the user is told, and the owner is not asked to apply the filters.
    for (int n = 0; m_pHeader && n < m_pHeader->GetItemCount(); ++n) {
        HDITEM item;
        item.mask = HDI_FILTER | HDI_LPARAM;
        if (!m_pHeader->GetItem(n, item) || item.lParam != FILTER_DATE || item.type != HDFT_ISSTRING)
            continue;
        const wxString day = FindImpossibleFilterDate(item.filter);
        if (day.empty())
            continue;
        AfxMessageBox(wxString::Format("La data %s del filtro non è valida: i filtri non sono stati applicati.", day),
                      MB_OK | MB_ICONINFORMATION, m_pHeader);
        return;
    }
    event.Skip();
}

// The event is not skipped: OnLButtonDown hands the press to the header itself, and skipping would
// deliver it twice. Control and Shift together give 0x000C.
void CHeaderCtrlEx::OnLeftDown(wxMouseEvent& event)
{
    UINT flags = (event.ControlDown() ? 0x0008 : 0) | (event.ShiftDown() ? 0x0004 : 0);
    OnLButtonDown(flags, event.GetPosition());
}

void CHeaderCtrlEx::OnLButtonDown(UINT nFlags, wxPoint point)
{
    if (!m_pHeader)
        return;
    CHeaderCtrl* header = m_pHeader;
    header->OnLButtonDown(nFlags, point);

    HDHITTESTINFO hit;
    hit.pt = point;
    const int nItem = header->HitTest(hit);
    if (nItem < 0 || !(hit.flags & HHT_ONFILTER))
        return;
    wxRect rect;
    header->GetItemRect(nItem, rect);
    // GetItemRect answers in the header's coordinates, while the dialog is placed on the screen.
    rect.SetPosition(header->ClientToScreen(rect.GetPosition()));

    HDITEM item;
    item.mask = HDI_FILTER | HDI_LPARAM;
    header->GetItem(nItem, item);
    const int type = static_cast<int>(item.lParam);
    if (type <= 0)
        return; // text columns type into the header's own editor
    const wxString text = item.type == HDFT_ISSTRING ? item.filter : wxString();

    CFilterDlg dlg(nullptr);
    // With no filter text the dialog keeps the values it was constructed with.
    if (!text.empty()) {
        // A text the parser cannot read leaves the operator and the values at zero.
        FILTER_OP op = FILTER_LESS;
        FilterValue first, second;
        ParseFilterText(text, type, op, first, second);
        dlg.m_nOperator = op == FILTER_UNRECOGNISED ? FILTER_LESS : op;
        switch (type) {
        case FILTER_INTEGER:
            dlg.m_lInit = first.lVal;
            dlg.m_lEnd = second.lVal;
            break;
        case FILTER_REAL:
            dlg.m_dblInit = first.dblVal;
            dlg.m_dblEnd = second.dblVal;
            break;
        case FILTER_CURRENCY:
            // An empty bound becomes a default currency object instead of whatever cyVal holds.
            dlg.m_cyInit = first.empty ? COleCurrency() : first.cyVal;
            dlg.m_cyEnd = second.empty ? COleCurrency() : second.cyVal;
            break;
        case FILTER_DATE:
            dlg.m_dtInit = COleDateTime(first.date);
            dlg.m_dtEnd = COleDateTime(second.date);
            break;
        case FILTER_DURATION:
            dlg.m_tsInit = COleDateTimeSpan(first.dblVal);
            dlg.m_tsEnd = COleDateTimeSpan(second.dblVal);
            break;
        default:
            break;
        }
    }
    dlg.m_x = rect.GetLeft();
    // GetBottom is the last row inside the rectangle, so a field at screen row 100 and 40 high
    // ends at 139 and the dialog opens at 140.
    dlg.m_y = rect.GetBottom() + 1;
    dlg.m_pHeader = header;
    dlg.m_nItem = nItem;
    dlg.m_nType = type;
    dlg.ShowModal();
    // The parent is repainted however the dialog was closed, as its result is not looked at.
    if (wxWindow* parent = header->GetParent())
        parent->Refresh();
}
