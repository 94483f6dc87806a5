// "Gestione Comuni e Stati": keeps the table of municipalities and foreign states, and as a
// picker returns the one chosen. The list is virtual over the dialog's own rowset; every
// change runs in one transaction that OK commits and Annulla undoes.
#pragma once

#include "HeaderCtrlEx.h"
#include "db/Session.h"
#include "ui/ListRows.h"
#include "win/types.h"

#include <wx/dialog.h>
#include <wx/listbase.h>
#include <wx/timer.h>

#include <memory>
#include <vector>

class CListCtrl;
class wxStaticText;
class wxTextCtrl;
class wxToolBar;
class wxImageList;

class CComuniDialog : public wxDialog, private CListRowSource {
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
        IDC_TOOLBAR = 100,
        ID_INSERISCI = 1124,
        ID_SALVA = 1125,
        ID_ELIMINA = 1126,
    };
    static constexpr int kSelectionMs = 100;

    explicit CComuniDialog(wxWindow* parent = nullptr);
    ~CComuniDialog() override;

    // Set by the caller before the dialog runs.
    db::CSession m_session;
    LONG m_nIDComune = 0; // in: the row to select; out: the chosen one (0 after Annulla)
    BYTE m_bEditor = 0;   // set: the dialog edits only, chooses nothing

    // The rows listed now (the filters and the sort applied).
    int GetRowCount() const { return m_nCount; }
    LONG GetRowData(int nRow) const;
    int GetDataRow(LONG id) const;
    CListCtrl* GetList() const { return m_pList; }
    wxToolBar* GetToolBar() const { return m_pToolBar; }
    CHeaderCtrlEx& GetHeader() { return m_header; }
    // The list's SQL (markers for the filters) and the values bound to it.
    wxString GetSQL(std::vector<std::wstring>* values = nullptr) const;
    // Runs the selection timer's work now (the tests' way to skip the pause).
    void FlushSelection();

private:
    struct ListSet;
    void CreateControls();
    void CreateToolBar();
    void OnInitDialog(wxInitDialogEvent& event);
    bool StartTransaction();
    void FillData();
    bool MoveTo(int nRow) const;
    wxString GetCellText(int nItem, int nSubItem) const override;
    bool GetCellColours(int nItem, int nSubItem, wxColour& text, wxColour& back) const override;
    int GetSelected() const;
    void Select(int nRow);
    void RetriveData();
    void EnableTools();
    bool CheckName();
    HRESULT SaveComune(LONG id, bool bRefill);
    bool IsUsed(LONG id, const wxString& name);
    void ReadFilters();

    void OnItemChanged(wxListEvent& event);
    void OnSelectionTimer(wxTimerEvent& event);
    void OnInserisci(wxCommandEvent& event);
    void OnSalva(wxCommandEvent& event);
    void OnElimina(wxCommandEvent& event);
    void OnHeaderClick(wxCommandEvent& event);
    void OnFilterButton(wxCommandEvent& event);
    void OnFilterChange(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnHelp(wxCommandEvent& event);
    void SaveWidths();

    std::unique_ptr<ListSet> m_list;
    int m_nCount = 0;
    wxString m_strFilter[4];
    bool m_bTransaction = false;
    bool m_bReady = true;
    CListCtrl* m_pList = nullptr;
    CHeaderCtrlEx m_header;
    wxToolBar* m_pToolBar = nullptr;
    std::unique_ptr<wxImageList> m_images;
    wxTextCtrl* m_pEdit[5] = {}; // Comune, CAP, Provincia, Regione, Cod. Fisc.
    wxStaticText* m_pCount = nullptr;
    wxTimer m_selectionTimer;
    wxColour m_rowA, m_rowB, m_text;
    bool m_bWidthsSaved = false;
};
