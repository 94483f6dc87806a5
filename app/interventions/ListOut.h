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

    // Refills the list for the current plant, newest first: one row per visit group and one
    // per intervention without group; row 0 selected.
    void FillList();

    // A row's item data: its key with, above the key's 32 bits, whether the key is a visit group
    // (else an IDIntervento), so that a row is always opened and deleted by its own kind of key.
    static wxUIntPtr RowData(LONG nKey, bool bGroup);
    static LONG RowKey(wxUIntPtr data) { return static_cast<LONG>(data & 0xFFFFFFFFu); }
    static bool RowIsGroup(wxUIntPtr data) { return (data >> 32) != 0; }

    // Creates (bNew) or edits one intervention in the intervention sheet, as one transaction
    // of the program's session: Finish (new) or OK (edit) writes the intervention with its
    // documentation row, its unloads and its regional row; any other end leaves the database as
    // it was. *pIDIntervento: in, the intervention to edit; out, the saved one. bListPlant uses
    // the list's own plant in place of nIDImpianto; nTipoImp is the plant kind (0 combustion,
    // 1 refrigeration; above 1 is refused). A new intervention of visit group nIDGruppo may find
    // its group taken meanwhile by another plant's visit and move to the next free one:
    // *pIDGruppo receives the group it was stored in.
    void OpenIntervento(LONG* pIDIntervento, bool bNew, LONG nIDImpianto, LONG nIDBruciatore, bool bListPlant,
                        LONG nIDGruppo, LONG nTipoImp, LONG* pIDGruppo = nullptr);

    // The plant whose interventions are shown; 0 for none.
    int m_nIDImpianto = 0;

    // The commands of the context menu (ListOutCommands.cpp): open a row (its visit group in
    // "Verifica Bruciatori", else its intervention in the sheet), a new visit of the plant,
    // delete the selected rows, print the selected intervention through the active view.
    void OnOpen(int row);
    void OnNew();
    // A new visit of any plant: the sheet for a plant without burners, else "Verifica
    // Bruciatori" on the next visit group; false when the plant's burners cannot be counted.
    bool NewIntervention(LONG nIDImpianto);
    void OnDelete();
    void OnPrint();

private:
    // A plant selected (wParam nonzero: lParam is its IDImpianto) or left: the list empties
    // and, for a selection, fills again.
    LRESULT OnSelectRecord(WPARAM wParam, LPARAM lParam);
    void BindCommands();
    void OnContextMenu(wxContextMenuEvent& event);
    void OnActivated(wxListEvent& event);
    LRESULT OnDeleteInterventi(WPARAM wParam, LPARAM lParam);
    void RunBurnerVisits(LONG plant, LONG group);
};
