#include "ui/DatePickerNone.h"

#include <wx/combo.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {
constexpr int kGap = 4; // between the check box and the date
}

CDatePickerNone::CDatePickerNone(wxWindow* parent, wxWindowID id, const wxDateTime& date, const wxPoint& pos,
                                 const wxSize& size, long style)
{
    // "None" allowed: the field may be empty while the box is cleared.
    Create(parent, id, wxDefaultDateTime, pos, size, style | wxDP_ALLOWNONE);
    // The toolkit's picker is a single child: its date field.
    m_pField = GetChildren().empty() ? nullptr : GetChildren().front();
    // What a long date looks like in the field, for its size while it shows none.
    wxDatePickerCtrl::SetValue(wxDateTime(28, wxDateTime::Sep, 2000));
    if (auto* combo = dynamic_cast<wxComboCtrl*>(m_pField); combo && combo->GetTextCtrl())
        m_sampleText = combo->GetTextCtrl()->GetValue();
    m_pCheck = new wxCheckBox(this, wxID_ANY, wxString());
    if (m_pField)
        m_pCheck->MoveBeforeInTabOrder(m_pField);
    Bind(wxEVT_CHECKBOX, &CDatePickerNone::OnCheck, this, m_pCheck->GetId());
    Bind(wxEVT_DATE_CHANGED, &CDatePickerNone::OnDateChanged, this);
    // Ahead of the picker's own handler, which would give the field the whole width.
    Bind(wxEVT_SIZE, [this](wxSizeEvent&) { LayOut(GetClientSize()); });
    SetValue(date);
    // The size the toolkit's picker remembered had no room for the box.
    InvalidateBestSize();
    SetInitialSize(size);
    LayOut(GetClientSize());
}

void CDatePickerNone::SetValue(const wxDateTime& date)
{
    if (date.IsValid())
        m_lastDate = date;
    wxDatePickerCtrl::SetValue(date);
    // Called by the toolkit's creation too, before the check box exists.
    if (m_pCheck)
        ShowDate(date.IsValid());
}

wxDateTime CDatePickerNone::GetValue() const
{
    if (m_pCheck && !m_pCheck->GetValue())
        return wxInvalidDateTime;
    return wxDatePickerCtrl::GetValue();
}

bool CDatePickerNone::Enable(bool enable)
{
    const bool changed = wxDatePickerCtrl::Enable(enable);
    if (m_pField)
        m_pField->Enable(enable && HasDate());
    return changed;
}

wxSize CDatePickerNone::DoGetBestSize() const
{
    wxSize best = wxDatePickerCtrl::DoGetBestSize();
    // The toolkit's picker measures the text it shows: nothing while there is no date.
    if (auto* combo = dynamic_cast<wxComboCtrl*>(m_pField); combo && combo->GetTextCtrl()) {
        wxTextCtrl* text = combo->GetTextCtrl();
        const int dateWidth = text->GetSizeFromTextSize(text->GetTextExtent(m_sampleText).x + 1).x;
        best.x = std::max(best.x, combo->GetButtonSize().x + dateWidth);
    }
    if (m_pCheck) {
        const wxSize check = m_pCheck->GetBestSize();
        best.x += check.x + kGap;
        best.y = std::max(best.y, check.y);
    }
    return best;
}

wxWindowList CDatePickerNone::GetCompositeWindowParts() const
{
    wxWindowList parts;
    for (wxWindow* part : {static_cast<wxWindow*>(m_pCheck), m_pField})
        if (part)
            parts.push_back(part);
    return parts;
}

void CDatePickerNone::ShowDate(bool hasDate)
{
    m_pCheck->SetValue(hasDate);
    if (m_pField)
        m_pField->Enable(hasDate && IsThisEnabled());
}

void CDatePickerNone::LayOut(const wxSize& size)
{
    if (!m_pCheck || !m_pField)
        return;
    // Never a negative size: the toolkit complains of one while the window is still unsized.
    const wxSize check = m_pCheck->GetBestSize();
    m_pCheck->SetSize(0, std::max(0, (size.y - check.y) / 2), check.x, check.y);
    const int x = check.x + kGap;
    m_pField->SetSize(x, 0, std::max(1, size.x - x), std::max(1, size.y));
}

void CDatePickerNone::OnCheck(wxCommandEvent&)
{
    if (m_pCheck->GetValue()) {
        wxDatePickerCtrl::SetValue(m_lastDate.IsValid() ? m_lastDate : wxDateTime::Today());
        ShowDate(true);
    } else {
        const wxDateTime shown = wxDatePickerCtrl::GetValue();
        if (shown.IsValid())
            m_lastDate = shown;
        wxDatePickerCtrl::SetValue(wxInvalidDateTime);
        ShowDate(false);
    }
    wxDateEvent changed(this, GetValue(), wxEVT_DATE_CHANGED);
    ProcessWindowEvent(changed);
}

void CDatePickerNone::OnDateChanged(wxDateEvent& event)
{
    event.Skip();
    // The date typed away: the same as clearing the box.
    if (event.GetDate().IsValid())
        m_lastDate = event.GetDate();
    else if (HasDate())
        ShowDate(false);
}
