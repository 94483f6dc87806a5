// "Gestione Manutentori": the visits of a period with the maintainer who did them, the customer,
// the arrival and departure times, the hours of each visit and each maintainer's total; narrowed
// to one maintainer from the combo box.
#pragma once

#include "db/Session.h"
#include "interventions/PrintManRows.h"

#include <wx/dialog.h>


class wxButton;
class wxChoice;
class wxDateEvent;
class wxDatePickerCtrl;
class wxListCtrl;
class wxListEvent;

class CPrintMan : public wxDialog {
public:
    enum {
        IDC_DATAINIT = 468,
        IDC_DATAEND = 469,
        IDC_AGGIORNA = 471,
        IDC_MANUTENTORE = 473,
        IDC_LISTMAN = 477,
        IDC_AIUTO = 4,
    };
    static constexpr int kHelpTopic = 21;

    // The session to read with; `now` is the moment the period ends (the last 31 days).
    CPrintMan(wxWindow* parent, const db::CSession& session, const wxDateTime& now = wxDateTime::Now());
    // Writes the column widths (Settings\PrintMan1 … PrintMan9) for the next opening.
    ~CPrintMan() override;

    // Reads the visits of the pickers' period for the combo box's maintainer into the list.
    void FillList();

    // The period's ends: the pickers' days with the time of day the dialog opened with.
    wxDateTime GetStart() const;
    wxDateTime GetEnd() const;
    wxListCtrl* GetList() const { return m_pList; }
    // The plant of a list row, 0 when the row names none.
    long GetPlantOfRow(int row) const;
    // Opens the visit of a list row (the sheet, or "Verifica Bruciatori" for a visit group),
    // then fills the list again; a row without a plant opens nothing.
    void OpenVisit(int row);

    db::CSession m_session;

private:
    void CreateControls(const wxDateTime& now);
    void InsertColumns();
    void SaveColumnWidths();
    void ShowReport(const printman::Report& report, bool filtered);

    void OnDateChanged(wxDateEvent& event);
    void OnAggiorna(wxCommandEvent& event);
    void OnMaintainer(wxCommandEvent& event);
    void OnAiuto(wxCommandEvent& event);
    void OnActivated(wxListEvent& event);

    wxDatePickerCtrl* m_pStart = nullptr;
    wxDatePickerCtrl* m_pEnd = nullptr;
    wxButton* m_pAggiorna = nullptr;
    wxChoice* m_pManutentore = nullptr;
    wxListCtrl* m_pList = nullptr;
    wxTimeSpan m_startTime, m_endTime; // the pickers keep no time of day
    std::vector<long> m_arrPlants;     // the plant of every list row, in row order
    std::vector<bool> m_arrGroups;     // whether a row's key is a visit group
};
