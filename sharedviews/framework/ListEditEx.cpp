/*
 * Draws a report list whose cells can be changed in place, by typing or by a check mark. Each
 * column's data word steers the work: its low half picks how a cell is painted and what a click
 * does, its high half how typed text becomes the stored value. One text control is shared by the
 * editable cells; a click first stores what it holds, then deals with the cell that was hit.
 * Creating the list creates that control too, and it goes when the list is destroyed.
 */
#include "ListEditEx.h"

#include "utl/Color.h"
#include "utl/Format.h"
#include "win/settings.h"

#include <wx/control.h>
#include <wx/dc.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

namespace {

wxColour Sys(wxSystemColour c)
{
    return wxSystemSettings::GetColour(c);
}

} // namespace

CListEditEx::CListEditEx(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, DWORD listStyle)
{
    Create(parent, id, pos, size, listStyle);
}

CListEditEx::~CListEditEx() = default;

bool CListEditEx::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, DWORD listStyle)
{
    // The row colours are set before the list exists, because PreSubclassWindow, called below, may
    // already use m_clrOdd for the background.
    const COLORREF highlight = ToColorRef(Sys(wxSYS_COLOUR_HIGHLIGHT));
    m_clrOdd = AdjustColor(highlight, 95, 0);
    m_clrEven = AdjustColor(highlight, 85, 0);
    if (!CListCtrlEx::Create(parent, id, pos, size, listStyle | LVS_REPORT | LVS_OWNERDRAWFIXED))
        return false;
    // Needs the created list, which becomes the parent of the text control and lends it its font.
    PreSubclassWindow();
    Bind(wxEVT_DESTROY, &CListEditEx::OnDestroy, this);
    return true;
}

void CListEditEx::PreSubclassWindow()
{
    m_pEdit = new wxTextCtrl(this, 0, wxString(), wxPoint(0, 0), wxSize(0, 0), wxTE_LEFT | wxBORDER_SIMPLE);
    // Without a native window m_pEdit goes back to null. The list still works, only without
    // typing, since the other methods test the pointer first.
    if (!m_pEdit->GetHandle()) {
        delete m_pEdit;
        m_pEdit = nullptr;
        return;
    }
    m_pEdit->Hide();
    m_pEdit->SetFont(GetFont());
    // Older desktops painted the list's empty area in the pale row colour.
    if (IsOlderDesktop())
        SetBackgroundColour(ToWxColour(m_clrOdd));
}

// Numbers are parsed and formatted again, so the cell holds the program's own notation and not the
// typed one. For an unknown type the result is false and value stays untouched.
bool CListEditEx::CellValue(int valueType, const wxString& typed, wxString& value)
{
    switch (valueType) {
    case kText:
        value = typed;
        return true;
    case kInteger:
        value = FormatInteger(ParseInteger(typed, 1));
        return true;
    case kNumber:
        value = FormatNumber(ParseNumber(typed, 0, 1), 0);
        return true;
    default:
        return false;
    }
}

void CListEditEx::DrawItem(wxDC& dc, int nItem, const wxRect& bounds, const wxRect&)
{
    const bool selected = GetItemState(nItem, LVIS_SELECTED) != 0;
    // Rows count from 0, so the first row takes m_clrEven and the second m_clrOdd; a selected row
    // overrides both.
    wxColour back = ToWxColour(nItem % 2 ? m_clrOdd : m_clrEven);
    wxColour fore = Sys(wxSYS_COLOUR_WINDOWTEXT);
    if (selected) {
        back = Sys(wxSYS_COLOUR_HIGHLIGHT);
        fore = Sys(wxSYS_COLOUR_HIGHLIGHTTEXT);
    }

    if (wxImageList* images = GetImageList(LVSIL_SMALL)) {
        LVITEM item;
        item.mask = LVIF_IMAGE;
        item.iItem = nItem;
        if (GetItem(item) && item.iImage >= 0 && item.iImage < images->GetImageCount()) {
            wxRect icon;
            GetItemRect(nItem, icon, LVIR_ICON);
            const wxSize size = images->GetSize();
            images->Draw(item.iImage, dc, icon.x, icon.y + (icon.height - size.y) / 2, wxIMAGELIST_DRAW_TRANSPARENT);
        }
    }

    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(fore);
    for (int col = 0; col < GetColumnCount(); ++col) {
        wxRect cell;
        if (!GetSubItemRect(nItem, col, LVIR_LABEL, cell))
            continue;
        // Only x and width come from the cell. The row's bounds give y and height, so that all
        // cells fill the same strip.
        cell.y = bounds.y;
        cell.height = bounds.height;
        const wxString text = GetItemText(nItem, col);
        switch (LOWORD(static_cast<std::uintptr_t>(GetColumnData(col)))) {
        case kReadOnly:
        case kEdit: {
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(back));
            dc.DrawRectangle(cell);
            wxRect textRect = cell;
            textRect.x += 5;
            textRect.width -= 5;
            // After the inset of 5 a column narrower than 6 pixels has no room for text, so
            // measuring and clipping are skipped.
            if (textRect.width > 0) {
                wxDCClipper clip(dc, textRect);
                DrawTextLine(dc, wxControl::Ellipsize(text, dc, wxELLIPSIZE_END, textRect.width, wxELLIPSIZE_FLAGS_NONE), textRect, LVCFMT_LEFT);
            }
            break;
        }
        case kCheck: {
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(back));
            dc.DrawRectangle(cell);
            const wxSize box = wxRendererNative::Get().GetCheckBoxSize(this);
            // Centres the box: in a cell 20 high, a box 13 high starts (20 - 13) / 2 = 3 below the
            // top.
            const wxRect boxRect(cell.x + (cell.width - box.x) / 2, cell.y + (cell.height - box.y) / 2, box.x, box.y);
            wxDCClipper clip(dc, cell);
            wxRendererNative::Get().DrawCheckBox(this, dc, boxRect, text == "V" ? int(wxCONTROL_CHECKED) : 0);
            break;
        }
        default:
            break;
        }
    }
}

void CListEditEx::OnLButtonDown(UINT nFlags, wxPoint point)
{
    CListCtrlEx::OnLButtonDown(nFlags, point);
    OnNMClick(point);
}

void CListEditEx::OnNMClick(wxPoint point)
{
    // Stored before the control moves, because SetEditValue finds the cell to write from the
    // control's present place.
    SetEditValue();

    LVHITTESTINFO info;
    info.pt = point;
    const int row = SubItemHitTest(info);
    const int kind = row >= 0 ? int(LOWORD(static_cast<std::uintptr_t>(GetColumnData(info.iSubItem)))) : int(kReadOnly);
    if (row < 0 || kind == kReadOnly) {
        if (m_pEdit && m_pEdit->IsShown())
            m_pEdit->Hide();
        return;
    }
    if (kind == kCheck) {
        SetItemText(row, info.iSubItem, GetItemText(row, info.iSubItem) == "V" ? "F" : "V");
        return;
    }
    if (kind == kEdit && m_pEdit) {
        wxRect cell;
        GetSubItemRect(row, info.iSubItem, LVIR_LABEL, cell);
        m_pEdit->SetSize(cell);
        m_pEdit->Show();
        // ChangeValue, unlike SetValue, sends no text event, so loading the cell does not look
        // like typing.
        m_pEdit->ChangeValue(GetItemText(row, info.iSubItem));
        m_pEdit->SelectAll();
        m_pEdit->ShowPosition(m_pEdit->GetLastPosition());
        m_pEdit->SetFocus();
    }
}

void CListEditEx::SetEditValue()
{
    if (!m_pEdit || !m_pEdit->IsShown())
        return;
    const wxRect rect = m_pEdit->GetRect();
    LVHITTESTINFO info;
    // No row or column is remembered for the control, so its centre is hit-tested: at (100, 40)
    // with a size of 80 by 18 the point is (140, 49).
    info.pt = wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
    const int row = SubItemHitTest(info);
    if (row >= 0 && (info.flags & LVHT_ONITEMLABEL)) {
        const auto data = static_cast<std::uintptr_t>(GetColumnData(info.iSubItem));
        if (LOWORD(data) == kReadOnly)
            return;
        wxString value;
        if (CellValue(HIWORD(data), m_pEdit->GetValue(), value))
            SetItemText(row, info.iSubItem, value);
    }
    SendNotify(this, LEN_VALUECHANGED);
}

void CListEditEx::OnDestroy(wxWindowDestroyEvent& event)
{
    event.Skip();
    // Destroy events of child windows travel up to this handler too, hence the test for the list
    // itself.
    if (event.GetWindow() == this && m_pEdit) {
        wxTextCtrl* edit = m_pEdit;
        // Cleared before Destroy, so that nothing running meanwhile reaches the dying control.
        m_pEdit = nullptr;
        edit->Destroy();
    }
}
