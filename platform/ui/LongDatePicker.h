// A date picker that shows its date in the long form, with the day's and the month's names
// ("lunedì 14 dicembre 2026"). The toolkit's generic picker writes and reads only the locale's
// short form, so this one has a field of its own: the calendar drops down from its button,
// aligned to its right edge, and a date typed in the long or the short form is taken on Enter
// or when the field loses the focus (anything else puts the shown date back).
#pragma once

#include <wx/compositewin.h>
#include <wx/containr.h>
#include <wx/datectrl.h>

class wxComboCtrl;

class CLongDatePicker : public wxCompositeWindow<wxNavigationEnabled<wxDatePickerCtrlBase>> {
public:
    CLongDatePicker(wxWindow* parent, wxWindowID id, const wxDateTime& date = wxDefaultDateTime,
                    const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);

    // The long form of a date as this field writes it; empty for no date.
    static wxString LongText(const wxDateTime& date);
    // A date typed in the long form (the weekday may be left out) or the short one ("14/12/2026").
    static wxDateTime Parse(const wxString& text);

    void SetValue(const wxDateTime& date) override;
    wxDateTime GetValue() const override;
    void SetRange(const wxDateTime& lower, const wxDateTime& upper) override;
    bool GetRange(wxDateTime* lower, wxDateTime* upper) const override;

    // The text field (for the tests and the dialogs' focus).
    wxComboCtrl* GetField() const { return m_pField; }
    // Takes what was typed in the field, as Enter and leaving the field do.
    void TakeTypedDate();
    // The date picked in the drop-down calendar, as a click there does.
    void PickDate(const wxDateTime& date);

protected:
    wxSize DoGetBestSize() const override;

private:
    class CalendarPopup;

    wxWindowList GetCompositeWindowParts() const override;
    wxDateTime InRange(const wxDateTime& date) const;
    void ShowDate();
    void ChangeByUser(const wxDateTime& date);

    wxComboCtrl* m_pField = nullptr;
    CalendarPopup* m_pPopup = nullptr;
    wxDateTime m_date;
    wxDateTime m_lower, m_upper;
};
