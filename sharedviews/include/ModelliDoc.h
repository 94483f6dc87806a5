// The template document: one page template (TEMPLATE_KIND) with its drawing objects, page
// size, margins, paper colour, header and footer bands and the defaults a new object gets.
// The designer edits it, the list views load a saved template into it to print through it,
// and a host's main document derives from it.
//
// The template file is the class library's archive (Serialize): the embedded-item count
// (always 0 here), page size, margins, paper colour, kind, bands, then the object list.
// Reading checks everything against the bytes the file holds and refuses, with an Italian
// message, damaged files (a page beyond five metres a side among them), unknown classes and
// embedded objects; a refused file leaves no objects and keeps the document's page, margins,
// kind and bands. Saving replaces the file durably and only then records it in the profile's
// template list (TemplateList.h).
#pragma once

#include "ViewProtocol.h"
#include "win/gdidesc.h"
#include "win/message.h"

#include <wx/docview.h>
#include <wx/image.h>

#include <memory>
#include <vector>

class CArchive;
class CDocMapping;
class CDrawObj;
class CModelliView;
class CSummInfo;
class wxDC;
class wxPrintData;

// What a template prints: the entity in the low word, the form in the high word (1 card,
// 2 list, 3 document); 0 or less: no template.
using TEMPLATE_KIND = LONG;
constexpr WORD TEMPLATE_FORM_CARD = 1;
constexpr WORD TEMPLATE_FORM_LIST = 2;
constexpr WORD TEMPLATE_FORM_DOCUMENT = 3;
inline int TemplateEntity(TEMPLATE_KIND kind) { return LOWORD(static_cast<DWORD>(kind)); }
inline int TemplateForm(TEMPLATE_KIND kind) { return HIWORD(static_cast<DWORD>(kind)); }

class CModelliDoc : public wxDocument {
public:
    CModelliDoc();
    ~CModelliDoc() override;

    const std::vector<CDrawObj*>& GetObjects() const { return m_objects; }
    const SIZE& GetSize() const { return m_size; }
    int GetMapMode() const { return m_nMapMode; }
    COLORREF GetPaperColor() const { return m_paperColor; }
    void SetPaperColor(COLORREF color) { m_paperColor = color; }
    CSummInfo* GetSummInfo() const { return m_pSummInfo.get(); }
    const wxImage* GetBackgroundImage() const { return m_pImage.get(); }
    void SetBackgroundImage(std::unique_ptr<wxImage> pImage) { m_pImage = std::move(pImage); }

    // Appends the object (the document owns it from now on) and marks the document modified.
    void Add(CDrawObj* pObj);
    // Puts the object at this place of the list (the document owns it from now on): printing's
    // copies of a list row go in beside the row they repeat. The document stays unmodified.
    void InsertAt(size_t nIndex, CDrawObj* pObj);
    // Takes the object out (not deleted: the caller owns it again) and out of the view's
    // selection; marks the document modified.
    void Remove(CDrawObj* pObj);
    // The topmost object the point touches, or null.
    CDrawObj* ObjectAt(const POINT& point) const;
    // Draws every object in order, and the trackers of those the view shows selected when
    // drawing for that view on screen (pView null: printing).
    void Draw(wxDC& dc, const CDocMapping& mapping, CModelliView* pView = nullptr);
    // Deletes every object and the background image (only while a template view is attached).
    void RemoveAllObjects();
    // The page size from the application's printer (A4 without one), given to the view.
    void ComputePageSize();
    // Back to the no-template state: no summary, no objects, page 0 × 0, kind 0.
    bool NewDocumentWithoutTemplate();

    bool DeleteContents() override;
    bool OnNewDocument() override;
    bool OnOpenDocument(const wxString& path) override;
    bool OnSaveDocument(const wxString& path) override;
    bool OnCloseDocument() override;
    // The save question: "Si" saves (a failed save answers false), "No" drops the changes,
    // "Annulla" answers false.
    bool OnSaveModified() override;

    // Reads or writes the template file.
    virtual void Serialize(CArchive& ar);

    // The commands New and Close of the document.
    void OnFileNew(wxCommandEvent& event);
    void OnFileClose(wxCommandEvent& event);

    // The dialogs of the summary information, the paper colour and the background image.
    void ViewSummaryInfo();
    void ViewPaperColor();
    void ViewPaperImage();

    // The application's printer settings: the page size comes from their paper; a new
    // template returns them to the default printer's.
    static wxPrintData& AppPrintData();

    RECT m_rectMargins;                  // hundredths of a millimetre
    TEMPLATE_KIND m_nTemplateKind = 0;
    float m_fHeader = 0.2f;              // header band boundary, fraction of the printable height from its top
    float m_fFooter = 0.8f;              // footer band boundary, likewise
    bool m_bFirstNew = true;             // the next OnNewDocument is the host's start-up one
    bool m_bTemplateOpen = false;        // a template is loaded or being designed

    // The defaults a newly drawn object gets; confirmed properties dialogs update them.
    BOOL m_bPen = TRUE;
    LOGPEN m_logpen;
    BOOL m_bBrush = FALSE;
    LOGBRUSH m_logbrush;
    LOGFONTW m_logfont;
    COLORREF m_clrText = 0;

protected:
    // The first attached template view, or null.
    CModelliView* GetTemplateView() const;
    void SendToMainWindow(UINT message);
    // What the class library's document does on New: contents emptied, not modified, no file.
    bool BaseNewDocument();
    bool DoOpenDocument(const wxString& path) override;
    bool DoSaveDocument(const wxString& path) override;
    // The image handler that writes the MIME type, or null.
    static wxImageHandler* GetEncoderClsid(const wxString& mimeType);

    std::vector<CDrawObj*> m_objects;
    SIZE m_size;
    int m_nMapMode = 8; // anisotropic
    COLORREF m_paperColor = 0;
    std::unique_ptr<wxImage> m_pImage;
    std::unique_ptr<CSummInfo> m_pSummInfo;

private:
    wxDECLARE_DYNAMIC_CLASS(CModelliDoc);
    wxDECLARE_EVENT_TABLE();
};
