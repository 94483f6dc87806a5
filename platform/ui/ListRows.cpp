/*
 * Keeps the rows of a report list in one of two modes and answers every read and write by row
 * index. In stored mode the contents and states live in m_rows; in virtual mode m_rows stays
 * empty, reads go to m_source, and only m_selected and m_focused are held here against m_count.
 * Nearly every method therefore checks the index first and then branches on m_virtual, because At
 * may be used only on stored rows. SetVirtual comes before SetItemCount, which does nothing in
 * stored mode.
 */
#include "ui/ListRows.h"

#include <algorithm>

int CListRows::InsertItem(const LVITEM& item)
{
    if (m_virtual)
        return -1;
    // An index past the end appends and a negative one inserts at the front: with 3 rows, 99
    // becomes 3 and -5 becomes 0. Callers need the returned index, since it may differ from the
    // one they passed.
    int at = std::clamp(item.iItem, 0, GetItemCount());
    Row row;
    if (item.mask & LVIF_TEXT)
        row.text = item.pszText;
    if (item.mask & LVIF_IMAGE)
        row.image = item.iImage;
    if (item.mask & LVIF_PARAM)
        row.data = item.lParam;
    if (item.mask & LVIF_INDENT)
        row.indent = item.iIndent;
    // Bits outside stateMask are dropped, so a caller that sets state but leaves stateMask at 0
    // gets a row without states.
    if (item.mask & LVIF_STATE)
        row.state = item.state & item.stateMask;
    // A state image brought by the item wins over the default. With default 1, a plain new row
    // gets 0x1000.
    if (!(row.state & LVIS_STATEIMAGEMASK))
        row.state |= INDEXTOSTATEIMAGEMASK(m_defaultStateImage);
    // Inserting may move the rows in memory, so a reference obtained earlier from At must not be
    // used afterwards.
    m_rows.insert(m_rows.begin() + at, std::move(row));
    return at;
}

int CListRows::InsertItem(int nItem, const wxString& text, int image)
{
    LVITEM item;
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = nItem;
    item.pszText = text;
    item.iImage = image;
    return InsertItem(item);
}

bool CListRows::DeleteItem(int nItem)
{
    if (m_virtual || !IsValid(nItem))
        return false;
    m_rows.erase(m_rows.begin() + nItem);
    return true;
}

void CListRows::DeleteAllItems()
{
    // Clears the data of both modes but leaves the mode, the source and the default state image as
    // they are.
    m_rows.clear();
    m_count = 0;
    m_selected.clear();
    m_focused = -1;
}

bool CListRows::Reorder(const std::vector<int>& order)
{
    if (m_virtual || order.size() != m_rows.size())
        return false;
    // The order is checked in full before any row moves, so a refused order leaves the list
    // untouched. With the sizes equal, in range and without repeats means that each row is named
    // exactly once, which the cycle walk below needs in order to end.
    std::vector<bool> seen(m_rows.size());
    for (int from : order) {
        if (from < 0 || static_cast<size_t>(from) >= m_rows.size() || seen[static_cast<size_t>(from)])
            return false;
        seen[static_cast<size_t>(from)] = true;
    }
    // Contents are swapped, never copied: the states are left where they are.
    auto swapContent = [](Row& a, Row& b) {
        a.text.swap(b.text);
        a.subItems.swap(b.subItems);
        a.subImages.swap(b.subImages);
        std::swap(a.image, b.image);
        std::swap(a.indent, b.indent);
        std::swap(a.data, b.data);
    };
    // In place, cycle by cycle: no second set of rows is allocated.
    std::vector<bool> placed(m_rows.size());
    for (size_t start = 0; start < m_rows.size(); ++start) {
        if (placed[start])
            continue;
        // The hole holds the first row of the cycle while the others move up into the gap. With
        // rows A, B, C and order {2, 0, 1}: A goes to the hole, C to place 0, B to place 2, and A
        // from the hole to place 1, giving C, A, B.
        Row hole;
        swapContent(hole, m_rows[start]);
        size_t at = start;
        for (size_t from = static_cast<size_t>(order[at]); from != start; from = static_cast<size_t>(order[at])) {
            swapContent(m_rows[at], m_rows[from]);
            placed[at] = true;
            at = from;
        }
        // The cycle closes here: the place emptied last is the one whose order entry names start.
        // A row that stays put goes into the hole and straight back.
        swapContent(m_rows[at], hole);
        placed[at] = true;
    }
    return true;
}

void CListRows::SetVirtual(bool isVirtual)
{
    // Runs whichever way the mode is switched, and even when it doesn't change, so neither mode
    // sees leftovers of the other. A list just made virtual has no rows until SetItemCount is
    // called.
    DeleteAllItems();
    m_virtual = isVirtual;
}

void CListRows::SetItemCount(int count)
{
    if (!m_virtual)
        return;
    m_count = std::max(count, 0);
    // The set is sorted, so everything from the new count on goes in one cut: with a count of 5,
    // row 4 stays selected and row 5 doesn't.
    m_selected.erase(m_selected.lower_bound(m_count), m_selected.end());
    if (m_focused >= m_count)
        m_focused = -1;
}

void CListRows::SelectRange(int from, int to)
{
    from = std::max(from, 0);
    to = std::min(to, GetItemCount() - 1);
    if (!m_virtual) {
        // Walks all the rows, not just the range, because those outside it must lose their
        // selection. The mask confines the change to LVIS_SELECTED, so focus and check state
        // survive.
        for (int i = 0; i < GetItemCount(); ++i)
            SetItemState(i, (i >= from && i <= to) ? LVIS_SELECTED : 0, LVIS_SELECTED);
        return;
    }
    // After clamping, 7..20 in a list of 10 selects 7, 8 and 9. The indices come in rising order,
    // so the end is always the right insertion hint.
    m_selected.clear();
    for (int i = from; i <= to; ++i)
        m_selected.insert(m_selected.end(), i);
}

bool CListRows::SetItem(const LVITEM& item)
{
    if (!IsValid(item.iItem) || item.iSubItem < 0)
        return false;
    if (m_virtual) {
        // Only the states are the list's; the rest belongs to the owner.
        if (item.iSubItem == 0 && (item.mask & LVIF_STATE))
            SetItemState(item.iItem, item.state, item.stateMask);
        // True only when nothing but states was asked for. A mask that mixes states and text on
        // the row itself still applies the states, then returns false.
        return (item.mask & ~LVIF_STATE) == 0;
    }
    Row& row = m_rows[static_cast<size_t>(item.iItem)];
    if (item.iSubItem > 0) {
        if (item.mask & LVIF_IMAGE) {
            auto i = static_cast<size_t>(item.iSubItem - 1);
            // The vector grows only as far as needed, and the gap is filled with -1: a first image
            // for column 3 gives {-1, -1, image}.
            if (row.subImages.size() <= i)
                row.subImages.resize(i + 1, -1);
            row.subImages[i] = item.iImage;
        }
        return !(item.mask & LVIF_TEXT) || SetItemText(item.iItem, item.iSubItem, item.pszText);
    }
    if (item.mask & LVIF_TEXT)
        row.text = item.pszText;
    if (item.mask & LVIF_IMAGE)
        row.image = item.iImage;
    if (item.mask & LVIF_PARAM)
        row.data = item.lParam;
    if (item.mask & LVIF_INDENT)
        row.indent = item.iIndent;
    // Replaces only the bits named in stateMask: 0x1001 with state 0x2000 and mask 0xF000 becomes
    // 0x2001.
    if (item.mask & LVIF_STATE)
        row.state = (row.state & ~item.stateMask) | (item.state & item.stateMask);
    return true;
}

bool CListRows::GetItem(LVITEM& item) const
{
    // Only the row is checked here. A sub-item past those the row holds isn't an error: it reads
    // as empty text and image -1.
    if (!IsValid(item.iItem))
        return false;
    if (m_virtual) {
        if (item.mask & LVIF_TEXT)
            item.pszText = GetItemText(item.iItem, item.iSubItem);
        if (item.mask & LVIF_IMAGE)
            item.iImage = item.iSubItem > 0 ? GetSubItemImage(item.iItem, item.iSubItem) : GetItemImage(item.iItem);
        if (item.mask & LVIF_PARAM)
            item.lParam = GetItemData(item.iItem);
        if (item.mask & LVIF_INDENT)
            item.iIndent = GetItemIndent(item.iItem);
        if (item.mask & LVIF_STATE)
            item.state = GetItemState(item.iItem, item.stateMask);
        return true;
    }
    const Row& row = At(item.iItem);
    if (item.mask & LVIF_TEXT)
        item.pszText = GetItemText(item.iItem, item.iSubItem);
    if (item.mask & LVIF_IMAGE)
        item.iImage = item.iSubItem > 0 ? GetSubItemImage(item.iItem, item.iSubItem) : row.image;
    if (item.mask & LVIF_PARAM)
        item.lParam = row.data;
    if (item.mask & LVIF_INDENT)
        item.iIndent = row.indent;
    if (item.mask & LVIF_STATE)
        item.state = row.state & item.stateMask;
    return true;
}

bool CListRows::SetSubItems(int nItem, std::vector<wxString>&& texts)
{
    if (m_virtual || !IsValid(nItem))
        return false;
    // The new texts may be more or fewer than before; the sub-item images aren't touched. On
    // refusal the caller's vector is left unmoved.
    m_rows[static_cast<size_t>(nItem)].subItems = std::move(texts);
    return true;
}

bool CListRows::SetItemText(int nItem, int nSubItem, const wxString& text)
{
    if (m_virtual || !IsValid(nItem) || nSubItem < 0)
        return false;
    Row& row = m_rows[static_cast<size_t>(nItem)];
    if (nSubItem == 0) {
        row.text = text;
        return true;
    }
    // Column n lives at index n - 1, because column 0 is the row's own text. Columns skipped on
    // the way become empty strings.
    auto i = static_cast<size_t>(nSubItem - 1);
    if (row.subItems.size() <= i)
        row.subItems.resize(i + 1);
    row.subItems[i] = text;
    return true;
}

wxString CListRows::GetItemText(int nItem, int nSubItem) const
{
    if (!IsValid(nItem) || nSubItem < 0)
        return wxString();
    if (m_virtual)
        return m_source ? m_source->GetCellText(nItem, nSubItem) : wxString();
    const Row& row = At(nItem);
    if (nSubItem == 0)
        return row.text;
    auto i = static_cast<size_t>(nSubItem - 1);
    return i < row.subItems.size() ? row.subItems[i] : wxString();
}

int CListRows::GetSubItemImage(int nItem, int nSubItem) const
{
    if (!IsValid(nItem) || nSubItem < 1)
        return -1;
    if (m_virtual)
        return m_source ? m_source->GetSubItemImage(nItem, nSubItem) : -1;
    const Row& row = At(nItem);
    auto i = static_cast<size_t>(nSubItem - 1);
    return i < row.subImages.size() ? row.subImages[i] : -1;
}

bool CListRows::SetItemData(int nItem, LPARAM data)
{
    if (m_virtual || !IsValid(nItem))
        return false;
    m_rows[static_cast<size_t>(nItem)].data = data;
    return true;
}

LPARAM CListRows::GetItemData(int nItem) const
{
    if (!IsValid(nItem))
        return 0;
    if (m_virtual)
        return m_source ? m_source->GetItemData(nItem) : 0;
    return At(nItem).data;
}

bool CListRows::SetItemState(int nItem, UINT state, UINT mask)
{
    if (!IsValid(nItem))
        return false;
    if (m_virtual) {
        // Virtual rows keep only selection and focus; other bits in the mask, state images
        // included, are ignored though the result is still true.
        if (mask & LVIS_SELECTED) {
            if (state & LVIS_SELECTED)
                m_selected.insert(nItem);
            else
                m_selected.erase(nItem);
        }
        // One index holds the focus, so giving it to a row takes it from the previous one.
        // Clearing it on a row that doesn't have it changes nothing.
        if (mask & LVIS_FOCUSED) {
            if (state & LVIS_FOCUSED)
                m_focused = nItem;
            else if (m_focused == nItem)
                m_focused = -1;
        }
        return true;
    }
    Row& row = m_rows[static_cast<size_t>(nItem)];
    row.state = (row.state & ~mask) | (state & mask);
    return true;
}

UINT CListRows::GetItemState(int nItem, UINT mask) const
{
    if (!IsValid(nItem))
        return 0;
    if (m_virtual) {
        UINT state = (m_selected.count(nItem) ? LVIS_SELECTED : 0) | (m_focused == nItem ? LVIS_FOCUSED : 0);
        // The state image is the owner's, asked only when wanted.
        if (mask & LVIS_STATEIMAGEMASK) {
            UINT image = m_source ? m_source->GetStateImage(nItem) : 0;
            state |= INDEXTOSTATEIMAGEMASK(image ? image : m_defaultStateImage);
        }
        return state & mask;
    }
    return At(nItem).state & mask;
}

int CListRows::GetItemIndent(int nItem) const
{
    if (!IsValid(nItem))
        return 0;
    if (m_virtual)
        return m_source ? std::max(m_source->GetItemIndent(nItem), 0) : 0;
    return At(nItem).indent;
}

int CListRows::GetItemImage(int nItem) const
{
    if (!IsValid(nItem))
        return -1;
    if (m_virtual)
        return m_source ? m_source->GetItemImage(nItem) : -1;
    return At(nItem).image;
}

bool CListRows::SetCheck(int nItem, bool check)
{
    if (m_virtual)
        return false; // the owner keeps the check state
    // The mask limits the write to the state image: checking a row in state 0x1003 gives 0x2003,
    // still selected and focused.
    return SetItemState(nItem, INDEXTOSTATEIMAGEMASK(check ? 2 : 1), LVIS_STATEIMAGEMASK);
}

bool CListRows::GetCheck(int nItem) const
{
    // Works for virtual rows too, since GetItemState asks the source. An invalid row reads as
    // unchecked.
    return STATEIMAGEMASKTOINDEX(GetItemState(nItem, LVIS_STATEIMAGEMASK)) == 2;
}

int CListRows::GetNextItem(int nStart, UINT flags) const
{
    UINT wanted = ((flags & LVNI_SELECTED) ? LVIS_SELECTED : 0) | ((flags & LVNI_FOCUSED) ? LVIS_FOCUSED : 0);
    if (m_virtual) {
        // From the kept states, never a walk over the count.
        if (wanted & LVIS_FOCUSED)
            return m_focused > nStart && GetItemState(m_focused, wanted) == wanted ? m_focused : -1;
        if (wanted & LVIS_SELECTED) {
            auto next = m_selected.upper_bound(nStart);
            return next == m_selected.end() ? -1 : *next;
        }
        int next = std::max(nStart + 1, 0);
        return next < m_count ? next : -1;
    }
    // The search starts after nStart and needs all the wanted bits together. With no relation
    // wanted is 0, so the very next row matches.
    for (int i = std::max(nStart + 1, 0); i < GetItemCount(); ++i)
        if ((At(i).state & wanted) == wanted)
            return i;
    return -1;
}

int CListRows::GetSelectedCount() const
{
    if (m_virtual)
        return static_cast<int>(m_selected.size());
    return static_cast<int>(std::count_if(m_rows.begin(), m_rows.end(), [](const Row& r) { return (r.state & LVIS_SELECTED) != 0; }));
}

void CListRows::InsertColumnAt(int nCol)
{
    if (nCol < 1)
        return; // a new first column keeps the row texts where they are
    auto i = static_cast<size_t>(nCol - 1);
    for (Row& row : m_rows) {
        // A row whose vector ends before the column needs no change, as missing cells already read
        // as empty. Inserting column 2 into {a, b} gives {a, empty, b}.
        if (i < row.subItems.size())
            row.subItems.insert(row.subItems.begin() + static_cast<std::ptrdiff_t>(i), wxString());
        if (i < row.subImages.size())
            row.subImages.insert(row.subImages.begin() + static_cast<std::ptrdiff_t>(i), -1);
    }
}

void CListRows::DeleteColumnAt(int nCol)
{
    if (nCol < 1)
        return;
    auto i = static_cast<size_t>(nCol - 1);
    for (Row& row : m_rows) {
        // Later cells move down one place: deleting column 2 from {a, b, c} leaves {a, c}. Shorter
        // rows have nothing to remove.
        if (i < row.subItems.size())
            row.subItems.erase(row.subItems.begin() + static_cast<std::ptrdiff_t>(i));
        if (i < row.subImages.size())
            row.subImages.erase(row.subImages.begin() + static_cast<std::ptrdiff_t>(i));
    }
}
