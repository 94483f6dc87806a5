// The plants register: the list of plants, view 1 of the main window.
//
// A virtual list: the rows come from CPlantsList (the open query's keys and pages of rows),
// the columns from the plants column layout the frame keeps. Selecting a plant tells the
// frame (WM_SELECTRECORD: interventions and notes follow), fills the burners pane and is
// remembered for the next start (Settings\LastClient).
#pragma once

#include "HeaderCtrlEx.h"
#include "interventions/forms/FormJob.h"
#include "interventions/forms/PlantsPrintJob.h"
#include "plants/PlantsList.h"
#include "ui/ListView.h"

#include <wx/listctrl.h>
#include "win/types.h"

#include <wx/imaglist.h>

#include <functional>
#include <vector>

class CMainFrame;
class CObArray;
class CListObject;
class CListItemChangeEvent;
class CHeaderEvent;
class wxTextCtrl;
class wxMenu;
class wxListEvent;
class CImpiantiSet;
class CListOut;
class COleDateTime;

class CImpiantiView : public CListView, public CListRowSource {
public:
    CImpiantiView() = default;
    ~CImpiantiView() override;

    // Takes from the frame what the view works with (its column layout, the session, the
    // notes pane), right after the frame has created it.
    void AttachFrame(CMainFrame* frame);
    // The same from any window that plays the frame's part (it answers WM_GETBRUCLIST,
    // WM_GETLISTOUT, WM_SELECTRECORD and WM_SETSTATUSCOUNT); note may be null.
    void Attach(wxWindow* frame, CObArray* columns, const db::CSession& session, wxTextCtrl* note);
    // The category switch leaves (leaving true) or enters the plants view: keeps the panes in
    // step with the selected plant.
    void UpdatePanes(bool leaving);

    bool PreCreateWindow(CreateParams& params) override;
    void OnInitialUpdate() override;
    void OnUpdate(wxView* sender, wxObject* hint) override;

    // Builds the query from the layout, counts and opens the rows, restores the selection.
    void LoadList();
    // One list column per shown descriptor.
    void BuildColumns();
    // The plant of a list row, 0 when there is none.
    long GetPlantId(int row) const;
    // The burners of a plant (those with a serial number) into the burners pane's list.
    void FillBurnersPane(wxListCtrl* list, long idImpianto);

    // The rows of the list (for the commands that work on them).
    plants::CPlantsList& GetRows() { return m_rows; }
    // The layout index shown in a list column, -1 for none.
    int GetColumnIndex(int listColumn) const;

    // ---- the list's rows ----
    wxString GetCellText(int nItem, int nSubItem) const override;
    bool GetCellColours(int nItem, int nSubItem, wxColour& text, wxColour& back) const override;
    int GetItemImage(int nItem) const override;
    LPARAM GetItemData(int nItem) const override;

    // The two row icons: a plant below 35 kW of category 0, and the others.
    static wxImageList* MakeRowIcons();

    // ---- plants commands (ImpiantiViewCommands.cpp) ----
    // Binds the register's commands, their update handlers and the double click.
    void BindPlantCommands();
    // The context menu over a screen point, with the items that point allows enabled (the
    // caller owns it).
    wxMenu* BuildContextMenu(const wxPoint& screen);

    // ---- printed forms ----
    // The print job the print commands build and the form members read by page index.
    forms::CPlantsPrintJob& GetPrintJob() { return m_printJob; }
    // Page nPage (1-based) of the job to the member that draws it, by the mode and the print type.
    void PrintJobPage(wxDC* pDC, int nPage);
    // The view's job through the print-job helper: A4 portrait in the job's own print data,
    // 0.1 mm per logical unit, one call of PrintJobPage per page.
    void SetUpFormJob(CPrintJob& job, const forms::CFormJobSettings& settings);
    // Prints the job (asking for the printer unless direct) and gives the printer its
    // orientation and paper back; the page lists are emptied afterwards.
    bool PrintFormJob(bool bPrompt);
    // The print preview of the job in a frame of its own; nullptr when there is nothing to show.
    wxPreviewFrame* PreviewFormJob(const wxString& title);
    // The job as a PDF file.
    bool WriteFormJobPdf(const wxString& path, wxString* pError = nullptr);
    // The drawing members: the control report type 1, plain and with the firm's logo.
    void PrintRappControllo(wxDC* pDC, int nIndex, BOOL bBurner);
    void PrintRappControlloLogo(wxDC* pDC, int nIndex, BOOL bBurner);
    // The regional control report 1A.
    void PrintRappControlloLomb(wxDC* pDC, int nIndex, BOOL bBurner);
    // The notes pages after a declaration of conformity: the installer's, the office's.
    void PrintNoteAllegatoI(wxDC* pDC);
    void PrintNoteAllegatoII(wxDC* pDC);
    // The declaration of conformity of the job's plant nIndex: the installer firm's, the
    // internal technical office's.
    void PrintDichConfAllegatoI(wxDC* pDC, int nIndex);
    void PrintDichConfAllegatoII(wxDC* pDC, int nIndex);

    // ---- print commands (ImpiantiViewPrint.cpp) ----
    // The page lists from the selection and the mode, then the layout of the control reports;
    // false when the job has no page.
    bool PreparePrintJob();
    // The page lists from the plants already in the job's page ids (another window puts them
    // there), then the layout; false when none of them gives a page.
    bool PreparePlantsPrintJob();
    // The interventions pane's list, null when the frame has none.
    CListOut* GetListOut() const;

    // ---- the due-maintenance list (ImpiantiViewDue.cpp) ----
    // "Manutenzioni da Effettuare" (F5) and the forgotten-maintenance reminder's list.
    void BindDueCommands();

protected:
    void OnSysColorChange() override;
    // ---- plants commands (ImpiantiViewCommands.cpp) ----
    void OnContextMenu(wxWindow* pWnd, wxPoint point) override;

private:
    void OnColumnClick(CHeaderEvent& event);
    void OnFilterChange(CHeaderEvent& event);
    void OnFilterButtonClick(CHeaderEvent& event);
    void OnItemChanged(CListItemChangeEvent& event);
    void OnListDestroyed(wxWindowDestroyEvent& event);
    LRESULT OnSelectRecord(WPARAM wParam, LPARAM lParam);
    LRESULT OnStoreColumns(WPARAM wParam, LPARAM lParam);
    LRESULT OnUpdateTitle(WPARAM wParam, LPARAM lParam);

    // ---- plants commands (ImpiantiViewCommands.cpp) ----
    void OnNewPlant(wxCommandEvent& event);
    void OnOpenPlant(wxCommandEvent& event);
    void OnDeletePlants(wxCommandEvent& event);
    void OnProperties(wxCommandEvent& event);
    void OnRefresh(wxCommandEvent& event);
    void OnRemoveFilter(wxCommandEvent& event);
    void OnSelectAll(wxCommandEvent& event);
    void OnInvertSel(wxCommandEvent& event);
    void OnSalvaNote(wxCommandEvent& event);
    void OnRicercaNote(wxCommandEvent& event);
    void OnAiuto(wxCommandEvent& event);
    void OnUpdateOneSelected(wxUpdateUIEvent& event);
    void OnUpdateHasRows(wxUpdateUIEvent& event);
    void OnUpdateSalvaNote(wxUpdateUIEvent& event);
    void OnItemActivated(wxListEvent& event);
    // The plant sheet "Impianto" over the record: the wizard of a new plant or the list look.
    // `store` (when given) stores the record at Finish or OK, the sheet still open: its answer
    // is a CPropSheetEx::FinishAnswer.
    int RunPlantSheet(CImpiantiSet* pSet, bool wizard, const std::function<int(wxWindow* sheet)>& store = {});
    // The burners dialog of a plant; refills the burners pane when it ends with OK.
    void RunBurnersDialog(long idImpianto);
    // The plants of the selected rows, in list order.
    std::vector<long> SelectedPlants() const;
    void UnbindPlantCommands();

    // ---- the due-maintenance list (ImpiantiViewDue.cpp) ----
    void OnViewPrintSelect(wxCommandEvent& event);
    LRESULT OnListAispezioni(WPARAM wParam, LPARAM lParam);
    // Runs the list on a period (none: the dialog's own) and prints or saves what it hands
    // back; false after a file that could not be written.
    bool RunDueList(const COleDateTime* pStart, const COleDateTime* pEnd, bool bReminder);
    // The checked plants' blank control reports, in the plant mode.
    void PrintDueList(const std::vector<std::pair<long, wxString>>& technicians);
    bool m_bPlantCommandsBound = false;

    bool IsActive() const;
    CListObject* Column(int layoutIndex) const;
    // Shown descriptors in layout order: their layout indexes, by list position.
    std::vector<int> ShownColumns() const;
    int SelectedRow() const;
    void SendToFrame(UINT message, WPARAM wParam, LPARAM lParam) const;
    wxListCtrl* GetBurnersList() const;
    void EmptyInterventions() const;
    void EmptyBurners() const;
    void EmptyNote() const;
    // The notes pane's editor: the frame makes its panes after its views.
    wxTextCtrl* NoteEdit() const;
    void ComputeColours();
    void SaveLastClient();

    plants::CPlantsList m_rows;
    mutable plants::CPlantsList* m_pRows = &m_rows; // the row source's const calls read pages
    wxImageList* m_imageList = nullptr;
    CHeaderCtrlEx m_header;
    COLORREF m_clrRowOdd = 0, m_clrRowEven = 0, m_clrText = 0, m_clrShadow = 0;
    std::vector<int> m_arrColumnMap;
    db::CSession m_session;
    bool m_bMultiSel = false;
    bool m_bFilterBarSet = false;
    CObArray* m_pColumns = nullptr;
    wxWindow* m_pFrame = nullptr;
    CMainFrame* m_pMainFrame = nullptr;
    wxTextCtrl* m_pNote = nullptr;
    bool m_bNotify = true;
    bool m_bInitialised = false;
    forms::CPlantsPrintJob m_printJob; // printed forms

    // ---- print commands (ImpiantiViewPrint.cpp) ----
    void BindPrintCommands();
    // The pages of one plant by its size; false when its size cannot be read.
    bool AddPlantPages(long idImpianto);
    // The layout of the job's control reports, asked when no layout is stored.
    void ChoosePrintType();
    enum class PrintOutput { Print, Direct, Preview };
    void RunPrintCommand(int command, PrintOutput output);
    LRESULT OnPrintManutenzione(WPARAM wParam, LPARAM lParam);
    bool FocusInListOut() const;
    void SetJobTitle(const wxString& title);
    wxPreviewFrame* m_pPreview = nullptr;

    // ---- intervention commands (ImpiantiViewInterventions.cpp) ----
    void BindInterventionCommands();
    void OnNewControl(wxCommandEvent& event);
    void OnOpenControl(wxCommandEvent& event);
    void OnDeleteControl(wxCommandEvent& event);
    void OnFindMan(wxCommandEvent& event);
    void OnGestMan(wxCommandEvent& event);
    void OnVerManutentori(wxCommandEvent& event);

    wxDECLARE_DYNAMIC_CLASS(CImpiantiView);
};
