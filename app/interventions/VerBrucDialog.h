// "Verifica Bruciatori": the burners of a plant with the state of their intervention in one
// visit group; "&Verifica" opens the intervention sheet for the chosen burner (new when it has
// none in the group yet).
#pragma once

#include "db/Session.h"

#include <wx/dialog.h>

#include <vector>

class CListCtrl;
class CListOut;
class wxListEvent;

class CVerBrucDialog : public wxDialog {
public:
    enum { IDD = 341, IDC_LIST = 582, IDC_VERIFICA = 584 };
    explicit CVerBrucDialog(wxWindow* parent = nullptr);
    ~CVerBrucDialog() override;

    LONG m_nIDGruppo = 0;   // the visit group; 0 lists the burners but opens nothing
    LONG m_nIDImpianto = 0; // the plant
    db::CSession m_session;
    CListOut* m_pListOut = nullptr;
    std::vector<LONG> m_arrInterventi; // per row: the burner's intervention in the group, 0 for none

    int DoModal();
    // Opens the sheet for the selected burner (the command "&Verifica" and a double click).
    void OnVerifica(wxCommandEvent& event);
    CListCtrl* GetList() const { return m_pList; }

private:
    void OnInitDialog();
    // Shows the state of the burner of row n in the group and remembers its intervention.
    void ShowState(int n);
    void OnItemChanged(wxListEvent& event);
    void StoreWidths();

    CListCtrl* m_pList = nullptr;
};
