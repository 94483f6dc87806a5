/*
 * Keeps a template in memory: its page, margins, paper colour, bands, and the drawn objects, which
 * the document owns and holds from back to front. New, Open and Close empty the old contents, set
 * the new state, then tell the view the page size and the main window that the template changed.
 * Reading and writing a file both run through Serialize on a memory buffer, reached from the
 * DoOpenDocument and DoSaveDocument hooks. The code also serves a state with no template, where
 * the kind is 0, and several commands check for it.
 */
#include "ModelliDoc.h"

#include "DocMapping.h"
#include "DrawDefaults.h"
#include "DrawObj.h"
#include "ModDoc.h"
#include "ModelliView.h"
#include "PropSheetEx.h"
#include "StatPage.h"
#include "SummInfo.h"
#include "SummPage.h"
#include "TemplateList.h"

#include "win/archive.h"
#include "win/durable.h"
#include "win/hostapp.h"
#include "win/msgbox.h"
#include "win/profile.h"

#include <wx/app.h>
#include <wx/cmndata.h>
#include <wx/colordlg.h>
#include <wx/ffile.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/filehistory.h>
#include <wx/log.h>
#include <wx/paper.h>

#include <algorithm>
#include <new>

wxIMPLEMENT_DYNAMIC_CLASS(CModelliDoc, wxDocument);

wxBEGIN_EVENT_TABLE(CModelliDoc, wxDocument)
    EVT_MENU(wxID_NEW, CModelliDoc::OnFileNew)
    EVT_MENU(wxID_CLOSE, CModelliDoc::OnFileClose)
wxEND_EVENT_TABLE()

namespace {

const char* const kNoTemplateTitle = "Nessun Modello Aperto";

// A template file is a few kilobytes; anything beyond this is not one.
constexpr wxFileOffset kMaxTemplateFileBytes = 64 * 1024 * 1024;

// No printer sheet comes near five metres a side (hundredths of an inch): a larger page is a
// damaged file, and one the view would take minutes to lay out and paint.
constexpr LONG kMaxPageSide = 19685;

// The objects read so far from a file, freed unless the read completes.
struct LoadedObjects {
    std::vector<CDrawObj*> objects;
    ~LoadedObjects()
    {
        for (CDrawObj* obj : objects)
            delete obj;
    }
};

} // namespace

CModelliDoc::CModelliDoc()
{
    m_paperColor = SystemColor(wxSYS_COLOUR_WINDOW, RGB(255, 255, 255));
    m_logpen.lopnStyle = PS_INSIDEFRAME;
    m_logpen.lopnWidth = POINT{1, 1};
    m_logpen.lopnColor = RGB(0, 0, 0);
    m_logbrush.lbStyle = BS_SOLID;
    m_logbrush.lbColor = SystemColor(wxSYS_COLOUR_WINDOW, RGB(255, 255, 255));
    m_logbrush.lbHatch = 0;
    m_logfont = DefaultGuiFont();
    m_clrText = SystemColor(wxSYS_COLOUR_WINDOWTEXT, RGB(0, 0, 0));
}

CModelliDoc::~CModelliDoc()
{
    for (CDrawObj* obj : m_objects)
        delete obj;
}

// One static object shared by all documents. It is returned by reference, so assigning to it, as
// OnNewDocument does, changes the paper for whoever asks next.
wxPrintData& CModelliDoc::AppPrintData()
{
    static wxPrintData data;
    return data;
}

// Gives the first view of the right type, or null when there is none; callers have to test for
// null.
CModelliView* CModelliDoc::GetTemplateView() const
{
    for (wxView* view : GetViewsVector())
        if (auto* templateView = dynamic_cast<CModelliView*>(view))
            return templateView;
    return nullptr;
}

void CModelliDoc::SendToMainWindow(UINT message)
{
    if (wxWindow* main = HostMainWindow())
        SendMessage(main, message, 0, 0);
}

// ---- objects --------------------------------------------------------------------------------

void CModelliDoc::Add(CDrawObj* pObj)
{
    // The end of the list is the top of the drawing, so a new object lies over the others.
    m_objects.push_back(pObj);
    pObj->m_pDocument = this;
    Modify(true);
}

// An index past the end is brought back to it: 9 in a list of 3 appends. Unlike Add, this does not
// mark the document as modified; the caller does that where it is wanted.
void CModelliDoc::InsertAt(size_t nIndex, CDrawObj* pObj)
{
    m_objects.insert(m_objects.begin() + static_cast<std::ptrdiff_t>(std::min(nIndex, m_objects.size())), pObj);
    pObj->m_pDocument = this;
}

// Takes the object out of the list without deleting it here. The destructor will no longer free it
// either, so the caller has to see to the object from then on.
void CModelliDoc::Remove(CDrawObj* pObj)
{
    auto it = std::find(m_objects.begin(), m_objects.end(), pObj);
    if (it != m_objects.end())
        m_objects.erase(it);
    Modify(true);
    if (CModelliView* view = GetTemplateView())
        view->Remove(pObj);
}

// Tests the point as a rectangle one unit wide and high, so (10, 20) becomes 10, 20, 11, 21. The
// search runs backwards, because the object drawn last is the one the user sees on top.
CDrawObj* CModelliDoc::ObjectAt(const POINT& point) const
{
    const RECT rect{point.x, point.y, point.x + 1, point.y + 1};
    for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it)
        if ((*it)->Intersects(rect))
            return *it;
    return nullptr;
}

// Draws from back to front. Each selected object's handles follow the object itself, so objects
// further up can cover them. A null pView draws the page without handles.
void CModelliDoc::Draw(wxDC& dc, const CDocMapping& mapping, CModelliView* pView)
{
    for (CDrawObj* obj : m_objects) {
        obj->Draw(dc, mapping);
        if (pView && pView->IsSelected(obj))
            obj->DrawTracker(dc, mapping, CDrawObj::selected);
    }
}

// Needs a view: without one it returns at once and the objects stay in the list.
void CModelliDoc::RemoveAllObjects()
{
    CModelliView* view = GetTemplateView();
    if (!view)
        return;
    // Open, New and Close all come here: a tool still drawing lets go of its object first.
    view->CancelEdit();
    // The view drops each object before the object's own Remove() runs. That Remove() must not
    // change m_objects, since erasing during this loop would invalidate its iterators; the list is
    // cleared in one go afterwards.
    for (CDrawObj* obj : m_objects) {
        view->Remove(obj);
        obj->Remove();
    }
    m_objects.clear();
    m_pImage.reset();
    if (wxWindow* frame = view->GetFrame())
        frame->Refresh(true);
}

bool CModelliDoc::DeleteContents()
{
    RemoveAllObjects();
    return true;
}

// ---- page -----------------------------------------------------------------------------------

void CModelliDoc::ComputePageSize()
{
    // The page is kept in hundredths of an inch, paper sizes come in tenths of a millimetre. A4 is
    // 2100 x 2970 tenths: 2100 * 100 / 254 rounds to 827 and 2970 * 100 / 254 to 1169, the same as
    // this default.
    SIZE size{827, 1169}; // A4, without a printer's paper
    const wxPrintData& data = AppPrintData();
    wxSize tenthsMm;
    if (data.GetPaperId() != wxPAPER_NONE && wxThePrintPaperDatabase) {
        if (const wxPrintPaperType* paper = wxThePrintPaperDatabase->FindPaperType(data.GetPaperId()))
            tenthsMm = paper->GetSize();
    } else if (data.GetPaperSize().x > 0 && data.GetPaperSize().y > 0) {
        // A custom paper size is given in whole millimetres, so it is multiplied by ten to match
        // the paper database.
        tenthsMm = data.GetPaperSize() * 10;
    }
    if (tenthsMm.x > 0 && tenthsMm.y > 0) {
        size.cx = MulDiv(tenthsMm.x, 100, 254);
        size.cy = MulDiv(tenthsMm.y, 100, 254);
        if (data.GetOrientation() == wxLANDSCAPE)
            std::swap(size.cx, size.cy);
    }
    // An unchanged size returns here, which spares the view a new layout.
    if (size == m_size)
        return;
    m_size = size;
    if (CModelliView* view = GetTemplateView())
        view->SetPageSize(m_size);
}

// ---- new, open, save, close -----------------------------------------------------------------

bool CModelliDoc::BaseNewDocument()
{
    // Leaves an empty, unmodified document with no file name, so that the next save has to ask for
    // one.
    if (!DeleteContents())
        return false;
    Modify(false);
    SetDocumentSaved(false);
    SetFilename(wxString(), false);
    return true;
}

// The first call only sets up the empty state. Later calls ask about unsaved changes and then for
// the kind; giving up at either question returns false before the objects, page or summary are
// touched.
bool CModelliDoc::OnNewDocument()
{
    if (m_bFirstNew) {
        // The host's start-up New: no template yet, and no chooser.
        SetTitle(kNoTemplateTitle);
        m_bFirstNew = false;
        return BaseNewDocument();
    }
    if (!OnSaveModified())
        return false;
    CModDoc chooser(nullptr);
    if (chooser.DoModal() != wxID_OK)
        return false;

    m_pSummInfo = std::make_unique<CSummInfo>();
    m_pSummInfo->StartEditTimeCount();
    m_pSummInfo->RecordCreateDate();
    m_pSummInfo->SetNumPages(1);
    m_pSummInfo->SetAppname(HostAppName());

    m_rectMargins = RECT{2500, 2000, 2000, 2000};
    // Reset before ComputePageSize, which reads it: otherwise the paper of the previous template
    // would carry over to the new one.
    AppPrintData() = wxPrintData();
    ComputePageSize();
    m_fHeader = 0.2f;
    m_fFooter = 0.8f;
    m_nTemplateKind = chooser.m_nKind;

    Modify(false);
    DeleteContents();
    RemoveAllObjects();
    SetFilename(wxString(), false);
    SetDocumentSaved(false);

    // Set before the message goes out, so that a handler asking the document finds the template
    // open.
    m_bTemplateOpen = true;
    SendToMainWindow(WM_MODELLOLOADED);
    return true;
}

// The summary starts afresh on each opening, because Serialize neither writes nor reads one. The
// view gets the page size last, once the base class has had the file read and m_size holds its
// value.
bool CModelliDoc::OnOpenDocument(const wxString& path)
{
    m_pSummInfo = std::make_unique<CSummInfo>();
    m_pSummInfo->StartEditTimeCount();
    if (!wxDocument::OnOpenDocument(path))
        return false;
    m_bTemplateOpen = true;
    SendToMainWindow(WM_MODELLOLOADED);
    if (CModelliView* view = GetTemplateView())
        view->SetPageSize(m_size);
    return true;
}

bool CModelliDoc::DoOpenDocument(const wxString& path)
{
    // What the file holds replaces the objects; a file refused leaves none (the page,
    // margins, kind and bands stay as they were).
    DeleteContents();

    std::vector<BYTE> bytes;
    {
        // Silences the library's own log messages, so that the user sees only the box shown here.
        wxLogNull quiet;
        wxFFile file(path, "rb");
        const wxFileOffset length = file.IsOpened() ? file.Length() : -1;
        if (length < 0) {
            AfxMessageBox("Impossibile leggere il file del modello.", MB_OK | MB_ICONERROR);
            return false;
        }
        // Checked before the buffer is sized, so an oversized file is refused without allocating
        // memory for it.
        if (length > kMaxTemplateFileBytes) {
            AfxMessageBox("Il file non è un modello valido o è danneggiato: impossibile aprirlo.", MB_OK | MB_ICONERROR);
            return false;
        }
        bytes.resize(static_cast<std::size_t>(length));
        if (file.Read(bytes.data(), bytes.size()) != bytes.size()) {
            AfxMessageBox("Impossibile leggere il file del modello.", MB_OK | MB_ICONERROR);
            return false;
        }
    }
    try {
        CArchive ar(bytes);
        ar.SetFileName(path);
        ar.m_pDocument = this;
        Serialize(ar);
    } catch (const CEmbeddedObjectException&) {
        AfxMessageBox("Il modello contiene oggetti incorporati non gestiti: impossibile aprirlo.", MB_OK | MB_ICONERROR);
        return false;
    } catch (const CArchiveException& e) {
        // An unknown class or schema can come from a file that is otherwise intact, so it gets its
        // own wording; other causes are reported as damage.
        AfxMessageBox(e.m_cause == CArchiveException::badClass || e.m_cause == CArchiveException::badSchema
                          ? "Il modello contiene oggetti di tipo sconosciuto: impossibile aprirlo."
                          : "Il file non è un modello valido o è danneggiato: impossibile aprirlo.",
                      MB_OK | MB_ICONERROR);
        return false;
    } catch (const std::bad_alloc&) {
        // A damaged length inside the file can ask for more memory than there is, so running out
        // is reported as a damaged file.
        AfxMessageBox("Il file non è un modello valido o è danneggiato: impossibile aprirlo.", MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

// The file has no field names: the two halves must handle the same fields in the same order and
// width. A field added to one half has to be added at the same place in the other, and files
// already saved will not contain it.
void CModelliDoc::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteDWord(0); // embedded items: none are kept here
        ar.WriteLong(m_size.cx);
        ar.WriteLong(m_size.cy);
        for (LONG v : {m_rectMargins.left, m_rectMargins.top, m_rectMargins.right, m_rectMargins.bottom})
            ar.WriteLong(v);
        ar.WriteDWord(m_paperColor);
        ar.WriteLong(m_nTemplateKind);
        ar.WriteFloat(m_fHeader);
        ar.WriteFloat(m_fFooter);
        ar.WriteCount(m_objects.size());
        for (const CDrawObj* obj : m_objects)
            ar.WriteObject(obj);
        return;
    }

    // The number of embedded items has to be zero: this reader has no code to step over such items
    // and reach the fields after them.
    if (ar.ReadDWord() != 0)
        throw CEmbeddedObjectException();
    // Everything is read into locals first, so an exception part of the way leaves the document's
    // page, margins, kind and bands untouched.
    SIZE size;
    size.cx = ar.ReadLong();
    size.cy = ar.ReadLong();
    // The upper limit is five metres: 500 / 2.54 is 196.85 inches, or 19685 hundredths. Zero is
    // accepted, as it is the page size of a document without a template.
    if (size.cx < 0 || size.cy < 0 || size.cx > kMaxPageSide || size.cy > kMaxPageSide)
        throw CArchiveException(CArchiveException::badIndex, ar.GetFileName(),
                                wxString::Format("page size %ld x %ld", static_cast<long>(size.cx), static_cast<long>(size.cy)));
    RECT margins;
    for (LONG* v : {&margins.left, &margins.top, &margins.right, &margins.bottom})
        *v = ar.ReadLong();
    const COLORREF paper = ar.ReadDWord();
    const TEMPLATE_KIND kind = ar.ReadLong();
    const float header = ar.ReadFloat();
    const float footer = ar.ReadFloat();

    // Objects come one by one, so a count larger than the file holds ends at its end.
    LoadedObjects loaded;
    const std::uint64_t count = ar.ReadCount();
    for (std::uint64_t i = 0; i < count; ++i) {
        CObject* ob = ar.ReadOwnedObject(RUNTIME_CLASS(CDrawObj));
        // The loops over m_objects call through each pointer without a test, so a null must not
        // get into the list.
        if (!ob)
            throw CArchiveException(CArchiveException::badIndex, ar.GetFileName(), "null object in the list");
        loaded.objects.push_back(static_cast<CDrawObj*>(ob));
    }

    // All read: the file's values become the document's.
    m_size = size;
    m_rectMargins = margins;
    m_paperColor = paper;
    m_nTemplateKind = kind;
    m_fHeader = header;
    m_fFooter = footer;
    // The objects are added to the list, not put in place of it, which is why DoOpenDocument
    // empties the document first.
    for (CDrawObj* obj : loaded.objects) {
        obj->m_pDocument = this;
        m_objects.push_back(obj);
    }
    // Gives up the temporary ownership. Without this the destructor of loaded would delete the
    // objects the document has just taken over.
    loaded.objects.clear();
}

bool CModelliDoc::OnSaveDocument(const wxString& path)
{
    // Without a template there is no summary to update.
    if (m_pSummInfo) {
        // The summary counts this save before the file is written, and the editing clock restarts
        // so that the time just added is not counted twice.
        m_pSummInfo->RecordSaveDate();
        m_pSummInfo->IncrRevNum();
        m_pSummInfo->AddCountToEditTime();
        m_pSummInfo->StartEditTimeCount();
    }
    const int entity = TemplateEntity(m_nTemplateKind);
    CProfile& profile = GetAppProfile();
    // A document without a kind counts as listed, so it is not added to any list.
    const bool listed = m_nTemplateKind <= 0 || IsTemplateListed(entity, path, profile);
    if (!wxDocument::OnSaveDocument(path))
        return false;
    // The list names only files that exist: it is written once the file is in place.
    if (!listed)
        AddTemplateToList(entity, path, profile);
    SetTitle(wxFileName(path).GetFullName());
    SetFilename(path, true);
    if (wxDocManager* manager = GetDocumentManager())
        manager->AddFileToHistory(path);
    return true;
}

bool CModelliDoc::DoSaveDocument(const wxString& path)
{
    // The whole template is built in memory before the disk is touched: if Serialize throws an
    // archive exception, the file already there has not been opened for writing.
    std::vector<BYTE> bytes;
    try {
        CArchive ar(bytes, CArchive::store);
        ar.m_pDocument = this;
        Serialize(ar);
        ar.Close();
    } catch (const CArchiveException&) {
        AfxMessageBox("Impossibile salvare il modello.", MB_OK | MB_ICONERROR);
        return false;
    }
    wxString error;
    if (!DurableWriteFile(path, bytes.data(), bytes.size(), &error)) {
        AfxMessageBox("Impossibile salvare il modello.", MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

// True means the caller may go on and discard the contents. "No" clears the modified flag, so a
// later check in the same operation does not ask again. "Yes" depends on Save(): a save that fails
// stops the operation just as "Annulla" does.
bool CModelliDoc::OnSaveModified()
{
    if (!IsModified())
        return true;
    switch (AfxMessageBox(wxString::Format("Salvare le modifiche a %s?", GetUserReadableName()),
                          MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDNO: Modify(false); return true;
    case IDYES: return Save();
    default: return false;
    }
}

bool CModelliDoc::OnCloseDocument()
{
    return wxDocument::OnCloseDocument();
}

// Brings the document back to the state with no template: no summary, no objects, a 0 x 0 page and
// kind 0. The view is told of the page only if it had a size before.
bool CModelliDoc::NewDocumentWithoutTemplate()
{
    m_pSummInfo.reset();
    RemoveAllObjects();
    if (m_size.cx != 0 || m_size.cy != 0) {
        m_size = SIZE{0, 0};
        if (CModelliView* view = GetTemplateView())
            view->SetPageSize(m_size);
    }
    m_nTemplateKind = 0;
    m_bTemplateOpen = false;
    SetTitle(kNoTemplateTitle);
    SendToMainWindow(WM_MODELLOLOADED);
    return BaseNewDocument();
}

void CModelliDoc::OnFileNew(wxCommandEvent&)
{
    // An empty document without a template never asks to be saved.
    if (m_nTemplateKind <= 0)
        Modify(false);
    if (wxDocManager* manager = GetDocumentManager())
        manager->CreateDocument(wxString(), wxDOC_NEW);
}

void CModelliDoc::OnFileClose(wxCommandEvent&)
{
    // "Annulla" keeps the template open, and so does a save that failed.
    if (IsModified() && !OnSaveModified())
        return;
    if (!NewDocumentWithoutTemplate())
        AfxMessageBox("Impossibile chiudere il modello attivo.", MB_OK);
}

// ---- dialogs --------------------------------------------------------------------------------

void CModelliDoc::ViewSummaryInfo()
{
    // There is no summary while no template is open, so there is nothing to show.
    if (!m_pSummInfo)
        return;
    CPropSheetEx sheet("Informazioni Modello", HostMainWindow());
    CSummPage summ;
    CStatPage stat;
    // The pages work on copies, and the summary changes only after OK; cancelling needs no
    // undoing.
    summ.m_strAppname = m_pSummInfo->GetAppname();
    summ.m_strTitle = m_pSummInfo->GetTitle();
    summ.m_strSubject = m_pSummInfo->GetSubject();
    summ.m_strAuthor = m_pSummInfo->GetAuthor();
    summ.m_strKeywords = m_pSummInfo->GetKeywords();
    summ.m_strComments = m_pSummInfo->GetComments();
    summ.m_strTemplate = m_pSummInfo->GetTemplate();
    stat.m_strSavedBy = m_pSummInfo->GetLastAuthor();
    stat.m_strRevNum = m_pSummInfo->GetRevNum();
    stat.m_strEditTime = m_pSummInfo->GetEditTime();
    stat.m_strLastPrint = m_pSummInfo->GetLastPrintDate();
    stat.m_strCreateDate = m_pSummInfo->GetCreateDate();
    stat.m_strLastSave = m_pSummInfo->GetLastSaveDate();
    stat.m_strNumPages = m_pSummInfo->GetNumPages();
    stat.m_strNumWords = m_pSummInfo->GetNumWords();
    stat.m_strNumChars = m_pSummInfo->GetNumChars();
    stat.m_strSecurity = m_pSummInfo->GetSecurity();
    // The sheet is given the addresses of the pages, so both must stay alive until DoModal
    // returns.
    sheet.AddPage(&summ);
    sheet.AddPage(&stat);
    if (sheet.DoModal() != IDOK)
        return;
    // Only the six editable texts go back. The application name and the whole statistics page are
    // for display.
    m_pSummInfo->SetAuthor(summ.m_strAuthor);
    m_pSummInfo->SetKeywords(summ.m_strKeywords);
    m_pSummInfo->SetSubject(summ.m_strSubject);
    m_pSummInfo->SetComments(summ.m_strComments);
    m_pSummInfo->SetTemplate(summ.m_strTemplate);
    m_pSummInfo->SetTitle(summ.m_strTitle);
    Modify(true);
    SendToMainWindow(WM_MODELLOCHANGED);
}

void CModelliDoc::ViewPaperColor()
{
    wxColourData data;
    data.SetColour(wxColour(GetRValue(m_paperColor), GetGValue(m_paperColor), GetBValue(m_paperColor)));
    wxColourDialog dialog(HostMainWindow(), &data);
    if (dialog.ShowModal() != wxID_OK)
        return;
    const wxColour c = dialog.GetColourData().GetColour();
    m_paperColor = RGB(c.Red(), c.Green(), c.Blue());
    // Without an open template the colour is still kept, but there is nothing to repaint and
    // nothing to save.
    if (m_bTemplateOpen) {
        if (CModelliView* view = GetTemplateView())
            view->InvalObj(nullptr);
        Modify(true);
    }
}

void CModelliDoc::ViewPaperImage()
{
    if (m_nTemplateKind < 1)
        return;
    wxFileDialog dialog(HostMainWindow(), wxFileSelectorPromptStr, wxString(), wxString(),
                        "Tutti i file immagine|*.bmp;*.jpg;*.jpeg;*.png;*.gif;*.tiff;*.emf",
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return;
    // Loaded into a separate image first: if the file cannot be read, the background already in
    // use stays.
    auto image = std::make_unique<wxImage>();
    {
        wxLogNull quiet;
        if (!image->LoadFile(dialog.GetPath()) || !image->IsOk()) {
            AfxMessageBox("Impossibile caricare l'immagine selezionata");
            return;
        }
    }
    m_pImage = std::move(image);
    Modify(true);
    UpdateAllViews();
}

// The handler belongs to wxImage's own list, so the caller must not delete it. The result is null
// when no handler is registered for the type.
wxImageHandler* CModelliDoc::GetEncoderClsid(const wxString& mimeType)
{
    return wxImage::FindHandlerMime(mimeType);
}
