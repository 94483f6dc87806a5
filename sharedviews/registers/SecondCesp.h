// "Movimenti": the second page of the fixed-asset card. The asset's movements (initial cost,
// yearly depreciation instalments, revaluations, devaluations, disposal), the totals by year and
// overall, the next instalment proposed, and new movements inserted under the depreciation
// plan's rules (CDepreciationPlan). Every write goes to the database at once, inside the view's
// transaction; the page has nothing of its own to store.
#pragma once

#include "data/CespitiSet.h"
#include "registers/CardPage.h"
#include "registers/DepreciationPlan.h"
#include "ui/ListCtrl.h"

#include <memory>

class CHeaderCtrlEx;
class wxChoice;

class CSecondCesp : public CCardPage {
public:
    enum {
        IDD = 628,
        IDC_COMBO_TIPOMOV = 3772,
        IDC_EDIT_PERCAMM = 3773,
        IDC_EDIT_VALAMM = 3774,
        IDC_LIST_AMM = 3775,
        IDC_EDIT_ANNO = 3777,
        IDC_LIST_TOT = 3779,
        IDC_EDIT_ACCANTONATO = 3781,
        IDC_EDIT_RESIDUO = 3783,
        IDC_EDIT_MINPLUS = 3784,
        ID_ADD_ROW = 1124,
        ID_DEL_ROW = 1125,
        ID_SAVE_ROW = 1127,
    };

    CSecondCesp();
    ~CSecondCesp() override;

    // The one record of the sheet (owned by the view, shared with the main page).
    ANAGRAFICHE::CCespitiSet* m_pSet = nullptr;

    BOOL OnSetActive() override;
    wxString ToolTipText(int id) const override;

    // Inserts the movement the fields describe (command 1124).
    void OnAddRow();
    bool IsDisposed() const { return m_bDisposed; }

protected:
    void BuildControls() override;
    LRESULT OnSelVal(WPARAM wParam, LPARAM lParam) override;

private:
    // The plan over the asset the record holds now.
    cespiti::CDepreciationPlan Plan() const;
    // Appends a movement to the list; its index.
    int AddRow(const cespiti::Movement& row);
    // Shows a movement in the fields and sets the toolbar's states.
    void RetriveRow(long id);
    void DisableRowButtons();
    void EnableTool(int id, bool enable);
    void ShowTotals(const std::vector<cespiti::YearTotal>& totals);
    void ShowTotalFields(const cespiti::TotalFields& fields);
    // Writes a field's text with the reactions off.
    void WriteField(int id, const wxString& text);
    void OnEnChangeEditPercamm();
    void OnEnChangeEditValamm();
    void OnItemChanged(CListItemChangeEvent& event);
    void StoreWidths();

    CListCtrl* m_pList = nullptr;
    CListCtrl* m_pTotals = nullptr;
    wxChoice* m_pTipo = nullptr;
    wxToolBar* m_pToolBar = nullptr;
    std::unique_ptr<CHeaderCtrlEx> m_header;
    bool m_bReady = true;
    bool m_bDisposed = false;
    std::vector<cespiti::YearTotal> m_totals;
};
