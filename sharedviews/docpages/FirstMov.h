// Page 1 "Causali" of the document sheet, present only in the new modes: the company's causals
// grouped by kind of document; the chosen one becomes the record's IDCausale.
#pragma once

#include "TreeCtrlEx.h"
#include "docpages/DocPage.h"

#include <wx/imaglist.h>

#include <memory>

class wxTreeEvent;

class CFirstMov : public CDocPage {
public:
    enum { IDD = IDD_FIRSTMOV, IDC_TREE_CAUSALI = 3579 };

    CFirstMov();

    // The direction of the order the document starts from (Ordini.CliFor); 1 otherwise.
    long m_nCliFor = 1;
    // The causal-changed flag: answered to query 100, set by query 103.
    bool m_bCausaleCambiata = false;

    CTreeCtrlEx& GetTree() { return *m_tcCausali; }

    BOOL OnSetActive() override;

protected:
    void BuildControls() override;
    void OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    LRESULT OnQuerySiblings(WPARAM wParam, LPARAM lParam) override;

private:
    // Fills the tree; false when a query failed (the error shown).
    bool FillTree();
    // The second long of an item (its causal), 0 for a heading or none.
    long CausalOf(const wxTreeItemId& item) const;
    // Ends the whole sheet as cancelled once its loop runs.
    void CancelSheet();

    void OnTvnSelchanged(wxTreeEvent& event);
    void OnNMDblclk(wxTreeEvent& event);
    void OnTvnItemexpanded(wxTreeEvent& event);
    void OnTreeKeyDown(wxKeyEvent& event);

    CTreeCtrlEx* m_tcCausali = nullptr;
    std::unique_ptr<wxImageList> m_ilCausali;
};
