#include "ListSelection.h"

#include "ui/ListCtrl.h"

namespace listsel {

namespace {

// Clears the view's flag for the lifetime of the object.
class CNotifyOff {
public:
    explicit CNotifyOff(bool& notify) : m_notify(notify) { m_notify = false; }
    ~CNotifyOff() { m_notify = true; }
    CNotifyOff(const CNotifyOff&) = delete;
    CNotifyOff& operator=(const CNotifyOff&) = delete;

private:
    bool& m_notify;
};

} // namespace

void SelectAll(CListCtrl& list, bool& notify)
{
    CNotifyOff off(notify);
    // −1: every row at once, one notification (a virtual list selects a range).
    list.SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
}

void InvertSelection(CListCtrl& list, bool& notify)
{
    CNotifyOff off(notify);
    const int count = list.GetItemCount();
    for (int i = 0; i < count; ++i) {
        const bool selected = (list.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) != 0;
        list.SetItemState(i, selected ? 0 : LVIS_SELECTED, LVIS_SELECTED);
    }
}

} // namespace listsel
