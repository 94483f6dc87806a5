// The interventions of the plant selected in the plants list: the list inside the
// "Interventi" pane, newest first.
#pragma once

#include "win/message.h"
#include "win/types.h"

#include <wx/listctrl.h>

class CListOut : public wxListCtrl {
public:
    CListOut() = default;
    // Writes the column widths (Settings\Col1 .. Col4) for the next start.
    ~CListOut() override;

    // Makes the report list (the pane inserts the columns); false when it fails.
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);

    // Refills the list for the current plant. The interventions are not read here yet: for
    // now it leaves the list empty.
    void FillList();

    // Creates (bNew) or edits one intervention in the intervention sheet, as one transaction
    // of the program's session: Finish (new) or OK (edit) writes the intervention with its
    // documentation row, its unloads and its regional row; any other end leaves the database as
    // it was. *pIDIntervento: in, the intervention to edit; out, the saved one. bListPlant uses
    // the list's own plant in place of nIDImpianto; nTipoImp is the plant kind (0 combustion,
    // 1 refrigeration; above 1 is refused).
    void OpenIntervento(LONG* pIDIntervento, bool bNew, LONG nIDImpianto, LONG nIDBruciatore, bool bListPlant,
                        LONG nIDGruppo, LONG nTipoImp);

    // The plant whose interventions are shown; 0 for none.
    int m_nIDImpianto = 0;

private:
    // A plant selected (wParam nonzero: lParam is its IDImpianto) or left: the list empties
    // and, for a selection, fills again.
    LRESULT OnSelectRecord(WPARAM wParam, LPARAM lParam);
};
