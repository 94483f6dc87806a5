// The spare-parts warehouse: the list of articles, view 2 of the main window.
//
// A virtual list: the rows come from CArticoliList (the open query's keys and pages of rows),
// the columns from the spare-parts column layout the frame keeps. Selecting one article tells
// the frame (WM_SELECTRECORD of kind 2: the movements pane follows); the stock columns are
// recomputed on the frame's request, and the selected articles print as the stock report.
#pragma once

#include "HeaderCtrlEx.h"
#include "ui/ListView.h"
#include "warehouse/ArticoliList.h"
#include "win/object.h"
#include "win/types.h"

#include <wx/imaglist.h>

#include <vector>

class CHeaderEvent;
class CListItemChangeEvent;
class CListObject;
class wxListCtrl;
class wxListEvent;
class wxPreviewFrame;
class wxUpdateUIEvent;
enum class PrintTarget;

class CMagazzinoView : public CListView, public CListRowSource {
public:
    // The class library's print commands, as the ribbon and the keys send them to the view.
    enum { ID_FILE_PRINT = 57607, ID_FILE_PRINT_DIRECT = 57608, ID_FILE_PRINT_PREVIEW = 57609 };
    // Rows of the stock report on one page.
    static constexpr int kRowsPerPage = 46;

    CMagazzinoView();
    ~CMagazzinoView() override;

    // The column layout of the list (the frame's spare-parts layout); the session and the
    // movements list then come from the application and the frame.
    void SetLayout(CObArray* layout) { m_pLayout = layout; }
    // Everything from any window that plays the frame's part (it answers WM_SELECTRECORD and
    // WM_SETSTATUSCOUNT); movements may be null.
    void Attach(wxWindow* frame, CObArray* layout, const db::CSession& session, wxListCtrl* movements);

    bool PreCreateWindow(CreateParams& params) override;
    void OnInitialUpdate() override;
    void OnUpdate(wxView* sender, wxObject* hint) override;

    // Builds the query from the layout, counts and opens the rows, selects LastArt.
    void Requery();
    // One list column per shown descriptor, and the sort arrow; the number of columns.
    int InsertColumns();
    // The article of a list row, 0 when there is none.
    long GetIDArticolo(int row) const;
    // Selects, focuses and shows the row of an article and reports it; FALSE for id <= 0.
    BOOL SelectArticolo(long id);
    // Recomputes the stock columns of every article, then refills the list when asked.
    void UpdateGiacenze(bool refill);

    // The stock report of the selected rows: to the printer (prompting unless direct), into
    // the preview, or into a PDF file (pdfPath). False when nothing was printed.
    bool PrintRicambi(PrintTarget target, bool direct = false, const wxString& pdfPath = wxString());

    warehouse::CArticoliList& GetRows() { return m_rows; }
    // The data column shown in a list column, -1 for none.
    int GetColumnIndex(int listColumn) const;
    // Every list column's text of a row, as shown.
    wxString GetCellText(int nItem, int nSubItem) const override;
    bool GetCellColours(int nItem, int nSubItem, wxColour& text, wxColour& back) const override;
    int GetItemImage(int nItem) const override;
    LPARAM GetItemData(int nItem) const override;

    // The frame asks for the title, the columns before the layouts are written, and the stock.
    LRESULT OnUpdateTitle(WPARAM wParam, LPARAM lParam);
    LRESULT OnStoreColumns(WPARAM wParam, LPARAM lParam);
    LRESULT OnUpdateGiacenze(WPARAM wParam, LPARAM lParam);
    LRESULT OnSelectRecord(WPARAM wParam, LPARAM lParam);

    // The list's commands.
    void OnFileAggiorna(wxCommandEvent& event);
    void OnSelectAll(wxCommandEvent& event);
    void OnInvertSel(wxCommandEvent& event);
    void OnRemoveFilter(wxCommandEvent& event);
    void OnProperties(wxCommandEvent& event);
    void OnAiuto(wxCommandEvent& event);
    void OnFilePrint(wxCommandEvent& event);
    void OnFilePrintDirect(wxCommandEvent& event);
    void OnFilePrintPreview(wxCommandEvent& event);

    // The load documents, through the movements list (MagazzinoViewCarichi.cpp): each
    // recomputes the stock when the list answers that a document was saved or deleted.
    void OnNewCarico(wxCommandEvent& event);
    void OnOpenCarico(wxCommandEvent& event);
    void OnDelCarico(wxCommandEvent& event);
    // The article commands and the units of measure (MagazzinoViewCommands.cpp).
    void OnNewArticolo(wxCommandEvent& event);
    void OnOpenArticolo(wxCommandEvent& event);
    void OnDeleteArticoli(wxCommandEvent& event);
    void OnTabellaUnMis(wxCommandEvent& event);

protected:
    void OnContextMenu(wxWindow* pWnd, wxPoint point) override;
    void OnSysColorChange() override;

private:
    void BindCommands();
    void BindCarichiCommands();
    void BindArticleCommands();
    void OnArticoloActivated(wxListEvent& event);
    void OnUpdateOneSelected(wxUpdateUIEvent& event);
    void OnColumnClick(CHeaderEvent& event);
    void OnFilterChange(CHeaderEvent& event);
    void OnFilterButtonClick(CHeaderEvent& event);
    void OnItemChanged(CListItemChangeEvent& event);
    void OnListDestroyed(wxWindowDestroyEvent& event);
    void OnUpdateAlways(wxUpdateUIEvent& event);
    void OnUpdateAnySelected(wxUpdateUIEvent& event);
    void OnUpdateHasRows(wxUpdateUIEvent& event);

    CListObject* Column(int dataColumn) const;
    // Shown descriptors in layout order: their data columns, by list position.
    std::vector<int> ShownColumns() const;
    int SelectedRow() const;
    void SendToFrame(UINT message, WPARAM wParam, LPARAM lParam) const;
    wxListCtrl* MovementsList() const;
    void EmptyMovements() const;
    void ComputeColours();
    void SaveLastArt();
    // The ids of the selected rows, in list order.
    std::vector<long> SelectedIds() const;

    warehouse::CArticoliList m_rows;
    mutable warehouse::CArticoliList* m_pRows = &m_rows; // the row source's const calls read pages
    bool m_bReport = true;
    wxImageList* m_imageList = nullptr;
    COLORREF m_clrRowOdd = 0, m_clrRowEven = 0, m_clrText = 0, m_clrShadow = 0;
    std::vector<long> m_arrPrint;
    wxPreviewFrame* m_pPreviewFrame = nullptr;
    std::vector<int> m_arrColumnMap;
    bool m_bFilterRefill = false;
    db::CSession m_session;
    CObArray* m_pLayout = nullptr;
    wxWindow* m_pFrame = nullptr;
    wxListCtrl* m_pMovements = nullptr;
    bool m_bAttached = false;
    CHeaderCtrlEx m_header;
    bool m_bInitialised = false;

    wxDECLARE_DYNAMIC_CLASS(CMagazzinoView);
};
