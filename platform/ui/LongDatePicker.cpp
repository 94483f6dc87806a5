#include "ui/LongDatePicker.h"

#include "ui/WidenWhenShown.h"

#include <wx/calctrl.h>
#include <wx/combo.h>
#include <wx/dateevt.h>
#include <wx/textctrl.h>

#include <algorithm>

// The calendar that drops down from the field: a click picks the day, a double click, Enter
// or Escape close it (as the toolkit's own picker does).
class CLongDatePicker::CalendarPopup : public wxCalendarCtrl, public wxComboPopup {
public:
    explicit CalendarPopup(CLongDatePicker* owner) : m_owner(owner) {}

    bool Create(wxWindow* parent) override
    {
        if (!wxCalendarCtrl::Create(parent, wxID_ANY, wxDefaultDateTime, wxDefaultPosition, wxDefaultSize,
                                    static_cast<long>(wxCAL_SHOW_HOLIDAYS) | wxBORDER_SUNKEN))
            return false;
        Bind(wxEVT_CALENDAR_SEL_CHANGED, [this](wxCalendarEvent&) { m_owner->PickDate(GetDate()); });
        Bind(wxEVT_CALENDAR_DOUBLECLICKED, [this](wxCalendarEvent&) {
            m_owner->PickDate(GetDate());
            Dismiss();
        });
        Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
            if (event.HasModifiers())
                event.Skip();
            else if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) {
                m_owner->PickDate(GetDate());
                Dismiss();
            } else if (event.GetKeyCode() == WXK_ESCAPE)
                Dismiss();
            else
                event.Skip();
        });
        return true;
    }

    wxWindow* GetControl() override { return this; }
    // The field's text is the picker's to write.
    void SetStringValue(const wxString&) override {}
    wxString GetStringValue() const override { return LongText(m_owner->m_date); }
    void OnPopup() override
    {
        SetDateRange(m_owner->m_lower, m_owner->m_upper);
        SetDate(m_owner->m_date.IsValid() ? m_owner->m_date : wxDateTime::Today());
    }
    wxSize GetAdjustedSize(int, int, int) override { return GetBestSize(); }

private:
    CLongDatePicker* m_owner;
};

CLongDatePicker::CLongDatePicker(wxWindow* parent, wxWindowID id, const wxDateTime& date, const wxPoint& pos,
                                 const wxSize& size)
{
    wxControl::Create(parent, id, pos, size, wxBORDER_NONE | wxCLIP_CHILDREN);
    m_pField = new wxComboCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize);
    m_pField->SetPopupAnchor(wxRIGHT);
    m_pPopup = new CalendarPopup(this);
    m_pField->SetPopupControl(m_pPopup); // the field owns it
    if (wxTextCtrl* text = m_pField->GetTextCtrl())
        text->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
            event.Skip();
            TakeTypedDate();
        });
    Bind(wxEVT_SIZE, [this](wxSizeEvent&) { m_pField->SetSize(GetClientSize()); });
    SetValue(date.IsValid() ? date : wxDateTime::Today());
    SetInitialSize(size);
    if (size.x < 0)
        WidenWhenShown(this);
}

wxString CLongDatePicker::LongText(const wxDateTime& date)
{
    if (!date.IsValid())
        return wxString();
    // The day without a leading zero, as a date is written in words.
    return date.Format("%A ") + wxString::Format("%d", date.GetDay()) + date.Format(" %B %Y");
}

wxDateTime CLongDatePicker::Parse(const wxString& typed)
{
    wxString text = typed;
    text.Trim(true).Trim(false);
    for (const char* format : {"%A %d %B %Y", "%d %B %Y", "%d/%m/%Y"}) {
        wxDateTime date;
        if (date.ParseFormat(text, format))
            return date.GetDateOnly();
    }
    return wxInvalidDateTime;
}

void CLongDatePicker::SetValue(const wxDateTime& date)
{
    m_date = date.IsValid() ? date.GetDateOnly() : wxInvalidDateTime;
    ShowDate();
}

wxDateTime CLongDatePicker::GetValue() const
{
    // A date typed and not yet taken (Enter went to the dialog's default button) counts.
    if (m_pField && m_pField->GetValue() != LongText(m_date)) {
        const wxDateTime typed = InRange(Parse(m_pField->GetValue()));
        if (typed.IsValid())
            return typed;
    }
    return m_date;
}

void CLongDatePicker::SetRange(const wxDateTime& lower, const wxDateTime& upper)
{
    m_lower = lower.IsValid() ? lower.GetDateOnly() : wxInvalidDateTime;
    m_upper = upper.IsValid() ? upper.GetDateOnly() : wxInvalidDateTime;
}

bool CLongDatePicker::GetRange(wxDateTime* lower, wxDateTime* upper) const
{
    if (lower)
        *lower = m_lower;
    if (upper)
        *upper = m_upper;
    return m_lower.IsValid() || m_upper.IsValid();
}

void CLongDatePicker::TakeTypedDate()
{
    if (!m_pField || m_pField->GetValue() == LongText(m_date))
        return;
    const wxDateTime typed = InRange(Parse(m_pField->GetValue()));
    if (typed.IsValid())
        ChangeByUser(typed);
    else
        ShowDate(); // what cannot be read as a date gives way to the date held
}

void CLongDatePicker::PickDate(const wxDateTime& date)
{
    const wxDateTime picked = InRange(date.IsValid() ? date.GetDateOnly() : wxInvalidDateTime);
    if (picked.IsValid())
        ChangeByUser(picked);
}

wxSize CLongDatePicker::DoGetBestSize() const
{
    if (!m_pField)
        return wxControl::DoGetBestSize();
    wxSize best = m_pField->GetBestSize();
    wxTextCtrl* text = m_pField->GetTextCtrl();
    if (!text)
        return best;
    // The widest day's name and the widest month's name, with a two-digit day and the year.
    wxString weekday, month;
    int weekdayWidth = 0, monthWidth = 0;
    for (int day = 14; day < 21; ++day) { // 14 to 20 December 2026: Monday to Sunday
        const wxDateTime date(static_cast<wxDateTime::wxDateTime_t>(day), wxDateTime::Dec, 2026);
        const wxString name = date.Format("%A");
        if (const int w = text->GetTextExtent(name).x; w > weekdayWidth) {
            weekdayWidth = w;
            weekday = name;
        }
    }
    for (int m = 0; m < 12; ++m) {
        const wxString name = wxDateTime(1, static_cast<wxDateTime::Month>(m), 2026).Format("%B");
        if (const int w = text->GetTextExtent(name).x; w > monthWidth) {
            monthWidth = w;
            month = name;
        }
    }
    const int textWidth = text->GetTextExtent(weekday + " 28 " + month + " 2026").x;
    // What the field takes beside its text: the button and the margins around the text, as
    // laid out once the field has a size (before then, the button and a few pixels more).
    const int fieldWidth = m_pField->GetSize().x, shownTextWidth = text->GetSize().x;
    const int beside = fieldWidth > 0 && shownTextWidth > 0 && fieldWidth > shownTextWidth
                           ? fieldWidth - shownTextWidth
                           : m_pField->GetButtonSize().x + FromDIP(12);
    best.x = std::max(best.x, text->GetSizeFromTextSize(textWidth + 1).x + beside);
    return best;
}

wxWindowList CLongDatePicker::GetCompositeWindowParts() const
{
    wxWindowList parts;
    if (m_pField)
        parts.push_back(m_pField);
    return parts;
}

wxDateTime CLongDatePicker::InRange(const wxDateTime& date) const
{
    if (!date.IsValid() || (m_lower.IsValid() && date < m_lower) || (m_upper.IsValid() && date > m_upper))
        return wxInvalidDateTime;
    return date;
}

void CLongDatePicker::ShowDate()
{
    if (m_pField)
        m_pField->SetText(LongText(m_date));
}

void CLongDatePicker::ChangeByUser(const wxDateTime& date)
{
    const bool changed = !m_date.IsValid() || !date.IsSameDate(m_date);
    m_date = date;
    ShowDate();
    if (!changed)
        return;
    wxDateEvent event(this, m_date, wxEVT_DATE_CHANGED);
    ProcessWindowEvent(event);
}
