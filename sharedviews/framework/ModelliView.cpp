/*
 * Displays a template document in a scrolled canvas and lets the user edit its objects. The canvas
 * forwards paint and mouse events to the view, which moves the header and footer bands itself and
 * hands other mouse work to the current drawing tool. Positions pass through GetMapping, which
 * ties canvas pixels to page units with the origin at the page centre and y growing upwards. The
 * selection is a list of plain pointers into the document's objects, so an object has to leave it
 * before being destroyed. Copy and paste use one archive format: a count, then the objects.
 */
#include "ModelliView.h"

#include "DrawDefaults.h"
#include "DrawGeometry.h"
#include "DrawObj.h"
#include "DrawTool.h"
#include "EventCallback.h"
#include "GradientRect.h"
#include "HelpVideo.h"
#include "ModelliDoc.h"
#include "ModelliFrame.h"
#include "ScanDlg.h"
#include "SingleDocTemplateEx.h"

#include "utl/Color.h"
#include "win/archive.h"
#include "win/gdi.h"
#include "win/hostapp.h"
#include "win/msgbox.h"
#include "win/profile.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/clipbrd.h>
#include <wx/colordlg.h>
#include <wx/cursor.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/dnd.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>

#include <algorithm>

wxIMPLEMENT_DYNAMIC_CLASS(CModelliView, wxView);

// The entries come in pairs: each command in the first half has an update entry in the second that
// enables or disables it. A new command needs both, or its menu item will not follow the state of
// the document.
wxBEGIN_EVENT_TABLE(CModelliView, wxView)
    EVT_MENU(CModelliView::ID_OLE_INSERT_NEW, CModelliView::OnInsertObject)
    EVT_MENU(CModelliView::ID_EDIT_SELECT_ALL, CModelliView::OnEditSelectAll)
    EVT_MENU(CModelliView::ID_EDIT_CLEAR, CModelliView::OnEditClear)
    EVT_MENU(CModelliView::ID_EDIT_COPY, CModelliView::OnEditCopy)
    EVT_MENU(CModelliView::ID_EDIT_CUT, CModelliView::OnEditCut)
    EVT_MENU(CModelliView::ID_EDIT_PASTE, CModelliView::OnEditPaste)
    EVT_MENU(CModelliView::ID_FILE_PRINT, CModelliView::OnFilePrint)
    EVT_MENU(CModelliView::ID_FILE_PRINT_DIRECT, CModelliView::OnFilePrint)
    EVT_MENU(CModelliView::ID_FILE_PRINT_PREVIEW, CModelliView::OnFilePrintPreview)
    EVT_MENU(CModelliView::ID_FILE_PAGE_SETUP, CModelliView::OnFilePageSetup)
    EVT_MENU(CModelliView::ID_MODELLO_PROPERTIES, CModelliView::OnProperties)
    EVT_MENU(wxID_HELP, CModelliView::OnHelp)
    EVT_UPDATE_UI(CModelliView::ID_OLE_INSERT_NEW, CModelliView::UpdateInsertObject)
    EVT_UPDATE_UI(CModelliView::ID_EDIT_SELECT_ALL, CModelliView::UpdateSelectAll)
    EVT_UPDATE_UI(CModelliView::ID_EDIT_CLEAR, CModelliView::UpdateSelection)
    EVT_UPDATE_UI(CModelliView::ID_EDIT_COPY, CModelliView::UpdateSelection)
    EVT_UPDATE_UI(CModelliView::ID_EDIT_CUT, CModelliView::UpdateSelection)
    EVT_UPDATE_UI(CModelliView::ID_EDIT_PASTE, CModelliView::UpdatePaste)
    EVT_UPDATE_UI(CModelliView::ID_FILE_PRINT, CModelliView::UpdateTemplateOpen)
    EVT_UPDATE_UI(CModelliView::ID_FILE_PRINT_DIRECT, CModelliView::UpdateTemplateOpen)
    EVT_UPDATE_UI(CModelliView::ID_FILE_PRINT_PREVIEW, CModelliView::UpdateTemplateOpen)
    EVT_UPDATE_UI(CModelliView::ID_FILE_PAGE_SETUP, CModelliView::UpdateTemplateOpen)
    EVT_UPDATE_UI(CModelliView::ID_MODELLO_PROPERTIES, CModelliView::UpdateAlways)
    EVT_UPDATE_UI(wxID_HELP, CModelliView::OnUpdateHelp)
wxEND_EVENT_TABLE()

namespace {

// One flag for the whole program, not one per view: ShowObjects flips it and ShowEmbeddedObjects
// hands it to code outside this file.
bool g_bShowObjects = true;

wxColour ColourOf(COLORREF c)
{
    return wxColour(GetRValue(c), GetGValue(c), GetBValue(c));
}

COLORREF SysColor(wxSystemColour index, COLORREF fallback)
{
    return SystemColor(index, fallback);
}

COLORREF WorkspaceColor()
{
    return SysColor(wxSYS_COLOUR_APPWORKSPACE, RGB(171, 171, 171));
}

COLORREF ShadowColor()
{
    return SysColor(wxSYS_COLOUR_BTNSHADOW, RGB(160, 160, 160));
}

// The wx mouse state as the tools read it: 1 left button, 4 Shift, 8 Ctrl.
UINT FlagsOf(const wxMouseEvent& event)
{
    UINT flags = 0;
    if (event.LeftIsDown())
        flags |= MK_LBUTTON;
    if (event.ShiftDown())
        flags |= MK_SHIFT;
    if (event.ControlDown())
        flags |= MK_CONTROL;
    return flags;
}

// Drops are never taken: nothing dragged here can become a drawing object.
class CRefusingDropTarget : public wxDropTarget {
public:
    // Answering wxDragNone on entering and moving makes the pointer show that a drop is refused;
    // OnDrop and OnData refuse as well if they are reached.
    wxDragResult OnEnter(wxCoord, wxCoord, wxDragResult) override { return wxDragNone; }
    wxDragResult OnDragOver(wxCoord, wxCoord, wxDragResult) override { return wxDragNone; }
    bool OnDrop(wxCoord, wxCoord) override { return false; }
    wxDragResult OnData(wxCoord, wxCoord, wxDragResult) override { return wxDragNone; }
};

// A small monochrome cursor drawn from rows of text ('#' black, '.' white, ' ' clear).
wxCursor CursorFromRows(const char* const* rows, int size, int hotX, int hotY)
{
    wxImage image(size, size);
    // The mask colour stands for transparent. It differs from the pure black and white used for
    // the drawing, so no drawn pixel can vanish by accident.
    image.SetMaskColour(1, 2, 3);
    image.SetRGB(wxRect(0, 0, size, size), 1, 2, 3);
    // A null row or the end of a string stops the loop early. Whatever the table leaves out keeps
    // the mask colour and stays transparent.
    for (int y = 0; y < size && rows[y]; ++y)
        for (int x = 0; x < size && rows[y][x]; ++x) {
            if (rows[y][x] == '#')
                image.SetRGB(x, y, 0, 0, 0);
            else if (rows[y][x] == '.')
                image.SetRGB(x, y, 255, 255, 255);
        }
    // The hot spot travels as image options, which wxCursor reads while it is being built, so both
    // must be set before the return.
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, hotX);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, hotY);
    return wxCursor(image);
}

} // namespace

bool ShowEmbeddedObjects()
{
    return g_bShowObjects;
}

// ---- the canvas -----------------------------------------------------------------------------

// The view's window: paints the view and passes the mouse on to it.
class CModelliCanvas : public wxScrolledCanvas {
public:
    CModelliCanvas(CModelliView* view, wxWindow* parent)
        : wxScrolledCanvas(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL | wxFULL_REPAINT_ON_RESIZE),
          m_view(view)
    {
        // Every paint covers its whole area: no background erase, no flicker.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        // Ten pixels per scroll step in both directions. A wxScrolledCanvas without a scroll rate
        // does not scroll at all.
        SetScrollRate(10, 10);
        // The window takes ownership of the drop target and deletes it.
        SetDropTarget(new CRefusingDropTarget);
        Bind(wxEVT_PAINT, &CModelliCanvas::OnPaint, this);
        Bind(wxEVT_LEFT_DOWN, &CModelliCanvas::OnMouse, this);
        Bind(wxEVT_LEFT_UP, &CModelliCanvas::OnMouse, this);
        Bind(wxEVT_LEFT_DCLICK, &CModelliCanvas::OnMouse, this);
        Bind(wxEVT_MOTION, &CModelliCanvas::OnMouse, this);
        Bind(wxEVT_CONTEXT_MENU, &CModelliCanvas::OnContextMenu, this);
        Bind(wxEVT_SET_CURSOR, &CModelliCanvas::OnSetCursor, this);
        // wxWidgets demands a handler for lost capture in a window that captures the mouse and
        // asserts without one. Nothing needs undoing here, so it is empty.
        Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
        // This message is bound straight to the view and does not pass through m_view, unlike the
        // paint and mouse events.
        Bind(wxEVT_VMR_MESSAGE, &CModelliView::OnUpdateTitle, view, static_cast<int>(WM_UPDATETITLE));
    }

    // To be called before the view lets the canvas go. From then on the canvas handlers find a
    // null m_view and return without touching the view.
    void Detach() { m_view = nullptr; }

private:
    void OnPaint(wxPaintEvent&)
    {
        // A paint handler has to create its wxPaintDC even when it draws nothing; otherwise the
        // area stays invalid and paint events keep coming. That is why this stands before the test
        // of m_view.
        wxPaintDC dc(this);
        if (!m_view)
            return;
        // Only the damaged area is painted. An empty update region falls back to the whole client
        // area.
        wxRect box = GetUpdateRegion().GetBox();
        if (box.IsEmpty())
            box = wxRect(GetClientSize());
        m_view->GetMapping(); // brings the scroll position up to date
        wxBitmap bitmap;
        if (box.width > 0 && box.height > 0)
            bitmap.Create(box.width, box.height, 24);
        if (bitmap.IsOk()) {
            wxMemoryDC mem(bitmap);
            if (mem.IsOk()) {
                CDocMapping mapping = m_view->GetMapping();
                // The bitmap covers just the damaged box, so the origin moves back by the box's
                // corner. With a box at (100, 50), what belongs at canvas pixel (100, 50) lands on
                // bitmap pixel (0, 0). The mapping is a copy, which leaves the view's own one
                // unshifted.
                mapping.SetOrigin(mapping.GetOrigin() - box.GetTopLeft());
                m_view->DrawPage(mem, mapping, wxRect(box.GetSize()), false);
                // The bitmap must be released from the memory DC before it is drawn, since some
                // platforms refuse to use one that is still selected.
                mem.SelectObject(wxNullBitmap);
                dc.DrawBitmap(bitmap, box.GetTopLeft());
                return;
            }
        }
        // No off-screen picture: straight onto the window.
        m_view->DrawPage(dc, m_view->GetMapping(), box, false);
    }

    void OnMouse(wxMouseEvent& event)
    {
        // Skipping lets wx go on with its default handling, such as giving the canvas the focus on
        // a click.
        event.Skip();
        if (!m_view)
            return;
        const UINT flags = FlagsOf(event);
        const wxPoint point = event.GetPosition();
        if (event.GetEventType() == wxEVT_LEFT_DOWN)
            m_view->OnLButtonDown(flags, point);
        else if (event.GetEventType() == wxEVT_LEFT_UP)
            m_view->OnLButtonUp(flags, point);
        else if (event.GetEventType() == wxEVT_LEFT_DCLICK)
            m_view->OnLButtonDblClk(flags, point);
        else
            m_view->OnMouseMove(flags, point);
    }

    void OnContextMenu(wxContextMenuEvent& event)
    {
        if (!m_view)
            return;
        wxPoint point = event.GetPosition();
        // A menu opened from the keyboard arrives without a pointer position (wxDefaultPosition)
        // and is treated as a click in the canvas's top left corner. Real positions arrive in
        // screen coordinates.
        point = point == wxDefaultPosition ? wxPoint(0, 0) : ScreenToClient(point);
        m_view->OnContextMenu(point);
    }

    void OnSetCursor(wxSetCursorEvent& event)
    {
        // Skipping makes wx use the cursor set on the window itself, which is where SetViewCursor
        // puts it.
        if (!m_view || !m_view->OnSetCursor(wxPoint(event.GetX(), event.GetY())))
            event.Skip();
    }

    CModelliView* m_view;
};

// ---- construction, window, life -------------------------------------------------------------

CModelliView::CModelliView() : m_pScanEvents(std::make_unique<CEventCallback>())
{
    m_pageSize = SIZE{0, 0};
    m_pScanEvents->RegisterEvents();
}

CModelliView::~CModelliView()
{
    if (m_pCanvas) {
        // Detach comes first so that events reaching the canvas during its destruction do not call
        // into a view that is half gone. The destroy handler bound in CreateViewWindow can still
        // run here, because the members live until the destructor's body ends.
        auto* canvas = static_cast<CModelliCanvas*>(m_pCanvas);
        canvas->Detach();
        canvas->Destroy();
        m_pCanvas = nullptr;
    }
}

CModelliDoc* CModelliView::GetModelliDoc() const
{
    // Null both without a document and with one of another class, so callers have to test the
    // result.
    return dynamic_cast<CModelliDoc*>(GetDocument());
}

bool CModelliView::OnCreate(wxDocument* doc, long flags)
{
    if (!wxView::OnCreate(doc, flags))
        return false;
    wxWindow* parent = GetFrame();
    // With no frame of its own, the view looks for one in the single-document template that
    // created the document. Failing that, creation still succeeds and the view simply has no
    // canvas yet; the methods that use m_pCanvas test for this.
    if (!parent && doc) {
        if (auto* single = wxDynamicCast(doc->GetDocumentTemplate(), CSingleDocTemplateEx))
            parent = single->GetFrame();
    }
    if (!parent)
        return true; // the host makes the window with CreateViewWindow
    return CreateViewWindow(parent);
}

bool CModelliView::CreateViewWindow(wxWindow* parent)
{
    // Safe to repeat: a second call keeps the existing canvas and reports success. Without a
    // canvas, a null parent gives false.
    if (m_pCanvas || !parent)
        return m_pCanvas != nullptr;
    auto* canvas = new CModelliCanvas(this, parent);
    m_pCanvas = canvas;
    // Destroy events of child windows propagate to their parents, so the handler checks that the
    // canvas itself is the one going away.
    canvas->Bind(wxEVT_DESTROY, [this, canvas](wxWindowDestroyEvent& e) {
        e.Skip();
        if (e.GetEventObject() == canvas)
            OnCanvasDestroyed();
    });
    UpdateScrollSizes();
    return true;
}

void CModelliView::OnCanvasDestroyed()
{
    // The grid setting is saved when the window goes and read back in OnInitialUpdate, where a
    // missing entry counts as on.
    GetAppProfile().WriteProfileInt("Settings", "Grid", m_bGrid ? 1 : 0);
    // The capture has to be released while m_pCanvas is still set, because HasCapture and
    // ReleaseMouse both work through it.
    if (HasCapture())
        ReleaseMouse();
    m_pCanvas = nullptr;
}

bool CModelliView::OnClose(bool deleteWindow)
{
    // The base class can refuse the close, and then the canvas must stay as it is.
    if (!wxView::OnClose(deleteWindow))
        return false;
    if (deleteWindow && m_pCanvas) {
        auto* canvas = static_cast<CModelliCanvas*>(m_pCanvas);
        // Same order as in the destructor. OnCanvasDestroyed clears m_pCanvas when the destroy
        // event arrives, which keeps the destructor from destroying the canvas a second time.
        canvas->Detach();
        canvas->Destroy();
    }
    return true;
}

// Runs once per view, from the first OnUpdate, rather than at creation.
void CModelliView::OnInitialUpdate()
{
    UpdateScrollSizes();
    m_bGrid = GetAppProfile().GetProfileInt("Settings", "Grid", 1) != 0;
}

void CModelliView::SetGrid(bool bGrid)
{
    m_bGrid = bGrid;
    InvalObj(nullptr);
}

void CModelliView::UpdateScrollSizes()
{
    if (!m_pCanvas)
        return;
    wxScreenDC screen;
    const wxSize ppi = screen.GetPPI();
    // Page units are hundredths of an inch, so pixels = units × ppi / 100: a page 850 units wide
    // on a 96 ppi screen needs 816 pixels of scroll width.
    m_pCanvas->SetVirtualSize(MulDiv(m_pageSize.cx, ppi.x, 100), MulDiv(m_pageSize.cy, ppi.y, 100));
    m_pCanvas->Refresh(false);
}

void CModelliView::SetPageSize(const SIZE& size)
{
    // Scrolling and mapping use this copy, while DrawPage takes the page's size from the document.
    // A change of page size therefore has to reach both.
    m_pageSize = size;
    UpdateScrollSizes();
    if (GetDocument())
        GetDocument()->UpdateAllViews();
    InvalObj(nullptr);
}

void CModelliView::OnUpdate(wxView*, wxObject* hint)
{
    // The first update doubles as the initial one, so the scroll range and the grid setting are in
    // place before anything is invalidated.
    if (!m_bInitialUpdateDone) {
        m_bInitialUpdateDone = true;
        OnInitialUpdate();
    }
    auto* objHint = dynamic_cast<CDrawObjHint*>(hint);
    if (!objHint) {
        InvalObj(nullptr);
        return;
    }
    // Hint 1 redraws one object, 2 the selection and 4 the CDrawOleObj objects, as sent by
    // ShowObjects. A missing, foreign or unknown hint redraws everything.
    switch (objHint->m_nHint) {
    case 1: InvalObj(objHint->m_pObj); break;
    case 2: InvalidateSelection(); break;
    case 4:
        if (CModelliDoc* doc = GetModelliDoc())
            for (CDrawObj* obj : doc->GetObjects())
                if (dynamic_cast<CDrawOleObj*>(obj))
                    InvalObj(obj);
        break;
    default: InvalObj(nullptr); break;
    }
}

void CModelliView::OnActivateView(bool activate, wxView* activeView, wxView* deactiveView)
{
    wxView::OnActivateView(activate, activeView, deactiveView);
    if (m_bActive != activate) {
        // InvalObj adds the margin around selected objects only while m_bActive is true. The flag
        // is therefore raised before the invalidation when activating and lowered after it when
        // deactivating; otherwise the outer pixels of the selection would not be repainted.
        if (activate)
            m_bActive = true;
        if (!m_selection.empty())
            InvalidateSelection();
        m_bActive = activate;
    }
}

// ---- mapping --------------------------------------------------------------------------------

const CDocMapping& CModelliView::GetMapping() const
{
    // Rebuilt on each call, so scrolling or another screen resolution is picked up without
    // notification. The result is a reference to m_mapping, which the next call overwrites: copy
    // it before changing it or to keep an older state. Without a canvas the last mapping is
    // returned unchanged.
    if (m_pCanvas) {
        wxScreenDC screen;
        const wxSize ppi = screen.GetPPI();
        CDocMapping mapping = CDocMapping::ForPage(m_pageSize, ppi.x, ppi.y);
        // The unscrolled position of client point (0, 0) is the scroll offset in pixels: three
        // steps of ten pixels give 30.
        mapping.SetScroll(m_pCanvas->CalcUnscrolledPosition(wxPoint(0, 0)));
        m_mapping = mapping;
    }
    return m_mapping;
}

POINT CModelliView::ClientToDoc(const wxPoint& pt) const
{
    return GetMapping().DeviceToDoc(pt);
}

RECT CModelliView::ClientToDoc(const wxRect& rc) const
{
    return GetMapping().DeviceToDoc(rc);
}

wxPoint CModelliView::DocToClient(const POINT& pt) const
{
    return GetMapping().DocToDevice(pt);
}

wxRect CModelliView::DocToClient(const RECT& rc) const
{
    return GetMapping().DocToDevice(rc);
}

RECT CModelliView::GetInitialPosition() const
{
    // An empty rectangle ten pixels inside the visible top left corner. It follows the scroll
    // position, so the place is in view wherever the page has been scrolled.
    const POINT p = ClientToDoc(wxPoint(10, 10));
    return RECT{p.x, p.y, p.x, p.y};
}

RECT CModelliView::GetPrintableRect() const
{
    const CModelliDoc* doc = GetModelliDoc();
    const SIZE page = doc ? doc->GetSize() : m_pageSize;
    // The page is centred on the origin with y upwards. Subtracting the half instead of halving
    // twice keeps odd sizes whole: a width of 827 runs from -413 to 414, which is still 827.
    RECT rc{-page.cx / 2, page.cy - page.cy / 2, page.cx - page.cx / 2, -page.cy / 2};
    if (doc) {
        // Margins are kept in hundredths of a millimetre and become hundredths of an inch: 2540
        // (25.4 mm) × 10 / 254 = 100. They shrink the rectangle, so top goes down and bottom goes
        // up.
        rc.left += MulDiv(doc->m_rectMargins.left, 10, 254);
        rc.top -= MulDiv(doc->m_rectMargins.top, 10, 254);
        rc.right -= MulDiv(doc->m_rectMargins.right, 10, 254);
        rc.bottom += MulDiv(doc->m_rectMargins.bottom, 10, 254);
    }
    return rc;
}

bool CModelliView::GetBandRects(RECT& header, RECT& footer) const
{
    // The results are zeroed first, so a caller that gets false still holds defined, empty
    // rectangles.
    header = footer = RECT{0, 0, 0, 0};
    const CModelliDoc* doc = GetModelliDoc();
    if (!doc || TemplateEntity(doc->m_nTemplateKind) == 0 || TemplateForm(doc->m_nTemplateKind) < 2)
        return false;
    const RECT rc = GetPrintableRect();
    const LONG h = rc.top - rc.bottom;
    // Both fractions are measured from the top of the printable area, the footer's too. With the
    // top at 500, a height of 1000 and a fraction of 0.25, the band starts at y = 250 and ends at
    // 245, since bands are 5 units thick. They stop 2 units short of each side.
    const LONG y1 = rc.top - static_cast<LONG>(h * doc->m_fHeader);
    const LONG y2 = rc.top - static_cast<LONG>(h * doc->m_fFooter);
    header = RECT{rc.left + 2, y1, rc.right - 2, y1 - 5};
    footer = RECT{rc.left + 2, y2, rc.right - 2, y2 - 5};
    return true;
}

// ---- drawing --------------------------------------------------------------------------------

void CModelliView::OnDraw(wxDC* dc)
{
    if (!dc)
        return;
    DrawPage(*dc, GetMapping(), wxRect(dc->GetSize()), false);
}

// Paints from back to front: workspace, page, printable area, background image, grid, objects,
// then net frame and labels. In print, only the printable area's paper colour and the objects are
// drawn. The mapping may be shifted against the view's own one, so nothing here may assume client
// coordinates.
void CModelliView::DrawPage(wxDC& dc, const CDocMapping& mapping, const wxRect& clip, bool bPrinting)
{
    CModelliDoc* doc = GetModelliDoc();
    const COLORREF workspace = WorkspaceColor();
    if (!doc) {
        if (!bPrinting) {
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(ColourOf(workspace)));
            dc.DrawRectangle(clip);
        }
        return;
    }
    const wxBrush paper(ColourOf(doc->GetPaperColor()));
    if (!paper.IsOk())
        return;
    const SIZE page = doc->GetSize();
    const RECT pageRect{-page.cx / 2, page.cy - page.cy / 2, page.cx - page.cx / 2, -page.cy / 2};
    const RECT printable = GetPrintableRect();
    const wxRect devPage = mapping.DocToDevice(pageRect);
    const wxRect devPrintable = mapping.DocToDevice(printable);
    // Two page units wide, but at least one pixel, so the edges stay visible at low resolutions.
    const int unit2 = std::max(1, mapping.WidthToDevice(2));

    if (!bPrinting) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(ColourOf(workspace)));
        dc.DrawRectangle(clip);
        // This fills the whole page; the paper colour painted later covers just the printable
        // part, which leaves the margins in this shade.
        dc.SetBrush(wxBrush(ColourOf(AdjustColor(ShadowColor(), 50, 0))));
        dc.DrawRectangle(devPage);
        // Right and bottom edges darker, left and top in the workspace colour.
        dc.SetPen(wxPen(*wxBLACK, unit2));
        dc.DrawLine(devPage.GetLeft(), devPage.GetBottom(), devPage.GetRight(), devPage.GetBottom());
        dc.DrawLine(devPage.GetRight(), devPage.GetBottom(), devPage.GetRight(), devPage.GetTop());
        dc.SetPen(wxPen(ColourOf(workspace), 1));
        dc.DrawLine(devPage.GetLeft(), devPage.GetBottom(), devPage.GetLeft(), devPage.GetTop());
        dc.DrawLine(devPage.GetLeft(), devPage.GetTop(), devPage.GetRight(), devPage.GetTop());
    }

    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(paper);
    dc.DrawRectangle(devPrintable);

    if (!bPrinting) {
        dc.SetPen(wxPen(ColourOf(AdjustColor(ShadowColor(), 20, 0)), unit2));
        dc.DrawLine(devPrintable.GetLeft(), devPrintable.GetBottom(), devPrintable.GetRight(), devPrintable.GetBottom());
        dc.DrawLine(devPrintable.GetRight(), devPrintable.GetBottom(), devPrintable.GetRight(), devPrintable.GetTop());
        if (const wxImage* image = doc->GetBackgroundImage()) {
            // The image is stretched to the printable area at each paint, without keeping its
            // proportions. A size of zero is excluded because wxImage cannot scale to it.
            if (image->IsOk() && devPrintable.width > 0 && devPrintable.height > 0)
                dc.DrawBitmap(wxBitmap(image->Scale(devPrintable.width, devPrintable.height)), devPrintable.GetTopLeft());
        }
        if (doc->m_bTemplateOpen && m_bGrid)
            DrawGrid(dc, mapping, printable, clip);
    }

    // The document gets the view only on screen and while it is active; otherwise it draws with a
    // null view. InvalObj ties its extra margin for selected objects to the same active flag.
    doc->Draw(dc, mapping, !bPrinting && m_bActive ? this : nullptr);

    if (bPrinting)
        return;
    if (!m_netRect.IsEmpty()) {
        // The net selection's frame, in client coordinates shifted as the mapping is.
        const wxPoint shift = mapping.GetOrigin() - GetMapping().GetOrigin();
        dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_DOT));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        wxRect frame = m_netRect;
        frame.Offset(shift);
        dc.DrawRectangle(frame);
    }
    const int entity = TemplateEntity(doc->m_nTemplateKind);
    const int form = TemplateForm(doc->m_nTemplateKind);
    if (entity == 0) {
        // No template: the workspace hides the page and everything on it.
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(ColourOf(workspace)));
        dc.DrawRectangle(clip);
        return;
    }
    LOGFONTW lf = DefaultGuiFont();
    // The sign of lfHeight tells character height from cell height, so the size grows away from
    // zero: -12 becomes -18 and 12 becomes 18.
    lf.lfHeight = lf.lfHeight < 0 ? lf.lfHeight - 6 : lf.lfHeight + 6;
    const wxFont font = MakeFont(lf, mapping.FontPixelHeight(lf.lfHeight));
    dc.SetFont(font);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(ColourOf(AdjustColor(SysColor(wxSYS_COLOUR_GRAYTEXT, RGB(109, 109, 109)), 50, 0)));
    auto label = [&](const wxString& text, const RECT& rc) {
        const wxRect r = mapping.DocToDevice(rc);
        dc.DrawLabel(text, r, wxALIGN_CENTRE);
    };
    // Forms below 2 have no bands and get a single label across the printable area.
    if (form < 2) {
        label("Documento", printable);
        return;
    }
    RECT header, footer;
    // The result can be ignored: entity and form have already passed the same tests that
    // GetBandRects makes.
    GetBandRects(header, footer);
    const COLORREF highlight = SysColor(wxSYS_COLOUR_HIGHLIGHT, RGB(51, 153, 255));
    DrawGradientRect(&dc, mapping.DocToDevice(header), AdjustColor(highlight, 0, -20), AdjustColor(highlight, 90, -20),
                     GRADIENT_VERTICAL);
    DrawGradientRect(&dc, mapping.DocToDevice(footer), AdjustColor(highlight, 0, -20), AdjustColor(highlight, 90, -20),
                     GRADIENT_VERTICAL);
    // The three labels share out the printable area, with the top edge of each band as the
    // boundary between them.
    label("Intestazione", RECT{printable.left, printable.top, printable.right, header.top});
    label("Corpo", RECT{printable.left, header.top, printable.right, footer.top});
    label("Piè di Pagina", RECT{printable.left, footer.top, printable.right, printable.bottom});
}

void CModelliView::DrawGrid(wxDC& dc, const CDocMapping& mapping, const RECT& rect, const wxRect& clip)
{
    // Only the lines that cross the painted area: a paint costs the same on any page size.
    RECT area = mapping.DeviceToDoc(clip);
    // Two units more each side, so that rounding to pixels loses no line at the edges.
    area = RECT{std::max(rect.left, area.left - 2), std::min(rect.top, area.top + 2),
                std::min(rect.right, area.right + 2), std::max(rect.bottom, area.bottom - 2)};
    // The painted area lies wholly outside the grid. Since y grows upwards, a usable area has its
    // top above its bottom.
    if (area.left >= area.right || area.top <= area.bottom)
        return;
    const COLORREF fine = AdjustColor(ShadowColor(), 80, 0);
    const COLORREF coarse = AdjustColor(fine, -10, 0);
    // Starts at the last grid line at or before the painted area. With the grid's left edge at
    // -400, the area's at -373 and a step of 10, 27 / 10 * 10 = 20 and the first line is x = -380.
    // The area has been cut to the grid, so the difference is not negative and the division rounds
    // down.
    auto lines = [&](COLORREF colour, LONG step) {
        dc.SetPen(wxPen(ColourOf(colour), 1));
        // The lines keep their places on the page: x = left + k·step, y = top - k·step.
        for (LONG x = rect.left + (area.left - rect.left) / step * step; x < rect.right && x <= area.right; x += step)
            dc.DrawLine(mapping.DocToDevice(x, area.top), mapping.DocToDevice(x, area.bottom));
        // The same downwards: with the top at 500 and the area's top at 473, the first line is y =
        // 480.
        for (LONG y = rect.top - (rect.top - area.top) / step * step; y > rect.bottom && y >= area.bottom; y -= step)
            dc.DrawLine(mapping.DocToDevice(area.left, y), mapping.DocToDevice(area.right, y));
    };
    lines(fine, 10);
    // Each coarse line falls on every fourth fine one, so it has to be drawn second to remain
    // visible.
    lines(coarse, 40);
}

void CModelliView::DrawGradientRect(wxDC* dc, const wxRect& rect, COLORREF from, COLORREF to, int nMode)
{
    // The :: is needed: without it the name would find this method and not the free function.
    if (dc)
        ::DrawGradientRect(*dc, rect, from, to, nMode);
}

void CModelliView::InvalObj(CDrawObj* pObj)
{
    // Null means the whole canvas. Nothing is drawn here; the area is only marked for the next
    // paint.
    if (!m_pCanvas)
        return;
    if (!pObj) {
        m_pCanvas->Refresh(false);
        return;
    }
    wxRect rc = DocToClient(pObj->m_position);
    // A selected object in an active view needs room around it: 4 pixels left and 5 right, 5 above
    // and 4 below, plus 1 on all sides. An object at (100, 100) of 50 × 20 pixels refreshes (95,
    // 94) with 61 × 31. This depends on IsSelected, so call it while the object is still in the
    // selection.
    if (m_bActive && IsSelected(pObj)) {
        rc.x -= 4;
        rc.y -= 5;
        rc.width += 4 + 5;
        rc.height += 5 + 4;
    }
    rc.Inflate(1, 1);
    m_pCanvas->RefreshRect(rc, false);
}

void CModelliView::InvalidateSelection()
{
    for (CDrawObj* obj : m_selection)
        InvalObj(obj);
}

// Takes client coordinates. An empty rectangle removes the frame, since the old place is refreshed
// and nothing new is drawn. The temporary wxRect copies matter because Inflate changes the object
// it is called on.
void CModelliView::DrawNetRect(const wxRect& rect)
{
    // A plain redraw of the old and the new frame: the paint draws it over the page.
    if (m_pCanvas && !m_netRect.IsEmpty())
        m_pCanvas->RefreshRect(wxRect(m_netRect).Inflate(2), false);
    m_netRect = rect;
    if (m_pCanvas && !m_netRect.IsEmpty())
        m_pCanvas->RefreshRect(wxRect(m_netRect).Inflate(2), false);
}

// ---- selection ------------------------------------------------------------------------------

bool CModelliView::IsSelected(const CDrawObj* pObj) const
{
    return std::find(m_selection.begin(), m_selection.end(), pObj) != m_selection.end();
}

void CModelliView::Select(CDrawObj* pObj, bool bAdd)
{
    // Without bAdd the old selection is dropped first, so a null object with bAdd false simply
    // clears it. An object already selected is not added twice, a rule that Deselect relies on
    // when it erases a single entry.
    if (!bAdd) {
        // Must precede the clearing, while the objects still count as selected and get their wider
        // refresh area.
        InvalidateSelection();
        m_selection.clear();
    }
    if (pObj && !IsSelected(pObj)) {
        m_selection.push_back(pObj);
        InvalObj(pObj);
    }
}

void CModelliView::SelectWithinRect(const wxRect& rect, bool bAdd)
{
    // Clears once before the loop; the objects found are then added one after another. The
    // rectangle is in client coordinates and is converted for the test.
    if (!bAdd)
        Select(nullptr, false);
    CModelliDoc* doc = GetModelliDoc();
    if (!doc)
        return;
    const RECT docRect = ClientToDoc(rect);
    for (CDrawObj* obj : doc->GetObjects())
        if (obj->Intersects(docRect))
            Select(obj, true);
}

void CModelliView::Deselect(CDrawObj* pObj)
{
    auto it = std::find(m_selection.begin(), m_selection.end(), pObj);
    if (it == m_selection.end())
        return;
    // Refresh before erasing, so that the margin around the selected object is repainted too.
    InvalObj(pObj);
    m_selection.erase(it);
}

void CModelliView::Remove(CDrawObj* pObj)
{
    // Drops the pointer without a refresh. A caller that wants the object's place redrawn must
    // call InvalObj beforehand, as OnEditClear does for the other views.
    m_selection.erase(std::remove(m_selection.begin(), m_selection.end(), pObj), m_selection.end());
}

void CModelliView::CloneSelection()
{
    CModelliDoc* doc = GetModelliDoc();
    // The loop runs over a copy, so it stays valid even if the selection changes while objects are
    // being cloned.
    const std::vector<CDrawObj*> objects = m_selection;
    for (CDrawObj* obj : objects)
        obj->Clone(doc);
}

// ---- mouse ----------------------------------------------------------------------------------

wxCursor CModelliView::LibraryCursor(int nId)
{
    // Each table holds fifteen rows and a closing null for a 16 × 16 cursor, so the last row stays
    // clear. CursorFromRows needs that null to stop.
    static const char* const band[] = {
        "       .#.      ", "      .###.     ", "     .#####.    ", "    .#######.   ", "      .#.       ",
        "      .#.       ", "################", "................", "################", "      .#.       ",
        "      .#.       ", "    .#######.   ", "     .#####.    ", "      .###.     ", "       .#.      ", nullptr};
    static const char* const text[] = {
        "  ###.###       ", "     #          ", "     #          ", "     #          ", "     #          ",
        "     #          ", "     #          ", "   #####        ", "     #          ", "     #          ",
        "     #          ", "     #          ", "     #          ", "     #          ", "  ###.###       ", nullptr};
    static const char* const poly[] = {
        "       #        ", "       #        ", "       #        ", "                ", "###   ...   ### ",
        "                ", "       #        ", "       #    #   ", "       #   ##   ", "          # #   ",
        "         #  #   ", "        #   #   ", "         #  #   ", "          ###   ", "                ", nullptr};
    switch (nId) {
    // The last two numbers are the hot spot, placed at the middle of each drawing: for the band
    // cursor that is row 7, the white line between the two black ones.
    case 3000: return CursorFromRows(band, 16, 7, 7);
    case 3031: return CursorFromRows(text, 16, 5, 7);
    case 3040: return CursorFromRows(poly, 16, 7, 4);
    default: return wxCursor(wxCURSOR_ARROW);
    }
}

void CModelliView::SetViewCursor(const wxCursor& cursor)
{
    if (m_pCanvas)
        m_pCanvas->SetCursor(cursor);
}

void CModelliView::CaptureMouse()
{
    // wx stacks captures, so capturing twice would need two releases. The test keeps it to one,
    // and the matching test in ReleaseMouse avoids the assertion for releasing a mouse that is not
    // held.
    if (m_pCanvas && !m_pCanvas->HasCapture())
        m_pCanvas->CaptureMouse();
}

void CModelliView::ReleaseMouse()
{
    if (m_pCanvas && m_pCanvas->HasCapture())
        m_pCanvas->ReleaseMouse();
}

bool CModelliView::HasCapture() const
{
    return m_pCanvas && m_pCanvas->HasCapture();
}

void CModelliView::OnLButtonDown(UINT nFlags, const wxPoint& point)
{
    if (!m_bActive)
        return;
    // The flags were set by HoverBands during an earlier mouse move. A press with one of them set
    // starts a band drag, and the tool does not see it. The capture keeps the moves coming when
    // the pointer leaves the canvas.
    if (m_bHeader || m_bFooter) {
        SetViewCursor(LibraryCursor(3000));
        CaptureMouse();
        return;
    }
    if (CDrawTool* tool = CDrawTool::FindTool(GetCurrentDrawShape()))
        tool->OnLButtonDown(this, nFlags, point);
}

void CModelliView::OnLButtonUp(UINT nFlags, const wxPoint& point)
{
    if (!m_bActive)
        return;
    // Ends a band drag. The flag is cleared here, so the next move has to find the band again
    // through HoverBands. The tool receives the release in either case.
    for (bool* flag : {&m_bHeader, &m_bFooter}) {
        if (*flag) {
            *flag = false;
            ReleaseMouse();
            if (GetDocument())
                GetDocument()->Modify(true);
        }
    }
    if (CDrawTool* tool = CDrawTool::FindTool(GetCurrentDrawShape()))
        tool->OnLButtonUp(this, nFlags, point);
}

void CModelliView::OnLButtonDblClk(UINT nFlags, const wxPoint& point)
{
    if (!m_bActive)
        return;
    CModelliDoc* doc = GetModelliDoc();
    // The first click's release ended any band drag: see again whether the pointer is on a band.
    if (!m_bHeader && !m_bFooter)
        HoverBands(ClientToDoc(point));
    // Off the bands the double click belongs to the tool, and the frame is told that the template
    // may have changed.
    if (!m_bHeader && !m_bFooter) {
        if (CDrawTool* tool = CDrawTool::FindTool(GetCurrentDrawShape()))
            tool->OnLButtonDblClk(this, nFlags, point);
        SendToFrame(WM_MODELLOCHANGED);
        return;
    }
    // A double click on a band puts it back to its standard place: the header at 20% of the
    // printable height, the footer at 80%.
    if (doc) {
        if (m_bHeader)
            doc->m_fHeader = 0.2f;
        if (m_bFooter)
            doc->m_fFooter = 0.8f;
    }
    InvalObj(nullptr);
    m_bHeader = m_bFooter = false;
    if (doc)
        doc->Modify(true);
}

bool CModelliView::DragBand(bool bHeader, const POINT& p)
{
    CModelliDoc* doc = GetModelliDoc();
    const RECT rc = GetPrintableRect();
    const LONG h = rc.top - rc.bottom;
    // The height is a divisor below, and margins larger than the page can make it zero or
    // negative.
    if (!doc || h <= 0)
        return false;
    // The header may lie between 5% and 40% of the height and the footer between 60% and 95%. The
    // ranges do not meet, so the bands cannot cross.
    const float low = bHeader ? 0.05f : 0.6f;
    const float high = bHeader ? 0.4f : 0.95f;
    // The inverse of GetBandRects. With the top at 500 and a height of 1000, a pointer at y = 0
    // gives 0.5; for the header that is cut to 0.4 and the band stops at y = 100.
    float f = static_cast<float>(rc.top - p.y) / static_cast<float>(h);
    const bool clamped = f < low || f > high;
    f = std::clamp(f, low, high);
    (bHeader ? doc->m_fHeader : doc->m_fFooter) = f;
    if (clamped && m_pCanvas) {
        // The pointer goes back onto the band where it stopped.
        const LONG y = rc.top - static_cast<LONG>(f * h);
        m_pCanvas->WarpPointer(DocToClient(POINT{p.x, y}).x, DocToClient(POINT{p.x, y}).y);
    }
    InvalObj(nullptr);
    return clamped;
}

void CModelliView::OnMouseMove(UINT nFlags, const wxPoint& point)
{
    if (!m_bActive)
        return;
    CDrawTool* tool = CDrawTool::FindTool(GetCurrentDrawShape());
    RECT header, footer;
    // The bands come from the document now, not from the last paint.
    const bool bands = GetBandRects(header, footer);
    // Bands react only in selection mode, with nothing selected and a template that has them.
    // Otherwise the move goes straight to the tool.
    if (GetCurrentDrawShape() != DRAW_SELECTION || !m_selection.empty() || !bands) {
        if (tool)
            tool->OnMouseMove(this, nFlags, point);
        return;
    }
    const POINT p = ClientToDoc(point);
    const bool leftDown = (nFlags & MK_LBUTTON) != 0;
    // A drag needs both the flag from the earlier hover and the button still down. These tests
    // come before HoverBands, which would clear the flag as soon as the pointer ran ahead of the
    // band.
    if (m_bHeader && leftDown) {
        SetViewCursor(LibraryCursor(3000));
        DragBand(true, p);
        return;
    }
    if (m_bFooter && leftDown) {
        SetViewCursor(LibraryCursor(3000));
        DragBand(false, p);
        return;
    }
    if (HoverBands(p)) {
        SetViewCursor(LibraryCursor(3000));
        return;
    }
    if (tool)
        tool->OnMouseMove(this, nFlags, point);
}

bool CModelliView::HoverBands(const POINT& p)
{
    // Both flags start from false, so leaving a band or losing the conditions for bands also ends
    // the hover. At most one is set, and the header wins.
    m_bHeader = m_bFooter = false;
    RECT header, footer;
    if (GetCurrentDrawShape() != DRAW_SELECTION || !m_selection.empty() || !GetBandRects(header, footer))
        return false;
    auto inside = [&p](const RECT& rc) {
        // Band rectangles have top greater than bottom because y grows upwards. Normalizing swaps
        // them, so the comparisons below can run from the smaller to the larger value.
        const RECT n = NormalizedRect(rc);
        return p.x >= n.left && p.x <= n.right && p.y >= n.top && p.y <= n.bottom;
    };
    if (inside(header))
        m_bHeader = true;
    else if (inside(footer))
        m_bFooter = true;
    return m_bHeader || m_bFooter;
}

bool CModelliView::OnSetCursor(const wxPoint& point)
{
    // The bands and the tools set their own cursors as the pointer moves.
    if (m_bHeader || m_bFooter || GetCurrentDrawShape() != DRAW_SELECTION)
        return false;
    CModelliDoc* doc = GetModelliDoc();
    CDrawObj* obj = doc ? doc->ObjectAt(ClientToDoc(point)) : nullptr;
    // The sizing cursor appears only over an object that is already selected. The result is false
    // on both paths, so the canvas skips the event and wx applies the cursor set here.
    SetViewCursor(wxCursor(obj && IsSelected(obj) ? wxCURSOR_SIZING : wxCURSOR_ARROW));
    return false;
}

void CModelliView::OnContextMenu(const wxPoint& point)
{
    wxWindow* frame = GetFrame();
    if (auto* top = wxDynamicCast(frame, wxTopLevelWindow))
        top->Raise();
    CModelliDoc* doc = GetModelliDoc();
    CDrawObj* obj = doc ? doc->ObjectAt(ClientToDoc(point)) : nullptr;
    if (!obj)
        return;
    // A click on an unselected object makes it the whole selection, while a click on a selected
    // one keeps a multiple selection, so the menu acts on all of it.
    if (!IsSelected(obj))
        Select(obj, false);
    // PopupMenu blocks until the menu closes, so the new selection is painted now.
    if (m_pCanvas)
        m_pCanvas->Update();
    wxMenu menu;
    // The toolkit names the keys itself (in Italian on an Italian desktop: "Canc", "Invio").
    menu.Append(ID_EDIT_CUT, "&Taglia\tCtrl+X");
    menu.Append(ID_EDIT_COPY, "&Copia\tCtrl+C");
    menu.Append(ID_EDIT_CLEAR, "Ca&ncella\tDel");
    menu.Append(ID_MODELLO_PROPERTIES, "Prop&rietà...\tAlt+Enter");
    TrackContextMenu(menu, point);
}

void CModelliView::TrackContextMenu(wxMenu& menu, const wxPoint& point)
{
    // The commands go to the main window, which routes them to the active view.
    wxWindow* main = HostMainWindow();
    if (!main || !m_pCanvas)
        return;
    // PopupMenu expects coordinates of the window it is called on, hence the way from canvas to
    // screen to main window.
    main->PopupMenu(&menu, main->ScreenToClient(m_pCanvas->ClientToScreen(point)));
}

LRESULT CModelliView::SendToFrame(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The view's own frame comes first, then the host's main window. With neither, the message is
    // dropped and the result is 0.
    wxWindow* target = GetFrame();
    if (!target)
        target = HostMainWindow();
    return target ? SendMessage(target, message, wParam, lParam) : 0;
}

// ---- drawing tools and other operations -------------------------------------------------

namespace {
// The current shape is not stored in the view but reached through free functions. Without a
// template the request is ignored and the previous shape stays.
void SetShapeIfTemplate(CModelliView* view, DrawShape shape)
{
    if (CModelliDoc* doc = view->GetModelliDoc(); doc && doc->m_nTemplateKind > 0)
        SetCurrentDrawShape(shape);
}
} // namespace

void CModelliView::DrawSelect()
{
    // Needs no template, unlike the other shapes, so it is possible to return to selection at any
    // time.
    SetCurrentDrawShape(DRAW_SELECTION);
}
void CModelliView::DrawLine() { SetShapeIfTemplate(this, DRAW_LINE); }
void CModelliView::DrawRect() { SetShapeIfTemplate(this, DRAW_RECT); }
void CModelliView::DrawRoundRect() { SetShapeIfTemplate(this, DRAW_ROUNDRECT); }
void CModelliView::DrawEllipse() { SetShapeIfTemplate(this, DRAW_ELLIPSE); }
void CModelliView::DrawTextW() { SetShapeIfTemplate(this, DRAW_TEXT); }
void CModelliView::DrawField() { SetShapeIfTemplate(this, DRAW_FIELD); }
void CModelliView::DrawPolygon() { SetShapeIfTemplate(this, DRAW_POLYGON); }

bool CModelliView::IsMyType(int nKind) const
{
    static const DrawShape shapes[] = {DRAW_SELECTION, DRAW_LINE, DRAW_RECT, DRAW_ROUNDRECT,
                                       DRAW_ELLIPSE, DRAW_POLYGON, DRAW_TEXT, DRAW_FIELD};
    // nKind indexes the table, for example 5 for the polygon. The range test comes first and makes
    // other values false instead of reading outside it.
    return nKind >= 0 && nKind <= 7 && GetCurrentDrawShape() == shapes[nKind];
}

void CModelliView::CancelEdit()
{
    ReleaseMouse();
    // Not only the current tool: a polygon left unfinished when another shape was chosen is
    // held by its tool all the same.
    CDrawTool::CancelAll();
    SetCurrentDrawShape(DRAW_SELECTION);
}

void CModelliView::ShowObjects()
{
    // The flag affects all views, but the redraw goes to those of this document. A null sender
    // means that this view is updated too.
    g_bShowObjects = !g_bShowObjects;
    if (CModelliDoc* doc = GetModelliDoc()) {
        CDrawObjHint hint(4, nullptr);
        doc->UpdateAllViews(nullptr, &hint);
    }
}

namespace {
// The colour passed in is the one preselected in the dialog. It changes only on OK; after a cancel
// it keeps its value and the result is false.
bool ChooseColour(wxWindow* parent, COLORREF& colour)
{
    wxColourData data;
    data.SetColour(ColourOf(colour));
    wxColourDialog dialog(parent, &data);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    const wxColour c = dialog.GetColourData().GetColour();
    colour = RGB(c.Red(), c.Green(), c.Blue());
    return true;
}
} // namespace

void CModelliView::SetLineColor()
{
    CModelliDoc* doc = GetModelliDoc();
    if (!doc)
        return;
    COLORREF colour = doc->m_logpen.lopnColor;
    if (!ChooseColour(GetFrame(), colour))
        return;
    // With a template open the colour goes to the selected objects and the document's own pen
    // stays as it was. Otherwise it becomes the pen colour of the document. The dialog starts from
    // the document's pen in both cases, not from the selected object's colour.
    if (doc->m_bTemplateOpen)
        for (CDrawObj* obj : m_selection)
            obj->SetLineColor(colour);
    else
        doc->m_logpen.lopnColor = colour;
}

void CModelliView::SetFillColor()
{
    CModelliDoc* doc = GetModelliDoc();
    if (!doc)
        return;
    COLORREF colour = doc->m_logbrush.lbColor;
    if (!ChooseColour(GetFrame(), colour))
        return;
    // Same split as in SetLineColor: selected objects with a template open, the document's own
    // brush without one.
    if (doc->m_bTemplateOpen)
        for (CDrawObj* obj : m_selection)
            obj->SetFillColor(colour);
    else
        doc->m_logbrush.lbColor = colour;
}

void CModelliView::ObjectMove(int nKind)
{
    CModelliDoc* doc = GetModelliDoc();
    if (!doc || m_selection.empty())
        return;
    CDrawObj* obj = m_selection.front();
    // The order is changed directly in the document's list, hence the cast. Just the first
    // selected object is moved.
    auto& objects = const_cast<std::vector<CDrawObj*>&>(doc->GetObjects());
    auto it = std::find(objects.begin(), objects.end(), obj);
    if (it == objects.end())
        return;
    // Kinds 0 and 1 move one place towards the start or the end and do nothing at the border.
    // Kinds 2 and 3 go all the way while the others keep their order: with C chosen in A B C D, 2
    // gives C A B D and 3 gives A B D C.
    switch (nKind) {
    case 0:
        if (it != objects.begin())
            std::iter_swap(it, it - 1);
        break;
    case 1:
        if (it + 1 != objects.end())
            std::iter_swap(it, it + 1);
        break;
    case 2: std::rotate(objects.begin(), it, it + 1); break;
    case 3: std::rotate(it, it + 1, objects.end()); break;
    default: return;
    }
    InvalObj(obj);
}

void CModelliView::DrawDimPos(int nKind)
{
    CModelliDoc* doc = GetModelliDoc();
    if (!doc || m_selection.empty())
        return;
    const RECT first = m_selection.front()->m_position;
    // A rectangle's sides may be stored in reverse order, so the outer edges of the reference
    // object are taken by minimum and maximum.
    const LONG firstLeft = std::min(first.left, first.right), firstRight = std::max(first.left, first.right);
    const LONG firstLow = std::min(first.top, first.bottom), firstHigh = std::max(first.top, first.bottom);
    // The first selected object is the reference and stays put; the loop starts at the second. The
    // others are placed against it and not against one another.
    for (std::size_t i = 1; i < m_selection.size(); ++i) {
        CDrawObj* obj = m_selection[i];
        RECT pos = obj->m_position;
        const LONG width = pos.right - pos.left;
        const LONG height = pos.top - pos.bottom; // y grows upwards
        // Kinds 0 to 3 place an object right of, left of, below or above the reference; 4, 5 and 6
        // copy its width, its height or both. With a reference from x = 0 to 100, kind 0 moves an
        // object 30 wide to 100 to 130. An unknown kind returns before anything has moved.
        switch (nKind) {
        case 0: pos.left = firstRight; pos.right = pos.left + width; break;
        case 1: pos.right = firstLeft; pos.left = pos.right - width; break;
        case 2: pos.top = firstLow; pos.bottom = pos.top - height; break;
        case 3: pos.bottom = firstHigh; pos.top = pos.bottom + height; break;
        case 4: pos.right = pos.left + (first.right - first.left); break;
        case 5: pos.bottom = pos.top - (first.top - first.bottom); break;
        case 6:
            pos.right = pos.left + (first.right - first.left);
            pos.bottom = pos.top - (first.top - first.bottom);
            break;
        default: return;
        }
        obj->MoveTo(pos, this);
    }
    doc->UpdateAllViews();
    doc->Modify(true);
}

bool CModelliView::CanAcquisisci() const
{
    return m_pScanEvents && m_pScanEvents->GetDeviceCount() > 0 && IsTemplateOpen();
}

void CModelliView::Acquisisci()
{
    CModelliDoc* doc = GetModelliDoc();
    if (!doc || doc->m_nTemplateKind <= 0)
        return;
    wxImage image;
    {
        // The inner block limits how long the disabler lives: it is gone before the image is
        // checked and the document changed.
        CMainWindowDisabler disabled;
        image = AcquireScannerImage(HostMainWindow());
    }
    if (!image.IsOk())
        return;
    doc->SetBackgroundImage(std::make_unique<wxImage>(image));
    doc->Modify(true);
    InvalObj(nullptr);
}

// ---- commands -------------------------------------------------------------------------------

bool CModelliView::IsTemplateOpen() const
{
    const CModelliDoc* doc = GetModelliDoc();
    return doc && doc->m_bTemplateOpen;
}

void CModelliView::UpdateTemplateOpen(wxUpdateUIEvent& event)
{
    event.Enable(IsTemplateOpen());
}

void CModelliView::UpdateSelection(wxUpdateUIEvent& event)
{
    event.Enable(!m_selection.empty() && IsTemplateOpen());
}

void CModelliView::UpdateSelectAll(wxUpdateUIEvent& event)
{
    const CModelliDoc* doc = GetModelliDoc();
    event.Enable(doc && !doc->GetObjects().empty() && IsTemplateOpen());
}

void CModelliView::UpdatePaste(wxUpdateUIEvent& event)
{
    bool available = false;
    // The clipboard must be open to be queried and is closed at once, since other programs cannot
    // use it meanwhile. If it cannot be opened, the command shows as disabled for now.
    if (IsTemplateOpen() && wxTheClipboard->Open()) {
        available = wxTheClipboard->IsSupported(wxDataFormat(kTemplateClipboardFormat));
        wxTheClipboard->Close();
    }
    event.Enable(available);
}

void CModelliView::UpdateInsertObject(wxUpdateUIEvent& event)
{
    // No embedded objects of other programs here.
    event.Enable(false);
}

void CModelliView::UpdateAcquisisci(wxUpdateUIEvent& event)
{
    event.Enable(CanAcquisisci());
}

void CModelliView::UpdateShowObjects(wxUpdateUIEvent& event)
{
    event.Check(g_bShowObjects);
}

void CModelliView::UpdateProperties(wxUpdateUIEvent& event)
{
    // Properties concern one object, hence exactly one selected; OnProperties repeats the first
    // two tests itself.
    event.Enable(m_selection.size() == 1 && GetCurrentDrawShape() == DRAW_SELECTION && IsTemplateOpen());
}

void CModelliView::UpdateAlways(wxUpdateUIEvent& event)
{
    event.Enable(true);
}

void CModelliView::OnUpdateHelp(wxUpdateUIEvent& event)
{
    event.Enable(HasHelpVideos());
}

void CModelliView::OnUpdateTitle(VmrMessageEvent& event)
{
    // With a template open the frame keeps the title its host gives it.
    if (CModelliDoc* doc = GetModelliDoc(); doc && !doc->m_bTemplateOpen)
        doc->SetTitle("Nessun Modello Aperto");
    event.SetResult(1);
}

void CModelliView::OnEditSelectAll(wxCommandEvent&)
{
    if (CModelliDoc* doc = GetModelliDoc())
        for (CDrawObj* obj : doc->GetObjects())
            Select(obj, true);
}

void CModelliView::OnEditClear(wxCommandEvent&)
{
    CModelliDoc* doc = GetModelliDoc();
    if (!doc)
        return;
    // A tool still drawing holds its object: it must not outlive it.
    CancelEdit();
    // The other views drop the objects from their selections.
    for (wxView* view : doc->GetViewsVector())
        if (auto* other = dynamic_cast<CModelliView*>(view); other && other != this)
            for (CDrawObj* obj : m_selection) {
                // InvalObj goes first, because once Remove has run the object no longer counts as
                // selected there and its margin would not be refreshed.
                other->InvalObj(obj);
                other->Remove(obj);
            }
    InvalidateSelection();
    // A copy keeps the loop valid whatever the removal does to m_selection. Each object leaves the
    // document's list before its own Remove is called.
    const std::vector<CDrawObj*> objects = m_selection;
    for (CDrawObj* obj : objects) {
        doc->Remove(obj);
        obj->Remove();
    }
    m_selection.clear();
    InvalObj(nullptr);
    SendToFrame(WM_MODELLOCHANGED);
}

void CModelliView::OnEditCut(wxCommandEvent& event)
{
    CancelEdit();
    OnEditCopy(event);
    OnEditClear(event);
}

void CModelliView::OnInsertObject(wxCommandEvent&)
{
    // Embedded objects of other programs are not supported: the command stays disabled.
}

void CModelliView::OnProperties(wxCommandEvent&)
{
    if (m_selection.size() != 1 || GetCurrentDrawShape() != DRAW_SELECTION)
        return;
    // Asks for the selection tool by name; the test above has made sure that it is also the
    // current one.
    if (CDrawTool* tool = CDrawTool::FindTool(DRAW_SELECTION))
        tool->OnEditProperties(this);
    SendToFrame(WM_MODELLOCHANGED);
}

void CModelliView::OnHelp(wxCommandEvent&)
{
    OpenHelpVideo(5);
}

// ---- clipboard ------------------------------------------------------------------------------

std::vector<BYTE> CModelliView::ArchiveObjects(const std::vector<CDrawObj*>& objects)
{
    std::vector<BYTE> bytes;
    CArchive ar(bytes, CArchive::store);
    // The count comes first and the objects follow in selection order. PasteNative reads exactly
    // this layout, so the two must change together.
    ar.WriteCount(objects.size());
    for (const CDrawObj* obj : objects)
        ar.WriteObject(obj);
    // Closed before the return so that data still held by the archive reaches the bytes.
    ar.Close();
    return bytes;
}

void CModelliView::OnEditCopy(wxCommandEvent&)
{
    if (m_selection.empty())
        return;
    std::vector<BYTE> bytes;
    try {
        bytes = ArchiveObjects(m_selection);
    } catch (const CArchiveException&) {
        AfxMessageBox("Impossibile copiare gli oggetti negli Appunti.", MB_OK | MB_ICONERROR);
        return;
    }
    auto* data = new wxCustomDataObject(wxDataFormat(kTemplateClipboardFormat));
    data->SetData(bytes.size(), bytes.data());
    // Until SetData on the clipboard, the data object belongs to this method and has to be deleted
    // if opening fails. Afterwards the clipboard owns it.
    if (!wxTheClipboard->Open()) {
        delete data;
        AfxMessageBox("Impossibile copiare gli oggetti negli Appunti.", MB_OK | MB_ICONERROR);
        return;
    }
    wxTheClipboard->SetData(data);
    wxTheClipboard->Close();
}

bool CModelliView::PasteNative(const void* data, std::size_t size)
{
    CModelliDoc* doc = GetModelliDoc();
    if (!doc)
        return false;
    // Clipboard data may come from any program: read with the checked reader, all or nothing.
    std::vector<CDrawObj*> objects;
    try {
        CArchive ar(data, size);
        ar.m_pDocument = doc;
        // The count comes from the data, so it is not used to reserve memory; the list grows with
        // the objects actually read.
        const std::uint64_t count = ar.ReadCount();
        for (std::uint64_t i = 0; i < count; ++i) {
            CObject* ob = ar.ReadOwnedObject(RUNTIME_CLASS(CDrawObj));
            // A null entry fails the whole paste, since the document and the selection expect real
            // objects.
            if (!ob)
                throw CArchiveException(CArchiveException::badIndex, wxString(), "null object in the list");
            objects.push_back(static_cast<CDrawObj*>(ob));
        }
    } catch (...) {
        // Nothing has reached the document yet, so the objects read so far still belong to this
        // method and are deleted here.
        for (CDrawObj* obj : objects)
            delete obj;
        return false;
    }
    // Starts only after the whole list has been read. The document receives the objects and they
    // join the selection, which OnEditPaste has emptied beforehand, so the pasted objects end up
    // as the new selection.
    for (CDrawObj* obj : objects) {
        doc->Add(obj);
        m_selection.push_back(obj);
    }
    return true;
}

void CModelliView::OnEditPaste(wxCommandEvent&)
{
    CModelliDoc* doc = GetModelliDoc();
    if (!doc || !wxTheClipboard->Open())
        return;
    wxCustomDataObject data{wxDataFormat(kTemplateClipboardFormat)};
    const bool got = wxTheClipboard->IsSupported(data.GetFormat()) && wxTheClipboard->GetData(data);
    // The data has been copied out, so the clipboard is released before the reading and before a
    // message box could hold it open.
    wxTheClipboard->Close();
    if (!got)
        return;
    // Refreshed first, then cleared. If the paste fails, the selection stays empty but the
    // document is unchanged and is not marked as modified.
    InvalidateSelection();
    m_selection.clear();
    if (!PasteNative(data.GetData(), data.GetSize())) {
        AfxMessageBox("Gli Appunti non contengono oggetti di un modello validi: nulla è stato incollato.",
                      MB_OK | MB_ICONERROR);
        return;
    }
    doc->Modify(true);
    InvalObj(nullptr);
}
