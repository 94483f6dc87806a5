// "Gestione manutenzioni": the plants whose maintenance falls due in a period, the plants never
// maintained and those whose mid-season flue-gas test falls in it. The office checks the plants
// to visit and ends the dialog with "Stampa alle&gati" (code 3: the blank control reports of the
// checked plants) or "Sal&va su file" (code 368: the list as a CSV or text file); the plants
// view does the printing or writing. "Eseg&ui manutenzione" starts an intervention for a row.
#pragma once

#include "db/Session.h"
#include "interventions/PrintSelect.h"
#include "plants/ListCombo.h"
#include "win/oledate.h"
#include "win/types.h"

#include <wx/dialog.h>

#include <array>
#include <vector>

class CHeaderEvent;
class CListItemChangeEvent;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxDateEvent;
class wxDatePickerCtrl;
class wxImageList;
class wxListEvent;

class CPrintSelectDlg : public wxDialog {
public:
    enum {
        IDD = 269,
        IDC_LIST = 350,
        IDC_SELECTALL = 371,
        IDC_INVERT = 11,
        IDC_STAMPA = 3,
        IDC_SALVA = 368,
        IDC_ESCI = 2,
        IDC_AIUTO = 14,
        IDC_ESEGUI = 375,
        IDC_ALMENOUNA = 415,
        IDC_COMUNE = 418,
        IDC_DATAINIT = 420,
        IDC_DATAEND = 421,
        IDC_AGGIORNA = 422,
        IDC_TECHNICIAN = CListCombo::kComboId,
    };
    static constexpr int kHelpTopic = 19;

    explicit CPrintSelectDlg(wxWindow* parent = nullptr);
    ~CPrintSelectDlg() override;

    // Set by the opener before DoModal.
    db::CSession m_session;
    std::vector<long>* m_pPageIds = nullptr;        // receives the checked plants; none: no fill
    std::vector<wxString>* m_pTechnicians = nullptr; // the print job's technician texts, or none
    COleDateTime m_dtStart;                          // now
    COleDateTime m_dtEnd;                            // now + 7 days

    // Filled by the data exchange on "Stampa alle&gati" and "Sal&va su file", per checked row.
    std::vector<wxString> m_arrLines;
    std::array<std::vector<wxString>, printsel::kCsvFields> m_arrCsv;
    // The checked rows' plants with the technician text of column 12 as shown.
    std::vector<std::pair<long, wxString>> m_arrPlantTechnicians;

    int DoModal();

    // The list's behaviour, for the opener's tests as for the buttons.
    CListCombo* GetList() const { return m_list; }
    // Reads the plants due into the list; false (the list unchanged) when they cannot be read.
    bool Fill();
    // "Aggi&orna": refuses a period shorter than a day, else fills anew.
    void RefreshList();
    // Sorts by a column as a click on its title does.
    void SortByColumn(int column);
    // The column whose title shows an arrow, −1 for none; ascending tells its direction.
    int GetSortColumn(bool* ascending = nullptr) const;
    // Starts an intervention for the one selected row, then refreshes.
    void StartIntervention();
    // The in-place technician combo over the cell of a row, as a click on column 12 shows it.
    void ShowTechnicianCombo(int row);
    wxComboBox* GetTechnicianCombo() const { return m_comboTechnician; }

private:
    void CreateControls();
    void InsertColumns();
    void OnInitDialog();
    void StoreSettings();
    COleDateTime PickerStart() const;
    COleDateTime PickerEnd() const;
    void ShowRows(std::vector<printsel::Row>& rows);
    void ReSort();
    void SortRows(int column, bool ascending);
    void SetArrow(int column, int format);
    void ApplySelectAll();
    bool ExchangeData();
    long GetPageId(int row) const;

    void OnDateChanged(wxDateEvent& event);
    void OnAggiorna(wxCommandEvent& event);
    void OnAlmenoUna(wxCommandEvent& event);
    void OnComune(wxCommandEvent& event);
    void OnSelectAll(wxCommandEvent& event);
    void OnInvert(wxCommandEvent& event);
    void OnColumnClick(wxListEvent& event);
    void OnListClick(wxMouseEvent& event);
    void OnItemChanged(CListItemChangeEvent& event);
    void OnActivated(wxListEvent& event);
    void OnEsegui(wxCommandEvent& event);
    void OnStampa(wxCommandEvent& event);
    void OnSalva(wxCommandEvent& event);
    void OnEsci(wxCommandEvent& event);
    void OnAiuto(wxCommandEvent& event);
    LRESULT OnListComboSelect(WPARAM wParam, LPARAM lParam);

    CListCombo* m_list = nullptr;
    wxImageList* m_imageList = nullptr;
    wxChoice* m_comboTown = nullptr;
    wxComboBox* m_comboTechnician = nullptr;
    wxDatePickerCtrl* m_dateStart = nullptr;
    wxDatePickerCtrl* m_dateEnd = nullptr;
    wxCheckBox* m_checkAlmenoUna = nullptr;
    wxCheckBox* m_checkSelectAll = nullptr;
    wxButton* m_buttonAggiorna = nullptr;
    wxButton* m_buttonEsegui = nullptr;
    COLORREF m_clrRowOdd = 0, m_clrRowEven = 0, m_clrText = 0;
    // Per list row, in row order: the dates of columns 5 and 6 (0: none), for sorting.
    std::vector<DATE> m_arrDate5, m_arrDate6;
    // The pickers show days only: the times of day the period was opened with.
    double m_startTime = 0, m_endTime = 0;
    bool m_bInitialised = false;
    bool m_bStored = false;
};
