// Page "Statistiche" of the template information: the statistics, read only.
#pragma once

#include "PropertyPage.h"

// Carries ten figures as ready-made strings, each public member matching one static control id, so
// numbers and dates must be turned into text before they get here. The ids run from 3108 to 3118
// and leave out 3117, which the summary page uses.
class CStatPage : public CPropertyPage {
public:
    enum { IDD = 500 };
    enum {
        IDC_STATIC_LASTAUTHOR = 3108, IDC_STATIC_REVNUM = 3109, IDC_STATIC_EDITTIME = 3110,
        IDC_STATIC_LASTPRINT = 3111, IDC_STATIC_CREATED = 3112, IDC_STATIC_LASTSAVE = 3113,
        IDC_STATIC_NUMPAGES = 3114, IDC_STATIC_NUMWORDS = 3115, IDC_STATIC_NUMCHARS = 3116,
        IDC_STATIC_SECURITY = 3118
    };

    CStatPage();

    wxString m_strSavedBy;
    wxString m_strRevNum;
    wxString m_strEditTime;
    wxString m_strLastPrint;
    wxString m_strCreateDate;
    wxString m_strLastSave;
    wxString m_strNumPages;
    wxString m_strNumWords;
    wxString m_strNumChars;
    wxString m_strSecurity;

protected:
    void BuildControls() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
