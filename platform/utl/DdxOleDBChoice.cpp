// The choice exchanges: check boxes, Si/No radio pairs and the selection of combo boxes.
#include "utl/DdxOleDB.h"

#include "utl/DdxSupport.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/tglbtn.h>

#include <limits>

namespace {

// Returns false for a control that is neither kind and leaves checked untouched, so the caller can
// skip the binding without writing the column.
bool IsChecked(wxWindow* ctrl, bool& checked)
{
    if (auto* box = dynamic_cast<wxCheckBox*>(ctrl)) {
        checked = box->GetValue();
        return true;
    }
    if (auto* button = dynamic_cast<wxToggleButtonBase*>(ctrl)) {
        checked = button->GetValue();
        return true;
    }
    return false;
}

void SetChecked(wxWindow* ctrl, bool checked)
{
    if (auto* box = dynamic_cast<wxCheckBox*>(ctrl))
        box->SetValue(checked);
    else if (auto* button = dynamic_cast<wxToggleButtonBase*>(ctrl))
        button->SetValue(checked);
}

// The two buttons as a short text, "10" for Si and "01" for No, used to tell on storing whether
// the pair still shows what it showed when null was loaded.
wxString PairState(wxRadioButton* si, wxRadioButton* no)
{
    return wxString::Format("%d%d", si->GetValue() ? 1 : 0, no->GetValue() ? 1 : 0);
}

// Works on positions in the list, not on item data, so a stored value is tied to the order of the
// entries.
template <class T>
void ExchangeIndex(CDataExchange* pDX, int nIDC, T& value, DBSTATUS& status)
{
    auto* combo = dynamic_cast<wxItemContainer*>(pDX->PrepareCtrl(nIDC));
    if (!combo)
        return;
    if (!pDX->m_bSaveAndValidate) {
        // The sign is tested before the cast, as -1 would turn into a huge unsigned number. With 3
        // entries the values 0 to 2 select one; 3 clears the selection.
        const bool shown = !ddx::IsNull(status) && value >= 0 && static_cast<unsigned>(value) < combo->GetCount();
        combo->SetSelection(shown ? static_cast<int>(value) : wxNOT_FOUND);
        return;
    }
    const int sel = combo->GetSelection();
    // The limit matters for the short column: position 32768 would wrap to a negative number in
    // the cast below.
    if (sel == wxNOT_FOUND || sel > std::numeric_limits<T>::max()) {
        value = 0;
        status = DBSTATUS_S_ISNULL;
        return;
    }
    value = static_cast<T>(sel);
    status = DBSTATUS_S_OK;
}

} // namespace

void DDX_OleDBCheck(CDataExchange* pDX, int nIDC, short& value, DBSTATUS& status)
{
    wxWindow* ctrl = pDX->PrepareCtrl(nIDC);
    bool checked = false;
    // This also runs when loading, where the value read is unused and the call only checks that
    // the control is of a kind that can be checked.
    if (!ctrl || !IsChecked(ctrl, checked))
        return;
    if (!pDX->m_bSaveAndValidate) {
        SetChecked(ctrl, !ddx::IsNull(status) && value != 0);
        return;
    }
    value = checked ? 1 : 0;
    status = DBSTATUS_S_OK;
}

void DDX_OleDBYesNo(CDataExchange* pDX, int nIDC, short& value, DBSTATUS& status)
{
    auto* si = dynamic_cast<wxRadioButton*>(pDX->PrepareCtrl(nIDC));
    auto* no = pDX->m_pDlgWnd ? dynamic_cast<wxRadioButton*>(pDX->m_pDlgWnd->FindWindow(nIDC + 1)) : nullptr;
    if (!si || !no)
        return;
    if (!pDX->m_bSaveAndValidate) {
        if (ddx::IsNull(status)) {
            // Elsewhere this shows no answer; GTK keeps one radio of the group checked.
            si->SetValue(false);
            no->SetValue(false);
            // The state is read back after both SetValue calls, so it records what the group
            // really shows, even if one radio stayed checked.
            ddx::MarkNullShown(si, PairState(si, no), {si, no});
        } else {
            // Drops a null remembered from an earlier load; otherwise a real answer that leaves
            // the pair in the same state could be taken for that null.
            ddx::ForgetNull(si);
            (value != 0 ? si : no)->SetValue(true);
        }
        return;
    }
    // A remembered null is tested first because the pair may show a checked radio that nobody
    // chose.
    if (ddx::IsNullKept(si, PairState(si, no)) || (!si->GetValue() && !no->GetValue())) {
        value = 0;
        status = DBSTATUS_S_ISNULL;
        return;
    }
    value = si->GetValue() ? 1 : 0;
    status = DBSTATUS_S_OK;
}

void DDX_OleDBComboIndex(CDataExchange* pDX, int nIDC, LONG& value, DBSTATUS& status)
{
    ExchangeIndex(pDX, nIDC, value, status);
}

void DDX_OleDBComboShort(CDataExchange* pDX, int nIDC, short& value, DBSTATUS& status)
{
    ExchangeIndex(pDX, nIDC, value, status);
}

void DDX_OleDBComboData(CDataExchange* pDX, int nIDC, LONG& value, DBSTATUS& status, BOOL bAllowNull)
{
    auto* combo = dynamic_cast<wxItemContainer*>(pDX->PrepareCtrl(nIDC));
    if (!combo)
        return;
    if (!pDX->m_bSaveAndValidate) {
        int found = wxNOT_FOUND;
        // The loop stops at the first match, so of two entries with the same id the upper one is
        // selected. A null column skips the search and clears the selection.
        if (!ddx::IsNull(status))
            for (unsigned i = 0; i < combo->GetCount() && found == wxNOT_FOUND; ++i)
                if (GetComboItemData(combo, i) == value)
                    found = static_cast<int>(i);
        combo->SetSelection(found);
        return;
    }
    const int sel = combo->GetSelection();
    // No selection is read as id 0, so it takes the same path as an entry that stands for "none".
    const long data = sel == wxNOT_FOUND ? 0 : GetComboItemData(combo, static_cast<unsigned>(sel));
    // The upper limit counts where long is wider than LONG: an id that the column cannot hold must
    // not be cut by the cast below.
    if (data <= 0 || data > std::numeric_limits<LONG>::max()) {
        // Fail throws, so a refused selection leaves value and status as they were.
        if (!bAllowNull)
            pDX->Fail(ddx::MsgComboRequired());
        value = 0;
        status = DBSTATUS_S_ISNULL;
        return;
    }
    value = static_cast<LONG>(data);
    status = DBSTATUS_S_OK;
}
