// "Categoria in Causali": ticks the warehouse causals in which a new article category is accepted.
// The caller fills the descriptions and points at its arrays of keys and flags, of one length;
// OK sets the flag of each ticked entry to 1 by position, "Annulla" leaves every flag alone.
#pragma once

#include "win/types.h"

#include <wx/dialog.h>

#include <vector>

class wxCheckListBox;

class CSceltaCausali : public wxDialog {
public:
    enum {
        IDD = 640,
        IDC_LIST_CAUSALI = 3878,
        IDC_AIUTO = 3879,
    };

    explicit CSceltaCausali(wxWindow* parent = nullptr);

    std::vector<LONG>* m_pArrIDCausali = nullptr;
    std::vector<wxString> m_arrDescrizioni;
    std::vector<int>* m_pArrScelte = nullptr;

    wxCheckListBox* GetList() const { return m_pList; }

private:
    void OnInitDialog(wxInitDialogEvent& event);
    void OnOK(wxCommandEvent& event);

    wxCheckListBox* m_pList = nullptr;
};
