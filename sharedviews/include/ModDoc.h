// "Tipo Modello": the kind of a new page template, chosen among the fourteen kinds.
#pragma once

#include "ModelliDoc.h"

#include <wx/dialog.h>

class wxListCtrl;
class wxListEvent;

class CModDoc : public wxDialog {
public:
    enum { IDD = 571, IDC_LIST_MODELLI = 3510, IDC_AIUTO = 6 };

    explicit CModDoc(wxWindow* pParent = nullptr);

    int DoModal() { return ShowModal(); }

    // The chosen kind after OK; -1 before.
    TEMPLATE_KIND m_nKind = -1;

    struct Kind {
        const char* text;
        TEMPLATE_KIND kind;
    };
    // The kinds in the order they are offered.
    static const Kind kKinds[14];

protected:
    void OnOK(wxCommandEvent& event);
    void OnItemActivated(wxListEvent& event);
    void OnHelp(wxCommandEvent& event);

private:
    wxListCtrl* m_list = nullptr;
};
