/*
 * Extends the toolkit's drop-down list with images, indents, a data value and a pair of numbers
 * for its items. These live beside the toolkit's strings, in m_extra and m_pairs, and are matched
 * to them by index alone. The public methods first let the base insert or delete, which leads into
 * the Do... overrides that shift both stores, and only then fill in the details. The drawing and
 * measuring methods read m_extra by the same index, so it must not be shorter than the item list.
 */
#include "ComboBoxExExt.h"

#include <wx/dc.h>
#include <wx/settings.h>

#include <algorithm>

namespace {

// The drop-down list, with room made for the items before they are inserted: the toolkit's list
// grows its string array by fixed steps, copying every string each time.
class CComboExPopup : public wxVListBoxComboPopup {
public:
    // At least doubles the capacity: with room for 100 strings, a request for 101 reserves 200.
    // Reserving just the count would copy all strings again at each single insertion.
    void Reserve(size_t count)
    {
        if (count > m_strings.capacity())
            m_strings.reserve(std::max(count, 2 * m_strings.capacity()));
    }
};

} // namespace

CComboBoxExExt::CComboBoxExExt(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
{
    Create(parent, id, pos, size, style);
}

bool CComboBoxExExt::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
{
    if (!wxOwnerDrawnComboBox::Create(parent, id, wxString(), pos, size, 0, nullptr, style))
        return false;
    // The combo takes ownership of the pop-up. DoInsertItems looks for this type to reserve room.
    SetPopupControl(new CComboExPopup);
    return true;
}

// The list is read again at each draw and measure, so it has to outlive its use here; with null
// the items show text only.
void CComboBoxExExt::SetImageList(wxImageList* images)
{
    m_images = images;
    Refresh();
}

// A negative or too large iItem appends: with 3 items, both -1 and 7 give index 3. Fields without
// their mask bit keep the defaults of a fresh Extra, and the text stays empty.
int CComboBoxExExt::InsertItem(const COMBOBOXEXITEM& item)
{
    int count = static_cast<int>(GetCount());
    int at = item.iItem < 0 || item.iItem > count ? count : item.iItem;
    wxString text = (item.mask & CBEIF_TEXT) ? item.pszText : wxString();
    if (Insert(text, static_cast<unsigned>(at)) < 0)
        return -1;
    // Taken only after Insert, which creates this slot through DoInsertItems and may move the
    // whole vector.
    Extra& extra = m_extra[static_cast<size_t>(at)];
    if (item.mask & CBEIF_IMAGE)
        extra.image = item.iImage;
    if (item.mask & CBEIF_SELECTEDIMAGE)
        extra.selectedImage = item.iSelectedImage;
    if (item.mask & CBEIF_INDENT)
        extra.indent = item.iIndent;
    if (item.mask & CBEIF_LPARAM)
        extra.data = item.lParam;
    return at;
}

// Adds all texts in one insertion and returns the index of the first, or -1 for an empty list. The
// pairs may be fewer than the texts: with 5 items present, 3 texts and 2 pairs fill items 5 to 7
// and give pairs to 5 and 6.
int CComboBoxExExt::AppendItemsEx(const std::vector<wxString>& texts, const std::vector<CExpItemInfo>& pairs, int image,
                                  int indent)
{
    if (texts.empty())
        return -1;
    const unsigned first = GetCount();
    if (Append(static_cast<unsigned>(texts.size()), texts.data()) < 0)
        return -1;
    for (size_t i = 0; i < texts.size(); ++i) {
        Extra& extra = m_extra[first + i];
        extra.image = extra.selectedImage = image;
        extra.indent = indent;
        if (i < pairs.size())
            m_pairs.Set(static_cast<int>(first + i), pairs[i].GetFirstValue(), pairs[i].GetSecondValue());
    }
    return static_cast<int>(first);
}

// The caller sets iItem and the mask; fields not asked for are left as they were.
bool CComboBoxExExt::GetItem(COMBOBOXEXITEM& item) const
{
    if (!IsValid(item.iItem))
        return false;
    const Extra& extra = m_extra[static_cast<size_t>(item.iItem)];
    if (item.mask & CBEIF_TEXT)
        item.pszText = GetString(static_cast<unsigned>(item.iItem));
    if (item.mask & CBEIF_IMAGE)
        item.iImage = extra.image;
    if (item.mask & CBEIF_SELECTEDIMAGE)
        item.iSelectedImage = extra.selectedImage;
    if (item.mask & CBEIF_INDENT)
        item.iIndent = extra.indent;
    if (item.mask & CBEIF_LPARAM)
        item.lParam = extra.data;
    return true;
}

bool CComboBoxExExt::SetItem(const COMBOBOXEXITEM& item)
{
    if (!IsValid(item.iItem))
        return false;
    Extra& extra = m_extra[static_cast<size_t>(item.iItem)];
    if (item.mask & CBEIF_TEXT)
        SetString(static_cast<unsigned>(item.iItem), item.pszText);
    if (item.mask & CBEIF_IMAGE)
        extra.image = item.iImage;
    if (item.mask & CBEIF_SELECTEDIMAGE)
        extra.selectedImage = item.iSelectedImage;
    if (item.mask & CBEIF_INDENT)
        extra.indent = item.iIndent;
    if (item.mask & CBEIF_LPARAM)
        extra.data = item.lParam;
    // The field keeps the text it had when the item was selected: the selected item's new
    // text has to be put there, as a combo shows its selection.
    if ((item.mask & CBEIF_TEXT) && GetSelection() == item.iItem)
        SetSelection(item.iItem);
    Refresh();
    return true;
}

// Returns the number of items left, or -1 when there is no such item.
int CComboBoxExExt::DeleteItem(int nItem)
{
    if (!IsValid(nItem))
        return -1;
    Delete(static_cast<unsigned>(nItem));
    return static_cast<int>(GetCount());
}

// The 0 for a missing item looks the same as a stored 0.
LPARAM CComboBoxExExt::GetItemData(int nItem) const
{
    return IsValid(nItem) ? m_extra[static_cast<size_t>(nItem)].data : 0;
}

bool CComboBoxExExt::SetItemData(int nItem, LPARAM data)
{
    if (!IsValid(nItem))
        return false;
    m_extra[static_cast<size_t>(nItem)].data = data;
    return true;
}

void CComboBoxExExt::SetItemDataEx(int nItem, long first, long second)
{
    m_pairs.Set(nItem, first, second);
}

void CComboBoxExExt::GetItemDataEx(int nItem, long& first, long& second) const
{
    m_pairs.Get(nItem, first, second);
}

// An item without a pair is left in the list.
void CComboBoxExExt::DeleteItemEx(int nItem)
{
    if (!m_pairs.Has(nItem))
        return;
    DeleteItem(nItem); // takes the pair with the item and moves the later pairs down
}

void CComboBoxExExt::ResetContentEx()
{
    m_pairs.Clear();
    Clear();
}

// Every way of adding or removing items passes here, so the per-item data and the pairs
// always line up with the items.
int CComboBoxExExt::DoInsertItems(const wxArrayStringsAdapter& items, unsigned int pos, void** clientData, wxClientDataType type)
{
    // Clamped because the same position is used for the iterators into m_extra below.
    unsigned int at = std::min(pos, GetCount());
    // The items' data is in place before the base measures or draws the new items.
    size_t added = items.GetCount();
    if (auto* popup = dynamic_cast<CComboExPopup*>(GetPopupControl()))
        popup->Reserve(GetCount() + added);
    m_extra.insert(m_extra.begin() + at, added, Extra());
    // One call for each new item: when two go in at 1, the pair of item 3 has to end up at 5.
    for (size_t i = 0; i < added; ++i)
        m_pairs.InsertIndex(static_cast<int>(at));
    int result = wxOwnerDrawnComboBox::DoInsertItems(items, at, clientData, type);
    // The base refused the items, so the slots made for them are taken out again; otherwise later
    // items would show the wrong image and data.
    if (result < 0) {
        m_extra.erase(m_extra.begin() + at, m_extra.begin() + at + static_cast<std::ptrdiff_t>(added));
        for (size_t i = 0; i < added; ++i)
            m_pairs.RemoveIndex(static_cast<int>(at));
    }
    return result;
}

// The item goes first and its extra after it, the reverse of inserting: in between there is one
// extra too many, not one missing.
void CComboBoxExExt::DoDeleteOneItem(unsigned int n)
{
    wxOwnerDrawnComboBox::DoDeleteOneItem(n);
    if (n < m_extra.size())
        m_extra.erase(m_extra.begin() + n);
    m_pairs.RemoveIndex(static_cast<int>(n));
}

void CComboBoxExExt::DoClear()
{
    wxOwnerDrawnComboBox::DoClear();
    m_extra.clear();
    m_pairs.Clear();
}

void CComboBoxExExt::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const
{
    // Also covers the closed combo with nothing selected, which is painted with index -1.
    if (!IsValid(item))
        return;
    const Extra& extra = m_extra[static_cast<size_t>(item)];
    // The closed combo shows its item without the indent, as the list does at level 0.
    int x = rect.x + 2 + ((flags & wxODCB_PAINTING_CONTROL) ? 0 : extra.indent * INDENT_STEP);
    // A negative selectedImage means none of its own, so the selected item keeps its plain image.
    int image = (flags & wxODCB_PAINTING_SELECTED) && extra.selectedImage >= 0 ? extra.selectedImage : extra.image;
    if (m_images) {
        wxSize size = m_images->GetSize();
        if (image >= 0 && image < m_images->GetImageCount())
            m_images->Draw(image, dc, x, rect.y + (rect.height - size.y) / 2, wxIMAGELIST_DRAW_TRANSPARENT);
        // The room is used up even when the item has no valid image, so that texts of the same
        // indent line up.
        x += size.x + 4;
    }
    wxString text = GetString(static_cast<unsigned>(item));
    dc.DrawText(text, x, rect.y + (rect.height - dc.GetCharHeight()) / 2);
}

// The index is ignored: all rows share one height, enough for the text and for an image with 2
// pixels to spare.
wxCoord CComboBoxExExt::OnMeasureItem(size_t) const
{
    int height = GetCharHeight() + 4;
    if (m_images)
        height = std::max(height, m_images->GetSize().y + 2);
    return height;
}

wxCoord CComboBoxExExt::OnMeasureItemWidth(size_t item) const
{
    // With -1 the toolkit works out the width from the text itself.
    if (item >= m_extra.size())
        return -1;
    // Has to follow OnDrawItem: the same indent step and the same 4 pixels after the image. The 8
    // covers the 2 pixels at the left and leaves 6 at the right.
    int width = GetTextExtent(GetString(static_cast<unsigned>(item))).x + 8 + m_extra[item].indent * INDENT_STEP;
    if (m_images)
        width += m_images->GetSize().x + 4;
    return width;
}
