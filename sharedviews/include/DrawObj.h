// The drawing objects of a page template: frames, rounded frames, ellipses, lines, fixed
// texts, data fields and polygons, in document coordinates (hundredths of an inch, origin at
// the page centre, y growing upwards; see DocMapping.h). Each one draws itself through a
// mapping, reports its handles with their cursors, answers hit tests, moves, clones itself
// and reads and writes its record of the template file. A position is kept as the user
// produced it, not ordered.
//
// Embedded objects of other programs (CDrawOleObj, with its item CModelliItem) exist only so
// that files holding them are recognised and refused: reading one throws
// CEmbeddedObjectException.
#pragma once

#include "win/archive.h"
#include "win/gdidesc.h"

#include <wx/image.h>
#include <wx/object.h>

#include <exception>
#include <memory>
#include <vector>

class CDocMapping;
class CDrawObj;
class CModelliDoc;
class CModelliView;
class CModelliItem;
class wxCursor;
class wxDC;
class wxWindow;

// What a rectangle-based object draws; polygons are kind 6 (never stored in the file).
enum SHAPE_KIND : LONG {
    SHAPE_RECTANGLE = 0,
    SHAPE_ROUNDRECT = 1,
    SHAPE_ELLIPSE = 2,
    SHAPE_LINE = 3,
    SHAPE_TEXT = 4,
    SHAPE_FIELD = 5,
    SHAPE_POLYGON = 6,
};

// The cursor a handle shows.
enum class HandleCursor { SizeNWSE, SizeNS, SizeNESW, SizeWE, Arrow, Roundness };
wxCursor MakeHandleCursor(HandleCursor cursor);

// Thrown while reading an object that embeds an item of another program: such templates are
// not handled here.
class CEmbeddedObjectException : public std::exception {
public:
    const char* what() const noexcept override { return "embedded OLE item"; }
};

// The values the properties dialogs edit (border and fill; for texts also the text and font).
struct CDrawObjProps {
    BOOL bPen = TRUE;
    LOGPEN logpen;
    BOOL bBrush = FALSE;
    LOGBRUSH logbrush;
    LOGFONTW logfont;
    COLORREF clrText = 0;
    wxString strText;
};

// Shows the border-and-fill dialog (bTextDialog false) or the text dialog over the values;
// true when the user confirmed them (and `values` then holds the new ones).
bool ShowDrawObjPropertiesDialog(CDrawObjProps& values, bool bTextDialog, wxWindow* pParent);

// The hint with which an object asks the views of its document to repaint it.
class CDrawObjHint : public wxObject {
public:
    CDrawObjHint(int nHint, CDrawObj* pObj) : m_nHint(nHint), m_pObj(pObj) {}
    int m_nHint;
    CDrawObj* m_pObj;
};

class CDrawObj : public CObject {
    DECLARE_SERIAL(CDrawObj)
public:
    enum TrackerState { normal = 0, selected = 1, active = 2 };

    CDrawObj();
    explicit CDrawObj(const RECT& position);
    ~CDrawObj() override;
    CDrawObj(const CDrawObj&) = delete;
    CDrawObj& operator=(const CDrawObj&) = delete;

    void Serialize(CArchive& ar) override;

    // Asks every view of the document to repaint the object.
    void Invalidate();
    // The 7-pixel square around a handle, in document units (top above bottom).
    RECT GetHandleRect(int nHandle, const CDocMapping& mapping) const;

    virtual int GetHandleCount() const;
    // Handles 1..count; any other number is handle 1.
    virtual POINT GetHandle(int nHandle) const;
    virtual HandleCursor GetHandleCursor(int nHandle) const;
    virtual void SetLineColor(COLORREF color);
    virtual void SetFillColor(COLORREF color);
    virtual void Draw(wxDC& dc, const CDocMapping& mapping);
    // Solid squares on the handles for the selected and active states.
    virtual void DrawTracker(wxDC& dc, const CDocMapping& mapping, TrackerState state);
    // With a view, the view repaints the old and new area; without, every view is told.
    virtual void MoveTo(const RECT& position, CModelliView* pView = nullptr);
    // Selected: the handle under the point (1..count) or 0; otherwise 1 when the point lies
    // in the position, else 0.
    virtual int HitTest(POINT point, const CDocMapping& mapping, bool bSelected);
    virtual bool Intersects(const RECT& rect);
    virtual void MoveHandleTo(int nHandle, POINT point, CModelliView* pView = nullptr);
    virtual void OnOpen(CModelliView* pView);
    virtual bool OnEditProperties(CModelliView* pView);
    virtual CDrawObj* Clone(CModelliDoc* pDoc = nullptr);
    // Deletes the object.
    virtual void Remove();

    // The dialog's values stored in the object and, except the text, in the document's
    // defaults for new objects; the document is marked modified and its views repainted.
    void ApplyProperties(const CDrawObjProps& values, bool bText);
    // What the properties dialog starts from: the document's defaults while the object is
    // new, its own values otherwise (the text always its own).
    CDrawObjProps PropertiesToEdit() const;

    const RECT& GetPosition() const { return m_position; }
    CModelliDoc* GetDocument() const { return m_pDocument; }
    void SetDocument(CModelliDoc* pDoc) { m_pDocument = pDoc; }
    SHAPE_KIND GetShape() const { return m_nShape; }
    UINT GetRow() const { return m_nRow; }
    void SetRow(UINT nRow) { m_nRow = nRow; }
    const wxImage* GetImage() const { return m_pImage.get(); }
    void SetImage(std::unique_ptr<wxImage> pImage) { m_pImage = std::move(pImage); }

    bool m_bNew = true;         // starts the properties dialog from the document's defaults
    RECT m_position;
    CModelliDoc* m_pDocument = nullptr;
    BOOL m_bPen = TRUE;
    LOGPEN m_logpen;
    BOOL m_bBrush = FALSE;
    LOGBRUSH m_logbrush;
    LOGFONTW m_logfont;
    wxString m_strText;         // fixed text, or the field name (the printed value) of a data field
    COLORREF m_clrText = 0;
    LONG m_nIDStampa = 0;       // a data field's print field id
    LONG m_nCategoria = 0;      // a data field's category
    std::unique_ptr<wxImage> m_pImage;
    SHAPE_KIND m_nShape = SHAPE_RECTANGLE;
    // The printed row a list puts the object in (0 outside the row band); never stored.
    UINT m_nRow = 0;

protected:
    // Repaints the object's area through the view, or through every view without one.
    void InvalidateIn(CModelliView* pView);
    void SetModifiedFlag();
    // The fields every kind copies into a clone.
    void CopyBaseTo(CDrawObj& clone) const;
    void ReadBase(CArchive& ar);
    void WriteBase(CArchive& ar) const;
};

class CDrawRect : public CDrawObj {
    DECLARE_SERIAL(CDrawRect)
public:
    CDrawRect();
    explicit CDrawRect(const RECT& position);

    void Serialize(CArchive& ar) override;
    int GetHandleCount() const override;
    POINT GetHandle(int nHandle) const override;
    HandleCursor GetHandleCursor(int nHandle) const override;
    void Draw(wxDC& dc, const CDocMapping& mapping) override;
    bool Intersects(const RECT& rect) override;
    void MoveHandleTo(int nHandle, POINT point, CModelliView* pView = nullptr) override;
    CDrawObj* Clone(CModelliDoc* pDoc = nullptr) override;

    POINT m_roundness; // width and height of the ellipse that rounds the corners

private:
    void DrawText(wxDC& dc, const CDocMapping& mapping, const wxFont& font) const;
};

class CDrawPoly : public CDrawObj {
    DECLARE_SERIAL(CDrawPoly)
public:
    CDrawPoly();
    explicit CDrawPoly(const RECT& position);

    void Serialize(CArchive& ar) override;
    int GetHandleCount() const override;
    POINT GetHandle(int nHandle) const override;
    HandleCursor GetHandleCursor(int nHandle) const override;
    void Draw(wxDC& dc, const CDocMapping& mapping) override;
    void MoveTo(const RECT& position, CModelliView* pView = nullptr) override;
    bool Intersects(const RECT& rect) override;
    void MoveHandleTo(int nHandle, POINT point, CModelliView* pView = nullptr) override;
    CDrawObj* Clone(CModelliDoc* pDoc = nullptr) override;

    // Appends a point (the polygon tool); the same point twice in a row is kept once. The
    // array grows by ten places when full. The file keeps counts in 16 bits, so a polygon
    // holds at most 65,535 points: further points are not added.
    void AddPoint(POINT point, CModelliView* pView = nullptr);
    // The position becomes the smallest rectangle holding the points; true when it changed.
    bool RecalcBounds(CModelliView* pView = nullptr);
    // Forgets the last point (the polygon tool's rubber-band point when a polygon is closed).
    void DropLastPoint(CModelliView* pView = nullptr);

    int GetPointCount() const { return m_nPoints; }
    int GetAllocatedCount() const { return m_nAllocPoints; }
    const POINT* GetPoints() const { return m_points.data(); }

    static constexpr int kMaxPoints = 0xFFFF;

private:
    int m_nPoints = 0;
    int m_nAllocPoints = 0;
    std::vector<POINT> m_points; // m_nAllocPoints places
};

class CDrawOleObj : public CDrawObj {
    DECLARE_SERIAL(CDrawOleObj)
public:
    CDrawOleObj();
    explicit CDrawOleObj(const RECT& position);
    ~CDrawOleObj() override;

    // Writing keeps the record's form; reading refuses the object (CEmbeddedObjectException).
    void Serialize(CArchive& ar) override;
    void Draw(wxDC& dc, const CDocMapping& mapping) override;
    CDrawObj* Clone(CModelliDoc* pDoc = nullptr) override;

    CModelliItem* m_pClientItem = nullptr;
    SIZE m_extent;
};

// The item of an embedded object. Recognised in files, never read.
class CModelliItem : public CObject {
    DECLARE_SERIAL(CModelliItem)
public:
    CModelliItem() = default;
    void Serialize(CArchive& ar) override;
};
