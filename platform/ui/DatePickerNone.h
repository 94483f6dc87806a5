// A date picker that may hold no date: a check box before the date, ticked while there is one.
// Cleared, the date is greyed and the control's value is no date (an invalid wxDateTime); ticked
// again, it shows the date it had, or today. The date exchanges see an ordinary date picker
// whose "none" is allowed.
#pragma once

#include <wx/checkbox.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>

class CDatePickerNone : public wxDatePickerCtrl {
public:
    CDatePickerNone(wxWindow* parent, wxWindowID id, const wxDateTime& date = wxDefaultDateTime,
                    const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                    long style = wxDP_DROPDOWN | wxDP_SHOWCENTURY);

    void SetValue(const wxDateTime& date) override;
    wxDateTime GetValue() const override;
    bool Enable(bool enable = true) override;

    // Ticked while the control holds a date.
    bool HasDate() const { return m_pCheck && m_pCheck->GetValue(); }
    wxCheckBox* GetCheckBox() const { return m_pCheck; }
    // The date field beside the check box.
    wxWindow* GetDateField() const { return m_pField; }

protected:
    wxSize DoGetBestSize() const override;

private:
    wxWindowList GetCompositeWindowParts() const override;
    void ShowDate(bool hasDate);
    void LayOut(const wxSize& size);
    void OnCheck(wxCommandEvent& event);
    void OnDateChanged(wxDateEvent& event);

    wxCheckBox* m_pCheck = nullptr;
    wxWindow* m_pField = nullptr;
    wxDateTime m_lastDate; // what a tick shows again
    wxString m_sampleText; // a long date as the field writes it
};
