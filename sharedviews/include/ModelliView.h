// The template view: the page-template designer. It shows one page of the template document at
// true size (the page, its margins, the grid, the background picture, the header and footer
// bands of list templates and the drawing objects), turns the mouse into edits through the
// designer tools, copies and pastes objects through the clipboard, sets up the page, prints and
// previews. A host program derives its main view from it.
//
// The view's window is a scrolled canvas, child of the view's frame (or of the window a host
// hands to CreateViewWindow). Document coordinates reach it through one mapping (DocMapping.h):
// the page's top-left corner at the canvas's (0, 0) minus the scroll position.
#pragma once

#include "DocMapping.h"

#include "db/Session.h"
#include "win/message.h"

#include <wx/defs.h>
#include <wx/docview.h>
#include <wx/scrolwin.h>

#include <memory>
#include <vector>

class CDrawObj;
class CEventCallback;
class CPrintJob;
class CModelliDoc;
class wxCursor;
class wxDataObject;
class wxMenu;
class wxPageSetupDialogData;

// View to its frame around a print preview: wParam the bar, lParam 0 hide, 1 show again.
constexpr UINT WM_SHOWPREVIEWBAR = WM_USER + 1001;

// The clipboard format of drawing objects: an archive of the object list.
const wxChar* const kTemplateClipboardFormat = wxT("Velmora Template");

class CModelliView : public wxView {
public:
    // The commands the view answers: the toolkit's standard ids where it has them, numbers of
    // our own (menu ids stay below 32767) for the rest; help is the toolkit's wxID_HELP. In the
    // class's scope, so that a program's own numbers of the same names do not clash.
    enum : int {
        ID_FILE_PAGE_SETUP = wxID_PAGE_SETUP,
        ID_FILE_PRINT = wxID_PRINT,
        ID_FILE_PRINT_PREVIEW = wxID_PREVIEW,
        ID_EDIT_CLEAR = wxID_CLEAR,
        ID_EDIT_COPY = wxID_COPY,
        ID_EDIT_CUT = wxID_CUT,
        ID_EDIT_PASTE = wxID_PASTE,
        ID_EDIT_SELECT_ALL = wxID_SELECTALL,
        ID_FILE_PRINT_DIRECT = 32700,
        ID_OLE_INSERT_NEW = 32701,
        ID_MODELLO_PROPERTIES = 32702,
    };

    CModelliView();
    ~CModelliView() override;

    // The window: made on the view's frame, or on the template's frame when the view has none
    // yet. A host may instead call CreateViewWindow with a parent of its own.
    bool OnCreate(wxDocument* doc, long flags) override;
    bool CreateViewWindow(wxWindow* parent);
    wxScrolledCanvas* GetCanvas() const { return m_pCanvas; }
    bool OnClose(bool deleteWindow) override;

    // Runs once, on the first update of the view: scroll sizes and the grid flag.
    virtual void OnInitialUpdate();
    void OnUpdate(wxView* sender, wxObject* hint = nullptr) override;
    void OnActivateView(bool activate, wxView* activeView, wxView* deactiveView) override;
    // Draws the page for the screen (the canvas's mapping and scroll).
    void OnDraw(wxDC* dc) override;
    // The frame keeps the title its owner gives it: a document's new name does not retitle it.
    void OnChangeFilename() override {}

    // Draws the page on any device: on screen (bPrinting false) with the workspace, shadows,
    // background picture, grid, bands and labels; printed, only the paper inside the margins
    // and the objects. `clip` is the device area to paint.
    void DrawPage(wxDC& dc, const CDocMapping& mapping, const wxRect& clip, bool bPrinting);

    CModelliDoc* GetModelliDoc() const;
    bool IsActive() const { return m_bActive; }

    // The selection.
    bool IsSelected(const CDrawObj* pObj) const;
    void Select(CDrawObj* pObj, bool bAdd = false);
    void SelectWithinRect(const wxRect& rect, bool bAdd = false);
    void Deselect(CDrawObj* pObj);
    // Takes the object out of the selection (the document removed or deleted it).
    void Remove(CDrawObj* pObj);
    void CloneSelection();
    const std::vector<CDrawObj*>& GetSelection() const { return m_selection; }

    // Repaints the object's area (null: the whole window).
    virtual void InvalObj(CDrawObj* pObj);
    // The document's page size changed.
    virtual void SetPageSize(const SIZE& size);
    const SIZE& GetPageSize() const { return m_pageSize; }

    // Document coordinates to the canvas and back.
    const CDocMapping& GetMapping() const;
    void SetMapping(const CDocMapping& mapping) { m_mapping = mapping; }
    POINT ClientToDoc(const wxPoint& pt) const;
    RECT ClientToDoc(const wxRect& rc) const;
    wxPoint DocToClient(const POINT& pt) const;
    wxRect DocToClient(const RECT& rc) const;
    RECT GetInitialPosition() const;

    // The printable rectangle (page less margins) and the two bands, in document units,
    // computed from the document now (empty bands unless a list template is shown).
    RECT GetPrintableRect() const;
    bool GetBandRects(RECT& header, RECT& footer) const;

    // The drawing tools (nothing in the program calls them; they set the current tool).
    void DrawSelect();
    void DrawLine();
    void DrawRect();
    void DrawRoundRect();
    void DrawEllipse();
    void DrawTextW();
    void DrawField();
    void DrawPolygon();
    bool IsMyType(int nKind) const;
    // Ends whatever a tool is drawing (capture released, an unfinished polygon forgotten, back
    // to the selection); done before anything that removes objects or replaces the document.
    void CancelEdit();
    void ShowObjects();
    void SetLineColor();
    void SetFillColor();
    void ObjectMove(int nKind);
    void DrawDimPos(int nKind);
    // The background picture from a scanner; enabled when a device is there.
    void Acquisisci();
    bool CanAcquisisci() const;
    void UpdateAcquisisci(wxUpdateUIEvent& event);
    void UpdateShowObjects(wxUpdateUIEvent& event);
    void UpdateProperties(wxUpdateUIEvent& event);
    CEventCallback* GetScannerEvents() const { return m_pScanEvents.get(); }

    bool IsOverHeaderBand() const { return m_bHeader; }
    bool IsOverFooterBand() const { return m_bFooter; }

    // The grid flag (profile "Settings"/"Grid").
    bool GetGrid() const { return m_bGrid; }
    void SetGrid(bool bGrid);

    // The database session the data-field tool reads the print-field catalogue on; a host
    // stores its own there.
    void SetSession(const db::CSession& session) { m_session = session; }
    db::CSession& GetSession() { return m_session; }

    // The one-page print job of the template (printer, preview, PDF), and the page as a PDF file.
    std::unique_ptr<CPrintJob> MakePrintJob();
    bool WritePdf(const wxString& path, wxString* pError = nullptr);

    // Clipboard: the selection's objects as the clipboard data, and back.
    static std::vector<BYTE> ArchiveObjects(const std::vector<CDrawObj*>& objects);
    bool PasteNative(const void* data, std::size_t size);

    // The band logic and mouse routing, for the canvas. Flags: 1 left button, 4 Shift, 8 Ctrl.
    void OnLButtonDown(UINT nFlags, const wxPoint& point);
    void OnLButtonUp(UINT nFlags, const wxPoint& point);
    void OnLButtonDblClk(UINT nFlags, const wxPoint& point);
    void OnMouseMove(UINT nFlags, const wxPoint& point);
    void OnContextMenu(const wxPoint& point);
    bool OnSetCursor(const wxPoint& point);

    // Commands.
    void OnEditSelectAll(wxCommandEvent& event);
    void OnEditClear(wxCommandEvent& event);
    void OnEditCopy(wxCommandEvent& event);
    void OnEditCut(wxCommandEvent& event);
    void OnEditPaste(wxCommandEvent& event);
    void OnInsertObject(wxCommandEvent& event);
    void OnProperties(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnFilePrint(wxCommandEvent& event);
    void OnFilePrintPreview(wxCommandEvent& event);
    void OnFilePageSetup(wxCommandEvent& event);

    // The net-selection rectangle (client coordinates), drawn over the page; an empty one
    // erases it.
    void DrawNetRect(const wxRect& rect);
    void SetViewCursor(const wxCursor& cursor);
    // The tool's capture of the mouse.
    void CaptureMouse();
    void ReleaseMouse();
    bool HasCapture() const;

    // The library's cursors: 3000 band, 3031 text, 3040 polygon.
    static wxCursor LibraryCursor(int nId);

    // Sends a message to the view's frame (the application's main window without one).
    LRESULT SendToFrame(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

protected:
    // Shows the context menu (the commands go to the main window); a derived view may record it.
    virtual void TrackContextMenu(wxMenu& menu, const wxPoint& point);
    // Shows the page-setup dialog over the data (margins in millimetres); true on OK.
    virtual bool RunPageSetup(wxPageSetupDialogData& data);
    // The grid over the rectangle (document units), fine lines every tenth of an inch; only
    // the part inside `clip` (the device area being painted) is drawn.
    void DrawGrid(wxDC& dc, const CDocMapping& mapping, const RECT& rect, const wxRect& clip);
    // A gradient over the rectangle: mode 0 left to right, 1 top to bottom.
    void DrawGradientRect(wxDC* dc, const wxRect& rect, COLORREF from, COLORREF to, int nMode);
    void UpdateScrollSizes();
    bool IsTemplateOpen() const;
    void UpdateTemplateOpen(wxUpdateUIEvent& event);
    void UpdateSelection(wxUpdateUIEvent& event);
    void UpdateSelectAll(wxUpdateUIEvent& event);
    void UpdatePaste(wxUpdateUIEvent& event);
    void UpdateInsertObject(wxUpdateUIEvent& event);
    void UpdateAlways(wxUpdateUIEvent& event);
    void OnUpdateHelp(wxUpdateUIEvent& event);
    void OnUpdateTitle(VmrMessageEvent& event);
    // The band drag: the fraction from the point, clamped; true when it was clamped.
    bool DragBand(bool bHeader, const POINT& p);
    // Sets the band flag of the band under the point (none while objects are selected).
    bool HoverBands(const POINT& p);
    void InvalidateSelection();
    void OnCanvasDestroyed();

    std::vector<CDrawObj*> m_selection;
    SIZE m_pageSize;
    mutable CDocMapping m_mapping;
    wxScrolledCanvas* m_pCanvas = nullptr;
    bool m_bActive = false;
    bool m_bGrid = true;
    bool m_bInitialUpdateDone = false;
    bool m_bHeader = false;
    bool m_bFooter = false;
    db::CSession m_session;
    std::unique_ptr<CEventCallback> m_pScanEvents;
    wxRect m_netRect; // the net selection's frame while one is dragged (client coordinates)

    friend class CModelliCanvas;

private:
    wxDECLARE_DYNAMIC_CLASS(CModelliView);
    wxDECLARE_EVENT_TABLE();
};

// Embedded objects are drawn with a border while this library-wide flag is set.
bool ShowEmbeddedObjects();
