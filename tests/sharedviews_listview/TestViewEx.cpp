/*
 * Fills a list with plain rows or a company's customers and prints those names through a list
 * template, keeping what happened in members a test can read. FillCustomers must run before
 * printing, as it supplies the names, the session and the company. Printing has three steps that
 * share m_arrPrintNames and m_nNumInRep: preparation loads the template and counts the pages, each
 * page puts its slice of names into the row fields, and the end empties the document.
 */
#include "TestViewEx.h"

#include "DrawObj.h"

#include "db/Command.h"
#include "db/DynamicAccessor.h"
#include "db/Session.h"

namespace listviewtest {

CTestViewEx::CTestViewEx()
{
    for (UINT message : {WM_RECORDNEW, WM_RECORDOPEN, WM_RECORDDELETE, WM_COLUMNPROPERTIES}) {
        Bind(
            wxEVT_VMR_MESSAGE,
            [this](VmrMessageEvent& e) { e.SetResult(Record(e.GetMessage(), e.GetWParam(), e.GetLParam())); },
            static_cast<int>(message));
    }
}

LRESULT CTestViewEx::Record(UINT message, WPARAM wParam, LPARAM lParam)
{
    m_sent.push_back({message, wParam, lParam});
    // As a host answers: the key of the record created or opened.
    return message == WM_RECORDNEW || message == WM_RECORDOPEN ? 1 : 0;
}

void CTestViewEx::FillRows(int count)
{
    CListCtrl& list = GetListCtrl();
    list.DeleteAllItems();
    if (list.GetColumnCount() == 0) {
        list.InsertColumn(0, "Nome", LVCFMT_LEFT, 100);
        list.InsertColumn(1, "Codice", LVCFMT_LEFT, 100);
    }
    for (int i = 0; i < count; ++i) {
        list.InsertItem(i, wxString::Format("Riga %d", i));
        list.SetItemText(i, 1, "x");
    }
}

void CTestViewEx::FillCustomers(db::CSession& session, long idDitta)
{
    FillRows(0);
    m_names.clear();
    db::CCommand<db::CDynamicAccessor> query;
    const std::wstring sql =
        L"SELECT IDCliente, RagSoc FROM Clienti WHERE IDDitta = " + std::to_wstring(idDitta) + L" ORDER BY IDCliente";
    // If the query does not open, the list stays empty and the session and company of an earlier
    // fill are kept.
    if (query.Open(session, sql.c_str()) != S_OK)
        return;
    CListCtrl& list = GetListCtrl();
    for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
        LONG id = 0;
        std::wstring name;
        query.GetValue(1, id);
        query.GetValue(2, name);
        const int row = list.InsertItem(list.GetItemCount(), name);
        list.SetItemData(row, id);
        m_names.push_back(name);
    }
    m_pSession = &session;
    m_nIDDitta = idDitta;
}

bool CTestViewEx::OnPreparePrinting(CPrintJob& job)
{
    // A copy, so that the same fill can be printed again after OnEndPrinting has cleared it.
    m_arrPrintNames = m_names;
    const wxString path = GetFileTemplate(TemplateEntity(1));
    if (path.empty() || !GetDocument()->OnOpenDocument(path))
        return false;
    const unsigned perPage = GetNumInRep();
    // A template without a usable data row gives 0, which would be the divisor of the page count.
    if (perPage == 0)
        return false;
    SetTemplateSheet(job);
    // Rounds up: 30 names at 14 a page give (30 + 13) / 14 = 3 pages.
    job.SetPageCount(static_cast<int>((m_arrPrintNames.size() + perPage - 1) / perPage));
    if (m_pSession)
        FillDittaValues(*m_pSession, m_nIDDitta);
    return true;
}

bool CTestViewEx::OnPrint(wxDC& dc, const CPrintPageInfo& page)
{
    CModelliDoc* doc = GetDocument();
    const size_t first = static_cast<size_t>(page.page - 1) * static_cast<size_t>(m_nNumInRep);
    for (CDrawObj* obj : doc->GetObjects()) {
        if (obj->GetShape() != SHAPE_FIELD || obj->m_nIDStampa != kFieldRagSoc || obj->GetRow() == 0)
            continue;
        // Template rows count from 1. On page 3 at 14 a page, row 2 is record 28 + 2 - 1 = 29, the
        // last of 30, and row 3 gets an empty text.
        const size_t record = first + obj->GetRow() - 1;
        obj->m_strText = record < m_arrPrintNames.size() ? m_arrPrintNames[record] : wxString();
    }
    doc->Draw(dc, OnPrepareDC(page));
    return true;
}

void CTestViewEx::OnEndPrinting()
{
    // The document had no template view to empty it: the view takes the objects out itself.
    CModelliDoc* doc = GetDocument();
    while (!doc->GetObjects().empty()) {
        CDrawObj* obj = doc->GetObjects().back();
        doc->Remove(obj);
        obj->Remove();
    }
    doc->NewDocumentWithoutTemplate();
    m_nNumInRep = 0;
    m_arrPrintNames.clear();
    m_bEnded = true;
}

} // namespace listviewtest
