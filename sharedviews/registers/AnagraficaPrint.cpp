// Printing the selected customers or suppliers through a page template of the view's entity:
// a card template prints one record per page, a list template the records down its row copies.
// The texts come from the print fields (registers/PartyPrintFields); here the template is
// loaded, walked and drawn, and the user's template put back however the job ends.
#include "registers/AnagraficaView.h"

#include "DrawObj.h"
#include "ModelliView.h"
#include "ViewProtocol.h"
#include "data/ClientiSet.h"
#include "data/FornitoriSet.h"
#include "registers/PartyPrintFields.h"

#include <wx/utils.h>

#include <algorithm>

namespace {

registers::PrintFieldValue RecordFieldValue(db::CSession& session, long idDitta, const ANAGRAFICHE::CClientiSet& set,
                                            LONG field)
{
    return registers::ClienteFieldValue(session, idDitta, set, field);
}

registers::PrintFieldValue RecordFieldValue(db::CSession& session, long idDitta,
                                            const ANAGRAFICHE::CFornitoriSet& set, LONG field)
{
    return registers::FornitoreFieldValue(session, idDitta, set, field);
}

// Puts a field's value into its data field: the text, and for a photo its picture.
void Apply(CDrawObj& obj, registers::PrintFieldValue value)
{
    obj.m_strText = value.text;
    if (value.photo)
        obj.SetImage(std::move(value.image));
}

bool IsPrintField(const CDrawObj& obj)
{
    return obj.GetShape() == SHAPE_FIELD && obj.m_nIDStampa > 0;
}

constexpr int kFormCard = 1;

} // namespace

template <class TSet>
bool CAnagraficaView<TSet>::PreparePrintDoc()
{
    CModelliDoc* doc = GetDocument();
    if (!doc || SelectedIds().empty())
        return false;
    if (!doc->OnSaveModified())
        return false;
    // The entity of the templates is the view's kind: 1 customers, 2 suppliers.
    const wxString path = GetFileTemplate(Def().viewKind);
    if (path.empty())
        return false;
    wxBusyCursor wait;
    m_strPrevTemplate = doc->GetFilename();
    EmptyPrintDocument();
    doc->DeleteContents();
    if (!doc->OnOpenDocument(path)) {
        // The user's template goes back: an unreadable file must not leave the document empty.
        RestorePrevTemplate();
        return false;
    }
    doc->SetFilename(path, false);
    return true;
}

template <class TSet>
void CAnagraficaView<TSet>::OnFilePrint(wxCommandEvent&)
{
    if (PreparePrintDoc())
        DoPrint(PrintTarget::Printer);
}

template <class TSet>
void CAnagraficaView<TSet>::OnFilePrintPreview(wxCommandEvent&)
{
    if (PreparePrintDoc())
        DoPrint(PrintTarget::Preview);
}

template <class TSet>
bool CAnagraficaView<TSet>::OnPreparePrinting(CPrintJob& job)
{
    CModelliDoc* doc = GetDocument();
    if (!doc)
        return false;
    m_arrPrintIds = SelectedIds();
    const int records = static_cast<int>(m_arrPrintIds.size());
    if (TemplateForm(doc->m_nTemplateKind) == kFormCard) {
        m_nPrintPages = records;
    } else {
        const int perPage = static_cast<int>(GetNumInRep());
        if (perPage <= 0) {
            // No data field in the body band: nothing to print, and nothing said.
            m_nPrintPages = 0;
            job.SetPageCount(0);
            return true;
        }
        m_nPrintPages = (records + perPage - 1) / perPage;
    }
    SetTemplateSheet(job);
    job.SetPageCount(m_nPrintPages);
    SendToFrame(WM_UPDATENUMBER, static_cast<WPARAM>(Def().viewKind), std::max(m_nPrintPages, 1));
    return true;
}

template <class TSet>
bool CAnagraficaView<TSet>::OnPrint(wxDC& dc, const CPrintPageInfo& page)
{
    CModelliDoc* doc = GetDocument();
    if (!doc)
        return false;
    // The company's fields first; the page's and the record's take their own numbers after.
    FillDittaValues(m_session, m_nIDDitta);
    if (TemplateForm(doc->m_nTemplateKind) == kFormCard)
        PrintCard(dc, page);
    else
        PrintList(dc, page);
    return true;
}

template <class TSet>
void CAnagraficaView<TSet>::PrintCard(wxDC& dc, const CPrintPageInfo& page)
{
    const size_t index = static_cast<size_t>(page.page - 1);
    if (index >= m_arrPrintIds.size())
        return;
    const std::unique_ptr<TSet> set = ReadRecord(m_arrPrintIds[index], false);
    if (!set)
        return; // a record that cannot be read leaves its page blank
    const registers::PrintPageState state{page.page, m_nPrintPages, 0, static_cast<int>(m_arrPrintIds.size())};
    const CDocMapping mapping = OnPrepareDC(page);
    for (CDrawObj* obj : GetDocument()->GetObjects()) {
        if (IsPrintField(*obj)) {
            registers::PrintFieldValue value =
                registers::PageFieldValue(obj->m_nIDStampa, registers::PrintPlace::Card, state);
            if (!value.known)
                value = RecordFieldValue(m_session, m_nIDDitta, *set, obj->m_nIDStampa);
            if (value.known)
                Apply(*obj, std::move(value));
        }
        obj->Draw(dc, mapping);
    }
}

template <class TSet>
void CAnagraficaView<TSet>::PrintList(wxDC& dc, const CPrintPageInfo& page)
{
    const int perPage = m_nNumInRep;
    const int records = static_cast<int>(m_arrPrintIds.size());
    const registers::PrintPageState state{page.page, m_nPrintPages, perPage, records};
    const CDocMapping mapping = OnPrepareDC(page);
    std::unique_ptr<TSet> set;
    int loaded = 0; // the position (from 1) of the record in set
    for (CDrawObj* obj : GetDocument()->GetObjects()) {
        if (IsPrintField(*obj)) {
            const LONG field = obj->m_nIDStampa;
            // A row copy belongs to the body even where its last row reaches past the band's
            // bottom edge: its record is counted on this page and must print.
            if (obj->GetRow() == 0 && !InBodyBand(obj->GetPosition())) {
                registers::PrintFieldValue value =
                    registers::PageFieldValue(field, registers::PrintPlace::ListBand, state);
                if (value.known)
                    Apply(*obj, std::move(value));
            } else if (obj->GetRow() == 0) {
                obj->m_strText.clear();
            } else {
                const int position = (page.page - 1) * perPage + static_cast<int>(obj->GetRow());
                if (position > records)
                    continue; // a row copy past the last record: not drawn
                if (position != loaded) {
                    set = ReadRecord(m_arrPrintIds[static_cast<size_t>(position - 1)], false);
                    loaded = position;
                    if (!set)
                        return; // a record that cannot be read ends the page at its row
                }
                registers::PrintFieldValue value =
                    registers::PageFieldValue(field, registers::PrintPlace::ListBody, state, obj->GetRow());
                if (!value.known)
                    value = RecordFieldValue(m_session, m_nIDDitta, *set, field);
                Apply(*obj, std::move(value));
            }
        }
        obj->Draw(dc, mapping);
    }
}

template <class TSet>
void CAnagraficaView<TSet>::EmptyPrintDocument()
{
    CModelliDoc* doc = GetDocument();
    doc->RemoveAllObjects();
    // Without a template view the document keeps its objects: they go here.
    while (!doc->GetObjects().empty()) {
        CDrawObj* obj = doc->GetObjects().back();
        doc->Remove(obj);
        obj->Remove();
    }
}

template <class TSet>
bool CAnagraficaView<TSet>::RestorePrevTemplate()
{
    CModelliDoc* doc = GetDocument();
    EmptyPrintDocument();
    doc->DeleteContents();
    if (m_strPrevTemplate.empty())
        return doc->NewDocumentWithoutTemplate();
    if (!doc->OnOpenDocument(m_strPrevTemplate))
        return false;
    doc->SetFilename(m_strPrevTemplate, false);
    return true;
}

template <class TSet>
void CAnagraficaView<TSet>::OnEndPrinting()
{
    m_nNumInRep = 0;
    m_nPrintPages = 0;
    if (!GetDocument() || !RestorePrevTemplate())
        return;
    OnUpdateTitle(0, 0);
    SendToFrame(WM_UPDATENUMBER, static_cast<WPARAM>(Def().viewKind), 0);
    m_arrPrintIds.clear();
}

template <class TSet>
void CAnagraficaView<TSet>::OnEndPrintPreview()
{
    OnUpdateTitle(0, 0);
    SendToFrame(WM_UPDATENUMBER, static_cast<WPARAM>(Def().viewKind), 0);
}

#define ANAGRAFICA_PRINT_MEMBERS(TSet)                                                   \
    template bool CAnagraficaView<TSet>::PreparePrintDoc();                              \
    template void CAnagraficaView<TSet>::OnFilePrint(wxCommandEvent&);                   \
    template void CAnagraficaView<TSet>::OnFilePrintPreview(wxCommandEvent&);            \
    template bool CAnagraficaView<TSet>::OnPreparePrinting(CPrintJob&);                  \
    template bool CAnagraficaView<TSet>::OnPrint(wxDC&, const CPrintPageInfo&);          \
    template void CAnagraficaView<TSet>::PrintCard(wxDC&, const CPrintPageInfo&);        \
    template void CAnagraficaView<TSet>::PrintList(wxDC&, const CPrintPageInfo&);        \
    template void CAnagraficaView<TSet>::EmptyPrintDocument();                           \
    template bool CAnagraficaView<TSet>::RestorePrevTemplate();                          \
    template void CAnagraficaView<TSet>::OnEndPrinting();                                \
    template void CAnagraficaView<TSet>::OnEndPrintPreview();

ANAGRAFICA_PRINT_MEMBERS(ANAGRAFICHE::CClientiSet)
ANAGRAFICA_PRINT_MEMBERS(ANAGRAFICHE::CFornitoriSet)
