// Page "Sommario" of the template information: the editable summary texts.
#pragma once

#include "PropertyPage.h"

// Carries seven texts in public strings, six with an edit control id and the application name with
// a static one. Its ids interleave with those of the statistics page without a clash.
class CSummPage : public CPropertyPage {
public:
    enum { IDD = 596 };
    enum {
        IDC_EDIT_KEYWORDS = 3103, IDC_EDIT_COMMENTS = 3104, IDC_EDIT_TITLE = 3105, IDC_EDIT_SUBJECT = 3106,
        IDC_EDIT_TEMPLATE = 3107, IDC_STATIC_APPNAME = 3117, IDC_EDIT_AUTHOR = 3119
    };

    CSummPage();

    wxString m_strAuthor;
    wxString m_strKeywords;
    wxString m_strSubject;
    wxString m_strComments;
    wxString m_strTemplate;
    wxString m_strTitle;
    wxString m_strAppname;

protected:
    void BuildControls() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
