// "Scelta Stampa": the layout of the control reports before a job of them is printed or
// previewed (1 the plain report, 2 the report with the firm's logo, 3 the regional report),
// with a check box that makes the choice permanent.
#pragma once

#include <wx/dialog.h>

class wxCheckBox;
class wxImageList;
class wxListCtrl;
class wxListEvent;

class CSceltaStampaDlg : public wxDialog {
public:
    enum { IDD = 281 };
    enum { IDC_LIST_STAMPE = 459, IDC_CHECK_SEMPRE = 461 };

    explicit CSceltaStampaDlg(wxWindow* parent);
    ~CSceltaStampaDlg() override;

    // The chosen layout, 1 to 3; set before showing for the one preselected.
    short m_nTypePrint = 1;
    // "Utilizza sempre questo modello".
    bool m_bAlways = false;

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    // The page-with-a-flame icons of the list, 24 x 24.
    static wxImageList* MakeIcons();

private:
    void OnDblClkList(wxListEvent& event);

    wxListCtrl* m_pList = nullptr;
    wxCheckBox* m_pAlways = nullptr;
    wxImageList* m_pImages = nullptr;
};

// How the print commands choose the control-report layout: the stored Settings\TypePrint
// when it is 1 to 3; otherwise (and not for declarations) the dialog, preselected on layout
// 1, whose choice counts however it closes and is stored when its check box is set.
short ChooseReportLayout(wxWindow* parent, bool declarations);
