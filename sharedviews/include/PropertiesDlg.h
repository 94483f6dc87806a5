// "Selezione Colonne": the modal column chooser of the sortable lists. It edits, in place,
// the owner's column layout (an array of CListObject*), which the owner rebuilds its columns
// from after IDOK; Annulla changes nothing.
//
// Sort states as written here: a state above 0 counts as sorted and 2 makes a column the
// sorted one, -1 marks a hidden column. This is the encoding of the program's own lists; the
// library's list views, whose 2 means "not sorted", take the same writes as they are.
#pragma once

#include <wx/dialog.h>

class CObArray;
class wxCheckListBox;

class CPropertiesDlg : public wxDialog {
public:
    enum { IDD = 527, IDC_LIST = 3015, IDC_AIUTO = 3096 };
    // The help topic "&Aiuto" asks the parent frame for.
    static constexpr int kHelpTopic = 20;

    explicit CPropertiesDlg(wxWindow* parent = nullptr);

    // The owner's descriptors; set before ShowModal. Null shows an empty list and OK changes nothing.
    CObArray* m_pArray = nullptr;

    wxCheckListBox* GetList() const { return m_list; }

private:
    void OnInitDialog(wxInitDialogEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnBnClickedHelp(wxCommandEvent& event);

    wxCheckListBox* m_list = nullptr;

    wxDECLARE_EVENT_TABLE();
};
