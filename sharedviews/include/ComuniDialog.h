// "Gestione Comuni e Stati": keeps the table of municipalities and foreign states, and as a
// picker returns the one chosen. The list is virtual over the dialog's own rowset; every
// change runs in one transaction that OK commits and Annulla undoes.
#pragma once

#include "tables/TableDialog.h"
#include "ui/ListRows.h"

#include <memory>
#include <vector>

class wxStaticText;
class wxTextCtrl;

class CComuniDialog : public CTableDialog, private CListRowSource {
public:
    enum {
        IDC_LIST = 3232,
        IDC_COMUNE = 3226,
        IDC_CAP = 3227,
        IDC_PROVINCIA = 3228,
        IDC_REGIONE = 3231,
        IDC_CF = 3229,
        IDC_COUNT = 3674,
        IDC_AIUTO = 3636,
    };

    explicit CComuniDialog(wxWindow* parent = nullptr);
    ~CComuniDialog() override;

    // Set by the caller before the dialog runs (with m_session).
    LONG m_nIDComune = 0; // in: the row to select; out: the chosen one (0 after Annulla)
    BYTE m_bEditor = 0;   // set: the dialog edits only, chooses nothing

    // The rows listed now (the filters and the sort applied).
    int GetRowCount() const { return m_nCount; }
    LONG GetRowData(int nRow) const override;
    int GetDataRow(LONG id) const override;
    // The list's SQL (markers for the filters) and the values bound to it.
    wxString GetSQL(std::vector<std::wstring>* values = nullptr) const;

private:
    struct ListSet;
    void CreateControls();
    void OnInitDialog(wxInitDialogEvent& event);
    void FillData();
    bool MoveTo(int nRow) const;
    wxString GetCellText(int nItem, int nSubItem) const override;
    void OnTool(int id) override;
    void OnRefresh() override;
    void RetriveData();
    HRESULT SaveComune(LONG id, bool bRefill);
    bool IsUsed(LONG id, const wxString& name);
    void ReadFilters();

    void OnInserisci();
    void OnSalva();
    void OnElimina();
    void OnHeaderClick(wxCommandEvent& event);
    void OnFilterButton(wxCommandEvent& event);
    void OnFilterChange(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnCancelled() override;
    // Its rows kept in a draft on an SQLite file (a level of a card's draft when a card opened it).
    db::DraftSetup DraftSetup() const override;
    void OnLanded() override;
    void OnDeletesRefused() override;
    ChosenRow Chosen() const override;
    // The editor deletes a town whoever names it, after its warning.
    bool ChecksListedUses() const override { return !m_bEditor; }
    std::vector<wxString> FieldTexts() const override;

    std::unique_ptr<ListSet> m_list;
    int m_nCount = 0;
    wxString m_strFilter[4];
    bool m_bReady = true;
    wxTextCtrl* m_pEdit[5] = {}; // Comune, CAP, Provincia, Regione, Cod. Fisc.
    wxStaticText* m_pCount = nullptr;
};
