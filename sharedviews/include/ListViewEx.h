// The common base of the library's business list views (customers, suppliers, articles,
// documents …): a striped, full-row-select report list under the sortable and filterable
// header, the answers to the record sheet's navigation and the host's selection requests,
// a context menu whose commands come back to the view as protocol messages, and the helpers
// with which the derived views print a list through a page template the user designed.
//
// The derived views own the columns, the query and the record sheets; they handle the
// messages this base sends to its own window (WM_RECORDNEW, WM_RECORDOPEN, WM_RECORDDELETE,
// WM_COLUMNPROPERTIES). The view's document is a template document (CModelliDoc), which
// their printing fills.
#pragma once

#include "HeaderCtrlEx.h"
#include "ModelliDoc.h"
#include "DocMapping.h"

#include "db/Session.h"
#include "print/PrintJob.h"
#include "ui/ListView.h"
#include "win/message.h"
#include "win/oledate.h"

#include <wx/menu.h>

#include <memory>
#include <vector>

class CDrawObj;
class CObArray;

// The context menu (514) and its commands.
constexpr int IDR_LIST_CONTEXT = 514;
constexpr int ID_LIST_NEW = 3025;
constexpr int ID_LIST_OPEN = 3037;
constexpr int ID_LIST_DELETE = 3024;
constexpr int ID_LIST_COLUMNS = 3017;

// WM_CLOSEPARAM of the list views (registers, first-note journal, documents), sent by the host
// before it saves the descriptors: each shown descriptor (columnMap: by list column, its index
// in columns) takes its list column's width, at least minWidth, and that column's place in
// the header's order. Returns 1.
LRESULT OnCloseParam(CListCtrl& list, CObArray* columns, const std::vector<int>& columnMap, int minWidth);

class CListViewEx : public CListView {
public:
    CListViewEx();
    ~CListViewEx() override;

    // Adds LVS_REPORT and LVS_SHOWSELALWAYS.
    bool PreCreateWindow(CreateParams& params) override;
    // Extended styles, the filter bar (when m_bFilterBar), the tint of older desktops.
    void OnInitialUpdate() override;
    // The list paints itself.
    void OnDraw(wxDC* dc) override;

    CModelliDoc* GetDocument() const;

    // Scrolls the list so that row n lies in the rows under the header; nothing for a row
    // that does not exist.
    void EnsureVisibleEx(int n);

    // ---- printing -------------------------------------------------------------------------
    // Runs one print of the view: OnPreparePrinting sets the job up (false or no pages stops
    // here), the pages are drawn through OnPrint, then OnEndPrinting runs. For the preview the
    // end comes when its frame closes, followed by OnEndPrintPreview. pdfPath is the file of
    // PrintTarget::Pdf. askPrinter false prints on the default printer without the print
    // dialog. False when nothing was printed (refused, cancelled or failed).
    bool DoPrint(PrintTarget target, const wxString& pdfPath = wxString(), bool askPrinter = true);
    // The host's print commands: "Stampa" through the print dialog, the direct print without
    // it, the preview.
    bool DoPrintCommand(int commandId);
    // The preview frame of the running DoPrint(PrintTarget::Preview), null when none.
    wxWindow* GetPreviewFrame() const { return m_pPreviewFrame; }

    // ---- set by the host before OnInitialUpdate (the register views read them) --------------
    CObArray* m_pColumns = nullptr; // the host's column descriptors (CListObject), the host's
    db::CSession m_session;         // the host's session; every query of the view runs on it
    long m_nIDDitta = 0;            // the company listed
    SYSTEMTIME m_stFrom{}, m_stTo{}; // the host's period (year, month and day are used)

    bool m_bFilterBar = true;
    COLORREF m_clrRowOdd;
    COLORREF m_clrRowEven;
    COLORREF m_clrText;
    int m_nNumInRep = 0;
    CHeaderCtrlEx m_header;

    // ---- protocol handlers ----------------------------------------------------------------
    LRESULT OnUpdateOpen(WPARAM wParam, LPARAM lParam);
    LRESULT OnUpdateDelete(WPARAM wParam, LPARAM lParam);
    LRESULT OnFirst(WPARAM wParam, LPARAM lParam);
    LRESULT OnUpdateFirst(WPARAM wParam, LPARAM lParam);
    LRESULT OnUpdatePrev(WPARAM wParam, LPARAM lParam);
    LRESULT OnPrev(WPARAM wParam, LPARAM lParam);
    LRESULT OnNext(WPARAM wParam, LPARAM lParam);
    LRESULT OnUpdateNext(WPARAM wParam, LPARAM lParam);
    LRESULT OnUpdateLast(WPARAM wParam, LPARAM lParam);
    LRESULT OnLast(WPARAM wParam, LPARAM lParam);
    LRESULT OnRecordSelectAll(WPARAM wParam, LPARAM lParam);
    LRESULT OnRecordInvertSelect(WPARAM wParam, LPARAM lParam);

    // ---- commands -------------------------------------------------------------------------
    void OnNew(wxCommandEvent& event);
    void OnOpen(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);
    void OnProperties(wxCommandEvent& event);

    // The colours of a cell as the striped list paints it: the row's colour, blended with
    // the button shadow in the sorted column; the text colour. Used by the list's colour hook.
    bool OnNMCustomdraw(int nItem, int nSubItem, wxColour& text, wxColour& back) const;

    // The row a context request concerns: the row under the screen point, or with a request
    // from the keyboard ((-1, -1)) the first selected row; -1 when none.
    int GetContextRow(wxPoint point) const;
    // Menu 514 as it shows for that row: "&Apri" the default, "&Apri" and "&Elimina" greyed
    // as the selection asks. The caller owns the menu.
    std::unique_ptr<wxMenu> LoadContextMenu(int nRow) const;
    // The menu the context request shows for that row: menu 514, to which a view appends its
    // own commands. The caller owns the menu.
    virtual std::unique_ptr<wxMenu> BuildContextMenu(int nRow) { return LoadContextMenu(nRow); }

    // ---- lookups of single columns of the shared database ---------------------------------
    static wxString GetComField(db::CSession& session, long idComune, int nType);
    static wxString GetContoField(db::CSession& session, long idConto, long idDitta, int nType);
    static wxString GetPagField(db::CSession& session, long idPagamento, long idDitta, int nType);
    static wxString GetIvaField(db::CSession& session, long idIva, long idDitta, int nType);
    static wxString GetValField(db::CSession& session, long idCambio, int nType);
    static wxString GetDipField(db::CSession& session, long idDipendente, long idDitta, int nType);
    static wxString GetBanField(db::CSession& session, long idBanca, int nType);
    static wxString GetUMField(db::CSession& session, long idUM, int nType);
    static wxString GetAutoField(db::CSession& session, long idAutomezzo, long idDitta, int nType);
    static wxString GetISTATField(db::CSession& session, long idCodice, int nType);
    static wxString GetCantField(db::CSession& session, long idCantiere, int nType);

protected:
    void OnContextMenu(wxWindow* pWnd, wxPoint point) override;
    void OnSysColorChange() override;

    // ---- printing through a page template (for the derived views) -------------------------
    // The template chooser for the entity (TEMPLATE_KIND's low word); the chosen file's path,
    // empty when the user cancelled or no template is recorded.
    wxString GetFileTemplate(int nEntity);
    // Lays the loaded list template out for printing: the data fields of its body band are
    // row 1, copies follow at the row pitch as long as whole rows fit. Returns (and keeps in
    // m_nNumInRep) the records per page, 0 when the band holds no data field.
    unsigned GetNumInRep();
    // True when a rectangle of the loaded template lies wholly in its body band: between the
    // header and footer bands, within the margins.
    bool InBodyBand(const RECT& pos) const;
    // Writes the company's data into the template's company fields.
    void FillDittaValues(db::CSession& session, long idDitta);
    // The printing coordinate system of a page: the template page (hundredths of an inch, y
    // up, origin at the page centre) laid on the sheet being printed.
    CDocMapping OnPrepareDC(const CPrintPageInfo& page) const;
    // The sheet of the loaded template: its page size, lying as it is wider or taller.
    void SetTemplateSheet(CPrintJob& job) const;

    // The steps of DoPrint. The base prepares one page on the template's sheet, prints
    // nothing on it (the list paints only on screen) and ends with nothing to do.
    virtual bool OnPreparePrinting(CPrintJob& job);
    using wxView::OnPrint;
    virtual bool OnPrint(wxDC& dc, const CPrintPageInfo& page);
    virtual void OnEndPrinting();
    virtual void OnEndPrintPreview();

private:
    // The body band of the loaded template (page coordinates, y up: top above bottom).
    RECT BodyBand() const;
    void ComputeColors(bool sysColorChange);
    void SelectAndShow(int nItem);
    void DeselectAll(int* first, int* last);

    wxWindow* m_pPreviewFrame = nullptr;

    wxDECLARE_DYNAMIC_CLASS(CListViewEx);
};
