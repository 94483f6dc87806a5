// The filter pop-up of a typed list column (numbers, amounts, dates, durations): the user
// picks a comparison and its values, and every change is written at once into the header
// item's filter as the comparison's fixed text ("MINORE di #5#" ... "COMPRESO tra #1# e #9#").
// OK keeps the text, Annulla puts back the text the item had, "&Pulisci" leaves no filter.
// Opened by CHeaderCtrlEx for one click; its values travel only through the item's text.
#pragma once

#include "win/currency.h"
#include "win/oledate.h"

#include <wx/dialog.h>

class CHeaderCtrl;
class wxDatePickerCtrl;
class wxTimePickerCtrl;
class wxDateEvent;

class CFilterDlg : public wxDialog {
public:
    enum {
        IDD = 601,
        IDC_DATETIMEPICKER_INIT = 3684,
        IDC_DATETIMEPICKER_END = 3685,
        IDC_EDIT_INIT = 3687,
        IDC_EDIT_END = 3688,
        IDC_EDIT_DAYINIT = 3690,
        IDC_STATIC_DAYINIT = 3692,
        IDC_DATETIMEPICKER_TIMEINIT = 3691,
        IDC_EDIT_DAYEND = 3693,
        IDC_STATIC_DAYEND = 3695,
        IDC_DATETIMEPICKER_TIMEEND = 3697,
        IDC_RADIO1 = 3679, // "&Minore"
        IDC_RADIO2 = 3680, // "M&inore o Uguale"
        IDC_RADIO3 = 3686, // "&Uguale"
        IDC_RADIO4 = 3681, // "M&aggiore"
        IDC_RADIO5 = 3682, // "Ma&ggiore o Uguale"
        IDC_RADIO6 = 3683, // "Com&preso"
        IDC_CLEAN = 3689,  // "&Pulisci"
    };

    explicit CFilterDlg(wxWindow* parent = nullptr);

    // Screen point for the pop-up's top-left corner; -1 leaves the default position.
    int m_x = -1;
    int m_y = -1;
    int m_nOperator = 0; // FILTER_OP
    COleDateTime m_dtInit;
    COleDateTime m_dtEnd;
    COleDateTimeSpan m_tsInit;
    COleDateTimeSpan m_tsEnd;
    long m_lInit = 0;
    long m_lEnd = 0;
    double m_dblInit = 0.0;
    double m_dblEnd = 0.0;
    COleCurrency m_cyInit;
    COleCurrency m_cyEnd;
    // The item being edited; without a header the pop-up writes nothing.
    CHeaderCtrl* m_pHeader = nullptr;
    int m_nItem = -1;
    int m_nType = 0; // FILTER_TYPE

    // Writes the text of the current operator and values into the header item.
    void SetFilterText();

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

private:
    void OnInitDialog(wxInitDialogEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnBnClickedRadio1(wxCommandEvent& event);
    void OnBnClickedRadio2(wxCommandEvent& event);
    void OnBnClickedRadio3(wxCommandEvent& event);
    void OnBnClickedRadio4(wxCommandEvent& event);
    void OnBnClickedRadio5(wxCommandEvent& event);
    void OnBnClickedRadio6(wxCommandEvent& event);
    void OnBnClickedClean(wxCommandEvent& event);
    void OnEnChangeEditInit(wxCommandEvent& event);
    void OnEnChangeEditEnd(wxCommandEvent& event);
    void OnEnChangeEditDayinit(wxCommandEvent& event);
    void OnEnChangeEditDayend(wxCommandEvent& event);
    void OnDtnDatetimechangeDatetimepickerInit(wxDateEvent& event);
    void OnDtnDatetimechangeDatetimepickerEnd(wxDateEvent& event);
    void OnDtnDatetimechangeDatetimepickerTimeinit(wxDateEvent& event);
    void OnDtnDatetimechangeDatetimepickerTimeend(wxDateEvent& event);

    void ChooseOperator(int op, int id);
    void ShowSecondValue(bool show);
    void LayoutValues();
    void ReadNumber(int id, long& integer, double& real, COleCurrency& amount);
    void WriteHeaderText(const wxString& text);
    wxWindow* Control(int id) const { return FindWindow(id); }

    wxDatePickerCtrl* m_dtcInit = nullptr;
    wxDatePickerCtrl* m_dtcEnd = nullptr;
    wxTimePickerCtrl* m_tmcInit = nullptr;
    wxTimePickerCtrl* m_tmcEnd = nullptr;
    wxString m_strOpen; // the item's text when the pop-up opened
    bool m_bReady = true;

    wxDECLARE_EVENT_TABLE();
};
