// The appointment dialog: the host edits one appointment or deadline (subject, description,
// start and end, type and notes) and reads the values back from the public members after
// IDOK; storing them is the host's business.
//
//   CAptDlg dlg(this);
//   dlg.m_dtStart = ...; dlg.m_dtEnd = ...; dlg.m_strSubject = ...;
//   if (dlg.DoModal() == IDOK) store(dlg.m_dtStart, dlg.m_dtEnd, dlg.m_nType, dlg.m_strNotes ...);
//
// The notes field shows a grey hint while it holds no notes; the hint is never returned as
// notes. "&Aiuto" opens the help video on the maker's site (MakerSite.h; its path is "AptVideo"
// of section "Help" in the profile).
#pragma once

#include "utl/DataExchange.h"
#include "win/msgbox.h"
#include "win/oledate.h"

#include <wx/dialog.h>
#include <wx/string.h>

class CComboApt;

// What the check of an appointment's values found.
struct AptValidation {
    int nFailId = 0;      // the control to go back to; 0 when the values are taken
    wxString strMessage;  // why they were refused, or (taken) why the end was moved; else empty
    COleDateTime dtEnd;   // the end to keep: moved to half an hour after the start when too short
};

// The checks of the dialog's OK, in order: subject and description required, end after start
// (an invalid date fails too), and a duration of at least 15 whole minutes.
AptValidation ValidateAppointment(const wxString& subject, const wxString& description,
                                  const COleDateTime& start, const COleDateTime& end);

// What the appointment dialogs exchange with their controls.
namespace apt {
// The date of one picker with the time of the other; invalid without a date.
COleDateTime FromPickers(wxWindow* datePicker, wxWindow* timePicker);
// An appointment's moment into a date picker and a time picker; an invalid one changes nothing.
void ToPickers(const COleDateTime& value, wxWindow* datePicker, wxWindow* timePicker);
// A one-line edit's text to or from a member; the edit takes no more than maxChars, typed or
// pasted, and a longer text fails the exchange with the usual message.
void ExchangeText(CDataExchange* pDX, int id, wxString& value, int maxChars);
} // namespace apt

class CAptDlg : public CDataExchangeWindow<wxDialog> {
public:
    // OK is wxID_OK, Cancel wxID_CANCEL.
    enum {
        IDD = 606,
        IDC_EDIT_OGGETTO = 3703,
        IDC_BUTTON_AIUTO = 3704,
        IDC_EDIT_DESCRIZIONE = 3705,
        IDC_DATA_INIZIO = 3706,
        IDC_ORA_INIZIO = 3707,
        IDC_DATA_FINE = 3708,
        IDC_ORA_FINE = 3709,
        IDC_EDIT_NOTE = 3710,
        IDC_COMBO_TIPO = 9008,
    };
    static constexpr int kMaxSubject = 100;
    static constexpr int kMaxDescription = 255;

    explicit CAptDlg(wxWindow* pParent = nullptr);
    ~CAptDlg() override;

    // IDOK with the members filled, or IDCANCEL.
    int DoModal();

    int m_nID = 0; // carried for the host
    COleDateTime m_dtStart;
    COleDateTime m_dtEnd;
    wxString m_strSubject;
    wxString m_strDescription;
    wxString m_strNotes;
    int m_nType = 0;       // index of the selected type
    bool m_bHint = true;   // the notes field shows the hint instead of notes
    CComboApt* m_cbType = nullptr;

    static const wxString& HintText(); // "Inserire le note qui!"

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    virtual BOOL OnInitDialog();
    void OnEnSetfocusEditNote(wxFocusEvent& event);
    void OnEnKillfocusEditNote(wxFocusEvent& event);
    void OnHelp();

private:
    void Build();
    void OnOK();
    // The notes' text colour: grey while the hint shows.
    void OnCtlColor();

    wxWindow* m_pParent;
    bool m_bBuilt = false;
};
